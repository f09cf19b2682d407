/*
 * Builds the tabbed receiver window in code, fills it from the stored settings and polls the
 * decoder by timer. FormShow loads the controls with busy_ raised, so the change signals this
 * causes do not write back. Later edits run ApplyConfig at once, while port and speed wait for an
 * Apply button. Each timer tick copies the decoder's state, redraws what has changed and empties
 * the live NMEA ring. The last... counters remember what is on display; setting them to -1 forces
 * a redraw.
 */
#include "analyser/receivers/gps/window/gps_receiver_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>
#include <cstring>

#include "analyser/common/help_launcher.h"
#include "analyser/common/safe_string.h"
#include "analyser/common/widgets/edit_control.h"
#include "analyser/common/window_text.h"
#include "analyser/receivers/gps/gps_decoder.h"
#include "analyser/receivers/gps/gps_options.h"
#include "analyser/receivers/gps/nmea_live_ring.h"
#include "analyser/receivers/gps/nmea_log.h"
#include "analyser/receivers/gps/window/gps_window_peers.h"
#include "analyser/receivers/gps/window/gps_window_texts.h"
#include "analyser/receivers/rig/serial_ports.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/shell_values.h"
#include "analyser/settings/user_config.h"

// Hooks into other windows. The buttons test each one before calling it, so a hook that is not set
// makes the click do nothing.
T_GpsWindowPeers GpsWindowPeers;

namespace {

// Four ticks a second. The live ring holds at most 7 waiting lines, so sentences beyond 7 between
// two ticks are not displayed.
constexpr int kTimerMs = 250;
constexpr int kHelpContext = 1210;
constexpr int kHelpContextTimeSync = 1212;
// The memo is trimmed before new lines are appended, so it can stand above this limit until the
// next tick.
constexpr int kMaxMemoLines = 500;
constexpr int kMaxPastedLine = 255;
constexpr int kPpsWithNmea = 3;  // the calibrator's algorithm that decodes NMEA from the soundcard
constexpr const char* kSpeeds[] = {"1200",  "2400",  "4800",  "9600",
                                   "19200", "38400", "57600", "115200"};
// The display formats 0..6 (Windows-1252: 0xB0 is the degree sign).
constexpr const char* kFormats[] = {"dd\xB0mm'ss.s\"", "dd\xB0mm'ss\"", "dd\xB0mm.mm'",
                                    "dd\xB0mm.m'",     "dd.ddd\xB0",    "dd.ddddd\xB0",
                                    "Maidenhead"};
// The position in this list is the index exchanged with GpsWindow_SeparatorIndex and
// GpsWindow_SeparatorOf, so the order must match theirs.
constexpr const char* kSeparatorNames[] = {"Space", "Comma", "Semicolon", "Tab"};

// A QPointer turns null when the form is destroyed, be it by its owner or by
// GPSReceiverForm_FreeWhenHidden, so the next show builds a new form and never meets a dangling
// pointer.
QPointer<TGPSReceiverForm> Form;

template <typename T>
T* Named(T* widget, const char* name) {
  widget->setObjectName(name);
  return widget;
}

// Edits draw their background with the Base colour, labels with Window, so both are set. A label
// fills its background only with autoFillBackground on.
void Paint(QWidget* w, uint32_t windowsColour) {
  QPalette p = w->palette();
  p.setColor(QPalette::Base, WindowsColourToQColor(windowsColour));
  p.setColor(QPalette::Window, WindowsColourToQColor(windowsColour));
  w->setAutoFillBackground(true);
  w->setPalette(p);
}

void PaintDefault(QWidget* w) { w->setPalette(QPalette()); }

// A number from an edit; `fallback` when it is not one.
double NumberOf(const QLineEdit* edit, double fallback) {
  bool ok = false;
  const double value = edit->text().trimmed().toDouble(&ok);
  return ok && std::isfinite(value) ? value : fallback;
}

void SetBit(int32_t bit, const QCheckBox* box) { GpsOptions_Change(bit, box->isChecked()); }

QPushButton* Button(const char* name, const char* caption) {
  return Named(new QPushButton(caption), name);
}

}  // namespace

TGPSReceiverForm::TGPSReceiverForm(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("GPSReceiverForm");
  setWindowTitle("GPS Receiver");
  Build();
  // Started only after Build, as the tick handler uses controls of several pages. The timer is a
  // child of the form and goes with it. It also runs while the window is hidden, so the live ring
  // is still emptied then.
  Timer1 = Named(new QTimer(this), "Timer1");
  Timer1->setInterval(kTimerMs);
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
  Timer1->start();
}

