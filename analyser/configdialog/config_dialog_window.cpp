// The configuration dialog as a window: its placement in "CONFIG_WINDOW", "Stay on top" (an item
// of the dialog's context menu, where the desktop has no system menu to extend), and the buttons
// below the pages: the channel button with its question, Apply, Close and Help, and the link
// labels that lead to another page.
#include <QAbstractButton>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <mutex>
#include <string>

#include "analyser/common/clock.h"
#include "analyser/common/widgets/window_place.h"
#include "analyser/common/debug_window_requests.h"
#include "analyser/common/error_history.h"
#include "analyser/common/help_launcher.h"
#include "analyser/common/widgets/color_button.h"
#include "analyser/configdialog/config_dialog.h"
#include "analyser/configdialog/config_dialog_peers.h"
#include "analyser/configdialog/dialog_links.h"
#include "analyser/configdialog/dialog_widgets.h"
#include "analyser/configdialog/number_fields.h"
#include "analyser/receivers/rig/rig_control.h"
#include "analyser/settings/settings_helpers.h"
#include "analyser/settings/user_config.h"
#include "analyser/settings/window_placement.h"
#include "analyser/streams/net/stream_type.h"

namespace {

// Topic for a page without a row in kPageHelp, such as TS_Spectrum4.
constexpr int kDefaultHelpContext = 200;
constexpr QSize kBaseSize(800, 600);  // every page fits this without scrolling

struct T_PageHelp {
  const char* page;
  int context;
};
constexpr T_PageHelp kPageHelp[] = {
    {"TS_AudioSettings", 220}, {"TS_AudioServer", 227}, {"TS_FFT_Settings", 260},
    {"TS_Spectrum1", 270},     {"TS_Spectrum2", 270},   {"TS_Spectrum3", 270},
    {"TS_CDF", 190},           {"Ts_Markers", 276},     {"TS_FreqResp", 284},
    {"TS_WaveFile", 1400},     {"TS_System", 280},      {"TS_TrxControl", 211},
    {"TS_Memory", 207},        {"TS_Directories", 206},
};

// Each row gives the clicked control, the page to show and, where not null, the field that takes
// the focus. A fourth entry selects an inner page of PC_System as well.
constexpr T_DialogLink kLinks[] = {
    {"Lab_AudioInReplaced", "TS_AudioServer", nullptr},
    {"Lab_AudioOutReplaced", "TS_AudioServer", nullptr},
    {"Pnl_AmplUnit1", "TS_FFT_Settings", "CB_FftOutUnit"},
    {"Lab_SpecRefFilename", "TS_Directories", "Ed_SpecRefFilename"},
    {"Lab_MoreSpDisp", "TS_Spectrum2", nullptr},
    {"Label130", "TS_Spectrum2", nullptr},
    {"Lab_Link2RDF", "TS_CDF", nullptr},
    {"Lab_Link2Spec1", "TS_Spectrum1", nullptr},
    {"Lab_Link2Spec3", "TS_Spectrum3", nullptr},
    {"Lab_LinkSpec3To2", "TS_Spectrum2", nullptr},
    {"Lab_MoreCorrel", "TS_Spectrum4", nullptr},
    {"Btn_SpectrumTrigger", "TS_Spectrum3", nullptr},
    {"Lab_Link2AmplCalib", "TS_System", nullptr, "TS_AdcInput"},
    {"Lab_Link2AmplRange", "TS_Spectrum2", "Ed_AmplMax"},
};

constexpr T_DialogHelpControl kHelpControls[] = {
    {"Btn_Help_SRcal", 770},
    {"Btn_HelpSpecBuf", 290},
    {"Btn_HelpOnPortDuplicators", 212},
    {"BitBtn1", 212},
    {"Btn_HelpOnSpectrumDisplayWidths", 172},
    {"Btn_HelpTimerCalibration", 280},
    {"Btn_HelpMarkers", 276},
    {"Img_SerialPort", 213},
    {"Btn_HelpOnPortOrAddress", 214},
    {"HelpAmplCalib", 282},
    {"Btn_HelpTrigAudioRecorder", 1410},
    {"Lab_RdfRotDir", 195},
    {"Lab_RdfAntSetup", 194},
};

// Runs an action when the label is clicked.
class T_ClickFilter : public QObject {
 public:
  T_ClickFilter(QObject* parent, std::function<void()> action)
      : QObject(parent), action_(std::move(action)) {}
  // Acts on the release of the left button and swallows that event, so the control itself does not
  // see it; everything else passes on.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
      action_();
      return true;
    }
    return false;
  }

 private:
  std::function<void()> action_;
};

