// The autorun at start: the live mode that ran when the tool was last closed, and that the user
// asked to resume, starts again by itself (its source program too, when it does not run).
#include <exception>
#include <filesystem>

#include "datatool/folders.h"
#include "datatool/month_count_file.h"
#include "datatool/month_operations.h"
#include "datatool/process_ini.h"
#include "datatool/text.h"
#include "datatool/varigon_window.h"

namespace varigon {
namespace {

// "1024x600": the width and height of [WH], split at its last "x"; nullopt when it is not.
std::optional<std::pair<int, int>> picture_size(const std::string& wh) {
  size_t x = wh.rfind('x');
  if (x == std::string::npos) return std::nullopt;
  auto width = whole_integer(trim(wh.substr(0, x)));
  auto height = whole_integer(trim(wh.substr(x + 1)));
  if (!width || !height || *width <= 0 || *height <= 0) return std::nullopt;
  return std::pair{*width, *height};
}

}  // namespace

void PagesDlg::AudalyxAutoClick() {
  live_start_common();
  state_.clock = read_clock(options_.clock);
  ask_autorun();
  begin_count_live(CountSource::CountExport,
                   in_folder(state_.color.source_folder, count_export_name(state_.clock)),
                   "Live mode Audalyx count is Running !", true);
}

void PagesDlg::autorun() {
  automatic_ = true;
  struct Attended {
    bool& automatic;
    ~Attended() { automatic = false; }
  } attended{automatic_};
  const std::string process = state_.process.process;
  state_.clock = read_clock(options_.clock);
  const ClockReading now = state_.clock;
  if (process == "ZAVL FILE") {
    begin_count_live(CountSource::MonthFile,
                     in_folder(state_.color.source_folder,
                               month_count_file_name(state_.observer.name, now.month, now.year)),
                     "Live mode ZAVL is Running !", false);
    return;
  }
  if (process == "QVT File") {
    live_start_common();
    begin_count_live(CountSource::DetectorFile, in_folder(state_.color.source_folder, "Hourly.dat"),
                     "Live mode QVT file is Running !", true);
    return;
  }
  if (process == "Audalyx") {
    start_source_program(PictureSeries::Audalyx);
    AudalyxAutoClick();
    return;
  }
  auto series = series_of_process(process);
  if (!series) return;
  lock_picture_controls(true, false);
  IMG_process_tab->stop->setText("STOP Live");
  start_source_program(*series);
  try {
    load_process_ini(state_.color.tool_folder, state_.process);
    for (const std::string& refusal : work_->open(month_count_path(state_, now.month, now.year)))
      report(refusal);
  } catch (const std::exception& error) {
    report(error.what());
  }
  // The view takes each picture's size; a [WH] that is no size leaves the window as it is.
  if (auto size = picture_size(state_.process.wh); size && *series == PictureSeries::Audalyx) {
    move(1, 1);
    resize(size->first + 130, size->second + 160);
  }
  internet_sheet->ftp_no_live->hide();
  std::string tag = *series == PictureSeries::Qvt ? "QVT" : state_.process.nf;
  IMG_process_tab->Edit_f->setText(QString::fromStdString(
      picture_path(*series, state_.color.source_folder, tag, minute_looked_for(now, kImageDelay))));
  append_live_menu_items(series_info(*series).running_caption);
  Page_control->setCurrentIndex(kImageProcessing);
  if (process == "HROFFT") {
    image_live_->resume_hrofft_count();
  } else {
    Timerautorun->start();
  }
  lock_month_controls();
}

// The autorun's run of an image mode: the month so far counted again, then the live loop.
void PagesDlg::TimerautorunTimer() {
  Timerautorun->stop();
  upload_prompt_ = false;
  huegrid->Label20->clear();
  auto series = series_of_process(state_.process.process);
  if (series)
    image_live_->resume_with_run(*series, *series == PictureSeries::Hrofft &&
                                              IMG_process_tab->CheckBoxhrofftoriginal->isChecked());
  lock_month_controls();
}

}  // namespace varigon
