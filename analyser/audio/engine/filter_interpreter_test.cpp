// The interpreter object `filter` on the sound module's two FFT filters.
#include "analyser/audio/engine/filter_interpreter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "analyser/audio/engine/engine_registration.h"
#include "analyser/audio/engine/engine_test_support.h"
#include "analyser/audio/engine/sound_peers.h"
#include "analyser/dsp/fftfilter/filter_control.h"
#include "analyser/dsp/fftfilter/filter_curve.h"
#include "analyser/scripting/cli_component_table.h"
#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/scripting/cli_execute.h"
#include "analyser/settings/user_config.h"

namespace {

// Runs each test on two equal bandpass filters through the real registration, and puts the global
// settings and curves back afterwards.
class FilterObject : public EngineSettingsTest {
 protected:
  void SetUp() override {
    EngineSettingsTest::SetUp();
    // Must come before the first change below, since TearDown restores these copies.
    std::memcpy(saved_.get(), &UConfig, sizeof UConfig);
    std::memcpy(savedCurves_, FftFilterCurves, sizeof FftFilterCurves);
    SOUND_RegisterWithPeers();
    refreshes = 0;
    // The hook is a plain function pointer and cannot capture the fixture, so the counter is
    // static and is set to zero for each test.
    FilterCtrl_Peers.RefreshFields = [] { refreshes++; };
    // Two bandpass filters of 1024 points, 600 .. 1000 Hz.
    for (int i = 0; i < 2; ++i) {
      T_FftFilterConfig& s = UConfig.FftFilter[i];
      s.FftSame4All = 0;
      s.FftFilterType = FILTER_TYPE_BANDPASS;
      s.FilterFftSize = 1024;
      s.FftFilterOptions = 0;
      T_FilterCurve& c = FftFilterCurves[i];
      c.FftSize = 1024;
      // 1024 points give 1024 / 2 + 1 = 513 bins, from 0 Hz to half the rate.
      c.ResponseLength = 513;
      c.FcHz = s.FftFilterFC = 800;
      c.BwHz = s.FftFilterBW = 400;
      c.SwHz = s.FftFilterSW = 20;
      c.FShiftHz = c.InvFromHz = c.InvToHz = 0;
      FilterCtrl_ApplyCurveToFilter(i);
    }
  }
  void TearDown() override {
    // Handler and hooks are removed so that later tests do not reach this fixture's counter or
    // filters.
    CLI_RegisterHandler(CLI_HANDLER_FILTER, nullptr);
    FilterCtrl_Peers = T_FilterCtrlPeers{};
    std::memcpy(&UConfig, saved_.get(), sizeof UConfig);
    std::memcpy(FftFilterCurves, savedCurves_, sizeof FftFilterCurves);
    EngineSettingsTest::TearDown();
  }

  // Executes one line with `x` as the interpreter's variable of that name and gives the result
  // code. The context is released before returning, so no run keeps one.
  static int Run(const char* line, double x = 0.0) {
    T_CLI_Context* context = CLI_GetContext(0, line);
    context->x = x;
    const int result = CLI_ExecuteLine(context);
    CLI_ReleaseContext(context);
    return result;
  }
  // The filter's gain at the bin nearest to hz. At a mixer rate of 48000, for example, 1500 Hz is
  // bin 1500 * 1024 / 48000 = 32. The frequency must lie between 0 and half the rate.
  static double Gain(int filter, double hz) {
    const T_FilterCurve& c = FftFilterCurves[filter];
    const double fs = FilterCtrl_MixerRate();
    return c.Response[static_cast<int>(std::lround(hz * c.FftSize / fs))];
  }

  static int refreshes;

 private:
  std::unique_ptr<T_UserConfig> saved_ = std::make_unique<T_UserConfig>();
  T_FilterCurve savedCurves_[2];
};

int FilterObject::refreshes = 0;

TEST_F(FilterObject, ReadsEveryMember) {
  // The three values differ from each other and from filter 0's zeros, so reading the wrong member
  // or the wrong filter shows.
  FftFilterCurves[1].FShiftHz = 25;
  FftFilterCurves[1].InvFromHz = 100;
  FftFilterCurves[1].InvToHz = 200;
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"filter[1].fft.fc", 800},    {"filter[1].fft.bw", 400},   {"filter[1].fft.fs", 25},
      {"filter[1].fft.inv1", 100},  {"filter[1].fft.inv2", 200}, {"filter[1].fft.in", 200},
      {"filter[1].fft.type", 3},    {"filter[1].fft.ty", 3},     {"filter.f_cut", 600},
      {"filter.f_cut[1]", 1000},    {"filter.f_cut[7]", 0},      {"filter[0].slope_width", 20},
      {"filter[0].fft.options", 0}, {"filter[1].param[31]", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The last argument, -12345, matches no expected value, so it cannot pass for a correct
    // answer, not even where 0 is expected.
    EXPECT_DOUBLE_EQ(CLI_EvalExpressionString(0, c.text, -12345), c.value);
  }
}

