// The count live modes' handlers of the main window: the three starts, the live tick and
// "STOP Live".
#include <QMenuBar>
#include <QPixmap>
#include <exception>
#include <filesystem>

#include "datatool/count_live.h"
#include "datatool/process_ini.h"
#include "datatool/varigon_window.h"
#include "platform/process/system_name.h"

namespace varigon {

void PagesDlg::stop_live_timers() {
  count_live_timer->stop();
  count_live_->stop();
  lock_month_controls();
}

// First steps of every start: any live mode that ran ends here, also when the start is cancelled.
void PagesDlg::live_start_common() {
  internet_sheet->ftp_no_live->show();
  state_.month_ready = false;
  state_.live = true;
  state_.color.os = platform::process::system_name();
  stop_live_timers();
  stop_image_live();
}

void PagesDlg::ask_autorun() {
  if (state_.process.autorun != "N") return;
  bool yes = desktop_->ask_yes_no("Do you want AUTORUN Huegrid after next break ?");
  state_.process.autorun.assign(1, yes ? 'Y' : 'N');
}

void PagesDlg::append_live_menu_items(const char* caption) {
  remove_live_menu_items();
  esp = menuBar()->addAction(QString(13, ' '));
  LiveMode = menuBar()->addAction(caption);
}

void PagesDlg::remove_live_menu_items() {
  for (QAction** item : {&esp, &LiveMode}) {
    if (!*item) continue;
    menuBar()->removeAction(*item);
    (*item)->deleteLater();
    *item = nullptr;
  }
}

void PagesDlg::begin_count_live(CountSource source, const std::string& path,
                                const char* running_caption, bool remove_live_menus) {
  Lines faults;
  try {
    faults = count_live_->start(source, path);
  } catch (const std::exception& error) {
    fault(error.what());
    show_table();
    show_pictures();
    lock_month_controls();
    return;
  }
  internet_sheet->ftp_no_live->hide();
  huegrid->Label11->hide();
  huegrid->ComboBox1->setEnabled(false);
  huegrid->ComboBox2->setEnabled(false);
  if (source != CountSource::DetectorFile)
    huegrid->Label20->setText(QString::fromStdString("Live " + state_.color.client_appli));
  if (remove_live_menus) {
    menuBar()->removeAction(live_menu->menuAction());
    menuBar()->removeAction(open_zavl_action);
  }
  append_live_menu_items(running_caption);
  show_selectors();
  show_table();
  show_pictures();
  show_file_name();
  processbar->setValue(0);
  if (count_live_->running()) count_live_timer->start();
  lock_month_controls();
  Page_control->setCurrentIndex(kHuegrid);
  for (const std::string& message : faults) fault(message);  // the mode saves again itself
}

void PagesDlg::KovantisQVT1Click() {
  live_start_common();
  state_.clock = read_clock(options_.clock);
  auto path =
      desktop_->choose_file(".dat files (hourly.dat Hourly.dat)", state_.color.source_folder);
  if (!path) return;
  ask_autorun();
  begin_count_live(CountSource::DetectorFile, *path, "Live mode QVT file is Running !", true);
}

void PagesDlg::Audalyx1Click() {
  live_start_common();
  state_.clock = read_clock(options_.clock);
  std::string name = count_export_name(state_.clock);
  if (!desktop_->program_running("audalyx") &&
      desktop_->ask_yes_no(
          "Audalyx not running under your computer\r\n\r\nDo you want run embedded Audalyx  ?"))
    desktop_->start_program(tool_file("Audalyx/audalyx"));
  auto path = desktop_->choose_file(".dat files (" + name + ")", state_.color.source_folder);
  if (!path) return;
  ask_autorun();
  begin_count_live(CountSource::CountExport, *path, "Live mode Audalyx count is Running !", true);
}

void PagesDlg::AllZAVLfiles1Click() {
  live_start_common();
  auto path = desktop_->choose_file("ZAVL files (*.TXT)", state_.color.source_folder);
  if (path) {
    ask_autorun();
    begin_count_live(CountSource::MonthFile, *path, "Live mode ZAVL is Running !", false);
    huegrid->zavlname->setText(
        QString::fromStdString(std::filesystem::path(*path).filename().string()));
  }
  processbar->setValue(0);
  Page_control->setCurrentIndex(kHuegrid);
}

void PagesDlg::live_tick() {
  count_live_->tick();
  huegrid->led2->set_on(count_live_->lamp());
  internet_sheet->ftp_live_bar->setValue(state_.clock.minute);
  transfers_changed();
}

void PagesDlg::stopClick() {
  for (QTimer* timer : {count_live_timer, no_name_timer, timer_go}) timer->stop();
  count_live_->stop();
  stop_image_live();
  if (archive_->running()) archive_->cancel();
  ImagePage* page = IMG_process_tab;
  page->led1->set_on(false);
  huegrid->led2->set_on(false);
  page->Edit_f->setText(" ");
  processbar->setValue(0);
  page->pb1->setValue(0);
  page->labelday->setText("Day");
  for (QWidget* control : std::initializer_list<QWidget*>{
           page->Label25, page->CheckBoxhrofftoriginal, page->Label1imp, page->Edit_echoheigh,
           page->onefilehrofft, page->reload, page->checklog}) {
    control->setEnabled(true);
    control->show();
  }
  page->monthfileprocessing->setEnabled(true);
  page->CheckBox_fileCP->setEnabled(true);
  page->CheckBox_fileCP->setChecked(false);
  page->checklog->setChecked(false);
  page->Image1->show_picture(QImage(QString::fromStdString(tool_file("no_file.bmp"))));
  page->stop->setText("STOP Live");
  remove_live_menu_items();
  try {
    reset_process_ini(state_.color.tool_folder, state_.process.echo_height);
    load_process_ini(state_.color.tool_folder, state_.process);
  } catch (const std::exception& error) {
    fault(error.what());
  }
}

}  // namespace varigon
