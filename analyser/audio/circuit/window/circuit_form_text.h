// Numbers and colours as the circuit window writes and paints them.
#pragma once

#include <QColor>
#include <QString>
#include <cstdint>

#include "analyser/common/format_float.h"

// A Windows colour value (0x00BBGGRR); the button face for CIRCUIT_COLOR_BTN_FACE.
QColor WindowsColor(uint32_t value);
// A window caption as this program instance shows it: " [n+1]" appended for instance n > 0.
QString InstanceCaption(const char* caption);
