/*
 * Shows a picture and drags a selection box over it by drawing straight into the view's own copy
 * of the pixels. Mouse events feed press, drag_to and release, which share the corners and the two
 * state flags; the corners must stay as last drawn until the box has been erased.
 */
#include "datatool/picture_view.h"

#include <QMouseEvent>
#include <QPixmap>

#include "datatool/xor_rectangle.h"

namespace varigon {

PictureView::PictureView(QWidget* parent) : QLabel(parent) {
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void PictureView::show_picture(const QImage& picture) {
  picture_ = picture.convertToFormat(QImage::Format_RGB32);
  start_ = {-1, -1};
  drawn_ = finished_ = false;
  refresh();
  adjustSize();
}

void PictureView::refresh() { setPixmap(QPixmap::fromImage(picture_)); }

void PictureView::draw_box() {
  draw_xor_rectangle(picture_, start_.x(), start_.y(), end_.x(), end_.y(), 1, Qt::red);
}

void PictureView::erase_selection() {
  if (!drawn_ || !finished_) return;
  // Needs both corners as they were drawn, so it comes before start_ is reset.
  draw_box();
  drawn_ = finished_ = false;
  start_ = {-1, -1};
  refresh();
}

void PictureView::press(QPoint at) {
  if (drawn_ && finished_) {
    erase_selection();
    return;
  }
  finished_ = false;
  start_ = at;
}

void PictureView::drag_to(QPoint at) {
  if (start_.x() < 0 || finished_) return;
  // Takes the old box off while end_ still holds its corner; moving end_ first would leave the old
  // outline in the picture.
  if (drawn_) draw_box();
  end_ = at;
  draw_box();
  drawn_ = true;
  refresh();
  if (echo_height_selected) echo_height_selected(end_.y() - start_.y());
}

void PictureView::release() {
  if (start_.x() < 0) return;
  finished_ = true;
  if (drawn_ && echo_height_selected) echo_height_selected(end_.y() - start_.y());
}

void PictureView::mousePressEvent(QMouseEvent* event) { press(event->position().toPoint()); }
void PictureView::mouseMoveEvent(QMouseEvent* event) { drag_to(event->position().toPoint()); }
void PictureView::mouseReleaseEvent(QMouseEvent*) { release(); }

}  // namespace varigon
