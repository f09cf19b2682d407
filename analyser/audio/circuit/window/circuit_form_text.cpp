/*
 * Converts Windows colour values and per-instance captions to Qt types.
 */
#include "analyser/audio/circuit/window/circuit_form_text.h"

#include <QApplication>
#include <QPalette>

#include "analyser/audio/circuit/circuit_devices.h"
#include "analyser/settings/shell_values.h"

QColor WindowsColor(uint32_t value) {
  if (value == CIRCUIT_COLOR_BTN_FACE) return QApplication::palette().color(QPalette::Button);
  // Red is the low byte: 0x00FF8000 gives red 0, green 128, blue 255.
  return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

QString InstanceCaption(const char* caption) {
  QString text = caption;
  if (InstanceNumber > 0) text += QString(" [%1]").arg(InstanceNumber + 1);
  return text;
}
