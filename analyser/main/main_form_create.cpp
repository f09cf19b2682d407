// The main form's constructor and its create handler: what must exist before the settings are
// read, then the sub-modules, the settings, the working spectra, palettes and placement.
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTimer>
#include <cfenv>
#include <clocale>
#include <cstring>
#include <ctime>

#include "analyser/audio/device/asio_wrapper.h"
#include "analyser/audio/device/csound.h"
#include "analyser/audio/engine/sound_init.h"
#include "analyser/audio/engine/sound_module.h"
#include "analyser/common/clock.h"
#include "analyser/common/error_history.h"
#include "analyser/common/help_launcher.h"
#include "analyser/common/safe_string.h"
#include "analyser/common/widgets/window_place.h"
#include "analyser/common/window_text.h"
#include "analyser/digimodes/digimode.h"
#include "analyser/settings/digimode_config.h"
#include "analyser/display/display_state.h"
#include "analyser/display/fft_channel_setup.h"
#include "analyser/display/palettes.h"
#include "analyser/digimodes/windows/terminal_windows.h"
#include "analyser/main/help_topics.h"
#include "analyser/main/command_line.h"
#include "analyser/main/dde_server.h"
#include "analyser/main/guards_and_hooks.h"
#include "analyser/main/ipc_messages.h"
#include "analyser/main/analysis_state.h"
#include "analyser/main/main_objects.h"
#include "analyser/main/main_timer_state.h"
#include "analyser/main/palette_files.h"
#include "analyser/main/main_window.h"
#include "analyser/main/power_events.h"
#include "analyser/main/specmain_peers.h"
#include "analyser/main/splash_screen.h"
#include "analyser/main/startup_registrations.h"
#include "analyser/main/startup_state.h"
#include "analyser/main/window_message.h"
#include "analyser/main/window_proc.h"
#include "analyser/plots/watch/watch_plotter.h"
#include "analyser/scripting/cli_state.h"
#include "analyser/scripting/spectrum_file.h"
#include "analyser/settings/audio_device_names.h"
#include "analyser/settings/default_settings.h"
#include "analyser/settings/device_info_cache.h"
#include "analyser/settings/macro_buttons.h"
#include "analyser/settings/settings_file.h"
#include "analyser/settings/settings_helpers.h"
#include "analyser/settings/settings_paths.h"
#include "analyser/settings/shell_values.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/settings_peers.h"
#include "analyser/settings/user_config.h"
#include "analyser/settings/user_menus.h"
#include "analyser/streams/net/wsock.h"
#include "analyser/streams/outputs/stream_server.h"
#include "platform/net/message_window.h"

// The one current main form: set first thing in the constructor, cleared by the destructor, and
// null in between forms. The captureless command line callbacks reach the form through it.
TAudalyx* Audalyx = nullptr;

