// The View, Components and Options menus' check marks and captions, refreshed when they open; the
// items that show or hide the panels and lock the window's size; shortcuts to windows and pages
// of the configuration dialog; the system's mixers; notes of the event log for a clicked point.
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QSplitter>
#include <QTabWidget>
#include <algorithm>
#include <string>

#include "analyser/audio/circuit/window/circuit_form.h"
#include "analyser/audio/device/csound.h"
#include "analyser/audio/engine/sound_module.h"
#include "analyser/audio/plugins/aio_host.h"
#include "analyser/audio/plugins/aio_host_registration.h"
#include "analyser/audio/plugins/aio_plugin_abi.h"
#include "analyser/common/command_line_words.h"
#include "analyser/common/date_time_format.h"
#include "analyser/common/debug_window_requests.h"
#include "analyser/common/safe_string.h"
#include "analyser/common/unit_format.h"
#include "analyser/common/widgets/memo_dialog.h"
#include "analyser/common/window_text.h"
#include "analyser/digimodes/windows/terminal_windows.h"
#include "analyser/display/display_layout.h"
#include "analyser/display/fft_channel_setup.h"
#include "analyser/display/windows/second_spectrogram_form.h"
#include "analyser/dsp/fftfilter/filter_control_form.h"
#include "analyser/main/adapt_config.h"
#include "analyser/main/main_menu_items.h"
#include "analyser/main/main_objects.h"
#include "analyser/main/main_window.h"
#include "analyser/main/plot_windows.h"
#include "analyser/main/radio_control_panel.h"
#include "analyser/main/readout_cursor.h"
#include "analyser/main/view_options_menus.h"
#include "analyser/main/window_numbers.h"
#include "analyser/plots/scopes/monitor_scope.h"
#include "analyser/plots/watch/watch_form.h"
#include "analyser/receivers/calibration/window/srcalib_form.h"
#include "analyser/scripting/cli_long_term_average.h"
#include "analyser/settings/audio_device_names.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/neighbour_types.h"
#include "analyser/settings/user_config.h"
#include "analyser/spectrum/spectrum_player.h"

namespace {

// Menu items here are only as fresh as the last opening of their menu: BuildViewOptionsMenus ties
// the menus' aboutToShow signals to handlers that read the configuration, the existing windows and
// the device layer anew, so a click only has to change the underlying state. Items are found by
// object name below the main window. The audio items first reduce the configured device name to a
// device class, which then picks the caption, the enabled state and the target of a click. Two
// event filters watch the main window and its control panel for the size lock and the text width.
constexpr int kCommandLineSize = 4100;  // the message text of "Show command line"
constexpr int kArgumentSize = 128;      // each argument: at most 127 characters

// The search covers all descendants of the form and gives null for an unknown name, which is why
// the helpers below test the result.
QAction* Find(QWidget* form, const char* name) { return form->findChild<QAction*>(name); }

// An item that does not exist is skipped silently, so a misspelt name shows up only as a mark that
// never changes. Making the item checkable comes first because a QAction that is not checkable
// shows no mark.
void Check(QWidget* form, const char* name, bool checked) {
  if (QAction* item = Find(form, name)) {
    item->setCheckable(true);
    item->setChecked(checked);
  }
}

// A window counts as shown when it exists and is visible.
bool Shown(const QWidget* window) { return window != nullptr && window->isVisible(); }

// A window of the program by its object name (the hum filter's panel, made by whichever window
// asked for it first); null while it does not exist.
QWidget* WindowNamed(const char* name) {
  // The list also holds hidden windows, so callers still pass the result through Shown before they
  // treat the window as open.
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window->objectName() == name) return window;
  return nullptr;
}

