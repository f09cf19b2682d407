/*
 * Runs the time-domain scope's window: its settings pages edit the shared settings in
 * UConfig.TDScope, and a 50 ms timer acquires data and draws it while the window is shown. Edit
 * handlers write the settings and often raise fullRedraw_; Timer1Timer later finds changed
 * settings by checksum, applies them, acquires, draws and refreshes the menus. Each page has a
 * Load method that copies settings into its widgets and a Store or Apply method for the way back,
 * and loadingPage_ keeps signals fired during loading from storing a half-filled page. Showing
 * resets the buffers and loads the pages before the timer starts; closing stops the timer before
 * the scope data is released.
 */
#include "analyser/plots/scopes/tds_form.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QMenuBar>
#include <QRubberBand>
#include <QPainter>
#include <QPixmap>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <functional>

#include "analyser/audio/engine/chain_sample_rates.h"
#include "analyser/audio/engine/sample_timestamps.h"
#include "analyser/audio/engine/sound_state.h"
#include "analyser/common/cli_number_format.h"
#include "analyser/common/colour_names.h"
#include "analyser/common/crc16.h"
#include "analyser/common/help_launcher.h"
#include "analyser/common/widgets/choosers.h"
#include "analyser/common/widgets/color_button.h"
#include "analyser/common/widgets/help_context.h"
#include "analyser/common/widgets/mouse_position.h"
#include "analyser/common/widgets/window_place.h"
#include "analyser/plots/plots_peers.h"
#include "analyser/plots/scopes/tds_acquisition.h"
#include "analyser/plots/scopes/tds_navigation.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/settings/settings_helpers.h"
#include "analyser/settings/user_config.h"
#include "analyser/settings/window_placement.h"

namespace {

// Help topics of the window and of its pages.
constexpr int kHelpIndex = 950;
constexpr int kHelpVertical = 954;
constexpr int kHelpAcquisition = 956;
constexpr int kHelpDisplay = 958;
constexpr int kHelpSpecials = 960;
constexpr int kHelpLoranTable = 970;
constexpr int kHelpSyncTime = 957;

// The topic number becomes part of the object name, so the vertical page's button is found as
// Btn_Help954.
QPushButton* HelpButton(QWidget* page, int context) {
  auto* button = new QPushButton("Help", page);
  button->setObjectName(QString("Btn_Help%1").arg(context));
  QObject::connect(button, &QPushButton::clicked, [context] { HELP_ShowHelpContext(context); });
  return button;
}

// Window number handed to the peers' ShowWindowByNumber and IsWindowVisible.
constexpr int kSignalPathWindow = 5;
constexpr int kTapCodes = 25;  // the chain's single tap codes 0 .. 24

// Returns a reference into the global settings, so a write takes hold at once; no setter runs, and
// the checksum in Timer1Timer is what notices the change.
T_TDScopeConfig& Cfg() { return UConfig.TDScope; }

// The display page's colour panels: caption, the colour dialog's caption, the colour.
struct ColourPanel {
  const char* caption;
  const char* dialogCaption;
  // Yields the address of the setting, so one table entry serves both the reading in
  // LoadColourPanels and the writing in ChooseColour.
  int32_t* (*colour)();
};
// The position in this table is the panel number: it indexes colourPanels_ and ends the object
// name Pnl_Colour0 to Pnl_Colour7.
constexpr ColourPanel kColourPanels[8] = {
    {"Scales", "Scale Color", [] { return &Cfg().ScaleColor; }},
    {"Bkgnd", "Background Color", [] { return &Cfg().BkgndColor; }},
    {"Text", "Text Label Color", [] { return &Cfg().LabelColor; }},
    {"Amplitude 1", "Channel 1 Amplitude Color", [] { return &Cfg().Channels[0].PenColor; }},
    {"Phase 1", "Channel 1 Phase Color", [] { return &Cfg().Channels[0].PhzColor; }},
    {"Amplitude 2", "Channel 2 Amplitude Color", [] { return &Cfg().Channels[1].PenColor; }},
    {"Phase 2", "Channel 2 Phase Color", [] { return &Cfg().Channels[1].PhzColor; }},
    {"Grid", "Grid (graticule) Color", [] { return &Cfg().GridColor; }},
};

// The factors offered in the decimation list. Each is a product of powers of 2 and 3, such as
// 13824 = 2^9 x 3^3 or 531441 = 3^12. A stored factor that is not in here is added to the list by
// LoadTriggerPage.
constexpr int kTdsDecimations[] = {
    1,    2,    3,    4,     6,     8,     12,    16,    24,     32,     36,     48,     64,
    96,   128,  144,  216,   256,   324,   512,   768,   1024,   1536,   2048,   2916,   3456,
    4096, 6144, 9216, 13824, 20736, 31104, 46656, 69984, 104976, 157464, 236196, 354294, 531441};

// The pattern may end in a unit, as the "Hz" patterns of the trigger page do; the result has to
// fit the 64 byte buffer.
QString FormatNumber(const char* pattern, double value) {
  char text[64];
  CLI_FormatNumber(pattern, value, text, sizeof text);
  return QString::fromLatin1(text);
}

// The string returned is a temporary: a c_str() taken from it is valid until the end of the full
// expression, which covers the evaluator calls below but not a pointer kept for later.
std::string Latin1(const QString& text) { return text.toLatin1().toStdString(); }

// Clears the Enabled flag of both channels' buffers without freeing them. The pointer is loaded
// once per channel, so the null test and the store concern the same buffer.
void DisableBuffers() {
  for (int ch = 0; ch < 2; ++ch) {
    if (T_BigBuffer* b = TDS_BufferRef(ch)->load()) b->Enabled.store(0);
  }
}

// The display buffer overview: the shown part in black on white, the trigger point marked.
class OverviewBar : public QWidget {
 public:
  // The bar asks for the plot width at each paint, press and drag, because the width changes with
  // the layout. It calls moved after a press or drag so that the form can redraw.
  OverviewBar(QWidget* parent, std::function<int()> plotWidth, std::function<void()> moved)
      : QWidget(parent), plotWidth_(std::move(plotWidth)), moved_(std::move(moved)) {
    setToolTip("display buffer overview");
    setMinimumHeight(12);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(QColor(0xC0, 0xC0, 0xC0));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.drawLine(1, height() / 2, width() - 2, height() / 2);
    int left = 0, right = 0;
    TDS_OverviewSpan(plotWidth_(), width(), &left, &right);
    // A QRect made from two points includes both corners, so a span with left equal to right still
    // shows as a line one pixel wide.
    p.fillRect(QRect(QPoint(left, 2), QPoint(right, height() - 3)), Qt::black);
    if (Cfg().TriggerMode != 0) {
      // Maps 0 to 100 percent onto the inside of the frame. With a width of 202 and 25 percent
      // this gives 200 * 25 / 100 + 1 = 51. Multiplying before dividing keeps the integer result
      // from collapsing to 0.
      const int x = (width() - 2) * Cfg().PretriggerPercent / 100 + 1;
      p.setPen(Qt::red);
      p.drawLine(x, 0, x, 3);
    }
  }
  void mousePressEvent(QMouseEvent* e) override {
    // The value returned is kept as the grab offset, so the drag that follows can hold the span at
    // the point where it was taken.
    offset_ = TDS_OverviewPress(plotWidth_(), width(), e->position().toPoint().x());
    moved_();
  }
  // Mouse tracking is off for this widget, so moves arrive only while a button is held and each
  // one belongs to a drag.
  void mouseMoveEvent(QMouseEvent* e) override {
    TDS_OverviewDrag(plotWidth_(), width(), e->position().toPoint().x(), offset_);
    moved_();
  }
  void mouseReleaseEvent(QMouseEvent*) override { offset_ = -1; }

 private:
  std::function<int()> plotWidth_;
  std::function<void()> moved_;
  int offset_ = -1;  // grab offset of a drag; -1 none
};

}  // namespace

