// The colour palette editor: one 256-entry waterfall palette shown as a histogram (a red, a green
// and a blue bar per entry over a strip of the colours) that the user draws into, by points or
// by lines dragged from the press point. The caller copies a palette in, runs the dialog and
// copies the palette out after OK.
#pragma once

#include <QDialog>
#include <QImage>

#include "analyser/common/palette.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QMouseEvent;

class TPaletteEditorForm : public QDialog {
 public:
  explicit TPaletteEditorForm(QWidget* parent = nullptr);

  T_LogPalette& Palette() { return palette_; }
  const QImage& HistogramImage() const { return histogram_; }

  void DrawHistogram(int first, int last);
  void SetEntry(int index, int level);
  void SetLine(int p, int u, int q, int w);
  static void PointToEntry(int* x, int* y);

  // The mouse on the histogram image, in image pixels.
  void Img_HistogramMouseDown(int x, int y);
  void Img_HistogramMouseMove(int x, int y, bool leftButton);
  void Img_HistogramMouseUp(int x, int y);

  void done(int result) override;

 protected:
  void setVisible(bool visible) override;  // takes the stored place before it is mapped
  void showEvent(QShowEvent* event) override;

 private:
  void FormCreate();
  void FormActivate();
  void RestorePosition();
  void SavePosition();
  int CheckedComponents() const;
  bool LinesMode() const;
  void ShowEntryPercent(int index);

  T_LogPalette palette_{};
  QImage histogram_;
  int anchorIndex_ = -1;
  int anchorLevel_ = -1;
  QLabel* image_ = nullptr;
  QLabel* mouseX_ = nullptr;
  QLabel* mouseY_ = nullptr;
  QLabel* red_ = nullptr;
  QLabel* green_ = nullptr;
  QLabel* blue_ = nullptr;
  QCheckBox* chkRed_ = nullptr;
  QCheckBox* chkGreen_ = nullptr;
  QCheckBox* chkBlue_ = nullptr;
  QComboBox* editMode_ = nullptr;
};
