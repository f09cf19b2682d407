// The main timer driven tick by tick in the test's process: the countdown's steps and the sound
// thread's resume, the next-event texts, the buffer file's periodic flush, AdaptConfig's change
// detection, the conditional actions' runner, screen captures, the message ring and a picture
// of the window analysing the sweep.

#include <QCoreApplication>
#include <QCursor>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <atomic>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>

#include <gtest/gtest.h>

#include "analyser/audio/engine/audio_messages.h"
#include "analyser/audio/engine/audio_via_tcp.h"
#include "analyser/audio/engine/sound_peers.h"
#include "analyser/common/calendar.h"
#include "analyser/common/clock.h"
#include "analyser/common/clock_source.h"
#include "analyser/common/error_history.h"
#include "analyser/common/palette.h"
#include "analyser/testing/test_tools.h"
#include "analyser/common/widgets/widget_test_support.h"
#include "analyser/display/display_state.h"
#include "analyser/dsp/fftfilter/filter_curve.h"
#include "analyser/display/display_test_support.h"
#include "analyser/spectrum/spectrum_player.h"
#include "analyser/display/waterfall_point.h"
#include "analyser/display/fft_timing.h"
#include "analyser/display/windows/spec_replay_form.h"
#include "analyser/main/adapt_config.h"
#include "analyser/main/analysis_input.h"
#include "analyser/main/analysis_state.h"
#include "analyser/main/capture_to_file.h"
#include "analyser/main/command_line.h"
#include "analyser/main/conditional_actions.h"
#include "analyser/main/ipc_messages.h"
#include "analyser/main/main_objects.h"
#include "analyser/settings/neighbour_types.h"
#include "analyser/main/main_timer_duties.h"
#include "analyser/main/main_timer_state.h"
#include "analyser/main/main_window.h"
#include "analyser/main/specmain_peers.h"
#include "analyser/main/start_stop.h"
#include "analyser/main/startup_state.h"
#include "analyser/main/status_icons.h"
#include "analyser/main/window_message.h"
#include "analyser/streams/files/any_audio_file_io.h"
#include "platform/ipc/endpoint.h"
#include "analyser/main/audio_file_choice.h"
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QTimer>
#include "analyser/display/direction_finder.h"
#include "analyser/display/display_peers.h"
#include "analyser/spectrum/spectrum_peers.h"
#include "analyser/main/buffer_preview.h"
#include "analyser/display/fft_channel_setup.h"
#include "analyser/spectrum/spectrum_from_fft.h"
#include <QSlider>
#include "analyser/main/main_window_fixture.h"
#include "analyser/main/new_spectra.h"
#include "analyser/audio/engine/sound_module.h"
#include "analyser/display/windows/buffer_overview.h"
#include "analyser/streams/files/wph_host.h"
#include "analyser/audio/engine/monitor_slots.h"
#include "analyser/plots/scopes/monitor_scope.h"
#include "analyser/receivers/rig/rig_control.h"
#include "analyser/receivers/rig/rig_test_support.h"
#include "analyser/spectrum/spectrum_record.h"
#include "analyser/streams/windows/playlist_form.h"
#include "analyser/streams/windows/webstream_form.h"
#include "analyser/streams/net/stream_type.h"
#include "analyser/digimodes/digimode.h"
#include "analyser/main/window_proc.h"
#include "analyser/settings/macro_buttons.h"
#include <QKeyEvent>
#include <QScrollBar>
#include "analyser/audio/engine/sound_thread.h"
#include "analyser/receivers/gps/gps_decoder.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/shell_values.h"
#include "analyser/settings/user_config.h"
#include "platform/files/temp_folder.h"
#include <QLineEdit>
#include <QToolButton>
#include "analyser/common/safe_string.h"
#include "analyser/display/windows/spectrum_buffer_preview.h"
#include "analyser/receivers/sdr/perseus_panel.h"
#include "analyser/receivers/sdr/perseus_test_support.h"
#include "analyser/receivers/sdr/sdr_iq_panel.h"
#include "analyser/receivers/sdr/sdr_receivers.h"
#include "analyser/web/owrx_state.h"

namespace {

struct T_SoundCalls {
  int createdAtTick = -1;
  int resumedAtTick = -1;
  bool exists = false;
  bool suspended = false;
};
T_SoundCalls Sound;

class MainTimerTest : public MainWindowTest {
 protected:
  MainTimerTest() { instanceNumber = 2; }
  void SetUp() override {
    Sound = T_SoundCalls();
    MainTimer = T_MainTimerState();
    MainWindowTest::SetUp();
    if (!HasFatalFailure()) QCoreApplication::processEvents();
  }
  void BeforeShow() override {
    // The sound thread's entries, which the start-up filled with the engine's, record the calls.
    SPECMAIN_Peers.CreateSoundThread = [] {
      Sound.createdAtTick = MainTimer.iTimerTicks;
      Sound.exists = Sound.suspended = true;
      return 1;
    };
    SPECMAIN_Peers.SoundThreadExists = [] { return Sound.exists ? 1 : 0; };
    SPECMAIN_Peers.SoundThreadSuspended = [] { return Sound.suspended ? 1 : 0; };
    SPECMAIN_Peers.ResumeSoundThread = [] {
      if (Sound.resumedAtTick < 0) Sound.resumedAtTick = MainTimer.iTimerTicks;
      Sound.suspended = false;
      return 1;
    };
    UConfig.SoundThread.StartSoundThread = 1;
    form->resize(1200, 700);
  }
  void TearDown() override {
    CloseAudioInputFile();
    MainWindowTest::TearDown();
  }
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) form->Timer1Timer();
  }
  // Analyses the file directly (mode 1), tick by tick, until its end; false when it did not open.
  bool AnalyseToTheEnd(const std::string& file) {
    std::strcpy(AudioPlaylist.Entries[0], file.c_str());
    AudioPlaylist.Count = 1;
    AudioPlaylist.CurrentIndex = 0;
    if (!OpenAudioInputForAnalysis(&AudioPlaylist, FILE_INPUT_ANALYSE, 1, 0)) return false;
    for (int ticks = 0; Analysis.iFileInputMode == FILE_INPUT_ANALYSE && ticks < 5000; ++ticks)
      form->Timer1Timer();
    return true;
  }
};

TEST_F(MainTimerTest, StepsSevenAndZeroOnTicksThirteenAndTwentyAndTheThreadResumesAtFortyThree) {
  Ticks(12);
  EXPECT_EQ(form->iStartupCountdown, 8);
  Ticks(1);
  EXPECT_EQ(form->iStartupCountdown, 7) << "step 7 on tick 13";
  Ticks(7);
  EXPECT_EQ(form->iStartupCountdown, 0) << "step 0 on tick 20";
  EXPECT_EQ(form->iGuiUpdateNesting, 0);
  EXPECT_EQ(Sound.createdAtTick, 15) << "step 5 makes the thread suspended";
  Ticks(30);
  EXPECT_EQ(Sound.resumedAtTick, 43);
  EXPECT_GT(MainTimer.iRunsDone, 20);
}

TEST_F(MainTimerTest, NineQueuedCommandsRunEightAndTheCountIsReset) {
  Ticks(20);
  for (int i = 0; i < 9; ++i) std::snprintf(CmdLine.szQueuedCommands[i % 8], 84, "q%d=%d", i, i);
  CmdLine.iQueuedCommands = 9;
  Ticks(1);
  EXPECT_EQ(CmdLine.iQueuedCommands, 0);
  for (const char* slot : CmdLine.szQueuedCommands) EXPECT_STREQ(slot, "");
}

// A decimal comma set by something else in the process (a library, a plug-in) is reported once
// and the numbers are put back to the point on the next slow duty. The comma locale is made for
// the test (localedef into a folder of its own); without the locale sources the test is skipped.
TEST_F(MainTimerTest, ADecimalCommaSetBehindTheProgramsBackIsReportedAndPutBack) {
  Ticks(20);
  platform::files::TempFolder locales;
  const std::string made = "localedef -i de_DE -f UTF-8 " + locales.file("de_DE.UTF-8");
  if (std::system((made + " >/dev/null 2>&1").c_str()) != 0)
    GTEST_SKIP() << "no de_DE locale can be made here (localedef or its sources missing)";
  // The numbers go back to the point however the test ends.
  struct T_PointAgain {
    ~T_PointAgain() { std::setlocale(LC_NUMERIC, "C"); }
  } pointAgain;
  setenv("LOCPATH", locales.path().c_str(), 1);
  const bool set = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
  unsetenv("LOCPATH");
  ASSERT_TRUE(set);
  ASSERT_EQ(std::localeconv()->decimal_point[0], ',');
  T_ErrorHistoryEntry entry;
  while (ErrorHistory_GetNextEntry(&entry)) {
  }
  for (int tick = 0; tick < 64 && std::localeconv()->decimal_point[0] != '.'; ++tick) Ticks(1);
  EXPECT_EQ(std::localeconv()->decimal_point[0], '.');
  int reports = 0;
  while (ErrorHistory_GetNextEntry(&entry))
    reports += std::string(entry.text).find("\"Something\" has set the decimal separator to ','") !=
               std::string::npos;
  EXPECT_EQ(reports, 1);
}

TEST(NextEvent, SecondsBelowAMinuteMinutesRoundedUpNothingFromAnHourLess60s) {
  char text[40];
  EXPECT_STREQ(NextEventText(59, text, sizeof text), "Event in 59 sec");
  EXPECT_STREQ(NextEventText(61, text, sizeof text), "Event in 2 min");
  EXPECT_STREQ(NextEventText(3539, text, sizeof text), "Event in 59 min");
  EXPECT_STREQ(NextEventText(3540, text, sizeof text), "");
  EXPECT_STREQ(NextEventText(0, text, sizeof text), "");
}

TEST_F(MainTimerTest, PeriodicallySaveThreeFlushesOnEveryThirdWrapOfTheSlowDutyCounter) {
  Ticks(20);
  MConfig.PeriodicallySave = 3;
  MainTimer.iFlushCounter = 0;
  MainTimer.iFlushes = 0;
  // The counter's 80th slow duty wraps it. A tick that overran its time budget (a loaded machine)
  // leaves the slow duties out but for every 32nd tick, so the wrap is waited for.
  const auto wrap = [this] {
    MainTimer.iSlowDutyCounter = 79;
    for (int tick = 0; tick < 64 && MainTimer.iSlowDutyCounter != 0; ++tick) Ticks(1);
    ASSERT_EQ(MainTimer.iSlowDutyCounter, 0);
  };
  wrap();
  wrap();
  EXPECT_EQ(MainTimer.iFlushes, 0);
  wrap();
  EXPECT_EQ(MainTimer.iFlushes, 1);
  for (int i = 0; i < 3; ++i) wrap();
  EXPECT_EQ(MainTimer.iFlushes, 2);
}