namespace {

// Upper limit for the FFT lengths read from the settings, 2 to the power of 21; FormCreate applies
// it.
constexpr int kMaxFftSize = 2097152;

// A help page that cannot be shown: the user reads why in the status line and the error history.
void ReportHelpFailure(const char* text) {
  MainTimer_ShowNotice(text);
  ErrorHistory_AddMessage(ERROR_LEVEL_INFO, 0, -1, "%s", text);
}

void Info(const char* text) { SplashScreen_SetTexts(nullptr, text); }

void LogLoad(const char* what, const char* file) {
  ErrorHistory_AddMessage(ERROR_LEVEL_INFO, 0, -1, "%s from %s .", what, file);
}

// The settings in their fixed order; true when both parts came from one file.
bool LoadSettings() {
  const char* user = CFG_UserFileName();
  // The layout pass comes first because the flag tested next decides which files the remaining
  // groups are read from.
  CFG_LoadSettings(user, CFG_MASK_LAYOUT);
  if (UConfig.UserConfigAndMachineConfigInOneFile) {
    LogLoad("Load Machine- and User-config", user);
    // The mask 31 covers both parts at once: 9 (bits 0 and 3) for the machine file and 22 (bits 1,
    // 2 and 4) for the user file share no bit and add up to 31.
    CFG_LoadSettings(user, 31);
    return true;
  }
  LogLoad("Loading machine-config", SettingsFileNames.Machine);
  CFG_LoadSettings(SettingsFileNames.Machine, 9);
  LogLoad("Loading user-config", user);
  CFG_LoadSettings(user, 22);
  return false;
}

// Peers are optional function pointers; one that was not registered is null, and its step is
// skipped.
void CallPeer(void (*peer)()) {
  if (peer) peer();
}

void MakeMessageWindows() {
  // A form made again in one process (as the tests do) takes a window of its own; the sockets of
  // the one before closed with its form.
  delete MainMessageWindow;
  MainMessageWindow =
      new platform::net::MessageWindow([](unsigned message, uintptr_t first, intptr_t second) {
        // Repacks the three values of a posted message for MyWindowProc. Until
        // WindowProcState.fInstalled is set, messages that arrive here are dropped.
        T_WindowMessage m;
        m.message = message;
        m.wParam = first;
        m.lParam = second;
        if (WindowProcState.fInstalled) MyWindowProc(m);
      });
  char name[40];
  // The instance number counts from 0 and the name from 1, so the first instance opens "Audalyx1"
  // and the second "Audalyx2".
  std::snprintf(name, sizeof name, "Audalyx%d", StartupState.iInstanceNr + 1);
  char caption[80];
  std::snprintf(caption, sizeof caption, "Creating COMM window: %s", name);
  SplashScreen_SetCaption(caption);
  // A failure is logged and the start goes on; PostToDdeClient copes with a missing window by
  // returning false.
  if (!IPC_CreateMessageWindow(name, MainEndpointProc)) {
    ErrorHistory_AddMessage(ERROR_LEVEL_ERROR, 0, -1, "Cannot open the message window %s", name);
  }
}

bool PostToDdeClient(platform::ipc::ConnectionId client, const platform::ipc::Message& m) {
  return IpcState.MessageWindow != nullptr && IpcState.MessageWindow->post(client, m);
}

}  // namespace

// Times below zero are stored as 0, so readers never find a negative time.
void SetNewestSpectrumTime(long double t) { MainObjects.NewestSpectrumTime = t < 0 ? 0 : t; }

// Fills the whole button table: five ready-made buttons, then numbered ones without a command.
// FormCreate calls it before the settings are loaded, so that loaded values replace these defaults
// and not the other way round.
void SetDefaultMacroButtons() {
  static const char* const kDefaults[5][2] = {
      {"\"Capture now\"", "capture(\"capt\"+str(\"YYMMDDhhmm\",now)+\".jpg\")"},
      {"\"Time:  \"+str(\"hh:mm:ss.s\",now)", ""},
      {"\"peak at \"+str(\"###0.00 Hz\",peak_f(200,2500))", ""},
      {"\"Pause\"", "sp.pause=1 // spectrum analyser pause"},
      {"\"Continue\"", "sp.pause=0 // spectrum analyser resume"},
  };
  for (int i = 0; i < CFG_MACRO_BUTTONS; ++i) {
    T_MacroButton& b = MacroButtons[i];
    // Clears both texts first, which leaves the command of the buttons from the sixth on empty.
    std::memset(&b, 0, sizeof b);
    if (i < 5) {
      SafeStrCopy(b.Exprs, kDefaults[i][0], sizeof b.Exprs);
      SafeStrCopy(b.Commands, kDefaults[i][1], sizeof b.Commands);
    } else {
      // The inner quotes make the label a string constant for the expression evaluator; index 5
      // gives "Button #6" in quotes.
      std::snprintf(b.Exprs, sizeof b.Exprs, "\"Button #%d\"", i + 1);
    }
    b.Options = 3;
  }
}

