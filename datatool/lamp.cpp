/*
 * Draws a small round lamp and repaints it only when its state changes.
 */
#include "datatool/lamp.h"

#include <QPainter>

namespace varigon {

Lamp::Lamp(QWidget* parent) : QWidget(parent) { setFixedSize(16, 16); }

void Lamp::set_on(bool on) {
  if (on_ == on) return;
  on_ = on;
  update();
}

void Lamp::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::black);
  painter.setBrush(on_ ? QColor(Qt::red) : QColor(Qt::gray));
  // At 16 pixels the circle is 13 wide from 1, which leaves room for the outline.
  painter.drawEllipse(1, 1, width() - 3, height() - 3);
}

}  // namespace varigon
