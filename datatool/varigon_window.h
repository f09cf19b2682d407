// The data tool's main window: five tabs (Observer, ZAVL DATA, Huegrid, Image Processing,
// Internet FTP Transfer), the menus, the timers and the processing panel. It builds the controls
// and forwards their events to the model (MonthWork, CountLive, Transfers).
#pragma once

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QProgressBar>
#include <QTabWidget>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "datatool/about_box.h"
#include "datatool/archive_run.h"
#include "datatool/clock.h"
#include "datatool/count_live.h"
#include "datatool/desktop.h"
#include "datatool/ftp_client.h"
#include "datatool/ftp_page.h"
#include "datatool/huegrid_page.h"
#include "datatool/image_live.h"
#include "datatool/image_page.h"
#include "datatool/month_work.h"
#include "datatool/observer_page.h"
#include "datatool/picture_counting.h"
#include "datatool/picture_run.h"
#include "datatool/startup.h"
#include "datatool/tool_state.h"
#include "datatool/transfers.h"
#include "datatool/upload_worker.h"
#include "datatool/web_links.h"
#include "datatool/zavl_data_page.h"

namespace varigon {

struct WindowOptions {
  std::string start_folder;  // the program folder
  Clock clock = computer_clock();
  std::unique_ptr<Desktop> desktop;  // nullptr: the real desktop
  FtpTimeouts ftp_timeouts;
  // The program's log, which keeps every report of the status line: standard error by default.
  std::function<void(const std::string&)> log = [](const std::string& text) {
    std::fprintf(stderr, "varigon: %s\n", text.c_str());
  };
};

class PagesDlg : public QMainWindow {
 public:
  // Page indexes of `Page_control`.
  enum Page { kObserver = 0, kZavlData = 1, kHuegrid = 2, kImageProcessing = 3, kInternet = 4 };

  explicit PagesDlg(WindowOptions options);
  ~PagesDlg() override;

  ToolState& state() { return state_; }
  const StartupResult& startup() const { return startup_; }
  MonthWork& work() { return *work_; }
  Transfers& transfers() { return *transfers_; }
  CountLive& count_live() { return *count_live_; }
  ImageLive& image_live() { return *image_live_; }
  bool picture_run_going() const { return run_ && run_->running(); }

  // Menu commands and buttons, as a click runs them.
  void KovantisQVT1Click();
  void Audalyx1Click();
  void AllZAVLfiles1Click();
  void OpenZAVLFile1Click();
  void stopClick();
  void ftp_startClick();
  void zavl_factoryClick();
  void clearClick();
  void save_obsClick();
  void HROFFT3Click();
  void Audalyx2Click();
  void QVT1Click();
  void OriginalHROFFTcount1Click();
  void onefilehrofftClick();
  void reloadClick();
  void prevClick();
  void nextClick();
  void monthfileprocessingClick();
  void CheckBoxhrofftoriginalClick(bool ticked);
  void UpDown2Click(int value);
  void AudalyxAutoClick();

  // One tick of the count live timer.
  void live_tick();
  // One tick of the image live timers.
  void image_tick();

  QTabWidget* Page_control;
  ObserverPage* observerp;
  ZavlDataPage* TabSheet1;
  HuegridPage* huegrid;
  ImagePage* IMG_process_tab;
  FtpPage* internet_sheet;
  QWidget* Panel2;
  QProgressBar* processbar;
  QMenu* live_menu;
  QAction* open_zavl_action;
  QAction* AllZAVLfiles1;  // "ZAVL -> TXT file"
  QAction* Audalyx1;       // "Audalyx -> ZAVL-YYYMM.Dat file"
  QAction* KovantisQVT1;   // "Kovantis (QVT) -> file hourly.dat"
  QAction* HROFFT3;        // "HROFFT", "Audalyx", "QVT" of the image modes
  QAction* Audalyx2;
  QAction* QVT1;
  QAction* OriginalHROFFTcount1;
  QAction* esp = nullptr;  // appended while a live mode runs
  QAction* LiveMode = nullptr;
  QTimer* timer_go;
  QTimer* no_name_timer;
  QTimer* count_live_timer;    // the timer of the running count live mode
  QTimer* Timerimgprocessing;  // the image live loop
  QTimer* Timer_live_hrofft;   // the HROFFT count's loop
  QTimer* Timer_transfer;      // one upload check of the HROFFT count (one shot)
  QTimer* Timerautorun;        // the autorun's run of an image mode (one shot)

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void build_menus();
  void build_timers();
  void connect_observer_page();
  void connect_month_controls();
  void connect_ftp_page();
  void start_up_window();