// ---- Building the pages ---------------------------------------------------------------------

void TGPSReceiverForm::Build() {
  pages_ = new QTabWidget(this);
  // Position must stay the first tab: FormShow selects index 0.
  pages_->addTab(BuildPositionPage(), "Position");
  pages_->addTab(BuildConfigPage(), "Config");
  pages_->addTab(BuildTimeSyncPage(), "Time Sync");
  pages_->addTab(BuildDiagnosticsPage(), "Diagnostics");
  pages_->addTab(BuildTestPage(), "Test");
  // Timer1Timer finds this page by its caption, so changing "Log" here alone would stop the file
  // size display.
  pages_->addTab(BuildLogPage(), "Log");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(pages_);
  resize(420, 260);
}

// The controls are created without a parent. The grid hands them to the page and addTab hands the
// page to the tab widget, so the form ends up owning everything. The other page builders work the
// same way.
QWidget* TGPSReceiverForm::BuildPositionPage() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  Ed_CurrPos = Named(new QLineEdit, "Ed_CurrPos");
  Ed_CurrPos->setReadOnly(true);
  Ed_CurrPos->setToolTip("current position, red if invalid");
  Ed_DateTime = Named(new QLineEdit, "Ed_DateTime");
  Ed_DateTime->setReadOnly(true);
  Lab_nSats = Named(new QLabel, "Lab_nSats");
  Lab_HDOP = Named(new QLabel, "Lab_HDOP");
  Lab_mASL = Named(new QLabel, "Lab_mASL");
  Lab_Speed = Named(new QLabel, "Lab_Speed");
  grid->addWidget(new QLabel("Position"), 0, 0);
  grid->addWidget(Ed_CurrPos, 0, 1, 1, 2);
  grid->addWidget(new QLabel("Date, time"), 1, 0);
  grid->addWidget(Ed_DateTime, 1, 1, 1, 2);
  grid->addWidget(Lab_nSats, 2, 1);
  grid->addWidget(Lab_HDOP, 2, 2);
  grid->addWidget(Lab_mASL, 3, 1);
  grid->addWidget(Lab_Speed, 3, 2);
  grid->setRowStretch(4, 1);
  return page;
}

QWidget* TGPSReceiverForm::BuildConfigPage() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  CB_SerialPort = Named(new QComboBox, "CB_SerialPort");
  // Editable, so a port that is not in the list can be typed. Btn_ApplyClick reads the text, not
  // the index.
  CB_SerialPort->setEditable(true);
  CB_Baudrate = Named(new QComboBox, "CB_Baudrate");
  CB_Baudrate->setEditable(true);
  for (const char* speed : kSpeeds) CB_Baudrate->addItem(speed);
  Lab_Baudrate = new QLabel("Speed");
  Btn_Apply = Button("Btn_Apply", "Apply");
  Btn_Help = Button("Btn_Help", "Help");
  Ed_EmitInterval = Named(new QLineEdit, "Ed_EmitInterval");
  Ed_GpsDateRolloverCorrection = Named(new QLineEdit, "Ed_GpsDateRolloverCorrection");
  Chk_ShowPosInSpectrogram =
      Named(new QCheckBox("show position in spectrogram"), "Chk_ShowPosInSpectrogram");
  Chk_UseGPSTime = Named(new QCheckBox("use GPS time instead of the PC clock"), "Chk_UseGPSTime");
  Chk_AddToTrack =
      Named(new QCheckBox("add new positions to the track of the map program"), "Chk_AddToTrack");
  Chk_AddToTrack->setToolTip(
      "Sends each new position to the program whose message endpoint is \"GpsTrackMap\"");
  CB_PosDispFormat = Named(new QComboBox, "CB_PosDispFormat");
  // The format texts hold the degree sign as the single byte 0xB0. Passed directly, QString would
  // read them as UTF-8, where that byte alone is invalid.
  for (const char* format : kFormats) CB_PosDispFormat->addItem(AnalyserTextToQString(format));
  CB_ColumnSeparator = Named(new QComboBox, "CB_ColumnSeparator");
  for (const char* name : kSeparatorNames) CB_ColumnSeparator->addItem(name);
  Btn_SR_Det = Button("Btn_SR_Det", "SR Calibrator");
  grid->addWidget(new QLabel("Port"), 0, 0);
  grid->addWidget(CB_SerialPort, 0, 1);
  grid->addWidget(Btn_Apply, 0, 2);
  grid->addWidget(Lab_Baudrate, 1, 0);
  grid->addWidget(CB_Baudrate, 1, 1);
  grid->addWidget(Btn_Help, 1, 2);
  grid->addWidget(new QLabel("Emit position every (s)"), 2, 0);
  grid->addWidget(Ed_EmitInterval, 2, 1);
  grid->addWidget(Btn_SR_Det, 2, 2);
  grid->addWidget(new QLabel("Display format"), 3, 0);
  grid->addWidget(CB_PosDispFormat, 3, 1);
  grid->addWidget(new QLabel("Column separator"), 4, 0);
  grid->addWidget(CB_ColumnSeparator, 4, 1);
  grid->addWidget(new QLabel("Date rollover correction (days)"), 5, 0);
  grid->addWidget(Ed_GpsDateRolloverCorrection, 5, 1);
  grid->addWidget(Chk_ShowPosInSpectrogram, 6, 0, 1, 3);
  grid->addWidget(Chk_UseGPSTime, 7, 0, 1, 3);
  grid->addWidget(Chk_AddToTrack, 8, 0, 1, 3);
  connect(Btn_Apply, &QPushButton::clicked, this, [this] { Btn_ApplyClick(); });
  connect(Btn_Help, &QPushButton::clicked, this, [] { HELP_ShowHelpContext(kHelpContext); });
  connect(Btn_SR_Det, &QPushButton::clicked, this, [] {
    if (GpsWindowPeers.ShowSRCalibForm) GpsWindowPeers.ShowSRCalibForm();
  });
  for (QLineEdit* edit : {Ed_EmitInterval, Ed_GpsDateRolloverCorrection}) {
    connect(edit, &QLineEdit::textChanged, this, [this] { ApplyConfig(); });
  }
  for (QCheckBox* box : {Chk_ShowPosInSpectrogram, Chk_UseGPSTime, Chk_AddToTrack}) {
    connect(box, &QCheckBox::toggled, this, [this] { ApplyConfig(); });
  }
  // Connected only after the items are in: the first item added to an empty box changes its
  // current index. A signal at that moment would run ApplyConfig, which reads controls of the Time
  // Sync page that do not exist yet.
  for (QComboBox* box : {CB_PosDispFormat, CB_ColumnSeparator}) {
    connect(box, &QComboBox::currentIndexChanged, this, [this] { ApplyConfig(); });
  }
  return page;
}