// Only builds the window and sets up the timer; showEvent loads the settings into the pages and
// starts the ticks.
TTDS_Form::TTDS_Form() {
  setObjectName("TDS_Form");
  setWindowTitle("Time domain scope");
  TDS.readPosition = 0;
  BuildMenus();
  BuildControls();
  timer_.setInterval(50);
  connect(&timer_, &QTimer::timeout, this, [this] { Timer1Timer(); });  // runs while shown
}

// closeEvent releases too, so for a window that was closed before it is destroyed TDS_Release runs
// a second time.
TTDS_Form::~TTDS_Form() { TDS_Release(); }

// The actions write settings or raise fullRedraw_ and leave their own look alone: check marks and
// changing captions are set from the settings by UpdateMenus at the end of each tick.
void TTDS_Form::BuildMenus() {
  QMenu* file = menuBar()->addMenu("&File");
  file->addAction("E&xit", this, [this] { close(); });
  QMenu* mode = menuBar()->addMenu("&Mode");
  // The caption names the present state, not the action: it reads "Running" while Active is set,
  // and a click flips the state.
  stoppedItem_ = mode->addAction("Stopped", this, [] { Cfg().Active = Cfg().Active ? 0 : 1; });
  const char* modes[4] = {"Y(t), oscilloscope", "XY , Lissajous", "Vector scope",
                          "Phase+Amplitude graph"};
  for (int m = 0; m < 4; ++m) {
    modeItems_[m] = mode->addAction(modes[m], this, [this, m] { SetMode(m); });
    modeItems_[m]->setCheckable(true);
  }
  autoRangeItem_ =
      mode->addAction("&Auto Range", this, [] { Cfg().AutoRanging = Cfg().AutoRanging ? 0 : 1; });
  autoRangeItem_->setCheckable(true);
  channelsItem_ = mode->addAction("Number of channels =", this,
                                  [] { Cfg().NrOfChannels = Cfg().NrOfChannels == 2 ? 1 : 2; });
  debugItem_ = mode->addAction("debug mode", this, [this] {
    Cfg().DebugMode = Cfg().DebugMode ? 0 : 1;
    // Needed for a stopped scope, whose tick does not compare the settings' checksum and so would
    // not redraw by itself.
    fullRedraw_ = true;
  });
  debugItem_->setCheckable(true);
  // Run and Stop only set the flag. The next tick sees that it differs from lastActive_ and does
  // the work of starting or stopping.
  menuBar()->addAction("&Run (F9)", this, [] { Cfg().Active = 1; })->setShortcut(Qt::Key_F9);
  menuBar()->addAction("&Stop (F10)", this, [] { Cfg().Active = 0; })->setShortcut(Qt::Key_F10);
  QMenu* presets = menuBar()->addMenu("&Presets");
  presets->addAction("Two-channel oscilloscope", this,
                     [this] { ApplyPreset(TDS_PRESET_TWO_CHANNEL, 0); });
  QMenu* meters = presets->addMenu("Phase Meters");
  for (double f : {15625.0, 800.0, 650.0}) {
    // The frequency is captured by value, since the loop variable is long gone when the menu entry
    // is used.
    meters->addAction(QString("Phase meter for %1 Hz").arg(f), this,
                      [this, f] { ApplyPreset(TDS_PRESET_PHASE_METER, f); });
  }
  presets->addAction("&Loran Monitor", this, [this] { ApplyPreset(TDS_PRESET_LORAN, 0); });
  presets->addAction("&Lissajous Figure", this, [this] { ApplyPreset(TDS_PRESET_LISSAJOUS, 0); });
  QMenu* view = menuBar()->addMenu("&View");
  // isVisibleTo tells whether the box would show if the form were visible, so the toggle goes by
  // the box's own state and not by the window's.
  controlsItem_ = view->addAction(
      "&Controls", this, [this] { controlBox_->setVisible(!controlBox_->isVisibleTo(this)); });
  controlsItem_->setCheckable(true);
  componentsItem_ = view->addAction("Audalyx components", this, [] {
    // The peers' functions are optional pointers; without one the menu entry does nothing.
    if (PLOTS_Peers.ShowWindowByNumber != nullptr)
      PLOTS_Peers.ShowWindowByNumber(kSignalPathWindow);
  });
  componentsItem_->setCheckable(true);
  view->addAction("Switch between application's windows", this, [] {
    if (PLOTS_Peers.ShowNextWindow != nullptr) PLOTS_Peers.ShowNextWindow();
  });
  // A full redraw starts from a cleared background, which removes the older traces left by the
  // image persistence.
  view->addAction("Clear persistence", this, [this] { fullRedraw_ = true; });
  QMenu* help = menuBar()->addMenu("&Help");
  help->addAction("&Index", this, [] { HELP_ShowHelpContext(kHelpIndex); });
  help->addAction("Loran \"GRI\" table", this, [] { HELP_ShowHelpContext(kHelpLoranTable); });
}

// The order of the tabs is relied on elsewhere: index 0 is the plot, to which presets and "Clear"
// switch back, and 1 to 4 are the settings pages that showEvent pairs with help topics. The
// widgets belong to their Qt parents and are not deleted by hand.
void TTDS_Form::BuildControls() {
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  pages_ = new QTabWidget(central);
  plotImage_ = new QLabel(pages_);
  plotImage_->setObjectName("PlotImage");
  plotImage_->setAlignment(Qt::AlignLeft | Qt::AlignTop);  // image pixels are label pixels
  plotImage_->setMinimumSize(100, 80);
  // Without tracking, moves would arrive only with a button held, and the cursor readout in the
  // status bar would stand still otherwise.
  plotImage_->setMouseTracking(true);
  plotImage_->installEventFilter(this);
  // As a child of the label, the band is placed in label coordinates, the same ones that the mouse
  // handling and the picture use.
  bandShape_ = new QRubberBand(QRubberBand::Rectangle, plotImage_);
  bandShape_->hide();
  zoomPopup_ = new QMenu(this);
  zoomPopup_->addAction("Zoom &in (into selection)", this, [this] { ZoomIn(); });
  zoomOutItem_ = zoomPopup_->addAction("Zoom &out", this, [this] { Navigate(TDS_ZoomOut); });
  // The lambda only adapts TDS_ResetZoom, which takes no argument, to the signature that Navigate
  // expects.
  zoomPopup_->addAction("&Reset zoom (back to 100% = 1 pixel per sample)", this,
                        [this] { Navigate([](int) { TDS_ResetZoom(); }); });
  plotImage_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(plotImage_, &QLabel::customContextMenuRequested, this,
          [this](const QPoint& at) { zoomPopup_->popup(plotImage_->mapToGlobal(at)); });
  pages_->addTab(plotImage_, "Plot Screen");
  pages_->addTab(BuildVerticalPage(), "Vertical");
  pages_->addTab(BuildTriggerPage(), "Acquisition+Trigger");
  pages_->addTab(BuildDisplayPage(), "Display");
  pages_->addTab(BuildSpecialsPage(), "Specials");
  layout->addWidget(pages_, 1);
  auto* box = new QHBoxLayout();
  controlBox_ = new QWidget(central);
  auto* controls = new QVBoxLayout(controlBox_);
  controls->setContentsMargins(0, 0, 0, 0);
  triggerPanel_ = new QLabel("<triggered ?>", controlBox_);
  triggerPanel_->setObjectName("TriggerPanel");
  // A label has no click signal; the event filter turns a press on the panel into a start of the
  // scope.
  triggerPanel_->installEventFilter(this);
  longStatus_ = new QLabel(controlBox_);
  errorLine_ = new QLabel(controlBox_);
  // A move in the overview runs a tick at once instead of waiting up to 50 ms, so the plot follows
  // the drag.
  controls->addWidget(new OverviewBar(
      controlBox_, [this] { return PlotWidth(); },
      [this] {
        fullRedraw_ = true;
        Timer1Timer();
        update();
      }));
  channelTabs_ = new QTabWidget(controlBox_);
  channelTabs_->setObjectName("ChannelTabs");
  channelTabs_->addTab(BuildChannelPage(0), "Ch1");
  channelTabs_->addTab(BuildChannelPage(1), "Ch2");
  applyChannels_ = new QPushButton("Apply", controlBox_);
  connect(applyChannels_, &QPushButton::clicked, this, [this] { ApplyChannelPages(); });
  box->addWidget(channelTabs_);
  box->addWidget(applyChannels_);
  box->addWidget(triggerPanel_);
  struct Button {
    const char* hint;
    const char* text;
    void (*action)(int);
  };
  // UpdateMenus enables and labels these buttons by position, so a change of order has to be made
  // there too. The null action marks "Zoom in", which needs the selected band and goes through
  // ZoomIn instead of Navigate.
  const Button buttons[kNavButtons] = {
      {"Zoom out", "-", TDS_ZoomOut},
      {"Zoom in", "+", nullptr},
      {"Zoom reset ( -> 1 pixel per sample )", "1:1", [](int) { TDS_ResetZoom(); }},
      {"Scroll left", "<", [](int w) { TDS_Scroll(w, -1); }},
      {"Scroll right", ">", [](int w) { TDS_Scroll(w, 1); }},
      {"Center on trigger point", "T", TDS_CenterOnTrigger},
  };
  for (int i = 0; i < kNavButtons; ++i) {
    const Button& b = buttons[i];
    auto* button = new QToolButton(controlBox_);
    button->setToolTip(b.hint);
    button->setText(b.text);
    navButtons_[i] = button;
    // Copies the function pointer, because the table is local to this method and no longer exists
    // when the button is clicked.
    auto* action = b.action;
    connect(button, &QToolButton::clicked, this, [this, action] {
      if (action == nullptr) {
        ZoomIn();
      } else {
        Navigate(action);
      }
    });
    box->addWidget(button);
  }
  auto* hide = new QPushButton("Hide Controls", controlBox_);
  // Once hidden, the box can be brought back with "Controls" in the View menu, which lies outside
  // it.
  connect(hide, &QPushButton::clicked, controlBox_, &QWidget::hide);
  box->addWidget(hide);
  controls->addLayout(box);
  controls->addWidget(longStatus_);
  controls->addWidget(errorLine_);
  layout->addWidget(controlBox_);
  setCentralWidget(central);
  statusBar()->showMessage("");
}

