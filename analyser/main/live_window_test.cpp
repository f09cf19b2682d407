// The main window running as the program runs it: its timer on the event loop, the sound thread
// made by the start-up and resumed by the pass, the engine's flags read through the main
// window's peers; a sox-made sweep given on the command line and analysed through the sound
// thread (mode 3), and one played in real time into a JACK dummy server and captured through
// ALSA's jack PCM, each line of the 1920-pixel waterfall checked against numpy; the counters of
// the live run and a picture of the window; AdaptConfig's rebuilds while a feed is captured.
#include <sys/resource.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>

#include <gtest/gtest.h>

#include "alsa_file_pcm.h"
#include "alsa_jack_pcm.h"
#include "fifo_feed.h"
#include "jack_dummy_server.h"
#include "jack_file_player.h"
#include "analyser/audio/engine/big_buffer.h"
#include "analyser/audio/engine/sound_module.h"
#include "analyser/audio/engine/sound_thread.h"
#include "analyser/common/clock.h"
#include "analyser/common/safe_string.h"
#include "analyser/common/widgets/widget_test_support.h"
#include "analyser/display/display_state.h"
#include "analyser/display/palettes.h"
#include "analyser/audio/engine/monitor_slots.h"
#include "analyser/plots/scopes/monitor_scope.h"
#include "analyser/main/window_numbers.h"
#include "analyser/main/plot_windows.h"
#include "analyser/main/analyser_pump.h"
#include "analyser/main/analysis_input.h"
#include "analyser/main/analysis_input_buffers.h"
#include "analyser/main/analysis_state.h"
#include "analyser/main/command_line.h"
#include "analyser/main/main_objects.h"
#include "analyser/main/adapt_config.h"
#include "analyser/main/main_timer_state.h"
#include "analyser/main/main_window.h"
#include "analyser/main/main_window_fixture.h"
#include "analyser/main/specmain_peers.h"
#include "analyser/main/startup_state.h"
#include "platform/ipc/endpoint.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/scripting/cli_spectrum_source.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/shell_values.h"
#include "analyser/settings/user_config.h"
#include "analyser/spectrum/spectrum_record.h"
#include "analyser/testing/test_tools.h"
#include "platform/files/temp_folder.h"

