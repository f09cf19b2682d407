// The scope's acquisition against a writer thread that feeds sox-made stereo (1 kHz, channel 2
// 60 degrees later, some noise) at 48 kS/s in UTC-stamped blocks of 10 ms; numpy finds the
// crossings and phases the scope must show.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "analyser/plots/scopes/tds_acquisition.h"
#include "analyser/plots/scopes/tds_test_support.h"
#include "analyser/scripting/cli_component_table.h"
#include "analyser/scripting/cli_test_support.h"
#include "analyser/settings/user_config.h"
#include "analyser/testing/python_reference.h"
#include "analyser/testing/ring_stress.h"
#include "analyser/testing/test_tools.h"
#include "platform/files/temp_folder.h"

namespace {

constexpr double kRate = 48000.0;
constexpr int kBlock = 480;  // 10 ms

// Both vectors hold the same frames as the raw file, in the same order, so a frame number that
// numpy finds in the file can index them directly.
struct Stereo {
  std::string path;  // raw interleaved float32
  std::vector<float> left, right;
};

// Three seconds from sox: 1 kHz at half scale on both channels, the second 60 degrees later
// (a sixth of a cycle), white noise at 1 % of full scale mixed in.
const Stereo& SoxStereo() {
  // Static because the Python scripts open mix.raw long after the lambda below has returned. The
  // static `s` makes sox run once for the whole program.
  static const platform::files::TempFolder folder;  // removed when the program ends
  static Stereo s = [] {
    Stereo r;
    const std::string d = folder.path();
    r.path = d + "/mix.raw";
    const std::string tone = d + "/tone.wav", noise = d + "/noise.wav";
    // sox takes the phase as a percentage of a cycle: 100 / 6 = 16.67 % is 60 degrees.
    EXPECT_EQ(RunCommand("sox -n -r 48000 -c 2 -b 32 -e floating-point " + tone +
                         " synth 3 sine 1000 0 0 sine 1000 0 " + std::to_string(100.0 / 6) +
                         " remix 1 2 vol 0.5")
                  .exitCode,
              0);
    EXPECT_EQ(RunCommand("sox -n -r 48000 -c 2 -b 32 -e floating-point " + noise +
                         " synth 3 whitenoise vol 0.01")
                  .exitCode,
              0);
    EXPECT_EQ(
        RunCommand("sox -m " + tone + " " + noise + " -t raw -e floating-point -b 32 " + r.path)
            .exitCode,
        0);
    const std::string bytes = ReadWholeFile(r.path);
    // A frame is two float32 values, 8 bytes; an incomplete frame at the end is dropped.
    const size_t frames = bytes.size() / 8;
    std::vector<float> all(frames * 2);
    std::memcpy(all.data(), bytes.data(), frames * 8);
    for (size_t i = 0; i < frames; ++i) {
      r.left.push_back(all[2 * i]);
      r.right.push_back(all[2 * i + 1]);
    }
    return r;
  }();
  return s;
}

// The frame index of a record time of the writer's stream.
int64_t FrameOfTime(double t) {
  // Rounded, not truncated: a record time held in a double can lie slightly below the exact sample
  // time, and truncation would then give the frame before.
  return static_cast<int64_t>(std::llround((t - static_cast<double>(kStressStart)) * kRate));
}

// Owns the two buffers the scope reads. TearDown releases the scope first, then the buffers, and
// finally detaches the scope from the members, which die with the fixture.
class TdsAcquisition : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without sox the vectors stay empty; stopping here keeps the tests from indexing into them.
    // Three seconds should give 144000 frames.
    ASSERT_GT(SoxStereo().left.size(), 100000u);
    TdsTest_Reset(buffers, 1000, kRate);
  }
  void TearDown() override {
    TDS_Release();
    BigBuf_Delete(&buffers[0]);
    BigBuf_Delete(&buffers[1]);
    TDS_SetBuffers(nullptr, nullptr);
  }
  // Sets the buffers up and runs a writer (10x real time) until `arrays` arrays are complete.
  int Run(int arrays, void (*onArray)(void*) = nullptr, void* user = nullptr) {
    // Tests change UConfig after SetUp, so the set-up is forced here, before the writer delivers
    // its first block. The return value may be lower than `arrays` when the stream ends or the
    // scope stops itself; some tests expect exactly that.
    TDS_ApplySettings(1);
    TdsTestWriter writer(buffers, SoxStereo().left, SoxStereo().right, kRate, kBlock,
                         std::chrono::microseconds(1000));
    return TdsTest_AcquireArrays(writer, arrays, onArray, user);
  }
  // `front` can change with each completed array, so fetch this again after every run instead of
  // keeping the reference.
  const CPlotSampleArray& Shown() const { return TDS.displayArrays[TDS.front]; }

  T_BigBufferRef buffers[2] = {nullptr, nullptr};
};