TEST_F(MainTimerTest, AdaptConfigRebuildsOnlyWhatChanged) {
  Ticks(20);
  UConfig.SampleRate = 48000;
  AdaptConfig();
  EXPECT_EQ(AdaptConfig().iAudioChangeBits, 0) << "nothing changed";
  UConfig.SampleRate = 48001;
  EXPECT_EQ(AdaptConfig().iAudioChangeBits & 0x1, 0) << "a difference of 1 Hz is ignored";
  UConfig.SampleRate = 48002;
  EXPECT_EQ(AdaptConfig().iAudioChangeBits & 0x1, 0x1);
  int reopened = 0;
  static int* counter = &reopened;
  AdaptConfigHooks.SerialPortsCloseAll = [] { ++*counter; };
  MConfig.AudioChunkSize_ms += 1;
  MConfig.ConfirmExit ^= 1;
  // A running audio-via-TCP server stops with the ports.
  platform::net::MessageWindow window([](unsigned, uintptr_t, intptr_t) {});
  ASSERT_EQ(AudioViaTCP_Start(0, 0, &window, WM_AUDIO_VIA_TCP, nullptr, nullptr), 1);
  const T_AdaptConfigResult r = AdaptConfig();
  EXPECT_EQ(AudioViaTCP_IsRunning(), 0);
  EXPECT_EQ(r.fPortsReopened, 1);
  EXPECT_EQ(reopened, 1) << "several machine settings, the ports re-opened once";
  EXPECT_EQ(r.iAudioChangeBits & 0x4, 0x4);
  // The FFT filters take their settings.
  UConfig.FftFilter[0].FftFilterType = FftFilterCurves[0].FilterType == 3 ? 4 : 3;
  AdaptConfig();
  EXPECT_EQ(FftFilterCurves[0].FilterType, UConfig.FftFilter[0].FftFilterType);
  UConfig.Display[0].SpectrumBgColor ^= 0x10;
  const T_AdaptConfigResult colour = AdaptConfig();
  EXPECT_EQ(colour.fAnalyserChanged, 1);
  EXPECT_EQ(colour.iAudioChangeBits, 0) << "a display colour leaves the audio chain alone";
  AdaptConfigHooks = T_AdaptConfigHooks();
}

class ConditionalActionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CondActions = T_CondActionsState();
    std::memset(&UConfig.ConditionalActions, 0, sizeof UConfig.ConditionalActions);
    TakeMessages();
  }
  void Row(int row, const char* condition, const char* action) {
    std::strcpy(UConfig.ConditionalActions.If[row], condition);
    std::strcpy(UConfig.ConditionalActions.Then[row], action);
  }
};

TEST_F(ConditionalActionsTest, BlankRowsAreSkippedAndOnlyTheTrueRowRuns) {
  Row(5, "1", "ca5=1");
  Row(6, "continuation", "ca6=1");
  Row(7, "0", "ca7=1");
  RunConditionalActions();
  EXPECT_EQ(CondActions.iExecuted, 2) << "row 5, and row 6 whose continuation was 1";
  EXPECT_EQ(CondActions.Flags[5] & 1, 1);
  EXPECT_EQ(CondActions.Flags[7] & 1, 0);
}

TEST_F(ConditionalActionsTest, ABreakpointStopsBeforeItsActionAndContinueRunsIt) {
  Row(2, "1", "bp=1");
  CondActions.Breakpoint[2] = 1;
  RunConditionalActions();
  EXPECT_EQ(CondActions.iExecuted, 0);
  EXPECT_EQ(CondActions.iResumeRow, 2);
  CondActions.fPaused = 0;  // the window's Continue
  RunConditionalActions();
  EXPECT_EQ(CondActions.iExecuted, 1);
}

TEST_F(ConditionalActionsTest, AnEventRaisedTwiceIsSeenInExactlyOneRun) {
  Row(0, "new_spectrum", "seen=1");
  ConditionalActions_RaiseEvent(COND_EVENT_NEW_SPECTRUM);
  ConditionalActions_RaiseEvent(COND_EVENT_NEW_SPECTRUM);
  RunConditionalActions();
  RunConditionalActions();
  EXPECT_EQ(CondActions.iExecuted, 1);
}

TEST_F(ConditionalActionsTest, TheTwentyFirstFailingRowWritesNothingToTheLog) {
  for (int row = 0; row < 21; ++row) Row(row, "1", "nosuchcommand(1)");
  RunConditionalActions();
  const std::vector<std::string> lines = TakeMessages();
  int reactions = 0;
  for (const std::string& line : lines) reactions += line.find("in reaction[") != std::string::npos;
  EXPECT_EQ(reactions, 20);
  EXPECT_NE(lines.back().find("Won't show more errors"), std::string::npos);
  RunConditionalActions();
  EXPECT_TRUE(TakeMessages().empty()) << "each row's error once until it succeeds";
}

TEST_F(MainTimerTest, CapturesDecodeAtTheDisplaysSizeAndAFailedWriteIsReported) {
  Ticks(25);
  const T_DisplayForm& d = MainObjects.Display;
  const std::string size =
      std::to_string(d.GrpSpectraWidth) + "x" + std::to_string(d.GrpSpectraHeight);
  for (const char* name : {"shot.png", "shot.jpg", "shot.bmp"}) {
    const std::string path = data.file(name);
    ASSERT_EQ(CaptureScreenToFile(path.c_str(), 90, CAPTURE_FROM_PROGRAM), 1) << name;
    const CommandResult id = RunCommand("identify -format '%wx%h' " + ShellQuote(path));
    EXPECT_EQ(id.output, size) << name;
  }
  EXPECT_EQ(RunCommand("pngcheck -q " + ShellQuote(data.file("shot.png"))).exitCode, 0);
  EXPECT_EQ(RunCommand("djpeg " + ShellQuote(data.file("shot.jpg")) + " > /dev/null").exitCode, 0);
  EXPECT_EQ(std::string(SpecDispState.StatusTexts[3]).rfind("Captured at ", 0), 0u);
  // A missing folder is made; one that cannot be made (a file stands in its place) fails.
  WriteWholeFile(data.file("plain"), "a file where the folder would be");
  const std::string blocked = data.file("plain/folder/shot.png");
  EXPECT_EQ(CaptureScreenToFile(blocked.c_str(), 90, CAPTURE_FROM_PROGRAM), 0);
  EXPECT_STREQ(SpecDispState.StatusTexts[3], "Capture FAILED");
  EXPECT_EQ(CaptureScreenToFile("/tmp/outside.png", 90, CAPTURE_FROM_OUTSIDE), 0)
      << "a request from outside may only write into the data folder";
}

TEST(SoundThreadRing, The257thLineOverwritesTheFirst) {
  SoundThdRing.iWrite = 0;
  for (int i = 0; i < 257; ++i) SoundThd_Printf(2, "line %d", i);
  EXPECT_STREQ(SoundThdRing.Lines[0].text, "line 256");
  EXPECT_STREQ(SoundThdRing.Lines[1].text, "line 1");
  EXPECT_EQ(SoundThdRing.iWrite, 1);
}

TEST(RecorderIcon, StatusesGiveTheirHintsAndAnUnknownOneKeepsTheIcon) {
  char text[40];
  EXPECT_STREQ(RecorderStatusHint(0, text, sizeof text), "Recoder off");
  EXPECT_STREQ(RecorderStatusHint(6, text, sizeof text), "RECORDING");
  EXPECT_EQ(ShowRecorderStatus(nullptr, 6), 2);
  EXPECT_EQ(ShowRecorderStatus(nullptr, 0), 0);
  EXPECT_EQ(ShowRecorderStatus(nullptr, 3), 3);
  EXPECT_EQ(ShowRecorderStatus(nullptr, 9), 3);
  EXPECT_STREQ(RecorderStatusHint(9, text, sizeof text), "Recorder: status 9 ??");
}

TEST_F(MainTimerTest, TheWindowShowsTheSweepOfAnAnalysedFile) {
  Ticks(21);
  const std::string wav = data.file("sweep.wav");
  ASSERT_EQ(
      RunCommand("sox -n -r 48000 -b 16 " + ShellQuote(wav) + " synth 30 sine 200:3000 vol 0.5")
          .exitCode,
      0);
  UConfig.Fft[0].ConnectSpectrumTo = 1;
  UConfig.Fft[0].Params[0].NrOfSamples = 4096;
  UConfig.Fft[0].Params[0].WindowFunc = 2;
  UConfig.Fft[0].Params[0].PhysicalUnit = 9;
  T_SpectrumDisplayConfig& display = UConfig.Display[0];
  display.SpectrumActive = 1;
  display.SpectrumStyleNPos = 1;
  display.WaterScrollEnabled = 1;
  display.WaterScrollInterval = 0.1;
  display.WaterLineWidth = 1;
  display.Channels[0].FreqMin = 0;
  display.Channels[0].FreqMax = 4000;
  display.Channels[0].AmplMin = -100;
  display.Channels[0].AmplMax = 0;
  UConfig.WaveAnalysis.WaveAnalysisSp = 1;
  RequestAdaptConfig();
  Ticks(2);
  ASSERT_TRUE(AnalyseToTheEnd(wav));
  EXPECT_GT(MainObjects.SpectrumBuffer.GetLatestIndex(), 250);
  Ticks(16);
  QCoreApplication::processEvents();
  // The graph shows the last line's spectrum.
  const T_Bitmap& graph = MainObjects.Display.Img_SpectrumPlot.Bitmap;
  const QRgb background = graph.pixel(0, 0);
  int drawn = 0;
  for (int y = 0; y < graph.height(); ++y)
    for (int x = 0; x < graph.width(); ++x) drawn += graph.pixel(x, y) != background;
  EXPECT_GT(drawn, graph.width()) << "no curve in the graph";
  const QImage picture = form->grab().toImage();
  SavePicture(picture, "main_window_sweep");
  EXPECT_EQ(std::string(SpecDispState.StatusTexts[4]), "File analysis done");
}

// The PC clock from GPS: a fake system clock that records what it is set to, and an RMC and a GGA
// sentence whose fix lies `difference` seconds before the fake clock.
struct T_FakeSystemClock {
  static int64_t now_ns;
  static int accept;
  static std::vector<double> sets;
  static int64_t Read() { return now_ns; }
  static int64_t Counter() { return now_ns; }
  static int64_t Frequency() { return 1000000000; }
  static int Set(int64_t utc_ns) {
    sets.push_back(utc_ns * 1e-9);
    return accept;
  }
};
int64_t T_FakeSystemClock::now_ns = 0;
int T_FakeSystemClock::accept = 1;
std::vector<double> T_FakeSystemClock::sets;
const T_ClockSource kFakeClock = {T_FakeSystemClock::Read, T_FakeSystemClock::Counter,
                                  T_FakeSystemClock::Frequency, T_FakeSystemClock::Set};

std::string Nmea(const std::string& body) {
  int sum = 0;
  for (char c : body) sum ^= static_cast<unsigned char>(c);
  char tail[8];
  std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
  return "$" + body + tail;
}

