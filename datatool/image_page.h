// The "Image Processing" tab: the picture view, the live lamp, "STOP Live" and the controls of
// the picture counting.
#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QWidget>

#include "datatool/lamp.h"
#include "datatool/picture_view.h"

namespace varigon {

class ImagePage : public QWidget {
 public:
  explicit ImagePage(QWidget* parent = nullptr);

  PictureView* Image1;  // the picture view
  Lamp* led1;
  QPushButton* stop;  // "STOP Live"
  QLineEdit* Edit_f;  // the picture being processed
  QProgressBar* pb1;
  QLabel* labelday;  // "Day"
  QLabel* Label25;   // "Use HROFFT original count"
  QCheckBox* CheckBoxhrofftoriginal;
  QLabel* Label1imp;                 // "Minimal echo height in pixels"
  QSpinBox* Edit_echoheigh;          // read-only, with its up-down buttons (UpDown2), wrapping
  QPushButton* onefilehrofft;        // "Test file"
  QPushButton* reload;               // "Reload"
  QPushButton* monthfileprocessing;  // "Archives Pr"
  QCheckBox* CheckBox_fileCP;
  QCheckBox* checklog;
  QPushButton* prev;
  QPushButton* next;
};

}  // namespace varigon