namespace {

constexpr int kRate = 48000;
constexpr int kFft = 4096;
constexpr int kWidth = 1920;
constexpr double kLine = 0.1;  // seconds per waterfall line

std::string ModelScript() {
  return std::string(STATION_SOURCE_DIR) + "/analyser/main/testdata/sweep_peaks.py";
}

std::string MakeSweep(const platform::files::TempFolder& folder, int seconds) {
  const std::string wav = folder.file("sweep.wav");
  const CommandResult sox = RunCommand("sox -n -r 48000 -b 16 " + ShellQuote(wav) + " synth " +
                                       std::to_string(seconds) + " sine 200:3000 vol 0.5");
  EXPECT_EQ(sox.exitCode, 0) << sox.output;
  return wav;
}

// The palette index of every colour of the first channel's adjusted palette: the waterfall's
// "brightest" pixel is the one of the highest index (labels and grids are off).
std::map<QRgb, int> PaletteIndices() {
  std::map<QRgb, int> indices;
  const QList<QRgb> colours = PaletteColourTable(&SpecDispState.AdjustedPalettes[0][0]);
  for (int i = 0; i < colours.size(); ++i) indices[colours[i] | 0xFF000000u] = i;
  return indices;
}

int BrightestColumn(const T_Bitmap& bitmap, int y, const std::map<QRgb, int>& indices) {
  const QRgb* row = reinterpret_cast<const QRgb*>(bitmap.constScanLine(y));
  int best = -1, level = -1;
  for (int x = 0; x < bitmap.width(); ++x) {
    const auto found = indices.find(row[x] | 0xFF000000u);
    if (found != indices.end() && found->second > level) {
      level = found->second;
      best = x;
    }
  }
  return best;
}

// What the sweep check found: lines inside the sweep, the latency numpy's model needed.
struct T_SweepCheck {
  int checked = 0;
  double lag_s = 0;
};

// Every waterfall row that shows a line made since `firstIndex`: the brightest column against
// numpy's column of the sweep at that line's time, `origin` being the UTC of the file's first
// sample. The one constant numpy may add to all times (the capture's latency) is searched within
// +-`maxLag` seconds.
T_SweepCheck ExpectSweepFollowed(const std::string& wav, int64_t firstIndex, double origin,
                                 double maxLag) {
  T_SweepCheck result;
  const T_Bitmap& bitmap = MainObjects.Display.Img_Waterfall.Bitmap;
  EXPECT_EQ(bitmap.width(), kWidth);
  const std::map<QRgb, int> indices = PaletteIndices();
  CSpectrumBuffer& buffer = MainObjects.SpectrumBuffer;
  const int64_t latest = buffer.GetLatestIndex();
  const int rows = static_cast<int>(std::min<int64_t>(latest - firstIndex + 1, bitmap.height()));
  T_SPECTRUM* spectrum = NewDefaultSpectrum();
  std::ostringstream lines;
  for (int y = 0; y < rows; ++y) {
    if (!buffer.GetSpectrum(latest - y, &spectrum)) {
      ADD_FAILURE() << "no stored line " << latest - y;
      break;
    }
    lines << std::llround((spectrum->dblUnixTime - origin) * kRate) << " "
          << BrightestColumn(bitmap, y, indices) << "\n";
  }
  DeleteSpectrum(&spectrum);
  const std::string input = wav + ".lines";
  WriteWholeFile(input, lines.str());
  const int lag = static_cast<int>(maxLag * kRate);
  const CommandResult model =
      RunCommand("/usr/bin/python3 " + ShellQuote(ModelScript()) + " " + ShellQuote(wav) + " " +
                 std::to_string(kFft) + " " + std::to_string(kWidth) + " 24000 " +
                 std::to_string(-lag) + " " + std::to_string(lag) + " 48 < " + ShellQuote(input));
  EXPECT_EQ(model.exitCode, 0) << model.output;
  std::istringstream out(model.output);
  std::string word;
  out >> word >> result.lag_s;
  EXPECT_EQ(word, "lag") << model.output;
  result.lag_s /= kRate;
  std::istringstream measured(lines.str());
  int64_t centre;
  int column, y = 0;
  double expected;
  while (measured >> centre >> column && out >> expected) {
    if (expected >= 0) {
      EXPECT_NEAR(column, expected, 2) << "row " << y << " at sample " << centre;
      ++result.checked;
    }
    ++y;
  }
  EXPECT_EQ(y, rows);
  return result;
}

// Each line the pump stores (by its index in the spectrum buffer), with the ring index of its
// block's first value and the oldest index the ring held just then: the FFT export's hook runs
// after every stored line (and still runs the export).
struct T_StoredLine {
  int64_t block;     // index of the line's block in the first channel's ring
  int64_t oldest;    // the ring's oldest index when the line was stored
  long double zero;  // the UTC of the ring's index 0 by its newest block's time then
};

class TStoredLineLog {
 public:
  TStoredLineLog() : export_(PumpHooks.ExportOnTimer) {
    Exported() = export_;
    Log().clear();
    PumpHooks.ExportOnTimer = Record;
  }
  ~TStoredLineLog() { PumpHooks.ExportOnTimer = export_; }
  TStoredLineLog(const TStoredLineLog&) = delete;
  TStoredLineLog& operator=(const TStoredLineLog&) = delete;

  // What was seen when the line of that index was stored; none for a line not seen.
  static std::optional<T_StoredLine> Of(int64_t line) {
    const auto found = Log().find(line);
    if (found == Log().end()) return std::nullopt;
    return found->second;
  }

 private:
  static std::map<int64_t, T_StoredLine>& Log() {
    static std::map<int64_t, T_StoredLine> log;
    return log;
  }
  static void (*&Exported())() {
    static void (*chained)() = nullptr;
    return chained;
  }
  static void Record() {
    T_BigBufStatus st{};
    if (BigBuf_GetStatus(AnalyserInputBuffer(0), &st))
      Log()[MainObjects.SpectrumBuffer.GetLatestIndex()] = {
          Analysis.llLastIndex, st.OldestIndex,
          st.UnixTimeNewest - st.NewestIndex / st.DecimatedSampleRate};
    if (Exported()) Exported()();
  }