const char* ChannelName(int channel) {
  switch (channel) {
    case 0:
      return "LEFT channel";
    case 1:
      return "RIGHT channel";
    case 4:
      return "Correlator";
    default:
      return "";
  }
}

}  // namespace

namespace {

// Runs the action at a click of the control (a button's click, a label's release).
void OnClick(QWidget* control, std::function<void()> action) {
  // A button gets its clicked signal, which also fires for the keyboard; other widgets get an
  // event filter that knows only the mouse. A null control matches neither branch and is left
  // alone.
  if (auto* button = qobject_cast<QAbstractButton*>(control)) {
    QObject::connect(button, &QAbstractButton::clicked, button, action);
  } else if (control) {
    // The control is the filter's parent and deletes it, so the bare new needs no other owner.
    control->installEventFilter(new T_ClickFilter(control, std::move(action)));
  }
}

}  // namespace

std::span<const T_DialogLink> ConfigDlg_Links() { return kLinks; }
std::span<const T_DialogHelpControl> ConfigDlg_HelpControls() { return kHelpControls; }

// Must run after the pages are built: controls are looked up by name here, and one that is not
// found gets no action.
void TConfigDlg::ConnectLinks() {
  for (const T_DialogLink& link : kLinks) {
    OnClick(Control<QWidget>(link.control), [this, link] {
      ShowPage(link.page, link.focus);
      if (link.innerPage != nullptr)
        Control<QTabWidget>("PC_System")->setCurrentWidget(Control<QWidget>(link.innerPage));
    });
  }
  for (const T_DialogHelpControl& help : kHelpControls) {
    OnClick(Control<QWidget>(help.control), [help] { HELP_ShowHelpContext(help.context); });
  }
  // The circuit window's menus at the mouse: the trigger's and the input's (I/Q adjustment).
  const auto circuitMenu = [](const char* menu) {
    // The menu peer wins when it is set. Otherwise the circuit window itself opens, with true for
    // PM_Trigger and false for Popup_ADC; with neither peer the click does nothing.
    if (ConfigDlg_Peers.ShowCircuitMenu) {
      ConfigDlg_Peers.ShowCircuitMenu(menu);
    } else if (ConfigDlg_Peers.ShowCircuitWindow) {
      ConfigDlg_Peers.ShowCircuitWindow(std::string(menu) == "PM_Trigger");
    }
  };
  for (const char* name : {"Lab_LinkToCircuit1", "Lab_WSTrigCfg"})
    OnClick(Control<QWidget>(name), [circuitMenu] { circuitMenu("PM_Trigger"); });
  OnClick(Control<QWidget>("Lab_IQ_Adjustment"), [circuitMenu] { circuitMenu("Popup_ADC"); });
  OnClick(Control<QWidget>("Btn_DriftCalib"), [] {
    if (ConfigDlg_Peers.ShowSrCalibrator) ConfigDlg_Peers.ShowSrCalibrator();
  });
}

void TConfigDlg::ShowPage(const char* page, const char* focus) {
  pages_->setCurrentWidget(Control<QWidget>(page));
  if (focus) Control<QWidget>(focus)->setFocus();
}

int TConfigDlg::FormStyle() const {
  return (windowFlags() & Qt::WindowStaysOnTopHint) ? FORM_STYLE_STAY_ON_TOP : FORM_STYLE_NORMAL;
}

