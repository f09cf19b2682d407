// The items of the main window's menu bar: the settings items that open the configuration dialog
// on their page, the display toggles of the view menu, the tool-window, capture and rig-control
// items, the help items and the two exits.
#include <QAction>
#include <QEvent>
#include <QGroupBox>
#include <QTabWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "analyser/audio/circuit/circuit_params.h"
#include "analyser/audio/engine/sound_blackbox.h"
#include "analyser/audio/engine/sound_module.h"
#include "analyser/common/debug_window_requests.h"
#include "analyser/common/error_history.h"
#include "analyser/common/help_launcher.h"
#include "analyser/common/window_text.h"
#include "analyser/digimodes/windows/terminal_windows.h"
#include "analyser/display/freq_scale_layout.h"
#include "analyser/dsp/filters/window/hum_filter_form.h"
#include "analyser/main/automation_wiring.h"
#include "analyser/main/adapt_config.h"
#include "analyser/main/main_menu_items.h"
#include "analyser/main/main_window.h"
#include "analyser/main/radio_control_panel.h"
#include "analyser/main/specmain_peers.h"
#include "analyser/main/window_numbers.h"
#include "analyser/receivers/gps/gps_decoder.h"
#include "analyser/receivers/gps/window/gps_receiver_form.h"
#include "analyser/receivers/rig/rig_control.h"
#include "analyser/receivers/rig/rig_traffic.h"
#include "analyser/receivers/rig/serial_ports.h"
#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_execute.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/settings_file.h"
#include "analyser/settings/user_config.h"
#include "platform/process/program_start.h"

namespace {

// Calls the function on a left click of the watched widget (a group box has no click event).
class TClickFilter : public QObject {
 public:
  // The owner becomes the QObject parent and deletes the filter, so callers need not keep the
  // pointer.
  TClickFilter(QObject* owner, std::function<void()> onClick)
      : QObject(owner), onClick_(std::move(onClick)) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonRelease) onClick_();
    // The event is passed on after the call, so the watched widget still handles its mouse release
    // as usual.
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> onClick_;
};

// A message box with an OK button, shown without a modal loop.
void ShowMessage(QWidget* owner, const char* caption, const char* text) {
  auto* box = new QMessageBox(QMessageBox::Information, caption, AnalyserTextToQString(text),
                              QMessageBox::Ok, owner);
  // open() returns at once, so no local scope can own the box; it deletes itself when the user
  // closes it.
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
}

// The settings items: page of PC_Config, page of PC_System, the control given the focus, and
// whether the dialog takes the current colour channel.
struct T_SettingsItem {
  const char* name;
  // A single & marks the shortcut letter, and && shows one ampersand.
  const char* caption;
  const char* page;
  // Null for pages of PC_Config that need no inner page; BuildMenuItems passes it on unchanged.
  const char* systemPage;
  // Object name of the control, or null to leave the focus alone.
  const char* focus;
  // True opens the dialog for iColorChannel, as last chosen by a click on the colour group; false
  // opens it for channel 0.
  bool colourChannel;
};