// First stage of making the form: controls, receiver modules, sound device, message windows and
// command line, in that order. Nothing here reads the settings files; FormCreate does that later
// and relies on the message window and the file names prepared here.
TAudalyx::TAudalyx(QWidget* owner) : QMainWindow(owner) {
  Audalyx = this;
  setObjectName("TAudalyx");
  BuildControls();
  Info("Constructing main form");
  if (StartupState.fUseASIO) {
    Info("initialising ASIO wrapper");
    AsioWrap_Init();
  }
  Info("initialising SDR-14 / SDR-IQ control");
  Startup_RegisterModules(this);  // makes the receiver controls; the transports must be in place
                                  // before CSound is made
  if (SoundDev == nullptr) {
    Info("creating CSound object");
    // The form's destructor does not delete this object, so a form made later in the same process
    // finds it and uses it again.
    SoundDev = new CSound();
  }
  // The playlist is emptied before ProcessCommandLine runs, so that a playlist given there is not
  // wiped afterwards.
  AudioPlaylist.Count = 0;
  AudioPlaylist.CurrentIndex = 0;
  const int n = StartupState.iInstanceNr;
  // The file names depend on the instance number and must be settled before FormCreate loads the
  // settings.
  CFG_SetInstanceFileNames(n);
  QString caption = "Audalyx";
  if (n > 0) {
    char text[40];
    std::snprintf(text, sizeof text, "Loading QX [%d]", n + 1);
    SplashScreen_SetCaption(text);
    caption += QString(" [%1]").arg(n + 1);
  }
  setWindowTitle(caption);
  QApplication::setApplicationDisplayName(caption);
  // PaintCaptionText builds the window title from this base, for example "Audalyx [2]" for
  // instance number 1, and appends the changing text to it.
  szBaseCaption = caption;
  MakeMessageWindows();
  // Must follow MakeMessageWindows, which replaces MainMessageWindow; earlier, the server would
  // get the pointer of the window about to be deleted.
  StreamServer_SetOwnerWindow(MainMessageWindow, WM_AUDIO_VIA_TCP);
  // Command queue and counter are reset together, before the parser can queue anything.
  Commands.clear();
  CmdLine.iQueuedCommands = 0;
  Info("Parsing command line");
  // The created flag, the window pointer and the two callbacks below are in place before
  // ProcessCommandLine, since options handled there may need the form.
  StartupState.fMainFormCreated = 1;
  StartupState.hMainWnd = this;
  // These callbacks capture nothing and look the form up through Audalyx on each call. They can
  // therefore stay in CmdLine after the form is gone, when they do nothing.
  CmdLine.SetMainCaption = [](const char* text, int alsoTitles) {
    if (Audalyx == nullptr) return;
    Audalyx->setWindowTitle(AnalyserTextToQString(text));
    if (alsoTitles) QApplication::setApplicationDisplayName(AnalyserTextToQString(text));
  };
  CmdLine.ApplyMainGeometry = [] {
    if (Audalyx) Audalyx->ApplyCommandLineGeometry();
  };
  ProcessCommandLine(0);
  CFG_Peers.AudioFileOnCommandLine = CmdLine.fPlaylistFromCommandLine;
  Info("main form constructed");
  // Connected as the last step of construction, so no tick reaches Timer1Timer while members are
  // still being set up.
  QObject::connect(Timer1, &QTimer::timeout, [this] { Timer1Timer(); });
}

// Each pointer is cleared only if it still names this form; when a newer form has already taken
// over, its registration stays.
TAudalyx::~TAudalyx() {
  if (Audalyx == this) Audalyx = nullptr;
  if (StartupState.hMainWnd == this) StartupState.hMainWnd = nullptr;
}

