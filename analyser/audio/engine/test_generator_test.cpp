// The test generator: its signals against numpy models (frequency, amplitude, phase continuity
// across blocks, I/Q pairs, AM, FM, noise), trigger cycles, the modulator shapes, the phase lock
// to UTC, the arbitrary waveform with its formula and files, and the interpreter object.
#include "analyser/audio/engine/test_generator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "analyser/audio/engine/arbitrary_waveform.h"
#include "analyser/audio/engine/chain_sample_rates.h"
#include "analyser/audio/engine/chain_taps.h"
#include "analyser/audio/engine/engine_registration.h"
#include "analyser/audio/engine/engine_test_support.h"
#include "analyser/audio/engine/generator_interpreter.h"
#include "analyser/testing/python_reference.h"
#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/scripting/cli_execute.h"
#include "analyser/settings/user_config.h"
#include "platform/files/temp_folder.h"

namespace {

constexpr double kFs = 48000.0;

class TestGenerator : public EngineSettingsTest {
 protected:
  void SetUp() override {
    EngineSettingsTest::SetUp();
    T_TestGeneratorConfig& g = UConfig.Generator;
    g.UseSineTable = 0;
    g.IQOutput = 0;
    g.NoiseOn = 0;
    g.AmModFreq = 0;
    g.FmModFreq = 0;
    g.AmDutyCyclePcnt = 50;
    g.FmDutyCyclePcnt = 50;
    for (T_FunctionGeneratorConfig& o : g.Generators) o = T_FunctionGeneratorConfig{};
    for (T_TestGenOscillator& o : SoundModule.Generator.Osc) {
      o.Phase = 0.0;
      o.TriggerCycles.store(0);
      o.TriggerRunning = false;
      o.StoppedByTrigger = false;
      o.TriggerEnded.store(0);
    }
    SoundModule.Generator.AmPhase = 0.0;
    SoundModule.Generator.FmPhase = 0.0;
    SoundModule.Generator.NoiseSeed = TESTGEN_NOISE_SEED;
    ArbWave_Clear(0);
  }

  static T_FunctionGeneratorConfig& Osc(int i) { return UConfig.Generator.Generators[i]; }

  // `blocks` blocks of n samples one after the other; the second output when asked.
  static std::vector<float> Generate(int blocks, int n, std::vector<float>* second = nullptr,
                                     double fs = kFs, double fullScale = 1.0) {
    std::vector<float> out(static_cast<size_t>(blocks * n), -99.0f);
    if (second != nullptr) second->assign(out.size(), -99.0f);
    for (int b = 0; b < blocks; ++b) {
      T_ChunkInfo ci;
      ChunkInfo_Init(&ci);
      ci.PrecSamplingRate = fs;
      ci.NrSamplePoints = static_cast<uint32_t>(n);
      ci.FullScaleValue = fullScale;
      TestGen_GenerateBlock(out.data() + b * n,
                            second != nullptr ? second->data() + b * n : nullptr, &ci);
    }
    return out;
  }

  static std::string List(const std::vector<float>& v) {
    std::vector<double> d(v.begin(), v.end());
    return PythonList(d.data(), static_cast<int>(d.size()));
  }