  void (*export_)();
};

// The steps between the stored lines first .. last of a live analysis that may fall behind: one
// line interval (its block one step further in the ring), or longer where the pump found the
// block due next already overwritten and went on at the oldest value the ring still held (the
// live driver keeps up with the input so). Every step in time equals the step of its blocks in
// the ring: the lines follow their samples across a skip. Anything else (a line doubled or out of
// order, a skip over values the ring still held) is wrong; `skipped_s` sums what the skips left
// out. Where the input's own time stamps jumped between two lines (the ring's index 0 moved in
// time: the sound thread's clock as the file ends), the pump follows the new times, and the step
// is only counted. The step to the line after `last` (past the file's end, in a ring that may
// start anew) only tells whether the file's last blocks were skipped.
struct T_LineSteps {
  int wrong = 0;
  int skips = 0;
  double skipped_s = 0;
  int timeJumps = 0;
  int64_t firstJump = -1;  // the line after the first jump
};

T_LineSteps CheckLiveLineSteps(int64_t first, int64_t last) {
  const int64_t latest = MainObjects.SpectrumBuffer.GetLatestIndex();
  constexpr int64_t kStep = kRate / 10;  // ring values per line
  T_LineSteps result;
  T_SPECTRUM* a = NewDefaultSpectrum();
  T_SPECTRUM* b = NewDefaultSpectrum();
  for (int64_t i = first + 1; i <= std::min(last + 1, latest); ++i) {
    std::optional<T_StoredLine> was, is;
    if (MainObjects.SpectrumBuffer.GetSpectrum(i - 1, &a) &&
        MainObjects.SpectrumBuffer.GetSpectrum(i, &b)) {
      was = TStoredLineLog::Of(i - 1);
      is = TStoredLineLog::Of(i);
    }
    if (!was || !is) {
      ADD_FAILURE() << "line " << i << " or the one before not stored as seen";
      ++result.wrong;
      continue;
    }
    if (std::fabs(static_cast<double>(is->zero - was->zero)) > 1e-4) {
      if (result.timeJumps++ == 0) result.firstJump = i;
      continue;
    }
    const double step = b->dblUnixTime - a->dblUnixTime;
    const int64_t due = was->block + kStep;
    const int64_t jump = is->block - due;  // values left out; negative: a line doubled
    const bool overwritten = due < is->oldest && is->block <= is->oldest;
    const bool followsSamples =
        std::fabs(step - static_cast<double>(is->block - was->block) / kRate) <= 1e-5;
    const bool right = i > last || (followsSamples && (jump == 0 || (jump > 0 && overwritten)));
    if (!right) {
      ADD_FAILURE() << "line " << i << ": " << step << " s and " << is->block - was->block
                    << " values after the one before; the ring began " << is->oldest - due
                    << " values after the block due";
      ++result.wrong;
    } else if (jump > 0 && due < is->oldest) {
      ++result.skips;
      result.skipped_s += static_cast<double>(std::min(is->block, is->oldest) - due) / kRate;
    }
  }
  DeleteSpectrum(&a);
  DeleteSpectrum(&b);
  return result;
}

// The newest stored line whose block lies inside the first `seconds` of the file, from `first`
// on; `origin` is the UTC of the first line's block start, `lag_s` where that block starts in the
// file.
int64_t LastLineOfTheFile(int64_t first, double origin, double lag_s, double seconds) {
  int64_t last = first - 1;
  T_SPECTRUM* line = NewDefaultSpectrum();
  for (int64_t i = first; MainObjects.SpectrumBuffer.GetSpectrum(i, &line); ++i) {
    if (line->dblUnixTime - origin + lag_s + 0.5 * kFft / kRate > seconds + 1e-6) break;
    last = i;
  }
  DeleteSpectrum(&line);
  return last;
}

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
         1e-6 * (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

class LiveWindow : public MainWindowTest {
 protected:
  LiveWindow() { instanceNumber = 3; }
  void SetUp() override {
    MainTimer = T_MainTimerState();
    MainWindowTest::SetUp();
  }
  void BeforeShow() override {
    LiveSettings();
    form->resize(kWidth + 140, 900);
  }
  void TearDown() override {
    if (form != nullptr) form->Timer1->stop();
    MainWindowTest::TearDown();
  }

  // A 4096-point Hann FFT of the first channel over 0..24 kHz, 0.1 s lines on a scrolling
  // waterfall without labels or grids; capture from ALSA's "default" device, no output.
  static void LiveSettings() {
    SafeStrCopy(MConfig.AudioInputDeviceOrDriver, "default",
                sizeof MConfig.AudioInputDeviceOrDriver);
    SafeStrCopy(MConfig.AudioOutputDeviceOrDriver, "default",
                sizeof MConfig.AudioOutputDeviceOrDriver);
    MConfig.AudioChunkSize_ms = 50;
    UConfig.SampleRate = kRate;
    UConfig.BitsPerSample = 16;
    UConfig.SampleRateDivisor = 1;
    T_SoundThreadConfig& st = UConfig.SoundThread;
    st.ADC_Channels = 1;
    st.ChainBothChannels = 0;
    st.StartSoundThread = 1;
    st.StartSoundInput = 1;
    st.StartSoundOutput = 0;
    st.PrimaryTimeSource = 0;
    UConfig.WaveAnalysis.PlayInLoops = 0;
    T_FftParams& set = UConfig.Fft[0].Params[0];
    set.NrOfSamples = kFft;
    set.WindowFunc = 2;
    set.PhysicalUnit = 9;
    set.ComplexFFT = 0;
    T_SpectrumDisplayConfig& d = UConfig.Display[0];
    d.SpectrumActive = 1;
    d.SpectrumStyleNPos = 1;
    d.WaterScrollEnabled = 1;
    d.WaterScrollInterval = kLine;
    d.AutoScrollSpeed = 0;
    d.WaterLineWidth = 1;
    d.WaterTimeGrid = 0;
    d.WaterFreqGrid = 0;
    d.Channels[0].FreqMin = 0;
    d.Channels[0].FreqMax = 24000;
    d.Channels[0].AmplMin = -100;
    d.Channels[0].AmplMax = 0;
  }

  // Runs the event loop (the main timer among it) until `done` or the time is up.
  static bool RunUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer poll;
    bool result = false;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      result = done();
      if (result || clock.elapsed() > timeoutMs) loop.quit();
    });
    poll.start(20);
    loop.exec();
    return result;
  }

  // Starts the timer and waits until the start-up made and resumed the sound thread; then makes
  // the waterfall 1920 pixels wide.
  void Start() {
    form->Timer1->start();
    ASSERT_TRUE(RunUntil(
        [] {
          return SoundModule.SoundThread != nullptr && !SoundModule.SoundThread->IsSuspended();
        },
        10000));
    for (int i = 0; i < 4; ++i) {
      const int width = MainObjects.Display.Img_Waterfall.Bitmap.width();
      if (width == kWidth) break;
      form->resize(form->width() + kWidth - width, form->height());
      RunUntil([] { return false; }, 200);
    }
    ASSERT_EQ(MainObjects.Display.Img_Waterfall.Bitmap.width(), kWidth);
  }

  static int64_t Latest() { return MainObjects.SpectrumBuffer.GetLatestIndex(); }

  // Consecutive stored lines from `first` on are one line interval apart: nothing lost or doubled.
  static int LineSteps(int64_t first) {
    T_SPECTRUM* a = NewDefaultSpectrum();
    T_SPECTRUM* b = NewDefaultSpectrum();
    int wrong = 0;
    for (int64_t i = first + 1; i <= Latest(); ++i) {
      if (!MainObjects.SpectrumBuffer.GetSpectrum(i - 1, &a) ||
          !MainObjects.SpectrumBuffer.GetSpectrum(i, &b) ||
          std::fabs(b->dblUnixTime - a->dblUnixTime - kLine) > 1e-6) {
        ++wrong;
      }
    }
    DeleteSpectrum(&a);
    DeleteSpectrum(&b);
    return wrong;
  }
};

