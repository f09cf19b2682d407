// Numbers and colours as the circuit window writes and paints them.
#pragma once

#include <QColor>
#include <QString>
#include <cstdint>

// The value by a FormatFloatPattern pattern ("#0.0##").
QString FormatFloat(const char* pattern, double value);
// A Windows colour value (0x00BBGGRR); the button face for CIRCUIT_COLOR_BTN_FACE.
QColor WindowsColor(uint32_t value);