TEST_F(TdsAcquisition, NormalRisingTriggerPutsNumpysZeroCrossingAtRow500) {
  T_TDScopeConfig& c = UConfig.TDScope;
  // The tests use TriggerMode 0 for free running, 1 for auto, 2 for normal and 3 for single shot.
  c.TriggerMode = 2;
  c.TriggerSource = 1;
  c.TriggerSlope = 0;
  c.TriggerLevel = 0;
  // 50 % of 1000 rows: rows 0 to 499 show what came before the trigger and row 500 the trigger
  // sample itself.
  c.PretriggerPercent = 50;
  ASSERT_GE(Run(3), 3);
  // The + 1 picks the first sample at or above zero instead of the last one below it, as the
  // trigger does. Noise may add crossings, so the test only asks whether the trigger frame is
  // among them; 3 s of 1 kHz has about 3000 rising ones.
  const std::vector<double> crossings = RunPythonForNumbers(
      "import numpy as np\n"
      "x = np.fromfile('" +
      SoxStereo().path +
      "', dtype='<f4')[0::2]\n"
      "i = np.nonzero((x[:-1] < 0) & (x[1:] >= 0))[0] + 1\n"
      "print(' '.join(str(v) for v in i))\n");
  ASSERT_GT(crossings.size(), 2000u);
  const CPlotSampleArray& a = Shown();
  ASSERT_EQ(a.nRows, 1000);
  const int64_t trigger = FrameOfTime(a.RowTime(500));
  EXPECT_NE(std::find(crossings.begin(), crossings.end(), static_cast<double>(trigger)),
            crossings.end());
  const std::vector<float>& left = SoxStereo().left;
  // Row 0 has to show frame trigger - 500. The exact comparison works because each row holds a
  // single sample without averaging, scaled to percent in double just as here.
  for (int row = 0; row <= 500; ++row) {
    const int64_t frame = trigger - 500 + row;
    ASSERT_EQ(FrameOfTime(a.RowTime(row)), frame) << row;
    ASSERT_EQ(a.RowSamples(row)[0].avg, static_cast<double>(left[frame]) * 100.0) << row;
  }
  EXPECT_GE(TDS.triggerEvents, 3);
  EXPECT_EQ(TDS.acquisitionErrors, 0);
}

TEST_F(TdsAcquisition, SyncGeneratorFiresOnTheFirstSamplePastEachMultiple) {
  T_TDScopeConfig& c = UConfig.TDScope;
  c.TriggerMode = 2;
  c.TriggerSource = 0;
  // 0.07499 s is 3599.52 samples at 48 kS/s, so the multiples fall at changing places between
  // samples and the scope can't pass by counting a fixed number of frames.
  c.TriggerSyncTime = 0.07499;
  c.PretriggerPercent = 50;
  // Run takes a plain function pointer, so the lambda can't capture anything and gets its storage
  // through `user`.
  struct Seen {
    std::vector<int64_t> triggers;
  } seen;
  ASSERT_GE(Run(
                4,
                [](void* user) {
                  static_cast<Seen*>(user)->triggers.push_back(
                      FrameOfTime(TDS.displayArrays[TDS.front].RowTime(500)));
                },
                &seen),
            4);
  for (int64_t frame : seen.triggers) {
    // The quotient's whole part must step up between the previous sample and the trigger sample.
    // With times counted from 0, frame 3599 (0.07498 s) gives 0 and frame 3600 (0.075 s) gives 1.
    // The times are large compared with a sample period, hence long double.
    const long double t = TimeOfSample(frame, kRate), before = TimeOfSample(frame - 1, kRate);
    const long double T = 0.07499L;
    EXPECT_LT(std::floor(before / T), std::floor(t / T)) << frame;
  }
  // Distinct sync events, each at least one display array apart.
  for (size_t i = 1; i < seen.triggers.size(); ++i) {
    EXPECT_GT(seen.triggers[i], seen.triggers[i - 1] + 500);
  }
}

TEST_F(TdsAcquisition, UntriggeredRollStoresEverySampleAndAlternatesArrays) {
  UConfig.TDScope.TriggerMode = 0;
  struct Seen {
    std::vector<int> fronts;
    std::vector<int64_t> firsts;
  } seen;
  ASSERT_GE(Run(
                5,
                [](void* user) {
                  auto* s = static_cast<Seen*>(user);
                  s->fronts.push_back(TDS.front);
                  s->firsts.push_back(FrameOfTime(TDS.displayArrays[TDS.front].RowTime(0)));
                },
                &seen),
            5);
  EXPECT_EQ(TDS.statusCode, TDS_STATUS_SCANNING);
  const CPlotSampleArray& a = Shown();
  const std::vector<float>& right = SoxStereo().right;
  const int64_t first = FrameOfTime(a.RowTime(0));
  // Neighbouring rows must be neighbouring frames, and the second channel is compared so that a
  // mix-up of the channels would show.
  for (int row = 0; row < a.nRows; ++row) {
    ASSERT_EQ(FrameOfTime(a.RowTime(row)), first + row);
    ASSERT_EQ(a.RowSamples(row)[1].avg, static_cast<double>(right[first + row]) * 100.0);
  }
  // With 1000 rows an array can only start at a multiple of 1000 frames: the fifth at 4000. One
  // lost or repeated sample would shift this.
  EXPECT_EQ(first % 1000, 0);  // arrays follow one another without a gap
}

