#include "analyser/display/display_image_view.h"

#include <QPaintEvent>
#include <QPainter>
#include <QWindow>

#include "analyser/display/display_form.h"

CDisplayImageView::CDisplayImageView(T_DisplayImage* image, QWidget* parent)
    : QLabel(parent), image_(image) {
  // Every pixel is painted here; Qt may then scroll the pixels on screen.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

bool CDisplayImageView::OnScreen() const {
  const QWindow* window = this->window()->windowHandle();
  return isVisible() && window != nullptr && window->isExposed();
}

void CDisplayImageView::ShowChanges() {
  const T_Bitmap& bitmap = image_->Bitmap;
  // Called on every pass: the view is moved, shown or hidden only where its image changed so.
  if (geometry() != image_->Rect) setGeometry(image_->Rect);
  const bool shown = image_->Visible && !bitmap.isNull();
  if (isHidden() == shown) setVisible(shown);
  T_ImageChanges& changes = image_->Changes;
  if (bitmap.cacheKey() == changes.llShownKey) return;
  // Scrolling pixels that are not on screen would cost a copy for nothing: a window that comes
  // back is repainted whole anyway.
  if (ImageChangesKnown(changes, bitmap) && bitmap.size() == size() && OnScreen()) {
    if (!changes.Scrolled.isNull()) scroll(changes.Scrolled.x(), changes.Scrolled.y(), rect());
    update(changes.Painted);
  } else {
    update();
  }
  ImageShown(&changes, bitmap);
}

void CDisplayImageView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const T_Bitmap& bitmap = image_->Bitmap;
  for (const QRect& rect : event->region()) painter.drawImage(rect.topLeft(), bitmap, rect);
  // Where the bitmap does not reach, the display area's black.
  for (const QRect& rect : event->region() - QRegion(bitmap.rect()))
    painter.fillRect(rect, Qt::black);
}