// The fields, the source list included, change no setting until ApplyChannelPages runs.
QWidget* TTDS_Form::BuildChannelPage(int channel) {
  auto* page = new QWidget(this);
  auto* form = new QFormLayout(page);
  ChannelControls& c = channels_[channel];
  c.loLabel = new QLabel("L.O. Frequency", page);
  c.lo = new QLineEdit(page);
  c.minLabel = new QLabel("Ampl Min.", page);
  c.min = new QLineEdit(page);
  c.maxLabel = new QLabel("Ampl Max.", page);
  c.max = new QLineEdit(page);
  c.source = new QComboBox(page);
  c.source->setObjectName(QString("Cb_Source%1").arg(channel + 1));
  form->addRow(c.loLabel, c.lo);
  form->addRow(c.minLabel, c.min);
  form->addRow(c.maxLabel, c.max);
  form->addRow("Signal Source", c.source);
  for (QLineEdit* e : {c.lo, c.min, c.max}) {
    // textEdited fires for typing but not for setText, so loading the page does not mark the Apply
    // button as having pending changes. The button is created after both pages; the lambda reads
    // the member only when an edit happens.
    connect(e, &QLineEdit::textEdited, this,
            [this] { applyChannels_->setStyleSheet("background: aqua"); });
  }
  return page;
}

// The taps the chain offers with its present channel counts (and "none").
void TTDS_Form::FillSourceList(QComboBox* list) {
  list->clear();
  for (int tap = 0; tap < kTapCodes; ++tap) {
    // Each entry carries its tap code as data because positions shift when taps are left out: if
    // taps 1 and 2 are not offered, tap 3 sits at index 1. Code 0, the empty entry, is listed
    // without a check.
    if (tap == 0 || PLOTS_CheckTap(tap))
      list->addItem(tap == 0 ? "" : PLOTS_TapShortName(tap), tap);
  }
}

// Replaces whatever is in the fields with the stored settings, including text typed but not
// applied, and therefore also takes the mark off the Apply button.
void TTDS_Form::LoadChannelPages() {
  const T_TDScopeConfig& s = Cfg();
  for (int ch = 0; ch < 2; ++ch) {
    const T_TDScopeChannel& c = s.Channels[ch];
    ChannelControls& w = channels_[ch];
    // Channel 2 then shows channel 1's frequency in a read-only field, while its own stored
    // frequency stays as it was and returns when the option is switched off.
    const bool same = ch == 1 && s.SameLoForPhaseMeters != 0;
    const QString n = QString::number(ch + 1);
    w.loLabel->setText(same ? "L.O. f2=f1" : "L.O. Freq" + n + (c.UseFOCalib ? "(cal'd)" : ""));
    w.lo->setReadOnly(same);
    w.lo->setStyleSheet(same ? "background: silver" : "");
    w.lo->setText(FormatNumber("####0.0####", same ? s.Channels[0].RefFrequency : c.RefFrequency));
    const char* unit = c.LogScale ? " (dB)" : " (%)";
    w.minLabel->setText(QString("Ampl Min") + unit);
    w.maxLabel->setText(QString("Ampl Max") + unit);
    w.min->setText(FormatNumber("###0.0", c.AmplMin));
    w.max->setText(FormatNumber("###0.0", c.AmplMax));
    FillSourceList(w.source);
    // findData gives -1 for a tap that is not in the list at present; the empty entry is shown in
    // that case.
    w.source->setCurrentIndex(std::max(0, w.source->findData(c.ConnectTo)));
  }
  applyChannels_->setStyleSheet("");
}

// Stores both channel pages, not just the visible one, then reloads them so that the fields show
// what was really stored.
void TTDS_Form::ApplyChannelPages() {
  T_TDScopeConfig& s = Cfg();
  for (int ch = 0; ch < 2; ++ch) {
    T_TDScopeChannel& c = s.Channels[ch];
    ChannelControls& w = channels_[ch];
    c.ConnectTo = w.source->currentData().toInt();
    // A read-only field holds channel 1's frequency; storing it would overwrite channel 2's own.
    if (!w.lo->isReadOnly()) {
      c.RefFrequency = CLI_EvalExpressionString(6, Latin1(w.lo->text()).c_str(), c.RefFrequency);
    }
    c.AmplMin = CLI_EvalExpressionString(6, Latin1(w.min->text()).c_str(), c.AmplMin);
    c.AmplMax = CLI_EvalExpressionString(6, Latin1(w.max->text()).c_str(), c.AmplMax);
  }
  // The channel count follows from channel 2's source: a tap code above 0 turns the second channel
  // on, "none" turns it off, whatever the menu had set before.
  s.NrOfChannels = s.Channels[1].ConnectTo > 0 ? 2 : 1;
  fullRedraw_ = true;
  LoadChannelPages();
}

// Acts as if the texts had been typed and "Apply" clicked; both channels are stored, not only the
// one given.
void TTDS_Form::EnterChannelFields(int channel, const QString& lo, const QString& min,
                                   const QString& max) {
  channels_[channel].lo->setText(lo);
  channels_[channel].min->setText(min);
  channels_[channel].max->setText(max);
  ApplyChannelPages();
}

// Field 0 is the L.O. caption, 1 the minimum, and other values give the maximum.
QString TTDS_Form::ChannelLabel(int channel, int field) const {
  const ChannelControls& c = channels_[channel];
  return (field == 0 ? c.loLabel : field == 1 ? c.minLabel : c.maxLabel)->text();
}

