// The picture view of the "Image Processing" tab (`Image1`): it shows the picture being counted
// with its marks, and lets the user drag a selection box over it whose height becomes the echo
// height. The box is drawn inverted, so drawing it again erases it.
#pragma once

#include <QImage>
#include <QLabel>
#include <functional>

namespace varigon {

class PictureView : public QLabel {
 public:
  explicit PictureView(QWidget* parent = nullptr);

  // Shows `picture` at its own size; a selection box on the previous picture is forgotten.
  void show_picture(const QImage& picture);
  const QImage& picture() const { return picture_; }

  // Erases a finished selection box and forgets it (before a count draws on the view).
  void erase_selection();

  bool selection_drawn() const { return drawn_; }

  // The mouse on the view, in picture coordinates: a press starts a box (or erases a finished
  // one), a move drags its corner, the release finishes it.
  void press(QPoint at);
  void drag_to(QPoint at);
  void release();

  // Called with the selection's height (end row less start row) while it is dragged and when it
  // is released.
  std::function<void(int height)> echo_height_selected;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void draw_box();
  void refresh();

  QImage picture_;
  QPoint start_{-1, -1};  // x -1: no selection under way
  QPoint end_;
  bool drawn_ = false;     // the box is on the picture
  bool finished_ = false;  // the mouse was released
};

}  // namespace varigon
