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
#include <memory>
#include <string>

#include "datatool/about_box.h"
#include "datatool/clock.h"
#include "datatool/count_live.h"
#include "datatool/desktop.h"
#include "datatool/ftp_client.h"
#include "datatool/ftp_page.h"
#include "datatool/huegrid_page.h"
#include "datatool/image_page.h"
#include "datatool/month_work.h"
#include "datatool/observer_page.h"
#include "datatool/startup.h"
#include "datatool/tool_state.h"
#include "datatool/transfers.h"
#include "datatool/upload_worker.h"
#include "datatool/web_links.h"
#include "datatool/zavl_data_page.h"

namespace varigon {

struct WindowOptions {
  std::string start_folder;            // the program folder
  Clock clock = computer_clock();
  std::unique_ptr<Desktop> desktop;    // nullptr: the real desktop
  FtpTimeouts ftp_timeouts;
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

  // One tick of the count live timer.
  void live_tick();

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
  QAction* AllZAVLfiles1;     // "ZAVL -> TXT file"
  QAction* Audalyx1;          // "Audalyx -> ZAVL-YYYMM.Dat file"
  QAction* KovantisQVT1;      // "Kovantis (QVT) -> file hourly.dat"
  QAction* esp = nullptr;     // appended while a live mode runs
  QAction* LiveMode = nullptr;
  QTimer* timer_go;
  QTimer* no_name_timer;
  QTimer* count_live_timer;   // the timer of the running count live mode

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

  // Uploads.
  void apply_connection();
  void save_color_ini_when_shown();
  void transfers_changed();
  FtpAccount ftp_account();

  void report(const std::string& message);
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
  AboutBox* about_ = nullptr;
  int current_page_ = kObserver;
  bool upload_prompt_ = true;  // messages about a missing month; automatic runs clear it
  bool showing_ = false;       // the views are being filled: their change events are not edits
};

}  // namespace varigon