// Refuses a resize of the locked window that the program did not make, by going back to the
// size it had.
class TResizeLock : public QObject {
 public:
  // The form is the parent, so Qt deletes the filter together with the window it watches.
  explicit TResizeLock(TAudalyx* form) : QObject(form), form_(form) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != form_ || event->type() != QEvent::Resize) return false;
    // Qt delivers this event with the new size already applied, so a refusal has to set the old
    // size again rather than prevent the change.
    const QSize wanted = static_cast<QResizeEvent*>(event)->size();
    if (form_->FormCanResize()) {
      // Every permitted size becomes the one to return to, including a size the program sets while
      // the lock is on.
      allowed_ = wanted;
    } else if (allowed_.isValid() && wanted != allowed_) {
      // This resize raises a nested event whose size equals allowed_, so it passes through and the
      // recursion ends there. Returning true then swallows the outer event, and the form's own
      // resize handling does not run for the refused size. Locked at 1000 x 700, a change to 800 x
      // 600 thus ends at 1000 x 700.
      form_->resize(allowed_);
      return true;
    }
    return false;
  }

 private:
  TAudalyx* form_;
  // Invalid until the first permitted resize has been seen; up to then there is no size to return
  // to and resizes pass.
  QSize allowed_;
};

// The control panel's double click and resize.
class TControlPanelEvents : public QObject {
 public:
  // The filter belongs to the main window although it is installed on the control panel; it only
  // forwards to the form's handlers.
  explicit TControlPanelEvents(TAudalyx* form) : QObject(form), form_(form) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonDblClick) form_->Pnl_ControlsDblClick();
    if (event->type() == QEvent::Resize) form_->Pnl_ControlsResize();
    // Both events go on to the panel after the handler has run.
    return false;
  }

 private:
  TAudalyx* form_;
};

// The calibrators' window on its page of that name.
void ShowCalibratorPage(QWidget* owner, const char* page) {
  // The window is shown before it is looked up, so the lookup finds it when this call is what
  // created it. If the window, its tab widget or the page is not found, the current page stays.
  ShowSRCalibForm(owner);
  QWidget* form = SRCalibForm_Existing();
  auto* pages = form ? form->findChild<QTabWidget*>("PageControl1") : nullptr;
  QWidget* wanted = form ? form->findChild<QWidget*>(page) : nullptr;
  if (pages && wanted) pages->setCurrentWidget(wanted);
}

// The device layer's host of the audio-I/O library of the input (direction 0) or output (1); null
// while the audio device object does not exist or has not loaded that library.
T_AIOHost* LibraryHost(int direction) {
  if (SoundDev == nullptr) return nullptr;
  // The host is looked up by the configured name, so input and output that name the same library
  // can both find it, even when only the input has opened it.
  return AIO_Host_FindDeviceHost(direction == 0 ? MConfig.AudioInputDeviceOrDriver
                                                : MConfig.AudioOutputDeviceOrDriver);
}

// False also while the library is not loaded, so an item enabled by this becomes available only
// when its menu is opened again after the device was opened.
bool LibraryHasPanel(int direction) {
  T_AIOHost* host = LibraryHost(direction);
  return host != nullptr && AIO_Host_HasControlPanel(host);
}

// The input library's panel is the radio's control panel (radio_control_panel.h).
void ShowOutputLibraryPanel(QWidget* window) {
  // Without a loaded library the click does nothing.
  if (T_AIOHost* host = LibraryHost(1))
    AIO_Host_ShowControlPanel(host, window, nullptr, AIO_SHOW, 0, 0);
}

// The receiver's control-panel item: for an audio-I/O library its own panel, for the SDR-IQ and
// PERSEUS the receiver control panel (checked while its saved state marks it visible).
void UpdateReceiverControlItem(QWidget* form) {
  QAction* item = Find(form, "MI_SDR_Control");
  if (item == nullptr) return;
  item->setCheckable(true);
  const int input = InputDeviceClass();
  if (input == AUDIO_DEVICE_LIBRARY) {
    // The host can be null here, hence the separate test before its panel state is asked for; the
    // enabled state and the mark are independent of each other.
    T_AIOHost* host = LibraryHost(0);
    item->setEnabled(LibraryHasPanel(0));
    item->setChecked(host != nullptr && AIO_Host_GetControlPanelState(host) != 0);
    return;
  }
  // For other devices only the enabled state changes. The mark still follows the saved state, so
  // with a sound card and a panel saved as visible the item is greyed out and checked.
  item->setEnabled(input == AUDIO_DEVICE_PERSEUS || input == AUDIO_DEVICE_SDR_IQ);
  item->setChecked(RadioControlPanelWasOpen());
}

