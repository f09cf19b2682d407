/*
 * Builds the tool's main window, with its tabs, menus and timers, and ties the controls to the
 * shared state. Handlers change state_ or call the work and live objects, then the show_ methods
 * copy the result into the controls, with signals blocked where a control's own handler would
 * otherwise run. Start-up loads the settings before it makes the objects that depend on them. Two
 * timers open or shut the controls, depending on the observer form; the others drive the live
 * modes, the transfer check and the autorun.
 */
#include "datatool/varigon_window.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QPixmap>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QVBoxLayout>
#include <QUrl>
#include <exception>
#include <filesystem>

#include "datatool/color_ini.h"
#include "datatool/cp1252.h"
#include "datatool/folders.h"
#include "datatool/month_count_file.h"
#include "datatool/month_operations.h"
#include "datatool/observer_ini.h"
#include "datatool/process_ini.h"
#include "datatool/text.h"
#include "platform/process/system_name.h"
#include "platform/threads/queued_call.h"

namespace varigon {

// A desktop passed in the options is moved out of them, so options_.desktop is empty afterwards
// and desktop_ is the one to use. This relies on options_ being declared before desktop_, as
// members are initialised in the order of their declaration.
PagesDlg::PagesDlg(WindowOptions options)
    : options_(std::move(options)),
      desktop_(options_.desktop ? std::move(options_.desktop) : std::make_unique<QtDesktop>(this)) {
  setWindowTitle("Varigon v 5.8");
  setGeometry(267, 145, 800, 570);
  setMinimumSize(691, 492);

  Page_control = new QTabWidget;
  observerp = new ObserverPage;
  TabSheet1 = new ZavlDataPage;
  huegrid = new HuegridPage;
  IMG_process_tab = new ImagePage;
  internet_sheet = new FtpPage;
  Page_control->addTab(observerp, "Observer");
  Page_control->addTab(TabSheet1, "ZAVL DATA");
  Page_control->addTab(huegrid, "Huegrid");
  Page_control->addTab(IMG_process_tab, "Image Processing");
  Page_control->addTab(internet_sheet, "Internet FTP Transfer");

  Panel2 = new QWidget;
  auto* panel = new QHBoxLayout(Panel2);
  panel->setContentsMargins(2, 0, 2, 0);
  processbar = new QProgressBar;
  processbar->setRange(0, 100);
  processbar->setValue(0);
  processbar->setFixedWidth(90);
  panel->addWidget(new QLabel("Processing"));
  panel->addWidget(new QLabel("Processing data -->"));
  panel->addWidget(processbar);
  // The panel stands above the tabs, at the right: in the menu bar's corner it would leave the
  // bar too little room, and the item naming the running live mode would go to its overflow menu.
  auto* central = new QWidget;
  auto* column = new QVBoxLayout(central);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(Panel2, 0, Qt::AlignRight);
  column->addWidget(Page_control, 1);
  setCentralWidget(central);
  statusBar()->setSizeGripEnabled(false);  // made now, so a first report does not move the tabs

  build_menus();
  build_timers();
  start_up_window();
  // Connected after start_up_window has filled the controls: setValue on the echo height, for
  // instance, emits valueChanged, and UpDown2Click would run for a value that has just been
  // loaded.
  connect_observer_page();
  connect_month_controls();
  connect_ftp_page();
  connect(Page_control, &QTabWidget::currentChanged, this, &PagesDlg::page_changed);
  // The first tab is already the current one, so this emits no signal and page_changed does not
  // run; the page's show step is therefore called by hand.
  Page_control->setCurrentIndex(kObserver);
  observerpShow();
  if (startup_.autorun_due) autorun();
}

PagesDlg::~PagesDlg() {
  // The workers go first, so no transfer or picture run ends into a window being taken apart.
  run_.reset();
  // Destroying the worker cuts a running transfer short and joins its thread. transfers_ still
  // holds a reference to it, so nothing may start a transfer from here on.
  worker_.reset();
}

std::string PagesDlg::tool_file(const std::string& name) const {
  return in_folder(state_.color.tool_folder, name);
}

void PagesDlg::build_menus() {
  QMenuBar* bar = menuBar();
  // close() leads to closeEvent, which saves the process settings again together with the other
  // two files. A failure here is just reported, and the window closes all the same.
  bar->addAction("Exit", this, [this] {
    try {
      save_process_ini(state_.color.tool_folder, state_.process);
    } catch (const std::exception& error) {
      report(error.what());
    }
    close();
  });
  live_menu = bar->addMenu("Live");
  OriginalHROFFTcount1 =
      live_menu->addAction("Original HROFFT count", this, &PagesDlg::OriginalHROFFTcount1Click);
  QMenu* images = live_menu->addMenu("Huegrid Image processing ( JPG or PNG )");
  HROFFT3 = images->addAction("HROFFT", this, &PagesDlg::HROFFT3Click);
  Audalyx2 = images->addAction("Audalyx", this, &PagesDlg::Audalyx2Click);
  QVT1 = images->addAction("QVT", this, &PagesDlg::QVT1Click);
  QMenu* files = live_menu->addMenu("Huegrid  File Processing ( TXT or DAT )");
  AllZAVLfiles1 = files->addAction("ZAVL -> TXT file", this, &PagesDlg::AllZAVLfiles1Click);
  Audalyx1 = files->addAction("Audalyx -> ZAVL-YYYMM.Dat file", this, &PagesDlg::Audalyx1Click);
  KovantisQVT1 =
      files->addAction("Kovantis (QVT) -> file hourly.dat", this, &PagesDlg::KovantisQVT1Click);
  open_zavl_action = bar->addAction("Open ZAVL File", this, &PagesDlg::OpenZAVLFile1Click);

  QMenu* web = bar->addMenu("Web Links");
  // The menus are built before start_up_window loads the addresses, so an entry keeps a pointer to
  // the WebLinks member and reads links_ at the click. The bulletin's caption is different: it
  // comes from a default WebLinks and stays the same when the file gives another address.
  auto link = [this, web](const QString& caption, std::string WebLinks::*address) {
    web->addAction(caption, this, [this, address] { desktop_->open_url(links_.*address); });
  };
  link("Radio Meteor Observatory's On Line", &WebLinks::observatories);
  link(QString::fromStdString(WebLinks{}.bulletin), &WebLinks::bulletin);
  link("International Project for Radio Meteor Observations", &WebLinks::project);
  web->addSeparator();
  web->addAction("SOFTWARES LINKS");
  web->addSeparator();
  link("Huegrid", &WebLinks::maker);
  link("HROFFT", &WebLinks::hrofft);
  link("Audalyx", &WebLinks::analyser);
  link("Kovantis (QVT)", &WebLinks::detector);

  bar->addAction("About", this, [this] {
    if (!about_) about_ = new AboutBox(this);
    about_->show();
  });
  bar->addAction("Documentation", this, [this] {
    desktop_->open_url(QUrl::fromLocalFile(
                           QString::fromStdString(tool_file("Docs/Varigon v 54 Documentation.pdf")))
                           .toString()
                           .toStdString());
  });
}

// No timer is started here. The 1 ms and 200 ms timers repeat, so their handlers have to stop
// them; the two 250 ms ones are single shots.
void PagesDlg::build_timers() {
  timer_go = new QTimer(this);
  timer_go->setInterval(1);
  connect(timer_go, &QTimer::timeout, this, &PagesDlg::timer_goTimer);
  no_name_timer = new QTimer(this);
  no_name_timer->setInterval(200);
  connect(no_name_timer, &QTimer::timeout, this, &PagesDlg::no_name_timerTimer);
  count_live_timer = new QTimer(this);
  count_live_timer->setInterval(1000);
  connect(count_live_timer, &QTimer::timeout, this, &PagesDlg::live_tick);
  Timerimgprocessing = new QTimer(this);
  Timerimgprocessing->setInterval(1000);
  connect(Timerimgprocessing, &QTimer::timeout, this, &PagesDlg::image_tick);
  Timer_live_hrofft = new QTimer(this);
  Timer_live_hrofft->setInterval(1000);
  connect(Timer_live_hrofft, &QTimer::timeout, this, &PagesDlg::image_tick);
  Timer_transfer = new QTimer(this);
  Timer_transfer->setInterval(250);
  Timer_transfer->setSingleShot(true);
  // image_live_ is looked up when the timer fires, so it has to exist before Timer_transfer is
  // started.
  connect(Timer_transfer, &QTimer::timeout, this, [this] { image_live_->transfer_check(); });
  Timerautorun = new QTimer(this);
  Timerautorun->setInterval(250);
  Timerautorun->setSingleShot(true);
  connect(Timerautorun, &QTimer::timeout, this, &PagesDlg::TimerautorunTimer);
}

// The start: the settings files, folders and clock (startup.h), then the controls that show them.
void PagesDlg::start_up_window() {
  IMG_process_tab->reload->setEnabled(false);
  IMG_process_tab->prev->setEnabled(false);
  IMG_process_tab->next->setEnabled(false);
  IMG_process_tab->stop->setEnabled(false);
  AllZAVLfiles1->setEnabled(false);
  // Has to come before the rest, which reads the tool folder and the settings out of state_.
  startup_ = start_up(state_, options_.start_folder, options_.clock);
  for (const std::string& notice : startup_.notices) desktop_->inform(notice);
  for (const std::string& unsaved : startup_.unsaved) report(unsaved);
  if (startup_.error) desktop_->inform(*startup_.error);
  try {
    links_ = load_links_ini(state_.color.tool_folder);
  } catch (const std::exception& error) {
    report(error.what());
  }
  ftp_account();  // makes FTP.INI where the station can set the account
  // The bulletin's address is passed on here, so links_ has to be loaded first; if loading throws,
  // links_ keeps the values it had.
  work_ = std::make_unique<MonthWork>(state_, options_.clock, links_.bulletin);
  // The worker's thread calls this function, and queue_call carries the call over to the window's
  // thread, so the callbacks change the counters and controls there and need no lock.
  worker_ = std::make_unique<UploadWorker>(
      [this](std::function<void()> call) { platform::threads::queue_call(this, std::move(call)); },
      options_.ftp_timeouts);
  // Transfers keeps a reference to the worker, and CountLive is handed *work_ and *transfers_, so
  // each object has to be made after the ones it uses.
  transfers_ = std::make_unique<Transfers>(
      *worker_, options_.clock,
      TransferEvents{[this] { transfers_changed(); },
                     [this](const std::string& message) { report(message); }});
  count_live_ = std::make_unique<CountLive>(
      state_, *work_, *transfers_, [this] { return ftp_account(); },
      CountLiveEvents{[this] {
                        show_selectors();
                        show_table();
                        show_pictures();
                        show_file_name();
                      },
                      [this](const std::string& message) { report(message); }});
  build_picture_counting();

  const ProcessSettings& process = state_.process;
  IMG_process_tab->Edit_echoheigh->setValue(process.echo_height);
  IMG_process_tab->CheckBoxhrofftoriginal->setChecked(process.hrofft_original_count == "Y");
  IMG_process_tab->CheckBox_fileCP->setChecked(process.cp_file == "Y");
  IMG_process_tab->checklog->setChecked(process.log_file == "Y");
  QImage no_file(QString::fromStdString(tool_file("no_file.bmp")));
  if (no_file.isNull()) report("Cannot open " + tool_file("no_file.bmp"));
  IMG_process_tab->Image1->show_picture(no_file);

  FtpPage* ftp = internet_sheet;
  const ColorSettings& color = state_.color;
  QRadioButton* connection = color.connection == Connection::Modem ? ftp->ftp_modem
                             : color.connection == Connection::Dsl ? ftp->ftp_dsl
                                                                   : ftp->no_internet;
  connection->setChecked(true);
  // Indexed by the number of the TransferStep, so the buttons must stand in the order of its
  // values, and a new step needs a button at its place. The hour list works likewise: the entry at
  // index 7 is picked for transfer_hour 7.
  QRadioButton* steps[] = {ftp->ftp_daily, ftp->ftp_12h, ftp->ftp_6h, ftp->ftp_hourly,
                           ftp->ftp_10mn};
  steps[static_cast<int>(color.transfer_step)]->setChecked(true);
  ftp->ftp_hour->setCurrentIndex(color.transfer_hour);
  ftp->jpgeveryday->setChecked(color.save_jpg_every_day);
  apply_connection();
  show_selectors();
  show_pictures();
}

void PagesDlg::report(const std::string& message) {
  statusBar()->showMessage(QString::fromStdString(message));
  if (options_.log) options_.log(message);
}

// Shows at most one box for an action, while the status line gets each message. The flag is set
// before the box opens, so a fault met while it is open, in a timer's handler for example, adds no
// second one. While automatic_ is set, no box appears.
void PagesDlg::fault(const std::string& message) {
  report(message);
  if (automatic_ || box_shown_) return;
  box_shown_ = true;
  desktop_->inform(message);
  // Cleared once the action that met the fault has ended: the next action may show its own.
  QTimer::singleShot(0, this, [this] { box_shown_ = false; });
}

void PagesDlg::save_settings_files() {
  try {
    save_process_ini(state_.color.tool_folder, state_.process);
    save_color_ini(state_.color);
    save_observer_ini(state_.color.tool_folder, state_.observer, state_.color.client_appli,
                      state_.color.os);
  } catch (const std::exception& error) {
    fault(error.what());
  }
}

void PagesDlg::closeEvent(QCloseEvent* event) {
  save_settings_files();
  event->accept();
}

// ---- Tabs

void PagesDlg::page_changed(int index) {
  // The signal gives just the new tab, so the one being left is taken from current_page_ before
  // that is overwritten.
  int left = current_page_;
  current_page_ = index;
  if (left == kObserver) observerpExit();
  // Leaving the Internet tab runs observerpShow as well. For a move to the Observer tab the switch
  // below does it, and the second condition keeps it from running twice.
  if (left == kInternet && index != kObserver) observerpShow();
  switch (index) {
    case kObserver:
      observerpShow();
      break;
    case kZavlData:
      state_.color.os = platform::process::system_name();
      break;
    case kHuegrid:
      huegridShow();
      break;
    case kImageProcessing:
      IMG_process_tabShow();
      break;
    case kInternet:
      internet_sheetShow();
      break;
  }
}

void PagesDlg::huegridShow() {
  state_.color.os = platform::process::system_name();
  huegrid->Label11->hide();
  huegrid->ComboBox1->setEnabled(false);
  huegrid->ComboBox2->setEnabled(false);
  huegrid->Label20->setText(QString::fromStdString("Live " + state_.color.client_appli));
  processbar->setValue(0);
  bool ready = state_.month_ready;
  for (QWidget* control : std::initializer_list<QWidget*>{
           internet_sheet->save_jpg_ftp, internet_sheet->ftp_start, internet_sheet->jpgeveryday})
    control->setEnabled(ready);
  if (!ready && upload_prompt_) desktop_->inform("Please select Live processing or ZAVL file !");
  try {
    save_color_ini(state_.color);
  } catch (const std::exception& error) {
    fault(error.what());
  }
}

void PagesDlg::IMG_process_tabShow() {
  // Unlike huegridShow, this only enables the three controls: without a ready month they are left
  // as they are.
  if (!state_.month_ready) return;
  internet_sheet->save_jpg_ftp->setEnabled(true);
  internet_sheet->ftp_start->setEnabled(true);
  internet_sheet->jpgeveryday->setEnabled(true);
}

// ---- The observer gate

void PagesDlg::open_gate() {
  // Opens one half of the gate; timer_goTimer does the rest, enabling the controls on the pages
  // once the event loop runs again. no_name_timerTimer is the reverse of both.
  for (int page = kZavlData; page <= kInternet; ++page) Page_control->setTabVisible(page, true);
  Panel2->show();
  live_menu->setEnabled(true);
  open_zavl_action->setEnabled(true);
  timer_go->start();
}

void PagesDlg::no_name_timerTimer() {
  // Stopped first, because the timer repeats: if the box at the end runs an event loop, a timer
  // still going would open another every 200 ms.
  no_name_timer->stop();
  month_controls_open_ = false;
  live_menu->setEnabled(false);
  open_zavl_action->setEnabled(false);
  for (QWidget* control : std::initializer_list<QWidget*>{
           internet_sheet->save_jpg_ftp, TabSheet1->Button3, huegrid->savezavlbt, TabSheet1->clear,
           huegrid->clear, TabSheet1->ComboBox3, TabSheet1->ComboBox4, huegrid->ComboBox1,
           huegrid->ComboBox2, TabSheet1->StringGrid1, huegrid->ScrollBar1})
    control->setEnabled(false);
  Panel2->hide();
  for (int page = kZavlData; page <= kInternet; ++page) Page_control->setTabVisible(page, false);
  desktop_->inform("Fill OBSERVER form in first please !");
}

void PagesDlg::timer_goTimer() {
  AllZAVLfiles1->setEnabled(true);
  for (QWidget* control : std::initializer_list<QWidget*>{
           internet_sheet->ftp_start, internet_sheet->jpgeveryday, internet_sheet->save_jpg_ftp,
           TabSheet1->Button3, TabSheet1->clear, huegrid->clear, huegrid->savezavlbt,
           TabSheet1->ComboBox3, TabSheet1->ComboBox4, huegrid->ComboBox1, huegrid->ComboBox2,
           TabSheet1->StringGrid1, huegrid->ScrollBar1})
    control->setEnabled(true);
  state_.clock = read_clock(options_.clock);
  state_.live_month = state_.clock.month;
  timer_go->stop();
  // The loop above has enabled the month controls even if a running mode needs them shut.
  // lock_month_controls settles that, and since it enables nothing while this flag is false, the
  // flag is set before the call.
  month_controls_open_ = true;
  lock_month_controls();
  apply_connection();
}

// A save, a Clear or a month chosen on either tab would take the month from under a live mode
// or a picture run (a selector of the "Huegrid" tab clears the table until the next refresh),
// so these controls wait until it has ended. An autorun's run is under way from its start.
void PagesDlg::lock_month_controls() {
  bool going = count_live_->running() || image_live_->running() || image_live_->catching_up() ||
               archive_->running() || Timerautorun->isActive();
  for (QWidget* control : std::initializer_list<QWidget*>{
           huegrid->ComboBox1, huegrid->ComboBox2, huegrid->savezavlbt, huegrid->clear,
           TabSheet1->ComboBox3, TabSheet1->ComboBox4, TabSheet1->Button3, TabSheet1->clear})
    control->setEnabled(month_controls_open_ && !going);
}

// ---- The month's views

void PagesDlg::show_table() {
  // Without the block each changed cell would emit cellChanged, and grid_edited would write it
  // back, a blank one as kNoData. Rows are hours and columns are days: day 9 at 13h is item(13,
  // 8).
  QSignalBlocker block(TabSheet1->StringGrid1);
  const MonthTable& table = state_.table;
  for (int day = 1; day <= MonthTable::kDays; ++day)
    for (int hour = 0; hour < MonthTable::kHours; ++hour)
      TabSheet1->StringGrid1->item(hour, day - 1)
          ->setText(table.filled() ? QString::number(table.at(day, hour)) : QString());
  take_maximum_into_scroll_bar();
}

void PagesDlg::take_maximum_into_scroll_bar() {
  // Puts the current maximum in the middle of the bar: 40 gives the range 0 to 80 with the handle
  // at 40, and a negative one counts as 0. The block keeps valueChanged from storing the value and
  // redrawing. Dragging does not come through here, so the range stays put meanwhile.
  QSignalBlocker block(huegrid->ScrollBar1);
  int maximum = std::max(state_.chart_maximum, 0);
  huegrid->ScrollBar1->setRange(0, 2 * maximum);
  huegrid->ScrollBar1->setValue(maximum);
}

void PagesDlg::show_pictures() {
  huegrid->colorimg->setPixmap(QPixmap::fromImage(work_->pictures().chart()));
  internet_sheet->ftp_img->setPixmap(QPixmap::fromImage(work_->pictures().upload()));
}

void PagesDlg::show_selectors() {
  auto text = [](int value, int width, const char* none) {
    return value > 0 ? QString::fromStdString(zero_padded(value, width)) : QString(none);
  };
  for (auto [month, year] : {std::pair{TabSheet1->ComboBox3, TabSheet1->ComboBox4},
                             std::pair{huegrid->ComboBox1, huegrid->ComboBox2}}) {
    // The blocks matter most for the chart's pair: its currentTextChanged runs
    // selector_changed(true), which clears the table, so showing a month would wipe it. Month 3 is
    // shown as "03", and 0 as the word "Month".
    QSignalBlocker block_month(month), block_year(year);
    month->setCurrentText(text(state_.chosen_month, 2, "Month"));
    year->setCurrentText(text(state_.chosen_year, 4, "Year"));
  }
}

void PagesDlg::show_file_name() {
  bool chosen = state_.chosen_month >= 1 && state_.chosen_month <= 12 && state_.chosen_year > 0;
  huegrid->zavlname->setText(
      chosen ? QString::fromStdString(month_count_file_name(
                   state_.observer.name, state_.chosen_month, state_.chosen_year))
             : QString());
}

// An edit of the grid goes straight into the table; text that is not a whole number, or a count
// too large for the file's cell, is refused.
void PagesDlg::grid_edited(int row, int column) {
  QTableWidgetItem* item = TabSheet1->StringGrid1->item(row, column);
  int day = column + 1;
  std::string text = trim(item->text().toStdString());
  auto value = text.empty() ? std::optional<int32_t>(MonthTable::kNoData) : whole_integer(text);
  if (value && *value >= MonthTable::kNoData && fits_cell(*value)) {
    state_.table.set(day, row, *value);
    return;
  }
  // A number that is merely too large gets its own message; one under kNoData is reported like
  // plain text. The cell then gets the table's value back, with signals blocked so that this does
  // not count as another edit.
  desktop_->inform(value && *value >= MonthTable::kNoData
                       ? count_does_not_fit(day, row, text)
                       : "'" + text + "' is not a valid integer value");
  QSignalBlocker block(TabSheet1->StringGrid1);
  item->setText(state_.table.filled() ? QString::number(state_.table.at(day, row)) : QString());
}

void PagesDlg::selector_changed(bool huegrid_pair) {
  QComboBox* month = huegrid_pair ? huegrid->ComboBox1 : TabSheet1->ComboBox3;
  QComboBox* year = huegrid_pair ? huegrid->ComboBox2 : TabSheet1->ComboBox4;
  int chosen_month = leading_integer(month->currentText().toStdString());
  int chosen_year = leading_integer(year->currentText().toStdString());
  // Anything but 1 to 12, such as the entry "Month", becomes 0, which stands for no month chosen;
  // the year is treated alike.
  state_.chosen_month = chosen_month >= 1 && chosen_month <= 12 ? chosen_month : 0;
  state_.chosen_year = chosen_year > 0 ? chosen_year : 0;
  if (huegrid_pair) {
    // A month chosen on the chart's tab starts over: the table and both selectors are cleared.
    clearClick();
    // A live count from the month file would fill the cleared table again at a later tick, so it
    // is ended, its timer first.
    if (count_live_->source() == CountSource::MonthFile) {
      count_live_timer->stop();
      count_live_->stop();
    }
    return;
  }
  // On the other tab the table is kept: just the chosen month, the selectors of both tabs and the
  // file name change.
  show_selectors();
  show_file_name();
}

void PagesDlg::connect_month_controls() {
  connect(TabSheet1->StringGrid1, &QTableWidget::cellChanged, this, &PagesDlg::grid_edited);
  connect(TabSheet1->Button3, &QPushButton::clicked, this, &PagesDlg::zavl_factoryClick);
  connect(huegrid->savezavlbt, &QPushButton::clicked, this, &PagesDlg::zavl_factoryClick);
  connect(TabSheet1->clear, &QPushButton::clicked, this, &PagesDlg::clearClick);
  connect(huegrid->clear, &QPushButton::clicked, this, &PagesDlg::clearClick);
  for (QComboBox* box : {TabSheet1->ComboBox3, TabSheet1->ComboBox4})
    connect(box, &QComboBox::currentTextChanged, this, [this] { selector_changed(false); });
  for (QComboBox* box : {huegrid->ComboBox1, huegrid->ComboBox2})
    connect(box, &QComboBox::currentTextChanged, this, [this] { selector_changed(true); });
  connect(huegrid->ScrollBar1, &QScrollBar::valueChanged, this, [this](int value) {
    state_.chart_maximum = value;
    try {
      work_->redraw();
    } catch (const std::exception& error) {
      report(error.what());
    }
    show_pictures();
  });
  connect(IMG_process_tab->stop, &QPushButton::clicked, this, &PagesDlg::stopClick);
  connect(IMG_process_tab->Edit_echoheigh, &QSpinBox::valueChanged, this, &PagesDlg::UpDown2Click);
  connect(IMG_process_tab->CheckBoxhrofftoriginal, &QCheckBox::clicked, this,
          &PagesDlg::CheckBoxhrofftoriginalClick);
  // `clicked` comes from the user and not from setChecked, so showing loaded settings does not
  // save them. The member pointer is captured by value, as the inner lambda outlives this call.
  auto switch_saved = [this](QCheckBox* box, std::string ProcessSettings::*value) {
    connect(box, &QCheckBox::clicked, this, [this, value](bool on) {
      (state_.process.*value).assign(1, on ? 'Y' : 'N');
      try {
        save_process_ini(state_.color.tool_folder, state_.process);
      } catch (const std::exception& error) {
        fault(error.what());
      }
    });
  };
  switch_saved(IMG_process_tab->CheckBox_fileCP, &ProcessSettings::cp_file);
  switch_saved(IMG_process_tab->checklog, &ProcessSettings::log_file);
}

void PagesDlg::zavl_factoryClick() {
  try {
    work_->save();
  } catch (const std::exception& error) {
    fault(error.what());
  }
  show_table();
  show_pictures();
  show_file_name();
  processbar->setValue(0);
}

void PagesDlg::clearClick() {
  // The state is cleared before the views, which read it. show_selectors blocks the signals, so
  // selector_changed can call this method without being entered again.
  work_->clear();
  show_table();
  show_selectors();
  huegrid->zavlname->clear();
  show_pictures();
}

void PagesDlg::OpenZAVLFile1Click() {
  internet_sheet->ftp_no_live->show();
  // Lowered before the dialog and raised after a choice. Cancelling therefore leaves no month
  // ready, and huegridShow, run by the change of tab at the end, disables the upload controls.
  state_.month_ready = false;
  auto path = desktop_->choose_file("ZAVL files (*.TXT)", state_.color.source_folder);
  if (path) {
    // Live counts end before the table is cleared, so that a later tick cannot write over the
    // opened month.
    if (count_live_->source() == CountSource::MonthFile ||
        count_live_->source() == CountSource::CountExport)
      stop_live_timers();
    if (image_live_->hrofft_count()) stop_image_live();
    state_.color.client_appli = "ZAVL FILE";
    state_.color.source_folder = std::filesystem::path(*path).parent_path().string();
    // Has to come before the month is taken from the path, since it resets the chosen month and
    // year.
    clearClick();
    internet_sheet->ftp_no_live->hide();
    state_.month_ready = true;
    state_.color.distant = true;
    try {
      save_color_ini(state_.color);
      if (auto month = month_year_from_path(*path))
        std::tie(state_.chosen_month, state_.chosen_year) = *month;
      state_.clock = read_clock(options_.clock);
      // The current month's file switches `live` on; another month's leaves the flag as it was.
      if (state_.chosen_month == state_.clock.month && state_.chosen_year == state_.clock.year)
        state_.live = true;
      for (const std::string& refusal : work_->open(*path)) desktop_->inform(refusal);
    } catch (const std::exception& error) {
      fault(error.what());
    }
    show_selectors();
    show_table();
    show_pictures();
    huegrid->zavlname->setText(
        QString::fromStdString(trim(std::filesystem::path(*path).filename().string())));
  }
  processbar->setValue(0);
  Page_control->setCurrentIndex(kHuegrid);
}

}  // namespace varigon
