/*
 * Drives the control layer between the filter settings, the filter curves and two running FFT
 * filters, from the settings down to filtered tones. A test writes the settings, calls a
 * FilterCtrl function, then reads back settings, curves, filter state or the strength of a tone
 * sent through the filter. The settings, the curves and the data folder path are globals, so the
 * fixture saves, replaces and restores them. What the control layer reports outward comes back
 * through hooks into a few namespace variables, which start fresh in each test.
 */
#include "analyser/dsp/fftfilter/filter_control.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "analyser/common/safe_string.h"
#include "analyser/dsp/fftfilter/fft_filter_test_support.h"
#include "analyser/dsp/fftfilter/filter_files.h"
#include "analyser/dsp/fftfilter/testplugins/ffp_test_log.h"
#include "analyser/settings/shell_values.h"
#include "analyser/settings/user_config.h"
#include "platform/files/temp_folder.h"

namespace {

// Largest magnitude from index from onward, or 0 if nothing lies there. Callers pass an offset so
// that the filter's start-up samples don't count.
double MaxOf(const std::vector<float>& x, size_t from) {
  double m = 0.0;
  for (size_t k = from; k < x.size(); ++k) m = std::max(m, static_cast<double>(std::fabs(x[k])));
  return m;
}

// The hooks set in SetUp are lambdas without captures, so what they record or return has to live
// here and not in the fixture.
std::vector<std::string> messages;
std::string messageLine;
int repaints = 0;
double mixerRate = 48000.0;

// Two running filters, the filter window's message list and a data-files folder of the test's
// own; the settings, curves and registrations are put back afterwards.
class FilterControl : public ::testing::Test {
 protected:
  // Everything global is saved before the first write to it, because TearDown restores from these
  // copies. The curves are reset only after the FFT sizes are set: FftFilter_InitCurve takes a
  // curve's size from the settings of the index it is given.
  void SetUp() override {
    savedSettings = std::make_unique<T_UserConfig>(UConfig);
    savedCurves = std::make_unique<std::array<T_FilterCurve, 2>>();
    std::memcpy(savedCurves->data(), FftFilterCurves, sizeof FftFilterCurves);
    std::memcpy(savedFolder, DataFilesFolder, sizeof savedFolder);
    SafeStrCopy(DataFilesFolder, folder.path().c_str(), sizeof DataFilesFolder);
    // All-zero settings mean a custom filter type, no options, no plug-in path, no ranges and
    // FftSame4All off. The loop below then sets the few values the tests need to be non-zero.
    std::memset(UConfig.FftFilter, 0, sizeof UConfig.FftFilter);
    for (int i = 0; i < 2; ++i) {
      UConfig.FftFilter[i].FilterFftSize = 4096;
      UConfig.FftFilter[i].DecimateOutputSRateBy = 1;
      UConfig.FftFilter[i].When2CallPlugin = 1;
      FftFilter_InitCurve(&FftFilterCurves[i], i);
    }
    messages.clear();
    messageLine.clear();
    repaints = 0;
    mixerRate = 48000.0;
    FfpTestLog_Reset();
    // Starting from a default object keeps hooks of an earlier test from lingering. The filter
    // pointers are borrowed from the fixture, which must outlive their use.
    FilterCtrl_Peers = T_FilterCtrlPeers{};
    FilterCtrl_Peers.Filters[0] = &filters[0];
    FilterCtrl_Peers.Filters[1] = &filters[1];
    // The rate is read at each call, so a test can change mixerRate before it applies the
    // settings.
    FilterCtrl_Peers.MixerNominalRate = [] { return mixerRate; };
    FilterCtrl_Peers.ClearPluginMessages = [] { messages.clear(); };
    FilterCtrl_Peers.AddPluginMessage = [](const char* line) { messages.emplace_back(line); };
    FilterCtrl_Peers.ShowPluginMessage = [](const char* text) { messageLine = text; };
    FilterCtrl_Peers.RepaintFrequencyScale = [] { ++repaints; };
  }
  // The peers go first, since they point at this fixture's filters and those are about to stop and
  // be destroyed. The global settings, curves and folder follow, so that later tests see the
  // original values.
  void TearDown() override {
    FilterCtrl_Peers = T_FilterCtrlPeers{};
    for (CFftFilter& f : filters) f.Stop();
    UConfig = *savedSettings;
    std::memcpy(FftFilterCurves, savedCurves->data(), sizeof FftFilterCurves);
    std::memcpy(DataFilesFolder, savedFolder, sizeof savedFolder);
  }
  static T_FftFilterConfig& Settings(int i) { return UConfig.FftFilter[i]; }
  static std::string PluginPath(const char* kind) {
    return std::string(FFP_TEST_PLUGIN_DIR) + "/ffp_test_" + kind + ".so";
  }