// Second stage, after the constructor: message links, module defaults, settings, then everything
// that depends on loaded settings, such as decoders, spectra, palettes and placement. Steps that
// read UConfig or MConfig must stay below LoadSettings.
void TAudalyx::FormCreate() {
  Info("Creating main form");
  // Keeps the decimal point a point in the C library's number conversions, whatever the user's
  // locale; with a decimal comma, "0.5" in a settings file would be read as 0.
  std::setlocale(LC_NUMERIC, "C");
  tzset();
  iGuiUpdateNesting = 1;
  iStartupCountdown = 20;
  fCloseWithoutSaving = 0;
  StartupState.fTerminating = 0;
  dblStartTime = TIM_GetCurrentUnixDateAndTime();
  // Floating-point faults stay masked; no signal handler for them (one that returns would be
  // entered again at once, for ever).
  fedisableexcept(FE_ALL_EXCEPT);

  // Needs the message window that the constructor made.
  WSOCK_Init(MainMessageWindow);
  DdeClient_Init(&DdeClient, DdeClient_Callback);
  DdeServer_Init(&DdeServer, PostToDdeClient, DdeServer_Callback);
  // Tells the DDE server when a client's connection ends, so that it does not go on treating the
  // client as connected.
  IpcState.OnConnectionClosed = [](platform::ipc::ConnectionId connection) {
    DdeServer_OnConnectionClosed(&DdeServer, connection);
  };
  CallPeer(SPECMAIN_Peers.ExportInit);

  Info("Initialising sub modules");
  Digimode_Init();
  CallPeer(SPECMAIN_Peers.RASpInit);
  CLI_Init();
  // Defaults come before LoadSettings, so a value that is absent from the files keeps its default.
  CFG_SetMachineDefaults();
  CallPeer(SPECMAIN_Peers.RDFInit);
  CheckIntegrity('m', __LINE__);
  SetDefaultMacroButtons();

  // The return value is needed again below: it decides whether the user part gets a second pass.
  const bool oneFile = LoadSettings();
  CheckIntegrity('m', __LINE__);
  TIM_Init();
  // The frequency comes from the machine settings, so this follows LoadSettings, and it follows
  // TIM_Init so that the initialisation cannot replace it.
  TIM_SetCalibratedCounterFrequency(MConfig.PerformanceTimerFrequency);
  SetNewestSpectrumTime(TIM_GetCurrentUnixDateAndTime());

  // An empty profile name becomes null, and then nothing is added to the recent files.
  const char* named = SettingsFileNames.Profile[0] ? SettingsFileNames.Profile : nullptr;
  if (named && SPECMAIN_Peers.AddRecentSettingsFile) SPECMAIN_Peers.AddRecentSettingsFile(named);
  ErrorHistory_AddMessage(ERROR_LEVEL_INFO, 0, -1, "Loading audio device info.");
  CFG_LoadDeviceInfoCache();
  if (!oneFile) {
    ErrorHistory_AddMessage(ERROR_LEVEL_INFO, 0, -1, "Loading user-config from %s .",
                            CFG_UserFileName());
    // With separate files the user groups are read again once the device cache is loaded. Mask 22
    // leaves the machine groups, read with mask 9, as they are.
    CFG_LoadSettings(CFG_UserFileName(), 22);
  }
  CheckIntegrity('m', __LINE__);
  CFG_LoadUserMenus();
  CheckIntegrity('m', __LINE__);
  CallPeer(SPECMAIN_Peers.CopyTrafficMonitorSettings);
  for (int channel = 0; channel < DIGIMODE_CHANNELS; ++channel) {
    // Each channel starts in the mode stored for it, which is why this loop stands after the last
    // settings pass.
    Digimode_StartChannel(channel, DigimodeConfig[channel].OperMode);
    Terminal_UpdateHellTxFont(channel);
  }
  // A time-signal decoder that was active when the settings were saved comes back.
  if (UConfig.Dcf77.Active != 0) ShowDCF77Form();
  CheckIntegrity('m', __LINE__);
  const char* playlist = CFG_Carried.PlaylistName;
  // A playlist from the command line wins over the remembered one; otherwise a non-empty stored
  // name is loaded, provided the playlist module is registered.
  if (!CmdLine.fPlaylistFromCommandLine && playlist[0] != '\0' &&
      SPECMAIN_Peers.PlaylistLoadFromFile) {
    ErrorHistory_AddMessage(ERROR_LEVEL_INFO, 0, -1, "Loading playlist from %s .", playlist);
    SPECMAIN_Peers.PlaylistLoadFromFile(playlist);
  }
  if (UConfig.DebugFlags & 1) SplashScreen_StartDebugRunLog();

  ErrorHistory_AddMessage(ERROR_LEVEL_INFO, 0, -1, "Init RDF-compass display.");
  CallPeer(SPECMAIN_Peers.RdfCompassInit);
  ErrorHistory_AddMessage(ERROR_LEVEL_INFO, 0, -1, "Init Spectrum display.");
  SpecDisp_Init();
  ErrorHistory_AddMessage(ERROR_LEVEL_INFO, 0, -1, "Init watch/plot window.");
  Watch_ResetExportTimer();
  CheckIntegrity('m', __LINE__);
  ErrorHistory_AddMessage(ERROR_LEVEL_INFO, 0, -1, "Init GPS / NMEA decoder.");
  if (SPECMAIN_Peers.GpsDecInit)
    SPECMAIN_Peers.GpsDecInit(1, MConfig.GpsDateRolloverCorrectionInDays);
  Info("Init I/O driver.");
  CallPeer(SPECMAIN_Peers.SerialPortsInit);
  ErrorHistory_AddMessage(ERROR_LEVEL_INFO, 0, -1, "Init serial I/O functions.");
  CallPeer(SPECMAIN_Peers.SerialPortsOpenAll);
  Info("I/O driver initialized");

  AllocateWorkingSpectra();
  if (UConfig.SpectrumRefVisible) {
    Info("Loading reference spectrum");
    // Gets the address of the pointer, so the loader can set pRefSpectrum itself.
    SpecFile_Load(UConfig.SpectrumRefFileName, &SpecDispState.pRefSpectrum);
  }
  Info("init audio-processing thread");
  SOUND_InitProcessing();

  Info("Loading frequency list");
  if (SPECMAIN_Peers.FreqListLoadFiles) {
    const int entries = SPECMAIN_Peers.FreqListLoadFiles();
    if (entries > 0) {
      ErrorHistory_AddMessage(ERROR_LEVEL_INFO, 0, -1, "Loaded %d entries from %s .", entries,
                              UConfig.FrequencyListFile);
    }
  }
  Info("Creating frequency markers");
  if (SPECMAIN_Peers.CreateFrequencyMarkers) SPECMAIN_Peers.CreateFrequencyMarkers(this);
  Img_FreqMarker0->hide();
  CheckIntegrity('m', __LINE__);
  Shp_SpectrumMarkerRect->hide();
  if (SPECMAIN_Peers.ApplyCursorTextColors) SPECMAIN_Peers.ApplyCursorTextColors(this);
  // Only lengths above the limit change: a stored 4194304 becomes 2097152, while 65536 stays. This
  // must precede code that sizes its work by NrOfSamples.
  for (T_FftConfig& fft : UConfig.Fft) {
    for (T_FftParams& p : fft.Params) p.NrOfSamples = std::min(p.NrOfSamples, kMaxFftSize);
  }

  Info("Loading colour palette");
  // The second analyser's palettes start as the built-in one too: its palette file is read only
  // once that analyser runs, and its window shows the legend before then.
  for (int n = 0; n < SPECDISP_ANALYSERS * SPECDISP_PARTS; ++n) InitDefaultPalette(n);
  // The remembered names are emptied before SpecMain_LoadNewPaletteFiles, so that none from an
  // earlier form in this process makes a palette look loaded already.
  for (int channel = 0; channel < CFG_DISPLAY_PARTS; ++channel)
    SpecDispState.szLastPaletteFiles[channel][0] = '\0';
  SpecMain_LoadNewPaletteFiles();
  const T_SpectrumChannelDisplay& colours = UConfig.Display[0].Channels[0];
  SBR_Brightness->setValue(colours.ColorPalBrightness);
  // One slider serves two settings: with ContrastSliderUsage 1 it shows the saturation, otherwise
  // the contrast.
  SBR_Contrast->setValue(UConfig.ContrastSliderUsage == 1 ? colours.ColorPalSaturation
                                                          : colours.ColorPalContrast);
  BuildAdjustedPalette(0, 0);
  for (T_AnalyserDisplayState& state : SpecDispState.Analysers) InitAnalyserDisplayState(&state);
  Info("Clearing input buffers");
  Analysis_ClearChannelBuffers();
  CallPeer(SPECMAIN_Peers.InitAmplitudeRangeState);

  const std::string screenshots = CFG_GetSubdirPath("screenshots");
  const char* extension = CFG_ImageFileExtension(UConfig.Capture.UseJpegFormat);
  // The folder and name are joined without a separator, so CFG_GetSubdirPath has to return a path
  // that ends in one.
  szWaterfallShotName = screenshots + "water1." + extension;
  szSpectrumShotName = screenshots + "spect1." + extension;
  ApplyStoredPlacement();
  for (QWidget* image :
       {static_cast<QWidget*>(Img_Waterfall), static_cast<QWidget*>(Img_SpectrumPlot),
        static_cast<QWidget*>(Img_ColorLegend)}) {
    image->setCursor(Qt::CrossCursor);
  }
  PrepareTrayIcon();
  Info("Initialising help system");
  SetHelpContexts();
  Info("Initialising spectrum display area");
  MovingCursorText->hide();
  if (SPECMAIN_Peers.RedrawCompassImage) SPECMAIN_Peers.RedrawCompassImage(this);
  PC_Controls->setCurrentWidget(GetDisplayFftMode(0, 0) == 1 ? TS_Compass : TS_Freq);
  // Everything from the last slash on is replaced: "/opt/app/prog" gives "/opt/app/html/".
  const std::string html =
      StartupState.szProgramPath.substr(0, StartupState.szProgramPath.rfind('/')) + "/html/";
  HELP_Init(this, html.c_str(), "", MainWindowHelpTopics, 1);
  HELP_SetFailureReport(ReportHelpFailure);
  power_ = std::make_unique<TPowerEvents>();
  Info("Initialising message handlers");
  IPC_Init(IpcState.szClassName);
  Info("Created the main form");
}