QWidget* TTDS_Form::BuildVerticalPage() {
  auto* page = new QWidget(pages_);
  auto* layout = new QHBoxLayout(page);
  for (int ch = 0; ch < 2; ++ch) {
    auto* column = new QVBoxLayout();
    VerticalControls& v = vertical_[ch];
    QLabel* title = new QLabel(ch == 0 ? "Channel 1" : "Channel 2", page);
    if (ch == 1) channel2Title_ = title;
    column->addWidget(title);
    v.log = new QCheckBox("Logarithmic Scale, 0 dB = ", page);
    column->addWidget(v.log);
    // The order fixes the bits in ShowWhat: bit 0 is the minimum, bit 1 the maximum, bit 2 the
    // average.
    const char* shows[3] = {"show Min value", "show Max value", "show Average"};
    for (int k = 0; k < 3; ++k) {
      v.show[k] = new QCheckBox(shows[k], page);
      column->addWidget(v.show[k]);
    }
    column->addWidget(new QLabel("Min/Max/Avrg display style", page));
    v.style = new QComboBox(page);
    // The position in the list is the stored DisplayStyle, with 0 for a channel that is not drawn.
    for (const char* s : {"[off]", "single dots", "mixed", "all lines", "min+max hatched"}) {
      v.style->addItem(s);
    }
    column->addWidget(v.style);
    if (ch == 1) {
      channel2Switch_ = new QPushButton("turn on", page);
      connect(channel2Switch_, &QPushButton::clicked, this, [this] {
        Cfg().NrOfChannels = Cfg().NrOfChannels == 2 ? 1 : 2;
        LoadVerticalPage();
        fullRedraw_ = true;
      });
      column->addWidget(channel2Switch_);
    }
    for (QCheckBox* b : {v.log, v.show[0], v.show[1], v.show[2]}) {
      connect(b, &QCheckBox::toggled, this, [this] { StoreVerticalPage(); });
    }
    // Connected after the items are in: adding the first one moves the current index from -1 to 0,
    // and that signal would store a page that is still being built.
    connect(v.style, &QComboBox::currentIndexChanged, this, [this] { StoreVerticalPage(); });
    layout->addLayout(column);
  }
  layout->addWidget(
      PageButtons(page, kHelpVertical, &TTDS_Form::StoreVerticalPage, &TTDS_Form::LoadVerticalPage),
      0, Qt::AlignBottom);
  return page;
}

// Sets the widgets and also what depends on them: the red marks, the enabled state of channel 2's
// controls, its title and its switch.
void TTDS_Form::LoadVerticalPage() {
  loadingPage_ = true;
  const bool two = Cfg().NrOfChannels >= 2;
  for (int ch = 0; ch < 2; ++ch) {
    const T_TDScopeChannel& c = Cfg().Channels[ch];
    VerticalControls& v = vertical_[ch];
    v.log->setChecked(c.LogScale != 0);
    v.log->setText("Logarithmic Scale, 0 dB = " + FormatNumber("###0.0###", c.ZeroDecibelValue));
    // A ShowWhat of 5, for example, checks the minimum and the average and leaves the maximum off.
    for (int k = 0; k < 3; ++k) v.show[k]->setChecked((c.ShowWhat & (1 << k)) != 0);
    v.style->setCurrentIndex(std::clamp(c.DisplayStyle, 0, 4));
    // A channel that draws nothing shows its controls light red (0xBFBFFF).
    const QString red = "background: #FFBFBF";
    v.style->setStyleSheet(c.DisplayStyle == 0 ? red : "");
    for (QCheckBox* b : v.show) b->setStyleSheet(c.ShowWhat == 0 ? red : "");
    if (ch == 1) {
      for (QWidget* w :
           std::initializer_list<QWidget*>{v.log, v.show[0], v.show[1], v.show[2], v.style}) {
        w->setEnabled(two);
      }
    }
  }
  channel2Title_->setText(two ? "Channel 2" : "Channel 2 [off]");
  channel2Switch_->setText(two ? "turn off" : "turn on");
  loadingPage_ = false;
}

void TTDS_Form::StoreVerticalPage() {
  // Setting a box or list from code fires the same signals as a click. Without this check, the
  // first widget changed by a load would write back the old state of those not loaded yet.
  if (loadingPage_) return;
  for (int ch = 0; ch < 2; ++ch) {
    T_TDScopeChannel& c = Cfg().Channels[ch];
    const VerticalControls& v = vertical_[ch];
    c.LogScale = v.log->isChecked() ? 1 : 0;
    // Rebuilt from zero so that cleared boxes drop their bits; minimum and average checked give 1
    // | 4 = 5.
    c.ShowWhat = 0;
    for (int k = 0; k < 3; ++k) c.ShowWhat |= v.show[k]->isChecked() ? 1 << k : 0;
    c.DisplayStyle = v.style->currentIndex();
  }
  fullRedraw_ = true;
  // Brings the red marks in line with the new choice. The signals this may cause end at the
  // loadingPage_ check, so there is no recursion.
  LoadVerticalPage();
}

// The change of index fires the list's signal, which stores the page; choosing the style already
// shown stores nothing.
void TTDS_Form::SelectDisplayStyle(int channel, int style) {
  vertical_[channel].style->setCurrentIndex(style);
}

// Empty for a channel with a display style, the red background for one that is off.
QString TTDS_Form::StyleListColour(int channel) const {
  return vertical_[channel].style->styleSheet();
}

QString TTDS_Form::Channel2Title() const { return channel2Title_->text(); }

QWidget* TTDS_Form::BuildDisplayPage() {
  auto* page = new QWidget(pages_);
  auto* form = new QFormLayout(page);
  scale_ = new QLineEdit(page);
  scale_->setObjectName("Ed_Scale");
  bufferSize_ = new QLineEdit(page);
  persistence_ = new QLineEdit(page);
  imagePersistence_ = new QComboBox(page);
  for (const char* s : {"none", "short", "medium", "long", "eternal"})
    imagePersistence_->addItem(s);
  form->addRow("Scale [ % ]", scale_);
  form->addRow("Display buffer size :", bufferSize_);
  form->addRow("Persistence (for X/Y + VectorScope)", persistence_);
  form->addRow("Image persistence (\"fading effect\")", imagePersistence_);
  // activated fires for a user's choice only, not for setCurrentIndex. The whole page is stored,
  // so text waiting in the other fields is taken over as well.
  connect(imagePersistence_, &QComboBox::activated, this, [this] { StoreDisplayPage(); });
  form->addRow(BuildColourPanels(page));
  form->addRow(
      PageButtons(page, kHelpDisplay, &TTDS_Form::StoreDisplayPage, &TTDS_Form::LoadDisplayPage));
  return page;
}

void TTDS_Form::LoadDisplayPage() {
  loadingPage_ = true;
  const T_TDScopeConfig& c = Cfg();
  scale_->setText(FormatNumber("##0.##", c.HorzScalePercent));
  bufferSize_->setText(QString::number(c.DispBufSamples));
  persistence_->setText(QString::number(c.Persistance));
  imagePersistence_->setCurrentIndex(std::clamp(c.SlowFadeImage, 0, 4));
  LoadColourPanels();
  loadingPage_ = false;
}