// BuildMenuItems walks this table from top to bottom, so the order of the rows is the order in the
// Options menu. The names become the actions' object names and have to stay unique for findChild.
constexpr T_SettingsItem kSettingsItems[] = {
    {"MI_SysAmplCalib", "Amplitude Calibration", "TS_System", "TS_AdcInput", nullptr, false},
    {"Menu_MemorySettings", "Memory and Spectrum Buffers", "TS_Memory", nullptr, nullptr, false},
    {"Menu_TimezoneSettings", "Timezone, Time source, Timer calibration", "TS_System",
     "TS2_Timezone", nullptr, false},
    {"MI_GeoLoc", "Geographic location (for RDF  && logging)", "TS_System", "TS2_Timezone",
     "Ed_CurrPos", false},
    {"MI_SettingsSystemMisc", "Miscellaneous ...", "TS_System", "TS_SysMisc", nullptr, false},
    {"Menu_SetupAudio", "&Audio settings,  I/O device selection", "TS_AudioSettings", nullptr,
     nullptr, false},
    {"Menu_AudioFileServer", "Audio file server settings", "TS_AudioServer", nullptr, nullptr,
     false},
    {"Menu_SetupFFT", "&FFT settings", "TS_FFT_Settings", nullptr, nullptr, false},
    {"Menu_SetupInterface", "Tx/Rx &interface settings", "TS_TrxControl", nullptr, nullptr, false},
    {"MI_ConfigureRigControl", "Rig control / CAT / CI-V / Client COM ports", "TS_TrxControl",
     nullptr, nullptr, false},
    {"Menu_SetupSpectrumDisplay", "&Spectrum display settings", "TS_Spectrum1", nullptr, nullptr,
     true},
    {"MI_SpecDispP2", " ... part 2: Ampl-Range, Freq.-Axis, etc", "TS_Spectrum2", nullptr, nullptr,
     true},
    {"MI_SpecDispP3", " ... part 3: Colours, Fonts, Trigger", "TS_Spectrum3", nullptr, nullptr,
     false},
    {"MI_SpecDispP4", " ... part 4: 3D spectrum, Correlogram", "TS_Spectrum4", nullptr, nullptr,
     false},
    {"Menu_SetupWaveFile", "&Wave file settings", "TS_WaveFile", nullptr, nullptr, false},
    {"Menu_MarkerSettings", "Frequency &marker settings", "Ts_Markers", nullptr, nullptr, false},
    {"Menu_FreqRespCalib", "&Reference spectrum", "TS_FreqResp", nullptr, nullptr, false},
};

struct T_HelpItem {
  const char* name;
  const char* caption;
  // Topic number handed to HELP_ShowHelpContext when the item is chosen.
  int context;
};

constexpr T_HelpItem kHelpItems[] = {
    {"MI_Help_A_to_Z", "A - Z  (keyword index)", 105},
    {"Menu_HelpIndex", "Help &Index", 100},
    {"Menu_HelpDisplay", "Spectrum Displays", 170},
    {"Menu_HelpComponents", "Circuit Components", 900},
    {"Menu_HelpPeriodic", "Periodic Actions", 1000},
    {"Menu_HelpInterpreter", "Interpreter", 1600},
    {"Menu_HelpWatch", "Watches && Plotter", 1810},
    {"MI_WhatsNew", "What's new (revision history)", 2005},
};

// The debug window's items: name, caption, page.
struct T_DebugItem {
  const char* name;
  const char* caption;
  int page;
};

// Each row becomes an item of the View menu that opens the debug window on the given page.
constexpr T_DebugItem kDebugItems[] = {
    {"MI_ShowDebugWindow_Main", "Debug window, main part", DEBUG_PAGE_DEBUG},
    {"Menu_ViewErrorHistory", "Error History", DEBUG_PAGE_ERROR_HISTORY},
    {"Menu_CpuPerformanceWindow", "CPU load", DEBUG_PAGE_CPU_LOAD},
    {"MI_ShowDebugWindow_Misc", "Debug window, 'miscellaneous'", DEBUG_PAGE_MISC},
    {"MI_ViewComms", "Communications, CAT traffic monitor", DEBUG_PAGE_COMMS},
};

// Menu items are added whether or not the module behind them is registered; a null peer makes the
// item do nothing.
void CallPeer(void (*peer)()) {
  if (peer) peer();
}

// The error and traffic pages take over the message log's request to open the error page, so the
// next tick does not switch away from the page just chosen.
void ShowDebugPage(int page) {
  if (page == DEBUG_PAGE_ERROR_HISTORY || page == DEBUG_PAGE_COMMS) ErrorHistory_OpenRequest = 0;
  DebugWindow_ShowPage(page);
}

// Opens the periodic actions form on the named page. Items of three menus share it, and it does
// nothing if the form's module is not registered.
void ShowPeriodicActions(const char* page) {
  if (SPECMAIN_Peers.ShowPeriodicActionForm) SPECMAIN_Peers.ShowPeriodicActionForm(page);
}

