// TMonitorScope: a small free-running oscilloscope of the newest 1024 samples at one tap; two
// of them, the input monitor (index 0) and the output monitor (index 1). GUI thread.
#pragma once

#include <QWidget>
#include <string>

#include "analyser/common/bitmap.h"

class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;
class QAction;

class TMonitorScope : public QWidget {
 public:
  explicit TMonitorScope(int index);

  // Placement, magnifications and "Trigger" from the settings; the window is then ready.
  void LoadSettings(int index);
  // Visibility, and position and size in the normal state, into the settings.
  void SavePosition();
  // Draws the samples (nothing before the window is ready, or without more than 50 samples or a
  // positive full scale).
  void UpdateDisplay(T_Bitmap* bitmap, const float* samples, double rate, double fullScale,
                     int count);
  // The main window's step: draws the monitor's slot when it was filled and frees it.
  void ShowSlot();
  T_Bitmap* Bitmap() { return &bitmap_; }
  QString InfoText() const;
  // The form style as the placement stores it (normal or stay on top).
  int FormStyle() const;
  QMenu* Popup() const { return popup_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BuildMenu();
  void FillBackground();
  void ApplyFormStyle(int style);
  // Position and size in the normal state into the settings.
  void SaveGeometry();

  int index_;
  bool ready_ = false;
  bool firstCall_ = true;
  int shownSource_ = -1;
  T_Bitmap bitmap_;
  QLabel* image_ = nullptr;
  QLineEdit* vmag_ = nullptr;
  QLineEdit* hmag_ = nullptr;
  QToolButton* menuButton_ = nullptr;
  QLabel* info_ = nullptr;
  QMenu* popup_ = nullptr;
  QAction* stayOnTop_ = nullptr;
  QAction* trigger_ = nullptr;
  QAction* grid_ = nullptr;
  QAction* coupling_ = nullptr;
};
