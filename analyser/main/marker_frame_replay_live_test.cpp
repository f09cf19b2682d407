// The replay of a marked region as the program runs it: a 1-kHz tone from sox captured in real
// time through ALSA's file PCM (fed at the sample clock), its complex spectra stored one per FFT,
// two seconds of the tone marked in the waterfall and replayed by the spectrum player into ALSA's
// playback file, which numpy reads: the replay must be paced by the output and heard to its end.
// A loaded machine makes the live capture lose input (the sound thread or the analysis falling
// behind): the marked range is then the longest stretch of the tone that was stored whole.
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <iostream>
#include <stop_token>
#include <utility>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "alsa_file_pcm.h"
#include "fifo_feed.h"
#include "analyser/audio/engine/sound_module.h"
#include "analyser/audio/engine/sound_thread.h"
#include "analyser/common/safe_string.h"
#include "analyser/common/widgets/widget_test_support.h"
#include "analyser/display/display_state.h"
#include "analyser/display/windows/spec_replay_form.h"
#include "analyser/main/main_objects.h"
#include "analyser/main/main_timer_state.h"
#include "analyser/main/main_window_fixture.h"
#include "analyser/main/specmain_peers.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/user_config.h"
#include "analyser/spectrum/spectrum_player.h"
#include "analyser/spectrum/spectrum_record.h"
#include "analyser/testing/python_reference.h"
#include "analyser/testing/test_tools.h"

