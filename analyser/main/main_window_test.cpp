// The main window made in the test's process as the third instance: its names, its look, what
// the start-up registered, window numbers, and the shutdown without saving or with a sound
// thread that does not end.
#include "analyser/display/display_peers.h"
#include "analyser/display/display_state.h"
#include "analyser/main/main_window.h"

#include <sys/stat.h>

#include <QCoreApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QAction>
#include <QApplication>
#include <QTimer>
#include <cstring>
#include <thread>

#include <gtest/gtest.h>

#include "analyser/audio/device/sound_transports.h"
#include "analyser/common/error_history.h"
#include "analyser/testing/test_tools.h"
#include "analyser/common/widgets/color_button.h"
#include "analyser/common/widgets/widget_test_support.h"
#include "analyser/digimodes/digimode_peers.h"
#include "analyser/main/help_topics.h"
#include "analyser/main/ipc_messages.h"
#include "analyser/main/analysis_state.h"
#include "analyser/main/main_objects.h"
#include "analyser/main/main_timer_state.h"
#include "analyser/main/main_window_fixture.h"
#include "analyser/main/plot_windows.h"
#include "analyser/plots/scopes/monitor_scope.h"
#include "analyser/plots/watch/watch_form.h"
#include "analyser/main/shutdown.h"
#include "analyser/main/specmain_peers.h"
#include "analyser/main/startup_state.h"
#include "analyser/main/startup_steps.h"
#include "analyser/display/windows/second_spectrogram_form.h"
#include "analyser/main/window_numbers.h"
#include "analyser/plots/plots_peers.h"
#include "analyser/streams/windows/stream_out_form.h"
#include "analyser/streams/windows/stream_server_form.h"
#include "analyser/audio/circuit/window/circuit_form.h"
#include "analyser/audio/circuit/window/circuit_form_peers.h"
#include "analyser/configdialog/config_dialog.h"
#include "analyser/digimodes/windows/terminal_peers.h"
#include "analyser/dsp/fftfilter/filter_control_form.h"
#include "analyser/receivers/gps/window/gps_receiver_form.h"
#include "analyser/receivers/gps/window/gps_window_peers.h"
#include "analyser/receivers/calibration/window/srcalib_form.h"
#include "analyser/receivers/calibration/window/srcalib_window_peers.h"
#include "analyser/configdialog/config_dialog_peers.h"
#include "analyser/audio/circuit/circuit_taps.h"
#include "analyser/settings/audio_device_names.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/shell_values.h"
#include "analyser/plots/watch/watch_state.h"
#include "analyser/settings/user_config.h"
#include "analyser/audio/engine/sound_peers.h"
#include "analyser/receivers/sdr/sdr_receivers.h"
#include "platform/ipc/window_handles.h"

