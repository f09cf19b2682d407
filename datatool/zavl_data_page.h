// The "ZAVL DATA" tab: the grid of the month table and the month selectors.
#pragma once

#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>
#include <QWidget>

namespace varigon {

// A month selector: "1" to "12" with "Month" while none is chosen, or a year selector.
QComboBox* month_selector();
QComboBox* year_selector();

class ZavlDataPage : public QWidget {
 public:
  explicit ZavlDataPage(QWidget* parent = nullptr);

  QTableWidget* StringGrid1;  // days 1..31 across, hours 0..23 down
  QComboBox* ComboBox3;       // month
  QComboBox* ComboBox4;       // year
  QPushButton* Button3;       // "Save in ZAVL File and in Image File"
  QPushButton* clear;         // "Clear"
};

}  // namespace varigon