void TConfigDlg::SetFormStyle(int style) {
  const bool onTop = style == FORM_STYLE_STAY_ON_TOP;
  if (onTop == (FormStyle() == FORM_STYLE_STAY_ON_TOP)) return;
  // Read before the flag is changed, because afterwards isVisible() would be false and the dialog
  // would stay hidden.
  const bool shown = isVisible();
  setWindowFlag(Qt::WindowStaysOnTopHint, onTop);  // hides a shown window
  if (shown) show();
}

// Measures how wide the dialog must be for the tab bar to show all its tabs. The scroll buttons
// are off only during the measurement, so a narrower dialog still gets them.
int TConfigDlg::WidthForWholeTabs() const {
  // Without its scroll buttons the tab widget's smallest width holds the whole bar, its frame
  // included.
  pages_->setUsesScrollButtons(false);
  const QMargins margins = layout()->contentsMargins();
  const int whole = pages_->minimumSizeHint().width() + margins.left() + margins.right();
  pages_->setUsesScrollButtons(true);
  return std::max(whole, minimumSizeHint().width());
}

// Starts from 800 x 600, widens it for the tabs and cuts it to the screen. If the tabs need 950
// and the screen offers 1024 x 580 with a frame of 8 x 40, the limit is 1016 x 540 and the result
// 950 x 540.
QSize TConfigDlg::OpeningSize() const {
  const QWidget* owner = parentWidget();
  const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
  QSize size(std::max(kBaseSize.width(), WidthForWholeTabs()), kBaseSize.height());
  if (screen) {
    // The owner's frame tells how much the window manager adds around the client.
    const bool framed = owner && owner->isVisible();
    const QSize frame = framed ? owner->frameGeometry().size() - owner->size() : QSize(0, 0);
    size = size.boundedTo(screen->availableGeometry().size() - frame);
  }
  return size;
}

void TConfigDlg::RestoreWindowPosition() {
  ConfigDlg_CheckIntegrity(6);
  T_WindowPlacement& p = UConfig.ConfigWindow;
  const QRect shown = StoredWindowPlace(this);
  // Filled with the present geometry first, so that a value CFG_ApplyWindowPlacement leaves alone
  // keeps the window as it is.
  T_WindowGeometry now{shown.x(), shown.y(), shown.width(), shown.height()};
  // A missing size keeps the dialog's opening size.
  CFG_ApplyWindowPlacement(p.Left, p.Top, p.Width, p.Height, &now);
  PlaceWindow(this, now.Left, now.Top, now.Width, now.Height);
  // A negative FormStyle changes nothing. The style comes after the placement, as it may hide and
  // show the window.
  if (p.FormStyle >= 0) SetFormStyle(p.FormStyle);
}

void TConfigDlg::SaveWindowPosition() {
  ConfigDlg_CheckIntegrity(7);
  T_WindowPlacement& p = UConfig.ConfigWindow;
  // A minimized or maximized window leaves the last normal place in the settings, so the next
  // opening does not take over an odd size; FormStyle is saved in either case.
  if (!isMinimized() && !isMaximized()) {
    const QRect now = StoredWindowPlace(this);
    p.Left = now.x();
    p.Top = now.y();
    p.Width = now.width();
    p.Height = now.height();
  }
  p.FormStyle = FormStyle();
}

// Every way the dialog closes ends here: its close button, Btn_Close and the Escape key.
void TConfigDlg::done(int result) {
  // The place is saved before QDialog::done() hides the dialog, while its geometry is still that
  // of the shown window.
  SaveWindowPosition();
  timer_->stop();
  TestControlLine(0);
  QDialog::done(result);
}

// A hidden dialog keeps no test line keyed, however it was hidden.
void TConfigDlg::hideEvent(QHideEvent* event) {
  ReleaseTestLines();
  QDialog::hideEvent(event);
}

void TConfigDlg::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  menu.setObjectName("ConfigDlgMenu");
  QAction* onTop = menu.addAction("Stay on top");
  onTop->setCheckable(true);
  onTop->setChecked(FormStyle() == FORM_STYLE_STAY_ON_TOP);
  // exec() returns null when the menu is dismissed, which leaves the style alone. Choosing the
  // item has already toggled it, so isChecked() is the new state.
  if (menu.exec(event->globalPos()) == onTop) {
    SetFormStyle(onTop->isChecked() ? FORM_STYLE_STAY_ON_TOP : FORM_STYLE_NORMAL);
  }
}