namespace {

int64_t MtimeOf(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return -1;
  return static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

// Each test opens the window itself (Open()), after what it prepares.
class MainWindow : public MainWindowTest {
 protected:
  MainWindow() { instanceNumber = 2; }
  void SetUp() override {
    StartupState.iExitCode = 0;
    PrepareStart();
  }
};

TEST_F(MainWindow, TheThirdInstanceHasItsOwnNamesAndLooksAsDesigned) {
  Open();
  EXPECT_EQ(form->windowTitle(), QString("Audalyx [3]"));
  EXPECT_STREQ(IpcState.szClassName, "Audalyx3");
  EXPECT_TRUE(platform::ipc::IsRunning(StartupState.szIpcFolder, "Audalyx3"));
  EXPECT_STREQ(SettingsFileNames.Machine, "MCONFIG3.INI");
  EXPECT_STREQ(SettingsFileNames.User, "SETTING3.INI");
  for (const char* name : {"Pnl_Controls", "HSplit1", "SCB_CtrlsTop", "PC_Controls", "TS_Freq",
                           "Grp_Spectra", "Img_SpectrumPlot", "Img_FreqScale1", "Img_Waterfall",
                           "Img_ColorLegend", "Img_Timescale", "ProgressButton", "Btn_Macro16",
                           "SBR_Brightness", "Lab_TimeNow", "BottomControls", "Timer1"}) {
    EXPECT_NE(form->findChild<QObject*>(name), nullptr) << name;
  }
  EXPECT_EQ(form->menuBar()->actions().size(), 9);
  EXPECT_EQ(form->Btn_Macro[0]->text(), QString("M1"));
  form->resize(1024, 700);
  const QImage picture = form->grab().toImage();
  SavePicture(picture, "main_window");
  EXPECT_EQ(picture.width(), 1024);
}

TEST_F(MainWindow, EveryRegistrationHasTakenEffect) {
  Open();
  EXPECT_NE(DigimodeModems.MskCreate, nullptr) << "modems before Digimode_Init";
  EXPECT_NE(DigimodeModems.HellCreate, nullptr);
  EXPECT_NE(DigimodeModems.DtmfDecode, nullptr);
  EXPECT_NE(DigimodeModems.RtcmInit, nullptr);
  const int udp = CFG_ClassifyAudioDevice("udp://127.0.0.1:4711", "");
  EXPECT_NE(CSound_GetStreamTransport(udp), nullptr) << "a \"udp://\" input has its transport";
  EXPECT_NE(CSound_GetPluginHost(), nullptr);
  // The SDR receivers exist and deliver to the engine's receiver input.
  EXPECT_NE(SdrReceivers.sdr14, nullptr);
  EXPECT_NE(SdrReceivers.perseus, nullptr);
  EXPECT_EQ(SOUND_Peers.ReceiverStart, SdrReceivers_Start);
  EXPECT_EQ(SOUND_Peers.ReceiverReadSamples, SdrReceivers_ReadSamples);
  EXPECT_EQ(SOUND_Peers.ReceiverStop, SdrReceivers_Stop);
  EXPECT_EQ(SOUND_Peers.ReceiverNcoFrequency, SdrReceivers_NcoFrequency);
}

// Other windows open the configuration dialog on a page by its caption; it belongs to the main
// window.
TEST_F(MainWindow, TheConfigurationDialogOpensOnThePageAsked) {
  Open();
  ASSERT_NE(CircuitForm_Peers.ShowConfigDialog, nullptr);
  CircuitForm_Peers.ShowConfigDialog("Audio Files");
  ASSERT_NE(ConfigDlg(), nullptr);
  EXPECT_TRUE(ConfigDlg()->isVisible());
  EXPECT_EQ(ConfigDlg()->parentWidget(), Audalyx);
  auto* pages = ConfigDlg()->Control<QTabWidget>("PC_Config");
  EXPECT_EQ(pages->tabText(pages->currentIndex()), "Audio Files");
  TerminalPeers.ShowConfigDialogTrxControl();
  EXPECT_EQ(pages->tabText(pages->currentIndex()), "TRX Control");
  GpsWindowPeers.ShowTimeSourceSettings();
  EXPECT_EQ(pages->tabText(pages->currentIndex()), "System");
  auto* system = ConfigDlg()->Control<QTabWidget>("PC_System");
  EXPECT_EQ(system->tabText(system->currentIndex()), "Loc, Timezone, Time source");
  // The menus' way: pages by their object names.
  ASSERT_EQ(SPECMAIN_Peers.ShowConfigDialog(0, 0), 1);
  SPECMAIN_Peers.ConfigDialogSelectPage("TS_System", "TS_AdcInput");
  EXPECT_EQ(pages->tabText(pages->currentIndex()), "System");
  EXPECT_EQ(system->tabText(system->currentIndex()), "ADC input calib");
  SPECMAIN_Peers.ConfigDialogSelectPage("TS_Memory", nullptr);
  EXPECT_EQ(pages->tabText(pages->currentIndex()), "Memory");
  ConfigDlg_Destroy();
}

// The calibrator window lists the circuit's taps by their display names and reads the tap back.
TEST_F(MainWindow, TheCalibratorWindowListsTheCircuitsTaps) {
  Open();
  ASSERT_NE(SRCalibWindowPeers.FillSourceCombo, nullptr);
  QComboBox box;
  SRCalibWindowPeers.FillSourceCombo(&box, (1 << 1) | (1 << 2) | (1 << 5), 2);
  ASSERT_EQ(box.count(), 3);
  EXPECT_TRUE(box.currentText().startsWith("R1")) << box.currentText().toStdString();
  for (int i = 0; i < box.count(); ++i) {
    const std::string text = box.itemText(i).toStdString();
    EXPECT_EQ(SRCalibWindowPeers.TapFromName(text.c_str()), Circuit_TapFromName(text.c_str()))
        << text;
  }
}

// Every help topic names a page of the html folder and an anchor that page has (python's HTML
// parser lists the ids); the calibrator window's help buttons open their topics in the browser.
TEST_F(MainWindow, TheHelpTopicsOpenPagesAndAnchorsThatExist) {
  const std::string html = std::string(STATION_SOURCE_DIR) + "/analyser/main/html";
  int topics = 0;
  for (const T_HelpTopic* t = MainWindowHelpTopics; t->context > 0; ++t, ++topics) {
    SCOPED_TRACE(t->context);
    const CommandResult ids = RunCommand(
        "/usr/bin/python3 -c 'import sys, html.parser\n"
        "class P(html.parser.HTMLParser):\n"
        "  def handle_starttag(self, tag, attrs):\n"
        "    [print(v) for k, v in attrs if k == \"id\"]\n"
        "P().feed(open(sys.argv[1], encoding=\"cp1252\").read())' " +
        ShellQuote(html + "/" + t->page));
    ASSERT_EQ(ids.exitCode, 0) << ids.output;
    EXPECT_NE(("\n" + ids.output).find("\n" + std::string(t->anchor) + "\n"), std::string::npos)
        << t->page << " has no id " << t->anchor;
  }
  EXPECT_GE(topics, 5);
  const std::string program = StartupState.szProgramPath;
  StartupState.szProgramPath = html.substr(0, html.rfind('/')) + "/audalyx";
  Open();
  StartupState.szProgramPath = program;
  HELP_SetHtmlBrowser("/bin/true");
  ShowSRCalibForm(form);
  ASSERT_NE(SRCalibForm_Existing(), nullptr);
  const struct {
    const char* button;
    const char* anchor;
  } buttons[] = {{"Btn_HelpSRCalib", "sr_detector"}, {"Btn_HelpFoCalib", "fo_detector"}};
  for (const auto& b : buttons) {
    auto* button = SRCalibForm_Existing()->findChild<QPushButton*>(b.button);
    ASSERT_NE(button, nullptr) << b.button;
    button->click();
    EXPECT_EQ(std::string(HELP_GetLastCommandLine()),
              "/bin/true \"file://" + html + "/srcalib.htm#" + b.anchor + "\"");
  }
  HELP_SetHtmlBrowser("");
}

TEST_F(MainWindow, WindowNumbers) {
  Open();
  EXPECT_EQ(ShowWindowByNumber(0, 3), 0);
  EXPECT_EQ(ShowWindowByNumber(20, 3), 0);
  EXPECT_EQ(GetWindowState(1) & WINDOW_VISIBLE, WINDOW_VISIBLE);
  EXPECT_EQ(ShowNextWindow(0), 1) << "only the main form is open: it is shown again";
  // The second spectrogram is made by its number, its state stays 0 (the cycle passes it by), it
  // closes by its number, and the saved states record whether it is open.
  ASSERT_EQ(SecondSpectrogramWindow(), nullptr);
  SaveWindowStatesToConfig();
  EXPECT_EQ(UConfig.SecondSpectrogram.Visible, 0);
  EXPECT_EQ(CloseWindowByNumber(WINDOW_SECOND_SPECTROGRAM), 0) << "not made yet";
  EXPECT_EQ(ShowWindowByNumber(WINDOW_SECOND_SPECTROGRAM, 1), 1);
  ASSERT_NE(SecondSpectrogramWindow(), nullptr);
  EXPECT_TRUE(SecondSpectrogramWindow()->isVisible());
  EXPECT_EQ(SecondSpectrogramWindow()->parentWidget(), Audalyx);
  EXPECT_EQ(GetWindowState(WINDOW_SECOND_SPECTROGRAM), 0);
  SecondSpectrogramWindow()->move(140, 90);
  SaveWindowStatesToConfig();
  EXPECT_EQ(UConfig.SecondSpectrogram.Visible, 1);
  EXPECT_EQ(UConfig.SecondSpectrogram.Left, 140);
  EXPECT_EQ(CloseWindowByNumber(WINDOW_SECOND_SPECTROGRAM), 1);
  EXPECT_FALSE(SecondSpectrogramWindow()->isVisible());
  SaveWindowStatesToConfig();
  EXPECT_EQ(UConfig.SecondSpectrogram.Visible, 0);
  EXPECT_EQ(ShowWindowByNumber(WINDOW_GENERATOR, 1), 1);
  EXPECT_EQ(GetWindowState(WINDOW_GENERATOR) & WINDOW_VISIBLE, WINDOW_VISIBLE);
  EXPECT_EQ(CloseWindowByNumber(WINDOW_GENERATOR), 1);
  EXPECT_EQ(GetWindowState(WINDOW_GENERATOR), 0);
  // The circuit window takes its stored place each time it is shown; the filter window is made
  // on first use.
  UConfig.CircuitForm.Left = 123;
  UConfig.CircuitForm.Top = 77;
  for (int number : {WINDOW_CIRCUIT, WINDOW_FILTER_CONTROL}) {
    EXPECT_EQ(GetWindowState(number), 0) << number;
    EXPECT_EQ(ShowWindowByNumber(number, 1), 1) << number;
    EXPECT_EQ(GetWindowState(number) & WINDOW_VISIBLE, WINDOW_VISIBLE) << number;
  }
  EXPECT_EQ(TCircuitForm::Existing()->pos(), QPoint(123, 77));
  EXPECT_EQ(TFilterControlForm::Existing()->parentWidget(), Audalyx);
  // Saving the window states stores where both stand.
  TCircuitForm::Existing()->move(150, 60);
  TFilterControlForm::Existing()->move(210, 90);
  SaveWindowStatesToConfig();
  EXPECT_EQ(QPoint(UConfig.CircuitForm.Left, UConfig.CircuitForm.Top), QPoint(150, 60));
  EXPECT_EQ(UConfig.CircuitForm.Visible, 1);
  EXPECT_EQ(QPoint(UConfig.FilterControlForm.Left, UConfig.FilterControlForm.Top), QPoint(210, 90));
  EXPECT_EQ(UConfig.FilterControlForm.Visible, 1);
  for (int number : {WINDOW_CIRCUIT, WINDOW_FILTER_CONTROL}) {
    EXPECT_EQ(CloseWindowByNumber(number), 1) << number;
    EXPECT_EQ(GetWindowState(number), 0) << number;
  }
  // The GPS window, which has no number, is made on first use and freed once hidden.
  ASSERT_TRUE(ShowGPSReceiverForm(Audalyx));
  EXPECT_EQ(GPSReceiverForm_Existing()->parentWidget(), Audalyx);
  FreeHiddenWindows();
  ASSERT_NE(GPSReceiverForm_Existing(), nullptr);
  GPSReceiverForm_Existing()->close();
  FreeHiddenWindows();
  EXPECT_EQ(GPSReceiverForm_Existing(), nullptr);
}

// The main timer frees a window that was hidden within a few ticks (a pass that ran late leaves
// the step to the next), long before its round over every on-demand window (every 32nd tick).
TEST_F(MainWindow, TheMainTimerFreesAHiddenWindowAtOnce) {
  Open();
  for (int i = 0; i < 40 && form->iStartupCountdown > 0; ++i) form->Timer1Timer();
  ASSERT_TRUE(ShowGPSReceiverForm(form));
  while ((MainTimer.iTimerTicks & 31) != 0) form->Timer1Timer();
  ASSERT_NE(GPSReceiverForm_Existing(), nullptr) << "a shown window is kept";
  GPSReceiverForm_Existing()->close();
  int ticks = 0;
  while (GPSReceiverForm_Existing() != nullptr && ticks < 20) {
    form->Timer1Timer();
    ++ticks;
  }
  EXPECT_LE(ticks, 5);
}

// A settings file (or the start) opens the tool windows it records as open and closes those it
// records closed; a window never made is saved as closed, a value other than 0 and 1 leaves the
// window as it is.
TEST_F(MainWindow, TheWindowStatesOpenAndCloseEveryToolWindow) {
  Open();
  UConfig.CircuitForm.Visible = -9999;
  UConfig.FilterControlForm.Visible = -9999;
  UConfig.Terminals[1].Placement.Visible = -9999;
  SaveWindowStatesToConfig();
  EXPECT_EQ(UConfig.CircuitForm.Visible, 0) << "never made: closed";
  EXPECT_EQ(UConfig.Terminals[1].Placement.Visible, 0);

  const int numbers[] = {WINDOW_CIRCUIT, WINDOW_FILTER_CONTROL, WINDOW_TERMINAL_FIRST + 1,
                         WINDOW_SECOND_SPECTROGRAM};
  const auto set = [](int visible) {
    UConfig.CircuitForm.Visible = visible;
    UConfig.FilterControlForm.Visible = visible;
    UConfig.Terminals[1].Placement.Visible = visible;
    UConfig.SecondSpectrogram.Visible = visible;
  };
  const auto shown = [](int number) {
    return number == WINDOW_SECOND_SPECTROGRAM
               ? SecondSpectrogramWindow() != nullptr && SecondSpectrogramWindow()->isVisible()
               : (GetWindowState(number) & WINDOW_VISIBLE) != 0;
  };
  set(1);
  RestoreWindowStatesFromConfig();
  for (int number : numbers) EXPECT_TRUE(shown(number)) << number;
  SaveWindowStatesToConfig();
  EXPECT_EQ(UConfig.Terminals[1].Placement.Visible, 1) << "an open terminal is saved open";
  set(-1);
  RestoreWindowStatesFromConfig();
  for (int number : numbers) EXPECT_TRUE(shown(number)) << number << " left as it is";
  set(0);
  RestoreWindowStatesFromConfig();
  for (int number : numbers) EXPECT_FALSE(shown(number)) << number;
}

// At start-up the second spectrogram opens when the last save recorded it open, not on a first
// start (its "Visible" not yet saved) nor after it was saved closed.
TEST_F(MainWindow, TheSecondSpectrogramOpensAtStartOnlyWhenItWasSavedOpen) {
  Open();
  for (const int visible : {-9999, 0, 1}) {
    CloseWindowByNumber(WINDOW_SECOND_SPECTROGRAM);
    UConfig.SecondSpectrogram.Visible = visible;
    Startup_ShowWindowsThatWereOpen();
    EXPECT_EQ(SecondSpectrogramWindow() != nullptr && SecondSpectrogramWindow()->isVisible(),
              visible == 1)
        << visible;
  }
  CloseWindowByNumber(WINDOW_SECOND_SPECTROGRAM);
}

// The second spectrogram's colour legend shows a palette while its analyser is off, before that
// analyser ever read its palette file.
TEST_F(MainWindow, TheSecondSpectrogramsLegendShowsAPaletteWhileItsAnalyserIsOff) {
  Open();
  UConfig.Display[1].SpectrumActive = 0;
  ASSERT_EQ(ShowWindowByNumber(WINDOW_SECOND_SPECTROGRAM, 1), 1);
  QApplication::processEvents();
  const auto* legend = SecondSpectrogramWindow()->findChild<QLabel*>("Img_ColorLegend");
  ASSERT_NE(legend, nullptr);
  const QImage bar = legend->pixmap().toImage();
  ASSERT_GT(bar.width(), 10);
  // The bar above the scale: dark at its left end, yellow to white in its last quarter.
  const int y = (bar.height() - 24) / 2;
  EXPECT_LT(qGray(bar.pixel(0, y)), 40);
  EXPECT_GT(qGray(bar.pixel(bar.width() * 3 / 4, y)), 150) << "the bar is black";
  CloseWindowByNumber(WINDOW_SECOND_SPECTROGRAM);
}

TEST_F(MainWindow, WithoutATrayTheWindowMinimisesAsUsual) {
  Open();
  UConfig.MinimizeToSystemTray = 1;
  form->showMinimized();
  QCoreApplication::processEvents();
  EXPECT_FALSE(form->InTray());
  EXPECT_FALSE(form->isHidden());
}

TEST_F(MainWindow, ExitWithoutSavingLeavesEveryFileAsItWas) {
  const char* files[] = {"SETTING3.INI", "MCONFIG3.INI", "SpecEventLog.txt",
                         "palettes/default.pal"};
  mkdir(data.file("palettes").c_str(), 0700);
  for (const char* name : files) WriteWholeFile(data.file(name), "[ABOUT]\r\n");
  int64_t before[4];
  for (int i = 0; i < 4; ++i) before[i] = MtimeOf(data.file(files[i]));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  Open();
  UConfig.LeftCtrlWidth += 7;  // changes that a save would write
  MConfig.ConfirmExit = 0;
  MainObjects.SpecEventLog.AddEvent(1.7e9, 1000.0, 0, "a note");
  form->fCloseWithoutSaving = 1;
  form->close();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(MtimeOf(data.file(files[i])), before[i]) << files[i];
  EXPECT_FALSE(StartupState.hInstanceMutex.held()) << "the number is free for the next start";
  EXPECT_FALSE(platform::ipc::IsRunning(StartupState.szIpcFolder, "Audalyx3"));
}

TEST_F(MainWindow, AStuckSoundThreadKeepsItsObjectsButTheSettingsAreSaved) {
  Open();
  SPECMAIN_Peers.TerminateSoundThread = [] { return 0; };
  form->close();
  EXPECT_NE(StartupState.iExitCode, 0);
  EXPECT_EQ(ShutdownState.fSoundThreadStuck, 1);
  EXPECT_NE(MainObjects.Spectra.Interpreter[0], nullptr) << "nothing the thread uses is freed";
  EXPECT_GE(MtimeOf(data.file("SETTING3.INI")), 0) << "the saves still ran";
}

// The window of that object name among the top-level windows; null when there is none.
QWidget* TopLevel(const char* name) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1String(name)) return w;
  return nullptr;
}

