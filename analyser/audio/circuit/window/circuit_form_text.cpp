#include "analyser/audio/circuit/window/circuit_form_text.h"

#include <QApplication>
#include <QPalette>

#include "analyser/audio/circuit/circuit_devices.h"

QColor WindowsColor(uint32_t value) {
  if (value == CIRCUIT_COLOR_BTN_FACE) return QApplication::palette().color(QPalette::Button);
  return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}
