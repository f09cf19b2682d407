#include "analyser/audio/circuit/window/circuit_form_text.h"

#include <QApplication>
#include <QPalette>

#include "analyser/audio/circuit/circuit_devices.h"
#include "analyser/common/float_pattern.h"

QString FormatFloat(const char* pattern, double value) {
  char text[64];
  FormatFloatPattern(pattern, value, text, sizeof text);
  return QString::fromLatin1(text);
}

QColor WindowsColor(uint32_t value) {
  if (value == CIRCUIT_COLOR_BTN_FACE) return QApplication::palette().color(QPalette::Button);
  return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}