  // Tabs shown and left.
  void page_changed(int index);
  void observerpShow();
  void observerpExit();
  void huegridShow();
  void internet_sheetShow();
  void IMG_process_tabShow();

  // The observer gate.
  void open_gate();
  void no_name_timerTimer();
  void timer_goTimer();
  void lock_month_controls();

  // The month's views.
  void show_table();
  void show_pictures();
  void show_selectors();
  void show_file_name();
  void take_maximum_into_scroll_bar();
  void grid_edited(int row, int column);
  void selector_changed(bool huegrid_pair);

  // Live modes.
  void live_start_common();
  void ask_autorun();
  void begin_count_live(CountSource source, const std::string& path, const char* running_caption,
                        bool remove_live_menus);
  void append_live_menu_items(const char* caption);
  void remove_live_menu_items();
  void stop_live_timers();

  // Picture counting: live starts, trial counts, stepping, the archive run and the autorun.
  void build_picture_counting();
  void image_live_start(PictureSeries series);
  CountSettings count_settings() const;
  PictureKind picture_kind(const std::string& path) const;
  void lock_picture_controls(bool locked, bool marked_copy_switch);
  void preview(const std::string& path, bool marked_copy);
  void step(bool forward);
  void size_window_to(const std::string& path, bool qvt_keeps_size);
  void start_source_program(PictureSeries series);
  void stop_image_live();
  void picture_shown(const QImage& view);
  void archive_finished(const std::string& saved);
  void echo_height_selected(int height);
  void autorun();
  void TimerautorunTimer();

  // Uploads.
  void apply_connection();
  void save_color_ini_when_shown();
  void transfers_changed();
  FtpAccount ftp_account();

  // A failure or a count not taken: on the status line and in the log.
  void report(const std::string& message);
  // A failure: reported, and shown in a box to the person at the screen, but not in an
  // automatic run, nor a second time for one action (a full disk fails every save of a click).
  void fault(const std::string& message);
  void save_settings_files();
  std::string tool_file(const std::string& name) const;

  WindowOptions options_;
  std::unique_ptr<Desktop> desktop_;
  ToolState state_;
  StartupResult startup_;
  WebLinks links_;
  std::unique_ptr<MonthWork> work_;
  std::unique_ptr<UploadWorker> worker_;
  std::unique_ptr<Transfers> transfers_;
  std::unique_ptr<CountLive> count_live_;
  PictureCounting counting_;
  std::unique_ptr<PictureRun> run_;
  std::unique_ptr<ImageLive> image_live_;
  std::unique_ptr<ArchiveRun> archive_;
  AboutBox* about_ = nullptr;
  int current_page_ = kObserver;
  bool upload_prompt_ = true;      // messages about a missing month; automatic runs clear it
  bool automatic_ = false;         // the autorun's start is under way: nobody need be at the screen
  bool box_shown_ = false;         // a fault's box was shown for the action under way
  bool observer_unsaved_ = false;  // the observer as typed could not be saved
  bool showing_ = false;           // the views are being filled: their change events are not edits
  bool month_controls_open_ = false;  // the gate's start has enabled the month controls
};

}  // namespace varigon