QWidget* TGPSReceiverForm::BuildTimeSyncPage() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  Lab_TimeSyncInfo = Named(new QLabel, "Lab_TimeSyncInfo");
  Lab_TimeSyncInfo->setWordWrap(true);
  Lab_DeltaT = Named(new QLabel, "Lab_DeltaT");
  Chk_SyncSystemTimeWithGPS =
      Named(new QCheckBox("periodically set the PC's date and time from GPS"),
            "Chk_SyncSystemTimeWithGPS");
  Ed_NumSecondsToAddForSystemTime = Named(new QLineEdit, "Ed_NumSecondsToAddForSystemTime");
  Btn_SR_Det_2 = Button("Btn_SR_Det_2", "SR Calibrator");
  Btn_ApplyTimeSync = Button("Btn_ApplyTimeSync", "Apply");
  Btn_HelpTimeSync = Button("Btn_HelpTimeSync", "Help");
  Btn_MoreTimeSettings = Button("Btn_MoreTimeSettings", "More time settings");
  grid->addWidget(new QLabel("GPS time minus PC time"), 0, 0);
  grid->addWidget(Lab_DeltaT, 0, 1);
  grid->addWidget(Chk_SyncSystemTimeWithGPS, 1, 0, 1, 3);
  grid->addWidget(new QLabel("Seconds added to GPS time"), 2, 0);
  grid->addWidget(Ed_NumSecondsToAddForSystemTime, 2, 1);
  grid->addWidget(Lab_TimeSyncInfo, 3, 0, 1, 3);
  grid->addWidget(Btn_SR_Det_2, 4, 0);
  grid->addWidget(Btn_ApplyTimeSync, 4, 1);
  grid->addWidget(Btn_HelpTimeSync, 4, 2);
  grid->addWidget(Btn_MoreTimeSettings, 5, 0);
  connect(Chk_SyncSystemTimeWithGPS, &QCheckBox::toggled, this, [this] { ApplyConfig(); });
  connect(Ed_NumSecondsToAddForSystemTime, &QLineEdit::textChanged, this,
          [this] { ApplyConfig(); });
  // The same handler as on the Config page, so this button also closes the GPS port and opens it
  // again with the chosen settings.
  connect(Btn_ApplyTimeSync, &QPushButton::clicked, this, [this] { Btn_ApplyClick(); });
  connect(Btn_HelpTimeSync, &QPushButton::clicked, this,
          [] { HELP_ShowHelpContext(kHelpContextTimeSync); });
  connect(Btn_SR_Det_2, &QPushButton::clicked, this, [] {
    if (GpsWindowPeers.ShowSRCalibForm) GpsWindowPeers.ShowSRCalibForm();
  });
  connect(Btn_MoreTimeSettings, &QPushButton::clicked, this, [] {
    if (GpsWindowPeers.ShowTimeSourceSettings) GpsWindowPeers.ShowTimeSourceSettings();
  });
  return page;
}