// The circuit window's ways to the calibrator's pages, the scope, the monitors and the stream
// windows.
TEST_F(MainWindow, TheCircuitWindowReachesTheWindowsItOpens) {
  Open();
  ASSERT_NE(CircuitForm_Peers.ShowCalibrator, nullptr);
  for (const char* page : {"Frq Offset Detector", "Sampling Rate Detector"}) {
    CircuitForm_Peers.ShowCalibrator(page, false);
    ASSERT_NE(SRCalibForm_Existing(), nullptr);
    EXPECT_TRUE(SRCalibForm_Existing()->isVisible());
    auto* pages = SRCalibForm_Existing()->findChild<QTabWidget*>("PageControl1");
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->tabText(pages->currentIndex()), page);
  }
  CircuitForm_Peers.ShowScopeWindow();
  ASSERT_NE(TopLevel("TDS_Form"), nullptr);
  EXPECT_TRUE(TopLevel("TDS_Form")->isVisible());
  EXPECT_FALSE(CircuitForm_Peers.MonitorScopeVisible(1));
  ShowWindowByNumber(12, 1);
  EXPECT_TRUE(CircuitForm_Peers.MonitorScopeVisible(1));
  EXPECT_FALSE(CircuitForm_Peers.MonitorScopeVisible(0));
  PlotWindows_ExistingMonitor(1)->close();
  EXPECT_FALSE(CircuitForm_Peers.MonitorScopeVisible(1));
  CircuitForm_Peers.ShowStreamOutput();
  ASSERT_NE(StreamOut_Window(), nullptr);
  EXPECT_TRUE(StreamOut_Window()->isVisible());
  CircuitForm_Peers.ShowStreamServer();
  ASSERT_NE(StreamServer_Window(), nullptr);
  EXPECT_TRUE(StreamServer_Window()->isVisible());
  // Which stream output runs, by the options; neither is connected here.
  const struct {
    int options;
    bool web, server;
  } options[] = {{0x000, false, false}, {0x001, true, false}, {0x400, false, true}};
  for (const auto& o : options) {
    UConfig.WebStreams.Options = o.options;
    EXPECT_EQ(CircuitForm_Peers.WebStreamOutputOn(), o.web) << o.options;
    EXPECT_EQ(CircuitForm_Peers.StreamServerOn(), o.server) << o.options;
    EXPECT_EQ(CircuitForm_Peers.StreamWriterState(), 0) << o.options;
    EXPECT_EQ(CircuitForm_Peers.StreamServerListeners(), 0);
  }
  UConfig.WebStreams.Options = 0;
}

