/*
 * A tool window that edits the settings of the sample rate and frequency offset calibrators and
 * shows their results, a scope and debug messages. Settings go from UConfig into the controls when
 * the window is shown and back when a page is applied, followed by a request to restart the
 * calibrator concerned. In the other direction a timer polls copies of the results and repaints
 * what has changed, using counters to tell. UpdateDepth is raised while code fills the controls,
 * so that change handlers do not take this for user input. One instance serves both the modal and
 * the non-modal use.
 */
#include "analyser/receivers/calibration/window/srcalib_form.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "analyser/audio/engine/chain_sample_rates.h"
#include "analyser/audio/engine/component_states.h"
#include "analyser/audio/engine/sound_module.h"
#include "analyser/common/clock.h"
#include "analyser/common/float_pattern.h"
#include "analyser/common/help_launcher.h"
#include "analyser/common/units.h"
#include "analyser/common/widgets/mouse_position.h"
#include "analyser/common/window_text.h"
#include "analyser/dsp/filters/periodic_averager.h"
#include "analyser/receivers/calibration/freq_calibrator.h"
#include "analyser/receivers/calibration/pulse_messages.h"
#include "analyser/receivers/calibration/sound_calibrators.h"
#include "analyser/receivers/calibration/window/srcalib_presets.h"
#include "analyser/receivers/calibration/window/srcalib_window_peers.h"
#include "analyser/receivers/gps/window/gps_receiver_form.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/settings/sample_rates.h"
#include "analyser/settings/settings_helpers.h"
#include "analyser/settings/user_config.h"

// Hooks that connect this window to other parts of the program. Each may be null, so test it
// before calling.
T_SRCalibWindowPeers SRCalibWindowPeers;

namespace {

constexpr int kTimerMs = 300;
constexpr int kHelpSr = 770, kHelpFo = 775, kHelpScope = 777, kHelpScopeGps = 778, kHelpDebug = 779;
constexpr int kMemoLimit = 12000, kMemoKeep = 10000;
// Flag in ConnectTo beside the tap number, which takes the low eight bits: 0x103 is tap 3 with I/Q
// input.
constexpr int kIqBit = 0x100;
constexpr int kDefaultMinLevel = -80, kMaxAverages = 1024;
const char* const kResampleModes[] = {"nothing (don't resample)", "only 'the other' channels",
                                      "all input channels"};
const QColor kLightRed(0xFF, 0xBF, 0xBF);

// Becomes null by itself when the form is deleted, for example along with its owner, so the next
// call to show it creates a new one.
QPointer<TSRCalibForm> Form;

// Returns the widget with its own type, so that it can be created, named and assigned in one
// expression.
template <typename T>
T* Named(T* widget, const char* name) {
  widget->setObjectName(name);
  return widget;
}

// The result is read as Latin-1 and limited to the local buffer. Text outside that set has to be
// added by the caller, as Degrees does.
QString Fmt(const char* pattern, double x) {
  char text[64];
  FormatFloatPattern(pattern, x, text, sizeof text);
  return QString::fromLatin1(text);
}

std::string Utf8(const QString& s) { return QStringToAnalyserText(s); }

// Sets two palette roles because edit fields paint their background with Base and labels with
// Window. A label paints it only with auto fill switched on.
void Tint(QWidget* w, const QColor& colour) {
  QPalette p = w->palette();
  p.setColor(QPalette::Base, colour);
  p.setColor(QPalette::Window, colour);
  w->setAutoFillBackground(true);
  w->setPalette(p);
}

// The circuit window's colours of a component state: 0 button face, 1 green, 2 cyan, 4..6
// yellow, others red.
QColor StateColor(int state) {
  if (state == 0) return QColor(0xF0, 0xF0, 0xF0);
  if (state == 1) return QColor(0x00, 0xFF, 0x00);
  if (state == 2) return QColor(0x00, 0xFF, 0xFF);
  if (state >= 4 && state <= 6) return QColor(0xFF, 0xFF, 0x00);
  return QColor(0xFF, 0x00, 0x00);
}

double NominalRate() { return CFG_GetInputSampleRate(); }

// For fields that may hold an expression or a number followed by a unit, such as "1.0 Hz [GPS
// pulse rate]". Plain numbers go through IntOr and FloatOr.
double Eval(const QString& text, double fallback) {
  return CLI_EvalExpressionString(8, Utf8(text).c_str(), fallback);
}

// The whole text must be a decimal number: "-80" gives -80, while "-80 dB" and an empty field give
// the fallback.
int IntOr(const QString& text, int fallback) {
  const std::string s = Utf8(text.trimmed());
  char* end = nullptr;
  const long v = std::strtol(s.c_str(), &end, 10);
  if (s.empty() || end == s.c_str() || *end != '\0') return fallback;
  return static_cast<int>(v);
}

double FloatOr(const QString& text, double fallback) {
  return CFG_StrToFloatDef(Utf8(text.trimmed()).c_str(), fallback);
}

// Unreadable text counts as the maximum, and larger numbers are cut to it: 5000 becomes 1024.
int Averages(const QString& text) {
  const int n = IntOr(text, kMaxAverages);
  return n > kMaxAverages ? kMaxAverages : n;
}

int SourceMask() { return UConfig.SoundThread.ADC_Channels < 2 ? 0xAAA : 0x1FFE; }

// Without the hook, or when the name is not found, the tap stays as it was. The mask drops the old
// I/Q flag, which the callers set again from their check box.
int ChosenTap(QComboBox* box, int old) {
  if (SRCalibWindowPeers.TapFromName == nullptr) return old & 0xFF;
  const int tap = SRCalibWindowPeers.TapFromName(Utf8(box->currentText()).c_str());
  return tap < 0 ? (old & 0xFF) : tap;
}

// The hook gets the tap number alone; the I/Q flag is shown by a check box of its own.
void FillSources(QComboBox* box, int connectTo) {
  box->clear();
  if (SRCalibWindowPeers.FillSourceCombo != nullptr)
    SRCalibWindowPeers.FillSourceCombo(box, SourceMask(), connectTo & 0xFF);
}

QLineEdit* Edit(const char* name, const char* hint = nullptr) {
  QLineEdit* e = Named(new QLineEdit, name);
  if (hint != nullptr) e->setToolTip(QString::fromUtf8(hint));
  return e;
}

QPushButton* Button(const char* name, const char* caption, const char* hint = nullptr) {
  QPushButton* b = Named(new QPushButton(QString::fromUtf8(caption)), name);
  if (hint != nullptr) b->setToolTip(QString::fromUtf8(hint));
  return b;
}

QString Degrees(const char* pattern, double radians) {
  return Fmt(pattern, radians * 180.0 / M_PI) + QString::fromUtf8(" \u00B0");
}

// The level is relative to full scale: 0.1 of 1.0 gives -20 dB. A missing full scale counts as 1,
// and a level of zero shows as -200 dB because it has no logarithm.
QString LevelLine(const T_SrCalResults& r) {
  const double fs = r.FullScale > 0.0 ? r.FullScale : 1.0;
  const double s = r.RefLevel > 0.0 ? 20.0 * std::log10(r.RefLevel / fs) : -200.0;
  return "S=" + Fmt("#0.0 dB", s) + "  S/(S+N)=" + Fmt("##0.000", r.RefLevel) + "/" +
         Fmt("##0.000", r.WideLevel) + " = " + Fmt("#0.0 dB", r.SNR_dB);
}

// The sign is written separately so that zero and positive values carry a plus; the absolute value
// prevents a second minus.
QString SignedPpm(double ppm) {
  return QString(ppm < 0 ? "-" : "+") + Fmt("###0.000", std::fabs(ppm));
}

}  // namespace