TEST_F(LiveWindow, TheEnginesFlagsReachThePassThroughThePeers) {
  platform::testing::TAlsaFilePcm alsa;  // no capture device: the thread runs without input
  Start();
  EXPECT_EQ(SPECMAIN_Peers.SoundThreadSuspended(), 0);
  EXPECT_EQ(SPECMAIN_Peers.ProcessingChannels(), 1);
  // The thread turned the processing off: the question comes once; Yes turns it on again.
  static std::vector<std::string> asked;
  asked.clear();
  MainTimerHooks.AskOverload = [](const char* text) { asked.emplace_back(text); };
  SoundModule.Thread.ProcessingDisabled.store(1);
  RunUntil([] { return false; }, 200);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].rfind("The PC seems to be overloaded", 0), 0u);
  MainTimer_OnOverloadAnswer(1);
  EXPECT_EQ(SoundModule.Thread.ProcessingDisabled.load(), 0);
  // An output device of another rate asks for 44100: asked once, Yes makes it the setting.
  MainTimerHooks.AskSampleRate = [](const char* text) { asked.emplace_back(text); };
  SoundModule.Thread.OutputRateWanted.store(44100);
  RunUntil([] { return false; }, 200);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_NE(asked[1].find("changed to 44100 samples/second"), std::string::npos) << asked[1];
  EXPECT_NE(asked[1].find("runs at 48000 samples/second"), std::string::npos) << asked[1];
  MainTimer_OnSampleRateAnswer(1);
  EXPECT_EQ(UConfig.SampleRate, 44100);
  EXPECT_EQ(SPECMAIN_Peers.RequiredSampleRate(), 0) << "the setting has the rate now";
  SoundModule.Thread.OutputRateWanted.store(0);
  // The thread ends: its stop indicator rises and the status line says so.
  ASSERT_EQ(SPECMAIN_Peers.TerminateSoundThread(), 1);
  EXPECT_GT(SPECMAIN_Peers.SoundThreadStopIndicator(), 0);
  RunUntil([] { return std::strcmp(SpecDispState.StatusTexts[12], "Audio Thread Stopped") == 0; },
           2000);
  EXPECT_STREQ(SpecDispState.StatusTexts[12], "Audio Thread Stopped");
}

