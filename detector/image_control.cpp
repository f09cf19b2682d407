/*
 * A widget that asks for its picture afresh at each paint and draws nothing while that picture is
 * null.
 */
#include "image_control.h"

#include <QPainter>

namespace qvt {

TImageControl::TImageControl(QWidget* Parent, const QImage* Shown)
    : QWidget(Parent), External(Shown) {}

void TImageControl::paintEvent(QPaintEvent*) {
  const QImage& picture = Shown();
  if (picture.isNull()) return;
  QPainter painter(this);
  painter.drawImage(0, 0, picture);
}

}  // namespace qvt