TSRCalibForm::TSRCalibForm(QWidget* parent) : QDialog(parent) {
  setObjectName("SRCalibForm");
  if (SRCalibWindowPeers.ShowStartupText)
    SRCalibWindowPeers.ShowStartupText("creating SR-calib window");
  setWindowTitle("Sampling Rate and Frequency Correction");
  setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
  QFont font("Liberation Sans");
  font.setPixelSize(11);
  setFont(font);
  Build();
  // The window's first and least sizes, unless its pages need more with this platform's controls:
  // below that they would squeeze their check boxes and buttons to nothing.
  const QSize needed = minimumSizeHint();
  // Takes the larger value for each direction: if the pages need 400 x 300, the least size is 400
  // x 408. The hint is only meaningful once Build has filled the layout.
  setMinimumSize(QSize(367, 408).expandedTo(needed));
  resize(QSize(385, 488).expandedTo(needed));
  // Created after Build, because its handler writes to widgets of all four pages.
  Timer1 = new QTimer(this);
  Timer1->setInterval(kTimerMs);
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
  Timer1->start();
  Scope.MarkShown = false;
  if (SRCalibWindowPeers.ShowStartupText)
    SRCalibWindowPeers.ShowStartupText("created SR-calib window");
}

// Widgets, menus and the timer are children of the form, so Qt deletes them with it.
TSRCalibForm::~TSRCalibForm() = default;

// All pages are built at once, even those never opened: the timer and the handlers use their
// widgets without testing for null.
void TSRCalibForm::Build() {
  PageControl = Named(new QTabWidget, "PageControl1");
  TS_SRCalibrator = BuildSrPage();
  TS_FOCalibrator = BuildFoPage();
  TS_Scope = BuildScopePage();
  TS_Debug = BuildDebugPage();
  PageControl->addTab(TS_SRCalibrator, "Sampling Rate Detector");
  PageControl->addTab(TS_FOCalibrator, "Frq Offset Detector");
  PageControl->addTab(TS_Scope, "Scope");
  PageControl->addTab(TS_Debug, "Debug");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(PageControl);
  BuildScopeMenu();
}

// Fills the grid from top to bottom with a running row number; the last widget of a row moves it
// on. Signals are connected only at the end, when every widget the handlers touch exists.
QWidget* TSRCalibForm::BuildSrPage() {
  QWidget* page = Named(new QWidget, "TS_SRCalibrator");
  auto* g = new QGridLayout(page);
  g->setVerticalSpacing(2);  // its two dozen rows in little more than the window's first height
  int row = 0;
  const auto label = [&](const char* text, int r, int c) {
    g->addWidget(new QLabel(QString::fromUtf8(text)), r, c);
  };
  Chk_CalibEnabled = Named(new QCheckBox("Enabled"), "Chk_CalibEnabled");
  Chk_MeasureOnly = Named(new QCheckBox("measure only"), "Chk_MeasureOnly");
  Chk_PulseOutput = Named(new QCheckBox("Sync pulse out"), "Chk_PulseOutput");
  Chk_SubtractSyncPulse = Named(new QCheckBox("Subtract pulse"), "Chk_SubtractSyncPulse");
  Chk_GpsPhaseLock = Named(new QCheckBox("GPS phase lock"), "Chk_GpsPhaseLock");
  Chk_NMEA_after_SyncPulse = Named(new QCheckBox("NMEA after Sync"), "Chk_NMEA_after_SyncPulse");
  Chk_AlternativeAlgo = Named(new QCheckBox("alternative Algor."), "Chk_AlternativeAlgo");
  Chk_SRcalComplexInput = Named(new QCheckBox("I/Q input"), "Chk_SRcalComplexInput");
  // Three boxes a row in a grid of their own: four would not show their captions whole in the
  // window's width.
  auto* boxes = new QGridLayout;
  boxes->setVerticalSpacing(0);
  QCheckBox* const order[] = {Chk_CalibEnabled,      Chk_MeasureOnly,      Chk_PulseOutput,
                              Chk_SubtractSyncPulse, Chk_GpsPhaseLock,     Chk_NMEA_after_SyncPulse,
                              Chk_AlternativeAlgo,   Chk_SRcalComplexInput};
  // Box i goes to row i / 3 and column i % 3, so the fifth one, i = 4, stands in the middle of the
  // second row.
  for (int i = 0; i < static_cast<int>(std::size(order)); ++i)
    boxes->addWidget(order[i], i / 3, i % 3);
  g->addLayout(boxes, row++, 0, 1, 4);
  label("Input channel", row, 0);
  Cb_SRcal_SourceChannel = Named(new QComboBox, "Cb_SRcal_SourceChannel");
  g->addWidget(Cb_SRcal_SourceChannel, row++, 1, 1, 3);
  label("Sync freq/ Source", row, 0);
  Cb_RefFrequency = Named(new QComboBox, "Cb_RefFrequency");
  Cb_RefFrequency->setEditable(true);
  for (const char* item : SRCalib_References) Cb_RefFrequency->addItem(QString::fromLatin1(item));
  g->addWidget(Cb_RefFrequency, row++, 1, 1, 3);
  label("Mode / algorithm", row, 0);
  CB_SRCalibAlgo = Named(new QComboBox, "CB_SRCalibAlgo");
  // The position in this list is the algorithm number in the settings, so both must keep the same
  // order.
  for (const char* item : SRCalib_AlgorithmNames) CB_SRCalibAlgo->addItem(item);
  g->addWidget(CB_SRCalibAlgo, row++, 1, 1, 3);
  label("Bandwidth", row, 0);
  Ed_ObservedBandwidth =
      Edit("Ed_ObservedBandwidth",
           "observed bandwidth, depends on signal type and oscillator stability");
  g->addWidget(Ed_ObservedBandwidth, row, 1);
  label("Hz", row, 2);
  row++;
  label("Min ampl.", row, 0);
  Ed_MinRefAmpl = Edit("Ed_MinRefAmpl", "min ampl. of ref signal (dB \"over\" full scale)");
  g->addWidget(Ed_MinRefAmpl, row, 1);
  label("dBfs", row, 2);
  row++;
  label("Avrg", row, 0);
  Ed_SR_Averages = Edit("Ed_SR_Averages", "number of averages (to avoid step changes)");
  g->addWidget(Ed_SR_Averages, row++, 1);
  label("Ud. cycle", row, 0);
  Ed_SRCalib_UpdateCycle =
      Edit("Ed_SRCalib_UpdateCycle", "update cycle (also dictates frequency resolution)");
  g->addWidget(Ed_SRCalib_UpdateCycle, row, 1);
  label("s", row, 2);
  row++;
  Lab_SR_Periodicity = Named(new QLabel("Periodicity:"), "Lab_SR_Periodicity");
  g->addWidget(Lab_SR_Periodicity, row, 0);
  Ed_SRCalib_Periodicity =
      Edit("Ed_SRCalib_Periodicity",
           "bitrate or repetition frequency for periodic signals - see help system");
  g->addWidget(Ed_SRCalib_Periodicity, row++, 1);
  label("Pulse width", row, 0);
  Ed_SyncPulseWidth = Edit("Ed_SyncPulseWidth",
                           "GPS sync pulse width in seconds, 0 for 'auto detect' (see manual)");
  g->addWidget(Ed_SyncPulseWidth, row++, 1);
  g->addWidget(new QLabel("Max deviation from initial sample rate"), row, 0, 1, 2);
  Ed_MaxSRLockOffset = Edit("Ed_MaxSRLockOffset", "default : 5 ppm (parts per million)");
  g->addWidget(Ed_MaxSRLockOffset, row, 2);
  label("ppm", row, 3);
  row++;
  label("Curr. SR", row, 0);
  Ed_CurrLockedSR = Edit("Ed_CurrLockedSR", "Instantaneous calibrated sample rate (\"measured\")");
  Ed_CurrLockedSR->setReadOnly(true);
  g->addWidget(Ed_CurrLockedSR, row, 1);
  label("Hz", row, 2);
  Btn_SRtoTable =
      Button("Btn_SRtoTable", ">>", "transfer instantaneous  SR into calibration table");
  g->addWidget(Btn_SRtoTable, row++, 3);
  Lab_CalibTable2 = Named(new QLabel("calib table:"), "Lab_CalibTable2");
  g->addWidget(Lab_CalibTable2, row, 0);
  Ed_SRinTable = Edit(
      "Ed_SRinTable",
      "Value in the audio device's sample rate calibration table (saved for the next session)");
  g->addWidget(Ed_SRinTable, row, 1);
  Lab_CalibTable = Named(new QLabel("in"), "Lab_CalibTable");
  g->addWidget(Lab_CalibTable, row++, 2);
  label("History", row, 0);
  label("(ppm)", row, 1);
  QPushButton* clear = Button("Btn_ClearSRHistory", "clear");
  QPushButton* copy = Button("Btn_CopySRHistory", "copy");
  g->addWidget(clear, row, 2);
  g->addWidget(copy, row++, 3);
  Mem_SR_History = Named(new QPlainTextEdit, "Mem_SR_History");
  Mem_SR_History->setReadOnly(true);
  g->addWidget(Mem_SR_History, row++, 0, 1, 4);
  label("Scope Option", row, 0);
  Cb_ScopeOption = Named(new QComboBox, "Cb_ScopeOption");
  // Only placeholders: the texts depend on the algorithm and are set by UpdateAlgorithmControls.
  for (int i = 0; i < 5; ++i) Cb_ScopeOption->addItem(QString());
  g->addWidget(Cb_ScopeOption, row++, 1, 1, 3);
  label("Sync'd Resample", row, 0);
  Cb_SyncdResample = Named(new QComboBox, "Cb_SyncdResample");
  // The item's position is stored directly as ResampleInputMode.
  for (const char* item : kResampleModes) Cb_SyncdResample->addItem(item);
  g->addWidget(Cb_SyncdResample, row++, 1, 1, 3);
  Lab_DecimationScheme = Named(new QLabel, "Lab_DecimationScheme");
  Lab_SignalLevels = Named(new QLabel, "Lab_SignalLevels");
  Lab_RefLockPhase = Named(new QLabel, "Lab_RefLockPhase");
  Lab_SRTimeInfo = Named(new QLabel, "Lab_SRTimeInfo");
  // These four lines are shared by all algorithms; ShowSrResults decides what each of them says.
  for (QLabel* l : {Lab_DecimationScheme, Lab_SignalLevels, Lab_RefLockPhase, Lab_SRTimeInfo})
    g->addWidget(l, row++, 0, 1, 4);
  label("Status:", row, 0);
  Pnl_Status = Named(new QLabel, "Pnl_Status");
  Pnl_Status->setAutoFillBackground(true);
  g->addWidget(Pnl_Status, row++, 1, 1, 3);
  QPushButton* showGps =
      Button("Btn_ShowGPS", "Show GPS", "Open a control panel for the GPS receiver");
  Btn_ApplySRCalib =
      Button("Btn_ApplySRCalib", "Apply", "makes changes in some input fields effective");
  Btn_CloseSRCalib = Button("Btn_CloseSRCalib", "Close");
  QPushButton* help = Button("Btn_HelpSRCalib", "Help");
  g->addWidget(showGps, row, 0);
  g->addWidget(Btn_ApplySRCalib, row, 1);
  g->addWidget(Btn_CloseSRCalib, row, 2);
  g->addWidget(help, row, 3);

  // The clicked signal comes only from the user, not from setChecked, so loading the settings does
  // not write them back. "measure only" and "I/Q input" are not in this list and wait for Apply.
  for (QCheckBox* c : {Chk_CalibEnabled, Chk_SubtractSyncPulse, Chk_PulseOutput,
                       Chk_AlternativeAlgo, Chk_GpsPhaseLock, Chk_NMEA_after_SyncPulse})
    connect(c, &QCheckBox::clicked, this, [this] { ApplyOptionsImmediately(); });
  // The change signals of this box and the next also fire when code sets them, which is why their
  // handlers test UpdateDepth. The activated signal used further down reports user choices only.
  connect(Cb_RefFrequency, &QComboBox::currentTextChanged, this,
          [this] { Cb_RefFrequencyChange(); });
  connect(CB_SRCalibAlgo, qOverload<int>(&QComboBox::currentIndexChanged), this,
          [this] { CB_SRCalibAlgoChange(); });
  connect(Cb_ScopeOption, qOverload<int>(&QComboBox::activated), this,
          [this] { Cb_ScopeOptionChange(); });
  connect(Cb_SyncdResample, qOverload<int>(&QComboBox::activated), this,
          [this] { Cb_SyncdResampleClick(); });
  connect(Btn_SRtoTable, &QPushButton::clicked, this, [this] { Btn_SRtoTableClick(); });
  connect(Btn_ApplySRCalib, &QPushButton::clicked, this, [this] { Btn_ApplySRCalibClick(); });
  connect(Btn_CloseSRCalib, &QPushButton::clicked, this, [this] { Btn_CloseSRCalibClick(); });
  connect(help, &QPushButton::clicked, this, [] { HELP_ShowHelpContext(kHelpSr); });
  connect(showGps, &QPushButton::clicked, this, [this] { ShowGPSReceiverForm(parentWidget()); });
  connect(clear, &QPushButton::clicked, this, [this] { Mem_SR_History->clear(); });
  connect(copy, &QPushButton::clicked, this, [this] {
    // A text widget copies its selection, so everything has to be selected first.
    Mem_SR_History->selectAll();
    Mem_SR_History->copy();
  });
  // Labels have no clicked signal; eventFilter catches the mouse press on them.
  Lab_CalibTable->installEventFilter(this);
  Lab_CalibTable2->installEventFilter(this);
  return page;
}