// The watch window, the time-domain scope and the monitors: by number, by their menu items, and
// as the stored window states ask.
TEST_F(MainWindow, ThePlotWindowsOpenByNumberByMenuAndAsTheSettingsSay) {
  Open();
  EXPECT_EQ(ShowWindowByNumber(3, 1), 1);
  QWidget* watch = TopLevel("WatchForm");
  ASSERT_NE(watch, nullptr);
  auto* pages = watch->findChild<QTabWidget*>();
  EXPECT_TRUE(watch->isVisible());
  EXPECT_EQ(pages->tabText(pages->currentIndex()), "Watch List");
  EXPECT_EQ(GetWindowState(3) & WINDOW_VISIBLE, WINDOW_VISIBLE);
  EXPECT_EQ(ShowWindowByNumber(4, 1), 1);
  EXPECT_EQ(pages->tabText(pages->currentIndex()), "Plotter");
  EXPECT_EQ(TopLevel("WatchForm"), watch) << "one watch window";
  EXPECT_EQ(CloseWindowByNumber(3), 1);
  EXPECT_EQ(CloseWindowByNumber(4), 0) << "closed already";
  EXPECT_EQ(GetWindowState(4), 0);

  form->findChild<QAction*>("Menu_TimeDomainScope")->trigger();
  QWidget* scope = TopLevel("TDS_Form");
  ASSERT_NE(scope, nullptr);
  EXPECT_TRUE(scope->isVisible());
  EXPECT_EQ(GetWindowState(7) & WINDOW_VISIBLE, WINDOW_VISIBLE);
  form->findChild<QAction*>("Menu_ViewPlotWindow")->trigger();
  EXPECT_EQ(pages->tabText(pages->currentIndex()), "Plotter");
  form->findChild<QAction*>("ViewOutputMonitor")->trigger();
  ASSERT_NE(TopLevel("OutputScope"), nullptr);
  EXPECT_TRUE(TopLevel("OutputScope")->isVisible());
  EXPECT_EQ(GetWindowState(12), 0) << "the monitors have no state";
  EXPECT_EQ(static_cast<QWidget*>(PlotWindows_ExistingMonitor(1)), TopLevel("OutputScope"));
  EXPECT_EQ(PlotWindows_ExistingMonitor(0), nullptr) << "made on first use";
  EXPECT_EQ(static_cast<QWidget*>(PlotWindows_ExistingWatch()), watch);

  // Stored: the scope, the watch window and the output monitor open, the input monitor closed.
  SaveWindowStatesToConfig();
  EXPECT_EQ(UConfig.TDScopeWindow.Visible, 1);
  EXPECT_EQ(UConfig.MonitorScopes.Placement[0].Visible, 0);
  EXPECT_EQ(UConfig.MonitorScopes.Placement[1].Visible, 1);
  for (int number : {4, 7}) EXPECT_EQ(CloseWindowByNumber(number), 1) << number;
  TopLevel("OutputScope")->close();
  EXPECT_EQ(UConfig.TDScopeWindow.Visible, 0) << "a closed window records itself closed";
  UConfig.TDScopeWindow.Visible = 1;
  UConfig.WatchWindow.Visible = 2;
  UConfig.MonitorScopes.Placement[0].Visible = -1;  // not 0: shown
  UConfig.MonitorScopes.Placement[1].Visible = 0;
  RestoreWindowStatesFromConfig();
  EXPECT_TRUE(scope->isVisible());
  EXPECT_TRUE(watch->isVisible());
  EXPECT_EQ(pages->tabText(pages->currentIndex()), "Plotter");
  ASSERT_NE(TopLevel("MonitorScope"), nullptr);
  EXPECT_TRUE(TopLevel("MonitorScope")->isVisible());
  EXPECT_FALSE(TopLevel("OutputScope")->isVisible());
  UConfig.TDScopeWindow.Visible = 0;
  RestoreWindowStatesFromConfig();
  EXPECT_FALSE(scope->isVisible());

  // The program's end closes them and keeps what the last save recorded.
  ShowWindowByNumber(7, 1);
  SaveWindowStatesToConfig();
  ASSERT_NE(SPECMAIN_Peers.CloseToolWindows, nullptr);
  SPECMAIN_Peers.CloseToolWindows();
  EXPECT_EQ(TopLevel("TDS_Form"), nullptr);
  EXPECT_EQ(TopLevel("WatchForm"), nullptr);
  EXPECT_EQ(UConfig.TDScopeWindow.Visible, 1);
  EXPECT_EQ(UConfig.WatchWindow.Visible, 1);
  EXPECT_EQ(UConfig.MonitorScopes.Placement[0].Visible, 1);
}

