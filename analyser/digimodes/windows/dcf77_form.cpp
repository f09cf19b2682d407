/*
 * Builds the three pages once in the constructor; after that the widgets are refreshed from a
 * timer that runs only between showEvent and closeEvent. Each tick passes the window width to
 * logic_, then copies the resulting view into the labels, buttons and level bar. Button and menu
 * handlers mostly just change state in logic_, so their effect becomes visible on a later tick.
 * Window place and centre frequency are kept in UConfig, which this code reads and writes
 * directly.
 */
#include "analyser/digimodes/windows/dcf77_form.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "analyser/common/cli_number_format.h"
#include "analyser/common/help_launcher.h"
#include "analyser/common/widgets/window_place.h"
#include "analyser/common/window_text.h"
#include "analyser/digimodes/windows/terminal_peers.h"
#include "analyser/settings/settings_helpers.h"
#include "analyser/settings/user_config.h"
#include "analyser/settings/window_placement.h"

namespace {

constexpr int HELP_TIME_DECODER = 1200;
// Coordinates below this count as unset, so a window slightly off the left or top edge (-19 to -1)
// keeps its stored place.
constexpr int NOT_SET_BELOW = -19;

// Sets both the Window and the Button role because it colours a plain widget (bar_) as well as a
// push button (set_clock_). Without auto-fill the plain widget would not paint its own background.
void Fill(QWidget* w, const QColor& c) {
  w->setAutoFillBackground(true);
  QPalette p = w->palette();
  p.setColor(QPalette::Window, c);
  p.setColor(QPalette::Button, c);
  w->setPalette(p);
}

// The form must already be installed on its page, since parentWidget() supplies the label's owner.
QLabel* Label(QFormLayout* form, const char* caption, const char* name) {
  auto* label = new QLabel(form->parentWidget());
  label->setObjectName(name);
  form->addRow(caption, label);
  return label;
}

}  // namespace

// The timer is only prepared here; showEvent starts it.
TDCF77Form::TDCF77Form(QWidget* parent) : QWidget(parent, Qt::Dialog | Qt::WindowStaysOnTopHint) {
  setObjectName("DCF77Form");
  Terminal_SetSplashText("creating DCF77 decoder");
  Build();
  setWindowTitle(QString("DCF77 Decoder") + Terminal_InstanceSuffix());
  timer_ = new QTimer(this);
  timer_->setInterval(100);
  connect(timer_, &QTimer::timeout, this, &TDCF77Form::TimerTick);
  RestorePosition();
  Terminal_SetSplashText("created DCF77 decoder");
}

void TDCF77Form::Build() {
  auto* top = new QVBoxLayout(this);
  pages_ = new QTabWidget(this);
  top->addWidget(pages_);
  auto* display = new QWidget(pages_);
  auto* form = new QFormLayout(display);
  bar_ = new QWidget(display);
  bar_->setObjectName("Shp_AmplitudeIndicator");
  bar_->setFixedHeight(8);
  Fill(bar_, QColor(0, 255, 0));
  form->addRow(bar_);
  level_ = Label(form, "Level", "Lab_SignalAmplitude");
  time_ = Label(form, "Decoded", "Lab_Time");
  date_ = Label(form, "Date", "Lab_Date");
  phase_ = Label(form, "Phase Accuracy", "Lab_PhaseAccuracy");
  pc_error_ = Label(form, "PC error", "Lab_PcError");
  pc_time_ = Label(form, "PC", "Lab_PC_Time");
  hr_time_ = Label(form, "HR timer", "Lab_HRTime");
  auto* buttons = new QHBoxLayout;
  set_clock_ = new QPushButton("Set Clock", display);
  set_clock_->setObjectName("Btn_SetPcClock");
  // A click while a request is pending cancels it. After "Done" or "Failed" the first click only
  // returns to idle, and a second one requests again.
  connect(set_clock_, &QPushButton::clicked, this, [this] { logic_.ToggleSetClock(); });
  auto* reset = new QPushButton("Reset", display);
  connect(reset, &QPushButton::clicked, this, [this] { logic_.RestartDecoder(); });
  auto* menuButton = new QPushButton("Menu", display);
  menu_ = new QMenu(this);
  menu_->addAction("Close", this, &QWidget::close);
  menu_->addAction("Help", this, [] { HELP_ShowHelpContext(HELP_TIME_DECODER); });
  menu_->addAction("Restart decoder", this, [this] { logic_.RestartDecoder(); });
  menu_->addAction("Set PC clock to decoded clock", this, [this] { logic_.ToggleSetClock(); });
  QAction* zone = menu_->addAction("Info: PC Timezone");
  // The caption is formed anew at each opening, so a changed UTC offset shows up without
  // rebuilding the menu.
  connect(menu_, &QMenu::aboutToShow, this,
          [zone] { zone->setText(QString::fromStdString(CDcf77WindowLogic::TimezoneCaption())); });
  connect(menuButton, &QPushButton::clicked, this,
          [this, menuButton] { menu_->popup(menuButton->mapToGlobal(QPoint(0, 0))); });
  auto* help = new QPushButton("Help", display);
  connect(help, &QPushButton::clicked, this, [] { HELP_ShowHelpContext(HELP_TIME_DECODER); });
  for (QPushButton* b : {set_clock_, reset, menuButton, help}) buttons->addWidget(b);
  form->addRow(buttons);
  pages_->addTab(display, "Display");

  auto* config = new QWidget(pages_);
  auto* cf = new QFormLayout(config);
  centre_ = new QLineEdit(config);
  centre_->setObjectName("Ed_Fcenter");
  auto* apply = new QPushButton("Apply", config);
  apply->setObjectName("Btn_OK");
  connect(apply, &QPushButton::clicked, this, &TDCF77Form::ApplyCentreFrequency);
  cf->addRow("Centre frequency (Hz)", centre_);
  cf->addRow(apply);
  pages_->addTab(config, "Config");

  auto* calib = new QWidget(pages_);
  auto* kf = new QFormLayout(calib);
  cal_since_ = Label(kf, "Running since", "Lab_CalRunSince");
  cal_now_ = Label(kf, "Time now", "Lab_CalTimeNow");
  timer_freq_ = new QLineEdit(calib);
  timer_freq_->setObjectName("Ed_TimerFreq");
  kf->addRow("Timer frequency", timer_freq_);
  cal_ = new QPushButton("Start", calib);
  cal_->setObjectName("Btn_CalStartStop");
  connect(cal_, &QPushButton::clicked, this, [this] { logic_.CalStartStop(); });
  auto* applyCal = new QPushButton("apply calib", calib);
  applyCal->setObjectName("Btn_ApplyTimerCalib");
  // Uses the measured counts divided by the elapsed seconds, not the text in timer_freq_.
  connect(applyCal, &QPushButton::clicked, this, [this] { logic_.ApplyCalibration(); });
  kf->addRow(cal_);
  kf->addRow(applyCal);
  pages_->addTab(calib, "T.-Calib");
}