// On a colour direction-finder display the waterfall popup takes over the azimuth of the last
// read-out and names it.
void TakeClickedAzimuth(TAudalyx* form) {
  QAction* angle = Find(form, "PWMenu_CDFAngle");
  // In any other FFT mode there is no azimuth to take: the caption says so and dblClickedAzimuth
  // keeps its earlier value.
  if (GetDisplayFftMode(0, MainObjects.Display.iSelectedChannel) != 1) {
    if (angle) angle->setText("(CDF not enabled)");
    return;
  }
  // The read-out counts in tenths of a degree, so 1234 becomes 123.4. The value is stored before
  // the caption is made, and PWMenu_CDFSetNullAngleClick uses it later.
  form->dblClickedAzimuth = form->iClickedAzimuth * 0.1;
  if (angle)
    angle->setText(QString::asprintf("Azimuth angle = %.1f", form->dblClickedAzimuth) +
                   QChar(0xB0));
}

}  // namespace

// The result points to a string literal, so the caller neither frees it nor has to copy it. An
// ampersand marks the letter that Qt underlines as the item's shortcut.
const char* AudioControlCaption(int direction, int deviceClass) {
  const bool input = direction == 0;
  switch (deviceClass) {
    case AUDIO_DEVICE_NONE:
      return input ? "Show control panel for input - currently 'None'"
                   : "Show control panel for output - currently 'None'";
    case AUDIO_DEVICE_TCP:
      return "Show control panel for 'Audio via TCP'";
    case AUDIO_DEVICE_SERIAL:
      return input ? "Show control panel for input via 'COM' port"
                   : "Show control panel for output via 'COM' port";
    case AUDIO_DEVICE_UDP:
      return "Show control panel for 'Audio via UDP'";
    case AUDIO_DEVICE_STREAM:
      return input ? "Show control panel for input from WEB STREAMS"
                   : "Show control panel for output via TCP/IP";
    case AUDIO_DEVICE_LIBRARY:
      return input ? "Show control panel for audio-&input-DLL"
                   : "Show control panel for audio-&output-DLL";
    case AUDIO_DEVICE_PERSEUS:
      return input ? "Show control panel for PERSEUS" : "Show control panel for PERSEUS (n/a)";
    case AUDIO_DEVICE_SDR_IQ:
      return input ? "Show control panel for SDR-IQ" : "Show control panel for SDR-IQ (n/a)";
    // Takes the sound card class and every number without a case of its own.
    default:
      return input ? "&Volume control for \"Record\" (audio in)"
                   : "Volume control for \"&Play\" (audio out)";
  }
}

// Classified anew at each call, so a changed device name takes effect at the next menu opening or
// click without any cached state to refresh.
int InputDeviceClass() {
  return CFG_ClassifyAudioDevice(MConfig.AudioInputDeviceOrDriver,
                                 MConfig.AudioInputDriverParamStr);
}

int OutputDeviceClass() {
  return CFG_ClassifyAudioDevice(MConfig.AudioOutputDeviceOrDriver,
                                 MConfig.AudioOutputDriverParamStr);
}

std::string CommandLineMessage() {
  std::string text = "Command line parameters :\r\n\n";
  const int count = UTL_GetCommandLineArgCount();
  // Counting starts at index 0, so the program's own name is listed too.
  for (int i = 0; i < count; ++i) {
    char argument[kArgumentSize];
    UTL_GetCommandLineArg(i, argument, sizeof argument);
    // The heading takes 28 characters and an argument of full length 127 + 2 = 129, so 31 such
    // arguments fit into 4099 (28 + 31 * 129 = 4027) and a 32nd would end the loop.
    const std::string line = std::string(argument) + "\r\n";
    // The text is cut after its last whole argument.
    if (text.size() + line.size() > kCommandLineSize - 1) break;
    text += line;
  }
  return text;
}

// The division is on integers and the clamp comes last: width 190 gives 180 / 6 = 30, width 0
// gives -1 and is raised to 8, and 80 is reached from width 490 on.
int ControlPanelTextWidth(int panelWidth) { return std::clamp((panelWidth - 10) / 6, 8, 80); }