  platform::files::TempFolder folder;
  CFftFilter filters[2];
  std::unique_ptr<T_UserConfig> savedSettings;
  std::unique_ptr<std::array<T_FilterCurve, 2>> savedCurves;
  // Sized by the global buffer itself, so the copies in SetUp and TearDown take the whole array,
  // terminator included.
  char savedFolder[sizeof DataFilesFolder];
};

// At 48000 Hz and N = 4096 a point is 11.71875 Hz wide. The cut-off of 3000 Hz is point 256, and
// half the 100 Hz slope is 4.27, cut to 4 points, so the edge runs from 252 to 260.
TEST_F(FilterControl, LowpassIsBuiltAndLoadedIntoTheRunningFilter) {
  Settings(0).FftFilterType = FILTER_TYPE_LOWPASS;
  Settings(0).FftFilterFC = 3000.0;
  Settings(0).FftFilterSW = 100.0;
  UConfig.SoundThread.StartDigitalFilter = 3;
  // The result tells whether the curves changed: the first call builds the lowpass, the second
  // finds the same settings and returns false.
  EXPECT_TRUE(FilterCtrl_ConfigToCurves());
  EXPECT_FALSE(FilterCtrl_ConfigToCurves());
  FilterCtrl_ApplyToFilter(0);
  EXPECT_EQ(UConfig.SoundThread.StartDigitalFilter, 3);  // the start mask is back
  const T_FilterCurve& c = FftFilterCurves[0];
  // A real curve has N/2 + 1 points: 4096 / 2 + 1 = 2049.
  EXPECT_EQ(c.ResponseLength, 2049);
  EXPECT_EQ(c.Response[251], 1.0f);
  EXPECT_EQ(c.Response[256], 0.5f);
  EXPECT_EQ(c.Response[261], 0.0f);
  for (int k = 252; k <= 260; ++k)
    EXPECT_FLOAT_EQ(c.Response[k],
                    static_cast<float>((std::sin((256 - k) * std::numbers::pi / 8.0) + 1.0) / 2.0));
  EXPECT_EQ(filters[0].GetFftSize(), 4096);
  EXPECT_EQ(filters[0].GetSampleRate(), 48000.0);
  EXPECT_EQ(filters[0].IsRunning(), 1);
  EXPECT_EQ(filters[1].GetFftSize(), 0);  // not applied

  // 1 kHz passes, 6 kHz is stopped.
  const std::vector<float> x = Tone(16 * 4096, 1000.0 / 48000.0, 0.5);
  // The rate and the 1000-sample blocks match the filter's 48000 Hz. Of 65536 samples the first
  // 16384 are skipped while the filter settles.
  const T_FilterRun run = RunFilter(filters[0], x, nullptr, false, 1000, 48000.0);
  const std::vector<float> high = Tone(16 * 4096, 6000.0 / 48000.0, 0.5);
  const T_FilterRun stopped = RunFilter(filters[0], high, nullptr, false, 1000, 48000.0);
  // The 48000 samples measured hold exactly 1000 cycles, so no partial cycle disturbs the value. A
  // real tone of amplitude 0.5 measures 0.25, because half of it sits at the negative frequency.
  EXPECT_NEAR(std::abs(ToneAt(run.i, {}, 1000.0 / 48000.0, 4 * 4096, 48000)), 0.25, 1e-3);
  EXPECT_LT(std::abs(ToneAt(stopped.i, {}, 6000.0 / 48000.0, 4 * 4096, 48000)), 1e-4);
}

TEST_F(FilterControl, LowerSidebandPresetAroundTheCentre) {
  mixerRate = 40960.0;  // 10 Hz per bin at N = 4096
  Settings(0).FftFilterType = FILTER_TYPE_BANDPASS;
  Settings(0).FftFilterOptions = FFTFILT_OPT_SHOW_PASSBAND;
  Settings(0).FftFilterFC = 1500.0;
  Settings(0).FftFilterBW = 2400.0;
  // The shift is added to the audio band: 8500 + 1500 - 1200 = 8800 Hz and 8500 + 1500 + 1200 =
  // 11200 Hz, with the zero at 8500 Hz.
  Settings(0).FftFreqShift = 8500.0;  // upper sideband 8800 .. 11200 Hz
  FilterCtrl_ApplyConfig();
  double lo = 0, hi = 0, zero = 0;
  EXPECT_TRUE(FilterCtrl_GetPassband(0, &lo, &hi, &zero));
  EXPECT_DOUBLE_EQ(lo, 8800.0);
  EXPECT_DOUBLE_EQ(hi, 11200.0);
  EXPECT_DOUBLE_EQ(zero, 8500.0);

  // Applying the settings above may have repainted too, so the count restarts just before the call
  // being checked.
  repaints = 0;
  // The preset swaps the sideband but keeps the passband where it is. For the lower sideband the
  // audio range 300 .. 2700 Hz lies below the zero, so the zero becomes 11200 + 300 = 11500 Hz.
  EXPECT_EQ(FilterCtrl_SetPassbandPreset(0, 300.0, 2700.0, true), 1);
  EXPECT_TRUE(Settings(0).FftFilterOptions & FFTFILT_OPT_INVERT);
  EXPECT_DOUBLE_EQ(Settings(0).FftInvertTo, 2700.0);
  // Inversion maps a shifted frequency f to 2700 - f, so the zero is the shift plus 2700: 8800 +
  // 2700 = 11500 Hz. Changing the shift or FftInvertTo alone would move the zero.
  EXPECT_DOUBLE_EQ(Settings(0).FftFreqShift, 8800.0);
  EXPECT_DOUBLE_EQ(Settings(0).FftFilterFC, 1500.0);
  EXPECT_DOUBLE_EQ(Settings(0).FftFilterBW, 2400.0);
  EXPECT_TRUE(FilterCtrl_GetPassband(0, &lo, &hi, &zero));
  EXPECT_DOUBLE_EQ(zero, 11500.0);
  EXPECT_DOUBLE_EQ(lo, 8800.0);
  EXPECT_DOUBLE_EQ(hi, 11200.0);
  EXPECT_EQ(repaints, 1);

  // Through the running filter: 10000 Hz comes out at 11500 - 10000 = 1500 Hz; 12000 Hz lies
  // outside the passband.
  std::vector<float> x = Tone(24 * 4096, 10000.0 / 40960.0, 0.5);
  const T_FilterRun run = RunFilter(filters[0], x, nullptr, false, 1024, 40960.0);
  // 10000 - 8800 = 1200 Hz after the shift, and 2700 - 1200 = 1500 Hz after the inversion. The
  // 65536 samples measured hold 2400 whole cycles.
  EXPECT_NEAR(std::abs(ToneAt(run.i, {}, 1500.0 / 40960.0, 4 * 4096, 16 * 4096)), 0.25, 1e-3);
  const T_FilterRun outside =
      RunFilter(filters[0], Tone(24 * 4096, 12000.0 / 40960.0, 0.5), nullptr, false, 1024, 40960.0);
  EXPECT_LT(MaxOf(outside.i, 4 * 4096), 1e-3);
}

// Starts with options that contradict the requested upper sideband, to show that setting the edges
// replaces them. The calls after that build on each other, so their order matters.
TEST_F(FilterControl, UpperSidebandEdgesAndDragging) {
  Settings(0).FftFilterType = FILTER_TYPE_BANDPASS;
  Settings(0).FftFilterOptions =
      FFTFILT_OPT_SHOW_PASSBAND | FFTFILT_OPT_SHIFT_AFTER | FFTFILT_OPT_REJECT_NEGATIVE;
  FilterCtrl_ApplyConfig();
  // The edges are absolute and the third value is the zero: the centre is (7300 + 9700) / 2 - 7000
  // = 1500 Hz and the width 2400 Hz.
  EXPECT_EQ(FilterCtrl_SetPassbandEdges(0, 7300.0, 9700.0, 7000.0), 1);
  EXPECT_EQ(Settings(0).FftFilterOptions, FFTFILT_OPT_SHOW_PASSBAND);  // shift down, no inversion
  EXPECT_DOUBLE_EQ(Settings(0).FftFilterFC, 1500.0);
  EXPECT_DOUBLE_EQ(Settings(0).FftFilterBW, 2400.0);
  EXPECT_DOUBLE_EQ(Settings(0).FftFreqShift, 7000.0);
  // Part 3 drags the whole band by its centre, now at 8500 Hz. A move of 0.05 Hz counts as no
  // change.
  EXPECT_FALSE(FilterCtrl_DragPassband(0, 3, 8500.05));  // within 0.1 Hz of the centre
  // The centre goes from 8500 to 9500 Hz, and edges and zero all move by the same 1000 Hz.
  EXPECT_TRUE(FilterCtrl_DragPassband(0, 3, 9500.0));
  double lo = 0, hi = 0, zero = 0;
  FilterCtrl_GetPassband(0, &lo, &hi, &zero);
  EXPECT_DOUBLE_EQ(lo, 8300.0);
  EXPECT_DOUBLE_EQ(hi, 10700.0);
  EXPECT_DOUBLE_EQ(zero, 8000.0);
  // Part 1 is the lower edge, which lands on the requested frequency.
  EXPECT_TRUE(FilterCtrl_DragPassband(0, 1, 8000.0));
  FilterCtrl_GetPassband(0, &lo, &hi, &zero);
  EXPECT_DOUBLE_EQ(lo, 8000.0);
  // Part 0 is the zero. The 99999 Hz asked for is held at half of the 48000 Hz rate.
  EXPECT_TRUE(FilterCtrl_DragPassband(0, 0, 99999.0));  // zero held within the band of the rate
  FilterCtrl_GetPassband(0, &lo, &hi, &zero);
  EXPECT_DOUBLE_EQ(zero, 24000.0);
  // An unknown part or a filter index beyond 1 changes nothing and is reported by the result.
  EXPECT_FALSE(FilterCtrl_DragPassband(0, 7, 1.0));
  EXPECT_FALSE(FilterCtrl_DragPassband(2, 3, 1.0));
  EXPECT_EQ(FilterCtrl_SetPassbandPreset(2, 300.0, 2700.0, false), 0);
  Settings(1).FftFilterType = FILTER_TYPE_CUSTOM;
  FilterCtrl_ConfigToCurves();
  EXPECT_EQ(FilterCtrl_SetPassbandPreset(1, 300.0, 2700.0, false), 0);  // no passband
}

// The settings keep naming a file that holds the old band, and applying them reads it. A passband
// change must still win over the 600 Hz and 100 Hz stored there, in the settings as well as in the
// curve.
TEST_F(FilterControl, PassbandChangesSurviveAnExistingFilterFile) {
  auto file = NewFilterCurve(4096);
  file->FilterType = FILTER_TYPE_BANDPASS;
  file->FcHz = 600.0;
  file->BwHz = 100.0;
  file->ResponseLength = 2049;
  ASSERT_EQ(FilterCtrl_WriteFrsFile("default.frs", file.get()), 1);
  SafeStrCopy(Settings(0).FftFilterResponse, "default.frs", sizeof Settings(0).FftFilterResponse);
  Settings(0).FftFilterType = FILTER_TYPE_BANDPASS;
  FilterCtrl_ApplyConfig();
  EXPECT_DOUBLE_EQ(Settings(0).FftFilterFC, 600.0);  // the file overrides the settings
  EXPECT_DOUBLE_EQ(Settings(0).FftFilterBW, 100.0);
  FilterCtrl_SetPassbandEdges(0, 1000.0, 3000.0, 0.0);
  // Edges 1000 and 3000 Hz with the zero at 0 give the centre 2000 Hz and the width 2000 Hz.
  EXPECT_DOUBLE_EQ(Settings(0).FftFilterFC, 2000.0);
  EXPECT_DOUBLE_EQ(Settings(0).FftFilterBW, 2000.0);
  EXPECT_DOUBLE_EQ(FftFilterCurves[0].FcHz, 2000.0);
}

// Filter 1 starts with the 4096 points of SetUp and must end up with the size, type, shift and
// points of the file.
TEST_F(FilterControl, FilterFileOverridesSettingsAndCarriesCustomPoints) {
  auto file = NewFilterCurve(1024);
  file->FilterType = FILTER_TYPE_CUSTOM;
  // The file has no key for the FFT size. The reader derives it from the length: 2 * 513 - 2 =
  // 1024.
  file->ResponseLength = 513;
  file->FShiftHz = 94.0;
  for (int k = 0; k < 513; ++k) file->Response[k] = (k >= 40 && k < 60) ? 1.0f : 0.0f;
  ASSERT_EQ(FilterCtrl_WriteFrsFile("custom.frs", file.get()), 1);
  SafeStrCopy(Settings(1).FftFilterResponse, "custom.frs", sizeof Settings(1).FftFilterResponse);
  FilterCtrl_ApplyConfig();
  EXPECT_EQ(Settings(1).FilterFftSize, 1024);
  EXPECT_EQ(Settings(1).FftFilterType, FILTER_TYPE_CUSTOM);
  EXPECT_EQ(filters[1].GetFftSize(), 1024);
  EXPECT_EQ(filters[0].GetFftSize(), 4096);  // its file is missing: its settings hold
  // Bin 50 passes, shifted down by two bins (94 Hz at 46.875 Hz per bin); bin 100 is stopped.
  std::vector<float> x = Tone(16 * 1024, 50.0 / 1024, 0.5);
  AddTo(&x, Tone(16 * 1024, 100.0 / 1024, 0.5));
  const T_FilterRun run = RunFilter(filters[1], x, nullptr, false, 500, 48000.0);
  // The window of 8192 samples holds 384 whole cycles of the tone at bin 48, and none of its
  // samples come from the first 4096.
  EXPECT_NEAR(std::abs(ToneAt(run.i, {}, 48.0 / 1024, 4096, 8192)), 0.25, 1e-3);
  EXPECT_LT(std::abs(ToneAt(run.i, {}, 100.0 / 1024, 4096, 8192)), 1e-4);
}

// The two filters get different sizes on purpose: filter 1's 8192 must give way to filter 0's
// 2048.
TEST_F(FilterControl, SameParametersForAllChannels) {
  Settings(0).FftSame4All = 1;
  Settings(0).FftFilterType = FILTER_TYPE_HIGHPASS;
  Settings(0).FftFilterFC = 5000.0;
  Settings(0).FilterFftSize = 2048;
  Settings(1).FilterFftSize = 8192;
  FilterCtrl_ApplyConfig();
  EXPECT_EQ(Settings(1).FilterFftSize, 2048);
  EXPECT_EQ(Settings(1).FftFilterType, FILTER_TYPE_HIGHPASS);
  EXPECT_EQ(filters[0].GetFftSize(), 2048);
  EXPECT_EQ(filters[1].GetFftSize(), 2048);
  EXPECT_EQ(FftFilterCurves[1].FcHz, 5000.0);
}

// The automatic notch is shared, but special ranges belong to a filter: filter 1 takes its notch
// values from filter 0 and still applies its own amplifier range.
TEST_F(FilterControl, AutomaticNotchAndSpecialRangesFromTheSettings) {
  Settings(0).FftFilterOptions = FFTFILT_OPT_AUTO_NOTCH;
  Settings(0).FftANotchSpeed = 0.25;
  Settings(0).FftANotchNumCombLines = 3;
  Settings(0).NotchRanges[2] = {1, 100.0, 900.0};
  Settings(1).FftANotchSpeed = 0.9;  // not used: filter 0's values hold for both
  Settings(1).SpecialRanges[4] = {FFTFILT_RANGE_AMPLIFIER, 900.0, 1100.0, {0.5, 0.5, 0.0, 0.0}};
  FilterCtrl_ApplyConfig();
  for (CFftFilter& f : filters) {
    EXPECT_FLOAT_EQ(f.GetAutoNotchParameters().ANotchSpeed, 0.25f);
    EXPECT_EQ(f.GetAutoNotchParameters().ANotchNumCombLines, 3);
  }
  const T_FilterRun run =
      RunFilter(filters[1], Tone(16 * 4096, 1000.0 / 48000.0, 0.5), nullptr, false, 1000, 48000.0);
  // The curve as reset by FftFilter_InitCurve passes points 0 to 511, and 1 kHz is near point 85.
  // The tone therefore changes only by the range's factor of 0.5, from 0.25 to 0.125.
  EXPECT_NEAR(std::abs(ToneAt(run.i, {}, 1000.0 / 48000.0, 4 * 4096, 48000)), 0.125, 1e-3);
}

// Follows one settings entry through loading, keeping, replacing and removing a plug-in. The Init
// and Exit counts of the log run through the whole test, so each step depends on those before it.
TEST_F(FilterControl, PluginFromTheSettingsWithItsMessages) {
  const std::string full = PluginPath("full");
  SafeStrCopy(Settings(0).FftFilterPlugin, full.c_str(), sizeof Settings(0).FftFilterPlugin);
  FilterCtrl_ApplyConfig();
  EXPECT_TRUE(filters[0].IsPluginUsable());
  EXPECT_EQ(FfpTestHostLog.FlagsAtInit & FFP_FLAG_NO_STORED_PARAMS, FFP_FLAG_NO_STORED_PARAMS);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Plugin Info: FFT filter test plug-in");
  // The stored parameters are still all zero, and that zero must not overwrite the default of 1.0.
  EXPECT_EQ(filters[0].GetPluginContext()->Params[0].Value, 1.0);  // the plug-in's default
  EXPECT_TRUE(FilterCtrl_SavePluginParams(0));
  EXPECT_EQ(Settings(0).FFPluginParam[0], 1.0);

  FilterCtrl_ApplyConfig();  // the same path: not loaded again
  EXPECT_EQ(FfpTestHostLog.Init, 1);
  Settings(0).FFPluginParam[0] = 3.0;
  Settings(0).PluginWinX = 120;
  // True means that something was transferred. The second call finds the plug-in already holding
  // these values.
  EXPECT_TRUE(FilterCtrl_RestorePluginParams(0));
  EXPECT_FALSE(FilterCtrl_RestorePluginParams(0));
  EXPECT_EQ(filters[0].GetPluginValues().Params[0], 3.0);
  EXPECT_EQ(filters[0].GetPluginValues().PanelX, 120);

  const std::string incompatible = PluginPath("bad_version");
  SafeStrCopy(Settings(0).FftFilterPlugin, incompatible.c_str(),
              sizeof Settings(0).FftFilterPlugin);
  FilterCtrl_ApplyConfig();
  // The working plug-in is released before the incompatible one takes its place. The message list
  // starts again with each load, so only the two new lines are in it.
  EXPECT_EQ(FfpTestHostLog.Exit, 1);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0], "Error loading " + incompatible);
  EXPECT_EQ(messages[1], "Error: PLUGIN VERSION INCOMPATIBLE !");
  EXPECT_EQ(messageLine, "Error: PLUGIN VERSION INCOMPATIBLE !");
  FilterCtrl_ApplyConfig();  // stays loaded (unused) until the path changes
  EXPECT_EQ(FfpTestHostLog.Init, 2);

  // An empty path unloads the plug-in. That is when the incompatible one gets its Exit, the second
  // in total.
  Settings(0).FftFilterPlugin[0] = '\0';
  FilterCtrl_ApplyConfig();
  EXPECT_FALSE(filters[0].IsPluginLoaded());
  EXPECT_EQ(FfpTestHostLog.Exit, 2);

  SafeStrCopy(Settings(1).FftFilterPlugin, "missing.so", sizeof Settings(1).FftFilterPlugin);
  FilterCtrl_ApplyConfig();
  ASSERT_EQ(messages.size(), 1u);
  // A file that can't be loaded gives only the loading error, with the name as written in the
  // settings.
  EXPECT_EQ(messages[0], "Error loading missing.so");
}