// Start/Stop -> Rig Control -> Start; a radio port that is missing or closed is named, with the
// place where it is chosen, instead of a start that silently does nothing.
void StartRigControl(QWidget* owner) {
  // The reconnect comes before the question about the port, so the problem text describes the
  // state after this attempt. An empty text means there is nothing to report.
  RigControl_Reconnect(&RigControl);
  const std::string problem = SerialPorts_RadioPortProblem();
  if (problem.empty()) return;
  const std::string text = "Rig control did not start: " + problem +
                           ".\nThe radio's port is chosen under Start/Stop -> Rig Control -> "
                           "Configure.";
  // The text goes in as an argument of "%s", since a percent sign in the problem text would
  // otherwise be taken as a format.
  RigControl_LogText(&RigControl, 0, RIG_SOURCE_UNKNOWN, 0, "%s", text.c_str());
  auto* box = new QMessageBox(QMessageBox::Information, "Rig Control",
                              AnalyserTextToQString(text.c_str()), QMessageBox::Ok, owner);
  box->setObjectName("RigControlNotStarted");
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
}

}  // namespace

// Common way of the settings items into the configuration dialog: open it, choose the page, then
// set the focus. It gives up if the dialog's module is not registered or the dialog reports 0,
// because there is then no page to select.
void TAudalyx::ShowConfigPage(int analyser, int channel, const char* page, const char* systemPage,
                              const char* focus) {
  if (!SPECMAIN_Peers.ShowConfigDialog || SPECMAIN_Peers.ShowConfigDialog(analyser, channel) == 0)
    return;
  if (SPECMAIN_Peers.ConfigDialogSelectPage)
    SPECMAIN_Peers.ConfigDialogSelectPage(page, systemPage);
  // Comes last, when the page with this control is already in front.
  if (focus && SPECMAIN_Peers.ConfigDialogFocus) SPECMAIN_Peers.ConfigDialogFocus(focus);
}

// Brings the compass page of the control panel forward too, so the direction finder's display is
// at hand while its settings are open.
void TAudalyx::Menu_SetupCDFClick() {
  PC_Controls->setCurrentWidget(TS_Compass);
  ShowConfigPage(0, 0, "TS_CDF", nullptr, nullptr);
}

void TAudalyx::MI_WA_PluginsClick() {
  CallPeer(SPECMAIN_Peers.ShowWinampPluginWindow);
  // Raised as soon as the item is chosen, without waiting for a change in the plugin window.
  MachineSettingsModified = 1;
}

// A click steps to the next colour channel and wraps from the last to 0. It acts only when the
// first analyser has a second channel part and the channels have their own contrast; otherwise the
// index stays.
void TAudalyx::Grp_ColorClick() {
  if (HasSecondChannelPart(0) && UConfig.Display[0].ChnIndividualContrast != 0)
    iColorChannel = (iColorChannel + 1) % CFG_DISPLAY_PARTS;
}

// Opens the hum filter panel for the first of the four black boxes that has the filter switched
// on, or for box 0 when none has. Configuration, live filter state and component name are all
// taken from that same index.
void TAudalyx::Menu_ShowHumFilterControlPanelClick() {
  int channel = 0;
  for (int i = 0; i < 4; ++i) {
    if ((UConfig.Blackbox[i].CompType & BLACKBOX_HUM_FILTER) != 0) {
      channel = i;
      break;
    }
  }
  // Without a form there is nothing to fill in.
  if (ShowHumFilterForm(this) == nullptr) return;
  T_BlackboxConfig& b = UConfig.Blackbox[channel];
  // The view holds pointers into UConfig, not copies, so the values seen through it are the
  // current settings. The expression travels with its buffer size, as it is the one text among
  // them.
  const T_HumFilterSettings view{&b.HumFiltFC,       &b.HumFiltEndStop, &b.HumFiltSlewRate,
                                 &b.HumFiltTrkCycle, &b.HumFiltStages,  &b.HumFiltTrackAlgo,
                                 &b.HumFiltFlags,    b.HumFreqExpr,     sizeof b.HumFreqExpr};
  // Component numbers of the boxes follow each other from 55, so channel 2 is looked up as 57.
  HumFilter_MakeInfoString(view, &SoundModule.Chain.Boxes[channel].Hum,
                           Circuit_ComponentName(55 + channel));
}

// Runs the interpreter command "capture", so the menu item and a script line take the same path.
// The context is released only after the line has run, and every call pairs one get with one
// release.
void TAudalyx::Menu_CaptureScreenNowClick() {
  T_CLI_Context* context = CLI_GetContext(1, "capture");
  CLI_ExecuteLine(context);
  CLI_ReleaseContext(context);
}

void TAudalyx::MI_LastBrowserCmdClick() {
  ShowMessage(this, "Audalyx - Last Help Browser Commandline", HELP_GetLastCommandLine());
}