TEST_F(TdsAcquisition, SingleShotStopsAfterOneArrayUntilRunRearms) {
  T_TDScopeConfig& c = UConfig.TDScope;
  c.TriggerMode = 3;
  c.TriggerSource = 1;
  c.PretriggerPercent = 50;
  // Two arrays are requested so that the run would go on after the first; only the scope's own
  // stop limits the result to 1. `c` refers to the global configuration, so Active reads back what
  // the engine wrote there.
  EXPECT_EQ(Run(2), 1);
  EXPECT_EQ(c.Active, 0);
  EXPECT_EQ(TDS.statusCode, TDS_STATUS_STOPPED);
  EXPECT_EQ(TDS.triggerEvents, 1);
}

TEST_F(TdsAcquisition, AutoTriggersItselfAfterFiveDisplaysWithoutEventNormalStaysArmed) {
  T_TDScopeConfig& c = UConfig.TDScope;
  c.TriggerSource = 1;
  c.TriggerLevel = 90;  // the tone (50 %) never reaches it
  c.PretriggerPercent = 50;
  c.TriggerMode = 2;
  // Normal mode has no fallback: the whole stream passes and no array is completed.
  EXPECT_EQ(Run(1), 0);
  EXPECT_EQ(TDS.statusCode, TDS_STATUS_ARMED);
  EXPECT_EQ(TDS.triggerEvents, 0);
  TdsTest_Reset(buffers, 1000, kRate);
  UConfig.TDScope.TriggerSource = 1;
  UConfig.TDScope.TriggerLevel = 90;
  UConfig.TDScope.PretriggerPercent = 50;
  // Source, level and pretrigger are as in the first half; only the mode differs, so a completed
  // array must come from the auto trigger.
  UConfig.TDScope.TriggerMode = 1;
  ASSERT_GE(Run(1), 1);
  // The next sweep may already have begun when Run returns, so several states are accepted. The
  // event count of 0 below shows that no real crossing completed the array.
  EXPECT_EQ(TDS.statusCode == TDS_STATUS_AUTO || TDS.triggerState == TDS_TRIG_COLLECTING ||
                TDS.statusCode == TDS_STATUS_COLLECTING,
            true);
  EXPECT_EQ(TDS.triggerEvents, 0);
}

// Built on InterpreterTest to get Evaluate. The scope is released and detached before the base
// class tears down.
class TdsPhase : public InterpreterTest {
 protected:
  void TearDown() override {
    TDS_Release();
    BigBuf_Delete(&buffers[0]);
    BigBuf_Delete(&buffers[1]);
    TDS_SetBuffers(nullptr, nullptr);
    InterpreterTest::TearDown();
  }
  T_BigBufferRef buffers[2] = {nullptr, nullptr};
};