namespace {

constexpr int kRate = 48000;
constexpr int kBlock = 2400;                 // 50 ms of samples
constexpr int kToneBlocks = 60;              // 3 s of the tone, silence after it
constexpr double kLine = 0.1;                // seconds per waterfall line
constexpr double kMarked = 2.0;              // seconds of the tone replayed (at most)
constexpr double kFftStep = 1024.0 / kRate;  // seconds between stored spectra (FFTs 50 % apart)

bool RunUntil(const std::function<bool()>& done, int timeoutMs) {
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

// The tone as sox makes it: 16-bit mono raw samples.
std::vector<uint8_t> SoxTone(const platform::files::TempFolder& folder) {
  const std::string raw = folder.file("tone.raw");
  const CommandResult r = RunCommand(
      "sox -n -r 48000 -b 16 -c 1 -e signed-integer -t raw " + ShellQuote(raw) + " synth " +
      std::to_string(kToneBlocks * kBlock / double(kRate)) + " sine 1000 vol 0.25");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  const std::string bytes = ReadWholeFile(raw);
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// The longest run of stored spectra between t1 and t2 that follow each other by one FFT step,
// as the times of its first and last spectrum.
std::pair<double, double> LongestWholeRun(CSpectrumBuffer& buffer, double t1, double t2) {
  std::pair<double, double> best{t1, t1}, run{t1, t1};
  T_SPECTRUM* line = NewDefaultSpectrum();
  double before = -1;
  for (int64_t i = buffer.FindIndexByTime(t1); buffer.GetSpectrum(i, &line); ++i) {
    const double t = line->dblUnixTime;
    if (t > t2) break;
    if (t < t1) continue;
    if (before < 0 || std::fabs(t - before - kFftStep) > 1e-4) run.first = t;
    run.second = before = t;
    if (run.second - run.first > best.second - best.first) best = run;
  }
  DeleteSpectrum(&line);
  return best;
}

class ReplayRegion : public MainWindowTest {
 protected:
  void SetUp() override {
    MainTimer = T_MainTimerState();
    MainWindowTest::SetUp();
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
    st.DAC_Channels = 1;
    st.DAC_Switches = 1;  // L5 to the first output channel
    st.ChainBothChannels = 0;
    st.StartSoundThread = 1;
    st.StartSoundInput = 1;
    st.StartSoundOutput = 1;  // open from the start: the replay needs no re-open
    st.StartSignalGenerator = 0;
    st.PrimaryTimeSource = 0;
    T_FftParams& fft = UConfig.Fft[0].Params[0];
    fft.NrOfSamples = 2048;
    fft.WindowFunc = 2;     // Hann
    fft.NeedPhaseInfo = 2;  // complex spectra: what the player turns back into sound
    fft.PhysicalUnit = 9;
    fft.ComplexFFT = 0;
    T_SpectrumDisplayConfig& d = UConfig.Display[0];
    d.SpectrumActive = 1;
    d.SpectrumStyleNPos = 1;
    d.WaterScrollEnabled = 1;
    d.WaterScrollInterval = kLine;
    d.AutoScrollSpeed = 1;    // one stored spectrum per FFT, as the replay needs
    d.AutoScrollOverlap = 1;  // FFTs 50 % apart: the overlap-add the replay joins its blocks by
    d.WaterTimeGrid = 0;
    d.WaterFreqGrid = 0;
    d.Channels[0].FreqMin = 0;
    d.Channels[0].FreqMax = 5000;
    UConfig.SpectrumPlayer = T_SpectrumPlayerConfig{};
    UConfig.Circuit.Gain[0] = 0.0;  // nothing of the input reaches the output
  }
  void TearDown() override {
    CloseSpecReplayWindow();
    MainWindowTest::TearDown();
  }
  void CaptureAndReplayTheMarkedTone();
};

// Captures the tone, marks two seconds of it, replays them and checks what the output heard.
void ReplayRegion::CaptureAndReplayTheMarkedTone() {
  const std::vector<uint8_t> tone = SoxTone(data);
  ASSERT_EQ(tone.size(), 2u * kBlock * kToneBlocks);
  platform::testing::TFifoFeed feed;
  platform::testing::TAlsaFilePcm alsa(feed.Path());
  std::atomic<int> fed{0};  // blocks written
  // Stopped and joined on every way out of the test, a failed assertion among them.
  std::jthread feeder([&](const std::stop_token& stop) {
    const std::vector<uint8_t> silence(2 * kBlock, 0);
    auto due = std::chrono::steady_clock::now();
    for (int n = 0; !stop.stop_requested(); ++n) {
      if (n < kToneBlocks) {
        feed.Write(std::vector<uint8_t>(tone.begin() + 2 * kBlock * n,
                                        tone.begin() + 2 * kBlock * (n + 1)));
      } else {
        feed.Write(silence);
      }
      fed.store(n + 1);
      due += std::chrono::milliseconds(50);
      std::this_thread::sleep_until(due);
    }
  });
  form->Timer1->start();
  ASSERT_TRUE(RunUntil(
      [] { return SoundModule.SoundThread != nullptr && !SoundModule.SoundThread->IsSuspended(); },
      10000));
  CSpectrumBuffer& buffer = MainObjects.SpectrumBuffer;
  // Replayed only once the input is silent and the analysis has stored the whole tone.
  const auto storedSince = [&buffer] {
    T_SPECTRUM* line = NewDefaultSpectrum();
    const bool stored = buffer.GetSpectrum(buffer.GetOldestIndex(), &line);
    const double oldest = line->dblUnixTime;
    const bool latest = stored && buffer.GetSpectrum(buffer.GetLatestIndex(), &line);
    const double seconds = latest ? line->dblUnixTime - oldest : 0;
    DeleteSpectrum(&line);
    return seconds;
  };
  ASSERT_TRUE(RunUntil(
      [&] {
        return fed.load() > kToneBlocks + 20 &&
               storedSince() > kToneBlocks * kBlock / double(kRate);
      },
      30000));
  // Up to two seconds of the tone, from half a second after the first stored spectrum on.
  T_SPECTRUM* line = NewDefaultSpectrum();
  ASSERT_TRUE(buffer.GetSpectrum(buffer.GetOldestIndex(), &line));
  const auto [t1, t2] =
      LongestWholeRun(buffer, line->dblUnixTime + 0.5, line->dblUnixTime + 0.5 + kMarked);
  const double marked = t2 - t1;
  std::cout << "marked " << marked << " s of the tone stored whole\n";
  ASSERT_GE(marked, 0.5) << "no half second of the tone was stored whole";
  ASSERT_TRUE(buffer.GetSpectrum(buffer.FindIndexByTime(t2), &line));
  ASSERT_NEAR(line->dblUnixTime, t2, 0.1) << "the marked end is stored";
  ASSERT_EQ(line->iDataType, SPEC_DT_COMPLEX_ARRAY);
  DeleteSpectrum(&line);
  T_MarkerFrame& frame = SpecDispState.MarkerFrame;
  ClearMarkerFrame(&frame);
  frame.iKind = 3;
  frame.iVisible = 1;
  frame.dblStart[0] = t1;
  frame.dblEnd[0] = t2;
  frame.dblStart[1] = 900;
  frame.dblEnd[1] = 1100;
  UConfig.SpectrumPlayer.Options = 0x1;  // the marked band only, at its own frequency
  ASSERT_TRUE(form->PM_MarkerFrame_ReplayClick());
  EXPECT_TRUE(SpectrumPlayer.IsPlaying());
  EXPECT_TRUE(RunUntil([] { return !SpectrumPlayer.IsPlaying(); }, 20000));
  // Seconds of silence the output got where the replay's ring had run dry.
  const double dry = static_cast<double>(SpectrumPlayer.GetUnderrunFrames()) / kRate;
  // The last block the player wrote reaches the playback file once the output has gone on for
  // longer than its buffers hold: a second more of samples (the input keeps pacing it).
  const auto written = [&alsa] {
    std::error_code none;  // no file yet
    const auto size = std::filesystem::file_size(alsa.PlaybackFile(), none);
    return none ? std::uintmax_t{0} : size;
  };
  const std::uintmax_t atTheEnd = written();
  EXPECT_TRUE(RunUntil([&] { return written() >= atTheEnd + 2 * kRate; }, 20000));
  form->Timer1->stop();
  feeder.request_stop();
  feeder.join();
  feed.Close();
  ASSERT_EQ(SPECMAIN_Peers.TerminateSoundThread(), 1);

  const std::vector<double> found = RunPythonForNumbers(
      "import numpy as np\n"
      "x = np.fromfile('" +
      alsa.PlaybackFile() +
      "', dtype='<i2').astype(np.float64)\n"
      "n = len(x)\n"
      "X = np.abs(np.fft.rfft(x * np.hanning(n)))\n"
      "f = np.arange(len(X)) * 48000.0 / n\n"
      "k = int(np.argmax(X))\n"
      "d = 0.5 * (X[k-1] - X[k+1]) / (X[k-1] - 2 * X[k] + X[k+1])\n"
      "band = (f > 200) & (f < 5000)\n"
      "loud = np.nonzero(np.abs(x) > 1000)[0]\n"
      "heard = (loud[-1] - loud[0]) / 48000.0 if len(loud) else 0\n"
      "print((k + d) * 48000.0 / n, X[k] / np.median(X[band]), heard, np.max(np.abs(x)))\n");
  ASSERT_EQ(found.size(), 4u);
  EXPECT_NEAR(found[0], 1000.0, 5.0);
  EXPECT_GT(found[1], 1000.0) << "the replayed tone stands far above the band's floor";
  // The whole marked range is heard; gaps where a loaded machine let the ring run dry lengthen
  // it by at most their length.
  std::cout << found[2] << " s of the tone heard, " << dry << " s of it dry\n";
  EXPECT_GT(found[2], marked - 0.3) << "seconds of the tone heard";
  EXPECT_LT(found[2], marked + dry + 0.3) << "seconds of the tone heard";
  EXPECT_LT(found[3], 32767.0) << "clipped";
}

TEST_F(ReplayRegion, AMarkedToneIsReplayedIntoTheOutputAtItsFrequency) {
  CaptureAndReplayTheMarkedTone();
}

// FFTs 75 % apart (the default) do not fit the replay's overlap-add: opening the replay asks, and
// Yes sets them 50 % apart, so the tone captured afterwards replays at its frequency and length.
TEST_F(ReplayRegion, OpeningTheReplayFirstSetsTheFftsHalfAnFftApart) {
  UConfig.Display[0].AutoScrollOverlap = 2;
  bool asked = false;
  WhenShown("YesNoForm", [&asked](QWidget* w) {
    asked = true;
    QTest::mouseClick(w->findChild<QPushButton*>("BtnYes"), Qt::LeftButton);
  });
  ASSERT_TRUE(SpecReplay_CheckSettings(form));
  EXPECT_TRUE(asked);
  EXPECT_EQ(UConfig.Display[0].AutoScrollOverlap, 1);
  CaptureAndReplayTheMarkedTone();
}

}  // namespace
