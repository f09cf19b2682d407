/*
 * Shows and edits the settings of one of two FFT filters at a time, and starts, bypasses and
 * applies them. A user's edit runs through Changed: ReadControls stores the controls in UConfig
 * and the curves, then FilterCtrl_ApplyToFilter hands the result to the running filter and the
 * graph is painted. The other way, ShowSettings fills the controls from settings and curve, with
 * updating_ raised so that this does not come back as an edit. Changes made elsewhere are noticed
 * by a 200 ms timer, which compares change counters and the flag refreshRequested_ with what it
 * showed last. The window registers itself in FilterCtrl_Peers and must leave there before it is
 * destroyed.
 */
#include "analyser/dsp/fftfilter/filter_control_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTableWidget>
#include <QTimer>
#include <cmath>
#include <cstdlib>

#include "analyser/common/float_pattern.h"
#include "analyser/common/help_launcher.h"
#include "analyser/common/widgets/help_context.h"
#include "analyser/common/window_text.h"
#include "analyser/dsp/fft/dsp_maths.h"
#include "analyser/dsp/fftfilter/fft_filter_plugin.h"
#include "analyser/dsp/fftfilter/filter_control.h"
#include "analyser/dsp/fftfilter/filter_spectrum_display.h"
#include "analyser/settings/user_config.h"

// The entries ShowStartupText and EvalExpression are tested for null before each use here; without
// them the startup text is dropped and numbers are read with strtod.
T_FilterWindowPeers FilterWindow_Peers;

namespace {

// A QPointer becomes null by itself when the widget is destroyed, so Existing then returns null
// and Instance builds a new window.
QPointer<TFilterControlForm> g_form;

// Background of an edit field whose value Recolour finds out of range; the value is stored and
// applied all the same.
const QColor kInvalid(255, 191, 191);

// Option bits of the check-list items 0 .. 14; -1 the "same for all" flag, -2 none, -3 and -4
// the window's display options (input, output spectrum).
constexpr int kOptionBits[15] = {0x1,   0x4,    -1,    -2,     -3,     -4,      0x100,  0x200,
                                 0x400, 0x1000, 0x800, 0x8000, 0x4000, 0x10000, 0x20000};
// Paired with kOptionBits by position: item i of the list shows text i and switches bit i, so both
// arrays must keep the same order and length.
const char* const kOptionTexts[15] = {"Denoiser (DN)",
                                      "Frequency-selective limiter",
                                      "Same params for all chns",
                                      " ( reserved option )",
                                      "Show input spectrum (green)",
                                      "Show output spectrum (cyan)",
                                      "I/Q input (Q = 2nd chn)",
                                      "I/Q output (Q = 2nd chn)",
                                      "Reject negative frequencies",
                                      "Chirp Filter (experimental)",
                                      "FFT-windowing on output",
                                      "Show passband on freq.scale",
                                      "Show autonotch avrg spectrum (red)",
                                      "Show autonotch thresholds (orange)",
                                      "Show autonotch centers (orange pins)"};
// A bit of FftFilterOptions that has no item in the check list; the control dark_ carries it, so
// ReadControls clears and sets it apart from the list.
constexpr int kDarkBackground = 0x40000;

QString Format(const char* pattern, double v) {
  char text[48];
  FormatFloatPattern(pattern, v, text, sizeof text);
  return text;
}

// Replaces just the Base role in the widget's own palette; the usual colour is put back by passing
// the form's Base colour, as Recolour does.
void Paint(QWidget* w, const QColor& c) {
  QPalette p = w->palette();
  p.setColor(QPalette::Base, c);
  w->setPalette(p);
}

// Gives a reference into UConfig, so assignments through it change the stored configuration at
// once. i must be 0 or 1; it is not checked.
T_FftFilterConfig& Settings(int i) { return UConfig.FftFilter[i]; }

void StartupText(const char* text) {
  if (FilterWindow_Peers.ShowStartupText != nullptr) FilterWindow_Peers.ShowStartupText(text);
}

}  // namespace

// The order matters: the controls must exist before RestoreWindowState sizes and selects them, and
// the curves take the settings before the timer starts to show them. The peers are connected last,
// when their callbacks find a complete window.
TFilterControlForm::TFilterControlForm(QWidget* owner) : QWidget(owner, Qt::Window) {
  StartupText("creating filter control form");
  setObjectName("FilterControlForm");
  setWindowTitle("Filter Control Window");
  if (g_form == nullptr) g_form = this;  // the one window
  resize(860, 560);
  BuildControls();
  HelpContext_SetWindow(this, 800);
  RestoreWindowState();
  FilterCtrl_ConfigToCurves();
  InstallHooks();
  timer_ = new QTimer(this);
  connect(timer_, &QTimer::timeout, this, [this] { Timer1Timer(); });
  timer_->start(200);
  UpdateFreqLimits();
  if (g_form == this) ConnectFilterPeers();
  StartupText("created filter control form");
}

// The peers are plain function pointers, so the lambdas can capture nothing and reach the window
// through g_form without testing it. They may therefore stay registered just as long as g_form is
// alive; the destructor takes them out.
void TFilterControlForm::ConnectFilterPeers() {
  T_FilterCtrlPeers& p = FilterCtrl_Peers;
  p.ClearPluginMessages = [] { g_form->messages_->clear(); };
  p.AddPluginMessage = [](const char* line) { g_form->AddMessage(AnalyserTextToQString(line)); };
  p.ShowPluginMessage = [](const char* text) {
    g_form->message_->setText(AnalyserTextToQString(text));
  };
  p.RefreshPluginParameters = [] { g_form->ShowPluginParams(); };
  // Sets a flag instead of refilling the controls on the spot: the next timer tick does the work,
  // and several requests between two ticks cost one refresh.
  p.RefreshFields = [] { g_form->refreshRequested_ = true; };
}