// The nesting count lets the program lay out its window while the user's resizes are refused. Code
// that raises it must lower it again, since a count left above zero keeps the lock without effect.
bool TAudalyx::FormCanResize() const { return !UConfig.LockWindows || iGuiUpdateNesting > 0; }

// Serves the View and the Components menu alike, so it refreshes the items of both whichever of
// them opens.
void TAudalyx::MI_ViewClick() {
  const T_SpectrumDisplayConfig& d = UConfig.Display[0];
  Check(this, "MI_LockWindows", UConfig.LockWindows != 0);
  Check(this, "Menu_ViewLeftControls", Pnl_Controls->isVisible());
  Check(this, "Menu_ViewBottomControls", BottomControls->isVisible());
  Check(this, "Menu_ViewCircuit", Shown(TCircuitForm::Existing()));
  Check(this, "Menu_ShowHumFilterControlPanel", Shown(WindowNamed("HumCtrlF")));
  Check(this, "ViewInputMonitor", Shown(PlotWindows_ExistingMonitor(0)));
  Check(this, "ViewOutputMonitor", Shown(PlotWindows_ExistingMonitor(1)));
  // The window state is a set of bits, so only the visible bit is tested and other bits do not set
  // the mark.
  Check(this, "MultiToneGenerator1", (GetWindowState(WINDOW_GENERATOR) & WINDOW_VISIBLE) != 0);
  Check(this, "FilterControlWindow1", Shown(TFilterControlForm::Existing()));
  Check(this, "DCF77decoder", (DCF77FormState() & WINDOW_VISIBLE) != 0);
  // Terminals count from 0 but their items from 1: n = 0 sets Menu_DigimodeTerminal1. The
  // temporary byte array lives until Check returns, so passing its characters is valid.
  for (int n = 0; n < 4; ++n)
    Check(this, QString("Menu_DigimodeTerminal%1").arg(n + 1).toLatin1(),
          (TerminalFormState(n) & WINDOW_VISIBLE) != 0);
  // Two items share one window and differ by its page, so at most one of them is checked. Shown
  // comes first in the conditions and keeps CurrentPage from being called on a null window.
  const TWatchForm* watch = PlotWindows_ExistingWatch();
  Check(this, "Menu_ViewWatchList", Shown(watch) && watch->CurrentPage() == 0);
  Check(this, "Menu_ViewPlotWindow", Shown(watch) && watch->CurrentPage() == 1);
  Check(this, "Menu_SecondSpectrogram", Shown(SecondSpectrogramWindow()));
  Check(this, "MI_SpectrumReplay", SpectrumPlayer.IsPlaying());
  // 0 leaves only the spectrogram checked and 3 only the graph; values other than these check
  // both.
  Check(this, "MI_ViewSpectrogram", d.SpectrumStyleNPos != 3);
  Check(this, "MI_ViewSpectrumGraph", d.SpectrumStyleNPos != 0);
  Check(this, "MI_ViewAmplitudeBar", d.AmplitudeBar != 0);
  Check(this, "MI_ViewCorrelogram", d.CorrelogramVisible != 0);
  Check(this, "Menu_TimeDomainScope", (GetWindowState(7) & WINDOW_VISIBLE) != 0);
  Check(this, "Menu_ViewCmdInterpreter", (GetWindowState(8) & WINDOW_VISIBLE) != 0);
  Check(this, "Menu_SRCalibrator", UConfig.SrCalibrator.Enabled != 0);
  UpdateReceiverControlItem(this);
  Check(this, "Menu_FOCalibrator", UConfig.FoCalibrator.Enabled != 0);
  // The position in this array is the page number passed to DebugWindow_IsPageShown, so the order
  // must match the pages; a swapped pair would show each other's marks.
  const char* const debugItems[] = {"MI_ShowDebugWindow_Main", "Menu_ViewErrorHistory",
                                    "Menu_CpuPerformanceWindow", "MI_ShowDebugWindow_Misc",
                                    "MI_ViewComms"};
  for (int page = 0; page < 5; ++page)
    Check(this, debugItems[page], DebugWindow_IsPageShown(page) != 0);
  // The caption tells whether the generator is switched on, while the mark set above tells whether
  // its window is visible; either can hold without the other.
  if (QAction* generator = Find(this, "MultiToneGenerator1"))
    generator->setText(UConfig.SoundThread.StartSignalGenerator ? "Test Signal &Generator (ON)"
                                                                : "Test Signal &Generator (off)");
}