// Copies a hand-made curve into the settings, then goes the other way to rebuild the curve from
// them.
TEST_F(FilterControl, CurveToConfigAndBadIndices) {
  FftFilterCurves[1].FftSize = 16384;
  FftFilterCurves[1].FilterType = FILTER_TYPE_BAND_REJECT;
  FftFilterCurves[1].Options = FFTFILT_OPT_IQ_INPUT;
  FftFilterCurves[1].FcHz = 1.0;
  FftFilterCurves[1].InvToHz = 6.0;
  FilterCtrl_CurveToConfig(1);
  EXPECT_EQ(Settings(1).FilterFftSize, 16384);
  EXPECT_EQ(Settings(1).FftFilterType, FILTER_TYPE_BAND_REJECT);
  EXPECT_EQ(Settings(1).FftFilterOptions, FFTFILT_OPT_IQ_INPUT);
  EXPECT_EQ(Settings(1).FftInvertTo, 6.0);
  FilterCtrl_ConfigToCurves();
  EXPECT_EQ(FftFilterCurves[1].ResponseLength, 16384);  // complex: N points
  // Indices outside 0 and 1 have to be ignored by each of these calls. The last one must also
  // return before it writes through its null pointers.
  FilterCtrl_CurveToConfig(5);
  FilterCtrl_ApplyToFilter(-1);
  EXPECT_FALSE(FilterCtrl_SavePluginParams(2));
  EXPECT_FALSE(FilterCtrl_GetPassband(2, nullptr, nullptr, nullptr));
}

}  // namespace