// The plot windows reach the circuit's taps and the main window's spectra through their peers.
TEST_F(MainWindow, ThePlotAreasPeersAnswerFromTheMainWindow) {
  Open();
  for (int tap : {1, 2, 5}) EXPECT_STREQ(PLOTS_TapShortName(tap), Circuit_TapShortName(tap));
  const unsigned available = Circuit_GetAvailableTapMask();
  for (int tap = 1; tap < 32; ++tap)
    EXPECT_EQ(PLOTS_CheckTap(tap), Circuit_CheckTap(tap, 0) != -1 ? 1 : 0) << tap;
  EXPECT_EQ(PLOTS_CheckTap(1), (available >> 1) & 1);
  Analysis.wNewSpectraMask = 0xFFFF;
  EXPECT_EQ(PLOTS_Peers.NewSpectrumFlags() & 12, 12);
  PLOTS_Peers.ClearNewSpectrumFlags();
  EXPECT_EQ(Analysis.wNewSpectraMask.load(), 0xFFF3) << "only the watch window's bits";
  MainObjects.NewestSpectrumTime = 1.5e9L;
  EXPECT_EQ(PLOTS_Peers.NewestSpectrumTime(), 1.5e9);
  ShowWindowByNumber(WINDOW_FILTER_CONTROL, 1);
  EXPECT_EQ(PLOTS_Peers.IsWindowVisible(WINDOW_FILTER_CONTROL), 1);
  ShowWindowByNumber(WINDOW_FILTER_CONTROL, 3);
  QApplication::processEvents();
  ASSERT_EQ(GetWindowState(WINDOW_FILTER_CONTROL) & 2, 2) << "active";
  PLOTS_Peers.ShowNextWindow();  // from the filter window on, the next shown one: the main window
  QApplication::processEvents();
  EXPECT_EQ(GetWindowState(WINDOW_MAIN) & 2, 2);
  CloseWindowByNumber(WINDOW_FILTER_CONTROL);
  EXPECT_EQ(PLOTS_Peers.IsWindowVisible(WINDOW_FILTER_CONTROL), 0);
  // The waterfall shows watch channels while its amplitude bar is shown with channels chosen.
  T_SpectrumDisplayConfig& display = UConfig.Display[0];
  display.SpectrumStyleNPos = 0;
  display.AmplitudeBarSize = 20;
  display.AmplitudeBar = 1;
  display.AmplBarShowChannelsFromWatchWindow = 0x5;
  EXPECT_EQ(PLOTS_Peers.WaterfallShowsWatchChannels(), 1);
  display.AmplitudeBar = 0;
  EXPECT_EQ(PLOTS_Peers.WaterfallShowsWatchChannels(), 0) << "no bar";
  display.AmplitudeBar = 1;
  display.AmplBarShowChannelsFromWatchWindow = 0;
  EXPECT_EQ(PLOTS_Peers.WaterfallShowsWatchChannels(), 0) << "no channel chosen";
  // The waterfall's watch traces read the plotter's channels and their values at a time.
  T_PlotChannel& pen = Watch.plot.channels[3];
  pen.colour = 0x123456;
  pen.rangeMin = -10;
  pen.rangeMax = 30;
  uint32_t colour = 0;
  double min = 0, max = 0;
  ASSERT_NE(SPECDISP_Peers.WatchPlotGetChannelInfo, nullptr);
  EXPECT_EQ(SPECDISP_Peers.WatchPlotGetChannelInfo(3, &colour, &min, &max), 1);
  EXPECT_EQ(colour, 0x123456u);
  EXPECT_EQ(min, -10);
  EXPECT_EQ(max, 30);
  EXPECT_EQ(SPECDISP_Peers.WatchPlotGetChannelInfo(100, &colour, &min, &max), 0);
  Watch.newestRecordTime = 1.7e9;
  Watch.liveValues[3] = 12.5;
  double values[WATCH_CHANNELS] = {};
  EXPECT_EQ(SPECDISP_Peers.WatchPlotGetRecordAtTime(1.7e9 + 1, values), 1) << "being collected";
  EXPECT_EQ(values[3], 12.5);
  Watch.newestRecordTime = 0;
}