QWidget* TGPSReceiverForm::BuildDiagnosticsPage() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  // The table holds the addresses of the member pointers, so the loop below can create each label
  // and edit and store them in the form. ShowSentenceCounts fills them later.
  const struct {
    QLabel** label;
    const char* labelName;
    QLineEdit** edit;
    const char* editName;
  } rows[] = {{&Lab_nRMC, "Lab_nRMC", &Ed_RMC, "Ed_RMC"},
              {&Lab_nGGA, "Lab_nGGA", &Ed_GGA, "Ed_GGA"},
              {&Lab_nOtherKnownSentences, "Lab_nOtherKnownSentences", &Ed_OtherKnownSentence,
               "Ed_OtherKnownSentence"},
              {&Lab_nUnknown, "Lab_nUnknown", &Ed_UnhandledMessage, "Ed_UnhandledMessage"}};
  int row = 0;
  for (const auto& r : rows) {
    *r.label = Named(new QLabel, r.labelName);
    *r.edit = Named(new QLineEdit, r.editName);
    (*r.edit)->setReadOnly(true);
    grid->addWidget(*r.label, row, 0);
    // The row advances only here, after the label has been placed in the same row. After the four
    // pairs row is 4, the empty row that takes the stretch.
    grid->addWidget(*r.edit, row++, 1);
  }
  grid->setRowStretch(row, 1);
  return page;
}

QWidget* TGPSReceiverForm::BuildTestPage() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  // Serves two purposes: the text that Btn_DecodeClick parses line by line, and the display to
  // which ShowLiveNmea appends.
  Mem_DecoderText = Named(new QPlainTextEdit, "Mem_DecoderText");
  Btn_Decode = Button("Btn_Decode", "Decode !");
  // Has no handler of its own: ShowLiveNmea reads the box on every tick, so a change takes effect
  // within about a quarter of a second.
  Chk_ShowLiveNMEA = Named(new QCheckBox("live NMEA"), "Chk_ShowLiveNMEA");
  grid->addWidget(Mem_DecoderText, 0, 0, 1, 2);
  grid->addWidget(Btn_Decode, 1, 0);
  grid->addWidget(Chk_ShowLiveNMEA, 1, 1);
  connect(Btn_Decode, &QPushButton::clicked, this, [this] { Btn_DecodeClick(); });
  return page;
}

QWidget* TGPSReceiverForm::BuildLogPage() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  Ed_Logfile = Named(new QLineEdit, "Ed_Logfile");
  Ed_Logfile->setReadOnly(true);
  Btn_SelectLogfile = Button("Btn_SelectLogfile", "Select");
  Chk_EnableGPSLog = Named(new QCheckBox("enabled (NMEA logging active)"), "Chk_EnableGPSLog");
  Lab_GPSLogfileInfo = Named(new QLabel, "Lab_GPSLogfileInfo");
  grid->addWidget(Ed_Logfile, 0, 0);
  grid->addWidget(Btn_SelectLogfile, 0, 1);
  grid->addWidget(Chk_EnableGPSLog, 1, 0, 1, 2);
  grid->addWidget(Lab_GPSLogfileInfo, 2, 0, 1, 2);
  grid->setRowStretch(3, 1);
  connect(Btn_SelectLogfile, &QPushButton::clicked, this, [this] { Btn_SelectLogfileClick(); });
  // clicked, unlike toggled, is not emitted by setChecked. Loading the box in FormShow therefore
  // does not touch the option, and OnLogfileChosen has to call the handler itself.
  connect(Chk_EnableGPSLog, &QCheckBox::clicked, this, [this] { Chk_EnableGPSLogClick(); });
  return page;
}

// ---- Filling the controls -------------------------------------------------------------------

void TGPSReceiverForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Spontaneous show events come from the window system, for example when a minimised window is
  // restored. Reloading then would discard a port choice not yet applied and jump back to the
  // first page.
  if (!event->spontaneous()) FormShow();
}