TEST_F(MainTimerTest, TheGpsClockIsSetEveryFiveSecondsAndNeverByMoreThan600sPlusTheOffset) {
  Ticks(20);
  const double fix = UTL_CalendarToUnixSeconds(2026, 12, 23, 12, 35, 20);
  TIM_SetClockSource(&kFakeClock);
  TIM_SystemClockSettingEnabled = 1;
  UConfig.Gps.Options = 0x200;
  // The decoder takes a fix `difference` seconds before the fake clock.
  const auto feed = [fix](double difference) {
    T_FakeSystemClock::now_ns = static_cast<int64_t>((fix + difference) * 1e9);
    T_FakeSystemClock::sets.clear();
    MainTimer.iGpsClockCountdown = 0;
    GpsDec_Init(1);
    const std::string sentences =
        Nmea("GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,231226,003.1,W") +
        Nmea("GPGGA,123520,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
    return GpsDec_ProcessChars(sentences.c_str(), static_cast<int>(sentences.size()), 0, nullptr);
  };
  const struct {
    double difference, offset;
    bool set;
  } cases[] = {
      {100, 0, true}, {-599, 0, true}, {700, 0, false}, {700, 200, true}, {-801, 200, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.difference) + " " + std::to_string(c.offset));
    UConfig.Gps.SecondsAddedToGPStoSyncSystemTime = c.offset;
    ASSERT_TRUE(feed(c.difference));
    Ticks(1);
    ASSERT_EQ(T_FakeSystemClock::sets.size(), c.set ? 1u : 0u);
    if (!c.set) continue;
    EXPECT_NEAR(T_FakeSystemClock::sets[0], fix + c.offset, 0.002);
    // Not again before 500 ticks of 10 ms.
    Ticks(499);
    EXPECT_EQ(T_FakeSystemClock::sets.size(), 1u);
    Ticks(1);
    EXPECT_EQ(T_FakeSystemClock::sets.size(), 2u);
  }
  // A refusal is reported once and never tried again in the run.
  T_FakeSystemClock::accept = 0;
  UConfig.Gps.SecondsAddedToGPStoSyncSystemTime = 0;
  ASSERT_TRUE(feed(100));
  Ticks(1);
  EXPECT_EQ(T_FakeSystemClock::sets.size(), 1u);
  EXPECT_TRUE(GpsDec_ClockSetFailed());
  MainTimer.iGpsClockCountdown = 0;
  Ticks(600);
  EXPECT_EQ(T_FakeSystemClock::sets.size(), 1u);
  GpsDec_SetClockSetFailed(false);
  T_FakeSystemClock::accept = 1;
  TIM_SystemClockSettingEnabled = 0;
  UConfig.Gps.Options = 0;
  TIM_SetClockSource(nullptr);
}

TEST_F(MainTimerTest, APaletteFileNamedAnewIsLoadedAndAnEmptyNameIsRemembered) {
  Ticks(20);
  T_LogPalette red, blue;
  Palette_Init(&red);
  Palette_Init(&blue);
  for (int i = 0; i < 256; ++i) {
    red.palPalEntry[i] = static_cast<uint32_t>(i);
    blue.palPalEntry[i] = static_cast<uint32_t>(i) << 16;
  }
  const std::string redFile = data.file("red.pal"), blueFile = data.file("blue.pal");
  ASSERT_EQ(Palette_SaveToIniFile(redFile.c_str(), &red), 1);
  ASSERT_EQ(Palette_SaveToIniFile(blueFile.c_str(), &blue), 1);
  T_SpectrumChannelDisplay& channel = UConfig.Display[0].Channels[2];
  const T_LogPalette& palette = SpecDispState.Palettes[0][2];
  const auto adapt = [&](const std::string& name) {
    std::strcpy(channel.WaterColorPalette, name.c_str());
    AdaptConfig();
  };
  const char* lastFile = SpecDispState.szLastPaletteFiles[2];
  SpecDispState.fPaletteModified = true;  // an edited palette, then a file read over it
  adapt(redFile);
  EXPECT_EQ(std::memcmp(&palette, &red, sizeof red), 0);
  EXPECT_EQ(lastFile, redFile);
  EXPECT_FALSE(SpecDispState.fPaletteModified);
  // The same name again reads nothing: a palette changed since stays, and so does its mark.
  SpecDispState.Palettes[0][2] = blue;
  SpecDispState.fPaletteModified = true;
  UConfig.Display[0].SpectrumBgColor ^= 1;  // the display settings changed otherwise
  AdaptConfig();
  EXPECT_EQ(std::memcmp(&palette, &blue, sizeof blue), 0);
  EXPECT_TRUE(SpecDispState.fPaletteModified);
  // An empty name keeps the palette; naming the file again then reads it again.
  adapt("");
  EXPECT_EQ(std::memcmp(&palette, &blue, sizeof blue), 0);
  EXPECT_STREQ(lastFile, "");
  EXPECT_TRUE(SpecDispState.fPaletteModified);
  adapt(redFile);
  EXPECT_EQ(std::memcmp(&palette, &red, sizeof red), 0);
  EXPECT_FALSE(SpecDispState.fPaletteModified);
  adapt(blueFile);
  EXPECT_EQ(std::memcmp(&palette, &blue, sizeof blue), 0);
  // A file the palette menu loaded last is the display's last file too: not read again.
  std::strcpy(SpecDispState.szLastPaletteFiles[2], redFile.c_str());
  SpecDispState.Palettes[0][2] = blue;
  adapt(redFile);
  EXPECT_EQ(std::memcmp(&palette, &blue, sizeof blue), 0);
  adapt("");
}

TEST_F(MainTimerTest, TheMessageRingGoesIntoTheStreamLogOldestFirstAlsoAcrossItsEnd) {
  Ticks(20);
  static std::vector<std::string> logged;
  logged.clear();
  AnalysisInputHooks.StreamLog = [](int level, const char* text) {
    logged.push_back(std::to_string(level) + " " + text);
  };
  SoundThdRing.iRead = SoundThdRing.iWrite = 250;
  for (int i = 0; i < 10; ++i) SoundThd_Printf(i % 2 ? 2 : 0, "line %d", i);
  Ticks(1);
  ASSERT_EQ(logged.size(), 10u);
  EXPECT_EQ(logged[0], "0 line 0");
  EXPECT_EQ(logged[9], "2 line 9");
  EXPECT_EQ(SoundThdRing.iRead, 4);
  Ticks(1);
  EXPECT_EQ(logged.size(), 10u) << "each line once";
  AnalysisInputHooks = T_AnalysisInputHooks();
}

TEST_F(MainTimerTest, AVisibleMonitorScopeDrawsItsSlotOnTheEighthTickAHiddenOneKeepsIt) {
  Ticks(50);
  SPECMAIN_Peers.SoundThreadStopIndicator = [] { return 0; };
  static TMonitorScope* scopes[2];
  for (int i = 0; i < 2; ++i) {
    scopes[i] = new TMonitorScope(i);
    scopes[i]->LoadSettings(i);
    scopes[i]->resize(300, 200);
    MonitorSlot_Release(i);
  }
  scopes[0]->show();
  SPECMAIN_Peers.MonitorScope = [](int index) { return scopes[index]; };
  float samples[MONITOR_SLOT_SAMPLES];
  for (int i = 0; i < MONITOR_SLOT_SAMPLES; ++i) samples[i] = 0.5f * std::sin(i * 0.05f);
  T_ChunkInfo ci;
  ChunkInfo_Init(&ci);
  ci.PrecSamplingRate = 48000;
  ci.FullScaleValue = 1.0;
  MonitorSlot_Fill(0, samples, &ci);
  MonitorSlot_Fill(1, samples, &ci);
  while (((MainTimer.iTimerTicks + 1) & 7) != 0) {
    Ticks(1);
    EXPECT_NE(MonitorSlot_Filled(0), nullptr) << "drawn on tick " << MainTimer.iTimerTicks;
  }
  Ticks(1);
  EXPECT_EQ(MonitorSlot_Filled(0), nullptr) << "the visible scope took its samples";
  EXPECT_NE(scopes[0]->InfoText(), "-");
  EXPECT_NE(MonitorSlot_Filled(1), nullptr) << "the hidden scope leaves its slot";
  SPECMAIN_Peers.MonitorScope = nullptr;
  for (TMonitorScope* scope : scopes) delete scope;
  MonitorSlot_Release(1);
}

// Two completed sweeps of the radio's scope in the rig control's ring: the first in centre mode,
// the second with fixed edges; levels are raw values plus the offset, in dBm.
void PutScopeSweeps() {
  RigControl.sweepsCompleted = 2;
  RigControl.sweepsWrapped = 0;
  RigControl.sweepIndex = 2;
  for (int k = 0; k < 2; ++k) {
    T_RigScopeSweep& s = RigControl.sweeps[k];
    s.points = 475;
    s.binWidth = 100;
    s.startFrequency = 7.0e6 + k * 1e5;
    s.centreFrequency = s.startFrequency + 0.5 * 474 * 100;
    s.fixedEdges = k;
    s.time = 1.7e9 + k;
    for (int i = 0; i < RIG_SWEEP_POINTS; ++i) s.levels[i] = static_cast<float>(i % 160);
    s.levelOffset = -146;
  }
}

TEST_F(MainTimerTest, RadioScopeSweepsBecomeLinesInTheDisplayUnitAndOnlyCentreModeMovesTheVfo) {
  Ticks(21);
  UConfig.Display[0].SpectrumActive = 1;
  UConfig.RigControlFlags = 0x2;
  UConfig.Sdr.Options |= 0x20;
  UConfig.Sdr.NcoFreqHz = 1e6;
  // dBm as the display unit, then dBV: 10 log10(R / 1 mW) dB above dBm for R = 600 ohm.
  const struct {
    int unit;
    double above;
  } cases[] = {{12, 0.0}, {10, 10 * std::log10(600 * 1e-3)}};
  for (const auto& c : cases) {
    UConfig.Fft[0].Params[0].PhysicalUnit = c.unit;
    Analysis.iRigScopeReadIndex = -1;
    const int64_t before = MainObjects.SpectrumBuffer.GetLatestIndex();
    PutScopeSweeps();
    Ticks(1);
    ASSERT_EQ(MainObjects.SpectrumBuffer.GetLatestIndex(), before + 2) << "unit " << c.unit;
    T_SPECTRUM* s = NewDefaultSpectrum();
    ASSERT_TRUE(MainObjects.SpectrumBuffer.GetSpectrum(before + 1, &s));
    EXPECT_EQ(s->iChannel, 16);
    EXPECT_EQ(s->iNrOfBins, 475);
    EXPECT_DOUBLE_EQ(s->dblBinWidth_Hz, 100);
    EXPECT_DOUBLE_EQ(s->dblOffset_Hz, -0.5 * 474 * 100);
    EXPECT_DOUBLE_EQ(s->dblUnixTime, 1.7e9);
    EXPECT_EQ(s->iScaleUnit, c.unit);
    for (int i : {0, 100, 159, 474})
      EXPECT_NEAR(SpectrumFloats(s)[i], i % 160 - 146 + c.above, 1e-3);
    DeleteSpectrum(&s);
    EXPECT_DOUBLE_EQ(UConfig.Sdr.NcoFreqHz, RigControl.sweeps[0].centreFrequency)
        << "the fixed-edge sweep leaves the VFO where the first put it";
    Ticks(1);
    EXPECT_EQ(MainObjects.SpectrumBuffer.GetLatestIndex(), before + 2) << "each sweep once";
  }
  UConfig.RigControlFlags = 0;
}

