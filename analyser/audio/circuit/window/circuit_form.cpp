/*
 * Runs the circuit window, whose diagram works as a control panel. The event filter passes mouse
 * events on by object name, and the click handlers turn that name into a menu, another window, a
 * source list, a slider connection or a change in UConfig. A periodic timer then carries settings
 * such as the converter frequencies and the hum filter expressions to the running engine, and
 * repaints what is visible. A single window is remembered in g_form, which the circuit model's
 * hooks and the list dialog also use. The members assume that the constructor has built the
 * controls and menus.
 */
#include "analyser/audio/circuit/window/circuit_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QSlider>
#include <QTimer>

#include "analyser/audio/circuit/circuit_controls.h"
#include "analyser/audio/circuit/circuit_converters.h"
#include "analyser/audio/circuit/circuit_peers.h"
#include "analyser/audio/circuit/circuit_sources.h"
#include "analyser/audio/circuit/circuit_state.h"
#include "analyser/audio/circuit/circuit_trace.h"
#include "analyser/audio/circuit/window/circuit_form_peers.h"
#include "analyser/audio/circuit/window/circuit_form_text.h"
#include "analyser/audio/engine/sound_state.h"
#include "analyser/audio/engine/recorder.h"
#include "analyser/common/help_launcher.h"
#include "analyser/common/widgets/help_context.h"
#include "analyser/common/widgets/list_box_dialog.h"
#include "analyser/dsp/fftfilter/filter_control_form.h"
#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/scripting/cli_spectrum_source.h"
#include "analyser/settings/settings_state.h"
#include "analyser/settings/user_config.h"
#include "analyser/settings/window_placement.h"

// Hooks into the rest of the program. Each one is tested for null before it is called here, so an
// unfilled hook only makes its action do nothing.
T_CircuitFormPeers CircuitForm_Peers;

namespace {

// A QPointer turns null when its widget is destroyed, so Instance builds a new window after the
// old one is gone and never returns a dangling pointer.
QPointer<TCircuitForm> g_form;
QPointer<QWidget> g_owner;

// The list-box dialog of the circuit model, made over the circuit window and destroyed after use.
int RunSourceList(const char* caption, const char* label, int help,
                  const std::vector<T_CircuitListEntry>& entries, int selected,
                  std::string* chosen) {
  // The global dialog pointer is set only for the duration of this call and is null again
  // afterwards.
  ListBoxForm = new TListBoxForm(g_form);
  std::vector<std::string> lines;
  for (const T_CircuitListEntry& e : entries) lines.push_back(e.Text);
  ListBoxForm->SetItems(lines, selected);
  char text[256] = "";
  const int answer = RunListBoxDialog(caption, label, help, text);
  delete ListBoxForm;
  ListBoxForm = nullptr;
  // The caller's string is written only for answer 1; with any other answer it keeps its previous
  // text.
  if (answer == 1) *chosen = text;
  return answer;
}

bool ShowCircuitWindow() {
  TCircuitForm* form = TCircuitForm::Instance(g_owner);
  if (form == nullptr) return false;
  if (!form->isVisible()) form->show();
  return true;
}

void Status(const char* text) {
  if (CircuitForm_Peers.ShowStartupStatus != nullptr) CircuitForm_Peers.ShowStartupStatus(text);
}

}  // namespace

void CircuitForm_Register(QWidget* owner) {
  // The owner is kept because the circuit model may ask for the window before one exists;
  // ShowCircuitWindow then creates it with this owner.
  g_owner = owner;
  Circuit_Peers.ShowCircuitWindow = ShowCircuitWindow;
  Circuit_Peers.RunListBox = RunSourceList;
}

