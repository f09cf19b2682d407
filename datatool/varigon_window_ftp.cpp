// The "Internet FTP Transfer" tab's handlers of the main window: connection type and time step,
// "Start" and "Stop", and the counters and texts of the transfers.
#include <array>
#include <exception>

#include "datatool/color_ini.h"
#include "datatool/ftp_settings.h"
#include "datatool/month_pictures.h"
#include "datatool/observer_ini.h"
#include "datatool/text.h"
#include "datatool/varigon_window.h"
#include "platform/process/system_name.h"

namespace varigon {
namespace {

std::array<QWidget*, 6> period_controls(FtpPage* page) {
  return {page->ftp_daily,  page->ftp_12h,  page->ftp_6h,
          page->ftp_hourly, page->ftp_10mn, page->ftp_hour};
}

}  // namespace

FtpAccount PagesDlg::ftp_account() {
  try {
    return load_ftp_ini(state_.color.tool_folder);
  } catch (const std::exception& error) {
    report(error.what());
    return FtpAccount{};
  }
}

// "No Internet Connection" locks the upload's controls; a connection frees them.
void PagesDlg::apply_connection() {
  FtpPage* page = internet_sheet;
  bool connected = state_.color.connection != Connection::NoInternet;
  bool idle = !transfers_ || !transfers_->in_progress();
  for (QWidget* control : period_controls(page)) control->setEnabled(connected && idle);
  for (QWidget* control :
       std::initializer_list<QWidget*>{page->save_jpg_ftp, page->ftp_start, page->jpgeveryday})
    control->setEnabled(connected && idle && (state_.month_ready || control != page->ftp_start));
  for (QWidget* control :
       std::initializer_list<QWidget*>{page->no_internet, page->ftp_modem, page->ftp_dsl})
    control->setEnabled(idle);
  page->ftp1->setEnabled(true);
  page->ftp_stop->setEnabled(!idle);
}

void PagesDlg::save_color_ini_when_shown() {
  if (Page_control->currentIndex() != kInternet) return;
  try {
    save_color_ini(state_.color);
  } catch (const std::exception& error) {
    fault(error.what());
  }
}

void PagesDlg::connect_ftp_page() {
  FtpPage* page = internet_sheet;
  auto connection = [this](QRadioButton* button, Connection value) {
    connect(button, &QRadioButton::clicked, this, [this, value] {
      state_.color.connection = value;
      apply_connection();
      save_color_ini_when_shown();
    });
  };
  connection(page->no_internet, Connection::NoInternet);
  connection(page->ftp_modem, Connection::Modem);
  connection(page->ftp_dsl, Connection::Dsl);
  auto step = [this](QRadioButton* button, TransferStep value) {
    connect(button, &QRadioButton::clicked, this, [this, value] {
      state_.color.transfer_step = value;
      save_color_ini_when_shown();
    });
  };
  step(page->ftp_daily, TransferStep::Daily);
  step(page->ftp_12h, TransferStep::TwelveHours);
  step(page->ftp_6h, TransferStep::SixHours);
  step(page->ftp_hourly, TransferStep::Hourly);
  step(page->ftp_10mn, TransferStep::TenMinutes);
  connect(page->ftp_hour, &QComboBox::currentTextChanged, this, [this](const QString& text) {
    state_.color.transfer_hour = leading_integer(text.toStdString());
    save_color_ini_when_shown();
  });
  connect(page->jpgeveryday, &QCheckBox::clicked, this, [this](bool on) {
    state_.color.jpg_every_day = on ? "YES" : "NO";
    state_.color.save_jpg_every_day = on;
    save_color_ini_when_shown();
  });
  connect(page->ftp_start, &QPushButton::clicked, this, &PagesDlg::ftp_startClick);
  connect(page->ftp_stop, &QPushButton::clicked, this, [this] {
    for (QWidget* control : period_controls(internet_sheet)) control->setEnabled(true);
    internet_sheet->ftp_start->setEnabled(true);
    internet_sheet->ftp_stop->setEnabled(false);
  });
  connect(page->save_jpg_ftp, &QPushButton::clicked, this, [this] {
    if (!state_.month_ready) {
      if (upload_prompt_)
        desktop_->inform("Please select Live processing or ZAVL file to transfer !");
      return;
    }
    try {
      work_->save_upload_jpegs();
    } catch (const std::exception& error) {
      fault(error.what());
    }
  });
}

void PagesDlg::internet_sheetShow() {
  FtpPage* page = internet_sheet;
  try {
    if (state_.color.connection == Connection::NoInternet) save_color_ini(state_.color);
    if (upper(trim(state_.color.jpg_every_day)) == "YES") page->jpgeveryday->setChecked(true);
    apply_connection();
    if (state_.color.connection != Connection::NoInternet && !state_.month_ready && upload_prompt_)
      desktop_->inform("Please select Live processing or ZAVL file to transfer !");
    save_observer_ini(state_.color.tool_folder, state_.observer, state_.color.client_appli,
                      state_.color.os);
  } catch (const std::exception& error) {
    fault(error.what());
  }
  const std::string& name = state_.observer.name;
  if (name.size() <= 2 || upper(name) == "NAME" ||
      !email_has_name_before_at(scramble_email(state_.observer.email_scrambled))) {
    AllZAVLfiles1->setEnabled(false);
    if (count_live_->source() == CountSource::MonthFile) stop_live_timers();
  }
  state_.color.os = platform::process::system_name();
}

void PagesDlg::ftp_startClick() {
  IMG_process_tab->led1->set_on(false);
  huegrid->led2->set_on(false);
  if (state_.color.connection == Connection::NoInternet) {
    desktop_->inform("Please check Internet Connection type ");
    return;
  }
  if (!state_.month_ready) {
    if (upload_prompt_)
      desktop_->inform("Please select Live processing or ZAVL file to transfer !");
    return;
  }
  if (transfers_->in_progress()) return;
  try {
    work_->save_upload_jpegs();
  } catch (const std::exception& error) {
    report(error.what());  // the picture on disk is sent as it is
  }
  UploadJob job = month_upload_job(state_, ftp_account(), state_.clock.month, state_.clock.year);
  internet_sheet->ftp_file->setText(
      QString::fromStdString("File ready to Transfer : " + job.files.at(0).remote_name));
  transfers_->start(std::move(job));
}

void PagesDlg::transfers_changed() {
  const Transfers& t = *transfers_;
  FtpPage* page = internet_sheet;
  page->Label23->setText(QString("%1 %2").arg(t.latch().armed_at()).arg(t.counters().successful));
  if (!t.last_transfer().empty()) page->Label21->setText(QString::fromStdString(t.last_transfer()));
  page->Label16->setText(QString::fromStdString(transfers_done_text(t.counters().done)));
  page->transfertaborded->setText(
      QString::fromStdString(transfers_aborted_text(t.counters().aborted)));
  if (!t.uploaded_files().empty())
    page->ftp_file->setText(QString::fromStdString(t.uploaded_files()));
  page->ftp_progress->setValue(t.in_progress() ? 25 * (1 + t.files_sent()) : 0);
  apply_connection();
}

}  // namespace varigon