TEST_F(MainTimerTest, TheStreamPanelsStopIsServedAndItsPausedLogKeepsTheRingLines) {
  Ticks(21);
  static int logged = 0;
  logged = 0;
  AnalysisInputHooks.StreamLog = [](int, const char*) { ++logged; };
  Analysis.fPaused = 0;
  Webstream_SetStatus(2);
  Webstream_State.logPaused = true;
  SoundThd_Printf(0, "while paused");
  Ticks(1);
  EXPECT_EQ(Analysis.fPaused, 1) << "a stop without an open stream still pauses";
  EXPECT_EQ(Webstream_State.clientState, 0) << "the request is cleared";
  EXPECT_EQ(logged, 0);
  Webstream_State.logPaused = false;
  Ticks(1);
  EXPECT_EQ(logged, 1) << "the line waited for the log";
  AnalysisInputHooks = T_AnalysisInputHooks();
  Analysis.fPaused = 0;
}

TEST_F(MainTimerTest, ThePlaylistWindowShowsTheAnalysedFilesLength) {
  Ticks(21);
  const std::string wav = data.file("three.wav");
  ASSERT_EQ(RunCommand("sox -n -r 8000 -b 16 " + ShellQuote(wav) + " synth 3 sine 440").exitCode,
            0);
  std::strcpy(AudioPlaylist.Entries[0], wav.c_str());
  AudioPlaylist.Count = 1;
  AudioPlaylist.CurrentIndex = 0;
  ASSERT_TRUE(ShowPlaylistWindow(&AudioPlaylist, form));
  ASSERT_TRUE(OpenAudioInputForAnalysis(&AudioPlaylist, FILE_INPUT_ANALYSE, 1, 0));
  Analysis.fPlaybackPaused = 1;  // the file stays at its start
  Ticks(1);
  EXPECT_EQ(PlaylistWindow()->windowTitle().toStdString(),
            "Playlist : paused, track #1 00:00:00 / 00:00:03");
  Analysis.fPlaybackPaused = 0;
  ClosePlaylistWindow();
}

TEST_F(MainTimerTest, TheStartUpScansTheInputPluginsAndOpensTheStreamPanelToConnect) {
  WPH_SetProgramFolder(WPH_TEST_PROGRAM_FOLDER);
  WPH_SetEnabledPlugins("in_mpg123.so");
  UConfig.WebStreams.Options |= 0x2000;
  std::strcpy(UConfig.WebStreams.AnalysedStream, "http://127.0.0.1:1/refused");
  Ticks(20);
  EXPECT_EQ(WPH_State.found, 1);
  EXPECT_NE(WPH_FindPluginForExtension("mp3"), nullptr);
  EXPECT_TRUE(Webstream_IsPanelVisible());
  EXPECT_EQ(MainTimer.fWebStreamPanelOpenedAutomatically, 1);
  EXPECT_EQ(Webstream_State.clientState, 1) << "a connect request";
  Ticks(1);
  EXPECT_EQ(Webstream_State.clientState, 0) << "served by the next pass";
  EXPECT_FALSE(SoundModule.InputFile.IsInputOpen()) << "nobody listens there";
  Webstream_ClosePanel();
  UConfig.WebStreams.Options &= ~0x2000;
  for (T_WphPlugin& p : WPH_State.plugins) WPH_UnloadInputPlugin(&p);
  WPH_SetProgramFolder("");
}

TEST_F(MainTimerTest, TheBufferOverviewShowsTheStoredLinesFiveSecondsAfterTheFirstNewOne) {
  Ticks(21);
  TBufferOverview* overview = MainPreview_Widget();
  ASSERT_NE(overview, nullptr) << "attached at start-up";
  EXPECT_FALSE(overview->isVisible());
  const std::string wav = data.file("sweep3.wav");
  ASSERT_EQ(
      RunCommand("sox -n -r 48000 -b 16 " + ShellQuote(wav) + " synth 3 sine 200:3000 vol 0.5")
          .exitCode,
      0);
  UConfig.Fft[0].ConnectSpectrumTo = 1;
  UConfig.Fft[0].Params[0].NrOfSamples = 4096;
  UConfig.Display[0].SpectrumActive = 1;
  UConfig.Display[0].WaterScrollInterval = 0.05;
  UConfig.PeriodicUpdateOvw = 1;
  Analysis.dblOverviewDue = -1;  // tests without the timer may have stored lines at clock 0
  form->BottomControls->show();
  RequestAdaptConfig();
  Ticks(2);
  ASSERT_TRUE(AnalyseToTheEnd(wav));
  ASSERT_GT(MainObjects.SpectrumBuffer.GetLatestIndex(), 20);
  ASSERT_GT(Analysis.dblOverviewDue, 0) << "due since the first new line";
  overview->hide();  // a loaded machine may have taken more than 5 s for the file
  Analysis.dblOverviewDue = MainClock - 4;
  Ticks(1);
  EXPECT_FALSE(overview->isVisible()) << "not yet 5 s";
  Analysis.dblOverviewDue = MainClock - 6;
  Ticks(1);
  EXPECT_TRUE(overview->isVisible());
  EXPECT_EQ(Analysis.dblOverviewDue, -1);
  EXPECT_EQ(overview->size(), form->Img_Timescale->size());
  const QImage picture = overview->grab().toImage();
  int coloured = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      coloured += (picture.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
  EXPECT_GT(coloured, picture.height()) << "the stored lines are drawn";
  // Columns left to draw (here all of them again, as when the waterfall is rebuilt, or as a pass
  // leaves them that ran out of its 100 ms) are drawn at the next tick, not after the next
  // spectrum and its 5 s.
  MainPreview_RedrawAll();
  ASSERT_LE(SpectrumBufferPreview.FirstPendingColumn(), SpectrumBufferPreview.LastPendingColumn());
  Ticks(1);
  EXPECT_GT(SpectrumBufferPreview.FirstPendingColumn(), SpectrumBufferPreview.LastPendingColumn());
  UConfig.PeriodicUpdateOvw = 0;
}

TEST_F(MainTimerTest, AdaptConfigStoresTheSweepRangesAndColoursTheCursorTextAndTheCompass) {
  Ticks(21);
  T_SpectrumDisplayConfig& d = UConfig.Display[0];
  d.Channels[0].SpectrumSource = 0;
  d.Channels[1].SpectrumSource = 1;
  SpecDispState.ScopeSweepFmin[1] = 7.0e6;
  SpecDispState.ScopeSweepFmax[1] = 7.1e6;
  d.CursorTextColor = 0x00FF0000;   // blue (0x00BBGGRR)
  d.CursorBkgndColor = 0x0000FF00;  // green
  UConfig.ReadCursorOpts = 0x20;
  static int frequencyFields = 0;
  frequencyFields = 0;
  MainObjects.Display.UpdateFrequencyControls = [](int, int initial) {
    frequencyFields += initial;
  };
  double width = 0;
  for (double offset : {1000.0, 2000.0}) {
    d.FreqOffset = offset;
    AdaptConfig();
    EXPECT_DOUBLE_EQ(SpecDispState.ScopeSweepFmin[0], offset) << "the FFT's band plus the VFO";
    if (width == 0) width = SpecDispState.ScopeSweepFmax[0] - SpecDispState.ScopeSweepFmin[0];
    EXPECT_GT(width, 0);
    EXPECT_DOUBLE_EQ(SpecDispState.ScopeSweepFmax[0] - SpecDispState.ScopeSweepFmin[0], width);
  }
  EXPECT_DOUBLE_EQ(SpecDispState.ScopeSweepFmin[1], 7.0e6) << "the radio's scope keeps its own";
  EXPECT_EQ(frequencyFields, 2) << "the frequency fields refreshed as at their start";
  const QString style = form->MovingCursorText->styleSheet();
  EXPECT_TRUE(style.contains("color: #0000ff")) << style.toStdString();
  EXPECT_TRUE(style.contains("background-color: #00ff00")) << style.toStdString();
  UConfig.ReadCursorOpts = 0;
  AdaptConfig();
  EXPECT_TRUE(form->MovingCursorText->styleSheet().contains("background-color: transparent"));
  ASSERT_EQ(RdfState.compassRedrawRequest, 1);
  Ticks(1);
  EXPECT_EQ(RdfState.compassRedrawRequest, 0);
  const QPixmap compass = form->Img_CDF_Compass->pixmap();
  EXPECT_EQ(compass.size(), form->Img_CDF_Compass->size()) << "painted at the image's size";
  MainObjects.Display.UpdateFrequencyControls = nullptr;
  d.Channels[1].SpectrumSource = 0;
  d.FreqOffset = 0;
}

// The radio's scope feeds display channel 0: a range that moves by 10 Hz or less is not stored,
// one that moves by more is; a new point count goes to the web clients once.
TEST_F(MainTimerTest, TheRadioScopesRangeIsStoredWhenItMovesByMoreThanTenHertz) {
  Ticks(21);
  UConfig.Display[0].Channels[0].SpectrumSource = 1;
  static double lower = 7.0e6, upper = 7.2e6;
  static int points = 475, notified = 0;
  notified = 0;
  SPEC_Peers.RigScopeGetFreqRange = [](double* l, double* u, int* n) {
    *l = lower;
    *u = upper;
    *n = points;
    return 1;
  };
  SPECDISP_Peers.UpdateWebDisplayParams = [](int) { ++notified; };
  const auto every32 = [this] {
    do Ticks(1);
    while ((MainTimer.iTimerTicks & 31) != 5);
  };
  every32();
  EXPECT_DOUBLE_EQ(SpecDispState.ScopeSweepFmin[0], 7.0e6);
  EXPECT_DOUBLE_EQ(SpecDispState.ScopeSweepFmax[0], 7.2e6);
  EXPECT_EQ(notified, 1);
  lower += 10;
  every32();
  EXPECT_DOUBLE_EQ(SpecDispState.ScopeSweepFmin[0], 7.0e6) << "10 Hz is not a move";
  lower += 1;
  every32();
  EXPECT_DOUBLE_EQ(SpecDispState.ScopeSweepFmin[0], 7.0e6 + 11);
  EXPECT_EQ(notified, 1) << "the same point count";
  // The computer's load, told to the web receiver's clients only, is measured while one is there.
  MainTimer.CpuTimesSeen = T_CpuTimes{};
  every32();
  EXPECT_EQ(MainTimer.CpuTimesSeen.total, 0u) << "no web client: not measured";
  OWRX_State.clientCount.store(1);
  every32();
  OWRX_State.clientCount.store(0);
  EXPECT_GT(MainTimer.CpuTimesSeen.total, 0u) << "measured for the client: the times since boot";
  EXPECT_GE(MainTimer.iCpuLoad, 0);
  EXPECT_LE(MainTimer.iCpuLoad, 100);
  SPEC_Peers.RigScopeGetFreqRange = nullptr;
  SPECDISP_Peers.UpdateWebDisplayParams = nullptr;
  UConfig.Display[0].Channels[0].SpectrumSource = 0;
}

// A headerless file opened interactively: the properties dialog shows the format remembered for
// such files; OK opens it with that format (and cuts channel 0's range to the file's band when
// the dialog asks for the file's bandwidth only), Cancel leaves no input open.
TEST_F(MainTimerTest, TheHeaderlessFilesPropertiesDialogConfirmsOrRefusesTheOpen) {
  Ticks(21);
  const std::string raw = data.file("tone.raw");
  ASSERT_EQ(RunCommand("sox -n -r 8000 -e signed -b 16 -c 1 -t raw " + ShellQuote(raw) +
                       " synth 2 sine 1000")
                .exitCode,
            0);
  T_AudioFileParams& remembered = Analysis.HeaderlessParams;
  remembered.BytesPerSample = 2;
  remembered.DataTypeFlags = 0;
  remembered.Channels = 1;
  remembered.FileSampleRate = 8000;
  remembered.FullScaleValue = 32768;
  Analysis.ConfirmedParams.LimitFrequencyRange = 1;
  UConfig.Fft[0].Params[0].ComplexFFT = 0;
  UConfig.Display[0].Channels[0].FreqMin = 0;
  UConfig.Display[0].Channels[0].FreqMax = 20000;
  std::strcpy(AudioPlaylist.Entries[0], raw.c_str());
  AudioPlaylist.Values[0] = 0;
  AudioPlaylist.Count = 1;
  AudioPlaylist.CurrentIndex = 0;
  for (const bool accept : {false, true}) {
    SCOPED_TRACE(accept ? "OK" : "Cancel");
    static bool ok;
    static std::string caption;
    ok = accept;
    caption.clear();
    QTimer::singleShot(0, [] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr) return;
      caption = dialog->windowTitle().toStdString();
      ok ? dialog->accept() : dialog->reject();
    });
    const bool opened = OpenAudioInputForAnalysis(&AudioPlaylist, FILE_INPUT_ANALYSE, 1, 1);
    EXPECT_EQ(caption, "File analysis - " + raw);
    EXPECT_EQ(opened, accept);
    EXPECT_EQ(SoundModule.InputFile.IsInputOpen() != 0, accept);
  }
  EXPECT_DOUBLE_EQ(Analysis.dblFileSampleRate, 8000);
  EXPECT_EQ(Analysis.iFileChannels, 1);
  EXPECT_DOUBLE_EQ(UConfig.Display[0].Channels[0].FreqMax, 4000) << "cut to the file's band";
  Analysis.ConfirmedParams = T_AudioFileParams{};
}