TEST_F(FilterObject, AssignmentsChangeTheDesignAndRebuild) {
  const int before = FftFilterCurves[1].ChangeCount;
  EXPECT_LT(Gain(1, 1500), 0.01);
  EXPECT_EQ(Run("filter[1].fft.fc=1500"), 0);
  EXPECT_EQ(FftFilterCurves[1].FcHz, 1500);
  EXPECT_EQ(UConfig.FftFilter[1].FftFilterFC, 1500);
  // Exactly one step: a single assignment is one change, however many places it is stored in.
  EXPECT_EQ(FftFilterCurves[1].ChangeCount, before + 1);
  EXPECT_GT(Gain(1, 1500), 0.99);  // the bandpass was rebuilt around 1500 Hz
  EXPECT_LT(Gain(1, 800), 0.01);
  EXPECT_EQ(FftFilterCurves[0].FcHz, 800);  // filter 0 keeps its own
  EXPECT_DOUBLE_EQ(CLI_EvalExpressionString(0, "filter[1].fft.fc", 0), 1500);
  // The assignment moved the centre by 700 Hz, above the 1 Hz threshold, and asked for one
  // refresh; the reading after it adds none.
  EXPECT_EQ(refreshes, 1);

  // Without brackets the index falls back to filter 0, and the negative width loses its sign.
  EXPECT_EQ(Run("filter.fft.bw=-300"), 0);
  EXPECT_EQ(FftFilterCurves[0].BwHz, 300);

  // The default marker expression: the shift follows the marker.
  EXPECT_EQ(Run("filter[0].fft.fs=x-filter[0].fft.fc", 1234), 0);
  // 1234 - 800 = 434: the expression reads the centre of the very filter being assigned.
  EXPECT_EQ(FftFilterCurves[0].FShiftHz, 434);
  EXPECT_EQ(UConfig.FftFilter[0].FftFreqShift, 434);

  // The refused value must leave the type alone, which the next line checks.
  EXPECT_EQ(Run("filter[1].fft.type=5"), CLI_ERR_ILLEGAL_ARG);
  EXPECT_EQ(UConfig.FftFilter[1].FftFilterType, FILTER_TYPE_BANDPASS);
  EXPECT_EQ(Run("filter[1].fft.type=1"), 0);
  EXPECT_EQ(UConfig.FftFilter[1].FftFilterType, FILTER_TYPE_LOWPASS);

  EXPECT_EQ(Run("filter[0].slope_width=55"), 0);
  EXPECT_EQ(FftFilterCurves[0].SwHz, 55);
  EXPECT_EQ(Run("filter[0].fft.options=2.6"), 0);
  // 2.6 is rounded to 3, not cut to 2.
  EXPECT_EQ(UConfig.FftFilter[0].FftFilterOptions, 3);
}

TEST_F(FilterObject, CutOffEdgesMoveThroughTheFilterControl) {
  // A bandpass moves the named edge and keeps the other.
  EXPECT_EQ(Run("filter[0].f_cut[1]=1400"), 0);
  // The lower edge stays at 600 Hz and the upper one moves to 1400 Hz: centre (600 + 1400) / 2 =
  // 1000, width 800.
  EXPECT_EQ(FftFilterCurves[0].FcHz, 1000);
  EXPECT_EQ(FftFilterCurves[0].BwHz, 800);
  EXPECT_EQ(UConfig.FftFilter[0].FftFilterBW, 800);
  // 1300 Hz lay outside the old band of 600 .. 1000 Hz, so a gain near 1 shows that the response
  // was rebuilt.
  EXPECT_GT(Gain(0, 1300), 0.99);
  // A lowpass takes the value as its cut-off.
  UConfig.FftFilter[1].FftFilterType = FILTER_TYPE_LOWPASS;
  EXPECT_EQ(Run("filter[1].f_cut=500"), 0);
  EXPECT_EQ(FftFilterCurves[1].FcHz, 500);
  // The width is still the one from SetUp: a lowpass cut-off changes only FcHz.
  EXPECT_EQ(FftFilterCurves[1].BwHz, 400);
  // With one set of values for both filters both follow.
  UConfig.FftFilter[0].FftSame4All = 1;
  EXPECT_EQ(Run("filter[0].f_cut[0]=700"), 0);
  // Before this assignment the filters differed, 1000 and 800 Hz against 500 and 400 Hz, so equal
  // values prove that the second one followed.
  EXPECT_EQ(FftFilterCurves[1].FcHz, FftFilterCurves[0].FcHz);
  EXPECT_EQ(FftFilterCurves[1].BwHz, FftFilterCurves[0].BwHz);
}

// Each line fails while it is being parsed or evaluated, before Write is reached.
TEST_F(FilterObject, Errors) {
  struct Case {
    const char* text;
    int error;
  } cases[] = {
      {"filter[2].fft.fc=1", CLI_ERR_ARRAY_INDEX}, {"filter[1", CLI_ERR_ARRAY_INDEX},
      {"filter.f_cut[-1]=1", CLI_ERR_ARRAY_INDEX}, {"filter.param[32]=1", CLI_ERR_ARRAY_INDEX},
      {"filter.Fft.fc=1", CLI_ERR_SYNTAX},         {"filter.fft.fc", CLI_ERR_SYNTAX},
      {"filter.fft fc=1", CLI_ERR_ARG_MISSING},    {"filter.fft.xy=1", CLI_ERR_CMD_UNKNOWN},
      {"filter.gain=1", CLI_ERR_CMD_UNKNOWN},      {"filter[1/0].fft.fc=1", CLI_ERR_DIV_BY_ZERO},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Run(c.text), c.error);
  }
  // None of the failed assignments to filter 0 may have left a trace.
  EXPECT_EQ(FftFilterCurves[0].FcHz, 800);
  // Without a registered filter nothing can be reached; the filter window plays no part.
  FilterCtrl_Peers.Filters[1] = nullptr;
  EXPECT_EQ(Run("filter[1].fft.fc=1500"), CLI_ERR_FUNC_FAILED);
  // Filter 0 is still registered, so a missing neighbour does not stop it from being changed.
  EXPECT_EQ(Run("filter[0].fft.fc=1500"), 0);
}

}  // namespace