// Every page row is added through the local helper, which puts a caption beside its widget. The
// widgets are assigned to their members within the call.
QWidget* TSRCalibForm::BuildFoPage() {
  QWidget* page = Named(new QWidget, "TS_FOCalibrator");
  auto* g = new QGridLayout(page);
  int row = 0;
  for (const char* line : {"Use this detector to compensate the frequency drift  of a  longwave-",
                           "or shortwave receiver. The offset can be \"applied\"  in the FFT-",
                           "settings for the spectrum Analyser. These are AUDIO frequencies :"})
    g->addWidget(new QLabel(line), row++, 0, 1, 3);
  const auto field = [&](const char* caption, QWidget* w) {
    // The row must not advance here, as the widget on the next line belongs beside the caption.
    g->addWidget(new QLabel(caption), row, 0);
    g->addWidget(w, row++, 1, 1, 2);
  };
  Chk_FOC_Enabled = Named(new QCheckBox("Enabled"), "Chk_FOC_Enabled");
  g->addWidget(Chk_FOC_Enabled, row++, 0);
  field("Reference audio frequency :", Ed_FOC_RefFreq = Edit("Ed_FOC_RefFreq"));
  field("Min Reference amplitude (-110..-10dB)", Ed_FOC_MinAmpl = Edit("Ed_FOC_MinAmpl"));
  field("PM bandwidth:", Ed_FOC_Bandwidth = Edit("Ed_FOC_Bandwidth"));
  field("Max Offset:", Ed_FOC_MaxOffset = Edit("Ed_FOC_MaxOffset"));
  field("Actual peak frequency :", Ed_FOC_MeasuredFreq = Edit("Ed_FOC_MeasuredFreq"));
  field("Avrg. Offset:", Ed_FOC_AvrgOffset = Edit("Ed_FOC_AvrgOffset"));
  field("Averages", Ed_FOC_Averages = Edit("Ed_FOC_Averages"));
  // These two fields are outputs, written by ShowFoResults; applying the page does not read them.
  Ed_FOC_MeasuredFreq->setReadOnly(true);
  Ed_FOC_AvrgOffset->setReadOnly(true);
  field("Source:", Cb_FOcal_SourceChannel = Named(new QComboBox, "Cb_FOcal_SourceChannel"));
  Chk_FOcal_ComplexInput = Named(new QCheckBox("I/Q input"), "Chk_FOcal_ComplexInput");
  g->addWidget(Chk_FOcal_ComplexInput, row++, 1);
  field("Status:", Pnl_FOC_Status = Named(new QLabel, "Pnl_FOC_Status"));
  Pnl_FOC_Status->setAutoFillBackground(true);
  Lab_FOC_Levels = Named(new QLabel, "Lab_FOC_Levels");
  Lab_FOC_Phase = Named(new QLabel, "Lab_FOC_Phase");
  g->addWidget(Lab_FOC_Levels, row++, 0, 1, 3);
  g->addWidget(Lab_FOC_Phase, row++, 0, 1, 3);
  Btn_ApplyFoCalib = Button("Btn_ApplyFoCalib", "Apply");
  Btn_CloseFoCalib = Button("Btn_CloseFoCalib", "Close");
  QPushButton* help = Button("Btn_HelpFoCalib", "Help");
  g->addWidget(Btn_ApplyFoCalib, row, 0);
  g->addWidget(Btn_CloseFoCalib, row, 1);
  g->addWidget(help, row, 2);
  connect(Btn_ApplyFoCalib, &QPushButton::clicked, this, [this] { Btn_ApplyFoCalibClick(); });
  connect(Btn_CloseFoCalib, &QPushButton::clicked, this, [this] { Btn_CloseSRCalibClick(); });
  connect(help, &QPushButton::clicked, this, [] { HELP_ShowHelpContext(kHelpFo); });
  return page;
}

