// The "Huegrid" tab: the month chart with its maximum's scroll bar, the month selectors, the
// save and clear buttons and the live lamp.
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QWidget>

#include "datatool/lamp.h"

namespace varigon {

class HuegridPage : public QWidget {
 public:
  explicit HuegridPage(QWidget* parent = nullptr);

  QLabel* colorimg;         // the chart picture
  QScrollBar* ScrollBar1;   // the chart maximum
  QComboBox* ComboBox1;     // month
  QComboBox* ComboBox2;     // year
  QLabel* Label11;          // "Please select Month and Year for this ZAVL file"
  QPushButton* savezavlbt;  // "Save in ZAVL File  and in image File"
  QPushButton* clear;       // "Clear"
  QLabel* Label20;          // "Live" and the running source
  QLabel* zavlname;         // the month count file's name
  Lamp* led2;
};

}  // namespace varigon