TCircuitForm::TCircuitForm(QWidget* owner) : QWidget(owner, Qt::Window) {
  Status("creating circuit window");
  setObjectName("CircuitForm");
  setWindowTitle(InstanceCaption("Audalyx  Components"));
  setFixedSize(CIRCUIT_FORM_WIDTH, CIRCUIT_FORM_HEIGHT);
  // A narrow face: the blocks' captions ("Time domain") fit the blocks' sizes whole.
  QFont f("Liberation Sans");
  f.setPixelSize(11);
  setFont(f);
  Circuit_ClearTrace();
  // The controls and menus have to exist before the combo, slider and info box are filled further
  // down.
  BuildControls();
  HelpContext_SetWindow(this, 900);
  BuildMenus();
  ResetDisplayCache();
  Circuit_UpdateLoFrequencyRange();
  // A form constructed directly, not through Instance, also becomes the shared window. If one is
  // already registered, it stays the shared one.
  if (g_form == nullptr) g_form = this;  // the one window
  // Set here as well as in CircuitForm_Register, so that the model finds its hooks when only the
  // constructor has run.
  Circuit_Peers.ShowCircuitWindow = ShowCircuitWindow;
  Circuit_Peers.RunListBox = RunSourceList;
  timer_ = new QTimer(this);
  timer_->setInterval(CIRCUIT_TIMER_MS);
  connect(timer_, &QTimer::timeout, this, [this] { Timer1Timer(); });
  // The timer cannot fire before control returns to the event loop, so no tick sees a
  // half-constructed window.
  timer_->start();
  // The table ends at the entry with Id -1. An entry with a different check word ends the
  // construction early: the combo is not filled, nothing is connected and creationDone_ is not set
  // here.
  for (const T_CircuitParam& row : Circuit_Params()) {
    if (row.Id == -1) break;
    if (row.CheckWord != CIRCUIT_CHECK_WORD) {
      Status("Error in component description !!");
      return;
    }
  }
  FillSliderCombo();
  // ConnectInfoText holds the node shown in the info box, or -1 when the slider is in use instead,
  // so one of the two is restored.
  if (UConfig.Circuit.ConnectInfoText == -1)
    ConnectSlider(UConfig.Circuit.ConnectSlider1);
  else
    ShowNodeInfo(UConfig.Circuit.ConnectInfoText);
  creationDone_ = true;
  Status("created circuit window");
}

TCircuitForm::~TCircuitForm() = default;

// The owner matters only when the window is created; later calls return the existing window
// whatever owner they pass.
TCircuitForm* TCircuitForm::Instance(QWidget* owner) {
  if (g_form == nullptr) g_form = new TCircuitForm(owner);
  return g_form;
}

// Never creates a window: the result is null while there is none, and callers have to test for it.
TCircuitForm* TCircuitForm::Existing() { return g_form; }

void TCircuitForm::FillSliderCombo() {
  combo_->clear();
  int n = 0;
  const std::vector<T_CircuitParam>& table = Circuit_Params();
  for (int i = 0; i < static_cast<int>(table.size()) && table[i].Id != -1; ++i) {
    // Only entries of Kind 1 are listed, so a combo row differs from its table index and
    // comboRows_ translates between them. If entries 0 and 2 are of Kind 1 and entry 1 is not,
    // rows 0 and 1 map to 0 and 2. Entries beyond CIRCUIT_COMBO_ROWS are dropped, which keeps the
    // array within bounds.
    if (table[i].Kind != 1 || n >= CIRCUIT_COMBO_ROWS) continue;
    combo_->addItem(table[i].Name);
    comboRows_[n++] = i;
  }
  for (int i = n; i < CIRCUIT_COMBO_ROWS; ++i) comboRows_[i] = 0;
  // Qt selects the first item added to an empty combo box; this leaves no row selected until a
  // parameter is connected.
  combo_->setCurrentIndex(-1);
}

void TCircuitForm::showEvent(QShowEvent* event) {
  ResetDisplayCache();
  QWidget::showEvent(event);
}

void TCircuitForm::closeEvent(QCloseEvent* event) {
  // Saved before the base class handles the event, because a window being closed still counts as
  // visible at this point.
  SaveWindowPosition();
  QWidget::closeEvent(event);
}

