/*
 * Builds the widgets of the transfer tab, gives them their starting state and nests them in
 * layouts. The initializer list creates the widgets without a parent; putting them into the
 * layouts below then makes them children of this page or of a box in it, so Qt deletes them with
 * the page. No signal is connected here.
 */
#include "datatool/ftp_page.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "datatool/upload_picture.h"

namespace varigon {

FtpPage::FtpPage(QWidget* parent)
    : QWidget(parent),
      ftp1(new QGroupBox("  FTP datas Transfer :  ")),
      no_internet(new QRadioButton("No Internet Connection")),
      ftp_modem(new QRadioButton("Modem non permanent low rate")),
      ftp_dsl(new QRadioButton("Lan or Wifi permanent high rate")),
      ftp_daily(new QRadioButton("Daily")),
      ftp_12h(new QRadioButton("Every 12h")),
      ftp_6h(new QRadioButton("Every 6h")),
      ftp_hourly(new QRadioButton("Hourly")),
      ftp_10mn(new QRadioButton("Every 10mn")),
      ftp_hour(new QComboBox),
      ftp_start(new QPushButton("Start")),
      ftp_stop(new QPushButton("Stop")),
      save_jpg_ftp(new QPushButton("Save  JPG  file Now !")),
      jpgeveryday(new QCheckBox("Save JPG every day")),
      ftp_file(new QLabel("File ready to Transfer :")),
      Label21(new QLabel),
      Label16(new QLabel),
      transfertaborded(new QLabel),
      Label23(new QLabel),
      ftp_progress(new QProgressBar),
      ftp_live_bar(new QProgressBar),
      ftp_no_live(new QLabel(" No data ! ")),
      ftp_img(new QLabel) {
  // Both stay checked because the two sets of radio buttons get separate button groups below;
  // within one group, checking a button clears the others.
  no_internet->setChecked(true);
  ftp_daily->setChecked(true);
  for (int hour = 0; hour < 24; ++hour) ftp_hour->addItem(QString::number(hour) + "h");
  ftp_stop->setEnabled(false);
  // An explicit hide() outlasts the showing of the page, so these keep their place in the layout
  // code but do not appear with it.
  save_jpg_ftp->hide();
  jpgeveryday->hide();
  Label23->hide();
  ftp_progress->setRange(0, 100);
  ftp_progress->setValue(0);
  ftp_live_bar->setRange(0, 59);
  ftp_live_bar->setValue(0);
  // "%v" shows the value itself: at minute 30 the bar reads 30, where the default format would
  // read 50%.
  ftp_live_bar->setFormat("%v");
  ftp_no_live->setStyleSheet("color: white; background: red; font-weight: bold;");
  ftp_img->setFixedSize(kUploadWidth, kUploadHeight);

  auto* connection = new QGroupBox("  Internet Connection Type  ");
  auto* connection_layout = new QVBoxLayout(connection);
  // The group is a child of its box and goes with it. It only links the buttons and owns none of
  // them.
  auto* connection_group = new QButtonGroup(connection);
  for (QRadioButton* button : {no_internet, ftp_modem, ftp_dsl}) {
    connection_group->addButton(button);
    connection_layout->addWidget(button);
  }
  auto* step = new QGroupBox("  Time Step to Automatically Transfert  ");
  auto* step_layout = new QGridLayout(step);
  auto* step_group = new QButtonGroup(step);
  int row = 0;
  for (QRadioButton* button : {ftp_daily, ftp_12h, ftp_6h, ftp_hourly, ftp_10mn}) {
    step_group->addButton(button);
    step_layout->addWidget(button, row++, 0);
  }
  step_layout->addWidget(new QLabel("Hour of File Transfer"), 0, 1);
  step_layout->addWidget(ftp_hour, 1, 1);

  auto* status = new QGridLayout;
  status->addWidget(ftp_start, 0, 0);
  status->addWidget(ftp_stop, 0, 1);
  status->addWidget(ftp_no_live, 0, 2);
  status->addWidget(Label21, 1, 0, 1, 3);
  status->addWidget(Label16, 2, 0, 1, 3);
  status->addWidget(transfertaborded, 3, 0, 1, 3);
  status->addWidget(new QLabel("Transfer progress"), 4, 0);
  status->addWidget(ftp_progress, 4, 1, 1, 2);
  status->addWidget(new QLabel("Live Refresh"), 5, 0);
  status->addWidget(ftp_live_bar, 5, 1, 1, 2);

  auto* top = new QHBoxLayout;
  top->addWidget(connection);
  top->addWidget(step);
  // The status grid has no parent widget yet. Its widgets become children of ftp1 when the row
  // that holds it is added to ftp1's layout.
  top->addLayout(status);
  auto* inner = new QVBoxLayout(ftp1);
  inner->addLayout(top);
  inner->addWidget(ftp_file);
  inner->addWidget(ftp_img);
  inner->addWidget(save_jpg_ftp);
  inner->addWidget(jpgeveryday);
  inner->addWidget(Label23);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(ftp1);
}

}  // namespace varigon