void TTDS_Form::StoreDisplayPage() {
  if (loadingPage_) return;
  T_TDScopeConfig& c = Cfg();
  const double scale =
      CLI_EvalExpressionString(6, Latin1(scale_->text()).c_str(), c.HorzScalePercent);
  // A scale below 0.01 is dropped and the former one stays; the reload at the end puts it back
  // into the field.
  if (scale >= 0.01) c.HorzScalePercent = scale;
  // The sample count is held between 0 and TDS_MAX_DISPLAY_SAMPLES while still a double, so the
  // conversion to an integer cannot overflow.
  c.DispBufSamples = static_cast<int32_t>(
      std::clamp(CLI_EvalExpressionString(6, Latin1(bufferSize_->text()).c_str(), c.DispBufSamples),
                 0.0, static_cast<double>(TDS_MAX_DISPLAY_SAMPLES)));
  int persist = static_cast<int>(
      CLI_EvalExpressionString(6, Latin1(persistence_->text()).c_str(), c.Persistance));
  // Results below 1, negative ones included, become 0, and larger ones stop at 20000: 25000 is
  // stored as 20000.
  c.Persistance = persist < 1 ? 0 : std::min(persist, 20000);
  c.SlowFadeImage = imagePersistence_->currentIndex();
  fullRedraw_ = true;
  // Shows the values as limited above, which may differ from what was typed.
  LoadDisplayPage();
}

// Fills the three fields and stores the page as "Apply" would; setText alone changes no setting.
void TTDS_Form::EnterDisplayFields(const QString& scale, const QString& buffer,
                                   const QString& persist) {
  scale_->setText(scale);
  bufferSize_->setText(buffer);
  persistence_->setText(persist);
  StoreDisplayPage();
}

// "Apply" stores the page, "Undo" brings back what the settings hold, "Help" opens its topic.
QWidget* TTDS_Form::PageButtons(QWidget* page, int helpContext, void (TTDS_Form::*store)(),
                                void (TTDS_Form::*load)()) {
  // Takes the page's methods as member pointers, so one builder serves all settings pages. The
  // help topic tells their buttons apart by name, such as Btn_Apply958 for the display page.
  auto* row = new QWidget(page);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* apply = new QPushButton("Apply", row);
  apply->setObjectName(QString("Btn_Apply%1").arg(helpContext));
  connect(apply, &QPushButton::clicked, this, [this, store] { (this->*store)(); });
  auto* undo = new QPushButton("Undo", row);
  undo->setObjectName(QString("Btn_Undo%1").arg(helpContext));
  connect(undo, &QPushButton::clicked, this, [this, load] { (this->*load)(); });
  layout->addWidget(apply);
  layout->addWidget(undo);
  layout->addWidget(HelpButton(row, helpContext));
  return row;
}

QWidget* TTDS_Form::BuildColourPanels(QWidget* page) {
  auto* box = new QWidget(page);
  auto* grid = new QGridLayout(box);
  grid->setContentsMargins(0, 0, 0, 0);
  for (int i = 0; i < 8; ++i) {
    auto* panel = new TColorButton(box);
    panel->setText(kColourPanels[i].caption);
    panel->setObjectName(QString("Pnl_Colour%1").arg(i));
    connect(panel, &QPushButton::clicked, this, [this, i] { ChooseColour(i); });
    colourPanels_[i] = panel;
    // Two rows of four: panel 5 goes to row 1, column 1.
    grid->addWidget(panel, i / 4, i % 4);
  }
  return box;
}

void TTDS_Form::LoadColourPanels() {
  for (int i = 0; i < 8; ++i) {
    // Keeps the low 24 bits, the three colour components, and drops whatever the top byte of the
    // stored value holds.
    const uint32_t colour = static_cast<uint32_t>(*kColourPanels[i].colour()) & 0xFFFFFF;
    colourPanels_[i]->SetBackColor(colour);
    // The caption's colour is derived from the panel's own, so the text stays readable on light
    // and dark colours alike.
    colourPanels_[i]->SetForeColor(GetContrastColor(colour));
  }
}

void TTDS_Form::ChooseColour(int panel) {
  int32_t* field = kColourPanels[panel].colour();
  uint32_t colour = static_cast<uint32_t>(*field);
  // The dialog works on a copy, so a result of 0 leaves the setting and the picture as they were.
  if (RunColorDialog(this, kColourPanels[panel].dialogCaption, &colour) == 0) return;
  *field = static_cast<int32_t>(colour);
  LoadColourPanels();
  fullRedraw_ = true;
}

QWidget* TTDS_Form::BuildSpecialsPage() {
  auto* page = new QWidget(pages_);
  auto* form = new QFormLayout(page);
  sameLo_ = new QCheckBox("Same LO Frequencies for Ch1 + Ch2", page);
  foCalib_[0] = new QCheckBox("Use frequency offset calibration for CH1", page);
  foCalib_[1] = new QCheckBox("Use frequency offset calibration for CH2", page);
  phaseRange_ = new QLineEdit(page);
  phaseRange_->setObjectName("Ed_PhaseRange");
  form->addRow(sameLo_);
  form->addRow(foCalib_[0]);
  form->addRow(foCalib_[1]);
  form->addRow("Displayed angle range (wrapping)", phaseRange_);
  for (QCheckBox* b : {sameLo_, foCalib_[0], foCalib_[1]}) {
    connect(b, &QCheckBox::toggled, this, [this] { StoreSpecialsPage(); });
  }
  form->addRow(PageButtons(page, kHelpSpecials, &TTDS_Form::StoreSpecialsPage,
                           &TTDS_Form::LoadSpecialsPage));
  return page;
}

void TTDS_Form::LoadSpecialsPage() {
  loadingPage_ = true;
  sameLo_->setChecked(Cfg().SameLoForPhaseMeters != 0);
  for (int ch = 0; ch < 2; ++ch) foCalib_[ch]->setChecked(Cfg().Channels[ch].UseFOCalib != 0);
  phaseRange_->setText(FormatNumber("###0.0##", Cfg().DispPhaseRange));
  loadingPage_ = false;
}

void TTDS_Form::StoreSpecialsPage() {
  if (loadingPage_) return;
  T_TDScopeConfig& c = Cfg();
  c.SameLoForPhaseMeters = sameLo_->isChecked() ? 1 : 0;
  for (int ch = 0; ch < 2; ++ch) c.Channels[ch].UseFOCalib = foCalib_[ch]->isChecked() ? 1 : 0;
  // Passes a fixed 360 as the third argument, where the fields of the other pages pass their
  // stored value.
  c.DispPhaseRange = CLI_EvalExpressionString(6, Latin1(phaseRange_->text()).c_str(), 360.0);
  LoadSpecialsPage();
  // The channel pages depend on these options: the L.O. caption, the "(cal'd)" suffix and whether
  // channel 2's frequency can be edited.
  LoadChannelPages();
  fullRedraw_ = true;
}

// Stores the whole page, so the check boxes are written along with the new range.
void TTDS_Form::EnterPhaseRange(const QString& text) {
  phaseRange_->setText(text);
  StoreSpecialsPage();
}