// The device classes are determined once per opening and shared by the items below.
void TAudalyx::MI_OptionsClick() {
  Check(this, "Menu_SRcalib", UConfig.SrCalibrator.Enabled || UConfig.FoCalibrator.Enabled);
  Check(this, "Menu_AudioFileServer",
        UConfig.AudioFileIo.ConsADCactive || UConfig.AudioFileIo.ProdDACactive);
  const int input = InputDeviceClass(), output = OutputDeviceClass();
  Check(this, "MI_SDR_Config",
        input == AUDIO_DEVICE_LIBRARY || input == AUDIO_DEVICE_PERSEUS ||
            input == AUDIO_DEVICE_SDR_IQ);
  QAction* in = Find(this, "Menu_AudioInputControl");
  in->setText(AudioControlCaption(0, input));
  // A library counts only once it is loaded and has a panel; for the other classes only "None"
  // disables the item.
  in->setEnabled(input == AUDIO_DEVICE_LIBRARY ? LibraryHasPanel(0) : input != AUDIO_DEVICE_NONE);
  QAction* out = Find(this, "Menu_AudioOutputControl");
  out->setText(AudioControlCaption(1, output));
  // Unlike the input, the output also disables the item for both receivers, whose output captions
  // end in "(n/a)".
  out->setEnabled(output == AUDIO_DEVICE_LIBRARY
                      ? LibraryHasPanel(1)
                      : output != AUDIO_DEVICE_NONE && output != AUDIO_DEVICE_PERSEUS &&
                            output != AUDIO_DEVICE_SDR_IQ);
}

void TAudalyx::Menu_AudioInputControlClick() {
  switch (InputDeviceClass()) {
    case AUDIO_DEVICE_NONE:
    case AUDIO_DEVICE_SERIAL:
    case AUDIO_DEVICE_UDP:
    case AUDIO_DEVICE_STREAM:
      return;  // no mixer
    case AUDIO_DEVICE_LIBRARY:
    case AUDIO_DEVICE_PERSEUS:
    case AUDIO_DEVICE_SDR_IQ:
      ShowRadioControlPanel(0);  // a library's own panel, or the receiver's
      return;
    // Sound cards and the classes without a case above end up at the input mixer.
    default:
      ShowAudioInputControl();
  }
}

// The class is tested from the special to the general: library, receivers, then every number from
// AUDIO_DEVICE_SOUNDCARD up. Other classes do nothing. MI_OptionsClick disables the item for a
// receiver, but a direct call still opens the receiver's panel.
void TAudalyx::Menu_AudioOutputControlClick() {
  const int c = OutputDeviceClass();
  if (c == AUDIO_DEVICE_LIBRARY) {
    ShowOutputLibraryPanel(this);
  } else if (c == AUDIO_DEVICE_PERSEUS || c == AUDIO_DEVICE_SDR_IQ) {
    ShowRadioControlPanel(0);
  } else if (c >= AUDIO_DEVICE_SOUNDCARD) {
    ShowAudioOutputControl();
  }
}

