// The analysis road in the off-screen main window: a sox tone analysed from its file shows the
// newest line's time in Lab_TimeView (and the viewed line's when the rebuilt waterfall is
// scrolled back), runs the conditional actions after every line in their "on FFT" mode, and
// moves the peak-detecting read-out cursor with the new lines; the status window follows a
// stream's open and keeps its problem a moment.
#include "analyser/main/analysis_window_hooks.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "analyser/audio/engine/sound_module.h"
#include "analyser/audio/engine/sound_peers.h"
#include "analyser/common/clock.h"
#include "analyser/common/safe_string.h"
#include "analyser/display/display_layout.h"
#include "analyser/display/display_state.h"
#include "analyser/main/analysis_input.h"
#include "analyser/main/analysis_state.h"
#include "analyser/main/capture_to_file.h"
#include "analyser/main/command_line.h"
#include "analyser/main/conditional_actions.h"
#include "analyser/main/file_feed.h"
#include "analyser/main/main_objects.h"
#include "analyser/main/main_timer_state.h"
#include "analyser/main/main_window_fixture.h"
#include "analyser/main/new_spectra.h"
#include "analyser/main/pointer_text.h"
#include "analyser/main/splash_screen.h"
#include "analyser/main/startup_state.h"
#include "analyser/main/waterfall_redraw.h"
#include "analyser/settings/user_config.h"
#include "analyser/spectrum/spectrum_record.h"
#include "analyser/testing/test_tools.h"

namespace {

class AnalysisInWindow : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    form->resize(1024, 600);
    QCoreApplication::processEvents();
    T_SpectrumDisplayConfig& d = UConfig.Display[0];
    d.SpectrumActive = 1;
    d.SpectrumStyleNPos = 1;  // graph and waterfall
    d.WaterScrollEnabled = 1;
    d.WaterScrollInterval = 0.1;
    d.Channels[0].FreqMin = 0;
    d.Channels[0].FreqMax = 4000;
    UConfig.Fft[0].Params[0].NrOfSamples = 1024;
    UConfig.WaveAnalysis.WaveAnalysisSp = 1;
    MainObjects.SpectrumBuffer.Allocate(16 << 20, nullptr, 1, 2048, 0, 0);
    ArrangeDisplayImages(&MainObjects.Display, ARRANGE_RESIZE | ARRANGE_CLEAR_WATERFALL);
    wav = data.file("tone.wav");
    ASSERT_EQ(RunCommand("sox -n -r 8000 -b 16 " + ShellQuote(wav) + " synth 3 sine 1000 vol 0.5")
                  .exitCode,
              0);
  }
  void TearDown() override {
    CloseAudioInputFile();
    MainObjects.SpectrumBuffer.Free();
    MainWindowTest::TearDown();
  }
  // Opens the tone and analyses it for `ticks` ticks of the main timer's file step.
  void Analyse(int ticks) {
    std::strcpy(AudioPlaylist.Entries[0], wav.c_str());
    AudioPlaylist.Count = 1;
    AudioPlaylist.CurrentIndex = 0;
    ASSERT_TRUE(OpenAudioInputForAnalysis(&AudioPlaylist, FILE_INPUT_ANALYSE, 1, 0));
    Ticks(ticks);
  }
  static void Ticks(int ticks) {
    for (int i = 0; i < ticks && AnalyseAudioFileTick(&MainObjects.Display); ++i) {
    }
  }
  static std::string TimeShownFor(double t) { return TimeOfDay(t + TIM_TimeZoneOffset_sec.load()); }
  std::string wav;
};

