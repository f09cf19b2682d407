// The circuit, the counter, the FFT filters with their curves, the generator and the black boxes.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "analyser/settings/float_list.h"
#include "analyser/settings/neighbour_types.h"
#include "analyser/settings/settings_file.h"
#include "analyser/settings/settings_test_support.h"
#include "analyser/settings/user_config.h"
#include "platform/files/shared_file.h"

namespace {

// Loads a section that names a single mixer key, then checks which held values survive and where
// each mixer's keys are saved.
TEST(CircuitSections, MixersOfOneOrTwoSections) {
  SettingsTestState state;
  T_CircuitConfig& c = UConfig.Circuit;
  // The four values are the switch, the DC reject, the frequency and the sideband, in that order.
  c.Mixers[0] = {1, 1, 700, 3};
  c.Mixers[1] = {1, 0, 1200, 4};
  ASSERT_EQ(LoadUserText(state, "[CIRCUIT]\r\nMixerFrequency=900\r\nGain7=0.5\r\n"), CFG_LOAD_DONE);
  EXPECT_EQ(c.Mixers[0].FreqMixerEnabled, 1);
  EXPECT_EQ(c.Mixers[0].MixerFrequency, 900);
  // With no "CIRCUIT2" in the text, the second mixer keeps its 1200 and sideband 4.
  EXPECT_EQ(c.Mixers[1].MixerFrequency, 1200);
  EXPECT_EQ(c.Mixers[1].MixerSideband, 4);
  EXPECT_EQ(c.Gain[7], 0.5);
  T_MemIniFile saved = SaveUser(state);
  EXPECT_EQ(saved.ReadString("CIRCUIT", "MixerSideband", ""), "3");
  EXPECT_EQ(saved.ReadString("CIRCUIT2", "MixerFrequency", ""), "1200");
  // The second section carries mixer keys alone; the gains are saved once, in "CIRCUIT".
  EXPECT_FALSE(saved.ValueExists("CIRCUIT2", "Gain0"));
  const std::string text = platform::files::read_whole_file(saved.FileName());
  // Compares the raw text because reading single keys would not reveal their order: mixer 0's keys
  // must follow Gain7 directly, and "CIRCUIT2" must come next.
  EXPECT_NE(text.find("Gain7=0.5\r\nFreqMixerEnabled=1\r\nMixerDcReject=1\r\nMixerFrequency=900"
                      "\r\nMixerSideband=3\r\n\r\n[CIRCUIT2]\r\nFreqMixerEnabled=1\r\n"),
            std::string::npos);
}

// Covers the fallbacks that depend on other keys, using filter 1 so that the instance steps of the
// rows are exercised too.
TEST(CircuitSections, CounterAndFilterDefaults) {
  struct Case {
    const char* Keys;
    int32_t Flags1;
    double RegionWidth;
  };
  // A region width of 40 comes from the held notch width of 10, and 20 from the width of 5 in the
  // file. An explicit flag or region width wins over the computed one, as the third and the last
  // case show.
  const Case cases[] = {
      {"FftANotchFreqRangeStart=50\r\nFftANotchFreqRangeEnd=60\r\n", 1, 40},
      {"FftANotchFreqRangeStart=50\r\nFftANotchFreqRangeEnd=50\r\n", 0, 40},
      {"FftANotchFreqRangeStart=50\r\nFftANotchFreqRangeEnd=60\r\nFftANotchRangeFlags1=0\r\n", 0,
       40},
      {"FftANotchWidth=5\r\n", 1, 20},  // range as held: 1000 to 1500
      {"FftANotchWidth=5\r\nFftANRegionWidth=33\r\n", 1, 33},
  };
  for (const Case& c : cases) {
    SettingsTestState state;
    T_FftFilterConfig& f = UConfig.FftFilter[1];
    f.NotchRanges[0] = {0, 1000, 1500};
    f.FftANotchWidth = 10;
    // This flag and the trigger level below start with values other than their fallbacks, so the
    // checks can tell a reset from a value left alone.
    f.NotchRanges[3].Flags = 1;
    UConfig.CounterTimer.TriggerLevel = 5;
    ASSERT_EQ(LoadUserText(state, std::string("[FILTER1]\r\n") + c.Keys), CFG_LOAD_DONE);
    EXPECT_EQ(f.NotchRanges[0].Flags, c.Flags1) << c.Keys;
    EXPECT_EQ(f.FftANRegionWidth, c.RegionWidth) << c.Keys;
    EXPECT_EQ(f.NotchRanges[3].Flags, 0);
    EXPECT_EQ(f.DecimateOutputSRateBy, 1);
    EXPECT_EQ(f.GraphMinLevel, -100);
    EXPECT_EQ(f.When2CallPlugin, 1);
    EXPECT_STREQ(f.FftFilterResponse, "default.frs");
    EXPECT_STREQ(UConfig.FilterIIR2DesignFile[1], "default.flc");
    EXPECT_EQ(UConfig.CounterTimer.TriggerLevel, 50);
  }
}

// Shows that zero parameters are dropped on saving and come back as 0, and that the index in a key
// selects the matching array element.
TEST(CircuitSections, PluginParametersAndSpecialRanges) {
  SettingsTestState state;
  T_FftFilterConfig& f = UConfig.FftFilter[0];
  f.FFPluginParam[3] = 2.5;
  f.FFPluginParam[7] = 0;
  // Type, F1, F2 and the four P values of range 5, so "SpecialRangeP2_5" must read 0.25.
  f.SpecialRanges[5] = {1, 100, 200, {10, 0.5, 0.25, 1}};
  T_MemIniFile saved = SaveUser(state);
  EXPECT_EQ(saved.ReadString("FILTER0", "FFPluginParam3", ""), "2.5");
  EXPECT_FALSE(saved.ValueExists("FILTER0", "FFPluginParam7"));
  EXPECT_EQ(saved.ReadString("FILTER0", "SpecialRangeP2_5", ""), "0.25");
  EXPECT_EQ(saved.ReadString("FILTER0", "SpecialRangeF1_5", ""), "100");
  EXPECT_EQ(saved.ReadString("FILTER0", "SpecialRangeType5", ""), "1");
  f.FFPluginParam[7] = 9;
  f.FFPluginParam[3] = 0;  // a parameter set back to 0 leaves the file
  // Saves over the existing file, which still contains FFPluginParam3=2.5 from the first save. If
  // that key were merely skipped, the old 2.5 would return on loading.
  ASSERT_EQ(CFG_SaveSettings(saved.FileName().c_str(), CFG_MASK_USER), 0);
  // An empty section first resets the parameters to 0, so the 9 found after the next load can only
  // come from the file.
  ASSERT_EQ(LoadUserText(state, "[FILTER0]\r\n"), CFG_LOAD_DONE);
  EXPECT_EQ(f.FFPluginParam[7], 0);
  ASSERT_EQ(LoadUserFile(saved), CFG_LOAD_DONE);
  EXPECT_EQ(f.FFPluginParam[7], 9);
  EXPECT_EQ(f.FFPluginParam[3], 0);
  EXPECT_EQ(f.SpecialRanges[5].P[2], 0.25);
}

// Goes through the combinations of filter type and limiter bit, which decide independently: type 1
// with option 4 saves the thresholds but no response.
TEST(FilterCurves, WrittenByFilterTypeAndLimiter) {
  struct Case {
    int32_t Type;
    int32_t Options;
    bool Response;
    bool Limiter;
  };
  const Case cases[] = {
      {0, 0, true, false}, {0, 4, true, true}, {1, 4, false, true}, {3, 0, false, false}};
  for (const Case& c : cases) {
    SettingsTestState state;
    UConfig.FftFilter[0].FftFilterType = c.Type;
    UConfig.FftFilter[0].FftFilterOptions = c.Options;
    // Three points give the lists something to hold, so a missing key is due to the write rule and
    // not to an empty curve.
    FftFilterCurves[0].ResponseLength = 3;
    T_MemIniFile saved = SaveUser(state);
    EXPECT_EQ(saved.ValueExists("FILTER0", "ResponseRe"), c.Response) << c.Type;
    EXPECT_EQ(saved.ValueExists("FILTER0", "ResponseIm"), c.Response) << c.Type;
    EXPECT_EQ(saved.ValueExists("FILTER0", "LimiterThrsh"), c.Limiter) << c.Type;
  }
}

// A lowpass file holds no curve: the load gives the reset curve of the filter's FFT size.
TEST(FilterCurves, ResetForTheFftSizeBeforeTheFilterIsRead) {
  SettingsTestState state;
  // The held size differs from the 1024 in the text, which reveals which of the two the reset has
  // used.
  UConfig.FftFilter[1].FilterFftSize = 64;
  FftFilterCurves[1].Response[3] = 7;
  ASSERT_EQ(LoadUserText(state, "[FILTER1]\r\nFftFilterType=1\r\nFilterFftSize=1024\r\n"),
            CFG_LOAD_DONE);
  const T_FilterCurve& curve = FftFilterCurves[1];
  EXPECT_EQ(curve.FftSize, 64);  // the size as it was before the filter's keys were read
  // One point more than the held FFT size of 64.
  EXPECT_EQ(curve.ResponseLength, 65);
  EXPECT_EQ(curve.Response[7], 1.0f);
  EXPECT_EQ(curve.Response[8], 0.0f);
  EXPECT_EQ(curve.ResponseIm[0], 0.0f);
  // Thresholds are reset up to the end of the array, far beyond the 65 points in use.
  EXPECT_EQ(curve.LimiterThreshold[FFT_FILTER_CURVE_POINTS - 1], 1.0f);
  EXPECT_EQ(UConfig.FftFilter[1].FilterFftSize, 1024);
}

// Checks both ends of ReadCurve's count rule: a list longer than the curve is capped, and a
// shorter one leaves the count alone.
TEST(FilterCurves, LongListsFillAllPointsAndRaiseTheCount) {
  SettingsTestState state;
  UConfig.FftFilter[0].FilterFftSize = 1024;
  // The exponent scales the whole list, so 500 with e-3 is 0.5, repeated 200000 times for 131073
  // places. The imaginary list has just ten points and must not pull the shared count down.
  ASSERT_EQ(LoadUserText(state, "[FILTER0]\r\nResponseRe=e-3,500*200000\r\nResponseIm=e0,1*10\r\n"),
            CFG_LOAD_DONE);
  const T_FilterCurve& curve = FftFilterCurves[0];
  EXPECT_EQ(curve.ResponseLength, FFT_FILTER_CURVE_POINTS);
  EXPECT_EQ(curve.Response[FFT_FILTER_CURVE_POINTS - 1], 0.5f);
  EXPECT_EQ(curve.ResponseIm[9], 1.0f);
  EXPECT_EQ(curve.ResponseIm[10], 0.0f);
  // A shorter list never lowers the count; an empty one changes nothing.
  ASSERT_EQ(LoadUserText(state, "[FILTER0]\r\nResponseRe=e0,2*5\r\nLimiterThrsh=\r\n"),
            CFG_LOAD_DONE);
  // The count falls back from the full curve to 1025 through the reset for FFT size 1024, not
  // through the list of five points.
  EXPECT_EQ(curve.ResponseLength, 1025);
  EXPECT_EQ(curve.Response[4], 2.0f);
  // The point right behind the list still has its reset value.
  EXPECT_EQ(curve.Response[5], 1.0f);
  EXPECT_EQ(curve.LimiterThreshold[0], 1.0f);
}

// 131073 random points come back every one: the list is written whole, however long.
TEST(FilterCurves, FullRandomCurveRoundTrips) {
  SettingsTestState state;
  UConfig.FftFilter[1].FilterFftSize = 262144;
  UConfig.FftFilter[1].FftFilterType = 0;
  UConfig.FftFilter[1].FftFilterOptions = 0x4;
  T_FilterCurve& curve = FftFilterCurves[1];
  curve.ResponseLength = FFT_FILTER_CURVE_POINTS;
  std::mt19937 rng(12);
  std::uniform_int_distribution<int> point(-999999, 999999);
  // Points on the grid of the list's 6 digits (the largest value 1.0 gives steps of 1e-6).
  for (int k = 0; k < FFT_FILTER_CURVE_POINTS; ++k) {
    curve.Response[k] = static_cast<float>(point(rng) * 1e-6);
    curve.ResponseIm[k] = static_cast<float>(point(rng) * 1e-6);
    curve.LimiterThreshold[k] = static_cast<float>(point(rng) * 1e-6);
  }
  // Pins the largest value of each list to 1.0, so that the scale is the one the random grid was
  // made for and no point is rounded.
  curve.Response[0] = curve.ResponseIm[0] = curve.LimiterThreshold[0] = 1.0f;
  // The copy lives on the heap, as three arrays of 131073 floats take about 1.5 MB.
  const auto sent = std::make_unique<T_FilterCurve>(curve);
  T_MemIniFile saved = SaveUser(state);
  EXPECT_GT(saved.ReadString("FILTER1", "ResponseRe", "").size(), 262144u);
  // Clears the curve so that no point can pass the comparison just because it was never
  // overwritten.
  std::memset(&curve, 0, sizeof(curve));
  ASSERT_EQ(LoadUserFile(saved), CFG_LOAD_DONE);
  ASSERT_EQ(curve.ResponseLength, FFT_FILTER_CURVE_POINTS);
  // Counting the differences gives one failure message instead of up to 393219 of them.
  int differences = 0;
  for (int k = 0; k < FFT_FILTER_CURVE_POINTS; ++k) {
    differences += curve.Response[k] != sent->Response[k];
    differences += curve.ResponseIm[k] != sent->ResponseIm[k];
    differences += curve.LimiterThreshold[k] != sent->LimiterThreshold[k];
  }
  EXPECT_EQ(differences, 0);
}

// An FFT size from a file that would claim more points than a curve holds: the curve's count
// stays within its points, so writing it reads nothing beyond them.
TEST(FilterCurves, SizeFromAFileStaysWithinTheCurve) {
  SettingsTestState state;
  // The sizes are one that asks for more points than a curve has, the largest int32_t, where
  // adding one would overflow, and a negative one.
  for (const char* size : {"262144", "2147483647", "-7"}) {
    ASSERT_EQ(LoadUserText(state, std::string("[FILTER0]\r\nFilterFftSize=") + size +
                                      "\r\nFftFilterType=0\r\nFftFilterOptions=4\r\n"),
              CFG_LOAD_DONE);
    // The first load merely stores the size, since its reset ran before the key was read. This
    // second load resets the curve from the stored size, and the filter type and limiter bit are
    // kept because their rows have no fallback.
    ASSERT_EQ(LoadUserText(state, "[FILTER0]\r\n"), CFG_LOAD_DONE);  // the curve of that size
    const T_FilterCurve& curve = FftFilterCurves[0];
    EXPECT_GE(curve.ResponseLength, 0) << size;
    EXPECT_LE(curve.ResponseLength, FFT_FILTER_CURVE_POINTS) << size;
    const std::string list = SaveUser(state).ReadString("FILTER0", "LimiterThrsh", "");
    // One place more than a curve holds, so a list that is a point too long is counted as such
    // instead of being cut to the expected length.
    std::vector<float> points(FFT_FILTER_CURVE_POINTS + 1);
    EXPECT_EQ(CFG_TextToFloatArray(list.c_str(), points.data(), FFT_FILTER_CURVE_POINTS + 1),
              curve.ResponseLength)
        << size;
  }
}

// Gives keys for generators 0 and 1 alone; generator 2 must keep its frequency.
TEST(GeneratorSections, SwitchesAndTheChainIsTold) {
  SettingsTestState state;
  UConfig.Generator.Generators[2].SinFreq = 1100;
  ASSERT_EQ(LoadUserText(state,
                         "[SIGNAL_GENERATOR]\r\nNoiseOn=5\r\nSinFreq1=1000\r\n"
                         "SinAmpl1=0.1\r\nEnabled0=1\r\n"),
            CFG_LOAD_DONE);
  const T_TestGeneratorConfig& g = UConfig.Generator;
  EXPECT_EQ(g.NoiseOn, 1);
  EXPECT_EQ(g.Generators[0].Enabled, 1);
  EXPECT_EQ(g.Generators[1].SinFreq, 1000);
  EXPECT_EQ(g.Generators[1].SinAmpl, 0.1);
  EXPECT_EQ(g.Generators[2].SinFreq, 1100);
  // The flags are raised for all generators, including those the text does not mention.
  for (const auto& changed : GeneratorParamsChanged) EXPECT_EQ(changed.load(), 1);
  // Unlike the plugin parameters, a generator value of 0 is written out.
  EXPECT_EQ(SaveUser(state).ReadString("SIGNAL_GENERATOR", "Wave2", ""), "0");
}

// Separates the saving of the blanker level, which takes box 0's value for each box, from its
// loading, which does not.
TEST(BlackboxSections, BlankerLevelOfTheFirstBoxAndPreciseValues) {
  SettingsTestState state;
  UConfig.Blackbox[0].EVE_NB_TrigLevel = 1500;
  // Must not appear in the saved file, where box 2 gets the 1500 of box 0.
  UConfig.Blackbox[2].EVE_NB_TrigLevel = 800;
  UConfig.Blackbox[1].DelaySeconds = 0.1234567890123456;
  UConfig.Blackbox[1].BandpassFC = 1500.1234567890123;
  UConfig.Blackbox[3].HumFiltStages = 6;
  T_MemIniFile saved = SaveUser(state);
  for (int b = 0; b < CFG_BLACKBOXES; ++b) {
    EXPECT_EQ(saved.ReadString("CIRCUIT_BLACKBOX" + std::to_string(b), "EVE_NB_TrigLevel", ""),
              "1500");
  }
  EXPECT_EQ(saved.ReadString("CIRCUIT_BLACKBOX1", "DelaySeconds", ""), "0.1234567890123456");
  // BandpassFC is not a Precise row, so its last digits are dropped, unlike those of the delay
  // above.
  EXPECT_EQ(saved.ReadString("CIRCUIT_BLACKBOX1", "BandpassFC", ""), "1500.12345679");
  ASSERT_EQ(LoadUserText(state,
                         "[CIRCUIT_BLACKBOX2]\r\nEVE_NB_TrigLevel=800\r\n"
                         "[CIRCUIT_BLACKBOX3]\r\nHumFiltFC=60\r\n"),
            CFG_LOAD_DONE);
  EXPECT_EQ(UConfig.Blackbox[2].EVE_NB_TrigLevel, 800);  // each box reads its own
  // Box 3's section lacks this key and its row has no fallback, so the 6 stays, whereas the three
  // values below come from their rows' fixed fallbacks.
  EXPECT_EQ(UConfig.Blackbox[3].HumFiltStages, 6);
  EXPECT_EQ(UConfig.Blackbox[3].ChirpRate, 2000);
  EXPECT_EQ(UConfig.Blackbox[3].DeemphTimeConst, 0.00005);
  EXPECT_EQ(UConfig.Blackbox[3].AGCCustomDecay, 0.1);
}

}  // namespace