TEST(AudioFileChoice, FiltersAndTypesMapBothWaysAndAChosenPlaylistIsLoaded) {
  const struct {
    int type, filter;
  } types[] = {{1, 3}, {3, 2}, {4, 4},  {5, 6}, {9, 6}, {6, 7},
               {7, 8}, {8, 9}, {10, 5}, {2, 1}, {0, 1}};
  for (const auto& t : types) EXPECT_EQ(AudioFileFilterForType(t.type), t.filter) << t.type;
  const struct {
    int filter, type;
  } filters[] = {{1, 2}, {2, 3}, {3, 1}, {4, 4}, {5, 0}, {6, 0}, {7, 6}, {8, 7}, {9, 8}};
  for (const auto& f : filters) EXPECT_EQ(AudioFileTypeForFilter(f.filter), f.type) << f.filter;
  // A type the dialog preselects a filter of its own for comes back from that filter.
  for (int type : {1, 2, 3, 4, 6, 7, 8})
    EXPECT_EQ(AudioFileTypeForFilter(AudioFileFilterForType(type)), type) << type;
  platform::files::TempFolder folder;
  WriteWholeFile(folder.file("list.M3U"), "#EXTM3U\r\none.wav\r\ntwo.wav\r\n");
  static T_AudioPlaylist playlist;
  FillPlaylistWithChosenFiles(
      &playlist, {folder.file("a.wav"), folder.file("list.M3U"), folder.file("a.wav")}, 2);
  ASSERT_EQ(playlist.Count, 3) << "the list's entries, not the list; a.wav once";
  EXPECT_EQ(std::string(playlist.Entries[0]), folder.file("a.wav"));
  EXPECT_EQ(playlist.Values[0], 2);
  EXPECT_EQ(std::string(playlist.Entries[1]), folder.file("one.wav"));
  EXPECT_EQ(std::string(playlist.Entries[2]), folder.file("two.wav"));
}

TEST_F(MainTimerTest, TheOpenDialogStartsAtTheCurrentEntryAndFillsThePlaylistByItsFilter) {
  const std::string first = data.file("first.wav"), second = data.file("second.dat");
  WriteWholeFile(first, "x");
  WriteWholeFile(second, "x");
  std::strcpy(AudioPlaylist.Entries[0], first.c_str());
  AudioPlaylist.Values[0] = 0;
  AudioPlaylist.Count = 1;
  AudioPlaylist.CurrentIndex = 0;
  static std::string folder, filter;
  static std::string chosen;
  chosen = second;
  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    folder = dialog->directory().absolutePath().toStdString();
    filter = dialog->selectedNameFilter().toStdString();
    dialog->selectNameFilter(dialog->nameFilters().value(2));  // headerless
    dialog->selectFile(QString::fromStdString(chosen));
    static_cast<QDialog*>(dialog)->accept();
  });
  ASSERT_TRUE(SelectAudioFiles(form, "Analyse", &AudioPlaylist));
  EXPECT_EQ(folder, data.path());
  EXPECT_EQ(filter.rfind("Wave files", 0), 0u) << filter;
  ASSERT_EQ(AudioPlaylist.Count, 1);
  EXPECT_EQ(std::string(AudioPlaylist.Entries[0]), second);
  EXPECT_EQ(AudioPlaylist.Values[0], 1) << "the headerless filter's type";
}

// A recording with positions in its side file, analysed directly: each new position (every
// fourth of ten blocks) goes to the map program once.
TEST_F(MainTimerTest, ThePositionsOfAnAnalysedRecordingGoToTheMapProgram) {
  Ticks(21);
  const std::string wav = data.file("gps.wav");
  {
    C_AnyAudioFileIO writer;
    T_ChunkInfo first;
    ChunkInfo_Init(&first);
    first.NrSamplePoints = 4800;
    first.NrChannels = 1;
    first.PrecSamplingRate = 48000;
    first.ValidityFlags = 0x1E;
    first.UnixDateAndTime = 1.7e9L;
    ASSERT_EQ(writer.OutOpen(wav.c_str(), 0, 0, AUDIO_OUT_INFO_HEADER | AUDIO_OUT_AUX_FILE, 16, 1,
                             &first, 1.0, 59),
              1);
    std::vector<float> samples(4800);
    for (int i = 0; i < 4800; ++i) samples[i] = 0.3f * std::sin(i * 0.1f);
    for (int k = 0; k < 10; ++k) {
      T_ChunkInfo info = first;
      info.UnixDateAndTime = 1.7e9L + k * 0.1L;
      info.GpsUpdateCount = k / 4;
      info.GpsLatDeg = 50.0 + k / 4;
      info.GpsLonDeg = 8.5;
      info.GpsMASL = 120.0;
      info.GpsVelKmh = 3.5;
      info.GpsFixTime = 1.7e9 + k / 4;
      ASSERT_EQ(writer.WriteSamples(samples.data(), &info, nullptr), 4800);
    }
    writer.CloseFile(nullptr);
  }
  static std::vector<std::string> points;
  points.clear();
  auto map = platform::ipc::Endpoint::Open(
      StartupState.szIpcFolder, "GpsTrackMap",
      [](const platform::ipc::Message& m, platform::ipc::ConnectionId) {
        const std::string text(m.data.begin(), m.data.end());
        const size_t at = text.find("track addpoint");
        if (at != std::string::npos) points.push_back(text.substr(at, text.find('\0', at) - at));
        return int64_t{1};
      });
  ASSERT_NE(map, nullptr);
  UConfig.Gps.Options |= 0x40;
  Analysis.iLastGpsUpdate = -1;
  UConfig.Fft[0].ConnectSpectrumTo = 1;
  UConfig.Display[0].SpectrumActive = 1;
  ASSERT_TRUE(AnalyseToTheEnd(wav));
  ASSERT_EQ(points.size(), 3u);
  EXPECT_EQ(points[0], "track addpoint lat=50.000000 lon=8.500000 masl=120.0 kmh=3.5");
  EXPECT_EQ(points[2], "track addpoint lat=52.000000 lon=8.500000 masl=120.0 kmh=3.5");
  UConfig.Gps.Options &= ~0x40;
}

// A note's time asked for by the read-out puts that spectrum in the middle of the waterfall (or
// the newest at its top when it is too recent for that); the request is served once.
TEST_F(MainTimerTest, AJumpTimeScrollsTheWaterfallToPutThatTimeInItsMiddle) {
  Ticks(21);
  CSpectrumBuffer& buffer = MainObjects.SpectrumBuffer;
  buffer.Clear();
  const double start = 1.7e9;
  T_SPECTRUM* spectrum = NewDefaultSpectrum();
  for (int i = 0; i < 400; ++i) {
    spectrum->dblUnixTime = start + 0.1 * i;
    buffer.AddSpectrum(spectrum);
  }
  DeleteSpectrum(&spectrum);
  ASSERT_EQ(buffer.GetLatestIndex(), 399);
  ASSERT_GT(buffer.GetCapacity(), 400);
  const int half = SpecDispState.Analysers[0].iLineCapacity / 2;
  ASSERT_GT(half, 0);
  ASSERT_LT(half, 299);
  const struct {
    int index, offset;
  } cases[] = {{100, 299 - half}, {399 - half / 2, 0}, {0, 399 - half}};
  for (const auto& c : cases) {
    form->dblWaterfallJumpTime = start + 0.1 * c.index;
    Ticks(1);
    EXPECT_EQ(Analysis.iViewOffset, c.offset) << "index " << c.index;
    EXPECT_EQ(form->dblWaterfallJumpTime, 0);
    Analysis.iViewOffset = 123;
    Ticks(1);
    EXPECT_EQ(Analysis.iViewOffset, 123) << "served once";
  }
  Analysis.iViewOffset = 0;
  buffer.Clear();
}