// The seconds per waterfall line of a file analysis follow the scroll-interval mode alone, at any
// speed: half an FFT (1024 points at 8 kS/s), the whole file over the waterfall's lines, or the
// waterfall's 0.1 s, which also stands where the whole-file formula gives none (a file shorter
// than one FFT).
TEST_F(AnalysisInWindow, TheAnalysisIntervalFollowsTheScrollMode) {
  const std::string shortWav = data.file("short.wav");
  ASSERT_EQ(
      RunCommand("sox -n -r 8000 -b 16 " + ShellQuote(shortWav) + " synth 0.1 sine 1000").exitCode,
      0);
  const int lines = std::max(SpecDispState.Analysers[0].iLineCapacity, 1);
  const struct {
    int speed, scrollMode;
    bool shortFile;
    double interval;
  } cases[] = {
      {2, 1, false, 1024 * 0.5 / 8000},
      {2, 0, false, 0.1},
      {1, 2, false, (24000 - 1024) / 8000.0 / lines},
      {2, 2, true, 0.1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.speed << " " << c.scrollMode << " " << c.shortFile);
    UConfig.WaveAnalysis.WaveAnalysisSp = c.speed;
    UConfig.WaveAnalysis.WaveAnalysisScMode = c.scrollMode;
    std::strcpy(AudioPlaylist.Entries[0], (c.shortFile ? shortWav : wav).c_str());
    AudioPlaylist.Count = 1;
    AudioPlaylist.CurrentIndex = 0;
    ASSERT_TRUE(OpenAudioInputForAnalysis(&AudioPlaylist, FILE_INPUT_ANALYSE, 1, 0));
    EXPECT_NEAR(Analysis.dblFileAnalysisInterval, c.interval, 1e-9);
    EXPECT_NEAR(SpecDispState.Analysers[0].dblSecondsPerLine, c.interval, 1e-9);
    CloseAudioInputFile();
  }
}

// The sound thread's word that it rewound a looped file in a fast analysis reaches the main
// window through its peer: at the next step the view is back at the newest line and the waterfall
// is rebuilt.
TEST_F(AnalysisInWindow, ARewoundFastAnalysisStartsItsViewAgain) {
  UConfig.WaveAnalysis.WaveAnalysisSp = 2;
  Analyse(5);
  ASSERT_NE(SOUND_Peers.RestartFileAnalysis, nullptr);
  Analysis.iViewOffset = 3;
  SpecDispState.fDisplaysOutdated = false;
  RestartFileAnalysisIfRequested();
  EXPECT_EQ(Analysis.iViewOffset, 3) << "nothing asked";
  std::thread([] { SOUND_Peers.RestartFileAnalysis(); }).join();  // as the sound thread calls it
  RestartFileAnalysisIfRequested();
  EXPECT_EQ(Analysis.iViewOffset, 0);
  EXPECT_TRUE(SpecDispState.fDisplaysOutdated);
}

// The direct feed from a playlist of two files: the call that meets the end of the first opens
// the second but tells the truth about itself (nothing read); the next call reads the second.
TEST_F(AnalysisInWindow, TheFeedThatOpensTheNextEntryReportsWhatItRead) {
  const std::string second = data.file("second.wav");
  ASSERT_EQ(
      RunCommand("sox -n -r 8000 -b 16 " + ShellQuote(second) + " synth 0.2 sine 500").exitCode, 0);
  const std::string first = data.file("first.wav");
  ASSERT_EQ(
      RunCommand("sox -n -r 8000 -b 16 " + ShellQuote(first) + " synth 0.1 sine 1000").exitCode, 0);
  std::strcpy(AudioPlaylist.Entries[0], first.c_str());
  std::strcpy(AudioPlaylist.Entries[1], second.c_str());
  AudioPlaylist.Count = 2;
  AudioPlaylist.CurrentIndex = 0;
  ASSERT_TRUE(OpenAudioInputForAnalysis(&AudioPlaylist, FILE_INPUT_ANALYSE, 1, 0));
  EXPECT_TRUE(FeedFftInputFromFile(0, 100000, 4096)) << "the first file's 800 points";
  EXPECT_FALSE(FeedFftInputFromFile(0, 100000, 4096)) << "its end: nothing read";
  EXPECT_EQ(AudioPlaylist.CurrentIndex, 1);
  EXPECT_TRUE(FeedFftInputFromFile(0, 100000, 4096)) << "the second file";
}