void TAudalyx::ExitClick() {
  // Set to 0 explicitly, because an earlier exit without saving that did not go through would have
  // left it at 1.
  fCloseWithoutSaving = 0;
  close();
}

void TAudalyx::ExitWithoutSavingClick() {
  // Must be set before close(), which sends the close event straight away.
  fCloseWithoutSaving = 1;
  close();
}

// Brings the item up to date each time the Options menu is about to open: the check mark tells
// whether the receiver window is visible, the caption what the decoder is doing.
void TAudalyx::UpdateGpsReceiverItem() {
  QAction* item = findChild<QAction*>("MI_GPS_Rx");
  const TGPSReceiverForm* window = GPSReceiverForm_Existing();
  // An action shows a check mark only once it is checkable.
  item->setCheckable(true);
  item->setChecked(window != nullptr && window->isVisible());
  // The waiting text is the fallback. Port number 0 is tested first, so "off" wins even if a
  // position is still known; with a port, a non-zero result from the decoder gives "position ok".
  // The null arguments ask for that result alone, without the coordinates.
  const char* caption = "GPS receiver: waiting for position ... ";
  if (MConfig.GpsPortNumber == 0) {
    caption = "GPS receiver: off (or invalid port) ... ";
  } else if (GpsDec_GetPosition(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                nullptr) != 0) {
    caption = "GPS receiver: on, position ok ... ";
  }
  item->setText(caption);
}