// g_form still points here while this body runs, because Qt clears it later, in the base class
// destructor. The test keeps a second form from removing the entries of the registered one.
TFilterControlForm::~TFilterControlForm() {
  if (g_form == this) {
    T_FilterCtrlPeers& p = FilterCtrl_Peers;
    p.ClearPluginMessages = nullptr;
    p.AddPluginMessage = nullptr;
    p.ShowPluginMessage = nullptr;
    p.RefreshPluginParameters = nullptr;
    p.RefreshFields = nullptr;
  }
  // The filters can outlive the window, so their spectrum hooks are switched off here; the hook
  // function is passed again with the flag false.
  for (CFftFilter* f : FilterCtrl_Peers.Filters) {
    if (f == nullptr) continue;
    f->SetInputSpectrumHook(FilterCtrl_InputSpectrumHook, false);
    f->SetOutputSpectrumHook(FilterCtrl_OutputSpectrumHook, false);
  }
}

// The owner counts just for the call that creates the window; later calls return the existing one
// and ignore it.
TFilterControlForm* TFilterControlForm::Instance(QWidget* owner) {
  if (g_form == nullptr) g_form = new TFilterControlForm(owner);
  return g_form;
}

TFilterControlForm* TFilterControlForm::Existing() { return g_form; }

// Places an optional label and an edit field. With a label at x = 4 the field starts at 126; with
// a null label it starts at x itself. Changed is tied to editingFinished, which setText does not
// emit, so filling the fields from code triggers nothing.
QLineEdit* TFilterControlForm::Edit(QWidget* parent, const char* name, const char* label, int x,
                                    int y, int w) {
  if (label != nullptr) (new QLabel(label, parent))->setGeometry(x, y, 121, 18);  // up to the edit
  QLineEdit* e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setGeometry(x + (label != nullptr ? 122 : 0), y, w, 20);
  connect(e, &QLineEdit::editingFinished, this, [this] { Changed(); });
  return e;
}

// Builds the tabs in a fixed order, since Timer1Timer knows the Test page by its index 4. A tab
// inserted before it would need that number changed.
void TFilterControlForm::BuildControls() {
  pages_ = new QTabWidget(this);
  pages_->setGeometry(0, 0, 860, 520);
  QWidget* graphPage = new QWidget;
  graphPage->setObjectName("Graph");
  BuildGraphPage(graphPage);
  pages_->addTab(graphPage, "Graph");
  QWidget* files = new QWidget;
  BuildFilesPage(files);
  pages_->addTab(files, "Import/export");
  QWidget* special = new QWidget;
  BuildSpecialPage(special);
  pages_->addTab(special, "Special");
  QWidget* plugin = new QWidget;
  BuildPluginPage(plugin);
  pages_->addTab(plugin, "Plugin");
  QWidget* test = new QWidget;
  BuildTestPage(test);
  pages_->addTab(test, "Test");
  // Connected after the tabs are added, because adding the first one already changes the current
  // page, at a time when tests_ does not exist yet.
  connect(pages_, &QTabWidget::currentChanged, this, [this] { UpdateTestPage(); });
  const struct {
    const char *name, *caption;
    int x;
  } buttons[] = {{"Btn_StartStop", "Start", 4}, {"Btn_Bypass", "Bypass", 88},
                 {"Btn_Apply", "Apply !", 172}, {"Btn_Menu", "Menu", 256},
                 {"Btn_Help", "Help", 340},     {"Btn_Close", "Close", 424}};
  // The buttons share one handler that picks the action by object name. It reads menu_ when
  // clicked, so the menu may be created after this loop. Start and bypass are kept as members
  // because UpdateButtons rewrites their captions.
  for (const auto& b : buttons) {
    QPushButton* button = new QPushButton(b.caption, this);
    button->setObjectName(b.name);
    button->setGeometry(b.x, 526, 80, 26);
    const QString name = b.name;
    connect(button, &QPushButton::clicked, this, [this, name, button] {
      if (name == "Btn_StartStop") StartStop();
      if (name == "Btn_Bypass") Bypass();
      if (name == "Btn_Apply") Apply();
      if (name == "Btn_Menu") menu_->popup(button->mapToGlobal(QPoint(0, button->height())));
      if (name == "Btn_Help") HELP_ShowHelpContext(800);
      if (name == "Btn_Close") close();
    });
    if (name == "Btn_StartStop") startStop_ = button;
    if (name == "Btn_Bypass") bypass_ = button;
  }
  message_ = new QLabel(this);
  message_->setObjectName("Lab_DesignerOrPluginMsg");
  message_->setGeometry(510, 530, 340, 18);
  menu_ = new QMenu(this);
  menu_->setObjectName("PopMeUp");
  QAction* running = menu_->addAction("Filter Running", this, [this] { StartStop(); });
  running->setObjectName("Menu_FilterRunning");
  menu_->addAction("Flip displayed channel", this, [this] { SetDisplayedFilter(1 - filter_); })
      ->setObjectName("MI_FlipChannel");
  QAction* onTop = menu_->addAction("Stay on top");
  onTop->setObjectName("MI_StayOnTop");
  onTop->setCheckable(true);
  connect(onTop, &QAction::toggled, this, [this](bool on) {
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    UConfig.FilterControlForm.FormStyle = on ? 1 : 0;
  });
}