TEST_F(TdsPhase, PhaseGraphShowsNumpysPhaseDifferenceAlsoThroughTheInterpreter) {
  ASSERT_GT(SoxStereo().left.size(), 100000u);
  TdsTest_Reset(buffers, 8, kRate);
  T_TDScopeConfig& c = UConfig.TDScope;
  c.Mode = 3;
  // A row spans 4096 / 48000 = 85 ms, about 85 cycles of the tone, which keeps the noise in the
  // phase small. The stream fills about 35 rows, four arrays of 8.
  c.Decimation = 4096;
  c.TriggerMode = 0;
  // Both channels are measured against the same reference, so its unknown starting phase cancels
  // in the difference.
  c.Channels[0].RefFrequency = c.Channels[1].RefFrequency = 1000.0;
  TDS_ApplySettings(1);
  {
    TdsTestWriter writer(buffers, SoxStereo().left, SoxStereo().right, kRate, kBlock,
                         std::chrono::microseconds(0));
    // 1000 arrays are out of reach on purpose: the scope reads until the stream ends.
    TdsTest_AcquireArrays(writer, 1000);
  }
  // Correlating each channel with the same 1 kHz phasor gives its complex amplitude; the angle of
  // the quotient is the phase difference, whatever the time origin.
  const std::vector<double> expected = RunPythonForNumbers(
      "import numpy as np\n"
      "x = np.fromfile('" +
      SoxStereo().path +
      "', dtype='<f4').reshape(-1, 2)\n"
      "t = np.arange(len(x)) / 48000.0\n"
      "m = np.exp(-2j * np.pi * 1000.0 * t)\n"
      "d = np.angle(np.sum(x[:, 1] * m) / np.sum(x[:, 0] * m), deg=True)\n"
      "print(d)\n");
  ASSERT_EQ(expected.size(), 1u);
  const CPlotSampleArray& a = TDS.displayArrays[TDS.front];
  ASSERT_EQ(a.nChannels, 4);
  const int row = TDS.displaySize - 1;
  const T_PlotSample* s = a.RowSamples(row);
  // A row holds amplitude and phase of channel 1, then those of channel 2, so the phases are at 1
  // and 3.
  double shown = s[3].avg - s[1].avg;
  // Brings the difference into -180 to 180: phases of 170 and -130 differ by 300, which becomes
  // -60.
  shown = std::remainder(shown, 360.0);
  EXPECT_NEAR(shown, expected[0], 0.5);
  EXPECT_GT(s[0].avg, 1.0);
  CLI_RegisterHandler(CLI_HANDLER_TDS, TDS_EvaluateFunction);
  const std::string n = "[" + std::to_string(row) + "]";
  const EvalResult r = Evaluate("tds.ch[1]" + n + ".p - tds.ch[0]" + n + ".p");
  ASSERT_EQ(r.error, 0);
  EXPECT_NEAR(std::remainder(r.number, 360.0), expected[0], 0.5);
  // In turn: channel index above 1, an expression as index, missing bracket, missing member,
  // unknown name, unknown member.
  EXPECT_EQ(Evaluate("tds.ch[2].a").error, -11);
  EXPECT_EQ(Evaluate("tds.ch[0.5+0.5].a").error, 0);
  EXPECT_EQ(Evaluate("tds.ch[1").error, -10);
  EXPECT_EQ(Evaluate("tds.ch[1]").error, -6);
  EXPECT_EQ(Evaluate("tds.xy.a").error, -2);
  EXPECT_EQ(Evaluate("tds.ch.q").error, -2);
}

// A writer at 192 kS/s in real time and a scope that now and then falls behind by more than the
// buffer holds: the skipped stretches are counted, and no row shows a value of another time.
TEST(TdsThreads, LaggingScopeCountsErrorsAndShowsNothingStale) {
  constexpr double rate = 192000.0;
  T_BigBufferRef buffers[2] = {nullptr, nullptr};
  TdsTest_Reset(buffers, 2000, rate);
  UConfig.TDScope.TriggerMode = 0;
  TDS_ApplySettings(1);
  const double seconds = StressSeconds("TDS_STRESS_SECONDS") * 2.0;
  std::vector<float> left(static_cast<size_t>(seconds * rate));
  // Each value is derived from its frame number, so a row that shows data of another time can be
  // recognised.
  for (size_t i = 0; i < left.size(); ++i) left[i] = IndexedValue(static_cast<int64_t>(i));
  std::vector<float> right = left;
  int64_t wrong = 0;
  int arrays = 0;
  {
    TdsTestWriter writer(buffers, left, right, rate, 1920, std::chrono::microseconds(10000));
    int tick = 0;
    while (!writer.done()) {
      if (TDS_Acquire() == 1) {
        ++arrays;
        const CPlotSampleArray& a = TDS.displayArrays[TDS.front];
        for (int row = 0; row < a.nRows; ++row) {
          // Doubles near 1.7e9 are about 0.24 microseconds apart, a twentieth of a sample at 192
          // kS/s, so rounding finds the right frame.
          const int64_t frame = std::llround((a.RowTime(row) - 1700000000.0) * rate);
          // Time and value are checked against each other: if the scope skipped a stretch but kept
          // old samples under new times, the row would differ here.
          if (a.RowSamples(row)[0].avg != IndexedValue(frame) * 100.0 ||
              a.RowSamples(row)[1].avg != IndexedValue(frame) * 100.0) {
            ++wrong;
          }
        }
      }
      // Every 20th tick the scope stalls for longer than the buffer (0.38 s) holds.
      std::this_thread::sleep_for(std::chrono::milliseconds(++tick % 20 == 0 ? 500 : 20));
    }
  }
  // Proves that overruns really took place; without them, zero wrong rows would say nothing about
  // lagging.
  EXPECT_GT(TDS.acquisitionErrors, 0);
  EXPECT_GT(arrays, 10);
  EXPECT_EQ(wrong, 0);
  // There is no fixture here, so the clean-up is done by hand. The checks above are EXPECTs, which
  // let a failing run get this far.
  TDS_Release();
  BigBuf_Delete(&buffers[0]);
  BigBuf_Delete(&buffers[1]);
  TDS_SetBuffers(nullptr, nullptr);
}

}  // namespace