// The watch window, made when it is first shown, says so in the start-up status.
TEST_F(MainWindow, TheWatchWindowShowsItsCreationInTheStartUpStatus) {
  UConfig.WatchWindow.Visible = 0;
  Open();
  StartupState.szSplashInfo[0] = 0;
  ShowWindowByNumber(3, 1);  // the watch list
  EXPECT_STREQ(StartupState.szSplashInfo, "creating watch window");
}

// The playlist (10) and HTTP server (18) windows by number and as the settings say; the menus
// reach the stream windows, the HTTP server window the stream server's.
TEST_F(MainWindow, TheStreamAndServerWindowsOpenByNumberAndFromTheirMenus) {
  Open();
  for (int number : {10, 18}) {
    SCOPED_TRACE(number);
    EXPECT_EQ(GetWindowState(number), 0);
    EXPECT_EQ(ShowWindowByNumber(number, 1), 1);
    EXPECT_EQ(GetWindowState(number) & WINDOW_VISIBLE, WINDOW_VISIBLE);
  }
  QWidget* http = TopLevel("HttpSrvForm");
  ASSERT_NE(http, nullptr);
  EXPECT_EQ(http->parentWidget(), Audalyx);
  EXPECT_TRUE(http->isWindow());
  http->findChild<QPushButton*>("Btn_AudioStream")->click();
  ASSERT_NE(StreamServer_Window(), nullptr);
  EXPECT_TRUE(StreamServer_Window()->isVisible());

  // Stored while shown; restored after closing (the playlist is never closed by a restore).
  http->move(80, 90);
  SaveWindowStatesToConfig();
  EXPECT_EQ(UConfig.PlaylistWindow.Visible, 1);
  EXPECT_EQ(UConfig.HttpServerWindow.Visible, 1);
  EXPECT_EQ(UConfig.HttpServerWindow.Left, 80);
  for (int number : {10, 18}) EXPECT_EQ(CloseWindowByNumber(number), 1) << number;
  EXPECT_EQ(GetWindowState(10), 0);
  FreeHiddenWindows();
  EXPECT_EQ(TopLevel("HttpSrvForm"), nullptr) << "a hidden server window is freed";
  RestoreWindowStatesFromConfig();
  EXPECT_EQ(GetWindowState(10) & WINDOW_VISIBLE, WINDOW_VISIBLE);
  ASSERT_NE(TopLevel("HttpSrvForm"), nullptr);
  EXPECT_EQ(TopLevel("HttpSrvForm")->pos(), QPoint(80, 90));
  UConfig.PlaylistWindow.Visible = 0;
  UConfig.HttpServerWindow.Visible = 0;
  RestoreWindowStatesFromConfig();
  EXPECT_EQ(GetWindowState(10) & WINDOW_VISIBLE, WINDOW_VISIBLE);
  EXPECT_EQ(GetWindowState(18), 0);

  StreamServer_CloseWindow();
  const struct {
    const char* item;
    const char* window;
  } kItems[] = {
      {"MI_AudioStreamOutClient", "StreamOutForm"},
      {"MI_AudioStreamServer", "StreamServerForm"},
      {"ShowInputStreamPanel", "WebstreamForm"},
      {"MI_WA_Plugins", "WPH_GUI"},
  };
  for (const auto& i : kItems) {
    SCOPED_TRACE(i.item);
    form->findChild<QAction*>(i.item)->trigger();
    ASSERT_NE(TopLevel(i.window), nullptr);
    EXPECT_TRUE(TopLevel(i.window)->isVisible());
  }
  SPECMAIN_Peers.CloseStreamWindows();
  EXPECT_EQ(StreamServer_Window(), nullptr);
}