// The overview's zoom buttons follow the preview's zoom on the next tick, whoever changed it.
TEST_F(MainTimerTest, TheOverviewZoomButtonsFollowThePreviewsZoomOnTheNextTick) {
  Ticks(21);
  const int zoom = SpectrumBufferPreview.GetZoom();
  const struct {
    int zoom;
    bool in, out;
  } cases[] = {{PREVIEW_MAX_ZOOM, false, true}, {1, true, false}, {8, true, true}};
  for (const auto& c : cases) {
    SpectrumBufferPreview.SetZoom(c.zoom);
    Ticks(1);
    EXPECT_EQ(form->Btn_ZoomIn->isEnabled(), c.in) << "zoom " << c.zoom;
    EXPECT_EQ(form->Btn_ZoomOut->isEnabled(), c.out) << "zoom " << c.zoom;
  }
  EXPECT_EQ(form->iGuiUpdateNesting, 0);
  SpectrumBufferPreview.SetZoom(zoom);
}

// Each tick's marker step moves a marker to what its position function gives, and its image
// with it.
TEST_F(MainTimerTest, AMarkerFollowsItsPositionFunctionOnTheNextTick) {
  Ticks(21);
  T_FreqMarker& marker = UConfig.FreqMarkers[12];
  const T_FreqMarker kept = marker;
  marker = T_FreqMarker{};
  std::strcpy(marker.Name, "follows");
  std::strcpy(marker.Type, "s");
  std::strcpy(marker.GetFunc, "1234+y");
  FreqMarkerState[12] = T_MarkerState{};
  Ticks(1);
  EXPECT_DOUBLE_EQ(FreqMarkerState[12].CurrentPosition, 1246);
  EXPECT_EQ(MainObjects.Display.FreqMarkerImages[12][0].Visible, !UConfig.FreqMarkersHidden);
  marker = kept;
  FreqMarkerState[12] = T_MarkerState{};
}

// A shown receiver panel takes a changed setting on the 32nd tick, whether its receiver is open
// or not (the SDR-IQ panel and the Perseus panel alike).
TEST_F(MainTimerTest, AShownReceiverPanelShowsAChangeEveryThirtySecondTickWithoutItsReceiver) {
  Ticks(21);
  const auto until5 = [this] {
    do Ticks(1);
    while ((MainTimer.iTimerTicks & 31) != 5);
  };
  std::unique_ptr<CPerseusCtrl> keptPerseus = std::move(SdrReceivers.perseus);
  std::unique_ptr<CSDR14Ctrl> keptSdr = std::move(SdrReceivers.sdr14);
  const double vfo = UConfig.Sdr.NcoFreqHz;
  struct Panel {
    bool (*show)(int);
    QWidget* (*form)();
    std::atomic<int>* refresh;
    void (*close)();
  } const panels[] = {{ShowPerseusPanel, [] { return static_cast<QWidget*>(PerseusPanel()); },
                       &PerseusModule.panelRefresh, ClosePerseusPanel},
                      {ShowSdrIqPanel, [] { return static_cast<QWidget*>(SdrIqPanel()); },
                       &Sdr14Module.panelRefresh, CloseSdrIqPanel}};
  for (const Panel& panel : panels) {
    UConfig.Sdr.NcoFreqHz = 7100000;
    ASSERT_TRUE(panel.show(0));
    auto* edit = panel.form()->findChild<QLineEdit*>("Ed_NcoFreq");
    ASSERT_NE(edit, nullptr);
    const auto field = [edit] { return edit->text().trimmed().toStdString(); };
    EXPECT_EQ(field(), "7.100000");
    UConfig.Sdr.NcoFreqHz = 7200000;
    *panel.refresh = 1;
    Ticks(1);
    EXPECT_EQ(field(), "7.100000") << "not a 32nd tick";
    until5();
    EXPECT_EQ(field(), "7.200000") << "no receiver";
    EXPECT_EQ(panel.refresh->load(), 0);
    UConfig.Sdr.NcoFreqHz = 7300000;
    until5();
    EXPECT_EQ(field(), "7.200000") << "not flagged";
    panel.close();
  }
  SdrReceivers.perseus = std::move(keptPerseus);
  SdrReceivers.sdr14 = std::move(keptSdr);
  UConfig.Sdr.NcoFreqHz = vfo;
}

// The audio messages a receiving window of the tests got, counted by CountAudioFrame.
int AudioFrames = 0;
int64_t CountAudioFrame(const platform::ipc::Message& m, platform::ipc::ConnectionId) {
  if (m.message == platform::ipc::kCopyData) ++AudioFrames;
  return 1;
}

}  // namespace

// The processed audio goes to the window named exactly as AUDIO_FILE_IO SendCopydataTo (neither
// one whose name only begins so nor this program's own); the engine looks it up through its
// entries, which the start-up fills.
TEST_F(MainTimerTest, AudioMessagesGoToTheWindowOfExactlyTheConfiguredName) {
  Ticks(21);
  AudioFrames = 0;
  auto longer = platform::ipc::Endpoint::Open(
      StartupState.szIpcFolder, "AudioSinkTwo",
      [](const platform::ipc::Message&, platform::ipc::ConnectionId) { return int64_t{0}; });
  ASSERT_NE(longer, nullptr);
  ASSERT_NE(SOUND_Peers.FindAudioEndpoint, nullptr);
  ASSERT_NE(SOUND_Peers.OwnAudioEndpoint, nullptr);
  EXPECT_EQ(SOUND_Peers.FindAudioEndpoint("AudioSink"), 0) << "a longer name is not taken";
  EXPECT_EQ(SOUND_Peers.FindAudioEndpoint(IpcState.szClassName), 0) << "never our own window";
  auto sink = platform::ipc::Endpoint::Open(StartupState.szIpcFolder, "AudioSink", CountAudioFrame);
  ASSERT_NE(sink, nullptr);
  const intptr_t target = SOUND_Peers.FindAudioEndpoint("AudioSink");
  EXPECT_EQ(target, sink->handle());
  const intptr_t own = SOUND_Peers.OwnAudioEndpoint();
  EXPECT_NE(own, 0);
  EXPECT_NE(own, target);
  T_AudioMsgFifo* fifo = nullptr;
  ASSERT_EQ(AudioMsg_InitFifo(&fifo, 8000, 1), 1);
  const std::vector<float> samples(256, 0.25f);
  AudioMsg_WriteFrames(fifo, 256, samples.data(), nullptr);
  AudioMsg_SendViaCopyData(fifo, own, target, 16);
  AudioMsg_FreeFifo(&fifo);
  EXPECT_EQ(AudioFrames, 1) << "one audio message arrived";
}

// The main timer's pass looks the audio target up while messages go out by copy-data and none is
// known (the sound thread sends only to what it found): a window of the configured name that
// starts later is found on the next pass and receives the audio sent to it.
TEST_F(MainTimerTest, ThePassFindsAnAudioTargetThatStartsLaterAndItReceivesTheAudio) {
  Ticks(21);
  AudioFrames = 0;
  std::atomic<intptr_t>& target = SoundModule.Thread.AudioMsgTarget;
  target.store(0);
  SafeStrCopy(UConfig.AudioFileIo.SendCopydataTo, "LaterSink",
              sizeof UConfig.AudioFileIo.SendCopydataTo);
  UConfig.AudioFileIo.SendAudioViaCopydata = 1;
  Ticks(3);
  EXPECT_EQ(target.load(), 0) << "nothing of that name runs yet";
  auto sink = platform::ipc::Endpoint::Open(StartupState.szIpcFolder, "LaterSink", CountAudioFrame);
  ASSERT_NE(sink, nullptr);
  UConfig.AudioFileIo.SendAudioViaCopydata = 0;
  Ticks(2);
  EXPECT_EQ(target.load(), 0) << "no look-up while the audio is not sent by copy-data";
  UConfig.AudioFileIo.SendAudioViaCopydata = 1;
  Ticks(1);
  ASSERT_EQ(target.load(), sink->handle());
  T_AudioMsgFifo* fifo = nullptr;
  ASSERT_EQ(AudioMsg_InitFifo(&fifo, 8000, 1), 1);
  const std::vector<float> samples(256, 0.25f);
  const auto send = [&] {
    AudioMsg_WriteFrames(fifo, 256, samples.data(), nullptr);
    return AudioMsg_SendViaCopyData(fifo, SOUND_Peers.OwnAudioEndpoint(), target.load(), 16);
  };
  EXPECT_NE(send(), 0);
  EXPECT_EQ(AudioFrames, 1) << "one audio message arrived";
  // The receiver restarts: a message to the old one fails (the sound thread then drops it), the
  // next pass finds the new one, which receives.
  sink.reset();
  EXPECT_EQ(send(), 0);
  target.store(0);
  sink = platform::ipc::Endpoint::Open(StartupState.szIpcFolder, "LaterSink", CountAudioFrame);
  ASSERT_NE(sink, nullptr);
  Ticks(1);
  ASSERT_EQ(target.load(), sink->handle());
  EXPECT_NE(send(), 0);
  EXPECT_EQ(AudioFrames, 2) << "the restarted receiver got the audio";
  AudioMsg_FreeFifo(&fifo);
  UConfig.AudioFileIo.SendAudioViaCopydata = 0;
  target.store(0);
}

// A spectrum buffer allocated anew with another capacity (the memory settings changed) gives the
// time slider its new range on the following ticks.
TEST_F(MainTimerTest, TheTimeSliderSpansAReallocatedBuffersNewCapacity) {
  Ticks(30);
  CSpectrumBuffer& buffer = MainObjects.SpectrumBuffer;
  const auto sliderFits = [&] {
    const int64_t lines = SpecDispState.Analysers[0].iLineCapacity;
    return form->TBR_Time->maximum() == std::max<int64_t>(buffer.GetCapacity() - lines, 10);
  };
  EXPECT_TRUE(sliderFits()) << "capacity " << buffer.GetCapacity() << ", slider up to "
                            << form->TBR_Time->maximum() << ", lines "
                            << SpecDispState.Analysers[0].iLineCapacity;
  const int64_t before = buffer.GetCapacity();
  ASSERT_EQ(buffer.Allocate(int64_t{3} << 20, nullptr,
                            FftModeToSpectrumType(GetDisplayFftMode(0, 0)), 512, 0, 0),
            1);
  ASSERT_NE(buffer.GetCapacity(), before);
  Ticks(10);
  EXPECT_TRUE(sliderFits()) << "capacity " << buffer.GetCapacity() << ", slider up to "
                            << form->TBR_Time->maximum();
}

// A palette file named in the settings (a settings file loaded, the dialog) shows in the colour
// legend once the configuration is applied, not only in the palette table.
TEST_F(MainTimerTest, APaletteFileFromTheSettingsShowsInTheColourLegend) {
  Ticks(21);
  T_LogPalette blue;
  Palette_Init(&blue);
  for (uint32_t& entry : blue.palPalEntry) entry = 0xFF0000;  // pure blue in the file's order
  const std::string file = data.file("blue.pal");
  ASSERT_EQ(Palette_SaveToIniFile(file.c_str(), &blue), 1);
  std::strcpy(UConfig.Display[0].Channels[0].WaterColorPalette, file.c_str());
  RequestAdaptConfig();
  Ticks(1);
  const QImage legend = form->Img_ColorLegend->pixmap().toImage();
  int blueBar = 0;
  for (int y = 0; y < legend.height(); ++y)
    for (int x = 0; x < legend.width(); ++x) blueBar += legend.pixel(x, y) == qRgb(0, 0, 255);
  EXPECT_GT(blueBar, legend.width()) << "the legend's bar shows the new palette";
  UConfig.Display[0].Channels[0].WaterColorPalette[0] = '\0';
}

