// The view of one display image in the main window. It paints the image's bitmap straight from
// the display form (no pixmap copy of it) and, for a new picture, has Qt repaint only what the
// painters noted as changed: a scrolled waterfall moves its pixels on screen and paints just the
// lines that came in. While its window is not on screen (minimised, hidden) it asks for nothing
// but a repaint once it shows again. A label, so that the mouse handlers keep their type.
// GUI thread.
#pragma once

#include <QLabel>

struct T_DisplayImage;

class CDisplayImageView : public QLabel {
 public:
  // The image outlives the view (the display form of the window).
  explicit CDisplayImageView(T_DisplayImage* image, QWidget* parent = nullptr);

  // Takes the image's place and visibility and asks for a repaint of what changed in its bitmap
  // since the last call: the noted changes when they tell all, else the whole view.
  void ShowChanges();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool OnScreen() const;

  T_DisplayImage* image_;
};