void TCircuitForm::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;  // swallowed
  QWidget::keyPressEvent(event);
}

void TCircuitForm::contextMenuEvent(QContextMenuEvent* event) {
  PopupAt(menus_.value("PopupMenu1"), event->globalPos());
}

void TCircuitForm::RestoreWindowPosition() {
  const T_WindowPlacement& p = UConfig.CircuitForm;
  QRect screen = QApplication::primaryScreen() != nullptr
                     ? QApplication::primaryScreen()->availableGeometry()
                     : QRect(0, 0, 1024, 768);
  int left = p.Left, top = p.Top;
  // The marker for an unset coordinate must be tested first, since clamping would turn it into a
  // real position. On a screen spanning 0 to 1919, a saved left of 3000 becomes 1879, which keeps
  // a strip of about 40 pixels within reach.
  if (left != CFG_NOT_SET) left = std::clamp(left, screen.left(), screen.right() - 40);
  if (top != CFG_NOT_SET) top = std::clamp(top, screen.top(), screen.bottom() - 40);
  if (left != CFG_NOT_SET && top != CFG_NOT_SET)
    move(left, top);
  else if (left != CFG_NOT_SET)
    move(left, y());
  else if (top != CFG_NOT_SET)
    move(x(), top);
  const bool onTop = p.FormStyle == FORM_STYLE_STAY_ON_TOP;
  items_.value("Menu_StayOnTop")->setChecked(onTop);
  StayOnTop(onTop);
}

void TCircuitForm::StayOnTop(bool on) {
  // Leaves early when the flag already has the wanted state, as setting it would hide the window
  // and show it again for nothing.
  if (((windowFlags() & Qt::WindowStaysOnTopHint) != 0) == on) return;
  const bool shown = isVisible();
  setWindowFlag(Qt::WindowStaysOnTopHint, on);
  if (shown) show();  // a changed window flag hides the window
}

void TCircuitForm::SaveWindowPosition() {
  T_WindowPlacement& p = UConfig.CircuitForm;
  // A minimised or maximised window keeps the position and size saved earlier, so the next start
  // does not restore the geometry of that state.
  if (!isMinimized() && !isMaximized()) {
    p.Left = x();
    p.Top = y();
    p.Width = width();
    p.Height = height();
  }
  p.FormStyle =
      (windowFlags() & Qt::WindowStaysOnTopHint) ? FORM_STYLE_STAY_ON_TOP : FORM_STYLE_NORMAL;
  p.Visible = isVisible() ? 1 : 0;
}

bool TCircuitForm::eventFilter(QObject* watched, QEvent* event) {
  const QString name = watched->objectName();
  if (event->type() == QEvent::MouseButtonPress) {
    auto* m = static_cast<QMouseEvent*>(event);
    if (m->button() == Qt::RightButton) {
      RightClick(name, m->globalPosition().toPoint());
      return true;
    }
    // A left press is consumed here except on the slider and the two frequency fields, which need
    // it for dragging and for placing the text cursor.
    if (m->button() == Qt::LeftButton && watched != trackBar_ && watched != leftLo_ &&
        watched != rightLo_) {
      Click(name);
      return true;
    }
    // The left frequency field gets both: Click connects the slider to it, and the press still
    // goes on to the field for editing.
    if (m->button() == Qt::LeftButton && watched == leftLo_) Click(name);
  } else if (event->type() == QEvent::MouseButtonRelease) {
    if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) MouseUp(name);
  }
  return QWidget::eventFilter(watched, event);
}

namespace {

// The panel a label belongs to (labels forward to their panel).
QString Owner(QObject* o, const QString& name) {
  if (name.startsWith("Lab_") || name.contains("_Line")) {
    QObject* parent = o->parent();
    if (parent != nullptr && parent->objectName().startsWith("Pnl_")) return parent->objectName();
  }
  return name;
}

}  // namespace

