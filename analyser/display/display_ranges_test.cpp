// Display ranges: a frequency range widened to ten bins, limited to what the FFT delivers, one
// pixel per bin, the scale's size and the hooks after a change; the ranges pulled back in; the
// amplitude limits per unit; requests that are not numbers. Also the whole frequency-scale
// image: its axes, marks and click lists.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "analyser/audio/circuit/script_flags.h"
#include "analyser/common/error_history.h"
#include "analyser/common/test_gui_app.h"
#include "analyser/display/display_form.h"
#include "analyser/display/display_layout.h"
#include "analyser/display/display_peers.h"
#include "analyser/display/display_ranges.h"
#include "analyser/display/display_state.h"
#include "analyser/display/display_test_support.h"
#include "analyser/display/freq_scale_image.h"
#include "analyser/display/freq_scale_painter.h"
#include "analyser/display/freq_scale_size.h"
#include "analyser/dsp/fftfilter/fft_filter_options.h"
#include "analyser/dsp/fftfilter/filter_curve.h"
#include "analyser/settings/neighbour_types.h"
#include "analyser/settings/user_config.h"
#include "analyser/spectrum/freq_list.h"

namespace {

constexpr double kRate = 3000;              // the analysed file's rate
constexpr double kBinWidth = kRate / 1024;  // 2.93 Hz

class DisplayRanges : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGuiApplication();
    ResetDisplayTestState();
    SetAnalysedFileRate(kRate);  // channels show 0 .. 1500 Hz
    for (T_SpectrumChannelDisplay& channel : cfg().Channels) channel.FreqMax = 1500;
    channel(4).FreqMin = -0.1;  // lags of the correlogram, seconds
    channel(4).FreqMax = 0.1;
    std::strcpy(cfg().ScaleFontName, "Arial");
    cfg().ScaleFontSize = 8;
    cfg().FreqScaleFixedSize = 33;
    SpecDispState.iFreqScaleSize = 33;
    cfg().SpectrumStyleNPos = 1;
    cfg().SpecGraphArea = 100;
    form_.GrpSpectraWidth = 402;
    form_.GrpSpectraHeight = 400;
    ArrangeDisplayImages(&form_, ARRANGE_CLEAR_WATERFALL);  // 400 pixels wide
    form_.UpdateFrequencyControls = [this](int channel, int flags) {
      controls_.push_back({channel, flags});
    };
    for (auto& word : ScriptFlagWords) word = 0;
    SpecDispState.fDisplaysOutdated = false;
    TakeMessages();
  }
  void TearDown() override {
    SpecDispState.iFreqScaleSize = 33;
    FreqList_Free();
    std::memset(FftFilterCurves, 0, sizeof(T_FilterCurve) * 2);
  }
  static T_SpectrumDisplayConfig& cfg() { return UConfig.Display[0]; }
  static T_SpectrumChannelDisplay& channel(int c) { return cfg().Channels[c]; }

  T_DisplayForm form_;
  std::vector<std::pair<int, int>> controls_;
};

TEST_F(DisplayRanges, ANarrowRangeBecomesTenBinsAndEverythingFollows) {
  SetDisplayFreqRange(&form_, 1, 1001, 1000, FREQ_RANGE_LIMIT, 7);
  EXPECT_NEAR(channel(1).FreqMin, 985.85, 0.01);
  EXPECT_NEAR(channel(1).FreqMax, 1015.15, 0.01);
  EXPECT_EQ(form_.iSelectedChannel, 1);
  EXPECT_TRUE(form_.fGraphOutdated);
  EXPECT_FALSE(form_.fScaleOutdated);  // repainted
  EXPECT_EQ(ScriptFlagWords[0].load(), 0x14);
  EXPECT_EQ(controls_, (std::vector<std::pair<int, int>>{{1, 7}}));
  EXPECT_TRUE(SpecDispState.fDisplaysOutdated);

  // Without limiting the range is taken as it is; DrawingOptions bit 14 keeps the displays.
  cfg().DrawingOptions = 0x4000;
  SpecDispState.fDisplaysOutdated = false;
  SetDisplayFreqRange(&form_, 0, 400, 401, 0, 0);
  EXPECT_EQ(channel(0).FreqMin, 400);
  EXPECT_EQ(channel(0).FreqMax, 401);
  EXPECT_FALSE(SpecDispState.fDisplaysOutdated);
}