// Each of the four values is decided by itself: with only iLeft given as 100, the window moves to
// x = 100 and keeps the top, width and height of its stored place.
void TAudalyx::ApplyCommandLineGeometry() {
  const QRect r = StoredWindowPlace(this);
  const int left = CmdLine.iLeft != CMDLINE_GEOMETRY_UNSET ? CmdLine.iLeft : r.x();
  const int top = CmdLine.iTop != CMDLINE_GEOMETRY_UNSET ? CmdLine.iTop : r.y();
  const int width = CmdLine.iWidth != CMDLINE_GEOMETRY_UNSET ? CmdLine.iWidth : r.width();
  const int height = CmdLine.iHeight != CMDLINE_GEOMETRY_UNSET ? CmdLine.iHeight : r.height();
  PlaceWindow(this, left, top, width, height);
}

void TAudalyx::ApplyStoredPlacement() {
  // One given value is enough to choose the command line path; the stored place then fills in the
  // others.
  const bool given =
      CmdLine.iLeft != CMDLINE_GEOMETRY_UNSET || CmdLine.iTop != CMDLINE_GEOMETRY_UNSET ||
      CmdLine.iWidth != CMDLINE_GEOMETRY_UNSET || CmdLine.iHeight != CMDLINE_GEOMETRY_UNSET;
  if (given) {
    ApplyCommandLineGeometry();  // the command line's geometry wins over the stored one
  } else {
    T_WindowPlacement& p = UConfig.MainWindow;
    RestoreWindowPlacement(this, p.Left, p.Top, p.Width, p.Height);
  }
  BottomControls->setVisible(UConfig.BottomCtrls != 0);
  // Goes through ShowControlPanel rather than setVisible, so that the choice between panel and
  // caption for the cursor text is made at the same time.
  ShowControlPanel(UConfig.LeftCtrls != 0);
  // The form may not be on screen yet, when isVisible() is false for all its children;
  // isVisibleTo(this) tells whether the panel will show along with the form.
  if (Pnl_Controls->isVisibleTo(this) && UConfig.LeftCtrlWidth > 0) {
    // The rest of the window goes to the display side: a width of 1000 and a stored 240 give 240
    // and 760.
    HSplit1->setSizes({UConfig.LeftCtrlWidth, width() - UConfig.LeftCtrlWidth});
  }
  // The controls above the macro buttons keep the height they had (the buttons take the rest).
  if (Pnl_Controls->isVisibleTo(this) && UConfig.LeftCtrlVSplit > 0)
    SCB_CtrlsTop->setMaximumHeight(UConfig.LeftCtrlVSplit);
}