QWidget* TSRCalibForm::BuildScopePage() {
  QWidget* page = Named(new QWidget, "TS_Scope");
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  Img_Scope = Named(new QLabel, "Img_Scope");
  Img_Scope->setMinimumSize(80, 40);
  // Makes the layout ignore the size of the pixmap. Otherwise the last picture would set the
  // label's preferred size and get in the way of shrinking the window.
  Img_Scope->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  // Without tracking, Qt reports moves only while a button is held, and the pointer position in
  // the scope would not follow.
  Img_Scope->setMouseTracking(true);
  Img_Scope->installEventFilter(this);
  layout->addWidget(Img_Scope);
  return page;
}

QWidget* TSRCalibForm::BuildDebugPage() {
  QWidget* page = Named(new QWidget, "TS_Debug");
  auto* layout = new QVBoxLayout(page);
  Mem_Debug = Named(new QPlainTextEdit, "Mem_Debug");
  Mem_Debug->setReadOnly(true);
  layout->addWidget(Mem_Debug);
  // Two buttons a row: four would need more than the window's width for their captions.
  auto* buttons = new QGridLayout;
  QPushButton* clear = Button("Btn_ClearDebugMessages", "clear debug messages");
  QPushButton* copy = Button("Btn_Copy2Clipboard", "copy to clipboard");
  Btn_PauseDebugOutput = Button("Btn_PauseDebugOutput", "pause");
  Btn_Menu = Button("Btn_Menu", "M", "Menu (with debugging functions for software tests)");
  buttons->addWidget(clear, 0, 0);
  buttons->addWidget(copy, 0, 1);
  buttons->addWidget(Btn_PauseDebugOutput, 1, 0);
  buttons->addWidget(Btn_Menu, 1, 1);
  layout->addLayout(buttons);
  // Belongs to the form and is captured by the lambda of the menu button, so it must live as long
  // as that button.
  auto* menu = new QMenu(this);
  menu->setObjectName("PM_Debug");
  connect(menu->addAction("Simulate ONE lost GPS sync pulse"), &QAction::triggered, this,
          [this] { MI_SimDetectorGlitchClick(); });
  connect(menu->addAction("Simulate ONE lost input sample"), &QAction::triggered, this,
          [this] { MI_SimLostSampleClick(); });
  connect(menu->addAction("Dump internal variables of the GPS pulse detector"), &QAction::triggered,
          this, [this] { MI_DumpGpsPulseDetectorVariablesClick(); });
  connect(menu->addAction("Help"), &QAction::triggered, this,
          [] { HELP_ShowHelpContext(kHelpDebug); });
  connect(clear, &QPushButton::clicked, this, [this] { Btn_ClearDebugMessagesClick(); });
  connect(copy, &QPushButton::clicked, this, [this] {
    Mem_Debug->selectAll();
    Mem_Debug->copy();
  });
  connect(Btn_PauseDebugOutput, &QPushButton::clicked, this,
          [this] { Btn_PauseDebugOutputClick(); });
  // Opens the menu just below the button; popup expects screen coordinates, hence the mapping.
  connect(Btn_Menu, &QPushButton::clicked, this,
          [menu, this] { menu->popup(Btn_Menu->mapToGlobal(QPoint(0, Btn_Menu->height()))); });
  return page;
}

// Builds the scope's menu once. Check marks, enabled items and the marked area's caption are
// brought up to date by PM_ScopeScreenPopup before each opening.
void TSRCalibForm::BuildScopeMenu() {
  PM_ScopeScreen = new QMenu(this);
  PM_ScopeScreen->setObjectName("PM_ScopeScreen");
  const auto item = [this](const char* caption, std::function<void()> act) {
    QAction* a = PM_ScopeScreen->addAction(caption);
    connect(a, &QAction::triggered, this, std::move(act));
    return a;
  };
  // The scope's zoom steps set RedrawRequest themselves, so the drawing that follows also goes
  // ahead while the display is paused.
  MI_ZoomIntoSelection = item("Zoom &in (into marked selection)", [this] {
    Scope.ZoomIntoSelection();
    DrawScope();
  });
  item("Zoom &out", [this] {
    Scope.ZoomOut();
    DrawScope();
  });
  item("&Reset zoom", [this] {
    Scope.ResetZoom();
    DrawScope();
  });
  item("Scroll left", [this] {
    Scope.Scroll(-1);
    DrawScope();
  });
  item("Scroll right", [this] {
    Scope.Scroll(1);
    DrawScope();
  });
  MI_SlowFade = item("Slow-fade image", [this] { MI_SlowFadeClick(); });
  item("Scope display mode .. (on 1st tab)", [this] { MI_ScopeDisplayModeClick(); });
  MI_ShowInterpolatedSegment =
      item("Show interpolated segments (orange)", [this] { MI_ShowInterpolatedSegmentClick(); });
  MI_ShowSubtractedSyncPulse = item("Show subtracted, reconstructed pulse (green)",
                                    [this] { MI_ShowSubtractedSyncPulseClick(); });
  item("Restart reconstructing pulse (for subtraction)",
       [this] { MI_RestartPulseReconstructionClick(); });
  MI_PauseDisplay = item("Pause display", [this] { MI_PauseDisplayClick(); });
  // Serves as a caption only, so choosing it does nothing.
  MI_MarkedArea = item("Marked:", [] {});
  item("Help (what this screen should look like..)", [this] {
    HELP_ShowHelpContext(SrCal_IsGpsAlgorithm(UConfig.SrCalibrator.Algorithm) ? kHelpScopeGps
                                                                              : kHelpScope);
  });
  for (QAction* a :
       {MI_SlowFade, MI_ShowInterpolatedSegment, MI_ShowSubtractedSyncPulse, MI_PauseDisplay})
    a->setCheckable(true);
}

// An empty selection gives -1, which is turned into 0 because the result is used as an array
// index.
int TSRCalibForm::ChosenAlgorithm() const { return std::max(0, CB_SRCalibAlgo->currentIndex()); }

// ---- Showing the settings ----------------------------------------------------------------

void TSRCalibForm::FormShow() {
  // IsModal must be set before this runs, since it decides the captions and the focus. UpdateDepth
  // is a counter and not a flag because the page methods called here raise it as well.
  ++UpdateDepth;
  Btn_ApplySRCalib->setText(IsModal ? "Ok" : "Apply");
  Btn_CloseSRCalib->setText(IsModal ? "Cancel" : "Close");
  ShowSrPage();
  ShowFoPage();
  if (IsModal) Cb_RefFrequency->setFocus();
  --UpdateDepth;
}