TEST_F(DisplayRanges, RangesStayWithinTheBandAndOnePixelPerBin) {
  SetDisplayFreqRange(&form_, 0, -500, 2000, FREQ_RANGE_LIMIT, 0);
  EXPECT_EQ(channel(0).FreqMin, 0);
  EXPECT_EQ(channel(0).FreqMax, 1500);
  channel(0).OnePixelPerBin = 1;  // 400 pixels x 2.93 Hz from f1
  SetDisplayFreqRange(&form_, 0, 100, 900, FREQ_RANGE_LIMIT, 0);
  EXPECT_EQ(channel(0).FreqMin, 100);
  EXPECT_DOUBLE_EQ(channel(0).FreqMax, 100 + 400 * kBinWidth);
  double f2 = 0;
  CalcSpanForOnePixelPerBin(&form_, 0, 50, &f2);
  EXPECT_DOUBLE_EQ(f2, 50 + 400 * kBinWidth);

  // The correlogram's lags are only limited: its band is +- 512 / 3000 s.
  SetDisplayFreqRange(&form_, 4, -1, 0.0001, FREQ_RANGE_LIMIT, 0);
  EXPECT_DOUBLE_EQ(channel(4).FreqMin, -512 / kRate);
  EXPECT_DOUBLE_EQ(channel(4).FreqMax, 0.0001);
}

TEST_F(DisplayRanges, RangesOutsideTheBandArePulledBack) {
  EXPECT_FALSE(LimitDisplayFreqRanges(&form_));
  cfg().LogFreqScale = 1;
  EXPECT_TRUE(LimitDisplayFreqRanges(&form_));
  EXPECT_DOUBLE_EQ(channel(0).FreqMin, kBinWidth);  // a logarithmic axis starts at one bin
  EXPECT_EQ(channel(4).FreqMin, -0.1);              // not the correlogram
  EXPECT_EQ(ScriptFlagWords[0].load(), 0x10);
  cfg().LogFreqScale = 0;
  channel(2).FreqMin = 2000;
  channel(2).FreqMax = 3000;  // above the band: the whole band
  EXPECT_TRUE(LimitDisplayFreqRanges(&form_));
  EXPECT_EQ(channel(2).FreqMin, 0);
  EXPECT_EQ(channel(2).FreqMax, 1500);
  // The scale's repaint reports the limit to the frequency fields.
  channel(2).FreqMax = 5000;
  UpdateFreqScaleImage(&form_, 3);
  EXPECT_EQ(controls_, (std::vector<std::pair<int, int>>{{0, 3}}));
}

TEST_F(DisplayRanges, AnotherScaleSizeRearrangesTheImages) {
  cfg().FreqScaleFixedSize = 50;
  SetDisplayFreqRange(&form_, 0, 0, 1500, 0, 0);
  EXPECT_EQ(SpecDispState.iFreqScaleSize, 50);
  EXPECT_EQ(form_.Img_FreqScale1.Rect.height(), 50);
  EXPECT_EQ(form_.iArrangeRequest, 0);
}

TEST_F(DisplayRanges, AmplitudeRangesByUnit) {
  form_.fLegendOutdated = false;
  SetDisplayAmplitudeRange(&form_, 0, -300, 50);  // unit 1 of the test set-up: -2 .. 2
  EXPECT_EQ(channel(0).AmplMin, -2);
  EXPECT_EQ(channel(0).AmplMax, 2);
  EXPECT_TRUE(form_.fLegendOutdated);
  UConfig.Fft[0].Params[0].PhysicalUnit = 0;
  SetDisplayAmplitudeRange(&form_, 0, 50, -300);
  EXPECT_EQ(channel(0).AmplMin, -200);
  EXPECT_EQ(channel(0).AmplMax, 50);
  UConfig.Fft[0].Params[0].PhysicalUnit = 2;
  SetDisplayAmplitudeRange(&form_, 1, 5, 5);  // channel 1 shares channel 0's range
  EXPECT_EQ(channel(0).AmplMin, 0);
  EXPECT_EQ(channel(0).AmplMax, 110);
  EXPECT_EQ(channel(1).AmplMax, 0);  // untouched
  form_.fLegendOutdated = false;
  SpecDispState.fDisplaysOutdated = false;
  SetDisplayAmplitudeRange(&form_, 0, 0, 110);  // no change: no redraw
  EXPECT_FALSE(form_.fLegendOutdated);
  EXPECT_FALSE(SpecDispState.fDisplaysOutdated);
}