void TGPSReceiverForm::FillPortBox() {
  T_SelectionList list;
  SerialPort_FillComboBox(&list, MConfig.GpsPortNumber, MConfig.GpsFullPortName);
  CB_SerialPort->clear();
  for (const std::string& item : list.Items)
    CB_SerialPort->addItem(AnalyserTextToQString(item.c_str()));
  // A stored "Soundcard" is already in the list as the full name.
  int soundcard = CB_SerialPort->findText("Soundcard", Qt::MatchFixedString);
  if (soundcard < 0) {
    CB_SerialPort->addItem("Soundcard");
    soundcard = CB_SerialPort->count() - 1;
  }
  // Port number -1 stands for the soundcard, which selects its own row; otherwise the row chosen
  // by SerialPort_FillComboBox applies.
  CB_SerialPort->setCurrentIndex(MConfig.GpsPortNumber == -1 ? soundcard : list.Selected);
}

// For the soundcard the box shows the calibrator's RefPeriodicity, cut to an integer, in place of
// the baud rate.
void TGPSReceiverForm::FillSpeedBox() {
  const bool soundcard = MConfig.GpsPortNumber == -1;
  const int speed =
      soundcard ? static_cast<int>(UConfig.SrCalibrator.RefPeriodicity) : MConfig.GpsBaudrate;
  // A stored 4800 selects index 2. A value outside the list, such as 14400, gives -1 and selects
  // nothing; an empty field then makes Btn_ApplyClick keep the stored rate.
  CB_Baudrate->setCurrentIndex(CB_Baudrate->findText(QString::number(speed)));
  SetSpeedEnabled(!soundcard);
}

void TGPSReceiverForm::SetSpeedEnabled(bool enabled) {
  Lab_Baudrate->setEnabled(enabled);
  CB_Baudrate->setEnabled(enabled);
}

void TGPSReceiverForm::FormShow() {
  // While busy_ is above 0, ApplyConfig returns at once. Without it the first setText below would
  // store the still unfilled controls over the settings about to be loaded. Each increment needs
  // its decrement, or edits would be ignored from then on.
  ++busy_;
  FillPortBox();
  FillSpeedBox();
  const int32_t options = GpsOptions_Load();
  Ed_EmitInterval->setText(QString::number(UConfig.Gps.PosEmitInterval));
  Ed_GpsDateRolloverCorrection->setText(QString::number(MConfig.GpsDateRolloverCorrectionInDays));
  const int format = options & GPS_OPT_FORMAT_MASK;
  // A stored format above 6 has no entry in the list. Index -1 shows nothing selected, and
  // ApplyConfig then leaves the stored format bits alone.
  CB_PosDispFormat->setCurrentIndex(format <= 6 ? format : -1);
  Chk_ShowPosInSpectrogram->setChecked(options & GPS_OPT_POS_IN_SPECTROGRAM);
  Chk_UseGPSTime->setChecked(options & GPS_OPT_USE_GPS_TIME);
  Chk_AddToTrack->setChecked(options & GPS_OPT_ADD_TO_TRACK);
  Chk_SyncSystemTimeWithGPS->setChecked(options & GPS_OPT_SYNC_SYSTEM_TIME);
  Ed_NumSecondsToAddForSystemTime->setText(
      QString::fromStdString(GpsWindow_SecondsText(UConfig.Gps.SecondsAddedToGPStoSyncSystemTime)));
  CB_ColumnSeparator->setCurrentIndex(GpsWindow_SeparatorIndex(UConfig.Gps.ExportColumnSeparator));
  Ed_Logfile->setText(AnalyserTextToQString(UConfig.Gps.RawLogfile));
  Chk_EnableGPSLog->setChecked(options & GPS_OPT_NMEA_LOG);
  Chk_ShowLiveNMEA->setChecked(options & GPS_OPT_LIVE_NMEA);
  pages_->setCurrentIndex(0);
  --busy_;
}

// ---- Change handlers ------------------------------------------------------------------------