// Handles a left press by object name. A label first resolves to its panel, then the tests run in
// order and the first match ends the call. Names that match nothing here go on to SelectSourceOf,
// which ignores those it does not know either.
void TCircuitForm::Click(const QString& rawName) {
  QObject* source = findChild<QObject*>(rawName);
  const QString name = source != nullptr ? Owner(source, rawName) : rawName;
  if (tapNodes_.contains(name)) return ShowNodeInfo(tapNodes_.value(name));
  if (name == "Pnl_SoundIn") return Popup(menus_.value("Popup_ADC"));
  if (name == "Pnl_SoundOut") return Popup(menus_.value("Popup_DAC"));
  if (name == "Pnl_PreProc") return Popup(menus_.value("Popup_PreProc"));
  if (name == "Pnl_Mixer" || name == "Pnl_LeftLO") {
    // Both converters open the same menu, so the index has to be set before the popup to tell
    // which of them it applies to.
    mixerIndex_ = 0;
    return Popup(menus_.value("Popup_FreqMixer"));
  }
  if (name == "Pnl_Mixer2" || name == "Pnl_RightLO") {
    mixerIndex_ = 1;
    return Popup(menus_.value("Popup_FreqMixer"));
  }
  if (name == "Ed_LeftLoFreq") return (void)ConnectSlider(mixerIndex_ == 0 ? 1 : 2);
  const char* boxes[] = {"Pnl_LeftBlackBox1", "Pnl_RightBlackBox1", "Pnl_LeftBlackBox2",
                         "Pnl_RightBlackBox2"};
  // The block number follows from the position in the array, so the order of the names matters:
  // Pnl_LeftBlackBox2 is at index 2 and opens the menu of 57.
  for (int b = 0; b < 4; ++b)
    if (name == boxes[b]) return OpenBlackBoxMenu(55 + b);
  if (name == "Pnl_Trigger") return Popup(menus_.value("PM_Trigger"));
  if (name == "Pnl_PttVox") return Popup(menus_.value("PM_PttVox"));
  if (name == "Pnl_Counter") return Popup(menus_.value("PM_Counter"));
  if (name == "Pnl_Spectrum") return Popup_On_Off_Show(50);
  if (name == "Pnl_Spectrum2") return Popup_On_Off_Show(51);
  if (name == "Pnl_Scope") return Popup_On_Off_Show(52);
  const int windows[] = {11, 12, 13};
  const char* windowPanels[] = {"Pnl_InputMon", "Pnl_OutputMon", "Pnl_Generator"};
  for (int i = 0; i < 3; ++i) {
    if (name != windowPanels[i]) continue;
    if (CircuitForm_Peers.ShowWindowByNumber != nullptr)
      CircuitForm_Peers.ShowWindowByNumber(windows[i]);
    return;
  }
  if (name == "Pnl_DigiModulator" || name == "Pnl_DigiDemod") {
    if (CircuitForm_Peers.ShowTerminalForm != nullptr) CircuitForm_Peers.ShowTerminalForm(0, 3);
    return;
  }
  if (name == "Pnl_SRCalib" || name == "Pnl_FOCalib") {
    const bool sr = name == "Pnl_SRCalib";
    Circuit_TraceCall(20,
                      sr ? "Trying to open SR calib screen" : "Trying to open Freq-calib screen");
    if (CircuitForm_Peers.ShowCalibrator != nullptr)
      CircuitForm_Peers.ShowCalibrator(sr ? "Sampling Rate Detector" : "Frq Offset Detector",
                                       false);
    return;
  }
  if (name == "Pnl_StreamOut") {
    if (cache_.stream >= 100) {  // the recorder modes of the panel
      ShowNodeInfo(26);
      if (CircuitForm_Peers.ShowConfigDialog != nullptr)
        CircuitForm_Peers.ShowConfigDialog("Audio Files");
    } else {
      const T_CircuitFormPeers& p = CircuitForm_Peers;
      const bool web = p.WebStreamOutputOn != nullptr && p.WebStreamOutputOn();
      const bool server = p.StreamServerOn != nullptr && p.StreamServerOn();
      // With neither output running, the stream output window opens; with only the server running,
      // just the server window; with both running, both windows.
      if ((web || !server) && p.ShowStreamOutput != nullptr) p.ShowStreamOutput();
      if (server && p.ShowStreamServer != nullptr) p.ShowStreamServer();
    }
    return;
  }
  T_UserConfig& u = UConfig;
  if (name == "Pnl_ChainChannels") {
    // A non-zero updateDepth_ means that the window itself is changing its controls; the setting
    // is then left alone.
    if (updateDepth_ == 0)
      u.SoundThread.ChainBothChannels = u.SoundThread.ChainBothChannels ? 0 : 1;
    return;
  }
  if (name == "Img_LeftGeneratorSwitch" || name == "Img_RightGeneratorSwitch") {
    Circuit_CycleGeneratorSwitch(&u.Circuit.ConnectGeneratorToInput,
                                 &u.Circuit.ConnectGeneratorToOutput,
                                 name == "Img_LeftGeneratorSwitch" ? 1 : 2);
    return ConfigChanged(0xFFFF);
  }
  if (name == "Shape16") {
    u.Circuit.ConnectGeneratorToInput = 3;
    return ConfigChanged(0xFFFF);
  }
  if (name == "Shp_GeneratorToOutput") {
    u.Circuit.ConnectGeneratorToInput = 0;
    return ConfigChanged(0xFFFF);
  }
  if (name == "Img_LeftDACSwitch" || name == "Img_RightDACSwitch") {
    u.SoundThread.DAC_Switches =
        Circuit_CycleDacSwitch(u.SoundThread.DAC_Switches, name == "Img_LeftDACSwitch" ? 0 : 1);
    return;
  }
  const struct {
    const char* image;
    int id;
  } amps[] = {{"Img_FilterAmplifier1", 5},          {"Img_FilterAmplifier2", 6},
              {"Img_DigimodeOutputAmplifier", 7},   {"Img_LeftGenerator2OutputAmp", 9},
              {"Img_RightGenerator2OutputAmp", 10}, {"Img_OutputAmpLeft2Right", 11},
              {"Img_OutputAmpRight2Left", 12}};
  // A click on an amplifier hands the slider over to that amplifier's parameter;
  // Img_FilterAmplifier2, for instance, connects id 6.
  for (const auto& a : amps)
    if (name == a.image) return (void)ConnectSlider(a.id);
  if (name == "Btn_Menu") {
    QWidget* buttons = Find<QWidget>("Pnl_Buttons");
    return PopupAt(menus_.value("PopupMenu1"), buttons->mapToGlobal(QPoint(0, 0)));
  }
  if (name == "Btn_Help") return (void)HELP_ShowHelpContext(900);
  SelectSourceOf(name);
}

