#include "datatool/zavl_data_page.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

#include "datatool/month_table.h"

namespace varigon {

QComboBox* month_selector() {
  auto* box = new QComboBox;
  box->setEditable(true);
  for (int month = 1; month <= 12; ++month) box->addItem(QString::number(month));
  box->setCurrentText("Month");
  return box;
}

QComboBox* year_selector() {
  auto* box = new QComboBox;
  box->setEditable(true);
  for (int year = 1990; year <= 2019; ++year) box->addItem(QString::number(year));
  box->setCurrentText("Year");
  return box;
}

ZavlDataPage::ZavlDataPage(QWidget* parent)
    : QWidget(parent),
      StringGrid1(new QTableWidget(MonthTable::kHours, MonthTable::kDays)),
      ComboBox3(month_selector()),
      ComboBox4(year_selector()),
      Button3(new QPushButton("Save in ZAVL File and in Image File")),
      clear(new QPushButton("Clear")) {
  QStringList days, hours;
  for (int day = 1; day <= MonthTable::kDays; ++day) days << QString::number(day);
  for (int hour = 0; hour < MonthTable::kHours; ++hour) hours << QString::number(hour);
  StringGrid1->setHorizontalHeaderLabels(days);
  StringGrid1->setVerticalHeaderLabels(hours);
  StringGrid1->horizontalHeader()->setDefaultSectionSize(23);
  StringGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  StringGrid1->horizontalHeader()->setMinimumSectionSize(12);
  StringGrid1->verticalHeader()->setDefaultSectionSize(17);
  StringGrid1->verticalHeader()->setMinimumSectionSize(12);
  StringGrid1->setSelectionMode(QAbstractItemView::ContiguousSelection);
  QFont small = StringGrid1->font();
  small.setPixelSize(10);
  StringGrid1->setFont(small);
  for (int hour = 0; hour < MonthTable::kHours; ++hour)
    for (int day = 0; day < MonthTable::kDays; ++day)
      StringGrid1->setItem(hour, day, new QTableWidgetItem);

  auto* controls = new QHBoxLayout;
  controls->addWidget(new QLabel("Month"));
  controls->addWidget(ComboBox3);
  controls->addWidget(new QLabel("Year"));
  controls->addWidget(ComboBox4);
  controls->addStretch();
  controls->addWidget(clear);
  controls->addWidget(Button3);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(StringGrid1);
  layout->addLayout(controls);
}

}  // namespace varigon