TEST_F(AnalysisInWindow, TheNewestLinesTimeAndTheViewedLinesTimeAreShown) {
  form->Lab_TimeView->setText("");
  Analyse(3);
  T_SPECTRUM* newest = NewDefaultSpectrum();
  CSpectrumBuffer& buffer = MainObjects.SpectrumBuffer;
  ASSERT_GT(buffer.GetLatestIndex(), 20);
  ASSERT_TRUE(buffer.GetSpectrum(buffer.GetLatestIndex(), &newest));
  EXPECT_EQ(form->Lab_TimeView->text().toStdString(), TimeShownFor(newest->dblUnixTime));
  // Scrolled back by 20 lines, the rebuilt waterfall names the time of its top line.
  Analysis.iViewOffset = 20;
  ResetDisplayHistory(&SpecDispState.Analysers[0]);
  form->Lab_TimeView->setText("");
  RedrawWaterfallFromBuffer(&MainObjects.Display);
  ASSERT_TRUE(buffer.GetSpectrum(buffer.GetLatestIndex() - 20, &newest));
  EXPECT_EQ(form->Lab_TimeView->text().toStdString(), TimeShownFor(newest->dblUnixTime));
  DeleteSpectrum(&newest);
  Analysis.iViewOffset = 0;
}

TEST_F(AnalysisInWindow, ConditionalActionsOnFftRunAfterEveryLine) {
  CondActions = T_CondActionsState();
  std::memset(&UConfig.ConditionalActions, 0, sizeof UConfig.ConditionalActions);
  UConfig.ConditionalActions.Active = 0x2;  // on FFT
  std::strcpy(UConfig.ConditionalActions.If[0], "new_spectrum");
  std::strcpy(UConfig.ConditionalActions.Then[0], "lines=1");
  Analyse(2);
  const int64_t lines = MainObjects.SpectrumBuffer.GetLatestIndex() + 1;
  ASSERT_GT(lines, 5);
  EXPECT_EQ(CondActions.iRuns, lines);
  EXPECT_EQ(CondActions.iExecuted, lines) << "each run sees the line made just before it";
  std::memset(&UConfig.ConditionalActions, 0, sizeof UConfig.ConditionalActions);
}

TEST_F(AnalysisInWindow, APeakDetectingCursorReadsTheNewLinesWithoutAMouseMove) {
  UConfig.PeakDetCursor = 1;
  PeakDetCursorFreq = 1000;
  UConfig.ReadCursorMode = 1;
  form->iCursorGroupMode = 1;
  Analyse(1);
  // A move over the graph takes the newest line as the cursor's spectrum; then the lines go on
  // without the mouse.
  SendMouse(form->Img_SpectrumPlot, QEvent::MouseMove, QPoint(100, 40), Qt::NoButton, Qt::NoButton);
  form->Mem_Cursor->setPlainText("");
  MainClock += 1;  // the main timer's clock, which spaces the graph's paints
  Ticks(1);
  // Line 1 is the tone's peak, read from the line made after the move.
  const std::string text = form->Mem_Cursor->toPlainText().toStdString();
  char* unit = nullptr;
  double f = std::strtod(text.c_str(), &unit);
  if (unit != nullptr && std::strncmp(unit, " kHz", 4) == 0) f *= 1000;
  EXPECT_NEAR(f, 1000, 1) << text;
  UConfig.PeakDetCursor = 0;
  UConfig.ReadCursorMode = 0;
}