void TCircuitForm::MouseUp(const QString& name) {
  const bool left = name == "Pnl_Filter1Left" || name == "Shp_Filt1Qin" || name == "Shp_FiltQout";
  const bool right = name == "Pnl_Filter1Right";
  if (!left && !right) return;
  TFilterControlForm* filter = TFilterControlForm::Instance(parentWidget());
  // The channel is chosen before the window is shown, so the window comes up with the filter that
  // was clicked: 0 for left, 1 for right.
  FilterCtrl_SetDisplayedFilter(left ? 0 : 1);
  filter->show();
}

void TCircuitForm::RightClick(const QString& rawName, QPoint global) {
  QObject* source = findChild<QObject*>(rawName);
  const QString name = source != nullptr ? Owner(source, rawName) : rawName;
  // The prefix test also covers Pnl_Mixer2. Any name not listed, including an empty one, gets the
  // general menu.
  const char* menu = name == "Pnl_SoundIn"   ? "Popup_ADC"
                     : name == "Pnl_PreProc" ? "Popup_PreProc"
                     : name == "Pnl_PttVox"  ? "PM_PttVox"
                     : name == "TrackBar1"   ? "Popup_ValueSlider1"
                     : name.startsWith("Pnl_Mixer") || name == "Pnl_LeftLO" ||
                             name == "Pnl_RightLO" || name == "Pnl_SRCalib" ||
                             name == "Pnl_FOCalib" || name == "Pnl_Trigger" ||
                             name == "Pnl_StreamOut"
                         ? "Popup_FreqMixer"
                         : "PopupMenu1";
  if (QString(menu) == "Popup_ValueSlider1") {
    // The limits are written into the menu at each opening, because the slider's range can change
    // between two openings.
    SetCaption("Pop_MinScrollRange", QString("Min = %1").arg(trackBar_->minimum()));
    SetCaption("Pop_MaxScrollRange", QString("Max = %1").arg(trackBar_->maximum()));
  }
  PopupAt(menus_.value(menu), global);
}