// Proposes the clicked time and frequency as text, lets the user edit it, and adds it to the event
// log only on OK. The note is filed under the clicked values themselves, so editing the date in
// the text does not move it.
void TAudalyx::PWMenu_AddNoteForClickedPosClick() {
  char when[40];
  // The two blanks at the end of the pattern separate the date from the frequency: 1700000000.0
  // and 1234.5 give a text that starts with "2023-11-14 22:13:20  " and ends with "1.23450 kHz".
  UTL_FormatDateAndTime("YYYY-MM-DD hh:mm:ss  ", dblClickedTime, when);
  char frequency[40];
  UTL_FormatValueWithUnit(frequency, 20, 0x107, 17, dblClickedFreq);
  szNoteText = std::string(when) + frequency;
  // The dialog edits this buffer in place, so its size bounds the finished note including the
  // terminator.
  char note[2000];
  SafeStrCopy(note, szNoteText.c_str(), sizeof note);
  if (RunMemoDialog("Add note for time & frequency", nullptr, 0, nullptr, nullptr, note,
                    sizeof note) != MEMO_RESULT_OK)
    return;
  // Replaces the proposal with the edited text; after a cancel szNoteText still holds the
  // proposal.
  szNoteText = note;
  MainObjects.SpecEventLog.AddNote(dblClickedTime, dblClickedFreq, 0, note);
  // With bit 0x4000 set no redraw is requested here.
  if (!(UConfig.Display[0].DrawingOptions & 0x4000)) RequestDisplayRedraw(0);
}

// Uses the azimuth that TakeClickedAzimuth stored when the popup opened, which is the one named in
// the popup.
void TAudalyx::PWMenu_CDFSetNullAngleClick() {
  RdfSettings.NullDirection = static_cast<float>(dblClickedAzimuth);
  // Only a cardioid that is off is switched to 1; a mode already chosen stays.
  if (RdfSettings.NullingCardioid == 0) RdfSettings.NullingCardioid = 1;
  DisplayUpdateMask = 0xFFFF;
}

void TAudalyx::PWMenu_JumpToNearestMarkerClick() {
  SpecMain_ShowEventLogInfo(this, dblClickedTime, 5);
}

