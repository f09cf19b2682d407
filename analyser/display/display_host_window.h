// Test support: a small window that shows a display form the way the main window does, each
// image in its view at its rectangle and the marker images over the scale with their top-left
// colour transparent, on the display area's colour.
#pragma once

#include <QLabel>
#include <QWidget>
#include <vector>

#include "analyser/display/display_image_view.h"

struct T_DisplayForm;

class CDisplayHostWindow : public QWidget {
 public:
  explicit CDisplayHostWindow(T_DisplayForm* form);
  // Shows the form's images as they are now.
  void Refresh();

 private:
  void Place(QLabel* label, const QImage& picture, const QRect& rect, bool visible);

  T_DisplayForm* form_;
  CDisplayImageView* views_[3];
  std::vector<QLabel*> markers_;
};