// OnShow comes before the timer starts because Tick returns at once while the decoder is inactive.
// The centre frequency is reloaded on every show, which drops an edit that was never applied.
void TDCF77Form::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  logic_.OnShow();
  char text[32];
  CLI_FormatNumber("#####0.##", UConfig.Dcf77.F_center, text, sizeof text);
  centre_->setText(text);
  timer_->start();
}

void TDCF77Form::closeEvent(QCloseEvent* event) {
  SaveWindowPlacement();
  logic_.OnClose();
  timer_->stop();
  QWidget::closeEvent(event);
}

// The present frequency is passed as the default for text that does not convert.
void TDCF77Form::ApplyCentreFrequency() {
  const std::string text = QStringToAnalyserText(centre_->text());
  UConfig.Dcf77.F_center = CFG_StrToFloatDef(text.c_str(), UConfig.Dcf77.F_center);
  pages_->setCurrentIndex(0);
}

// p is a reference, so replacing an unset coordinate also stores the current one in UConfig: Left
// = -20 becomes x(), while -19 is used as it is.
void TDCF77Form::RestorePosition() {
  T_WindowPlacement& p = UConfig.DCF77Form;
  if (p.Left < NOT_SET_BELOW) p.Left = x();
  if (p.Top < NOT_SET_BELOW) p.Top = y();
  MoveWindowOnScreen(this, p.Left, p.Top);
}

void TDCF77Form::SaveWindowPlacement() {
  T_WindowPlacement& p = UConfig.DCF77Form;
  // A minimised or maximised window keeps the previously stored geometry, so the last normal place
  // survives.
  if (!isMinimized() && !isMaximized()) {
    p.Left = x();
    p.Top = y();
    p.Width = width();
    p.Height = height();
  }
  p.FormStyle = FORM_STYLE_STAY_ON_TOP;
}

void TDCF77Form::TimerTick() {
  // This must be a copy: View() returns a reference to the object that Tick changes, and a
  // reference would always compare equal below.
  const std::string before = logic_.View().title;
  logic_.Tick(width());
  const T_Dcf77View& v = logic_.View();
  if (v.title != before || windowTitle().isEmpty()) setWindowTitle(QString::fromStdString(v.title));
  cal_->setText(QString::fromStdString(v.cal_caption));
  cal_since_->setText(QString::fromStdString(v.cal_run_since));
  cal_now_->setText(QString::fromStdString(v.cal_time_now));
  // Empty until a calibration has covered at least one second; until then the field is left alone.
  if (!v.timer_freq.empty()) timer_freq_->setText(QString::fromStdString(v.timer_freq));
  pc_time_->setText(QString::fromStdString(v.pc_time));
  hr_time_->setText(QString::fromStdString(v.hr_time));
  time_->setText(QString::fromStdString(v.decoded_time));
  pc_error_->setText(QString::fromStdString(v.pc_error));
  date_->setText(QString::fromStdString(v.date));
  phase_->setText(QString::fromStdString(v.phase));
  level_->setText(QString::fromStdString(v.level));
  // The logic gives 0 at -100 dBFS, and the minimum of 1 keeps a sliver visible. At -40 dBFS in a
  // window 315 pixels wide the bar is 60 * 300 / 100 = 180 pixels.
  bar_->setFixedWidth(std::max(v.bar_width, 1));
  Fill(bar_, v.bar_red ? QColor(255, 0, 0) : QColor(0, 255, 0));
  set_clock_->setText(QString::fromStdString(v.set_caption));
  // The default palette in the other branch removes the red again once the failed state is left.
  if (v.set_failed)
    Fill(set_clock_, QColor(255, 191, 191));
  else
    set_clock_->setPalette(QPalette());
}