// Fills the menus once; items appear in the order in which they are added here. Handlers run much
// later, so they capture table rows and indexes by value and read settings at the moment of the
// click.
void TAudalyx::BuildMenuItems() {
  // Options: the settings items.
  for (const T_SettingsItem& s : kSettingsItems) {
    // The row is copied into the handler, whereas iColorChannel is read through this at the click,
    // so the dialog opens for the channel chosen by then.
    AddMenuItem(MI_Options, s.name, s.caption, [this, s] {
      ShowConfigPage(0, s.colourChannel ? iColorChannel : 0, s.page, s.systemPage, s.focus);
    });
  }
  AddMenuItem(MI_Options, "Menu_SetupCDF", "Radio &Direction Finder",
              [this] { Menu_SetupCDFClick(); });
  AddMenuItem(MI_Options, "MI_WA_Plugins", "Winamp plugins ...", [this] { MI_WA_PluginsClick(); });
  AddMenuItem(MI_Options, "MI_Options_AudioServer", "Audio stream server ...",
              [] { CallPeer(SPECMAIN_Peers.ShowStreamServerWindow); });
  AddMenuItem(MI_Options, "Menu_ScreenCaptureOptions", "Screen capture options ...",
              [] { ShowPeriodicActions("TS_ScreenCapture"); });
  AddMenuItem(MI_Options, "MI_GPS_Rx", "GPS receiver ...", [this] { ShowGPSReceiverForm(this); });
  // The GPS state can change at any time, so the caption is worked out on opening the menu and not
  // when the item is made.
  connect(MI_Options, &QMenu::aboutToShow, this, [this] { UpdateGpsReceiverItem(); });
  // The form owns the filter and outlives its child Grp_Color, so the filter stays valid as long
  // as the group box can send it events.
  Grp_Color->installEventFilter(new TClickFilter(this, [this] { Grp_ColorClick(); }));

  // File: capture, the playlist, the exits.
  AddMenuItem(MI_File, "Menu_CaptureScreenNow", "Capture screen now",
              [this] { Menu_CaptureScreenNowClick(); });
  AddMenuItem(MI_File, "Menu_ScrenCaptureOptions2", "Screen capture options ...",
              [] { ShowPeriodicActions("TS_ScreenCapture"); });
  AddMenuItem(MI_File, "MM_WaveFileSettings", "Wave file settings ...",
              [this] { ShowConfigPage(0, 0, "TS_WaveFile", nullptr, nullptr); });
  AddMenuItem(MI_File, "MI_ShowAudioPlaylist", "Audio File Playlist",
              [] { CallPeer(SPECMAIN_Peers.ShowPlaylistWindow); });
  MI_File->addSeparator();
  AddMenuItem(MI_File, "Exit", "E&xit", [this] { ExitClick(); });
  AddMenuItem(MI_File, "ExitWithoutSaving", "Exit &without saving",
              [this] { ExitWithoutSavingClick(); });

  // Start/Stop: rig control.
  QMenu* rig = MI_StartStop->addMenu("Rig Control");
  // The submenu and its entry in the parent menu are two objects; with separate names, each can be
  // found by itself.
  rig->setObjectName("MI_RigControl");
  rig->menuAction()->setObjectName("MI_StartStopRigControl");
  AddMenuItem(rig, "MI_RigControl_Start", "Start", [this] { StartRigControl(this); });
  AddMenuItem(rig, "MI_RigControl_Stop", "Stop", [] { RigControl_Stop(&RigControl); });
  // Opens the same page as MI_ConfigureRigControl, but passes channel 1 instead of 0.
  AddMenuItem(rig, "MI_RigControl_Config", "Configure",
              [this] { ShowConfigPage(0, 1, "TS_TrxControl", nullptr, nullptr); });
  AddMenuItem(rig, "MI_RigControl_ShowTraffic", "Show Traffic Log",
              [] { ShowDebugPage(DEBUG_PAGE_COMMS); });

  // Components: the tool windows of the processing chain and the decoders.
  AddMenuItem(MI_Components, "Menu_ViewCircuit", "Show &Components (circuit window)",
              [] { ShowWindowByNumber(WINDOW_CIRCUIT, 3); });
  AddMenuItem(MI_Components, "FilterControlWindow1", "&Filter Control Window",
              [] { ShowWindowByNumber(WINDOW_FILTER_CONTROL, 3); });
  AddMenuItem(MI_Components, "MultiToneGenerator1", "Test Signal &Generator",
              [] { ShowGeneratorForm(1); });
  AddMenuItem(MI_Components, "Menu_ShowHumFilterControlPanel", "Hum Filter Control Panel",
              [this] { Menu_ShowHumFilterControlPanelClick(); });
  for (int i = 0; i < 4; ++i) {
    // The index counts from 0 and the names from 1: i = 0 makes "Menu_DigimodeTerminal1" and opens
    // terminal 0. The temporary byte arrays live until the call returns, long enough for
    // AddMenuItem to read them.
    AddMenuItem(MI_Components, QString("Menu_DigimodeTerminal%1").arg(i + 1).toLatin1(),
                QString("Digimode Terminal %1").arg(i + 1).toLatin1(),
                [i] { ShowTerminalForm(i, 3); });
  }
  AddMenuItem(MI_Components, "DCF77decoder", "DCF77 time signal decoder", [] {
    // Marks the decoder as active in the user settings; FormCreate opens its window at the next
    // start if the saved value is not 0.
    UConfig.Dcf77.Active = 1;
    ShowDCF77Form();
  });
  AddMenuItem(MI_Components, "Menu_PeriodicActions", "Periodic actions ...",
              [] { ShowPeriodicActions("TS_Periodic"); });
  AddMenuItem(MI_Components, "Menu_ScheduledActions", "Scheduled actions ...",
              [] { ShowPeriodicActions("TS_Schedule"); });
  AddMenuItem(MI_Components, "Menu_CondActions", "Conditional actions ...",
              [] { ShowPeriodicActions("TS_CondActions"); });

  // View/Windows: the displays, then the windows.
  AddMenuItem(MI_View, "MI_ViewSpectrumGraph", "Spectrum Graph",
              [this] { Menu_SpectrumGraphVisibleClick(); });
  AddMenuItem(MI_View, "MI_ViewSpectrogram", "Spectrogram",
              [this] { Menu_WaterfallVisibleClick(); });
  AddDisplayToggle(MI_View, "MI_ViewAmplitudeBar", "Amplitude Bar");
  AddDisplayToggle(MI_View, "MI_ViewCorrelogram", "Correlogram");
  MI_View->addSeparator();
  AddMenuItem(MI_View, "ViewInputMonitor", "&Input Monitor", [] { ShowWindowByNumber(11, 3); });
  AddMenuItem(MI_View, "ViewOutputMonitor", "&Output Monitor", [] { ShowWindowByNumber(12, 3); });
  AddMenuItem(MI_View, "MI_ToggleWindows", "Switch between Audalyx's windows",
              [] { ShowNextWindow(WINDOW_MAIN); });
  // The row is captured by value, so each item keeps its own page number after the loop has ended.
  for (const T_DebugItem& d : kDebugItems)
    AddMenuItem(MI_View, d.name, d.caption, [d] { ShowDebugPage(d.page); });
  AddMenuItem(MI_View, "ShowInputStreamPanel", "Show webstream control panel",
              [] { CallPeer(SPECMAIN_Peers.ShowWebstreamPanel); });
  AddMenuItem(MI_View, "MI_AudioStreamOutClient", "Audio stream output ...",
              [] { CallPeer(SPECMAIN_Peers.ShowStreamOutWindow); });
  AddMenuItem(MI_View, "MI_AudioStreamServer", "Audio stream server ...",
              [] { CallPeer(SPECMAIN_Peers.ShowStreamServerWindow); });
  AddMenuItem(MI_View, "MI_Window_Playlist", "&Audio file playlist",
              [] { CallPeer(SPECMAIN_Peers.ShowPlaylistWindow); });

  // Help.
  for (const T_HelpItem& h : kHelpItems)
    AddMenuItem(MI_Help, h.name, h.caption, [h] { HELP_ShowHelpContext(h.context); });
  AddMenuItem(MI_Help, "MI_LastBrowserCmd", "Show last browser command",
              [this] { MI_LastBrowserCmdClick(); });
  // Without an address (the deployment's choice) the update check is disabled.
  AddMenuItem(MI_Help, "MI_CheckforUpdate", "Check for update",
              [this] { MI_CheckforUpdateClick(); });
  AddMenuItem(MI_Help, "About1", "About", [this] { About1Click(); });
  // Checked at every opening of the menu, so an address set or removed while the program runs
  // takes effect without rebuilding the menu.
  connect(MI_Help, &QMenu::aboutToShow, this, [this] {
    findChild<QAction*>("MI_CheckforUpdate")->setEnabled(MConfig.UpdateCheckURL[0] != '\0');
  });
  AddQuickSettingsMenu();
  Automation_AddMenuItems(this);
  RadioControlPanel_AddMenuItems(this);
}