void TGPSReceiverForm::ApplyConfig() {
  if (busy_) return;
  // Runs on every keystroke, so typing 15 stores 1 first and then 15. An empty or unreadable field
  // counts as 0.
  UConfig.Gps.PosEmitInterval = static_cast<int32_t>(NumberOf(Ed_EmitInterval, 0));
  MConfig.GpsDateRolloverCorrectionInDays =
      static_cast<int32_t>(NumberOf(Ed_GpsDateRolloverCorrection, 0));
  // The decoder is told directly, so a new correction does not wait for the port to be opened
  // again.
  GpsDec_SetDateRolloverCorrection(MConfig.GpsDateRolloverCorrectionInDays);
  const int format = CB_PosDispFormat->currentIndex();
  if (format >= 0) {
    // The old format bits must go before the new ones are set. Changing from 5 (101) to 2 (010)
    // without the clearing would leave 111, which is 7. Format 0 sets no bits and relies on the
    // clearing alone.
    GpsOptions_Change(GPS_OPT_FORMAT_MASK, false);
    GpsOptions_Change(format, true);
  }
  SetBit(GPS_OPT_POS_IN_SPECTROGRAM, Chk_ShowPosInSpectrogram);
  SetBit(GPS_OPT_ADD_TO_TRACK, Chk_AddToTrack);
  SetBit(GPS_OPT_USE_GPS_TIME, Chk_UseGPSTime);
  SetBit(GPS_OPT_SYNC_SYSTEM_TIME, Chk_SyncSystemTimeWithGPS);
  UConfig.Gps.SecondsAddedToGPStoSyncSystemTime = NumberOf(Ed_NumSecondsToAddForSystemTime, 0);
  // No selection gives index -1; the stored separator is then kept.
  if (CB_ColumnSeparator->currentIndex() >= 0) {
    UConfig.Gps.ExportColumnSeparator = GpsWindow_SeparatorOf(CB_ColumnSeparator->currentIndex());
  }
}

void TGPSReceiverForm::Btn_ApplyClick() {
  ApplyConfig();
  // The port is closed before its name, number and speed change, and only the Com case below opens
  // one again.
  GpsPort_Close();
  MConfig.GpsBaudrate =
      static_cast<int32_t>(NumberOf(CB_Baudrate->lineEdit(), MConfig.GpsBaudrate));
  // Enabled for every kind of port first; the Soundcard case switches it off again.
  SetSpeedEnabled(true);
  const std::string text = QStringToAnalyserText(CB_SerialPort->currentText());
  // With an empty port field the stored name and number stay as they were, but the port remains
  // closed.
  if (text.empty()) return;
  SafeStrCopy(MConfig.GpsFullPortName, text.c_str(), sizeof MConfig.GpsFullPortName);
  // Parses the stored copy, not the typed text, so a name cut to the size of the field is judged
  // and opened exactly as it was saved.
  const T_GpsPortChoice choice = GpsWindow_ParsePortChoice(MConfig.GpsFullPortName);
  switch (choice.kind) {
    case T_GpsPortChoice::Com:
      MConfig.GpsPortNumber = choice.number;
      GpsPort_Open(choice.number, MConfig.GpsFullPortName, MConfig.GpsBaudrate);
      break;
    case T_GpsPortChoice::Soundcard:
      // FillPortBox and FillSpeedBox recognise the soundcard by this number. No serial port is
      // opened for it.
      MConfig.GpsPortNumber = -1;
      SetSpeedEnabled(false);
      break;
    case T_GpsPortChoice::None:  // else the stored number would open the port at the next start
      MConfig.GpsPortNumber = 0;
      break;
    case T_GpsPortChoice::Other:
      break;
  }
}

// Shows no result itself: it clears the counts and parses the memo, and the next timer tick
// displays what the decoder reports.
void TGPSReceiverForm::Btn_DecodeClick() {
  ++busy_;
  for (QLineEdit* edit : {Ed_RMC, Ed_GGA, Ed_OtherKnownSentence, Ed_UnhandledMessage}) {
    edit->clear();
  }
  GpsDec_ClearCounts();
  // No count is negative, so -1 differs from every one of them. The next tick then redraws all of
  // them, even those that are 0.
  lastChangeCounter_ = lastRMC_ = lastGGA_ = lastGLL_ = lastZDA_ = lastOther_ = lastUnknown_ = -1;
  const QStringList lines = Mem_DecoderText->toPlainText().split('\n');
  for (const QString& line : lines) {
    std::string sentence = QStringToAnalyserText(line.trimmed());
    if (sentence.empty()) continue;
    // Longer lines are cut to 255 bytes and still parsed. Empty lines were skipped above, and
    // trimming has already removed a trailing CR.
    if (sentence.size() > kMaxPastedLine) sentence.resize(kMaxPastedLine);
    const char* cursor = sentence.c_str();
    GpsDec_ParseSentence(&cursor, nullptr);
  }
  --busy_;
}