TEST_F(LiveWindow, SweepFilesOnTheCommandLineRunThroughTheSoundThreadAndFollowNumpy) {
  platform::testing::TAlsaFilePcm alsa;  // no capture device: the files are the input
  const std::string wav = MakeSweep(data, 8);
  const std::string ogg = data.file("sweep.ogg");
  ASSERT_EQ(RunCommand("oggenc -Q -o " + ShellQuote(ogg) + " " + ShellQuote(wav)).exitCode, 0);
  Start();
  const TStoredLineLog stored;
  constexpr int kSeconds = 8;
  constexpr double kMaxLag = 0.5;
  for (const std::string& file : {wav, ogg}) {
    SCOPED_TRACE(file);
    const int64_t first = Latest() + 1;
    CommandLine_BeginPass();
    ParseCommandLine(CMDLINE_FROM_TIMER, 1, file.c_str());
    ASSERT_EQ(CmdLine.fPlaylistFromCommandLine, 1);
    ASSERT_TRUE(
        RunUntil([] { return Analysis.iFileInputMode == FILE_INPUT_ANALYSE_AND_PLAY; }, 5000));
    // The end of the file closes the input (the sound thread reports it, the pass closes it).
    ASSERT_TRUE(RunUntil([] { return Analysis.iFileInputMode == FILE_INPUT_NONE; }, 30000));
    // The lines' times count from the file's first sample: the first block's centre is sample
    // 2048 unless the acquisition began later (the search finds the lag).
    T_SPECTRUM* line = NewDefaultSpectrum();
    ASSERT_TRUE(MainObjects.SpectrumBuffer.GetSpectrum(first, &line));
    const double origin = line->dblUnixTime - 0.5 * kFft / kRate;
    DeleteSpectrum(&line);
    // The file is played in real time and the pump may still be behind it: it goes on until no
    // block of the file is left for it, in the ring or ahead of the analysis time.
    ASSERT_TRUE(RunUntil(
        [origin] {
          T_BigBufStatus st{};
          if (!BigBuf_GetStatus(AnalyserInputBuffer(0), &st)) return false;
          const long double end =
              std::min<long double>(st.UnixTimeNewest, origin + kSeconds + kMaxLag);
          return Analysis.AnalysisTime + static_cast<double>(kFft) / kRate > end;
        },
        30000));
    form->Timer1->stop();
    const T_SweepCheck check = ExpectSweepFollowed(file, first, origin, kMaxLag);
    const int64_t last = LastLineOfTheFile(first, origin, check.lag_s, kSeconds);
    const T_LineSteps steps = CheckLiveLineSteps(first, last);
    std::cout << file << ": " << check.checked << " lines, lag " << check.lag_s << " s, "
              << steps.skips << " skips over " << steps.skipped_s << " s of overwritten input, "
              << steps.timeJumps << " jumps of the input's time";
    if (steps.timeJumps > 0)
      std::cout << " (the first at the file's last line + " << steps.firstJump - last << ")";
    std::cout << "\n";
    EXPECT_EQ(steps.wrong, 0);
    // The input's time jumps only where the file ends (its last blocks, then the blocks after it).
    EXPECT_TRUE(steps.timeJumps == 0 || steps.firstJump >= last) << steps.firstJump - last;
    // Every block of the file that the ring still held when it was due made a line.
    EXPECT_GE(check.checked,
              static_cast<int>((kSeconds - steps.skipped_s) * kRate - kFft) / (kRate / 10) - 1);
    form->Timer1->start();
  }
}