// Meant to run once, after the menus, the panels and the popup exist: a second call would add
// every item, connection and event filter again.
void TAudalyx::BuildViewOptionsMenus() {
  // The selected channel is read when an item is clicked, not when the menu is built. The handlers
  // copy this lambda because it is a local that ends with the method.
  auto page = [this](const char* name) {
    ShowConfigPage(0, MainObjects.Display.iSelectedChannel, name, nullptr, nullptr);
  };
  // Sets one bit and keeps the others, so layout changes noted elsewhere are not lost.
  auto layoutFlagged = [this] { fLayoutChanged |= 0x1; };
  MI_View->addSeparator();
  // The handler toggles by the panel's real visibility and ignores the item's own mark, which may
  // be out of date after a double click on the panel.
  AddMenuItem(MI_View, "Menu_ViewLeftControls", "Controls on &left side", [this, layoutFlagged] {
    ShowControlPanel(!Pnl_Controls->isVisible());
    layoutFlagged();
  });
  AddMenuItem(MI_View, "Menu_ViewBottomControls", "Control bar on &bottom", [this, layoutFlagged] {
    BottomControls->setVisible(!BottomControls->isVisible());
    layoutFlagged();
  });
  AddMenuItem(MI_View, "MI_BorderAndMenusVisible", "&Hide menu and title (press ESC to restore)",
              [this] {
                UConfig.HideBorderAndMenus = 1;
                ShowMenusAndBorder(false);
              });
  // Takes effect at the next resize, since the filter asks FormCanResize each time. Any non-zero
  // value is turned into 0.
  AddMenuItem(MI_View, "MI_LockWindows", "Lock window sizes",
              [] { UConfig.LockWindows = UConfig.LockWindows ? 0 : 1; });
  AddMenuItem(MI_View, "Menu_SecondSpectrogram", "Second Spectrogram",
              [] { ShowWindowByNumber(2, 1); });
  AddMenuItem(MI_Options, "MI_HTTP_Server", "HTTP server ...", [] { ShowWindowByNumber(18, 1); });
  AddMenuItem(MI_Options, "Menu_Directories", "Directories...", [page] { page("TS_Directories"); });
  // The click only opens the calibrator's page; the mark follows the Enabled setting and is
  // corrected when the menu opens again.
  AddMenuItem(MI_Components, "Menu_SRCalibrator", "Sampling-rate detector",
              [this] { ShowCalibratorPage(this, "TS_SRCalibrator"); });
  AddMenuItem(MI_Components, "Menu_FOCalibrator", "Frequency-offset detector",
              [this] { ShowCalibratorPage(this, "TS_FOCalibrator"); });
  AddMenuItem(MI_View, "MI_ShowCmdLine", "Show command line", [this] {
    // open() returns at once, so the box must live on the heap; it deletes itself when closed.
    auto* box =
        new QMessageBox(QMessageBox::NoIcon, "Audalyx - Command Line",
                        AnalyserTextToQString(CommandLineMessage().c_str()), QMessageBox::Ok, this);
    box->setObjectName("CommandLineBox");
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
  });
  connect(MI_View, &QMenu::aboutToShow, this, [this] { MI_ViewClick(); });
  connect(MI_Components, &QMenu::aboutToShow, this, [this] { MI_ViewClick(); });

  QMenu* lta = MI_View->addMenu("Long-term average");
  lta->setObjectName("MI_LTA");
  AddMenuItem(lta, "MI_LTA_Clear", "&Clear (restart integration)", [] {
    CLI_InitLongTermAverage(0, 0);
    CLI_InitLongTermAverage(1, 0);
  });
  // Flips bit 0x2 alone and leaves the other averaging options as they are.
  AddMenuItem(lta, "MI_LTA_AGC", "&AGC (automatic gain control before integration)",
              [] { UConfig.Display[0].LongTermAvrgOptions ^= 0x2; });

  AddMenuItem(MI_Options, "Menu_DisplayColors", "Display colours and fonts ...",
              [page] { page("TS_Spectrum3"); });
  AddMenuItem(MI_Options, "Menu_OptionsDirectories", "Filenames, Directories, and Stream I/O",
              [page] { page("TS_Directories"); });
  AddMenuItem(MI_Options, "Menu_SRcalib", "SR calibration and  drift compensation",
              [this] { ShowCalibratorPage(this, "TS_SRCalibrator"); });
  // This caption and the next item's hold only until the Options menu first opens, when
  // MI_OptionsClick sets them by device class.
  AddMenuItem(MI_Options, "Menu_AudioInputControl", "&Volume control for \"Record\" (audio in)",
              [this] { Menu_AudioInputControlClick(); });
  AddMenuItem(MI_Options, "Menu_AudioOutputControl", "Volume control for \"&Play\" (audio out)",
              [this] { Menu_AudioOutputControlClick(); });
  connect(MI_Options, &QMenu::aboutToShow, this, [this] { MI_OptionsClick(); });

  AddMenuItem(Popup_Waterfall, "Menu_WaterDisplayColors", "Display colours and fonts ...",
              [page] { page("TS_Spectrum3"); });
  AddMenuItem(Popup_Waterfall, "PWMenu_CDFOptions", "Colour Direction Finder options ...",
              [this, page] {
                // Brings the compass tab to the front in the main window as well, before the
                // configuration page opens.
                PC_Controls->setCurrentWidget(TS_Compass);
                page("TS_CDF");
              });
  AddMenuItem(Popup_Waterfall, "PWMenu_CDFSetNullAngle",
              "Suppress signals from this direction (adjust cardioid)",
              [this] { PWMenu_CDFSetNullAngleClick(); });
  AddMenuItem(Popup_Waterfall, "PWMenu_JumpToNearestMarker",
              "Jump to nearest marker in \"event log\"",
              [this] { PWMenu_JumpToNearestMarkerClick(); });
  // The azimuth is taken while the popup opens, so the item that suppresses a direction has its
  // value before it can be clicked.
  connect(Popup_Waterfall, &QMenu::aboutToShow, this, [this] { TakeClickedAzimuth(this); });

  installEventFilter(new TResizeLock(this));
  Pnl_Controls->installEventFilter(new TControlPanelEvents(this));
}

void TAudalyx::Pnl_ControlsDblClick() {
  Pnl_Controls->hide();
  // Handle 1 is the one between the first two widgets of the splitter; it is hidden along with the
  // panel.
  HSplit1->handle(1)->hide();
  fLayoutChanged |= 0x1;
}

// Runs through the event filter at each resize of the panel, so the stored width follows the
// splitter as well as the window.
void TAudalyx::Pnl_ControlsResize() {
  iControlTextWidth = ControlPanelTextWidth(Pnl_Controls->width());
}
