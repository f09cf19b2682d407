// Test support: a small window that shows a display form the way the main window does, each
// image as a label at its rectangle and the marker images over the scale with their top-left
// colour transparent, on the display area's colour.
#pragma once

#include <QLabel>
#include <QWidget>
#include <vector>

struct T_DisplayForm;

class CDisplayHostWindow : public QWidget {
 public:
  explicit CDisplayHostWindow(const T_DisplayForm* form);
  // Shows the form's images as they are now.
  void Refresh();

 private:
  void Place(QLabel* label, const QImage& picture, const QRect& rect, bool visible);

  const T_DisplayForm* form_;
  QLabel* waterfall_;
  QLabel* scale_;
  QLabel* graph_;
  std::vector<QLabel*> markers_;
};
