/*
 * Creates the page's widgets and nests their layouts: picture, scroll bar and controls in a row,
 * the file name below. No signals are connected and no picture is set here.
 */
#include "datatool/huegrid_page.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "datatool/huegrid_chart.h"
#include "datatool/zavl_data_page.h"

namespace varigon {

HuegridPage::HuegridPage(QWidget* parent)
    : QWidget(parent),
      colorimg(new QLabel),
      ScrollBar1(new QScrollBar(Qt::Vertical)),
      ComboBox1(month_selector()),
      ComboBox2(year_selector()),
      Label11(new QLabel("Please select Month and Year for this ZAVL file")),
      savezavlbt(new QPushButton("Save in ZAVL File  and in image File")),
      clear(new QPushButton("Clear")),
      Label20(new QLabel("Live")),
      zavlname(new QLabel),
      led2(new Lamp) {
  // The label has the chart picture's exact size and the scroll bar the same height, so both line
  // up.
  colorimg->setFixedSize(kChartWidth, kChartHeight);
  ScrollBar1->setFixedHeight(kChartHeight);
  Label20->setStyleSheet("font-weight: bold; color: teal;");
  Label11->setStyleSheet("color: red;");

  auto* chart = new QHBoxLayout;
  chart->addWidget(colorimg);
  chart->addWidget(ScrollBar1);
  chart->addStretch();

  auto* side = new QGridLayout;
  side->addWidget(led2, 0, 0);
  side->addWidget(Label20, 0, 1);
  side->addWidget(Label11, 1, 0, 1, 2);
  side->addWidget(new QLabel("Month"), 2, 0);
  side->addWidget(ComboBox1, 2, 1);
  side->addWidget(new QLabel("Year"), 3, 0);
  side->addWidget(ComboBox2, 3, 1);
  side->addWidget(savezavlbt, 4, 0, 1, 2);
  side->addWidget(clear, 5, 0, 1, 2);
  // The empty row 6 takes the spare height and keeps the controls together at the top.
  side->setRowStretch(6, 1);
  chart->addLayout(side);

  auto* name = new QHBoxLayout;
  name->addWidget(new QLabel("The Name of this ZAVL file is :"));
  name->addWidget(zavlname);
  name->addStretch();
  // The widgets are created without a parent; once their layouts are added to this one, Qt makes
  // them children of the page, which then deletes them.
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(chart);
  layout->addLayout(name);
  layout->addStretch();
}

}  // namespace varigon