TEST_F(DisplayRanges, RequestsThatAreNotNumbersChangeNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  SetDisplayFreqRange(&form_, 0, nan, 1000, FREQ_RANGE_LIMIT, 0);
  SetDisplayFreqRange(&form_, 0, 0, inf, 0, 0);
  SetDisplayAmplitudeRange(&form_, 0, -inf, 0);
  EXPECT_EQ(channel(0).FreqMin, 0);
  EXPECT_EQ(channel(0).FreqMax, 1500);
  EXPECT_EQ(channel(0).AmplMin, -100);
  EXPECT_TRUE(controls_.empty());
  EXPECT_EQ(TakeMessages().size(), 3u);  // one line for each
}

TEST_F(DisplayRanges, TheScaleImageHoldsTheAxesAndMarksOfEveryPart) {
  cfg().FreqscaleBgColor = 0xFFFFFF;
  cfg().FreqscaleFgColor = 0x000000;
  cfg().StationFreqColor = 0x00FF00;
  cfg().FreqScaleOptions = 0x20;
  cfg().SpectrumStyleNPos = 0;
  T_FreqListEntry station{};
  station.frequency = 750;
  FreqList_AddEntry(&station)->id = 0;
  FftFilterCurves[0].FilterType = FILTER_TYPE_BANDPASS;
  FftFilterCurves[0].FcHz = 500;
  FftFilterCurves[0].BwHz = 200;
  FftFilterCurves[0].Options = FFTFILT_OPT_SHOW_PASSBAND;
  UConfig.FftFilter[0].FftFilterOptions = FFTFILT_OPT_SHOW_PASSBAND;
  SPECDISP_Peers.DecoderFrequency = [](int channel, double* hz) {
    *hz = 1200;
    return channel == 1 ? 1 : 0;
  };
  const qint64 key = form_.Img_FreqScale1.Bitmap.cacheKey();
  form_.fScaleOutdated = true;
  UpdateFreqScaleImage(&form_, 0);
  EXPECT_FALSE(form_.fScaleOutdated);
  EXPECT_NE(form_.Img_FreqScale1.Bitmap.cacheKey(), key) << "repainted";
  EXPECT_EQ(form_.FreqAxes[0].Magic, FREQAXIS_MAGIC);
  EXPECT_EQ(form_.FreqAxes[0].Width, 400);
  EXPECT_EQ(SpecDispState.HitLists[HITLIST_SCALE_FREQ_LIST].count, 1);
  EXPECT_EQ(SpecDispState.HitLists[HITLIST_SCALE_DECODERS].count, 1);
  EXPECT_EQ(SpecDispState.HitLists[HITLIST_FILTER_EDGES].count, 4);
  EXPECT_EQ(form_.Img_FreqScale1.Bitmap.pixel(200, 10), qRgb(0, 255, 0));  // the station's tick

  // The axis itself is what the axis painter draws alone.
  T_Bitmap alone(form_.Img_FreqScale1.Bitmap.size(), BITMAP_FORMAT);
  alone.fill(Qt::white);
  DrawFreqScale(0, &cfg(), &form_.FreqAxes[0], 0, 0, &alone, 0, 1, 0, 0, 0xFFFFFF, 0, -1, -1);
  int same = 0, compared = 0;
  for (int x = 0; x < alone.width(); ++x)
    if ((x > 165 && x < 195) || x > 330) {  // away from the marks
      ++compared;
      same += form_.Img_FreqScale1.Bitmap.copy(x, 0, 1, alone.height()) ==
              alone.copy(x, 0, 1, alone.height());
    }
  EXPECT_EQ(same, compared);
  // A second repaint starts the click lists again.
  UpdateFreqScaleImage(&form_, 0);
  EXPECT_EQ(SpecDispState.HitLists[HITLIST_SCALE_FREQ_LIST].count, 1);
}

}  // namespace