namespace {

TEST_F(FilterControl, CutoffEdgesMoveTheDesign) {
  // Edge 0 is the lower and 1 the upper. Moving one keeps the other: 1000 .. 2000 Hz with the
  // lower edge at 500 becomes 500 .. 2000, centre 1250 and width 1500. If the edges cross they
  // swap roles, so 2500 and 2000 give centre 2250 and width 500. The custom case goes from 900 ..
  // 1100 to 900 .. 18000 Hz.
  const struct {
    int type;
    double fc, bw;
    int edge;
    double hz;
    double newFc, newBw;
  } cases[] = {
      {FILTER_TYPE_BANDPASS, 1500, 1000, 0, 500, 1250, 1500},     // lower edge 1000 -> 500
      {FILTER_TYPE_BANDPASS, 1500, 1000, 1, 3000, 2000, 2000},    // upper edge 2000 -> 3000
      {FILTER_TYPE_BAND_REJECT, 1500, 1000, 0, 2500, 2250, 500},  // the lower edge past the upper
      {FILTER_TYPE_LOWPASS, 3000, 0, 1, 2000, 2000, 0},           // a lowpass moves its cut-off
      {FILTER_TYPE_HIGHPASS, 3000, 0, 0, 50000, 2000, 0},         // folded: 50000 - 48000
      {FILTER_TYPE_CUSTOM, 1000, 200, 1, -30000, 9450, 17100},    // folded to 18000
  };
  for (const auto& c : cases) {
    Settings(0).FftFilterType = c.type;
    FftFilterCurves[0].FcHz = c.fc;
    FftFilterCurves[0].BwHz = c.bw;
    // One accepted call has to raise the count by exactly one, which makes the change visible to
    // whoever compares counts.
    const uint16_t count = FftFilterCurves[0].ChangeCount;
    EXPECT_EQ(FilterCtrl_SetCutoff(0, c.edge, c.hz), 1);
    EXPECT_DOUBLE_EQ(FftFilterCurves[0].FcHz, c.newFc) << c.type << " " << c.hz;
    EXPECT_DOUBLE_EQ(FftFilterCurves[0].BwHz, c.newBw) << c.type << " " << c.hz;
    EXPECT_EQ(Settings(0).FftFilterFC, c.newFc);
    EXPECT_EQ(FftFilterCurves[0].ChangeCount, count + 1);
  }
  // Nothing else in this test has applied settings to the filter, so the rate can only come from
  // FilterCtrl_SetCutoff.
  EXPECT_EQ(filters[0].GetSampleRate(), 48000.0);  // applied to the running filter
  FftFilterCurves[1].FcHz = 1500;
  FftFilterCurves[1].BwHz = 1000;
  EXPECT_DOUBLE_EQ(FilterCtrl_GetCutoff(1, 0), 1000.0);
  EXPECT_DOUBLE_EQ(FilterCtrl_GetCutoff(1, 1), 2000.0);
  EXPECT_EQ(FilterCtrl_GetCutoff(1, 2), 0.0);
  EXPECT_EQ(FilterCtrl_SetCutoff(2, 0, 100.0), 0);
  EXPECT_EQ(FilterCtrl_SetCutoff(0, 2, 100.0), 0);
  // With the same parameters for all channels the other curve follows.
  Settings(0).FftSame4All = 1;
  Settings(0).FftFilterType = FILTER_TYPE_BANDPASS;
  // The last case left curve 0 at 900 .. 18000 Hz. With the upper edge at 4000 Hz its centre
  // becomes 2450 and its width 3100 Hz, and curve 1 must give up its 1500 and 1000 for them.
  const uint16_t other = FftFilterCurves[1].ChangeCount;
  EXPECT_EQ(FilterCtrl_SetCutoff(0, 1, 4000.0), 1);
  EXPECT_EQ(FftFilterCurves[1].FcHz, FftFilterCurves[0].FcHz);
  EXPECT_EQ(FftFilterCurves[1].BwHz, FftFilterCurves[0].BwHz);
  EXPECT_EQ(FftFilterCurves[1].ChangeCount, other + 1);
}

}  // namespace