// Makes the icon as a child of the form, which deletes it, and connects it; it is not shown here.
void TAudalyx::PrepareTrayIcon() {
  TrayIcon = new QSystemTrayIcon(this);
  TrayIcon->setObjectName("TrayIconData");
  TrayIcon->setToolTip("Restore Audalyx window");
  TrayIcon->setIcon(windowIcon());
  QObject::connect(
      TrayIcon, &QSystemTrayIcon::activated, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) {
          RestoreFromTray();
        }
      });
}

void TAudalyx::SetHelpContexts() {
  const struct {
    QWidget* widget;
    int context;
  } contexts[] = {{this, 200},      {TS_Freq, 120},        {TS_Time, 130},    {Grp_Cursor, 140},
                  {Grp_Color, 150}, {ProgressButton, 160}, {Grp_Spectra, 180}};
  // A dynamic property lets plain Qt widgets carry a topic number without a class of their own.
  for (const auto& c : contexts) c.widget->setProperty("helpContext", c.context);
}

// Shows or hides the panel and moves the cursor readout with it: to the caption while the panel is
// hidden and ReadCursorMode is on, otherwise back to the panel.
void TAudalyx::ShowControlPanel(bool show) {
  Pnl_Controls->setVisible(show);
  const int wasInCaption = fCursorTextInCaption;
  fCursorTextInCaption = (!show && UConfig.ReadCursorMode != 0) ? 1 : 0;
  // Without this, the last readout would remain in the title after the panel has taken over again.
  if (!fCursorTextInCaption && wasInCaption) SetCaptionText("");
}

