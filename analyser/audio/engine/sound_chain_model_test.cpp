// The chain with its stages on, end to end through the ALSA file PCMs, against a model in numpy:
// a 3 kHz tone with a 7 kHz one beside it through the bandpass and AGC boxes (7 kHz removed,
// 3 kHz brought to the AGC's level), the upper-sideband mixer (1 kHz up: 4 kHz, no image at
// 2 kHz), the FFT filter's 3.5 .. 4.5 kHz band and the output converter to 44.1 kS/s. Playback, a
// wave and an Ogg/Vorbis recording of the DAC tap all carry the one tone the model predicts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "alsa_file_pcm.h"
#include "analyser/audio/engine/chain_taps.h"
#include "analyser/audio/engine/engine_registration.h"
#include "analyser/audio/engine/recorder.h"
#include "analyser/audio/engine/sound_state.h"
#include "analyser/audio/engine/sound_thread.h"
#include "analyser/audio/engine/sound_thread_test_support.h"
#include "analyser/common/clock.h"
#include "analyser/common/safe_string.h"
#include "analyser/dsp/fftfilter/filter_control.h"
#include "analyser/testing/python_reference.h"
#include "analyser/settings/user_config.h"
#include "platform/files/temp_folder.h"

namespace {

using platform::testing::TAlsaFilePcm;
using ChainModel = SoundThreadTest;

void StagesOn() {
  for (int i = 0; i < 2; ++i) {
    T_BlackboxConfig& b = UConfig.Blackbox[i];
    std::memset(&b, 0, sizeof b);
    b.CompType = 0x0008;  // bandpass
    b.BandpassFC = 3000.0;
    b.BandpassBW = 600.0;
    b.BandpassRespType = 0;
    b.AGCMode = 1;
    b.AGCTargetLevel = -6.0;
    b.AGCMinGain = -20.0;
    b.AGCMaxGain = 60.0;
  }
  T_FreqMixerConfig& m = UConfig.Circuit.Mixers[0];
  m.FreqMixerEnabled = 1;
  m.MixerSideband = 2;  // the upper sideband: up by the oscillator
  m.MixerFrequency = 1000.0;
  m.MixerDcReject = 0;
  UConfig.Circuit.MixerHilbertLength = 37;
  UConfig.SoundThread.StartDigitalFilter = 1;
  UConfig.SoundThread.DigitalFilterBypass = 2;
  UConfig.FftFilter[0].FilterFftSize = 2048;
  UConfig.UseDifferentOutputSR = 1;
  UConfig.NominalOutputSampleRate = 44100;
  UConfig.ResampleQuality1 = 2;
}

// The model's verdict on the left channel of a raw file (format sox understands): frequency and
// amplitude of the strongest component in 2.0 .. 3.5 s, the level (dB against it) at 2000, 3000
// and 8000 Hz, and the amplitude the AGC model gives the tone.
std::vector<double> Measure(const std::string& raw, const std::string& format, int channels) {
  return RunPythonForNumbers(
      "import numpy as np\n"
      "x = np.fromfile('" +
      raw + "', dtype='" + format + "').astype(float).reshape(-1, " + std::to_string(channels) +
      ")[:, 0]\n"
      "if x.dtype != float or np.abs(x).max() > 2: pass\n"
      "x = x / 32768.0 if np.abs(x).max() > 2 else x\n"
      "fs = 44100\n"
      "s = x[int(2.0 * fs):int(3.5 * fs)]\n"
      "w = np.hanning(len(s))\n"
      "X = np.abs(np.fft.rfft(s * w)) / (w.sum() / 2)\n"
      "f = np.fft.rfftfreq(len(s), 1.0 / fs)\n"
      "k = int(np.argmax(X))\n"
      "def db(hz):\n"
      "    i = int(round(hz * len(s) / fs))\n"
      "    return 20 * np.log10(X[i - 3:i + 4].max() / X[k])\n"
      "# the fast AGC (attack 0.2, decay 0.01 at 11025 S/s, target -6 dB) on the 3 kHz tone\n"
      "a, d = 0.2 * 11025 / 48000, 0.01 * 11025 / 48000\n"
      "t = np.arange(96000) / 48000.0\n"
      "u = 0.1 * np.sin(2 * np.pi * 3000 * t)\n"
      "e, y, target = 0.0, np.zeros(len(u)), 10 ** (-6 / 20)\n"
      "for i, v in enumerate(u):\n"
      "    m = abs(v)\n"
      "    e = a * m + (1 - a) * e if m > e else d * m + (1 - d) * e\n"
      "    y[i] = min(max(target / e if e > 1e-10 else 1000, 0.1), 1000) * v\n"
      "q = y[48000:]\n"
      "wq = np.hanning(len(q))\n"
      "agc = np.abs(np.fft.rfft(q * wq))[3000] / (wq.sum() / 2)\n"
      "print(f[k], X[k], db(2000), db(3000), db(8000), agc)\n");
}

void ExpectTheModel(const std::vector<double>& m, const char* what) {
  ASSERT_EQ(m.size(), 6u) << what;
  EXPECT_NEAR(m[0], 4000.0, 2.0) << what;
  EXPECT_NEAR(m[1], m[5], 0.03 * m[5]) << what << ": the AGC's level";
  EXPECT_LT(m[2], -40.0) << what << ": image of the mixer";
  EXPECT_LT(m[3], -40.0) << what << ": tone before the mixer";
  EXPECT_LT(m[4], -40.0) << what << ": the out-of-band tone";
}

TEST_F(ChainModel, StagesOnMatchTheModelInPlaybackWaveAndOgg) {
  for (const std::string name : {"rec.wav", "rec.ogg"}) {
    SCOPED_TRACE(name);
    ClearBlocks();
    platform::files::TempFolder folder;
    const std::vector<int16_t> input =
        SoxSignal(folder.path(), 48000, 2,
                  "synth 5 sine 3000 sine 3000 synth 5 sine mix 7000 sine mix 7000 vol 0.2");
    ASSERT_EQ(input.size(), 2u * 240000);
    TAlsaFilePcm alsa(BytesOf(input));
    PlainRunSettings();
    StagesOn();
    SOUND_RegisterWithPeers();
    const std::string rec = folder.file(name);
    UConfig.WaveSave.Source = TAP_L6;
    UConfig.WaveSave.Flags = 0;
    UConfig.WaveSave.Downsampled = 0;
    UConfig.WaveSave.BitsPerSample = 16;
    UConfig.WaveSave.TrigRecorderFileMode = 2;
    SafeStrCopy(UConfig.WaveSave.TrigRecorderFile, rec.c_str(),
                sizeof UConfig.WaveSave.TrigRecorderFile);
    Start([] {
      ASSERT_EQ(FilterCtrl_SetPassbandEdges(0, 3500.0, 4500.0, 0.0), 1);
      ASSERT_GT(PrepareWaveFileOutput(0), 0.0);
      ASSERT_EQ(OpenRecordingFile(TIM_GetCurrentUnixDateAndTime()), 1);
    });
    // 4 s of output; the recorder's buffer holds 3, so the main timer serves it on the way.
    ASSERT_TRUE(RunUntil([this] {
      int64_t n = 0;
      for (const T_DacBlock& b : Blocks()) n += b.Points;
      return n >= 4 * 44100;
    }));
    ASSERT_EQ(SOUND_TerminateAndDeleteThread(), 1);
    ServiceRecorderAndStreamOutput();
    ClearRecorderTriggerIfIdle(1);
    ServiceRecorderAndStreamOutput();
    Stop();

    const std::vector<T_DacBlock> blocks = Blocks();
    ASSERT_GT(blocks.size(), 40u);
    for (size_t i = 1; i < blocks.size(); ++i) {
      EXPECT_EQ(blocks[i].SampleIndex, blocks[i - 1].SampleIndex + 4096);
      EXPECT_NEAR(blocks[i].Rate, 44100.0, 1e-6);
    }
    if (name == "rec.wav") ExpectTheModel(Measure(alsa.PlaybackFile(), "<i2", 2), "playback");
    EXPECT_NE(RunTool("soxi -r " + rec).find("44100"), std::string::npos);
    if (name == "rec.ogg") {
      const std::string info = RunTool("ogginfo " + rec + " 2>&1");
      EXPECT_NE(info.find("Vorbis stream 1"), std::string::npos) << info;
      EXPECT_EQ(info.find("WARNING"), std::string::npos) << info;
    }
    RunTool("sox " + rec + " -t raw -e floating-point -b 32 " + folder.file("rec.f32"));
    ExpectTheModel(Measure(folder.file("rec.f32"), "<f4", 1), name.c_str());
  }
}

}  // namespace