// Also runs after Apply, so the user sees the values as they were understood, including fallbacks
// for unreadable text.
void TSRCalibForm::ShowSrPage() {
  ++UpdateDepth;
  const T_SrCalibratorConfig& c = UConfig.SrCalibrator;
  Chk_CalibEnabled->setChecked(c.Enabled != 0);
  Chk_MeasureOnly->setChecked(c.MeasureOnly != 0);
  Chk_PulseOutput->setChecked(c.TestPulseOutput != 0);
  Chk_SubtractSyncPulse->setChecked(c.SubtractPulseFromInput != 0);
  Chk_GpsPhaseLock->setChecked(c.PhasesLockedToGPS != 0);
  Chk_NMEA_after_SyncPulse->setChecked(c.NMEA_late != 0);
  Chk_AlternativeAlgo->setChecked(c.AlternativeAlgorithm != 0);
  Chk_SRcalComplexInput->setChecked((c.ConnectTo & kIqBit) != 0);
  // A mode outside 0..2 from the settings selects the first entry; the algorithm below is treated
  // alike for 0..4.
  Cb_SyncdResample->setCurrentIndex(
      c.ResampleInputMode >= 0 && c.ResampleInputMode <= 2 ? c.ResampleInputMode : 0);
  Tint(Ed_CurrLockedSR, c.MeasureOnly != 0 ? QColor(Qt::lightGray) : QColor(Qt::white));
  CB_SRCalibAlgo->setCurrentIndex(c.Algorithm >= 0 && c.Algorithm <= 4 ? c.Algorithm : 0);
  FillSources(Cb_SRcal_SourceChannel, c.ConnectTo);
  // A plausible pulse rate gets a note behind the unit. The text remains editable and is evaluated
  // as a whole when applied.
  if (SrCal_IsGpsAlgorithm(c.Algorithm) && c.RefFrequency >= 0.1 && c.RefFrequency <= 100.0) {
    Cb_RefFrequency->setEditText(Fmt("####0.0####", c.RefFrequency) + " Hz [GPS pulse rate]");
  } else {
    Cb_RefFrequency->setEditText(Fmt("####0.000000####", c.RefFrequency) + " Hz");
  }
  // Zero means not specified and is shown as an empty field; Apply uses 0.0 as the fallback for
  // this field in return.
  Ed_SRCalib_Periodicity->setText(
      c.RefPeriodicity != 0.0 ? Fmt("0.00############", c.RefPeriodicity) + " Hz" : QString());
  // Light red points out that the NMEA algorithm is chosen while no bit rate is given.
  Tint(Ed_SRCalib_Periodicity, c.RefPeriodicity == 0.0 && c.Algorithm == SRCAL_ALGO_GPS_NMEA
                                   ? kLightRed
                                   : QColor(Qt::white));
  // The text may carry a prefix, 0.1 for instance showing as 100 with "m", so Apply reads this
  // field with Eval and not as a plain number.
  Ed_SyncPulseWidth->setText(QString::fromStdString(Scope_Eng(c.RefPulseWidth, UNIT_s)));
  // An unknown option leaves the box without a selection; Apply then keeps the stored option.
  Cb_ScopeOption->setCurrentIndex(
      c.ScopeOpt >= 0 && c.ScopeOpt < Cb_ScopeOption->count() ? c.ScopeOpt : -1);
  Ed_SRCalib_UpdateCycle->setText(Fmt("#0.#", c.UpdateCycle));
  Ed_ObservedBandwidth->setText(Fmt("####0.0#", c.CalibBandwidth));
  Ed_MaxSRLockOffset->setText(Fmt("#0.0", c.MaxOffset_ppm));
  Ed_SR_Averages->setText(QString::number(c.Averages));
  Ed_MinRefAmpl->setText(QString::number(c.MinRefAmpl));
  // Must come after the algorithm and the reference frequency have been filled in, as it reads
  // both controls.
  UpdateAlgorithmControls();
  --UpdateDepth;
}

// The frequency offset page has no controls that depend on each other, so filling them in is all
// that is needed.
void TSRCalibForm::ShowFoPage() {
  ++UpdateDepth;
  const T_FoCalibratorConfig& f = UConfig.FoCalibrator;
  Chk_FOC_Enabled->setChecked(f.Enabled != 0);
  Chk_FOcal_ComplexInput->setChecked((f.ConnectTo & kIqBit) != 0);
  Ed_FOC_RefFreq->setText(Fmt("####0.0000##", f.RefFrequency));
  Ed_FOC_Bandwidth->setText(Fmt("####0.0#", f.CalibBandwidth));
  Ed_FOC_MaxOffset->setText(Fmt("##0.0###", f.MaxFreqOffset));
  Ed_FOC_MinAmpl->setText(QString::number(f.MinRefAmpl));
  Ed_FOC_Averages->setText(QString::number(f.Averages));
  FillSources(Cb_FOcal_SourceChannel, f.ConnectTo);
  --UpdateDepth;
}

// Works from the algorithm chosen in the box, which may not have been applied yet, and not from
// UConfig.
void TSRCalibForm::UpdateAlgorithmControls() {
  ++UpdateDepth;
  const int algorithm = ChosenAlgorithm();
  // Indexed by algorithm number, so it needs one entry for each item of the algorithm box.
  static const char* const kPeriodicity[] = {
      "Periodicity:", "Periodicity:", "Bitrate:", "NMEA bit/s", "NMEA n/a"};
  Lab_SR_Periodicity->setText(kPeriodicity[algorithm]);
  // Grey marks the pulse width as having no use with the other algorithms; the field can still be
  // edited.
  Tint(Ed_SyncPulseWidth,
       SrCal_IsGpsAlgorithm(algorithm) ? QColor(Qt::white) : QColor(Qt::lightGray));
  if (SrCal_IsGpsAlgorithm(algorithm)) {
    const double f = Eval(Cb_RefFrequency->currentText(), 0.0);
    // A reference unsuited to GPS, say 77500 Hz left from another algorithm, is replaced by one
    // pulse per second. The negated test also catches a NaN, and unreadable text arrives here as
    // 0.
    if (!(f >= 0.1 && f <= 100.0)) Cb_RefFrequency->setEditText("1.0 Hz [GPS pulse rate]");
  }
  for (int n = 0; n < Cb_ScopeOption->count(); ++n) {
    Cb_ScopeOption->setItemText(
        n, QString("[%1]  %2").arg(n).arg(SrCal_GetScopeChannelName(algorithm, n)));
  }
  --UpdateDepth;
}

// ---- Choosing and applying ---------------------------------------------------------------

void TSRCalibForm::Cb_RefFrequencyChange() {
  // Runs on every keystroke in the editable box as well as on a choice from the list. Other
  // controls are filled in here, but UConfig stays unchanged until Apply.
  if (UpdateDepth != 0) return;
  ++UpdateDepth;
  const QString text = Cb_RefFrequency->currentText();
  const double f = Eval(text, 0.0);
  // A tone above half the sample rate cannot be represented: at 48000 Hz the limit is 24000 Hz.
  if (f > NominalRate() / 2) {
    SetStatusPanel("Audio SR too low !", true);
  } else {
    SetStatusPanel(QString(), false);
    // A known reference brings its algorithm, periodicity, update cycle and bandwidth along. For
    // an unknown one the fields keep what the user entered.
    const T_RefPreset p = SRCalib_PresetFor(f, Utf8(text));
    if (p.known) {
      CB_SRCalibAlgo->setCurrentIndex(p.algorithm);
      Ed_SRCalib_Periodicity->setText(QString::fromStdString(p.periodicity));
      Ed_SRCalib_UpdateCycle->setText(QString::fromStdString(p.updateCycle));
      Ed_ObservedBandwidth->setText(QString::fromStdString(p.bandwidth));
      // Not every preset has a limit; without one the present entry stays.
      if (!p.ppmLimit.empty()) Ed_MaxSRLockOffset->setText(QString::fromStdString(p.ppmLimit));
    }
  }
  --UpdateDepth;
  // Needed because the algorithm box may have changed above while its own handler was blocked by
  // UpdateDepth.
  UpdateAlgorithmControls();
}

void TSRCalibForm::CB_SRCalibAlgoChange() {
  if (UpdateDepth != 0) return;
  UpdateAlgorithmControls();
}