// The configuration dialog reaches the main window's objects, the calibrator window on its page
// and the circuit window.
TEST_F(MainWindow, TheConfigurationDialogsPeersReachTheMainWindowsObjects) {
  Open();
  const T_ConfigDlgPeers& p = ConfigDlg_Peers;
  EXPECT_EQ(p.SpectrumBuffer(), &MainObjects.SpectrumBuffer);
  EXPECT_EQ(p.ReferenceSpectrum(), &SpecDispState.pRefSpectrum);
  EXPECT_EQ(p.CurrentSpectrum(), Analysis.Channels[0].pSpectrum);
  EXPECT_EQ(p.SoundAsioHandle(), -1) << "no JACK driver runs";
  ShowSRCalibForm(form);
  ASSERT_NE(SRCalibForm_Existing(), nullptr);
  auto* page = SRCalibForm_Existing()->findChild<QWidget*>("TS_SRCalibrator");
  ASSERT_NE(page, nullptr);
  auto* tabs = qobject_cast<QTabWidget*>(page->parentWidget()->parentWidget());
  ASSERT_NE(tabs, nullptr);
  tabs->setCurrentIndex(tabs->count() - 1);
  ASSERT_FALSE(page->isVisible());
  p.ShowSrCalibrator();
  EXPECT_TRUE(SRCalibForm_Existing()->isVisible());
  EXPECT_TRUE(page->isVisible()) << "its page is the one shown";
  p.ShowCircuitMenu("Popup_ADC");
  ASSERT_NE(TCircuitForm::Existing(), nullptr);
  EXPECT_TRUE(TCircuitForm::Existing()->isVisible());
  CloseWindowByNumber(WINDOW_CIRCUIT);
}

}  // namespace