// The positions in the lists are the stored codes, so items may not be reordered: mode 0 is the
// untriggered roll, source 0 the interval generator, 1 and 2 the channels, 3 the external trigger.
QWidget* TTDS_Form::BuildTriggerPage() {
  auto* page = new QWidget(pages_);
  auto* form = new QFormLayout(page);
  auto combo = [page](std::initializer_list<const char*> items) {
    auto* box = new QComboBox(page);
    for (const char* item : items) box->addItem(item);
    return box;
  };
  triggerMode_ = combo({"OFF   (untriggered roll)", "AUTO ", "NORMAL", "SINGLE SHOT"});
  triggerSlope_ = combo({"Rising", "Falling"});
  triggerSource_ = combo({"Sync Interval Generator (intern)", "Channel 1 (intern)",
                          "Channel 2 (intern)", "External Trigger"});
  triggerCoupling_ = combo({"DC", "AC"});
  pretrigger_ = new QLineEdit(page);
  triggerLevel_ = new QLineEdit(page);
  triggerLevel_->setObjectName("Ed_TriggerLevel");
  syncTime_ = new QLineEdit(page);
  syncTime_->setObjectName("Ed_SyncTime");
  syncRate_ = new QLabel("= ? Hz", page);
  decimation_ = new QComboBox(page);
  // The factor is kept as item data as well as text; LoadTriggerPage searches by it and
  // StoreTriggerPage reads it back.
  for (int d : kTdsDecimations) decimation_->addItem(QString::number(d), d);
  decimatedRate_ = new QLabel("->  ?", page);
  // These items have no data: StoreTriggerPage reads the count from the text, and "(none)" stands
  // for 1.
  averages_ = combo({"(none)", "4", "16", "64", "128", "256", "512", "1024", "2048", "4096", "8192",
                     "16384", "32768"});
  movingAverage_ = new QCheckBox("moving average", page);
  connect(movingAverage_, &QCheckBox::toggled, this, [this] { StoreTriggerPage(); });
  clearAverages_ = new QPushButton("Clear", page);
  connect(clearAverages_, &QPushButton::clicked, this, [this] {
    TDS_ClearFilters();
    pages_->setCurrentIndex(0);
  });
  form->addRow("Mode", triggerMode_);
  form->addRow("Slope", triggerSlope_);
  form->addRow("Source", triggerSource_);
  form->addRow("Coupling", triggerCoupling_);
  form->addRow("Pretrigger (% of display buffer)", pretrigger_);
  form->addRow("Level (% full scale)", triggerLevel_);
  form->addRow("tSync (sec)", syncTime_);
  form->addRow(syncRate_);
  auto* force = new QPushButton("Force Trigger", page);
  connect(force, &QPushButton::clicked, this, [] {
    // The external source is forced by queueing a timestamp, the other sources by a flag in the
    // shared scope state.
    if (Cfg().TriggerSource == 3) {
      // A second after the newest block the sound thread has delivered (none: nothing to push).
      const long double newest = SoundModule.Thread.PublishedUtc.Load();
      if (newest > 0.0L) PushSampleTimestamp(newest + 1.0L);
    } else {
      TDS.forceTrigger = 1;
    }
  });
  form->addRow(force);
  form->addRow("Decimation", decimation_);
  form->addRow(decimatedRate_);
  form->addRow("Averages", averages_);
  form->addRow(movingAverage_, clearAverages_);
  form->addRow(PageButtons(page, kHelpAcquisition, &TTDS_Form::StoreTriggerPage,
                           &TTDS_Form::LoadTriggerPage));
  // These lists store at once when the user picks an entry, while the text fields wait for "Apply"
  // or for the next store of the page.
  for (QComboBox* box :
       {triggerMode_, triggerSlope_, triggerSource_, triggerCoupling_, decimation_, averages_}) {
    connect(box, &QComboBox::activated, this, [this] { StoreTriggerPage(); });
  }
  return page;
}

void TTDS_Form::LoadTriggerPage() {
  loadingPage_ = true;
  const T_TDScopeConfig& c = Cfg();
  triggerMode_->setCurrentIndex(std::clamp(c.TriggerMode, 0, 3));
  triggerSlope_->setCurrentIndex(std::clamp(c.TriggerSlope, 0, 1));
  // A source outside 0 to 3 is shown as no selection, and StoreTriggerPage then leaves the stored
  // one alone.
  triggerSource_->setCurrentIndex(c.TriggerSource >= 0 && c.TriggerSource <= 3 ? c.TriggerSource
                                                                               : -1);
  triggerCoupling_->setCurrentIndex(std::clamp(c.TriggerCoupling, 0, 1));
  pretrigger_->setText(QString::number(c.PretriggerPercent));
  triggerLevel_->setText(FormatNumber("####0.0####", c.TriggerLevel));
  syncTime_->setText(FormatNumber("##0.0#######", c.TriggerSyncTime));
  // Only a positive period is inverted, which avoids a division by zero: 0.02 s gives 50 Hz.
  syncRate_->setText(c.TriggerSyncTime > 0
                         ? "= 1 / " + FormatNumber("####0.00### Hz", 1.0 / c.TriggerSyncTime)
                         : QString("= ? Hz"));
  // The level field is white for the channel sources, the tSync field for the generator.
  const QString white = "background: white", grey = "background: silver";
  triggerLevel_->setStyleSheet(c.TriggerSource == 1 || c.TriggerSource == 2 ? white : grey);
  syncTime_->setStyleSheet(c.TriggerSource == 0 ? white : grey);
  int index = decimation_->findData(c.Decimation);
  // A factor missing from the table, 5 for instance, is appended to the list. Otherwise nothing
  // would match it, and the next store would replace it with another entry's value.
  if (index < 0) {
    decimation_->addItem(QString::number(c.Decimation), c.Decimation);
    index = decimation_->count() - 1;
  }
  decimation_->setCurrentIndex(index);
  // The lower limit of 1 guards the division. At 48000 Hz and a factor of 4 the page shows 12000
  // Hz.
  const double rate = TDS_DisplayRate() / std::max(1, c.Decimation);
  decimatedRate_->setText("-> f_sample = " + FormatNumber("####0.0## Hz", rate));
  const int averagesIndex = averages_->findText(QString::number(c.Averages));
  // A count of 64 is found at index 3; counts up to 1 and counts that are not in the list show as
  // "(none)".
  averages_->setCurrentIndex(c.Averages <= 1 || averagesIndex < 0 ? 0 : averagesIndex);
  movingAverage_->setChecked(c.UseMovingAverage != 0);
  for (QWidget* w : std::initializer_list<QWidget*>{averages_, movingAverage_, clearAverages_})
    w->setEnabled(c.TriggerMode != 0);
  loadingPage_ = false;
}

void TTDS_Form::StoreTriggerPage() {
  if (loadingPage_) return;
  T_TDScopeConfig& c = Cfg();
  c.TriggerMode = triggerMode_->currentIndex();
  c.TriggerSlope = triggerSlope_->currentIndex();
  // With nothing selected the index is -1, which must not reach the settings.
  if (triggerSource_->currentIndex() >= 0) c.TriggerSource = triggerSource_->currentIndex();
  c.TriggerCoupling = triggerCoupling_->currentIndex();
  c.PretriggerPercent = static_cast<int32_t>(std::clamp(
      CLI_EvalExpressionString(6, Latin1(pretrigger_->text()).c_str(), c.PretriggerPercent), 0.0,
      100.0));
  c.TriggerLevel =
      CLI_EvalExpressionString(0, Latin1(triggerLevel_->text()).c_str(), c.TriggerLevel);
  c.TriggerSyncTime =
      CLI_EvalExpressionString(0, Latin1(syncTime_->text()).c_str(), c.TriggerSyncTime);
  c.Decimation = decimation_->currentData().toInt();
  // "(none)" at index 0, or no selection at all, is stored as 1; the other texts are plain
  // numbers, so "256" becomes 256.
  c.Averages = averages_->currentIndex() <= 0 ? 1 : averages_->currentText().toInt();
  c.UseMovingAverage = movingAverage_->isChecked() ? 1 : 0;
  // Recalculates the derived labels and field colours from the new settings. No redraw flag is
  // raised here: while the scope runs, the changed checksum makes the next tick apply the settings
  // and redraw.
  LoadTriggerPage();
}

// Setting the index from code does not fire activated, so the page is stored explicitly.
void TTDS_Form::SelectTriggerSource(int source) {
  triggerSource_->setCurrentIndex(source);
  StoreTriggerPage();
}

void TTDS_Form::EnterTriggerLevel(const QString& text) {
  triggerLevel_->setText(text);
  StoreTriggerPage();
}

QString TTDS_Form::DecimatedRateText() const { return decimatedRate_->text(); }

// The width comes from the last layout, so after a resize it is the old one until the next full
// redraw has run TDS_PreparePlot.
int TTDS_Form::PlotWidth() const { return picture_.plot.plotRight - picture_.plot.plotLeft; }

// Runs a zoom or scroll step with the current plot width and shows the result at once.
void TTDS_Form::Navigate(void (*action)(int plotWidth)) {
  action(PlotWidth());
  Redraw();
}