// Copies the page into UConfig, then restarts the calibrator. The earlier settings are kept for
// two purposes: as fallbacks for unreadable fields and to find out whether the audio settings are
// affected.
void TSRCalibForm::Btn_ApplySRCalibClick() {
  T_SrCalibratorConfig& c = UConfig.SrCalibrator;
  const T_SrCalibratorConfig old = c;
  c.Enabled = Chk_CalibEnabled->isChecked();
  c.MeasureOnly = Chk_MeasureOnly->isChecked();
  c.TestPulseOutput = Chk_PulseOutput->isChecked();
  c.SubtractPulseFromInput = Chk_SubtractSyncPulse->isChecked();
  c.PhasesLockedToGPS = Chk_GpsPhaseLock->isChecked();
  c.NMEA_late = Chk_NMEA_after_SyncPulse->isChecked();
  c.AlternativeAlgorithm = Chk_AlternativeAlgo->isChecked();
  c.ResampleInputMode = std::max(0, Cb_SyncdResample->currentIndex());
  c.Algorithm = ChosenAlgorithm();
  // Joins the tap number with the I/Q flag in one value, which ShowSrPage and FillSources take
  // apart again.
  c.ConnectTo = ChosenTap(Cb_SRcal_SourceChannel, old.ConnectTo) |
                (Chk_SRcalComplexInput->isChecked() ? kIqBit : 0);
  c.MinRefAmpl = IntOr(Ed_MinRefAmpl->text(), kDefaultMinLevel);
  c.RefFrequency = SRCalib_ExactReference(Eval(Cb_RefFrequency->currentText(), old.RefFrequency));
  c.RefPeriodicity = Eval(Ed_SRCalib_Periodicity->text(), 0.0);
  c.RefPulseWidth = Eval(Ed_SyncPulseWidth->text(), 0.0);
  c.UpdateCycle = FloatOr(Ed_SRCalib_UpdateCycle->text(), old.UpdateCycle);
  c.CalibBandwidth = FloatOr(Ed_ObservedBandwidth->text(), old.CalibBandwidth);
  c.MaxOffset_ppm = FloatOr(Ed_MaxSRLockOffset->text(), old.MaxOffset_ppm);
  c.Averages = Averages(Ed_SR_Averages->text());
  if (Cb_ScopeOption->currentIndex() >= 0) c.ScopeOpt = Cb_ScopeOption->currentIndex();
  // Only these three settings make an update of the audio settings necessary; the rest are covered
  // by restarting the calibrator.
  if (c.Enabled != old.Enabled || c.MeasureOnly != old.MeasureOnly ||
      c.ResampleInputMode != old.ResampleInputMode)
    RequestAudioSettingsUpdate();
  ShowSrPage();
  // No counter equals -1, so the next timer tick shows results and status afresh even if nothing
  // new was measured.
  lastSrStatusChanges_ = lastSrMeasureCount_ = lastPulseStatusChanges_ = -1;
  // Unlike the others, this counter is set to the present value, so that a result from before the
  // change is not added to the history.
  lastSrResultCount_ = SrCal_ReadResults(&SoundCalibrators.SampleRate).ResultCount;
  Scope.ClearImage = Scope.RedrawRequest = true;
  // Comes last, so the restart is requested only when all new settings are in place.
  SrCal_RequestReinit(&SoundCalibrators.SampleRate);
  // Ends exec with Accepted, which ShowSRCalibFormModal returns as true.
  if (IsModal) accept();
}

// Also serves the Close button of the frequency offset page. Used modally it has to reject, so
// that the caller learns the dialog was cancelled.
void TSRCalibForm::Btn_CloseSRCalibClick() {
  if (IsModal) {
    reject();
  } else {
    close();
  }
}

// Stores just the check boxes that need no Apply. No restart is requested, so the measurement
// carries on.
void TSRCalibForm::ApplyOptionsImmediately() {
  if (UpdateDepth != 0) return;
  T_SrCalibratorConfig& c = UConfig.SrCalibrator;
  c.Enabled = Chk_CalibEnabled->isChecked();
  c.SubtractPulseFromInput = Chk_SubtractSyncPulse->isChecked();
  c.TestPulseOutput = Chk_PulseOutput->isChecked();
  c.AlternativeAlgorithm = Chk_AlternativeAlgo->isChecked();
  c.PhasesLockedToGPS = Chk_GpsPhaseLock->isChecked();
  c.NMEA_late = Chk_NMEA_after_SyncPulse->isChecked();
}

void TSRCalibForm::Cb_SyncdResampleClick() {
  if (UpdateDepth != 0) return;
  UConfig.SrCalibrator.ResampleInputMode = std::max(0, Cb_SyncdResample->currentIndex());
  RequestAudioSettingsUpdate();
}

void TSRCalibForm::Cb_ScopeOptionChange() {
  // Index -1 means nothing is selected; storing it would put an invalid option into the settings.
  if (UpdateDepth != 0 || Cb_ScopeOption->currentIndex() < 0) return;
  UConfig.SrCalibrator.ScopeOpt = Cb_ScopeOption->currentIndex();
  SrCal_PublishSettings();  // the sound thread passes it to the calibrator
  // Another channel can have other ranges, so the old zoom is dropped. The redraw request lets the
  // drawing below go ahead while paused.
  Scope.ResetView = Scope.RedrawRequest = true;
  PageControl->setCurrentWidget(TS_Scope);
  DrawScope();
}

// Follows the same pattern as the other Apply, with the old settings as fallbacks. It never ends a
// modal dialog; only the first page's button does.
void TSRCalibForm::Btn_ApplyFoCalibClick() {
  T_FoCalibratorConfig& f = UConfig.FoCalibrator;
  const T_FoCalibratorConfig old = f;
  f.Enabled = Chk_FOC_Enabled->isChecked();
  f.ConnectTo = ChosenTap(Cb_FOcal_SourceChannel, old.ConnectTo) |
                (Chk_FOcal_ComplexInput->isChecked() ? kIqBit : 0);
  f.MinRefAmpl = IntOr(Ed_FOC_MinAmpl->text(), kDefaultMinLevel);
  f.RefFrequency = FloatOr(Ed_FOC_RefFreq->text(), old.RefFrequency);
  f.CalibBandwidth = FloatOr(Ed_FOC_Bandwidth->text(), old.CalibBandwidth);
  f.MaxFreqOffset = FloatOr(Ed_FOC_MaxOffset->text(), old.MaxFreqOffset);
  f.Averages = Averages(Ed_FOC_Averages->text());
  ShowFoPage();
  SrCal_RequestReinit(&SoundCalibrators.FreqOffset);
}

void TSRCalibForm::Btn_SRtoTableClick() {
  // Only a running calibrator supplies a rate worth storing, so the table is left alone in any
  // other state.
  if (SOUND_GetComponentState(COMPONENT_SR_CALIBRATOR) != COMPONENT_ACTIVE) {
    SetStatusPanel("cannot set SR", true);
    return;
  }
  // The table is addressed by whole nominal rates, so any fraction is cut off.
  const int nominal = static_cast<int>(std::trunc(NominalRate()));
  const T_SrCalResults r = SrCal_ReadResults(&SoundCalibrators.SampleRate);
  // On success the field shows the rate read back from the table instead of the one handed over.
  if (SetSampleRateCorrection(nominal, r.MeasuredSampleRate)) {
    Ed_SRinTable->setText(Fmt("###0.000000", GetCalibratedRateForNominal(nominal)));
  } else {
    SetStatusPanel("new SR rejected", true);
  }
}

void TSRCalibForm::SetStatusPanel(const QString& text, bool red) {
  Pnl_Status->setText(text);
  if (red) {
    // Starts from the label's own palette, so the background tint of the calibrator state is kept
    // under the red text.
    QPalette p = Pnl_Status->palette();
    p.setColor(QPalette::WindowText, Qt::red);
    Pnl_Status->setPalette(p);
  } else {
    Pnl_Status->setPalette(QPalette());
  }
}

// ---- Debug page --------------------------------------------------------------------------

void TSRCalibForm::AppendLimited(QPlainTextEdit* memo, const QString& line) {
  // Cuts well below the limit, so that trimming is rare: at 12001 characters the last 10000 are
  // kept, and about 2000 more fit before the next cut. The test comes before the new line is
  // added, so the text can exceed the limit by one line.
  QString text = memo->toPlainText();
  if (text.size() > kMemoLimit) {
    memo->setPlainText(text.right(kMemoKeep));
  }
  memo->appendPlainText(line);
  // Keeps the newest line in view.
  memo->verticalScrollBar()->setValue(memo->verticalScrollBar()->maximum());
}

void TSRCalibForm::DrainMessages() {
  // Reads and resets the request in one step, so one that arrives in between is not lost.
  const bool dump = PulseDet_ShowDebugPage.exchange(0) != 0;
  // While paused the messages stay in their queues and are not taken out. A requested dump
  // overrides the pause and brings this page to the front.
  if (debugPaused_ && !dump) return;
  for (const char* m = PulseDet_GetNextMessage(); m != nullptr; m = PulseDet_GetNextMessage())
    AppendLimited(Mem_Debug, AnalyserTextToQString(m));
  for (const char* m = TIM_GetNextRingMessage(); m != nullptr; m = TIM_GetNextRingMessage())
    AppendLimited(Mem_Debug, AnalyserTextToQString(m));
  if (dump) PageControl->setCurrentWidget(TS_Debug);
}

