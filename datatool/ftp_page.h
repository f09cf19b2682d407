// The "Internet FTP Transfer" tab: connection type, time step, the transfer buttons, counters
// and progress, and the upload picture.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

namespace varigon {

class FtpPage : public QWidget {
 public:
  explicit FtpPage(QWidget* parent = nullptr);

  QGroupBox* ftp1;
  QRadioButton* no_internet;
  QRadioButton* ftp_modem;
  QRadioButton* ftp_dsl;
  QRadioButton* ftp_daily;
  QRadioButton* ftp_12h;
  QRadioButton* ftp_6h;
  QRadioButton* ftp_hourly;
  QRadioButton* ftp_10mn;
  QComboBox* ftp_hour;  // "0h" to "23h"
  QPushButton* ftp_start;
  QPushButton* ftp_stop;
  QPushButton* save_jpg_ftp;  // hidden
  QCheckBox* jpgeveryday;     // hidden
  QLabel* ftp_file;
  QLabel* Label21;           // last transfer
  QLabel* Label16;           // transfers done
  QLabel* transfertaborded;  // transfers aborted
  QLabel* Label23;           // hidden: the latch and the successful transfers
  QProgressBar* ftp_progress;
  QProgressBar* ftp_live_bar;  // the minute of the live loop
  QLabel* ftp_no_live;         // " No data ! "
  QLabel* ftp_img;             // the upload picture
};

}  // namespace varigon