// Reads a date in the form of the compiler's __DATE__, with the month at position 0, the day at 4
// and the year at 7: "Mar  7 2024" gives 3, 7 and 2024. It returns false for null, for fewer than
// three characters and for an unknown month, and then leaves the three results untouched.
bool SpecMain_ParseBuildDate(const char* text, int* year, int* month, int* day) {
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  if (text == nullptr || std::strlen(text) < 3) return false;
  int m = 0;
  while (m < 12 && strncasecmp(text, kMonths[m], 3) != 0) ++m;
  // All twelve names were tried without a match; letter case does not matter in the comparison.
  if (m == 12) return false;
  // A decimal number from the position on: blanks skipped, read up to the first non-digit.
  auto number = [text](size_t at) {
    // A text that ends before the position gives 0, so "Mar" alone yields month 3 with day 0 and
    // year 0.
    if (std::strlen(text) <= at) return 0;
    const char* p = text + at;
    while (*p == ' ') ++p;
    int value = 0;
    // Stops at the first character that is not a digit, so the day in "Mar 17 2024" ends at the
    // blank and becomes 17.
    for (; *p >= '0' && *p <= '9'; ++p) value = value * 10 + (*p - '0');
    return value;
  };
  *month = m + 1;
  *day = number(4);
  *year = number(7);
  return true;
}

void TAudalyx::MI_CheckforUpdateClick() {
  std::string url = MConfig.UpdateCheckURL;
  // Guards the handler itself as well, since it can be reached without the menu having disabled
  // the item.
  if (url.empty()) return;
  int year = 0, month = 0, day = 0;
  // The date is optional: if it cannot be read, the configured address is opened without a query.
  if (SpecMain_ParseBuildDate(CFG_CompilationDate(), &year, &month, &day)) {
    char query[40];
    // Zero padding gives the fields a fixed width: 2024, 3 and 7 become "?CompDate=2024-03-07", 20
    // characters, which fit the buffer of 40.
    std::snprintf(query, sizeof query, "?CompDate=%04d-%02d-%02d", year, month, day);
    url += query;
  }
  // The desktop chooses the program that opens the address; no reply comes back to this method.
  platform::process::open_with_desktop(url);
}