void TGPSReceiverForm::Btn_SelectLogfileClick() {
  // Created on the heap because open() returns at once, while the dialog is still on screen;
  // WA_DeleteOnClose frees it later. Cancelling emits no fileSelected, so the current log stays in
  // use.
  auto* dialog = new QFileDialog(this, "Save NMEA as textfile");
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setObjectName("SaveDialog1");
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setDefaultSuffix("txt");
  dialog->setNameFilter("Plain Text Files (*.txt)");
  // The stored name may be relative, so it is expanded to let the dialog start at the current log
  // file.
  dialog->selectFile(QString::fromStdString(NmeaLog_PathOf(UConfig.Gps.RawLogfile)));
  connect(dialog, &QFileDialog::fileSelected, this,
          [this](const QString& file) { OnLogfileChosen(file); });
  dialog->open();  // never modal: the window goes on showing the receiver
}

void TGPSReceiverForm::OnLogfileChosen(const QString& file) {
  std::string name = QStringToAnalyserText(file);
  // A file in the data-files folder is kept by its relative name.
  std::string folder = DataFilesFolder;
  // The closing slash makes the comparison stop at a folder border: "/data" must not match
  // "/database/gps.txt".
  if (!folder.empty() && folder.back() != '/') folder += '/';
  // With the folder "/data/" the choice "/data/gps.txt" is kept as "gps.txt", which NmeaLog_PathOf
  // turns back into the full path. Files elsewhere keep their absolute path.
  if (!folder.empty() && name.compare(0, folder.size(), folder) == 0) name.erase(0, folder.size());
  NmeaLog_SetFileName(name.c_str());
  // Read back from the settings, so the edit shows the name as stored, including any cut to the
  // size of the field.
  Ed_Logfile->setText(AnalyserTextToQString(UConfig.Gps.RawLogfile));
  Chk_EnableGPSLog->setChecked(true);
  Chk_EnableGPSLogClick();
}

void TGPSReceiverForm::Chk_EnableGPSLogClick() { SetBit(GPS_OPT_NMEA_LOG, Chk_EnableGPSLog); }

// ---- The timer ------------------------------------------------------------------------------

void TGPSReceiverForm::ShowPosition() {
  T_GpsDecoderState s;
  GpsDec_ReadState(&s);
  // The position texts are rebuilt only when the decoder's counter has moved. Btn_DecodeClick sets
  // the remembered value to -1 to force this.
  if (s.changeCounter != lastChangeCounter_) {
    lastChangeCounter_ = s.changeCounter;
    const T_GpsPositionTexts t =
        GpsWindow_PositionTexts(s, GpsOptions_Load() & GPS_OPT_FORMAT_MASK);
    Ed_CurrPos->setText(AnalyserTextToQString(t.position.c_str()));
    Paint(Ed_CurrPos, t.positionColour);
    Lab_nSats->setText(QString::fromStdString(t.satellites));
    Lab_HDOP->setText(QString::fromStdString(t.hdop));
    Lab_mASL->setText(QString::fromStdString(t.altitude));
    Lab_Speed->setText(QString::fromStdString(t.speed));
  }
  // From here on everything is refreshed on every tick, whether or not the change counter has
  // moved.
  const T_GpsDateTimeText dateTime = GpsWindow_DateTimeText(s);
  // An empty text leaves the last date and time readable, while the colour below still follows the
  // current state.
  if (!dateTime.text.empty()) Ed_DateTime->setText(QString::fromStdString(dateTime.text));
  Paint(Ed_DateTime, dateTime.colour);
  Lab_DeltaT->setText(QString::fromStdString(GpsWindow_DeltaText(s.clockDifference)));
  const T_GpsTimeSyncInfo info = GpsWindow_TimeSyncInfo(GpsDec_ClockSetFailed());
  Lab_TimeSyncInfo->setText(info.text);
  // The default palette has to be restored explicitly, or the failure colour would remain after
  // the clock could be set again.
  if (info.failed)
    Paint(Lab_TimeSyncInfo, GPSWIN_CLOCK_FAIL);
  else
    PaintDefault(Lab_TimeSyncInfo);
}

