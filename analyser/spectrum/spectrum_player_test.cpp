// The spectrum player: the block size from the stretch factor, records it cannot replay, the
// replay of Hann-windowed complex spectra of a sox tone by a sound-thread stand-in into a WAV file
// that numpy measures (frequency, shifted band, gain, no jumps at the block joins), mixing, and
// the sound thread's reads beside the producer and resets.
#include "analyser/spectrum/spectrum_player.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "analyser/common/tracked_heap.h"
#include "analyser/common/units.h"
#include "analyser/dsp/fft/cfft.h"
#include "analyser/testing/python_reference.h"
#include "analyser/testing/test_tools.h"
#include "platform/files/temp_folder.h"

namespace {

constexpr double kRate = 11025;
constexpr int kFft = 1024;
constexpr double kT0 = 1.7e9;

// A buffer of spectra of the samples: one per half block, Hann window, complex output.
struct StoredSpectra {
  explicit StoredSpectra(const std::vector<float>& samples, int dataType = SPEC_DT_COMPLEX_ARRAY) {
    buffer.Allocate(8 << 20, nullptr, dataType, kFft / 2, 0, 1);
    Cfft fft(kFft, false, true, 2, 0);
    std::vector<float> block(kFft);
    std::vector<float> out(kFft);
    T_SPECTRUM* s = NewSpectrum(dataType, dataType == SPEC_DT_COMPLEX_ARRAY ? 2 : 1, kFft / 2);
    for (size_t i = 0; i + kFft <= samples.size(); i += kFft / 2) {
      std::memcpy(block.data(), samples.data() + i, sizeof(float) * kFft);
      fft.Transform(block.data(), 1, 0, 1.0F, out.data(), kFft / 2);
      std::memcpy(SpectrumFloats(s), out.data(), sizeof(float) * kFft / (3 - s->iCompsPerBin));
      s->dblUnixTime = kT0 + i / kRate;
      s->dblBinWidth_Hz = kRate / kFft;
      s->dblOffset_Hz = 0;
      s->iFftLength = kFft;
      s->iWindowFunc = 2;
      s->iChannel = 0;
      buffer.AddSpectrum(s);
    }
    DeleteSpectrum(&s);
  }
  CSpectrumBuffer buffer;
};

std::vector<float> SoxTone(double hz, double seconds) {
  platform::files::TempFolder folder;
  const std::string path = folder.file("tone.raw");
  const CommandResult r =
      RunCommand("sox -n -r 11025 -c 1 -b 32 -e floating-point -t raw " + ShellQuote(path) +
                 " synth " + std::to_string(seconds) + " sine " + std::to_string(hz) + " vol 0.5");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  const std::string bytes = ReadWholeFile(path);
  std::vector<float> samples(bytes.size() / sizeof(float));
  std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
  return samples;
}

// Plays the range through a sound-thread stand-in that takes 256 frames whenever they wait.
std::vector<float> Replay(CSpectrumPlayer* player) {
  std::vector<float> played;
  std::atomic<bool> done{false};
  std::thread sound([&] {
    std::vector<float> frames(256);
    while (!done.load() || player->GetBufferedSampleCount() >= 256) {
      if (player->IsPlaying() && player->GetBufferedSampleCount() >= 256) {
        player->GetOutputSamples(256, 1, frames.data(), nullptr, 0);
        played.insert(played.end(), frames.begin(), frames.end());
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (!player->IsPlaying()) break;
      }
    }
  });
  while (player->IsPlaying()) {
    player->ProcessNextSpectrum();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  done = true;
  sound.join();
  return played;
}

// numpy's reading of the WAV file: peak frequency (Hz), RMS, and the largest step between
// neighbouring samples relative to that of a clean sine of the same frequency and RMS.
std::vector<double> Measure(const std::vector<float>& played) {
  platform::files::TempFolder folder;
  const std::string raw = folder.file("out.raw");
  const std::string wav = folder.file("out.wav");
  // The WAV holds the samples over 32768, so that full scale is 1.
  std::vector<float> scaled(played);
  for (float& x : scaled) x /= 32768.0F;
  WriteWholeFile(raw, std::string(reinterpret_cast<const char*>(scaled.data()),
                                  scaled.size() * sizeof(float)));
  const CommandResult r = RunCommand("sox -t raw -r 11025 -e floating-point -b 32 -c 1 " +
                                     ShellQuote(raw) + " " + ShellQuote(wav));
  EXPECT_EQ(r.exitCode, 0) << r.output;
  return RunPythonForNumbers(
      "import numpy as np\nfrom scipy.io import wavfile\n"
      "fs, x = wavfile.read('" +
      wav +
      "')\n"
      "x = x.astype(np.float64)[2048:-2048] * 32768\n"
      "n = len(x)\n"
      "X = np.abs(np.fft.rfft(x * np.hanning(n)))\n"
      "k = int(np.argmax(X))\n"
      "d = 0.5 * (X[k-1] - X[k+1]) / (X[k-1] - 2 * X[k] + X[k+1])\n"
      "f = (k + d) * fs / n\n"
      "rms = np.sqrt(np.mean(x * x))\n"
      "step = np.max(np.abs(np.diff(x))) / (2 * np.pi * f / fs * rms * np.sqrt(2))\n"
      "print(f, rms, step)\n");
}

TEST(SpectrumPlayer, TheStretchFactorGivesTheBlockSize) {
  CSpectrumPlayer player;
  player.SetFftSize(16384);
  const struct {
    double stretch;
    int block;
  } cases[] = {{1, 16384}, {2, 8192}, {0.5, 32768}, {0, 16384}, {-3, 16384}, {1e-9, 0x80000}};
  for (const auto& c : cases) {
    player.SetStretchFactor(c.stretch);
    EXPECT_EQ(player.GetBlockSize(), c.block) << c.stretch;
  }
  player.SetStretchFactor(2);
  player.SetFftSize(4096);
  EXPECT_EQ(player.GetBlockSize(), 2048);
  EXPECT_DOUBLE_EQ(player.GetStretchFactor(), 2.0);
}

TEST(SpectrumPlayer, MagnitudeSpectraReplayNothingAndSaySo) {
  UTL_Init();
  StoredSpectra stored(SoxTone(1000, 1), SPEC_DT_FLOAT_ARRAY);
  CSpectrumPlayer player;
  player.SetSpectrumBuffer(&stored.buffer);
  player.SetFftSize(kFft);
  player.SetOutputSampleRate(kRate);
  player.SetTimeRange(kT0, kT0 + 0.5);
  ASSERT_EQ(player.Start(), 1);
  for (int i = 0; i < 5; ++i) player.ProcessNextSpectrum();
  EXPECT_STREQ(player.GetStatusText(), "Wrong spectrum type in buffer : 1");
  EXPECT_EQ(player.GetBufferedSampleCount(), 0);
  EXPECT_EQ(CSpectrumPlayer().Start(), 0);  // no buffer
}

TEST(SpectrumPlayer, AReplayedToneKeepsItsFrequencyGainAndSmoothJoins) {
  UTL_Init();
  StoredSpectra stored(SoxTone(1000, 3), SPEC_DT_COMPLEX_ARRAY);
  const struct {
    bool shift;
    double gain_dB;
    double hz;
  } cases[] = {{false, 0, 1000}, {false, -6, 1000}, {true, 0, 2000}};
  std::vector<double> rms;
  for (const auto& c : cases) {
    CSpectrumPlayer player;
    player.SetSpectrumBuffer(&stored.buffer);
    player.SetFftSize(kFft);
    player.SetStretchFactor(1);
    player.SetOutputSampleRate(kRate);
    player.SetOutputGain_dB(c.gain_dB);
    player.SetTimeRange(kT0, kT0 + 2.5);
    if (c.shift) {
      player.EnableFreqLimit(1);
      player.EnableFreqShift(1);
      player.SetFrequencyLimits(900, 1100);
      player.SetFrequencyShift(1900);
    }
    ASSERT_EQ(player.Start(), 1);
    const std::vector<float> played = Replay(&player);
    ASSERT_GT(played.size(), 16384u);
    const std::vector<double> m = Measure(played);
    ASSERT_EQ(m.size(), 3u);
    EXPECT_NEAR(m[0], c.hz, 2.0) << c.shift;
    EXPECT_LT(m[2], 1.1) << "a jump at a block join";
    EXPECT_EQ(player.GetUnderrunFrames(), 0);
    rms.push_back(m[1]);
  }
  EXPECT_NEAR(rms[1] / rms[0], UTL_DecibelToValue(-6), 0.01);
  // A sine of half full scale, calibrated in its Hann spectrum, comes out at half of the output's
  // full scale of 32767 (2 x 16383.5: the 50 % overlap-add sums the window to 1).
  EXPECT_NEAR(rms[0], 0.5 * 32767 / std::sqrt(2.0), 0.02 * rms[0]);
}

TEST(SpectrumPlayer, TheAddFlagMixesAndAnUnderrunGivesSilence) {
  UTL_Init();
  StoredSpectra stored(SoxTone(1000, 1), SPEC_DT_COMPLEX_ARRAY);
  CSpectrumPlayer player;
  player.SetSpectrumBuffer(&stored.buffer);
  player.SetFftSize(kFft);
  player.SetOutputSampleRate(kRate);
  player.SetTimeRange(kT0, kT0 + 0.9);
  ASSERT_EQ(player.Start(), 1);
  player.ProcessNextSpectrum();
  const int waiting = player.GetBufferedSampleCount();
  ASSERT_GT(waiting, 256);
  std::vector<float> replaced(256, 7.0F);
  std::vector<float> mixed(256, 7.0F);
  player.GetOutputSamples(128, 1, replaced.data(), nullptr, 0);
  player.GetOutputSamples(128, 1, mixed.data(), nullptr, 1);
  bool anyDifferent = false;
  for (int i = 0; i < 128; ++i) anyDifferent |= replaced[i] != 7.0F;
  EXPECT_TRUE(anyDifferent);
  EXPECT_EQ(replaced[200], 7.0F);  // frames beyond the count stay
  // More frames than wait: the rest is silence, counted.
  std::vector<float> rest(waiting + 100, 7.0F);
  player.GetOutputSamples(static_cast<int>(rest.size()), 1, rest.data(), nullptr, 0);
  EXPECT_EQ(rest.back(), 0.0F);
  EXPECT_EQ(player.GetUnderrunFrames(), 100 + 256);
}

// A range whose audio fits into the ring: the producer reaches its end long before the sound
// thread has played it. The player goes on until the ring is drained, tail included, and a new
// start begins on a silent ring. The second start is read at an output full scale of 1.
TEST(SpectrumPlayer, ARangeIsPlayedToItsEndAfterTheProducerReachedIt) {
  UTL_Init();
  StoredSpectra stored(SoxTone(1000, 1), SPEC_DT_COMPLEX_ARRAY);
  CSpectrumPlayer player;
  player.SetSpectrumBuffer(&stored.buffer);
  player.SetFftSize(kFft);
  player.SetOutputSampleRate(kRate);
  player.SetTimeRange(kT0, kT0 + 0.6);
  const int spectra = 1 + static_cast<int>(0.6 * kRate / (kFft / 2));
  const double fullScales[2] = {CSpectrumPlayer::kRingFullScale, 1.0};
  std::vector<double> rms;
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(player.Start(), 1);
    for (int i = 0; i < 5; ++i) player.ProcessNextSpectrum();
    EXPECT_TRUE(player.IsPlaying())
        << "stopped with " << player.GetBufferedSampleCount() << " samples not played";
    std::vector<float> played;
    std::vector<float> frames(256);
    for (int i = 0; i < 1000 && player.IsPlaying(); ++i) {
      const int n = std::min(256, player.GetBufferedSampleCount());
      player.GetOutputSamples(n, 1, frames.data(), nullptr, 0, fullScales[round]);
      for (int j = 0; j < n; ++j)
        played.push_back(frames[j] * static_cast<float>(32767 / fullScales[round]));
      player.ProcessNextSpectrum();
    }
    EXPECT_FALSE(player.IsPlaying());
    // Every block of the range and the one that passed its end, and the last one's second half.
    EXPECT_EQ(played.size(), static_cast<size_t>((spectra + 2) * kFft / 2)) << round;
    const std::vector<double> m = Measure(played);
    ASSERT_EQ(m.size(), 3u);
    EXPECT_NEAR(m[0], 1000, 3.0);
    EXPECT_LT(m[2], 1.1) << "a jump: the second start added to what the first one left";
    rms.push_back(m[1]);
  }
  EXPECT_NEAR(rms[1], rms[0], 1e-4 * rms[0]);
}

// Producer, consumer and a reset loop: the ring is never freed under the reader.
TEST(SpectrumPlayerThreads, ResetsWaitForTheReader) {
  UTL_Init();
  StoredSpectra stored(SoxTone(1000, 1), SPEC_DT_COMPLEX_ARRAY);
  CSpectrumPlayer player;
  std::atomic<bool> stop{false};
  std::thread sound([&] {
    std::vector<float> frames(128);
    while (!stop.load()) player.GetOutputSamples(128, 1, frames.data(), nullptr, 1);
  });
  for (int round = 0; round < 50; ++round) {
    player.SetSpectrumBuffer(&stored.buffer);
    player.SetFftSize(round % 2 ? kFft : 2 * kFft);
    player.SetOutputSampleRate(kRate);
    player.SetTimeRange(kT0, kT0 + 0.8);
    ASSERT_EQ(player.Start(), 1);
    for (int i = 0; i < 5; ++i) player.ProcessNextSpectrum();
    player.Reset();
  }
  stop = true;
  sound.join();
  EXPECT_EQ(player.GetBufferedSampleCount(), 0);
}

}  // namespace