void TCircuitForm::SelectSourceOf(const QString& name) {
  for (int k = 0; k < 4; ++k) {
    if (name != QString("Pnl_Spectrum1Source%1").arg(k + 1)) continue;
    // Each of the four panels owns two channel slots, 2k and 2k + 1: the third panel (k = 2) uses
    // 4 and 5. The second slot is asked for only if the first choice was accepted and left the
    // channel complex. The first panel passes options 12, the others 13.
    const unsigned options = 12 + (k > 0 ? 1 : 0);
    if (Circuit_SelectSource(50, 2 * k, options) == 1 && Circuit_IsComplexChannel(0, k))
      Circuit_SelectSource(50, 2 * k + 1, options);
    return;
  }
  const struct {
    const char* panel;
    int id;
    unsigned options;
  } selectors[] = {{"Pnl_Spectrum2Source", 51, 12}, {"Pnl_TrigSrc", 222, 9},
                   {"Pnl_VoxSrc", 235, 9},          {"Pnl_ScopeSource1", 52, 12},
                   {"Pnl_ScopeSource2", 53, 12},    {"Pnl_DigiDecSource", 48, 12},
                   {"Pnl_DigiModDest", 47, 12}};
  for (const auto& s : selectors)
    if (name == s.panel) return (void)Circuit_SelectSource(s.id, 0, s.options);
  if (name == "Pnl_InputMonitorSource" || name == "Pnl_OutputMonitorSource") {
    const bool input = name == "Pnl_InputMonitorSource";
    // The monitor window opens only after a source was accepted; a cancelled choice leaves the
    // windows as they are.
    if (Circuit_SelectSource(input ? 25 : 27, 0, 12) == 1 &&
        CircuitForm_Peers.ShowWindowByNumber != nullptr)
      CircuitForm_Peers.ShowWindowByNumber(input ? 11 : 12);
    return;
  }
  if (name == "Pnl_RecorderOrStreamSource") {
    // The node of the source's (first) tap; a source without a node leaves the info box as it is.
    const int node = GetRecorderSourceListIndex(GetRecorderSource() & 0xFF);
    if (node >= 0) ShowNodeInfo(node);
    Circuit_SelectSource(245, 0, 12);
    return;
  }
  if (name == "Pnl_CounterSource") {
    UConfig.CounterTimer.Source[0] = Circuit_PickSource("Select primary source for Counter/Timer",
                                                        UConfig.CounterTimer.Source[0], 13);
  }
}

// The bits are added atomically to those already pending, so a request raised earlier and not yet
// handled is kept.
void TCircuitForm::ConfigChanged(int flags) { CFG_UpdateRequest.fetch_or(flags); }

void TCircuitForm::ApplyConverter(int n) { Circuit_ApplyConverter(n); }