// While a recording started by hand writes its file, the status line names the file's size and
// name on the 16th ticks and the recorder's icon blinks; its stop logs the size written.
TEST_F(MainTimerTest, ARecordingShowsItsSizeAndNameAndItsStopLogsTheSize) {
  Ticks(21);
  const std::string wav = data.file("recorded audio.wav");
  ASSERT_EQ(StartAudioRecording(form, wav.c_str(), 0), 1);
  C_AnyAudioFileIO& file = SoundModule.OutputFile;
  T_ChunkInfo block;
  ChunkInfo_Init(&block);
  block.NrSamplePoints = 4800;
  block.NrChannels = 1;
  block.PrecSamplingRate = 48000;
  const std::vector<float> samples(4800 * file.GetNrChannels(), 0.1f);
  // The samples as the recorder writes them from the main timer.
  auto write = [&] {
    for (int k = 0; k < 5; ++k) ASSERT_EQ(file.WriteSamples(samples.data(), &block, nullptr), 4800);
  };
  write();
  std::set<std::string> hints;
  for (int k = 0; k < 32; ++k) {
    Ticks(1);
    hints.insert(form->MI_TrigAudioRec->toolTip().toStdString());
  }
  const int kb = file.GetParameterByID(2);
  EXPECT_GE(kb, 46);
  EXPECT_EQ(std::string(SpecDispState.StatusTexts[6]), "Logging " + std::to_string(kb) + " kB");
  EXPECT_STREQ(SpecDispState.StatusTexts[7], "recorded audio.wav");
  EXPECT_EQ(hints, (std::set<std::string>{"RECORDING", "Recoder not enabled"}))
      << "the icon blinks";
  write();
  Ticks(16);
  EXPECT_EQ(std::string(SpecDispState.StatusTexts[6]),
            "Logging " + std::to_string(file.GetParameterByID(2)) + " kB")
      << "the size follows the file";
  TakeMessages();
  StopAudioRecording();
  EXPECT_STREQ(SpecDispState.StatusTexts[6], "Stopped logging");
  const auto size = std::filesystem::file_size(wav);
  std::string finished;
  const std::string prefix = "Finished recording, ";
  for (const std::string& line : TakeMessages()) {
    const size_t at = line.find(prefix);  // after the entry's time
    if (at != std::string::npos) finished = line.substr(at);
  }
  ASSERT_FALSE(finished.empty()) << "the stop is logged";
  const int written = std::atoi(finished.c_str() + prefix.size());
  EXPECT_NEAR(written, static_cast<double>(size) / 1024, 1) << finished;
}

// A stream connected from the web-stream panel of a program that started without a sound thread
// gets one (suspended, for the timer to resume), and its playlist entry carries the panel's
// format.
TEST_F(MainTimerTest, AConnectedStreamStartsTheSoundThreadWhenThereIsNone) {
  UConfig.SoundThread.StartSoundThread = 0;
  Ticks(21);
  ASSERT_EQ(SoundModule.SoundThread, nullptr);
  const std::string wav = data.file("stream.wav");
  ASSERT_EQ(RunCommand("sox -n -r 8000 -b 16 " + ShellQuote(wav) + " synth 2 sine 440").exitCode,
            0);
  std::strcpy(UConfig.WebStreams.AnalysedStream, wav.c_str());
  UConfig.WebStreams.StreamFormat = AUDIO_FILE_TYPE_RAW;
  Webstream_SetStatus(1);
  Ticks(1);
  EXPECT_EQ(AudioPlaylist.Values[0], AUDIO_FILE_TYPE_RAW);
  EXPECT_TRUE(SoundModule.InputFile.IsInputOpen());
  EXPECT_NE(SoundModule.SoundThread, nullptr) << "made for the stream";
  CloseAudioInputFile();
  SOUND_TerminateAndDeleteThread();
  UConfig.WebStreams.StreamFormat = 0;
}

// Selecting another display channel (here as a zoom on it does) shows that channel's palette in
// the colour legend and its range in the frequency fields on the next tick.
TEST_F(MainTimerTest, AnotherSelectedChannelShowsItsLegendAndItsFrequencyFields) {
  Ticks(21);
  T_SpectrumDisplayConfig& display = UConfig.Display[0];
  display.ChnIndividualContrast = 1;
  display.Channels[0].FreqMin = 0;
  display.Channels[0].FreqMax = 4000;
  display.Channels[1].FreqMin = 100;
  display.Channels[1].FreqMax = 600;
  const struct {
    int channel;
    uint32_t entry;  // in the palette file's order
    QRgb shown;
  } palettes[] = {{0, 0x0000FF, qRgb(255, 0, 0)}, {1, 0xFF0000, qRgb(0, 0, 255)}};
  for (const auto& p : palettes) {
    T_LogPalette palette;
    Palette_Init(&palette);
    for (uint32_t& entry : palette.palPalEntry) entry = p.entry;
    const std::string file = data.file("channel" + std::to_string(p.channel) + ".pal");
    ASSERT_EQ(Palette_SaveToIniFile(file.c_str(), &palette), 1);
    std::strcpy(display.Channels[p.channel].WaterColorPalette, file.c_str());
  }
  RequestAdaptConfig();
  Ticks(2);
  const auto legendPixels = [&](QRgb colour) {
    const QImage legend = form->Img_ColorLegend->pixmap().toImage();
    int n = 0;
    for (int y = 0; y < legend.height(); ++y)
      for (int x = 0; x < legend.width(); ++x) n += legend.pixel(x, y) == colour;
    return n;
  };
  ASSERT_EQ(MainObjects.Display.iSelectedChannel, 0);
  EXPECT_GT(legendPixels(palettes[0].shown), 100);
  const QString span0 = form->Ed_DispSpan->text();
  MainObjects.Display.iSelectedChannel = 1;
  Ticks(1);
  EXPECT_EQ(legendPixels(palettes[0].shown), 0);
  EXPECT_GT(legendPixels(palettes[1].shown), 100) << "channel 2's palette";
  EXPECT_NE(form->Ed_DispSpan->text(), span0) << "channel 2's span";
  MainObjects.Display.iSelectedChannel = 0;
  display.ChnIndividualContrast = 0;
  display.Channels[0].WaterColorPalette[0] = display.Channels[1].WaterColorPalette[0] = '\0';
}

// The frequency scale marks the digital filters in use and the decoders' frequencies: switching a
// filter repaints it on the next tick, a decoder that moved on the next tick whose counter AND 15
// is 5.
TEST_F(MainTimerTest, TheScaleIsRepaintedForAnotherDigitalFilterOrADecoderThatMoved) {
  Ticks(40);
  // A repaint alters the scale's picture (its cache key changes).
  int repaints = 0;
  qint64 key = MainObjects.Display.Img_FreqScale1.Bitmap.cacheKey();
  const auto Ticks = [&](int n) {
    for (int i = 0; i < n; ++i) {
      MainTimerTest::Ticks(1);
      const qint64 now = MainObjects.Display.Img_FreqScale1.Bitmap.cacheKey();
      if (now != key) ++repaints;
      key = now;
    }
  };
  Ticks(16);
  EXPECT_EQ(repaints, 0) << "nothing changed";
  UConfig.SoundThread.StartDigitalFilter ^= 0x2;
  Ticks(1);
  EXPECT_EQ(repaints, 1) << "a filter switched";
  UConfig.SoundThread.DigitalFilterBypass ^= 0x2;
  Ticks(1);
  EXPECT_EQ(repaints, 2) << "a filter bypassed";
  while ((MainTimer.iTimerTicks & 15) != 6) Ticks(1);
  Digimode_SetCenterFreq(1, 1234.0f);
  const double moved = Digimode_GetRxFrequency(1);
  ASSERT_NE(moved, 0.0);
  Ticks(14);
  EXPECT_EQ(repaints, 2) << "not before the counter's 5";
  Ticks(1);
  EXPECT_EQ(repaints, 3) << "the decoder moved";
  Ticks(16);
  EXPECT_EQ(repaints, 3);
  UConfig.SoundThread.StartDigitalFilter ^= 0x2;
  UConfig.SoundThread.DigitalFilterBypass ^= 0x2;
  Digimode_SetCenterFreq(1, 0.0f);
}

// The graph's hold after a mouse action counts the timer's own interval down.
TEST_F(MainTimerTest, TheGraphHoldCountsDownByTheTimersInterval) {
  Ticks(40);
  form->Timer1->setInterval(50);
  MainTimer.iGraphHold_ms = 120;
  Ticks(1);
  EXPECT_EQ(MainTimer.iGraphHold_ms, 70);
  Ticks(2);
  EXPECT_LE(MainTimer.iGraphHold_ms, 0);
  form->Timer1->setInterval(10);
}