void TTDS_Form::SetMode(int mode) {
  // Choosing the current mode again leaves early, so the buffers are not reset for nothing.
  if (Cfg().Mode == mode) return;
  Cfg().Mode = mode;
  TDS_ResetBuffers();
  LoadControls();
  fullRedraw_ = true;
}

// A preset changes settings on several pages, so all of them are reloaded before the plot is
// brought to the front.
void TTDS_Form::ApplyPreset(int preset, double frequency) {
  TDS_ApplyPreset(preset, frequency);
  LoadControls();
  pages_->setCurrentIndex(0);
  fullRedraw_ = true;
}

void TTDS_Form::LoadControls() {
  LoadTriggerPage();
  LoadChannelPages();
  LoadVerticalPage();
  LoadDisplayPage();
  LoadSpecialsPage();
}

// Derives menus and buttons from the settings at each tick, so they are right no matter which
// control, menu or preset made the change.
void TTDS_Form::UpdateMenus() {
  stoppedItem_->setText(Cfg().Active ? "Running" : "Stopped");
  // Qt flips a checkable item by itself when clicked; setting all four from the mode leaves
  // exactly the current one checked.
  for (int m = 0; m < 4; ++m) modeItems_[m]->setChecked(Cfg().Mode == m);
  autoRangeItem_->setChecked(Cfg().AutoRanging != 0);
  debugItem_->setChecked(Cfg().DebugMode != 0);
  channelsItem_->setText(QString("Number of channels = %1").arg(Cfg().NrOfChannels));
  const QString zoom =
      "Zoom out (currently at " + FormatNumber("##0.#", Cfg().HorzScalePercent) + " %)";
  zoomOutItem_->setText(zoom);
  navButtons_[0]->setToolTip(zoom);
  const T_TdsNavigationEnabled enabled = TDS_NavigationEnabled(PlotWidth());
  // The indices follow the button table in BuildControls. Button 1, "Zoom in", is not touched here
  // and stays enabled.
  navButtons_[0]->setEnabled(enabled.zoomOut);
  navButtons_[2]->setEnabled(enabled.reset);
  navButtons_[3]->setEnabled(enabled.scrollLeft);
  navButtons_[4]->setEnabled(enabled.scrollRight);
  navButtons_[5]->setEnabled(enabled.center);
  controlsItem_->setChecked(controlBox_->isVisibleTo(this));
  componentsItem_->setChecked(PLOTS_Peers.IsWindowVisible != nullptr &&
                              PLOTS_Peers.IsWindowVisible(kSignalPathWindow) != 0);
}

// Each channel's targets: the extremes of the shown array +- 10 % of their span.
void TTDS_Form::TakeAutoRangeTargets() {
  const CPlotSampleArray& a = TDS.displayArrays[TDS.front];
  // Each record holds the two channels one after the other, so channel 2 starts halfway: with 8
  // samples per record its first sample is at index 4. Only that first sample of each half is
  // looked at.
  const int stride = TDS.samplesPerRecord / 2;
  for (int ch = 0; ch < 2; ++ch) {
    // The extremes start the wrong way round, so a channel without a valid sample still has lo
    // above hi after the loop and keeps its former targets.
    double lo = 1e300, hi = -1e300;
    for (int row = 0; row < a.nRows; ++row) {
      const T_PlotSample* s = a.RowSamples(row);
      if (s == nullptr || s[ch * stride].kind != PLOT_SAMPLE_VALID) continue;
      lo = std::min(lo, s[ch * stride].avg);
      hi = std::max(hi, s[ch * stride].avg);
    }
    if (lo > hi) continue;
    // Values from -20 to 30 give a margin of 5 and targets of -25 and 35. The small minimum keeps
    // the targets of a flat signal apart, so they still form a range.
    const double margin = std::max((hi - lo) * 0.1, 1e-6);
    targetMin_[ch] = lo - margin;
    targetMax_[ch] = hi + margin;
  }
}

// Called once per tick while auto ranging is on, it shifts the limits a fraction of the way, so
// the axis glides instead of jumping.
void TTDS_Form::MoveTowardAutoRangeTargets() {
  for (int ch = 0; ch < 2; ++ch) {
    T_TDScopeChannel& c = Cfg().Channels[ch];
    // Skips a channel whose targets do not form a range.
    if (targetMin_[ch] >= targetMax_[ch]) continue;
    auto step = [this](double value, double target, bool widening) {
      // Within one unit of the target the limit rests. Otherwise it would creep on for ever,
      // changing the checksum and forcing a full redraw with each tick.
      if (std::fabs(value - target) <= 1.0) return value;
      fullRedraw_ = true;
      // Widening covers a tenth of the distance per tick and narrowing a fiftieth. A minimum of
      // -50 with target -70 moves to -52, whereas one of -70 with target -50 moves only to -69.6.
      const double k = widening ? 0.1 : 0.02;
      return (1.0 - k) * value + k * target;
    };
    // For the minimum, widening means going down; for the maximum, going up.
    c.AmplMin = step(c.AmplMin, targetMin_[ch], targetMin_[ch] < c.AmplMin);
    c.AmplMax = step(c.AmplMax, targetMax_[ch], targetMax_[ch] > c.AmplMax);
  }
}

// One step of the scope: follow a start or stop, apply changed settings, acquire, lay out, draw,
// refresh the menus. Besides the timer, Redraw and the overview bar call it directly, so it has to
// cope with calls at uneven intervals.
void TTDS_Form::Timer1Timer() {
  // Returns before the flags are cleared, so a redraw asked for meanwhile is done by a later tick.
  if (updateGuard_ > 0) return;
  T_TDScopeConfig& c = Cfg();
  if (c.Active == 0) {
    // lastActive_ holds the state of the previous tick, or -1 after showing, so buffers are
    // switched off and "STOPPED" is written once per stop and not at every tick.
    if (lastActive_ != 0) {
      DisableBuffers();
      triggerPanel_->setText("STOPPED");
    }
    lastActive_ = 0;
  } else {
    if (lastActive_ != 1) {
      // A 16 bit checksum cannot take this value, so the comparison below is sure to fail and the
      // settings are applied again in this same tick.
      lastChecksum_ = 0xFFFFFFFF;
      TDS_ApplySettings(1);
    }
    lastActive_ = 1;
    // Done before the checksum is taken, so limits moved here are applied and drawn in the same
    // tick.
    if (c.AutoRanging != 0) MoveTowardAutoRangeTargets();
    // Covers the whole settings block, so a change made anywhere in the program is noticed without
    // a call to this window.
    const uint32_t crc = CRC16_Block(&c, static_cast<int>(sizeof c));
    // The nominal rate: the calibrated one moves with every new measurement.
    const double rate = SOUND_GetNominalSampleRate(static_cast<uint8_t>(c.Channels[0].ConnectTo));
    if (crc != lastChecksum_ || rate != lastRate_) {
      lastChecksum_ = crc;
      lastRate_ = rate;
      TDS_ApplySettings(0);
      fullRedraw_ = true;
      // Auto ranging changes the limits tick after tick; reloading the pages each time would wipe
      // out text the user is typing.
      if (c.AutoRanging == 0) LoadControls();
    }
    if (TDS_Acquire() == 1) {
      newData_ = true;
      if (c.AutoRanging != 0) TakeAutoRangeTargets();
    }
    // Active is tested again so that a stop made since the test at the top shows at once.
    triggerPanel_->setText(c.Active == 0 ? "STOPPED" : TDS_ShortStatusText(TDS.statusCode));
    // Rewrites the long text when the status code is 1 or an event was counted, and otherwise
    // leaves the previous one standing.
    if (c.TriggerMode != 0 && (TDS.statusCode == 1 || TDS.triggerEvents != lastEvents_)) {
      longStatus_->setText(QString::fromStdString(TDS_LongStatusText(TDS.statusCode)) + "\n" +
                           QString::number(TDS.triggerEvents) +
                           " trigger events counted since start");
      lastEvents_ = TDS.triggerEvents;
    }
    if (TDS.acquisitionErrors != lastErrors_) {
      lastErrors_ = TDS.acquisitionErrors;
      errorLine_->setText(QString::number(lastErrors_) + " acquisition error(s)");
    }
  }
  // Outside the running branch, so a stopped scope also follows resizing, zooming and colour
  // changes. The layout has to come first: PlotWidth and the drawing both read the plot that
  // TDS_PreparePlot fills.
  if (fullRedraw_) {
    TDS_PreparePlot(&picture_, &image_, plotImage_->width(), plotImage_->height());
    TDS.plotWidth = PlotWidth();
  }
  if (fullRedraw_ || newData_) {
    TDS_DrawScreen(&picture_, &image_, fullRedraw_);
    ShowPicture();
  }
  // Cleared only after drawing, so flags raised earlier in this tick are already served.
  fullRedraw_ = newData_ = false;
  UpdateMenus();
}