// Brings engine and window into line on each tick. Only the info text and the diagram depend on
// visibility: converter frequencies, typed values and hum expressions are handled for a hidden
// window too, so the timer must not be stopped when the window is hidden.
void TCircuitForm::Timer1Timer() {
  if (isVisible()) {
    elapsedMs_ += CIRCUIT_TIMER_MS;
    // The info text is renewed about twice a second, however short the tick is. It is left alone
    // while it has the focus, so that a selection in it is not lost.
    if (elapsedMs_ >= 500) {
      elapsedMs_ = 0;
      if (UConfig.Circuit.ConnectInfoText != -1 && !info_->hasFocus()) UpdateNodeInfo();
    }
  }
  const double rate = SoundModule.ProcessingSampleRate.load();
  // A change of up to 1 Hz counts as the same rate: 48000.6 after 48000 is ignored, 44100 is taken
  // over.
  if (rate > processingRate_ + 1.0 || rate < processingRate_ - 1.0) {
    processingRate_ = rate;
    generatorRefresh_ = true;
    selectedId_ = -1;
    if (UConfig.Circuit.ConnectInfoText == -1) ConnectSlider(UConfig.Circuit.ConnectSlider1);
    // The oscillator can reach half the processing rate, so 48000 gives a limit of 24000.
    CircuitModule.LoMax = rate / 2.0;
  }
  // Comparing with the value last applied means that whoever changes a frequency, a script
  // included, needs only to write it to UConfig.
  for (int n = 0; n < CIRCUIT_CONVERTERS; ++n)
    if (UConfig.Circuit.Mixers[n].MixerFrequency != CircuitModule.AppliedLo[n]) ApplyConverter(n);
  // While the countdown runs, the fields are not overwritten, so a frequency being typed survives.
  // From 3, the ticks count 2, 1, 0; the third takes the typed values, and the display follows the
  // engine again from the fourth.
  if (loEditCountdown_ < 1) {
    for (int n = 0; n < CIRCUIT_CONVERTERS; ++n) {
      const double running = Circuit_RunningLoFrequency(n);
      // A field is rewritten only when the running frequency has changed, and not while another
      // update of the controls is in progress.
      if (updateDepth_ != 0 || running == shownLo_[n]) continue;
      shownLo_[n] = running;
      // setText emits textChanged just as typing does; the raised depth marks this change as the
      // program's own.
      ++updateDepth_;
      (n == 0 ? leftLo_ : rightLo_)->setText(FormatFloat("0.0##", running));
      --updateDepth_;
      UpdateLoEditColour(n);
    }
  } else if (--loEditCountdown_ == 0) {
    TakeTypedLoFrequencies();
  }
  for (int b = 0; b < SOUND_BLACKBOXES; ++b) {
    const T_BlackboxConfig& box = UConfig.Blackbox[b];
    // Only blocks with the hum filter bit 0x0080 and with bit 0 of the filter's flags set have
    // their expression evaluated.
    if ((box.CompType & 0x0080) == 0 || (box.HumFiltFlags & 1) == 0) continue;
    CLI_SetSpectrumSource(nullptr, nullptr);
    // All blocks evaluate in the same context slot, so it is released again before the next block
    // takes it.
    T_CLI_Context* context = CLI_GetContext(6, box.HumFreqExpr);
    const double f = CLI_EvalWithXYZ(context, 0.0, 0.0, 0.0);
    CLI_ReleaseContext(context);
    // A failed evaluation leaves the filter at its present frequency. An unchanged result is not
    // sent again either, so a constant expression such as 50 sets the filter once and does not
    // override it on every tick.
    if (f == CLI_NO_VALUE || f == humExprValue_[b]) continue;
    humExprValue_[b] = f;
    SoundModule.Chain.Boxes[b].Hum.SetHumFrequency(static_cast<float>(f));
  }
  if (isVisible()) UpdateDiagram();
  if (generatorRefresh_) {
    // Cleared before the call, so a refresh requested while the hook runs is kept for the next
    // tick.
    generatorRefresh_ = false;
    if (CircuitForm_Peers.RefreshGenerator != nullptr) CircuitForm_Peers.RefreshGenerator();
  }
}