// The interpreter's default spectrum is the newest line: an expression of a spectrum function,
// read as the export columns and the conditional actions read it, finds sox's tone.
TEST_F(LiveWindow, TheInterpretersDefaultSpectrumIsTheNewestLine) {
  platform::testing::TAlsaFilePcm alsa;  // no capture device: the file is the input
  const std::string wav = data.file("tone.wav");
  const CommandResult sox =
      RunCommand("sox -n -r 48000 -b 16 " + ShellQuote(wav) + " synth 3 sine 3000 vol 0.5");
  ASSERT_EQ(sox.exitCode, 0) << sox.output;
  Start();
  const char* kPeak = "peak_f(100,20000)";
  CLI_SetSpectrumSource(nullptr, nullptr);
  EXPECT_GT(std::fabs(CLI_EvalExpressionString(4, kPeak, -1) - 3000), 100) << "no line yet";
  CommandLine_BeginPass();
  ParseCommandLine(CMDLINE_FROM_TIMER, 1, wav.c_str());
  ASSERT_TRUE(
      RunUntil([] { return Analysis.iFileInputMode == FILE_INPUT_ANALYSE_AND_PLAY; }, 5000));
  ASSERT_TRUE(RunUntil([] { return Analysis.iFileInputMode == FILE_INPUT_NONE; }, 30000));
  form->Timer1->stop();
  ASSERT_GT(Latest(), 0);
  T_SPECTRUM* newest = NewDefaultSpectrum();
  ASSERT_TRUE(MainObjects.SpectrumBuffer.GetSpectrum(Latest(), &newest));
  const T_SPECTRUM* reference = MainObjects.Spectra.Interpreter[0];
  ASSERT_TRUE(SpectrumIsValid(reference));
  EXPECT_EQ(reference->dblUnixTime, newest->dblUnixTime);
  EXPECT_EQ(reference->iNrOfBins, kFft / 2);
  DeleteSpectrum(&newest);
  CLI_SetSpectrumSource(nullptr, nullptr);
  EXPECT_NEAR(CLI_EvalExpressionString(4, kPeak, -1), 3000, 0.5 * kRate / kFft);
  EXPECT_NEAR(CLI_EvalExpressionString(4, "peak(100,20000)", 0), -6.02 - 0.71, 0.75);
}

// The input monitor the program makes draws what the sound thread leaves it: the slot the
// thread fills is taken on the timer's 8th ticks and filled again, while a file plays.
TEST_F(LiveWindow, TheInputMonitorDrawsTheSamplesOfTheRunningThread) {
  platform::testing::TAlsaFilePcm alsa;  // no capture device: the file is the input
  const std::string wav = data.file("tone.wav");
  ASSERT_EQ(RunCommand("sox -n -r 48000 -b 16 " + ShellQuote(wav) + " synth 3 sine 1000 vol 0.5")
                .exitCode,
            0);
  UConfig.Circuit.InputMonitorSource = 1;  // the input
  Start();
  ASSERT_EQ(ShowWindowByNumber(11, 0), 1);
  TMonitorScope* scope = PlotWindows_ExistingMonitor(0);
  ASSERT_NE(scope, nullptr);
  const QString before = scope->InfoText();
  CommandLine_BeginPass();
  ParseCommandLine(CMDLINE_FROM_TIMER, 1, wav.c_str());
  ASSERT_TRUE(
      RunUntil([] { return Analysis.iFileInputMode == FILE_INPUT_ANALYSE_AND_PLAY; }, 5000));
  // Seen filled, then taken, again and again: each time the thread filled it anew.
  int taken = 0;
  bool filled = false;
  RunUntil(
      [&taken, &filled] {
        const bool now = MonitorSlot_Filled(0) != nullptr;
        if (filled && !now) ++taken;
        filled = now;
        return taken >= 5;
      },
      10000);
  EXPECT_GE(taken, 5);
  EXPECT_NE(scope->InfoText(), before);
  RunUntil([] { return Analysis.iFileInputMode == FILE_INPUT_NONE; }, 30000);
  PlotWindows_CloseAll();
}