  // numpy's largest difference between the signal and the model (an expression in k, the sample
  // number from 1 on, and fs).
  static double ModelError(const std::vector<float>& signal, const std::string& model) {
    const std::vector<double> r = RunPythonForNumbers(
        "import numpy as np\n"
        "x = np.array(" +
        List(signal) +
        ")\n"
        "fs = " +
        std::to_string(kFs) +
        "\n"
        "k = np.arange(1, len(x) + 1, dtype=np.float64)\n"
        "m = " +
        model +
        "\n"
        "print(np.max(np.abs(x - m)))\n");
    return r.size() == 1 ? r[0] : 1e9;
  }
};

TEST_F(TestGenerator, SineFrequencyAmplitudeAndContinuityAcrossBlocks) {
  Osc(0) = {1000.0, 0.5, 1, 0, 0, TESTGEN_SINE};
  Osc(2) = {3100.0, 0.25, 1, 0, 0, TESTGEN_SINE};
  // Blocks of an odd length, so that no block starts at a whole period.
  const std::vector<float> x = Generate(6, 997, nullptr, kFs, 2.0);
  EXPECT_LT(
      ModelError(x, "2 * (0.5 * np.cos(2*np.pi*1000*k/fs) + 0.25 * np.cos(2*np.pi*3100*k/fs))"),
      2e-5);

  // numpy finds the two tones at their frequencies and amplitudes in the spectrum.
  const std::vector<double> r = RunPythonForNumbers(
      "import numpy as np\n"
      "x = np.array(" +
      List(x) +
      ")\n"
      "n = len(x); w = np.hanning(n)\n"
      "s = np.abs(np.fft.rfft(x * w, 16 * n)) * 2 / np.sum(w)\n"
      "f = np.fft.rfftfreq(16 * n, 1/48000.0)\n"
      "i = np.argmax(s); print(f[i], s[i])\n"
      "s[max(i-200,0):i+200] = 0\n"
      "j = np.argmax(s); print(f[j], s[j])\n");
  ASSERT_EQ(r.size(), 4u);
  EXPECT_NEAR(r[0], 1000.0, 1.0);
  EXPECT_NEAR(r[1], 1.0, 0.005);
  EXPECT_NEAR(r[2], 3100.0, 1.0);
  EXPECT_NEAR(r[3], 0.5, 0.005);
}

TEST_F(TestGenerator, TabledSinesAndQuadraturePairs) {
  Osc(1) = {-1234.5, 0.8, 1, 0, 0, TESTGEN_SINE};
  UConfig.Generator.UseSineTable = 1;
  UConfig.Generator.IQOutput = 1;
  std::vector<float> q;
  const std::vector<float> i = Generate(4, 1000, &q);
  // u + jw turns at the oscillator's frequency with a constant magnitude (the table steps are
  // 1/32768 of a turn).
  const std::vector<double> r = RunPythonForNumbers(
      "import numpy as np\n"
      "z = np.array(" +
      List(i) + ") + 1j * np.array(" + List(q) +
      ")\n"
      "print(np.max(np.abs(np.abs(z) - 0.8)))\n"
      "d = np.angle(z[1:] * np.conj(z[:-1])) * 48000 / (2*np.pi)\n"
      "print(np.mean(d), np.max(np.abs(d - np.mean(d))))\n");
  ASSERT_EQ(r.size(), 3u);
  EXPECT_LT(r[0], 1e-4);
  EXPECT_NEAR(r[1], -1234.5, 0.01);
  EXPECT_LT(r[2], 48000.0 / 32768 * 1.01);  // one table step at most
  // The tabled first output is the table's cosine a quarter turn on: -sin.
  EXPECT_LT(ModelError(i, "-0.8 * np.sin(2*np.pi*(-1234.5)*k/fs)"), 0.8 * 2 * M_PI / 32768 * 1.01);

  UConfig.Generator.IQOutput = 0;
  const std::vector<float> u = Generate(1, 500, &q);
  EXPECT_EQ(u, q);
}

TEST_F(TestGenerator, AmplitudeAndFrequencyModulation) {
  Osc(0) = {2000.0, 0.5, 1, 1, 0, TESTGEN_SINE};
  UConfig.Generator.AmModFreq = 50.0;
  UConfig.Generator.AmModFactor = 0.4;
  UConfig.Generator.AmModCarrier = 0.6;
  UConfig.Generator.AmModWave = TESTGEN_SINE;
  const std::vector<float> am = Generate(5, 960);
  EXPECT_LT(ModelError(am, "(0.4*np.sin(2*np.pi*50*k/fs) + 0.6) * 0.5 * np.cos(2*np.pi*2000*k/fs)"),
            2e-5);

  SetUp();
  Osc(0) = {3000.0, 1.0, 1, 0, 1, TESTGEN_SINE};
  UConfig.Generator.FmModFreq = 7.0;
  UConfig.Generator.FmModDeviation = 500.0;
  UConfig.Generator.FmModWave = TESTGEN_TRIANGLE;
  const std::vector<float> fm = Generate(10, 480);
  // The phase is the sum of the steps: the carrier's plus the deviation shaped by the modulator.
  EXPECT_LT(
      ModelError(fm,
                 "np.cos(2*np.pi/32768 * np.mod(np.cumsum(3000*32768/fs + "
                 "np.where(np.mod(7*k/fs,1) >= 0.5, 3 - 4*np.mod(7*k/fs,1), 4*np.mod(7*k/fs,1) - 1)"
                 " * 500*32768/fs), 32768))"),
      2e-4);
}

TEST_F(TestGenerator, NoiseFollowsItsSeedAndLevel) {
  UConfig.Generator.NoiseOn = 1;
  UConfig.Generator.NoiseLevel = -20.0;
  std::vector<float> second;
  const std::vector<float> x = Generate(3, 333, &second);
  EXPECT_EQ(x, second);  // the same noise in both outputs
  char z[32];
  std::snprintf(z, sizeof z, "%.17g", std::pow(10.0, -1.0) * std::sqrt(kFs) * 1.41e-5 / 32767.0);
  const std::vector<double> r = RunPythonForNumbers(
      "import numpy as np\n"
      "x = np.array(" +
      List(x) +
      ")\n"
      "s = 1234568; m = []\n"
      "for i in range(len(x)):\n"
      "    s = (s * 3141592621 + 1) % (1 << 32)\n"
      "    m.append((s - (1 << 32) if s >= (1 << 31) else s) * " +
      std::string(z) +
      ")\n"
      "m = np.array(m)\n"
      "print(np.max(np.abs(x - m)) / np.max(np.abs(m)))\n"
      "print(np.std(x) / (" +
      std::string(z) + " * 2**31 / np.sqrt(3)))\n");
  ASSERT_EQ(r.size(), 2u);
  EXPECT_LT(r[0], 1e-5);
  EXPECT_NEAR(r[1], 1.0, 0.1);  // uniform over the 32-bit range
}

TEST_F(TestGenerator, TriggerCyclesStartAtPhaseZeroAndStopTheOscillator) {
  Osc(0) = {125.0, 1.0, 0, 0, 0, TESTGEN_SAWTOOTH};  // disabled; 64 samples a cycle at 8 kS/s
  SoundModule.Generator.Osc[0].Phase = 12345.0;
  SoundModule.Generator.Osc[0].TriggerCycles.store(3);
  Osc(1) = {125.0, 0.0, 1, 0, 0, TESTGEN_SAWTOOTH};  // enabled and silent
  SoundModule.Generator.Osc[1].TriggerCycles.store(1);
  const std::vector<float> x = Generate(2, 150, nullptr, 8000.0);
  // The generator leaves the settings to the GUI thread, which switches both off once told.
  EXPECT_EQ(Osc(1).Enabled, 1);
  TestGen_TakeTriggerEnds();
  EXPECT_EQ(Osc(0).Enabled, 0);
  EXPECT_EQ(Osc(1).Enabled, 0);
  EXPECT_EQ(SoundModule.Generator.Osc[0].TriggerCycles.load(), 0);
  // From phase 0 on: three whole periods, the last sample closing the third at phase 0.
  for (int k = 0; k < 192; ++k) {
    ASSERT_EQ(x[static_cast<size_t>(k)], 2.0f * ((k + 1) % 64) / 64.0f - 1.0f) << k;
  }
  for (size_t k = 192; k < x.size(); ++k) ASSERT_EQ(x[k], 0.0f) << k;
}

TEST_F(TestGenerator, ModulatorShapesAndWrapping) {
  // A rectangle of 25 % duty: +1 for the first quarter of each period.
  Osc(0) = {0.0, 1.0, 1, 1, 0, TESTGEN_SINE};  // 0 Hz: the modulator shows through
  UConfig.Generator.AmModFreq = 125.0;
  UConfig.Generator.AmModFactor = 1.0;
  UConfig.Generator.AmModCarrier = 0.0;
  UConfig.Generator.AmModWave = TESTGEN_RECTANGLE;
  UConfig.Generator.AmDutyCyclePcnt = 25.0;
  std::vector<float> x = Generate(1, 160, nullptr, 8000.0);
  for (int k = 0; k < 160; ++k) {
    const int phase = (k + 1) % 64;  // the modulator has moved one step before the first sample
    ASSERT_EQ(x[static_cast<size_t>(k)], phase < 16 ? 1.0f : -1.0f) << k;
  }
  // A negative modulator frequency runs the phase backwards, wrapped into [0, 1).
  SetUp();
  Osc(0) = {0.0, 1.0, 1, 1, 0, TESTGEN_SINE};
  UConfig.Generator.AmModFreq = -310.0;  // no sample falls on a wrap
  UConfig.Generator.AmModFactor = 1.0;
  UConfig.Generator.AmModCarrier = 0.0;
  UConfig.Generator.AmModWave = TESTGEN_SAWTOOTH;
  x = Generate(3, 700);
  EXPECT_LT(ModelError(x, "2 * np.mod(-310*k/fs, 1) - 1"), 1e-6);

  EXPECT_EQ(TestGen_ModulatorValue(TESTGEN_TRIANGLE, 0.25, 0.5, false, 0), 0.0f);
  EXPECT_EQ(TestGen_ModulatorValue(TESTGEN_TRIANGLE, 0.75, 0.5, false, 0), 0.0f);
  EXPECT_EQ(TestGen_ModulatorValue(TESTGEN_TRIANGLE, 0.5, 0.5, false, 0), 1.0f);
  EXPECT_EQ(TestGen_ModulatorValue(9, 0.3, 0.5, false, 0), 0.0f);  // an unknown code
}

TEST_F(TestGenerator, PhasesLockedToUtcAndBlocksWithoutARate) {
  Osc(0) = {10.5, 1.0, 1, 0, 0, TESTGEN_SINE};
  T_ChunkInfo ci;
  ChunkInfo_Init(&ci);
  ci.PrecSamplingRate = kFs;
  ci.NrSamplePoints = 4;
  ci.UnixDateAndTime = 86400.0L * 20000 + 1000.1L;  // 1000.1 s into the day
  ci.ProcessingFlags = CHUNK_INFO_PHASES_LOCKED_TO_UTC;
  float x[4];
  TestGen_GenerateBlock(x, nullptr, &ci);
  // 1000.1 s x 10.5 Hz = 10501.05 cycles: the block starts 0.05 of a cycle on.
  EXPECT_NEAR(x[0], std::cos(2 * M_PI * (0.05 + 10.5 / kFs)), 1e-5);
  EXPECT_NEAR(x[3], std::cos(2 * M_PI * (0.05 + 4 * 10.5 / kFs)), 1e-5);

  float untouched[4] = {7, 7, 7, 7};
  ci.PrecSamplingRate = 0.0;
  TestGen_GenerateBlock(untouched, untouched, &ci);
  for (float v : untouched) EXPECT_EQ(v, 7.0f);
  TestGen_GenerateBlock(untouched, nullptr, nullptr);
  EXPECT_EQ(untouched[0], 7.0f);
}

TEST_F(TestGenerator, ArbitraryWaveformFromAFormula) {
  // An empty table stays empty.
  EXPECT_EQ(TestGen_FillArbWaveformFromFormula("x"), 1);
  EXPECT_EQ(ArbWave_GetPointCount(), 0);
  EXPECT_EQ(ArbWave_Sample(0.5f), 0.0f);

  ArbWave_Clear(ARBWAVE_MAX_POINTS);
  ASSERT_EQ(TestGen_FillArbWaveformFromFormula("2*x-1"), 1);
  EXPECT_EQ(ArbWave_GetPoint(0), -1.0f);
  EXPECT_EQ(ArbWave_GetPoint(512), 0.0f);
  EXPECT_NEAR(ArbWave_Sample(0.25f), -0.5f, 1e-6);
  // Between the last point and the first the curve runs back to the start.
  EXPECT_NEAR(ArbWave_Sample(1023.5f / 1024), (ArbWave_GetPoint(1023) + ArbWave_GetPoint(0)) / 2,
              1e-6);
  EXPECT_NEAR(ArbWave_Sample(0.9999999f), ArbWave_GetPoint(0), 1e-3);
  // A phase that rounds up to a whole cycle in single precision stays on the table.
  EXPECT_EQ(ArbWave_Sample(1.0f), ArbWave_GetPoint(0));

  // The arbitrary waveform as an oscillator's shape.
  Osc(0) = {100.0, 1.0, 1, 0, 0, TESTGEN_ARBITRARY};
  const std::vector<float> x = Generate(1, 100, nullptr, 8000.0);
  for (int k = 0; k < 79; ++k)
    ASSERT_NEAR(x[static_cast<size_t>(k)], 2.0 * (k + 1) / 80.0 - 1.0, 1e-3) << k;

  ASSERT_EQ(TestGen_FillArbWaveformFromFormula("x+"), 1);
  EXPECT_EQ(ArbWave_GetPoint(5), 0.0f);
  EXPECT_EQ(std::string(TestGen_GetArbWaveInfo()).rfind("CalcError: ", 0), 0u)
      << TestGen_GetArbWaveInfo();
}

TEST_F(TestGenerator, ArbitraryWaveformFilesReadAndWrittenByPython) {
  platform::files::TempFolder folder;
  const std::string in = folder.file("long.wav");
  // 2000 points of a 16-bit mono wave file written by python's own wave module.
  const std::vector<double> made = RunPythonForNumbers(
      "import wave, struct\n"
      "w = wave.open('" +
      in +
      "', 'wb')\n"
      "w.setnchannels(1); w.setsampwidth(2); w.setframerate(8000)\n"
      "w.writeframes(b''.join(struct.pack('<h', (i * 37) % 65536 - 32768) for i in range(2000)))\n"
      "w.close(); print(1)\n");
  ASSERT_EQ(made.size(), 1u);
  ASSERT_TRUE(TestGen_LoadArbWaveformFile(in.c_str()));
  EXPECT_EQ(ArbWave_GetPointCount(), 1024);
  EXPECT_STREQ(TestGen_GetArbWaveInfo(), "Waveform truncated from 2000 to 1024 samples .");
  for (int i : {0, 1, 500, 1023}) {
    EXPECT_NEAR(ArbWave_GetPoint(i), ((i * 37) % 65536 - 32768) / 32768.0, 1.0 / 32000) << i;
  }

  // Written back: python reads the points as 16-bit samples at the processing rate.
  UConfig.SampleRate = 22050;
  ArbWave_Clear(300);
  for (int i = 0; i < 300; ++i)
    ArbWave_SetPoint(i, static_cast<float>(std::sin(2 * M_PI * i / 300.0) * 0.5));
  const std::string out = folder.file("arb.wav");
  ASSERT_TRUE(TestGen_SaveArbWaveformFile(out.c_str()));
  const std::vector<double> back = RunPythonForNumbers(
      "import wave, struct\n"
      "w = wave.open('" +
      out +
      "', 'rb')\n"
      "print(w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getnframes())\n"
      "d = struct.unpack('<%dh' % w.getnframes(), w.readframes(w.getnframes()))\n"
      "print(d[75], d[225])\n");
  ASSERT_EQ(back.size(), 6u);
  EXPECT_EQ(back[0], 1);
  EXPECT_EQ(back[1], 2);
  EXPECT_EQ(back[2], 22050);
  EXPECT_EQ(back[3], 300);
  EXPECT_NEAR(back[4], 0.5 * 32767, 2);
  EXPECT_NEAR(back[5], -0.5 * 32767, 2);

  // Reloading from the settings: the formula, then the file.
  ArbWave_Clear(16);
  std::snprintf(UConfig.Generator.ArbitraryWaveformFormula, 256, "%s", "0.25");
  UConfig.Generator.LoadAWFromFile = 0;
  TestGen_ReloadArbWaveform();
  EXPECT_EQ(ArbWave_GetPointCount(), 16);
  EXPECT_EQ(ArbWave_GetPoint(15), 0.25f);
  std::snprintf(UConfig.Generator.ArbitraryWaveformFile, 256, "%s", out.c_str());
  UConfig.Generator.LoadAWFromFile = 1;
  TestGen_ReloadArbWaveform();
  EXPECT_EQ(ArbWave_GetPointCount(), 300);

  EXPECT_FALSE(TestGen_LoadArbWaveformFile(folder.file("missing.wav").c_str()));
  EXPECT_FALSE(TestGen_SaveArbWaveformFile(folder.file("no/such/folder/arb.wav").c_str()));
  EXPECT_EQ(std::string(TestGen_GetArbWaveInfo()).rfind("Couldn't create ", 0), 0u);
}

TEST_F(TestGenerator, InterpreterObject) {
  SOUND_RegisterWithPeers();
  Osc(1).SinAmpl = 0.1;
  Osc(1).SinFreq = 440.0;
  UConfig.SoundThread.StartSignalGenerator = 0;
  int changes = 0;
  static int* counter = nullptr;
  counter = &changes;
  TestGen_SettingsChangedByScript = [] { ++*counter; };

  EXPECT_DOUBLE_EQ(CLI_EvalExpressionString(0, "gen[1].ampl", -1), 0.1);
  EXPECT_DOUBLE_EQ(CLI_EvalExpressionString(0, "generator[1].freq", -1), 440.0);
  EXPECT_NEAR(CLI_EvalExpressionString(0, "gen[1].level", -1), -20.0, 1e-9);
  EXPECT_EQ(CLI_EvalExpressionString(0, "gen[0].on", -1), 0.0);

  const auto run = [](const char* line) {
    T_CLI_Context* context = CLI_GetContext(0, line);
    return CLI_ExecuteLine(context);
  };
  EXPECT_EQ(run("gen[1].freq = 1.5 kHz"), 0);
  EXPECT_EQ(Osc(1).SinFreq, 1500.0);
  EXPECT_EQ(run("gen[1].level = -6"), 0);
  EXPECT_NEAR(Osc(1).SinAmpl, std::pow(10.0, -6.0 / 20), 1e-12);
  EXPECT_EQ(run("gen[2].on = 1"), 0);
  EXPECT_EQ(UConfig.SoundThread.StartSignalGenerator, 1);
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(run("gen[2].on = 1"), 0);  // unchanged: the window is not refreshed
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(run("gen[2].trigger_cycles = 5.9"), 0);
  EXPECT_EQ(SoundModule.Generator.Osc[2].TriggerCycles.load(), 5);
  EXPECT_EQ(CLI_EvalExpressionString(0, "gen[2].trigger_cycles", -1), 5.0);

  EXPECT_EQ(run("gen[1].phase = 1"), -4);  // a member it does not have
  EXPECT_EQ(run("gen[1].Freq = 1"), -1);   // not beginning with a lower-case letter
  EXPECT_EQ(run("gen[3].ampl = 1"), -11);  // no fourth oscillator
  EXPECT_LT(run("gen[1].ampl = 1 +"), 0);
  EXPECT_EQ(Osc(1).SinAmpl, std::pow(10.0, -6.0 / 20));
  TestGen_SettingsChangedByScript = nullptr;
}

}  // namespace