// Also empties the detector's queue, or the next timer tick would bring waiting messages straight
// back.
void TSRCalibForm::Btn_ClearDebugMessagesClick() {
  Mem_Debug->clear();
  PulseDet_ClearMessages();
}

void TSRCalibForm::Btn_PauseDebugOutputClick() {
  debugPaused_ = !debugPaused_;
  // The caption names what the next click will do, not the present state.
  Btn_PauseDebugOutput->setText(debugPaused_ ? "continue" : "pause");
}

void TSRCalibForm::MI_SimDetectorGlitchClick() {
  // The request field holds a single value, so a second request replaces one that has not been
  // picked up yet. The same goes for the two handlers below.
  SoundCalibrators.SampleRate.PulseDetector.DebugRequest.store(PULSEDET_DEBUG_LOSE_PULSE);
}

void TSRCalibForm::MI_SimLostSampleClick() {
  SoundCalibrators.SampleRate.PulseDetector.DebugRequest.store(PULSEDET_DEBUG_DROP_SAMPLE);
}

void TSRCalibForm::MI_DumpGpsPulseDetectorVariablesClick() {
  SoundCalibrators.SampleRate.PulseDetector.DebugRequest.store(PULSEDET_DEBUG_DUMP);
}

// ---- Timer -------------------------------------------------------------------------------

void TSRCalibForm::AppendHistory() {
  const T_SrCalResults r = SrCal_ReadResults(&SoundCalibrators.SampleRate);
  // Called for each new measurement, but adds a line only when the result counter has moved, since
  // one result can remain valid over several measurements.
  if (r.ResultCount == lastSrResultCount_) return;
  lastSrResultCount_ = r.ResultCount;
  AppendLimited(Mem_SR_History, " " + SignedPpm(r.MeasuredOffset_ppm));
}

// Leaves at once when no measurement was added since the last tick, which spares the labels
// needless repainting. Apply resets the counter to force a refresh.
void TSRCalibForm::ShowSrResults() {
  const T_SrCalResults r = SrCal_ReadResults(&SoundCalibrators.SampleRate);
  if (r.MeasureCount == lastSrMeasureCount_) return;
  lastSrMeasureCount_ = r.MeasureCount;
  Ed_CurrLockedSR->setText(Fmt("###0.000000", r.MeasuredSampleRate));
  Ed_SRinTable->setText(
      Fmt("###0.000000", GetCalibratedRateForNominal(static_cast<int>(std::trunc(NominalRate())))));
  // Goes by the algorithm the results were made with, not by the choice in the box, which may be
  // newer.
  switch (r.Algorithm) {
    case SRCAL_ALGO_GOERTZEL:
    case SRCAL_ALGO_MSK: {
      Lab_DecimationScheme->setText(
          "SampR: start=" + Fmt("####0.000000' Hz'", r.InitialSampleRate) + "  " +
          SignedPpm(r.MeasuredOffset_ppm) + " ppm");
      AppendHistory();
      Lab_SignalLevels->setText("RefSig: meas'd " +
                                Fmt("###0.000000' Hz'", r.MeasuredRefFrequency) +
                                ", ampl=" + Fmt("##0.0", r.RefLevel));
      QString lock = "Error Integral=" + Fmt("#.00000", r.PhaseErrorSum);
      if (r.Algorithm == SRCAL_ALGO_MSK) lock += " Dec=" + QString::number(r.DecimationRatio);
      Lab_RefLockPhase->setText(lock + " Rbw=" + Fmt("#.000' Hz'", r.BinWidth));
      Lab_SRTimeInfo->clear();
      break;
    }
    case SRCAL_ALGO_GPS_NMEA:
    case SRCAL_ALGO_GPS: {
      // The detector supplies its lines ready-made. PULSEDET_INFO_LINES must not exceed the number
      // of labels listed here.
      QLabel* labels[] = {Lab_DecimationScheme, Lab_SignalLevels, Lab_RefLockPhase, Lab_SRTimeInfo};
      for (int i = 0; i < PULSEDET_INFO_LINES; ++i)
        labels[i]->setText(AnalyserTextToQString(r.InfoLines[i]));
      QPalette p = Lab_SRTimeInfo->palette();
      // Turns red when system time and GPS time differ by more than 5 in either direction.
      p.setColor(QPalette::WindowText, std::fabs(r.SystemMinusGps) > 5.0 ? Qt::red : Qt::black);
      Lab_SRTimeInfo->setPalette(p);
      AppendHistory();
      break;
    }
    default: {
      QString stages;
      for (int i = 0; i < r.ActiveStages; ++i)
        stages += (i ? "*" : "") + QString::number(r.StageRatios[i]);
      Lab_DecimationScheme->setText("Decimation: " + stages + " = " +
                                    QString::number(r.DecimationRatio));
      Lab_SignalLevels->setText(LevelLine(r));
      Lab_RefLockPhase->setText("Phase=" + Degrees("##0.0#", r.Phase) +
                                "  DeltaPhi=" + Degrees("##0.000###", r.DeltaPhi));
      Lab_SRTimeInfo->clear();
    }
  }
}

// Counterpart of ShowSrResults for the frequency offset, with a counter of its own because the two
// calibrators measure independently.
void TSRCalibForm::ShowFoResults() {
  const T_SrCalResults r = SrCal_ReadResults(&SoundCalibrators.FreqOffset);
  if (r.MeasureCount == lastFoMeasureCount_) return;
  lastFoMeasureCount_ = r.MeasureCount;
  Ed_FOC_MeasuredFreq->setText(Fmt("###0.00######", r.MeasuredFrequency));
  Lab_FOC_Phase->setText("Phase=" + Degrees("##0.0", r.Phase) +
                         "  Ref=" + Degrees("##0.0", r.GoodPhase));
  Lab_FOC_Levels->setText(LevelLine(r));
  Ed_FOC_AvrgOffset->setText(Fmt("#0.000####", r.AverageFreqOffset));
}

void TSRCalibForm::ShowStatusPanels() {
  const T_SrCalResults sr = SrCal_ReadResults(&SoundCalibrators.SampleRate);
  const T_SrCalResults fo = SrCal_ReadResults(&SoundCalibrators.FreqOffset);
  const bool gps = SrCal_IsGpsAlgorithm(sr.Algorithm);
  // The GPS algorithms report through a status line of their own. Its change counter is remembered
  // separately, so that switching algorithms never compares the counts of two different lines.
  const T_SrCalStatusLine& line = gps ? sr.PulseLine : sr.Line;
  int& last = gps ? lastPulseStatusChanges_ : lastSrStatusChanges_;
  // A disabled calibrator counts as state 0 whatever it last reported, which gives the neutral
  // colour.
  const int srState = UConfig.SrCalibrator.Enabled != 0 ? line.Status : 0;
  if (srState != lastSrStatus_) {
    Tint(Pnl_Status, StateColor(srState));
    lastSrStatus_ = srState;
  }
  // The text is replaced only when the calibrator reports a change, so a message from
  // SetStatusPanel stays readable until then.
  if (line.StatusChanges != last) {
    last = line.StatusChanges;
    Pnl_Status->setText(AnalyserTextToQString(line.StatusText));
  }
  const int foState = UConfig.FoCalibrator.Enabled != 0 ? fo.Line.Status : 0;
  if (foState != lastFoStatus_) {
    Tint(Pnl_FOC_Status, StateColor(foState));
    lastFoStatus_ = foState;
  }
  if (fo.Line.StatusChanges != lastFoStatusChanges_) {
    lastFoStatusChanges_ = fo.Line.StatusChanges;
    Pnl_FOC_Status->setText(AnalyserTextToQString(fo.Line.StatusText));
  }
}