// While the main window is minimised the peak-detecting read-out and the graph wait for the new
// lines; a capture brings the graph up to date, and the first pass after the restore shows both,
// without a new line.
TEST_F(AnalysisInWindow, WhileMinimisedTheReadoutAndGraphWaitForTheFirstPassAfterTheRestore) {
  for (int i = 0; i < 21; ++i) form->Timer1Timer();  // the start-up countdown
  UConfig.PeakDetCursor = 1;
  const int options = UConfig.ReadCursorOpts;
  UConfig.ReadCursorOpts = 0;  // the cursor stays at its frequency wherever the pointer is
  PeakDetCursorFreq = 1000;
  UConfig.ReadCursorMode = 1;
  form->iCursorGroupMode = 1;
  Analyse(1);
  SendMouse(form->Img_SpectrumPlot, QEvent::MouseMove, QPoint(100, 40), Qt::NoButton, Qt::NoButton);
  const T_Bitmap& graph = MainObjects.Display.Img_SpectrumPlot.Bitmap;
  const auto Memo = [this] { return form->Mem_Cursor->toPlainText().toStdString(); };

  form->showMinimized();
  ASSERT_TRUE(form->isMinimized());
  Analysis.fPlaybackPaused = 1;  // the passes analyse nothing themselves
  form->Timer1Timer();
  ASSERT_FALSE(MainTimer.fWindowSeen);
  form->Mem_Cursor->setPlainText("");
  qint64 painted = graph.cacheKey();
  const int64_t lines = MainObjects.SpectrumBuffer.GetLatestIndex();
  MainClock += 1;  // the main timer's clock, which spaces the graph's paints
  Ticks(1);
  ASSERT_GT(MainObjects.SpectrumBuffer.GetLatestIndex(), lines) << "a new line was made";
  EXPECT_EQ(Memo(), "") << "the memo waits";
  EXPECT_EQ(graph.cacheKey(), painted) << "the graph waits";
  CaptureScreenToFile(data.file("minimised.png").c_str(), 90, CAPTURE_FROM_PROGRAM, nullptr);
  EXPECT_NE(graph.cacheKey(), painted) << "a capture takes the graph of this moment";
  painted = graph.cacheKey();
  MainClock += 1;
  Ticks(1);
  EXPECT_EQ(graph.cacheKey(), painted);

  form->showNormal();
  ASSERT_FALSE(form->isMinimized());
  form->Timer1Timer();
  EXPECT_TRUE(MainTimer.fWindowSeen);
  EXPECT_NE(graph.cacheKey(), painted) << "the graph of the last line";
  const std::string memo = Memo();
  double f = std::strtod(memo.c_str(), nullptr);
  if (memo.find("kHz") < memo.find('\n')) f *= 1000;
  EXPECT_NEAR(f, 1000, 1) << memo;
  Analysis.fPlaybackPaused = 0;
  UConfig.ReadCursorOpts = options;
  UConfig.PeakDetCursor = 0;
  UConfig.ReadCursorMode = 0;
}

// The status window shows the steps of a stream's open; a stream that does not open leaves its
// problem there for 200 ms of the main timer (20 of its 10-ms ticks). An open hides the window;
// a file that does not open does not show it.
TEST_F(AnalysisInWindow, TheStatusWindowKeepsTheProblemOfAStreamForTwentyTicks) {
  for (int i = 0; i < 21; ++i) form->Timer1Timer();  // the start-up countdown
  ASSERT_TRUE(SplashScreen_OpenAndInitInstance(false));
  SplashScreen_Hide();
  std::strcpy(AudioPlaylist.Entries[0], "http://127.0.0.1:1/nothing.ogg");
  AudioPlaylist.Count = 1;
  AudioPlaylist.CurrentIndex = 0;
  EXPECT_FALSE(OpenAudioInputForAnalysis(&AudioPlaylist, FILE_INPUT_ANALYSE, 1, 0));
  char error[84] = "";
  SoundModule.InputFile.GetLastErrorText(error, sizeof error);
  ASSERT_NE(error[0], '\0');
  EXPECT_TRUE(StartupState.hSplashWnd->isVisible());
  EXPECT_STREQ(StartupState.szSplashInfo, error);
  int ticks = 0;
  while (StartupState.hSplashWnd->isVisible() && ++ticks < 100) form->Timer1Timer();
  EXPECT_EQ(ticks, 20);
  SafeStrCopy(StartupState.szSplashInfo, "kept", sizeof StartupState.szSplashInfo);
  std::strcpy(AudioPlaylist.Entries[0], data.file("missing.wav").c_str());
  EXPECT_FALSE(OpenAudioInputForAnalysis(&AudioPlaylist, FILE_INPUT_ANALYSE, 1, 0));
  EXPECT_FALSE(StartupState.hSplashWnd->isVisible());
  EXPECT_STREQ(StartupState.szSplashInfo, "kept");
  SplashScreen_Show();
  Analyse(1);
  EXPECT_FALSE(StartupState.hSplashWnd->isVisible()) << "hidden by the open";
}

}  // namespace