void TAudalyx::ShowMenusAndBorder(bool show) {
  for (QMenu* menu : {MI_File, MI_StartStop, MI_Options, MI_QSet, MI_Components, MI_View, MI_Help,
                      MI_Blank, MI_TrigAudioRec}) {
    // The entry in the menu bar belongs to the menu's action; hiding the QMenu itself would leave
    // it there.
    menu->menuAction()->setVisible(show);
  }
  // Must be read before the flag changes, because Qt hides a window when its flags are set. A
  // visible window is then shown again, and a hidden one stays hidden.
  const bool visible = isVisible();
  setWindowFlag(Qt::FramelessWindowHint, !show);
  if (visible) this->show();
  fLayoutChanged = 1;
}

// Counterpart of ApplyStoredPlacement: writes the fields that are read there at the next start.
void TAudalyx::StorePlacementInConfig() {
  T_WindowPlacement& p = UConfig.MainWindow;
  p.Left = x();
  p.Top = y();
  p.Width = width();
  p.Height = height();
  UConfig.BottomCtrls = BottomControls->isVisibleTo(this) ? 1 : 0;
  UConfig.LeftCtrls = Pnl_Controls->isVisibleTo(this) ? 1 : 0;
  // Panel sizes are stored only while the panel shows, so hiding it keeps the last useful width
  // and split for later.
  if (UConfig.LeftCtrls) {
    UConfig.LeftCtrlWidth = Pnl_Controls->width();
    UConfig.LeftCtrlVSplit = SCB_CtrlsTop->height();
  }
}

void TAudalyx::SetCaptionText(const char* text) {
  // Leaves the title alone when the text is unchanged. Just the first 80 characters are compared,
  // so a difference beyond them does not repaint; text must not be null.
  if (std::strncmp(text, szCaptionText, 80) == 0) return;
  SafeStrCopy(szCaptionText, text, sizeof szCaptionText);
  PaintCaptionText();
}

void TAudalyx::PaintCaptionText() {
  const QString extra = AnalyserTextToQString(szCaptionText);
  // An empty text restores the bare base caption, without the three separating blanks.
  setWindowTitle(extra.isEmpty() ? szBaseCaption : szBaseCaption + "   " + extra);
}
