// The picture counting's handlers of the main window: the image live starts and their loop, the
// HROFFT switches, "Test file", "Reload", "prev" and "next", and the archive run. The counting
// and the runs are the model's (ImageLive, ArchiveRun, PictureCounting); the runs count in a
// thread of their own and hand their results back here.
#include <QMenuBar>
#include <QSignalBlocker>
#include <algorithm>
#include <exception>
#include <filesystem>

#include "datatool/month_count_file.h"
#include "datatool/month_operations.h"
#include "datatool/observer_ini.h"
#include "datatool/picture_reader.h"
#include "datatool/process_ini.h"
#include "datatool/varigon_window.h"
#include "platform/threads/queued_call.h"

namespace varigon {

void PagesDlg::build_picture_counting() {
  run_ = std::make_unique<PictureRun>(counting_, [this](std::function<void()> call) {
    platform::threads::queue_call(this, std::move(call));
  });
  auto table_changed = [this] {
    show_selectors();
    show_table();
    show_pictures();
    show_file_name();
  };
  ImageLiveEvents events;
  events.table_changed = table_changed;
  events.report = [this](const std::string& message) { report(message); };
  events.looking_at = [this](const std::string& path) {
    IMG_process_tab->Edit_f->setText(QString::fromStdString(path));
  };
  events.day_shown = [this](int day) {
    IMG_process_tab->labelday->setText(QString("Day %1").arg(day));
    IMG_process_tab->pb1->setValue(day);
  };
  events.picture_shown = [this](const QImage& view) { picture_shown(view); };
  events.transfer_timer = [this] { Timer_transfer->start(); };
  events.live_started = [this](bool hrofft_count) {
    processbar->setValue(0);
    (hrofft_count ? Timer_live_hrofft : Timerimgprocessing)->start();
    lock_month_controls();
  };
  image_live_ = std::make_unique<ImageLive>(
      state_, *work_, *transfers_, [this] { return ftp_account(); }, counting_, *run_,
      [this] { return count_settings(); }, events);
  ArchiveEvents archive;
  archive.table_changed = table_changed;
  archive.report = events.report;
  archive.looking_at = [this](const std::string& path, int day) {
    IMG_process_tab->Edit_f->setText(QString::fromStdString(path));
    IMG_process_tab->labelday->setText(QString("Day %1").arg(day));
  };
  archive.picture_shown = events.picture_shown;
  archive.finished = [this](const std::string& saved) { archive_finished(saved); };
  archive_ = std::make_unique<ArchiveRun>(
      state_, *work_, *run_, [this] { return count_settings(); }, archive);
  IMG_process_tab->pb1->setRange(0, 31);
  ImagePage* page = IMG_process_tab;
  connect(page->onefilehrofft, &QPushButton::clicked, this, &PagesDlg::onefilehrofftClick);
  connect(page->reload, &QPushButton::clicked, this, &PagesDlg::reloadClick);
  connect(page->prev, &QPushButton::clicked, this, &PagesDlg::prevClick);
  connect(page->next, &QPushButton::clicked, this, &PagesDlg::nextClick);
  connect(page->monthfileprocessing, &QPushButton::clicked, this,
          &PagesDlg::monthfileprocessingClick);
  IMG_process_tab->Image1->echo_height_selected = [this](int height) {
    echo_height_selected(height);
  };
}

CountSettings PagesDlg::count_settings() const {
  CountSettings settings;
  settings.echo_height = std::clamp(state_.process.echo_height, 4, 100);
  settings.hrofft_count = IMG_process_tab->CheckBoxhrofftoriginal->isChecked();
  settings.day_log = IMG_process_tab->checklog->isChecked();
  settings.marked_copy = IMG_process_tab->CheckBox_fileCP->isChecked();
  settings.tool_folder = state_.color.tool_folder;
  return settings;
}

PictureKind PagesDlg::picture_kind(const std::string& path) const {
  std::string extension = picture_extension(path);
  return {extension, extension == ".jpg" ? jpeg_name_tag(path) : state_.process.nf};
}

void PagesDlg::picture_shown(const QImage& view) {
  IMG_process_tab->Image1->show_picture(view);
  processbar->setValue((processbar->value() + 10) % 100);
}

// The controls of the counting by hand, locked while a live mode or a run counts.
void PagesDlg::lock_picture_controls(bool locked, bool marked_copy_switch) {
  ImagePage* page = IMG_process_tab;
  for (QWidget* control : std::initializer_list<QWidget*>{
           page->prev, page->next, page->Label25, page->CheckBoxhrofftoriginal, page->Label1imp,
           page->Edit_echoheigh, page->onefilehrofft, page->reload, page->monthfileprocessing})
    control->setEnabled(!locked);
  if (marked_copy_switch) page->CheckBox_fileCP->setEnabled(!locked);
  if (locked) {
    page->stop->setEnabled(true);
  } else {
    page->prev->setEnabled(!page->Edit_f->text().trimmed().isEmpty());
    page->next->setEnabled(page->prev->isEnabled());
  }
}

void PagesDlg::stop_image_live() {
  for (QTimer* timer : {Timerimgprocessing, Timer_live_hrofft, Timer_transfer, Timerautorun})
    timer->stop();
  image_live_->stop();
  IMG_process_tab->led1->set_on(false);
  lock_month_controls();
}

void PagesDlg::start_source_program(PictureSeries series) {
  const SeriesInfo& info = series_info(series);
  if (!desktop_->program_running(info.program_name))
    desktop_->start_program(tool_file(info.program));
}

// An analyser screenshot sets the window to its size; the detector's captures leave it as it is.
void PagesDlg::size_window_to(const std::string& path, bool qvt_keeps_size) {
  try {
    Picture24 picture = read_picture(path);
    if (qvt_keeps_size && picture_kind(path).qvt()) return;
    resize(picture.width + 130, picture.height + 160);
  } catch (const std::exception&) {
    // The count that follows reports the picture's fault.
  }
}

void PagesDlg::image_live_start(PictureSeries series) {
  const SeriesInfo& info = series_info(series);
  live_start_common();
  try {
    load_process_ini(state_.color.tool_folder, state_.process);
    if (series != PictureSeries::Hrofft)
      load_observer_ini(state_.color.tool_folder, state_.observer);
  } catch (const std::exception& error) {
    fault(error.what());
    return;
  }
  state_.clock = read_clock(options_.clock);
  std::string month_file = month_count_path(state_, state_.clock.month, state_.clock.year);
  if (std::filesystem::exists(month_file))
    desktop_->inform(
        month_count_file_name(state_.observer.name, state_.clock.month, state_.clock.year) +
        "  ZAVL exist !\r\rOnly last day processing");
  if (!desktop_->program_running(info.program_name) && desktop_->ask_yes_no(info.not_running))
    desktop_->start_program(tool_file(info.program));
  ask_autorun();
  try {
    save_process_ini(state_.color.tool_folder, state_.process);
  } catch (const std::exception& error) {
    fault(error.what());
  }
  IMG_process_tab->Image1->erase_selection();
  auto sample =
      desktop_->choose_file(sample_filter(series, state_.clock), state_.color.source_folder);
  if (!sample) return;
  bool hrofft_count =
      series == PictureSeries::Hrofft && IMG_process_tab->CheckBoxhrofftoriginal->isChecked();
  try {
    image_live_->start(series, *sample, hrofft_count);
  } catch (const std::exception& error) {
    fault(error.what());
    return;
  }
  internet_sheet->ftp_no_live->hide();
  huegrid->Label20->setText(QString::fromStdString("Live " + state_.color.client_appli));
  Page_control->setCurrentIndex(kImageProcessing);
  IMG_process_tab->Edit_f->setText(QString::fromStdString(*sample));
  lock_picture_controls(true, false);
  lock_month_controls();
  IMG_process_tab->stop->setText("STOP Live");
  append_live_menu_items(info.running_caption);
  {
    QSignalBlocker block(IMG_process_tab->Edit_echoheigh);
    IMG_process_tab->Edit_echoheigh->setValue(std::clamp(state_.process.echo_height, 4, 100));
  }
  if (series == PictureSeries::Audalyx) {
    move(1, 1);
    size_window_to(*sample, false);
  }
  if (series == PictureSeries::Hrofft)
    IMG_process_tab->Image1->show_picture(QImage(QString::fromStdString(tool_file("no_file.bmp"))));
}

void PagesDlg::HROFFT3Click() { image_live_start(PictureSeries::Hrofft); }
void PagesDlg::Audalyx2Click() { image_live_start(PictureSeries::Audalyx); }
void PagesDlg::QVT1Click() { image_live_start(PictureSeries::Qvt); }

void PagesDlg::image_tick() {
  image_live_->tick();
  bool on = image_live_->lamp();
  IMG_process_tab->led1->set_on(on);
  huegrid->led2->set_on(on);
  internet_sheet->ftp_live_bar->setValue(state_.clock.minute);
  transfers_changed();
}

void PagesDlg::OriginalHROFFTcount1Click() {
  desktop_->inform(
      "Please use old Huegrid version 3.5 -> 3.1 revised \r\r                              see "
      "About");
}

void PagesDlg::CheckBoxhrofftoriginalClick(bool ticked) {
  ImagePage* page = IMG_process_tab;
  for (QWidget* control : std::initializer_list<QWidget*>{page->CheckBox_fileCP, page->Label1imp,
                                                          page->Edit_echoheigh})
    control->setVisible(!ticked);
  if (ticked) {
    page->CheckBox_fileCP->setChecked(false);
    state_.process.cp_file = "N";
  } else {
    page->onefilehrofft->show();
    page->reload->show();
  }
  state_.process.hrofft_original_count = ticked ? "Y" : "N";
  state_.observer.observing_method = ticked ? "HROFFT count" : "HROFFT Huegrid processing";
  observerp->obsmethod->setText(ticked ? "HROFFT" : "HROFFT Huegrid processing");
  try {
    save_process_ini(state_.color.tool_folder, state_.process);
  } catch (const std::exception& error) {
    fault(error.what());
  }
}

// An arrow of the echo height: stored and saved; the HROFFT switch of the file is reset on the
// way, the check box keeps its state.
void PagesDlg::UpDown2Click(int value) {
  state_.process.echo_height = std::clamp(value, 4, 100);
  state_.process.hrofft_original_count = "N";
  try {
    save_process_ini(state_.color.tool_folder, state_.process);
  } catch (const std::exception& error) {
    fault(error.what());
  }
}

// A selection box sets the echo height for the following counts without saving it; heights the
// arrows cannot show (below 4, from a box dragged upwards, or above 100) are held to 4..100.
void PagesDlg::echo_height_selected(int height) {
  state_.process.echo_height = std::clamp(height, 4, 100);
  QSignalBlocker block(IMG_process_tab->Edit_echoheigh);
  IMG_process_tab->Edit_echoheigh->setValue(state_.process.echo_height);
}

// The preview: the picture counted and marked on the view; nothing goes into the month table.
void PagesDlg::preview(const std::string& path, bool marked_copy) {
  Timerimgprocessing->stop();
  try {
    CountedPicture counted =
        counting_.count(path, picture_kind(path), count_settings(), nullptr, marked_copy);
    IMG_process_tab->Image1->show_picture(counted.view);
  } catch (const std::exception& error) {
    fault(error.what());
  }
}

void PagesDlg::onefilehrofftClick() {
  IMG_process_tab->Image1->erase_selection();
  auto path = desktop_->choose_file("Pictures (*.jpg *.png)", state_.color.source_folder);
  if (!path) return;
  IMG_process_tab->prev->setEnabled(true);
  IMG_process_tab->next->setEnabled(true);
  upload_prompt_ = false;
  state_.color.client_appli.assign(1, ' ');
  huegrid->Label20->setText(" ");
  state_.color.source_folder = std::filesystem::path(*path).parent_path().string();
  move(10, 10);
  std::string extension = picture_extension(*path);
  if (extension != ".jpg" && extension != ".png") {
    IMG_process_tab->Image1->show_picture(QImage());
    desktop_->inform("Not a picture the tool counts (\".jpg\" or \".png\"): " + *path);
    return;
  }
  if (extension == ".jpg") state_.process.nf = jpeg_name_tag(*path);
  size_window_to(*path, true);
  IMG_process_tab->Edit_f->setText(QString::fromStdString(*path));
  IMG_process_tab->reload->setEnabled(true);
  preview(*path, true);
}

void PagesDlg::reloadClick() {
  IMG_process_tab->Image1->erase_selection();
  std::string path = IMG_process_tab->Edit_f->text().trimmed().toStdString();
  if (picture_extension(path) == ".jpg") size_window_to(path, false);
  preview(path, false);
}

void PagesDlg::step(bool forward) {
  ImagePage* page = IMG_process_tab;
  page->Image1->erase_selection();
  page->prev->setEnabled(false);
  page->next->setEnabled(false);
  std::string path = page->Edit_f->text().trimmed().toStdString();
  try {
    ChosenPicture chosen = chosen_picture(path);
    StepResult found = step_picture(chosen, chosen.time, forward, [](const std::string& name) {
      return std::filesystem::exists(name);
    });
    if (found.path) {
      page->Edit_f->setText(QString::fromStdString(*found.path));
      preview(*found.path, true);
    } else {
      page->Edit_f->setText(QString::fromStdString(series_path(chosen, found.time)));
      desktop_->inform(found.edge);
    }
  } catch (const std::exception& error) {
    fault(error.what());
  }
  page->prev->setEnabled(true);
  page->next->setEnabled(true);
}

void PagesDlg::prevClick() { step(false); }
void PagesDlg::nextClick() { step(true); }

void PagesDlg::monthfileprocessingClick() {
  IMG_process_tab->Image1->erase_selection();
  auto path = desktop_->choose_file("Pictures (*.jpg *.png)", state_.color.source_folder);
  if (!path) return;  // a cancelled dialog does nothing
  // The run owns the month table until its save: no live mode writes into it meanwhile.
  stop_live_timers();
  stop_image_live();
  upload_prompt_ = false;
  huegrid->Label20->clear();
  move(10, 10);
  bool started = false;
  try {
    archive_->start(*path, started);
  } catch (const std::exception& error) {
    fault(error.what());
    return;
  }
  if (!started) {
    report("Another picture run is under way.");
    return;
  }
  lock_picture_controls(true, true);
  lock_month_controls();
  IMG_process_tab->stop->setText("STOP");
  size_window_to(*path, true);
  IMG_process_tab->Edit_f->setText(QString::fromStdString(*path));
  preview(*path, false);
}

void PagesDlg::archive_finished(const std::string& saved) {
  lock_picture_controls(false, true);
  lock_month_controls();
  IMG_process_tab->stop->setText("STOP Live");
  IMG_process_tab->stop->setEnabled(false);
  processbar->setValue(0);
  if (!saved.empty()) report("Archive processing written to " + saved);
  Page_control->setCurrentIndex(kHuegrid);
}

}  // namespace varigon