// Steps to the next channel, offering to apply the shown one first. No goes on and the refill
// drops the edits; Cancel stays on the channel. Yes to All stops the question, and later clicks
// apply without asking because answer starts as Yes.
void TConfigDlg::ModifyWhatClicked() {
  const auto channels = ReadFieldNumber(ToAnsi(Control<QLineEdit>("Ed_NumInputChannels")->text()),
                                        T_NumberRead::Integer, 0, 0);
  // The count comes from the text field, not from the settings. A text that gives no number counts
  // as 2; with one channel both the question and the Apply are skipped.
  if ((channels ? *channels : 2) > 1) {
    QMessageBox::StandardButton answer = QMessageBox::Yes;
    if (state_.AskBeforeSwitching) {
      QMessageBox box(
          QMessageBox::Question, windowTitle(),
          QString("Apply the settings for the %1\r\nbefore switching to the new channel ?")
              .arg(ChannelName(state_.ShownChannel)),
          QMessageBox::Yes | QMessageBox::No | QMessageBox::YesToAll | QMessageBox::Cancel, this);
      box.setObjectName("ChannelQuestion");
      answer = static_cast<QMessageBox::StandardButton>(box.exec());
    }
    if (answer == QMessageBox::Cancel) return;
    if (answer == QMessageBox::YesToAll) state_.AskBeforeSwitching = false;
    if (answer == QMessageBox::Yes || answer == QMessageBox::YesToAll) {
      ApplySettings(state_.ShownAnalyser, state_.ShownChannel);
    }
  }
  // Channels 0 to 3 go round, 3 leading back to 0. From the correlator, channel 4, 5 >= 4 also
  // gives 0, so this step never leads to the correlator.
  const int next = state_.ShownChannel + 1 >= 4 ? 0 : state_.ShownChannel + 1;
  UpdateControls(state_.ShownAnalyser, next);
}

void TConfigDlg::ApplyClicked() {
  ApplySettings(state_.ShownAnalyser, state_.ShownChannel);
  if (ConfigDlg_Peers.RequestCircuitRedraw) ConfigDlg_Peers.RequestCircuitRedraw();
  // Tested after ApplySettings(), so the port name is the one just applied. Only an Apply with the
  // TRX page in front and a network port goes on to reconnect.
  if (pages_->currentWidget() != Control<QWidget>("TS_TrxControl") ||
      !INET_HasSchemePrefix(MConfig.RigPorts[0].FullPortName)) {
    return;
  }
  AddMessage("'Port' is a network address;");
  AddMessage("opening traffic monitor and re-connecting");
  ErrorHistory_OpenRequest = 0;
  DebugWindow_ShowPage(DEBUG_PAGE_COMMS);
  {
    // The flags are copied under the rig control's lock before the reconnect; the inner block ends
    // first, so the lock taken here is not held during RigControl_Reconnect().
    std::lock_guard<std::recursive_mutex> guard(RigControl_Lock());
    RigControl.rigFlags = UConfig.RigControlFlags;
  }
  RigControl_Reconnect(&RigControl);
}

// Does all that the Apply button does, a reconnection included, before closing; close() then ends
// in done(), which saves the placement.
void TConfigDlg::CloseClicked() {
  ApplyClicked();
  if (!TIM_TimeZoneFromOS) TIM_TimeZoneOffset_sec = MConfig.SecondsAddedToUTC_for_Display;
  close();
}

int TConfigDlg::HelpContextOfActivePage() const {
  const QString page = pages_->currentWidget()->objectName();
  for (const T_PageHelp& entry : kPageHelp) {
    if (page == QLatin1String(entry.page)) return entry.context;
  }
  return kDefaultHelpContext;
}

void TConfigDlg::HelpClicked() { HELP_ShowHelpContext(HelpContextOfActivePage()); }