// The processed audio goes to a window of the name in AUDIO_FILE_IO SendCopydataTo that starts
// while a file plays: the pass finds it and the sound thread's messages arrive there.
TEST_F(LiveWindow, AnAudioReceiverThatStartsDuringPlaybackGetsTheAudioMessages) {
  platform::testing::TAlsaFilePcm alsa;  // no capture device: the file is the input
  const std::string wav = data.file("tone.wav");
  ASSERT_EQ(RunCommand("sox -n -r 48000 -b 16 " + ShellQuote(wav) + " synth 4 sine 1000 vol 0.5")
                .exitCode,
            0);
  UConfig.SoundThread.StartSoundOutput = 1;
  UConfig.AudioFileIo.SendAudioViaCopydata = 1;
  SafeStrCopy(UConfig.AudioFileIo.SendCopydataTo, "LiveSink",
              sizeof UConfig.AudioFileIo.SendCopydataTo);
  SoundModule.Thread.AudioMsgTarget.store(0);
  Start();
  CommandLine_BeginPass();
  ParseCommandLine(CMDLINE_FROM_TIMER, 1, wav.c_str());
  ASSERT_TRUE(
      RunUntil([] { return Analysis.iFileInputMode == FILE_INPUT_ANALYSE_AND_PLAY; }, 5000));
  const int64_t before = SoundModule.Thread.OutputPointsSent.load();
  ASSERT_TRUE(RunUntil(
      [before] { return SoundModule.Thread.OutputPointsSent.load() > before + 8192; }, 5000));
  EXPECT_EQ(SoundModule.Thread.AudioMsgTarget.load(), 0) << "no receiver runs yet";
  static std::atomic<int> messages{0};
  messages = 0;
  auto sink = platform::ipc::Endpoint::Open(
      StartupState.szIpcFolder, "LiveSink",
      [](const platform::ipc::Message& m, platform::ipc::ConnectionId) {
        if (m.message == platform::ipc::kCopyData) ++messages;
        return int64_t{1};
      });
  ASSERT_NE(sink, nullptr);
  EXPECT_TRUE(RunUntil([] { return messages.load() >= 5; }, 5000)) << messages.load();
  EXPECT_EQ(SoundModule.Thread.AudioMsgTarget.load(), sink->handle());
  RunUntil([] { return Analysis.iFileInputMode == FILE_INPUT_NONE; }, 30000);
  form->Timer1->stop();
  SoundModule.Thread.AudioMsgTarget.store(0);
}

// LIVE_RUN_SECONDS sets the sweep's length (12 s by default; scripts/bench runs 60 s and 10 min).
TEST_F(LiveWindow, ASweepPlayedIntoJackInRealTimeFollowsNumpyInEveryLine) {
  if (access("/usr/bin/jackd", X_OK) != 0)
    GTEST_SKIP() << "jackd (Debian jackd2) is not installed: no paced capture to run";
  const char* length = std::getenv("LIVE_RUN_SECONDS");
  const int kSeconds = length ? std::max(std::atoi(length), 5) : 12;
  MConfig.MaxSpectrumBufferSize_RAM_MB = std::max(64, kSeconds / 4);  // every line of the run
  const std::string wav = MakeSweep(data, kSeconds);
  platform::testing::TJackDummyServer server(kRate, 1024, 0, 0);
  platform::testing::TJackFilePlayer player("sweep_player", wav);
  platform::testing::TAlsaJackPcm alsa({player.Port()});
  Start();
  ASSERT_TRUE(RunUntil([] { return Analysis.iAcquisitionPercent < 0 && Latest() > 10; }, 20000));
  // A loaded machine can make the server miss a cycle (an xrun): such a run was not paced and
  // says nothing of the program; the sweep is played again, a few times at most.
  int64_t first = 0, lines = 0, lost0 = 0, errors0 = 0;
  double wall = 0, cpu = 0, pass = 0, analysis = 0, display = 0, origin = 0;
  int xruns = -1;
  for (int attempt = 0; attempt < 3 && xruns != 0; ++attempt) {
    if (attempt > 0) std::cout << "the server lost " << xruns << " cycles: the sweep again\n";
    // Counters of the run, from a moment a line was just made.
    const int64_t before = Latest();
    ASSERT_TRUE(RunUntil([before] { return Latest() > before; }, 5000));
    first = Latest();
    const double wall0 = TIM_ReadHighResTimer_sec(), cpu0 = CpuSeconds();
    const int64_t pass0 = MainTimer.llPassTime_ns, analysis0 = MainTimer.llAnalysisTime_ns,
                  display0 = MainTimer.llDisplayTime_ns;
    lost0 = SoundModule.Thread.Overflow2112Blocks.load();
    errors0 = SoundModule.Thread.InputErrors.load();

    origin = player.Play();
    // A picture of the window while the sweep plays, for a look.
    RunUntil([] { return false; }, kSeconds * 500);
    SavePicture(form->grab().toImage(), "live_window_jack_sweep");
    RunUntil([] { return false; }, kSeconds * 500 + 1500);
    const int64_t last0 = Latest();
    ASSERT_TRUE(RunUntil([last0] { return Latest() > last0; }, 5000));
    wall = TIM_ReadHighResTimer_sec() - wall0;
    cpu = CpuSeconds() - cpu0;
    lines = Latest() - first;
    pass = 1e-9 * static_cast<double>(MainTimer.llPassTime_ns - pass0);
    analysis = 1e-9 * static_cast<double>(MainTimer.llAnalysisTime_ns - analysis0);
    display = 1e-9 * static_cast<double>(MainTimer.llDisplayTime_ns - display0);
    xruns = player.WaitUntilPlayed(5000);
  }
  form->Timer1->stop();

  std::cout << "live run: " << wall << " s, " << lines << " lines, CPU " << 100 * cpu / wall
            << " % of one core, JACK xruns " << xruns << "\n";
  std::cout << "main timer by its stopwatch: pass " << 100 * pass / wall << " %, analysis step "
            << 100 * analysis / wall << " %, display pictures " << 100 * display / wall
            << " %, bookkeeping " << 100 * (pass - analysis - display) / wall
            << " % of one core (goal <= 0.3 %)\n";
  RecordProperty("cpu_percent", static_cast<int>(std::lround(100 * cpu / wall)));
  EXPECT_EQ(xruns, 0) << "the server lost cycles: the run was not paced";
  EXPECT_EQ(SoundModule.Thread.Overflow2112Blocks.load(), lost0) << "capture overrun";
  EXPECT_EQ(SoundModule.Thread.InputErrors.load(), errors0);
  EXPECT_EQ(LineSteps(first), 0) << "a line lost, doubled or the analysis time jumped";
  EXPECT_NEAR(static_cast<double>(lines), wall / kLine, 1);

  const T_SweepCheck check = ExpectSweepFollowed(wav, first, origin, 0.5);
  std::cout << "latency numpy needed: " << check.lag_s << " s\n";
  // Every line of the sweep that the waterfall still shows (the 1.5 s after it are silent).
  const int shown = MainObjects.Display.Img_Waterfall.Bitmap.height() - 20;
  EXPECT_GE(check.checked, std::min((kSeconds * kRate - kFft) / (kRate / 10) - 1, shown));
}