// With another window of ours active, a macro button's hot key held down there runs its macro
// once; only after the combination was released does it run again. Without the modifier, or
// with the main window active (its message hook serves it then), the timer runs nothing.
TEST_F(MainTimerTest, AHotKeyHeldInAnotherOfOurWindowsRunsItsMacroOnce) {
  Ticks(21);
  for (T_MacroButton& b : MacroButtons) std::memset(&b, 0, sizeof b);
  MacroButtons[3].Options = 0x8;
  MacroButtons[3].Hotkey = 116 + 0x200;  // Ctrl+F5
  std::strcpy(MacroButtons[3].Commands, "hk=hk+1");
  // Each run of the button's macros marks the button as the one run last.
  const auto ran = [] {
    const bool run = WindowProcState.iLastMacroButton == 3;
    WindowProcState.iLastMacroButton = -1;
    return run;
  };
  WindowProcState.iLastMacroButton = -1;
  QWidget other;
  other.resize(200, 100);
  other.show();
  QApplication::setActiveWindow(&other);
  ASSERT_EQ(QApplication::activeWindow(), &other);
  const auto key = [&](QEvent::Type type, int k, Qt::KeyboardModifiers m) {
    QKeyEvent event(type, k, m);
    QCoreApplication::sendEvent(&other, &event);
  };
  key(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
  Ticks(2);
  EXPECT_FALSE(ran()) << "F5 without Ctrl";
  key(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
  Ticks(1);
  EXPECT_TRUE(ran()) << "Ctrl+F5 down";
  Ticks(3);
  EXPECT_FALSE(ran()) << "held: once";
  key(QEvent::KeyRelease, Qt::Key_F5, Qt::ControlModifier);
  Ticks(1);
  key(QEvent::KeyPress, Qt::Key_F5, Qt::ControlModifier);
  Ticks(2);
  EXPECT_TRUE(ran()) << "pressed again after the release";
  key(QEvent::KeyRelease, Qt::Key_F5, Qt::ControlModifier);
  Ticks(1);
  QApplication::setActiveWindow(form);
  key(QEvent::KeyPress, Qt::Key_F5, Qt::ControlModifier);
  Ticks(2);
  EXPECT_FALSE(ran()) << "the main window active";
  key(QEvent::KeyRelease, Qt::Key_F5, Qt::ControlModifier);
  key(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
  for (T_MacroButton& b : MacroButtons) std::memset(&b, 0, sizeof b);
}

// Brightness and contrast changed outside the sliders (the interpreter, a settings file) move the
// sliders; with ContrastSliderUsage 1 the second slider shows the saturation.
TEST_F(MainTimerTest, TheColourSlidersFollowBrightnessAndContrastChangedElsewhere) {
  Ticks(21);
  T_SpectrumChannelDisplay& c = UConfig.Display[0].Channels[0];
  const struct {
    int usage, brightness, contrast, saturation, shownSecond;
  } cases[] = {{0, 200, 40, 90, 40}, {1, 30, 40, 90, 90}};
  for (const auto& k : cases) {
    UConfig.ContrastSliderUsage = k.usage;
    c.ColorPalBrightness = k.brightness;
    c.ColorPalContrast = k.contrast;
    c.ColorPalSaturation = k.saturation;
    Ticks(32);  // a slow duty: on every 32nd tick at the latest
    EXPECT_EQ(form->SBR_Brightness->value(), k.brightness) << "usage " << k.usage;
    EXPECT_EQ(form->SBR_Contrast->value(), k.shownSecond) << "usage " << k.usage;
  }
  UConfig.ContrastSliderUsage = 0;
}

// At the program's exit the conditional actions see "terminating" in one more run, whether they
// run on the timer (Active bit 0x1) or after each line (0x2); while off they stay off.
TEST_F(MainTimerTest, TheExitRunsTheActiveConditionalActionsOnceMore) {
  Ticks(21);
  ASSERT_NE(SPECMAIN_Peers.RunExitActions, nullptr);
  T_ConditionalActionsConfig& table = UConfig.ConditionalActions;
  const struct {
    int active;
    int ran;
  } cases[] = {{0x0, 0}, {0x1, 1}, {0x2, 1}, {0x3, 1}};
  for (const auto& c : cases) {
    std::memset(&table, 0, sizeof table);
    std::strcpy(table.If[0], "terminating");
    std::strcpy(table.Then[0], "ca0=1");
    table.Active = c.active;
    CondActions = T_CondActionsState();
    EXPECT_EQ(SPECMAIN_Peers.RunExitActions(), c.ran) << c.active;
    EXPECT_EQ(CondActions.iRuns, c.ran) << c.active;
    EXPECT_EQ(CondActions.Flags[0] & 1, c.ran) << c.active << ": the run saw \"terminating\"";
  }
  std::memset(&table, 0, sizeof table);
}

// While the VFO and the radio are coupled (SDR Options bit 0x20) the VFO takes each frequency
// the radio reports once, on the next tick; a VFO moved here afterwards stays until the next one.
TEST_F(MainTimerTest, TheVfoFollowsEachFrequencyTheRadioReportsWhileTheyAreCoupled) {
  Ticks(21);
  ResetCapturingRig();
  UConfig.Sdr.NcoFreqHz = 1e6;
  UConfig.Sdr.Options &= ~0x20;
  const auto vfoField = [this] { return form->Ed_VFO->text().remove(' ').toDouble(); };
  Receive(0, "FE FE E0 94 00 00 50 01 14 00 FD");  // unsolicited: 14.015 MHz
  Ticks(1);
  EXPECT_DOUBLE_EQ(UConfig.Sdr.NcoFreqHz, 1e6) << "not coupled";
  UConfig.Sdr.Options |= 0x20;
  Ticks(1);
  EXPECT_DOUBLE_EQ(UConfig.Sdr.NcoFreqHz, 14015000.0);
  EXPECT_DOUBLE_EQ(vfoField(), 14015000.0);
  UConfig.Sdr.NcoFreqHz = 7e6;
  Ticks(2);
  EXPECT_DOUBLE_EQ(UConfig.Sdr.NcoFreqHz, 7e6) << "each report applied once";
  Receive(0, "FE FE E0 94 00 00 00 02 14 00 FD");  // 14.020 MHz
  Ticks(1);
  EXPECT_DOUBLE_EQ(UConfig.Sdr.NcoFreqHz, 14020000.0);
  EXPECT_DOUBLE_EQ(vfoField(), 14020000.0);
  UConfig.Sdr.Options &= ~0x20;
}

// The text beside the pointer stays while the pointer is over the displays and goes on the tick
// after it left them. While Qt has the displays under the pointer (from the window system's
// enter and leave events) the pointer is not asked for, and the text stays.
TEST_F(MainTimerTest, TheCursorTextGoesWhenThePointerLeavesTheDisplays) {
  Ticks(21);
  QWidget* displays = form->Grp_Spectra;
  form->MovingCursorText->show();
  QCursor::setPos(displays->mapToGlobal(displays->rect().center()));
  Ticks(1);
  EXPECT_TRUE(form->MovingCursorText->isVisible());
  QCursor::setPos(displays->mapToGlobal(QPoint(-5, displays->height() / 2)));
  Ticks(1);
  EXPECT_FALSE(form->MovingCursorText->isVisible());

  form->MovingCursorText->show();
  displays->setAttribute(Qt::WA_UnderMouse, true);  // entered, its leave not yet delivered
  Ticks(1);
  EXPECT_TRUE(form->MovingCursorText->isVisible());
  displays->setAttribute(Qt::WA_UnderMouse, false);  // the leave event
  Ticks(1);
  EXPECT_FALSE(form->MovingCursorText->isVisible());
}

// A replay of a marked region shows where it plays: while the marker frame is hidden, a frame
// three lines tall over the replayed band follows the player's time in the waterfall, and it goes
// once the replay ended.
TEST_F(MainTimerTest, TheReplayFrameFollowsThePlayerInTheWaterfallAndGoesAtTheEnd) {
  Ticks(21);
  const std::string wav = data.file("tone.wav");
  ASSERT_EQ(RunCommand("sox -n -r 8000 -b 16 " + ShellQuote(wav) + " synth 4 sine 1000").exitCode,
            0);
  T_FftParams& fft = UConfig.Fft[0].Params[0];
  UConfig.Fft[0].ConnectSpectrumTo = 1;
  fft.NrOfSamples = 1024;
  fft.WindowFunc = 2;
  fft.NeedPhaseInfo = 2;  // complex spectra, as the replay needs them
  T_SpectrumDisplayConfig& display = UConfig.Display[0];
  display.SpectrumActive = 1;
  display.SpectrumStyleNPos = 1;
  display.WaterScrollEnabled = 1;
  display.AutoScrollSpeed = 1;
  display.AutoScrollOverlap = 1;
  display.Channels[0].FreqMin = 0;
  display.Channels[0].FreqMax = 4000;
  UConfig.SpectrumPlayer = T_SpectrumPlayerConfig{};
  RequestAdaptConfig();
  Ticks(2);
  ASSERT_TRUE(AnalyseToTheEnd(wav));
  CSpectrumBuffer& buffer = MainObjects.SpectrumBuffer;
  T_SPECTRUM* line = NewDefaultSpectrum();
  ASSERT_TRUE(buffer.GetSpectrum(buffer.GetLatestIndex(), &line));
  const double newest = line->dblUnixTime;
  DeleteSpectrum(&line);
  T_MarkerFrame& marked = SpecDispState.MarkerFrame;
  ClearMarkerFrame(&marked);
  marked.iKind = 3;
  marked.iVisible = 1;
  marked.dblStart[0] = newest - 2;
  marked.dblEnd[0] = newest - 0.5;
  marked.dblStart[1] = 900;
  marked.dblEnd[1] = 1100;
  UConfig.SpectrumPlayer.Options = 0x1;
  ASSERT_TRUE(form->PM_MarkerFrame_ReplayClick());
  ASSERT_TRUE(SpectrumPlayer.IsPlaying());  // no sound thread here: it stays where it is
  const T_MarkerFrame& f = form->ReplayFrame;
  const double line_s = GetWaterfallSecondsPerLine(0);
  for (const double t : {newest - 2, newest - 1}) {
    SpectrumPlayer.SetPlayPosition(t);
    Ticks(1);
    EXPECT_DOUBLE_EQ(f.dblStart[0], t);
    EXPECT_DOUBLE_EQ(f.dblEnd[0], t + 3 * line_s);
    EXPECT_DOUBLE_EQ(f.dblStart[1], 900);
    EXPECT_DOUBLE_EQ(f.dblEnd[1], 1100);
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    ASSERT_TRUE(WaterfallPointToPixel(0, f.iChannel, 0, f.dblStart[0], 900, &x1, &y1));
    ASSERT_TRUE(WaterfallPointToPixel(0, f.iChannel, 0, f.dblEnd[0], 1100, &x2, &y2));
    const QRect shape = form->Shp_SpectrumMarkerRect->geometry();
    EXPECT_TRUE(form->Shp_SpectrumMarkerRect->isVisible()) << t;
    EXPECT_EQ(shape.top(), form->Img_Waterfall->y() + std::min(y1, y2)) << t;
    EXPECT_EQ(shape.left(), form->Img_Waterfall->x() + std::min(x1, x2)) << t;
  }
  SpectrumPlayer.Stop();
  Ticks(1);
  EXPECT_EQ(f.iVisible, 0);
  EXPECT_FALSE(form->Shp_SpectrumMarkerRect->isVisible());
  EXPECT_EQ(form->Grp_Cursor->title(), QString("Cursor"));
  CloseSpecReplayWindow();
}

namespace {

// The screen part of a pass: display frames at most once per refresh of the screen (60 Hz when
// the screen tells none) while the window can be seen, none while it cannot, and one at once on
// the first pass that sees it again.
TEST(MainTimerScreenPass, FramesFollowTheScreensRefreshAndTheWindowBeingSeen) {
  MainTimer = T_MainTimerState();
  const struct {
    bool seen;
    double now, rate;
    bool again, frame;
  } passes[] = {
      {true, 1.000, 60, false, true},   {true, 1.010, 60, false, false},
      {true, 1.017, 60, false, true},   {false, 1.040, 60, false, false},
      {false, 1.100, 60, false, false}, {true, 1.105, 60, true, true},
      {true, 1.110, 60, false, false},  {true, 1.122, 0, false, true},
      {true, 1.132, 0, false, false},   {true, 1.139, 0, false, true},
      {true, 1.156, 144, false, true},  {true, 1.163, 144, false, true},
      {true, 1.165, 144, false, false},
  };
  for (const auto& p : passes) {
    SCOPED_TRACE(testing::Message() << p.seen << " " << p.now << " " << p.rate);
    const T_ScreenPass pass = MainTimer_ScreenPass(p.seen, p.now, p.rate);
    EXPECT_EQ(pass.seen, p.seen);
    EXPECT_EQ(pass.again, p.again);
    EXPECT_EQ(pass.frame, p.frame);
    EXPECT_EQ(MainTimer.fWindowSeen, p.seen);
  }
  MainTimer = T_MainTimerState();
}

}  // namespace