void TTDS_Form::ShowPicture() { plotImage_->setPixmap(QPixmap::fromImage(image_)); }

QString TTDS_Form::TriggerPanelText() const { return triggerPanel_->text(); }

QString TTDS_Form::StatusText() const { return statusBar()->currentMessage(); }

void TTDS_Form::SaveWindowState() {
  T_WindowPlacement& p = UConfig.TDScopeWindow;
  // A maximised or minimised window keeps the last normal place and size on record, so these are
  // what the next showing restores.
  if (windowState() == Qt::WindowNoState) {
    p.Left = x();
    p.Top = y();
    p.Width = width();
    p.Height = height();
  }
  p.FormStyle =
      windowFlags().testFlag(Qt::WindowStaysOnTopHint) ? FORM_STYLE_STAY_ON_TOP : FORM_STYLE_NORMAL;
  p.Visible = isVisible() ? 1 : 0;
}

void TTDS_Form::setVisible(bool visible) {
  // Places the window only on the change from hidden to shown and before the base class shows it,
  // so it does not appear in one place and then jump.
  if (visible && !isVisible()) {
    const T_WindowPlacement& p = UConfig.TDScopeWindow;
    // Sizes of 10 or less count as unset.
    if (p.Width > 10 && p.Height > 10) resize(p.Width, p.Height);
    // One usable edge is enough: Left 100 with Top -100 moves the window to x = 100 and keeps its
    // present y.
    if (p.Left >= -19 || p.Top >= -19)  // an unset edge keeps where the window is
      MoveWindowOnScreen(this, p.Left >= -19 ? p.Left : x(), p.Top >= -19 ? p.Top : y());
  }
  QMainWindow::setVisible(visible);
}

// The timer starts last, so the first tick finds reset buffers, loaded pages and a pending full
// redraw.
void TTDS_Form::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  TDS_ResetBuffers();
  updateGuard_ = 0;
  LoadControls();
  channelTabs_->setCurrentIndex(0);
  pages_->setCurrentIndex(0);
  HelpContext_SetWindow(this, kHelpIndex);
  const int pageContexts[] = {kHelpVertical, kHelpAcquisition, kHelpDisplay, kHelpSpecials};
  // Pages 1 to 4 get their own topics in tab order; the plot page at 0 is given none of its own.
  for (int page = 1; page <= 4; ++page)
    HelpContext_Set(pages_->widget(page), pageContexts[page - 1]);
  HelpContext_Set(syncTime_, kHelpSyncTime);
  fullRedraw_ = true;
  lastActive_ = -1;  // the buffers are set up again at the first tick
  timer_.start();
}

void TTDS_Form::closeEvent(QCloseEvent* event) {
  SaveWindowState();
  UConfig.TDScopeWindow.Visible = 0;  // still visible while it closes
  timer_.stop();                      // a closed scope acquires nothing: its buffers rest
  DisableBuffers();
  // Comes after the timer has stopped, so no tick can use what is being released.
  TDS_Release();
  QMainWindow::closeEvent(event);
}

bool TTDS_Form::eventFilter(QObject* watched, QEvent* event) {
  // Does not return here, so the label still receives the press in the normal way.
  if (watched == triggerPanel_ && event->type() == QEvent::MouseButtonPress) Cfg().Active = 1;
  if (watched == plotImage_ && event->type() == QEvent::MouseMove) {
    const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
    statusBar()->showMessage(QString::fromLatin1(TDS_CursorText(&picture_.plot, p.x(), p.y())));
    // Moves are passed on only during a drag that began with a left press; otherwise they just
    // update the readout.
    if (mouse_.down) PlotMouse(event->type(), p);
  }
  if (watched == plotImage_ &&
      (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    // Only the left button is handled and consumed; other buttons go on to the base class, and the
    // right one leads to the zoom menu.
    if (mouse->button() == Qt::LeftButton) {
      PlotMouse(event->type(), mouse->position().toPoint());
      return true;
    }
  }
  if (watched == plotImage_ && event->type() == QEvent::Wheel &&
      UConfig.UseMousewheelToZoomOrScroll != 0) {
    auto* wheel = static_cast<QWheelEvent*>(event);
    const QPoint p = wheel->position().toPoint();
    // Qt reports 120 per notch of a standard wheel, so a delta of -240 gives -2.
    const int notches = wheel->angleDelta().y() / 120;
    if (TDS_WheelStep(&picture_.plot, p.x(), p.y(), notches)) {
      LoadChannelPages();
      fullRedraw_ = true;
    }
    // With the wheel option on, the event is consumed even when the step changed nothing.
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

// Hands the mouse step to the scope's navigation code, which keeps the drag state in mouse_, and
// carries out what the result asks for. A press returns no result, so r keeps its initial values
// then.
void TTDS_Form::PlotMouse(QEvent::Type type, const QPoint& at) {
  const T_Plot* plot = &picture_.plot;
  T_TdsMouseResult r;
  if (type == QEvent::MouseButtonPress) {
    TDS_MouseDown(&mouse_, plot, at.x(), at.y());
  } else if (type == QEvent::MouseMove) {
    r = TDS_MouseMove(&mouse_, plot, at.x(), at.y());
  } else {
    r = TDS_MouseUp(&mouse_, plot, at.x(), at.y());
  }
  ShowBand();
  if (r.channelPage >= 0) channelTabs_->setCurrentIndex(r.channelPage);
  if (r.redraw) {
    // The step may have changed channel settings, so their fields are reloaded before the picture
    // is redrawn.
    LoadChannelPages();
    Redraw();
  }
  int x = 0, y = 0;
  // The menu opens only if the pointer's position could be read; otherwise the request is dropped.
  if (r.openZoomMenu && GetMousePosIfDesktopActive(&x, &y)) zoomPopup_->popup(QPoint(x, y));
}

void TTDS_Form::ShowBand() {
  const T_TdsBand& b = mouse_.band;
  bandShape_->setGeometry(QRect(QPoint(b.left, b.top), QPoint(b.right, b.bottom)));
  bandShape_->setVisible(b.visible);
}

// Zooms with the band held in mouse_, then lets the shape on screen follow the band's new state
// before redrawing.
void TTDS_Form::ZoomIn() {
  TDS_ZoomIntoBand(&mouse_, &picture_.plot);
  ShowBand();
  Redraw();
}

// Runs a whole tick at once, acquisition included if the scope is running. While updateGuard_ is
// up only the flag is left, for a later tick to serve.
void TTDS_Form::Redraw() {
  fullRedraw_ = true;
  Timer1Timer();
}

// Return, Enter and Escape are accepted here and go no further; other keys take the usual way.
void TTDS_Form::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
      event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  QMainWindow::keyPressEvent(event);
}

void TTDS_Form::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  // Only raises the flag; the next tick lays the plot out for the new size, so the many events of
  // a window being dragged larger do not each cause a redraw.
  fullRedraw_ = true;
}