void TGPSReceiverForm::ShowSentenceCounts() {
  T_GpsDecoderState s;
  GpsDec_ReadState(&s);
  const auto show = [](int count, int& last, QLabel* label, const char* kind, QLineEdit* edit,
                       const char* sentence) {
    // Compares counts, not texts, so a repeated identical sentence still updates the label. `last`
    // refers to the form's member, which keeps the value for the next tick.
    if (count == last) return;
    last = count;
    label->setText(QString("%1: %2").arg(kind).arg(count));
    edit->setText(AnalyserTextToQString(sentence));
  };
  show(s.nRMC, lastRMC_, Lab_nRMC, "RMC", Ed_RMC, s.lastRMC);
  show(s.nGGA, lastGGA_, Lab_nGGA, "GGA", Ed_GGA, s.lastGGA);
  show(s.nUnknown, lastUnknown_, Lab_nUnknown, "Unknown", Ed_UnhandledMessage, s.lastUnknown);
  // ZDA, GLL and the other known sentences share one label and edit; the later one wins.
  const struct {
    int count;
    int* last;
    const char* sentence;
  } others[] = {{s.nZDA, &lastZDA_, s.lastZDA},
                {s.nGLL, &lastGLL_, s.lastGLL},
                {s.nOtherKnown, &lastOther_, s.lastOtherKnown}};
  for (const auto& o : others) {
    if (o.count == *o.last) continue;
    *o.last = o.count;
    // The label shows the sum of all three kinds: 3 ZDA, 2 GLL and 4 others give "Other: 9".
    Lab_nOtherKnownSentences->setText(QString("Other: %1").arg(s.nZDA + s.nGLL + s.nOtherKnown));
    // After a reset all three kinds count as changed. If only one GLL sentence was decoded, the
    // other known kind, still at 0, would otherwise overwrite its text with its own.
    if (o.count > 0) Ed_OtherKnownSentence->setText(AnalyserTextToQString(o.sentence));
  }
}

void TGPSReceiverForm::ShowSrButtons() {
  // Judges the port shown in the box, even before Apply is pressed. Both buttons turn to the
  // warning colour while the soundcard is selected and the calibrator runs another algorithm.
  const bool wrong =
      CB_SerialPort->currentText() == "Soundcard" && UConfig.SrCalibrator.Algorithm != kPpsWithNmea;
  for (QPushButton* button : {Btn_SR_Det, Btn_SR_Det_2}) {
    if (wrong) {
      Paint(button, GPSWIN_INVALID);
      button->setToolTip("SR Calibrator must be configured for 'PPS with NMEA' !");
    } else {
      PaintDefault(button);
      button->setToolTip("Configure NMEA-via-Soundcard on the 'SR calibrator' panel");
    }
  }
}

void TGPSReceiverForm::ShowLiveNmea() {
  if (!Chk_ShowLiveNMEA->isChecked()) {
    // With the bit cleared NmeaLive_Offer takes no more lines. Lines already waiting stay in the
    // ring until the box is ticked again.
    GpsOptions_Change(GPS_OPT_LIVE_NMEA, false);
    return;
  }
  GpsOptions_Change(GPS_OPT_LIVE_NMEA, true);
  while (Mem_DecoderText->document()->blockCount() > kMaxMemoLines) {
    QTextCursor first(Mem_DecoderText->document()->firstBlock());
    first.select(QTextCursor::BlockUnderCursor);
    // Selecting the first block covers its text but not the separator after it. Without this extra
    // step the removal would leave an empty block, the block count would not fall and the loop
    // would never end.
    first.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    first.removeSelectedText();
  }
  // NmeaLive_Take may fill the whole line length plus the terminator, so the buffer must have this
  // size.
  char line[NMEA_LIVE_LINE_CHARS + 1];
  while (NmeaLive_Take(line)) Mem_DecoderText->appendPlainText(AnalyserTextToQString(line));
}

void TGPSReceiverForm::Timer1Timer() {
  ShowPosition();
  ShowSentenceCounts();
  // The size is needed only while its page is in front. NmeaLog_Size takes the log's lock, which
  // the port worker holds during a write.
  if (pages_->tabText(pages_->currentIndex()) == "Log") {
    Lab_GPSLogfileInfo->setText(QString::fromStdString(GpsWindow_LogSizeText(NmeaLog_Size())));
  }
  ShowSrButtons();
  ShowLiveNmea();
}

// ---- The one window -------------------------------------------------------------------------

bool ShowGPSReceiverForm(QWidget* owner) {
  // The owner matters only when the form is created; later calls show the existing window again
  // with its first parent.
  if (Form == nullptr) Form = new TGPSReceiverForm(owner);
  Form->show();
  Form->raise();
  return Form->isVisible();
}

// Null until the window has first been shown and again after it has been freed, so callers must
// test the result.
TGPSReceiverForm* GPSReceiverForm_Existing() { return Form; }

void GPSReceiverForm_FreeWhenHidden() {
  // A visible window is left alone. Deleting the form also resets the QPointer, so nothing more
  // has to be cleared here.
  if (Form != nullptr && !Form->isVisible()) delete Form;
}
