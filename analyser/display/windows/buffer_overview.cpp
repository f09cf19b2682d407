/*
 * Paints the preview picture and the indicator frame, reading both through pointers it does not
 * own, so they must outlive the widget.
 */
#include "analyser/display/windows/buffer_overview.h"

#include <QPainter>

TBufferOverview::TBufferOverview(T_PreviewImage* image, T_PreviewIndicator* indicator,
                                 QWidget* parent)
    : QWidget(parent), image_(image), indicator_(indicator) {
  setObjectName("Img_BufferOverview");
  setToolTip("Buffer Overview");
}

void TBufferOverview::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  if (!image_->picture.isNull()) painter.drawImage(0, 0, image_->picture);
  painter.setPen(QColor::fromRgb(indicator_->pen));
  painter.setBrush(Qt::NoBrush);
  // Subtracting image_->left turns the indicator's position into a widget column: 110 - 10 gives
  // 100.
  painter.drawRect(indicator_->left - image_->left, 0, indicator_->width - 1, height() - 1);
}