// The rate and the FFT size change four times while the sound thread captures a feed written
// in real time: AdaptConfig rebuilds the chain and the buffers beside it, and the lines go on
// with the new FFT length and bin width.
TEST_F(LiveWindow, AdaptConfigChangesTheRateAndTheFftSizeWhileTheThreadRuns) {
  platform::testing::TFifoFeed feed;
  platform::testing::TAlsaFilePcm alsa(feed.Path());
  std::atomic<bool> feeding{true};
  std::thread feeder([&] {
    // 50 ms of a 16-bit tone at 48 kS/s every 50 ms.
    std::vector<uint8_t> block(2 * 2400);
    for (int i = 0; i < 2400; ++i) {
      const auto v = static_cast<int16_t>(8000 * std::sin(2 * M_PI * 1000 * i / 48000.0));
      std::memcpy(&block[2 * i], &v, 2);
    }
    auto due = std::chrono::steady_clock::now();
    while (feeding.load()) {
      feed.Write(block);
      due += std::chrono::milliseconds(50);
      std::this_thread::sleep_until(due);
    }
  });
  Start();
  EXPECT_TRUE(RunUntil([] { return Latest() > 3; }, 30000));
  const struct {
    int rate, fft;
  } changes[] = {{44100, 2048}, {48000, 4096}, {44100, 4096}, {48000, 2048}};
  T_SPECTRUM* line = NewDefaultSpectrum();
  for (const auto& change : changes) {
    SCOPED_TRACE(std::to_string(change.rate) + " " + std::to_string(change.fft));
    UConfig.SampleRate = change.rate;
    UConfig.Fft[0].Params[0].NrOfSamples = change.fft;
    RequestAdaptConfig();
    const int64_t before = Latest();
    EXPECT_TRUE(RunUntil(
        [&] {
          return Latest() > before + 2 && MainObjects.SpectrumBuffer.GetSpectrum(Latest(), &line) &&
                 line->iFftLength == change.fft &&
                 std::fabs(line->dblBinWidth_Hz - static_cast<double>(change.rate) / change.fft) <
                     1e-3;
        },
        30000))
        << "newest line: FFT " << line->iFftLength << ", bin width " << line->dblBinWidth_Hz;
  }
  DeleteSpectrum(&line);
  // The feed ends (a read waiting on it returns) before the window closes and ends the thread.
  feeding = false;
  feeder.join();
  feed.Close();
}

}  // namespace