// The combo boxes report through activated and the check box through clicked, signals that Qt
// sends for user actions but not for setCurrentIndex or setChecked. ShowSettings can thus set them
// without starting an edit.
void TFilterControlForm::BuildOptionsPanel(QWidget* panel) {
  (new QLabel("Filter type", panel))->setGeometry(4, 4, 120, 18);
  type_ = new QComboBox(panel);
  type_->setObjectName("CB_FftFilterType");
  // The position in this list is the stored FftFilterType, 0 to 4, so the order must not change.
  type_->addItems({"custom filter", "lowpass", "highpass", "bandpass", "band reject"});
  type_->setGeometry(126, 4, 120, 20);
  connect(type_, QOverload<int>::of(&QComboBox::activated), this, [this] { Changed(); });
  fc_ = Edit(panel, "Ed_FftFC", "Center / cutoff [Hz]", 4, 28);
  bw_ = Edit(panel, "Ed_FftBW", "Bandwidth [Hz]", 4, 50);
  sw_ = Edit(panel, "Ed_FftSW", "Slope width [Hz]", 4, 72);
  shift_ = Edit(panel, "Ed_FftFShift", "Frequency shift [Hz]", 4, 94);
  shiftDir_ = new QComboBox(panel);
  shiftDir_->setObjectName("CB_FreqShiftDir");
  shiftDir_->addItems({"down (before filtering)", "up (after filtering)"});
  shiftDir_->setGeometry(4, 116, 240, 20);
  connect(shiftDir_, QOverload<int>::of(&QComboBox::activated), this, [this] { Changed(); });
  inversion_ = new QCheckBox("Frequency inversion", panel);
  inversion_->setObjectName("Chk_FreqInversion");
  inversion_->setGeometry(4, 138, 240, 18);
  connect(inversion_, &QCheckBox::clicked, this, [this] { Changed(); });
  invFrom_ = Edit(panel, "Ed_FreqInvFrom", "Invert from [Hz]", 4, 158);
  invTo_ = Edit(panel, "Ed_FreqInvTo", "Invert to [Hz]", 4, 180);
  (new QLabel("FFT size", panel))->setGeometry(4, 204, 120, 18);
  fftSize_ = new QComboBox(panel);
  fftSize_->setObjectName("Cb_FilterFftSize");
  // Twelve sizes, each twice the one before. The item text is also the value: ReadControls turns
  // it back with toInt and ShowSettings selects by text.
  for (int n = 64; n <= 131072; n *= 2) fftSize_->addItem(QString::number(n));
  fftSize_->setGeometry(126, 204, 90, 20);
  connect(fftSize_, QOverload<int>::of(&QComboBox::activated), this, [this] { Changed(); });
  (new QLabel("Decimate by", panel))->setGeometry(4, 226, 92, 18);
  decimate_ = new QComboBox(panel);
  decimate_->setObjectName("CB_DecimateBy");
  decimate_->addItem("1  (fs_out = fs_in)");
  // Item k stands for the factor 2 to the power k, so ReadControls gets it as 1 << k: "8" is item
  // 3 and gives 1 << 3 = 8.
  for (int d = 2; d <= 256; d *= 2) decimate_->addItem(QString("%1  (fs_out = fs_in/%1)").arg(d));
  decimate_->setGeometry(98, 226, 188, 20);  // "256  (fs_out = fs_in/256)" whole
  // Apply follows Changed because it also takes in the special ranges, which Changed leaves alone.
  connect(decimate_, QOverload<int>::of(&QComboBox::activated), this, [this] {
    Changed();
    Apply();
  });
  options_ = new QListWidget(panel);
  options_->setObjectName("CLB_FftFilterOptions");
  options_->setGeometry(4, 250, 250, 160);
  for (const char* text : kOptionTexts) {
    QListWidgetItem* item = new QListWidgetItem(text, options_);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  // Unlike the combo boxes, the list sends itemChanged for check states set by code too. It is
  // connected after the items are filled, when fields such as denoiser_ are still to be created,
  // and later updating_ keeps ShowSettings from being taken for an edit.
  connect(options_, &QListWidget::itemChanged, this, [this] { Changed(); });
  denoiser_ = Edit(panel, "Ed_DenoiserLevel", "Denoiser level [dB]", 4, 414);
  chirp_ = Edit(panel, "Ed_ChirpRate", "Chirp rate", 4, 436);
  binWidth_ = new QLabel(panel);
  binWidth_->setObjectName("Lab_BinWidth");
  binWidth_->setGeometry(4, 458, 250, 18);
}

// Fills the panel of the automatic notch. The five ranges stand in rows 22 pixels apart, from y =
// 204 to y = 292, above the help link at 316.
void TFilterControlForm::BuildNotchPanel(QWidget* panel) {
  notchOn_ = new QCheckBox("active", panel);
  notchOn_->setObjectName("Chk_AutoNotchEnabled");
  notchOn_->setGeometry(4, 4, 80, 18);
  notchWidth_ = new QCheckBox("automatic notch width", panel);
  notchWidth_->setObjectName("Chk_AutoNotchWidth");
  notchWidth_->setGeometry(90, 4, 196, 18);
  for (QCheckBox* c : {notchOn_, notchWidth_})
    connect(c, &QCheckBox::clicked, this, [this] { Changed(); });
  speed_ = Edit(panel, "Ed_AutonotchSpeed", "Speed", 4, 26, 60);
  anWidth_ = Edit(panel, "Ed_ANWidth", "Notch width", 4, 48, 60);
  regionWidth_ = Edit(panel, "Ed_ANRegionW", "Region width", 4, 70, 60);
  threshold_ = Edit(panel, "Ed_ANThrsh", "Threshold", 4, 92, 60);
  burst_ = Edit(panel, "Ed_ANBurstRej", "Burst rejection", 4, 114, 60);
  transition_ = Edit(panel, "Ed_ANTransitionWidth", "Transition width", 4, 136, 60);
  combLines_ = Edit(panel, "Ed_CombLines", "Comb lines", 4, 158, 60);
  combSpacing_ = Edit(panel, "Ed_CombSpacing", "Comb spacing", 4, 180, 60);
  for (int r = 0; r < 5; ++r) {
    // Object names count from 1 while the arrays count from 0: rangeOn_[0] is "Chk_ANF_FL_1".
    rangeOn_[r] = new QCheckBox(panel);
    rangeOn_[r]->setObjectName(QString("Chk_ANF_FL_%1").arg(r + 1));
    rangeOn_[r]->setGeometry(4, 204 + 22 * r, 20, 18);
    connect(rangeOn_[r], &QCheckBox::clicked, this, [this] { Changed(); });
    // The temporary byte array behind constData() lives until the whole call is over, and Edit
    // copies the name into the object, so no pointer is kept.
    rangeStart_[r] = Edit(panel, QString("Ed_AnFreqRange%1Start").arg(r + 1).toLatin1().constData(),
                          nullptr, 26, 204 + 22 * r);
    rangeEnd_[r] = Edit(panel, QString("Ed_AnFreqRange%1End").arg(r + 1).toLatin1().constData(),
                        nullptr, 100, 204 + 22 * r);
  }
  QLabel* help = new QLabel("<a href=\"#\">help on notch filter params</a>", panel);
  help->setObjectName("Lab_HelpOnNotchFilterParams");
  help->setGeometry(4, 316, 200, 18);
  connect(help, &QLabel::linkActivated, this, [] { HELP_ShowHelpContext(865); });
}

void TFilterControlForm::BuildTestPage(QWidget* page) {
  tests_ = new QPlainTextEdit(page);
  tests_->setObjectName("Mem_TestResults");
  tests_->setReadOnly(true);
  tests_->setGeometry(4, 4, 600, 300);
  QPushButton* update = new QPushButton("Update", page);
  update->setObjectName("Btn_UpdateTest");
  update->setGeometry(4, 310, 80, 24);
  connect(update, &QPushButton::clicked, this, [this] { UpdateTestPage(); });
}

// Reports on filter 0 whichever filter is displayed. At 48000 Hz and an FFT size of 4096 the bin
// width is 11.718750 Hz; an unset size gives 0 instead of a division by zero. The burst count is
// remembered so that the timer rewrites the page just when it differs.
void TFilterControlForm::UpdateTestPage() {
  const CFftFilter* f = FilterCtrl_Peers.Filters[0];
  const int bursts = f != nullptr ? f->GetNotchBurstCount() : 0;
  lastBurstCount_ = bursts;
  const double rate = FilterCtrl_MixerRate();
  const int n = FftFilterCurves[0].FftSize;
  tests_->setPlainText(
      QString::asprintf("FFT frequency bin width = %lf Hz\n", n > 0 ? rate / n : 0.0) +
      QString::asprintf("Autonotch noise burst count = %d", bursts));
}

// Without an evaluator, strtod reads the leading number and ignores what follows, so "20 Hz" as
// written by ShowSettings gives 20. Text that does not start with a number leaves end at the start
// of the text, and the caller's fallback value is returned.
double TFilterControlForm::Number(QLineEdit* edit, double present) const {
  const std::string text = QStringToAnalyserText(edit->text());
  if (FilterWindow_Peers.EvalExpression != nullptr)
    return FilterWindow_Peers.EvalExpression(text.c_str(), present);
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  return end != text.c_str() ? v : present;
}

// Fills the controls from the displayed filter. Centre, bandwidth and slope come from the curve,
// the other values from the settings. updating_ is a counter, so nested calls stay blocked until
// the outermost one is done.
void TFilterControlForm::ShowSettings() {
  ++updating_;
  const T_FftFilterConfig& s = Settings(filter_);
  const T_FilterCurve& c = FftFilterCurves[filter_];
  const double spacing = c.FftSize > 0 ? FilterCtrl_MixerRate() / c.FftSize : 1.0;
  // The decimals follow the FFT bin spacing. At 48000 Hz, size 4096 gives 11.7 Hz and no decimals,
  // 65536 gives 0.73 Hz and one, 131072 gives 0.37 Hz and two. ReadControls reads these texts
  // back, so what is shown here is also the precision that is kept.
  const char* freq = spacing < 0.05  ? "####0.000"
                     : spacing < 0.5 ? "####0.00"
                     : spacing < 5   ? "####0.0"
                                     : "####0";
  type_->setCurrentIndex(std::clamp(s.FftFilterType, 0, 4));
  fc_->setText(Format(freq, c.FcHz));
  bw_->setText(Format(freq, c.BwHz));
  sw_->setText(Format(freq, c.SwHz));
  shift_->setText(Format(freq, s.FftFreqShift));
  invFrom_->setText(Format(freq, s.FftInvertFrom));
  invTo_->setText(Format(freq, s.FftInvertTo));
  fftSize_->setCurrentText(QString::number(s.FilterFftSize));
  shiftDir_->setCurrentIndex((s.FftFilterOptions & FFTFILT_OPT_SHIFT_AFTER) ? 1 : 0);
  inversion_->setChecked((s.FftFilterOptions & FFTFILT_OPT_INVERT) != 0);
  for (int i = 0; i < 15; ++i) {
    const int bit = kOptionBits[i];
    bool on = false;
    if (bit > 0) on = (s.FftFilterOptions & bit) != 0;
    // The "same for all" flag is held in filter 0's settings alone, whichever filter is displayed.
    if (bit == -1) on = Settings(0).FftSame4All != 0;
    if (bit == -3) on = (UConfig.FilterDisplayOptions & 1) != 0;
    if (bit == -4) on = (UConfig.FilterDisplayOptions & 2) != 0;
    options_->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
  }
  notchOn_->setChecked((s.FftFilterOptions & FFTFILT_OPT_AUTO_NOTCH) != 0);
  notchWidth_->setChecked((s.FftFilterOptions & FFTFILT_OPT_AUTO_NOTCH_WIDTH) != 0);
  speed_->setText(Format("0.0##", s.FftANotchSpeed));
  anWidth_->setText(Format("#0.# 'Hz'", s.FftANotchWidth));
  regionWidth_->setText(Format("#0.# 'Hz'", s.FftANRegionWidth));
  threshold_->setText(Format("#0.# 'dB'", s.FftANotchThrsh));
  burst_->setText(Format("#0.# 'dB'", s.FftANotchBurstReject));
  transition_->setText(QString::number(s.FftANotchTransitionWidth));
  combLines_->setText(QString::number(s.FftANotchNumCombLines));
  combSpacing_->setText(Format("#0.###", s.FftANotchCombSpacing));
  for (int r = 0; r < 5; ++r) {
    rangeOn_[r]->setChecked(s.NotchRanges[r].Flags != 0);
    rangeStart_[r]->setText(Format("#0.###", s.NotchRanges[r].Start));
    rangeEnd_[r]->setText(Format("#0.###", s.NotchRanges[r].End));
  }
  // A positive level is shown as -80; the stored value changes when the controls are next read.
  denoiser_->setText(Format("0.0##", s.FftDenoiserLvl > 0 ? -80.0 : s.FftDenoiserLvl));
  chirp_->setText(Format("0.##", s.ChirpRate));
  yMin_->setText(Format("0.#", s.GraphMinLevel));
  yMax_->setText(Format("0.#", s.GraphMaxLevel));
  dark_->setChecked((s.FftFilterOptions & kDarkBackground) != 0);
  // Index 0 stands for no decimation and is also taken for a stored factor that is not in the
  // list, such as 3. A factor of 8 gives log2(8) = 3, its place in the list.
  int index = 0;
  for (int d = 2; d <= 256; d *= 2)
    if (s.DecimateOutputSRateBy == d) index = static_cast<int>(std::log2(d));
  decimate_->setCurrentIndex(index);
  // abs and the remainder bring any stored number into the range of the list; with 3 items, 4 and
  // -4 both select item 1.
  callWhen_->setCurrentIndex(std::abs(s.When2CallPlugin) % callWhen_->count());
  frsName_->setText(AnalyserTextToQString(s.FftFilterResponse));
  pluginName_->setText(AnalyserTextToQString(s.FftFilterPlugin));
  // The entry names the colour of the response curve, which is white on the dark background and
  // black on the light one.
  editWhat_->setItemText(
      0, dark_->isChecked() ? "Filter response (white)" : "Filter response (black)");
  ShowSpecialRanges();
  --updating_;
  Recolour();
}

// Stores the controls in the displayed filter's settings, then passes them to the curves. It does
// not touch the running filter: Changed and Apply do that afterwards. While ShowSettings is
// filling the controls it does nothing, as half of them still hold old values.
void TFilterControlForm::ReadControls() {
  if (updating_ > 0) return;
  T_FftFilterConfig& s = Settings(filter_);
  s.FftFilterType = type_->currentIndex();
  s.FftFilterFC = Number(fc_, s.FftFilterFC);
  s.FftFilterBW = Number(bw_, s.FftFilterBW);
  s.FftFilterSW = Number(sw_, s.FftFilterSW);
  s.FftFreqShift = Number(shift_, s.FftFreqShift);
  s.FftInvertFrom = Number(invFrom_, s.FftInvertFrom);
  s.FftInvertTo = Number(invTo_, s.FftInvertTo);
  s.FilterFftSize = fftSize_->currentText().toInt();
  // Starts from the stored options so that bits without a control survive; the bits of the
  // separate controls are cleared first and set again from their state.
  int options =
      s.FftFilterOptions & ~(FFTFILT_OPT_SHIFT_AFTER | FFTFILT_OPT_INVERT | FFTFILT_OPT_AUTO_NOTCH |
                             FFTFILT_OPT_AUTO_NOTCH_WIDTH | kDarkBackground);
  if (shiftDir_->currentIndex() == 1) options |= FFTFILT_OPT_SHIFT_AFTER;
  if (inversion_->isChecked()) options |= FFTFILT_OPT_INVERT;
  if (notchOn_->isChecked()) options |= FFTFILT_OPT_AUTO_NOTCH;
  if (notchWidth_->isChecked()) options |= FFTFILT_OPT_AUTO_NOTCH_WIDTH;
  if (dark_->isChecked()) options |= kDarkBackground;
  for (int i = 0; i < 15; ++i) {
    const bool on = options_->item(i)->checkState() == Qt::Checked;
    const int bit = kOptionBits[i];
    if (bit > 0) options = on ? (options | bit) : (options & ~bit);
    if (bit == -1) Settings(0).FftSame4All = on ? 1 : 0;
    if (bit == -3 || bit == -4) {
      const int display = bit == -3 ? 1 : 2;
      UConfig.FilterDisplayOptions =
          on ? (UConfig.FilterDisplayOptions | display) : (UConfig.FilterDisplayOptions & ~display);
    }
  }
  s.FftFilterOptions = options;
  // An unreadable speed keeps the present one if that is positive, else 0.1 is taken. The other
  // notch fields below fall back to fixed values, so an emptied width becomes 5 and not the
  // earlier width.
  s.FftANotchSpeed = Number(speed_, s.FftANotchSpeed > 0 ? s.FftANotchSpeed : 0.1);
  s.FftANotchWidth = Number(anWidth_, 5);
  s.FftANRegionWidth = Number(regionWidth_, 20);
  s.FftANotchThrsh = Number(threshold_, 9);
  s.FftANotchBurstReject = Number(burst_, 3);
  // The cast drops the fraction: 3.7 becomes 3.
  s.FftANotchTransitionWidth = static_cast<int>(Number(transition_, 0));
  s.FftANotchNumCombLines = static_cast<int>(Number(combLines_, 0));
  s.FftANotchCombSpacing = Number(combSpacing_, 50);
  for (int r = 0; r < 5; ++r) {
    s.NotchRanges[r].Flags = rangeOn_[r]->isChecked() ? 1 : 0;
    s.NotchRanges[r].Start = Number(rangeStart_[r], s.NotchRanges[r].Start);
    s.NotchRanges[r].End = Number(rangeEnd_[r], s.NotchRanges[r].End);
  }
  s.FftDenoiserLvl = Number(denoiser_, -60);
  s.ChirpRate = Number(chirp_, s.ChirpRate);
  s.GraphMinLevel = Number(yMin_, s.GraphMinLevel);
  s.GraphMaxLevel = Number(yMax_, s.GraphMaxLevel);
  s.DecimateOutputSRateBy = 1 << decimate_->currentIndex();
  // Copies the whole record, file names and plug-in included, after all fields are read and before
  // the curve takes its frequencies from it.
  if (Settings(0).FftSame4All != 0) Settings(1) = Settings(0);
  T_FilterCurve& c = FftFilterCurves[filter_];
  c.FcHz = s.FftFilterFC;
  c.BwHz = s.FftFilterBW;
  c.SwHz = s.FftFilterSW;
  c.FShiftHz = s.FftFreqShift;
  // The old lengths must be noted first, since FilterCtrl_ConfigToCurves overwrites ResponseLength
  // and the resampling below needs both.
  const int lengths[2] = {FftFilterCurves[0].ResponseLength, FftFilterCurves[1].ResponseLength};
  FilterCtrl_ConfigToCurves();
  // A curve with another point count keeps its shape over the frequencies.
  for (int i = 0; i < 2; ++i) {
    T_FilterCurve& curve = FftFilterCurves[i];
    // A curve with no points before has no shape to keep. Otherwise, going from size 4096 to 8192
    // on a real signal stretches the 2049 points to 4097, so a value stays at its frequency
    // instead of its index.
    if (lengths[i] < 1 || curve.ResponseLength == lengths[i]) continue;
    for (float* a : {curve.Response, curve.ResponseIm, curve.LimiterThreshold})
      ResampleArrayLinear_Float(a, lengths[i], curve.ResponseLength);
  }
  InstallHooks();
  // Counted even when the curves came out the same, so that the next tick repaints the graph for
  // settings that are not part of the curve.
  ++c.ChangeCount;
  if ((s.FftFilterOptions & FFTFILT_OPT_SHOW_PASSBAND) && FilterCtrl_Peers.RepaintFrequencyScale)
    FilterCtrl_Peers.RepaintFrequencyScale();
}

// The common end of all edits. ReadControls must come first: Recolour judges the stored settings,
// not the texts, and FilterCtrl_ApplyToFilter works from them too.
void TFilterControlForm::Changed() {
  // ReadControls has the same test, but without this one the filter would still be applied and the
  // graph painted for each item that ShowSettings checks.
  if (updating_ > 0) return;
  const int target = editWhat_->currentIndex();
  ReadControls();
  UConfig.FftEditSel = target;
  UConfig.FftLogScale = log_->isChecked() ? 1 : 0;
  editMethod = editMethod_->currentIndex();
  Recolour();
  FilterCtrl_ApplyToFilter(filter_);
  // The reference must belong to the curve now being edited, so it is taken anew when the edit
  // target has changed.
  if (target != referenceTarget_) TakeReference();
  FilterGraph_Clamp(&range_);
  PaintGraph();
}

// Marks implausible notch values without correcting them. The limits grow with the bin spacing: at
// 48000 Hz and size 65536 (0.73 Hz) a notch width needs about 2.2 Hz and a region 11 Hz; at size
// 4096 (11.7 Hz) they need about 35 and 176 Hz.
void TFilterControlForm::Recolour() {
  const T_FftFilterConfig& s = Settings(filter_);
  const T_FilterCurve& c = FftFilterCurves[filter_];
  const double spacing = c.FftSize > 0 ? FilterCtrl_MixerRate() / c.FftSize : 1.0;
  const QColor normal = palette().color(QPalette::Base);
  Paint(speed_, s.FftANotchSpeed > 0 && s.FftANotchSpeed <= 1 ? normal : kInvalid);
  Paint(anWidth_, s.FftANotchWidth >= 3 * spacing ? normal : kInvalid);
  Paint(regionWidth_, s.FftANRegionWidth >= 15 * spacing ? normal : kInvalid);
  Paint(threshold_, s.FftANotchThrsh > 0 ? normal : kInvalid);
  Paint(burst_, s.FftANotchBurstReject > 0 ? normal : kInvalid);
  // The stored value is already an int, so the text itself is tested: "3.5" is marked although the
  // setting became 3.
  bool readable = false;
  transition_->text().trimmed().toInt(&readable);
  Paint(transition_, readable ? normal : kInvalid);
  // The spacing matters only when comb lines are in use; with 0 lines any value passes.
  Paint(combSpacing_,
        s.FftANotchNumCombLines > 0 && s.FftANotchCombSpacing < spacing ? kInvalid : normal);
  binWidth_->setText("FFT bin width = " + Format("#0.0#' Hz'", spacing));
}

// Turns the spectrum hooks on for the displayed filter, as the two display options ask, and off
// for the other one. It must run again after a change of filter_ or of those options.
void TFilterControlForm::InstallHooks() {
  for (int i = 0; i < 2; ++i) {
    CFftFilter* f = FilterCtrl_Peers.Filters[i];
    if (f == nullptr) continue;
    const bool shown = i == filter_;
    f->SetInputSpectrumHook(FilterCtrl_InputSpectrumHook,
                            shown && (UConfig.FilterDisplayOptions & 1) != 0);
    f->SetOutputSpectrumHook(FilterCtrl_OutputSpectrumHook,
                             shown && (UConfig.FilterDisplayOptions & 2) != 0);
  }
}

// Copies the full array, not just ResponseLength points, so the reference still covers all indices
// after the FFT size grows. Every target but the limiter uses the response.
void TFilterControlForm::TakeReference() {
  const T_FilterCurve& c = FftFilterCurves[filter_];
  const float* p =
      editWhat_->currentIndex() == FILTER_EDIT_LIMITER ? c.LimiterThreshold : c.Response;
  reference_.assign(p, p + FFT_FILTER_CURVE_POINTS);
  referenceTarget_ = editWhat_->currentIndex();
}

// filter_ is set first because all the calls below read it. The request flag makes the next tick
// repaint the graph and reload the plug-in parameters as well.
void TFilterControlForm::SetDisplayedFilter(int i) {
  if (i != 0 && i != 1) return;
  filter_ = i;
  refreshRequested_ = true;
  InstallHooks();
  UpdateFreqLimits();
  ShowSettings();
}

// Sets the limits of the frequency axis and zooms out to them. At 48000 Hz the axis runs from 0 to
// 24000, or from -24000 to 24000 with an I/Q option, where negative frequencies are distinct.
void TFilterControlForm::UpdateFreqLimits() {
  const double fs = std::trunc(FilterCtrl_MixerRate());
  const bool iq = (Settings(filter_).FftFilterOptions & FFTFILT_OPT_IQ) != 0;
  range_.FullMin = iq ? -fs / 2 : 0.0;
  range_.FullMax = fs / 2;
  range_.Fmin = range_.FullMin;
  range_.Fmax = range_.FullMax;
  // A rate of 0 would leave an empty axis; the upper end 1 keeps its width above zero. Written as
  // a negation, the test also catches NaN.
  if (!(range_.FullMax > range_.FullMin)) range_.FullMax = range_.Fmax = 1.0;
}

// Applies the settings before the start bit is set, so a filter starts with its present response.
// With "same for all", bit 0 decides for both: bits 2 (filter 1 alone) become 3, and bits 1 or 3
// become 0.
void TFilterControlForm::StartStop() {
  int32_t& bits = UConfig.SoundThread.StartDigitalFilter;
  if (Settings(0).FftSame4All != 0) {
    const bool start = (bits & 1) == 0;
    FilterCtrl_ApplyToFilter(0);
    FilterCtrl_ApplyToFilter(1);
    bits = start ? (bits | 3) : (bits & ~3);
  } else {
    FilterCtrl_ApplyToFilter(filter_);
    bits ^= 1 << filter_;
  }
  if (FilterCtrl_Peers.RepaintFrequencyScale != nullptr) FilterCtrl_Peers.RepaintFrequencyScale();
  UpdateButtons();
}

// Bypass has its own bits, apart from the start bits, so a started filter stays marked as started.
// The pair is switched by bit 0 as in StartStop.
void TFilterControlForm::Bypass() {
  int32_t& bits = UConfig.SoundThread.DigitalFilterBypass;
  if (Settings(0).FftSame4All != 0)
    bits = (bits & 1) == 0 ? (bits | 3) : (bits & ~3);
  else
    bits ^= 1 << filter_;
  if (FilterCtrl_Peers.RepaintFrequencyScale != nullptr) FilterCtrl_Peers.RepaintFrequencyScale();
  UpdateButtons();
}

// Does more than Changed: the special ranges are read too and then shown again as they were
// stored. Both reads must precede FilterCtrl_ApplyToFilter.
void TFilterControlForm::Apply() {
  ReadControls();
  ReadSpecialRanges();
  ShowSpecialRanges();
  if (editWhat_->currentIndex() != referenceTarget_) TakeReference();
  FilterCtrl_ApplyToFilter(filter_);
  PaintGraph();
}

// The captions tell the state of the displayed filter. The timer calls this on each working tick,
// so bits changed elsewhere show up without a notice.
void TFilterControlForm::UpdateButtons() {
  const int bit = 1 << filter_;
  startStop_->setText((UConfig.SoundThread.StartDigitalFilter & bit) ? "Started" : "Stopped");
  bypass_->setText((UConfig.SoundThread.DigitalFilterBypass & bit) ? "Bypassed" : "Bypass");
}

void TFilterControlForm::UpdateTitle() {
  QString title = "Filter Control Window";
  if (Settings(0).FftSame4All != 0)
    title += " (Dual Channel)";
  else
    title += filter_ == 0 ? " (Left Channel)" : " (Right Channel)";
  // The first instance has number 0 and gets no suffix; number 1 is shown as [2].
  if (FilterWindow_Peers.ProgramInstance > 0)
    title += QString(" [%1]").arg(FilterWindow_Peers.ProgramInstance + 1);
  if (title != lastTitle_) {
    lastTitle_ = title;
    setWindowTitle(title);
    // The title changes with the channel and the "same for all" flag, so this is also a point
    // where the hooks are brought up to date.
    InstallHooks();
  }
}

void TFilterControlForm::AddMessage(const QString& line) {
  messages_->appendPlainText(line);
  // Keeps the latest 500 lines. Selecting the first block takes its text but not its line end; the
  // extra step to the next character adds that. Without it an empty block would remain, the count
  // would not fall and the loop would not end.
  while (messages_->document()->blockCount() > 500) {
    QTextCursor cursor(messages_->document()->firstBlock());
    cursor.select(QTextCursor::BlockUnderCursor);
    cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
  }
}

// Brings the window up to date with changes made elsewhere. The first ticks are skipped until the
// counter reaches 3. Plug-in timers and messages are served while the window is hidden too; graph,
// parameters and fields wait until it is visible.
void TFilterControlForm::Timer1Timer() {
  if (++ticks_ < 3) return;
  for (CFftFilter* f : FilterCtrl_Peers.Filters)
    if (f != nullptr) FFP_CallOnTimer(f);
  UpdateTitle();
  const T_FilterCurve& c = FftFilterCurves[filter_];
  if (isVisible()) {
    // Comparing a counter means that many curve changes between two ticks cost one repaint. The
    // other branch covers pictures that change while the curve stays the same.
    if (c.ChangeCount != lastChangeCount_ || refreshRequested_) {
      lastChangeCount_ = c.ChangeCount;
      PaintGraph();
      const int d = Settings(filter_).DecimateOutputSRateBy;
      decimationInfo_->setText(d <= 1 ? "-> output sample rate = input sample rate"
                                      : QString("-> decimated output SR = %1 Hz")
                                            .arg(static_cast<int>(FilterCtrl_MixerRate() / d)));
    } else if (NewSpectrumData() || NotchLayersShown() || LabelOffsetChanged()) {
      PaintGraph();  // new live spectra, the notch layers, or labels of a new radio frequency
    }
    CFftFilter* f = FilterCtrl_Peers.Filters[filter_];
    if (f != nullptr &&
        (f->GetPluginContext()->ParamsChangeCount != lastParamsCount_ || refreshRequested_)) {
      lastParamsCount_ = f->GetPluginContext()->ParamsChangeCount;
      ShowPluginParams();
    }
  }
  for (int i = 0; i < 2; ++i) {
    CFftFilter* f = FilterCtrl_Peers.Filters[i];
    if (f == nullptr) continue;
    T_FFP_Context* ctx = f->GetPluginContext();
    // The clear request comes before the message, so a text that arrives in the same tick stays in
    // the emptied list.
    if (ctx->ClearRequest == 1) {
      messages_->clear();
      ctx->ClearRequest = 0;
    }
    // The context holds one text, so of several messages between two ticks the last is shown. An
    // empty text is counted as seen but not listed.
    if (ctx->MessageCount != lastMessageCount_[i]) {
      lastMessageCount_[i] = ctx->MessageCount;
      if (ctx->MessageText[0] != '\0') {
        message_->setText(AnalyserTextToQString(ctx->MessageText));
        AddMessage(AnalyserTextToQString(ctx->MessageText));
      }
    }
  }
  if (refreshRequested_ && isVisible()) ShowSettings();
  // Cleared at the end because several steps above test it. Dropping it while the window is hidden
  // loses nothing: showEvent fills the fields anyway.
  refreshRequested_ = false;
  UpdateButtons();
  if (pages_->currentIndex() == 4 && FilterCtrl_Peers.Filters[0] != nullptr &&
      FilterCtrl_Peers.Filters[0]->GetNotchBurstCount() != lastBurstCount_)
    UpdateTestPage();
}

// Each showing starts with point editing; the list and the variable editMethod are set together
// because both hold the method. The fields are filled before the window appears.
void TFilterControlForm::showEvent(QShowEvent* event) {
  message_->clear();
  editMethod_->setCurrentIndex(FILTER_EDIT_POINTS);
  editMethod = FILTER_EDIT_POINTS;
  ShowSettings();
  QWidget::showEvent(event);
}

void TFilterControlForm::closeEvent(QCloseEvent* event) {
  SaveWindowState();
  QWidget::closeEvent(event);
}

void TFilterControlForm::SaveWindowState() {
  T_WindowPlacement& p = UConfig.FilterControlForm;
  p.Left = x(), p.Top = y(), p.Width = width(), p.Height = height();
  p.Visible = isVisible() ? 1 : 0;
  UConfig.FftEditSel = editWhat_->currentIndex();
  UConfig.FftLogScale = log_->isChecked() ? 1 : 0;
  UConfig.FftGraphFmin = range_.Fmin;
  UConfig.FftGraphFmax = range_.Fmax;
  UConfig.FFP_VSplit = messages_->height();
}

// Takes over stored values only where they are plausible. The size comes first, because the limit
// for the message list below uses the restored height.
void TFilterControlForm::RestoreWindowState() {
  const T_WindowPlacement& p = UConfig.FilterControlForm;
  if (p.Width > 10 && p.Height > 10) resize(p.Width, p.Height);
  if (p.Left >= -19 && p.Top >= -19 && p.Left != CFG_NOT_SET) {
    const QRect screen = QApplication::primaryScreen() != nullptr
                             ? QApplication::primaryScreen()->availableGeometry()
                             : QRect(0, 0, 1024, 768);
    // Leaves at least about 40 pixels on the primary screen: with a right edge of 1919, a stored
    // Left of 3000 becomes 1879, and -10 becomes 0 when the screen starts at 0.
    move(std::clamp(p.Left, screen.left(), screen.right() - 40),
         std::clamp(p.Top, screen.top(), screen.bottom() - 40));
  }
  if (UConfig.FFP_VSplit >= 15 && UConfig.FFP_VSplit <= height() - 64)
    messages_->resize(messages_->width(), UConfig.FFP_VSplit);
  // A stored index outside the list is ignored and the present selection stays.
  if (UConfig.FftEditSel >= 0 && UConfig.FftEditSel < editWhat_->count())
    editWhat_->setCurrentIndex(UConfig.FftEditSel);
  (UConfig.FftLogScale != 0 ? log_ : lin_)->setChecked(true);
}

// Has no effect while the window does not exist; it does not create one. The same holds for
// FilterCtrl_UpdateFreqLimits.
void FilterCtrl_SetDisplayedFilter(int i) {
  if (TFilterControlForm* f = TFilterControlForm::Existing()) f->SetDisplayedFilter(i);
}

void FilterCtrl_UpdateFreqLimits() {
  if (TFilterControlForm* f = TFilterControlForm::Existing()) f->UpdateFreqLimits();
}

// Gives -1 both when there is no window and when it is hidden, so callers must test for that
// before using the result as an index.
int FilterCtrl_VisibleFilter() {
  TFilterControlForm* f = TFilterControlForm::Existing();
  return f != nullptr && f->isVisible() ? f->DisplayedFilter() : -1;
}