void TSRCalibForm::Timer1Timer() {
  DrainMessages();
  ShowSrResults();
  ShowFoResults();
  ShowStatusPanels();
  const T_SrCalResults r = SrCal_ReadResults(&SoundCalibrators.SampleRate);
  // Draws on new input blocks, on a new measurement or on request, so an idle calibrator does not
  // cost a redraw at every tick.
  if (r.BlockCounter != lastBlockCounter_ || r.MeasureCount != lastScopeMeasureCount_ ||
      Scope.RedrawRequest) {
    lastBlockCounter_ = r.BlockCounter;
    lastScopeMeasureCount_ = r.MeasureCount;
    DrawScope();
  }
}

// ---- Scope -------------------------------------------------------------------------------

void TSRCalibForm::DrawScope() {
  // A pause holds back only the routine drawings. Zooming, resizing or a changed option sets
  // RedrawRequest and still gets through.
  if (scopePaused_ && !Scope.RedrawRequest) return;
  T_ScopeSettings s;
  s.Options = UConfig.SrCalibrator.Options;
  s.Algorithm = UConfig.SrCalibrator.Algorithm;
  s.MinRefAmpl = UConfig.SrCalibrator.MinRefAmpl;
  s.SubtractPulse = UConfig.SrCalibrator.SubtractPulseFromInput != 0;
  // Without the hook there is no averager, and Draw leaves out the reconstructed pulse.
  s.Averager = SRCalibWindowPeers.PulseAverager ? SRCalibWindowPeers.PulseAverager() : nullptr;
  // If nothing was drawn, the label keeps its previous picture.
  if (Scope.Draw(&SoundCalibrators.SampleRate, s, Img_Scope->size()))
    Img_Scope->setPixmap(QPixmap::fromImage(Scope.Bitmap));
}

void TSRCalibForm::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // Only requests the drawing; the next timer tick does it once, at the size the label has by
  // then, even after a whole series of resize events.
  Scope.ResetView = Scope.ClearImage = Scope.RedrawRequest = true;
}

void TSRCalibForm::keyPressEvent(QKeyEvent* event) {
  // QDialog would press its default button on Return and reject the dialog on Escape, so a key
  // typed into a field could close the window.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
      event->key() == Qt::Key_Escape) {
    event->accept();  // swallowed
    return;
  }
  QDialog::keyPressEvent(event);
}

bool TSRCalibForm::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == Lab_CalibTable || watched == Lab_CalibTable2) &&
      event->type() == QEvent::MouseButtonPress) {
    if (SRCalibWindowPeers.ShowConfigAudioIo) SRCalibWindowPeers.ShowConfigAudioIo();
    return true;
  }
  const QEvent::Type type = event->type();
  // Everything except the three kinds of scope mouse event goes to the base class; handled events
  // end here.
  if (watched != Img_Scope || (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
                               type != QEvent::MouseButtonRelease))
    return QDialog::eventFilter(watched, event);
  const auto* mouse = static_cast<QMouseEvent*>(event);  // a mouse event by its type
  const int x = static_cast<int>(mouse->position().x());
  const int y = static_cast<int>(mouse->position().y());
  if (type == QEvent::MouseButtonPress)
    Img_ScopeMouseDown(x, y);
  else if (type == QEvent::MouseMove)
    Img_ScopeMouseMove(x, y, (mouse->buttons() & Qt::LeftButton) != 0);
  else
    Img_ScopeMouseUp(x, y);
  return true;
}

void TSRCalibForm::Img_ScopeMouseDown(int x, int y) { Scope.MouseDown(x, y); }

void TSRCalibForm::Img_ScopeMouseMove(int x, int y, bool leftButton) {
  if (leftButton) {
    Scope.MouseDrag(x, y);
  } else {
    Scope.MouseMove(x, y);
  }
}

void TSRCalibForm::Img_ScopeMouseUp(int x, int y) {
  // The result is ignored on purpose of the menu: a plain click opens it just as the end of a drag
  // does.
  Scope.MouseUp(x, y);
  PM_ScopeScreenPopup();
  int px = 0, py = 0;
  // The menu opens at the screen position of the mouse, and not at all when that position is
  // unavailable.
  if (GetMousePosIfDesktopActive(&px, &py)) PM_ScopeScreen->popup(QPoint(px, py));
}

// Takes the check marks from the settings each time, which overrides the toggling Qt does by
// itself when a checkable item is clicked.
void TSRCalibForm::PM_ScopeScreenPopup() {
  const T_SrCalibratorConfig& c = UConfig.SrCalibrator;
  const bool gps = SrCal_IsGpsAlgorithm(c.Algorithm);
  MI_ZoomIntoSelection->setEnabled(Scope.HaveMarked);
  MI_SlowFade->setChecked((c.Options & SCOPE_OPT_SLOW_FADE) != 0);
  MI_ShowInterpolatedSegment->setEnabled(gps);
  MI_ShowInterpolatedSegment->setChecked((c.Options & SCOPE_OPT_INTERPOLATED) != 0);
  // With the NMEA algorithm a pulse is shown only while subtraction is on; the plain GPS algorithm
  // allows the item regardless of that setting.
  MI_ShowSubtractedSyncPulse->setEnabled(
      (c.SubtractPulseFromInput != 0 && c.Algorithm == SRCAL_ALGO_GPS_NMEA) ||
      c.Algorithm == SRCAL_ALGO_GPS);
  MI_ShowSubtractedSyncPulse->setChecked((c.Options & SCOPE_OPT_SUBTRACTED_PULSE) != 0);
  MI_PauseDisplay->setChecked(scopePaused_);
  MI_MarkedArea->setText(QString::fromStdString(Scope.MarkedAreaCaption()));
}

void TSRCalibForm::MI_SlowFadeClick() {
  UConfig.SrCalibrator.Options ^= SCOPE_OPT_SLOW_FADE;
  // Without fading, the remains of older curves have to go at once, hence the cleared image.
  if ((UConfig.SrCalibrator.Options & SCOPE_OPT_SLOW_FADE) == 0) Scope.ClearImage = true;
  Scope.RedrawRequest = true;
  DrawScope();
}

void TSRCalibForm::MI_ShowInterpolatedSegmentClick() {
  UConfig.SrCalibrator.Options ^= SCOPE_OPT_INTERPOLATED;
  Scope.RedrawRequest = true;
  DrawScope();
}

void TSRCalibForm::MI_ShowSubtractedSyncPulseClick() {
  UConfig.SrCalibrator.Options ^= SCOPE_OPT_SUBTRACTED_PULSE;
  Scope.RedrawRequest = true;
  DrawScope();
}

void TSRCalibForm::MI_RestartPulseReconstructionClick() {
  T_PeriodicAverager* a =
      SRCalibWindowPeers.PulseAverager ? SRCalibWindowPeers.PulseAverager() : nullptr;
  // Starts the average afresh; without an averager there is nothing to restart.
  if (a != nullptr) PerAvg_Clear(a);
}

// Stops the routine drawing here and passes the state on to the pulse detector, so both have to
// change together.
void TSRCalibForm::MI_PauseDisplayClick() {
  scopePaused_ = !scopePaused_;
  SoundCalibrators.SampleRate.PulseDetector.PauseDisplay.store(scopePaused_ ? 1 : 0);
}

// The display mode is chosen on the first page, so this item goes there and opens the list.
void TSRCalibForm::MI_ScopeDisplayModeClick() {
  PageControl->setCurrentWidget(TS_SRCalibrator);
  Cb_ScopeOption->showPopup();
}

// ---- The one window ----------------------------------------------------------------------

void ShowSRCalibForm(QWidget* owner) {
  // The owner matters only when the form is created; a later call with another owner reuses the
  // existing form.
  if (Form == nullptr) Form = new TSRCalibForm(owner);
  Form->IsModal = false;
  Form->FormShow();
  Form->show();
  Form->raise();
}

// Blocks until the dialog is applied or cancelled. IsModal goes back to false afterwards, so the
// buttons behave as in a normal window again.
bool ShowSRCalibFormModal(QWidget* owner) {
  if (Form == nullptr) Form = new TSRCalibForm(owner);
  Form->IsModal = true;
  Form->FormShow();
  const bool ok = Form->exec() == QDialog::Accepted;
  Form->IsModal = false;
  return ok;
}

// Gives null when the window was never opened or has been deleted, so callers must test the
// result.
TSRCalibForm* SRCalibForm_Existing() { return Form; }
