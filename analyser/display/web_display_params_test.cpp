// The display's answers to the web receiver: with and without a stored spectrum, the bin count
// limits, the CW passband with the pitch unset, and the line rate.
#include "analyser/display/web_display_params.h"

#include <gtest/gtest.h>

#include "analyser/display/display_peers.h"
#include "analyser/display/display_settings.h"
#include "analyser/display/display_test_support.h"
#include "analyser/display/freq_axis.h"
#include "analyser/settings/user_config.h"
#include "analyser/spectrum/spectrum_buffer.h"
#include "analyser/spectrum/spectrum_record.h"

namespace {

// Each test gets reset display state and an empty spectrum buffer installed as the peer that the
// functions under test read.
class WebDisplayParams : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetDisplayTestState();
    buffer_.Allocate(SPEC_BUFFER_MIN_RAM, nullptr, SPEC_DT_FLOAT_ARRAY, 8192, 0, 0);
    SPECDISP_Peers.SpectrumBuffer = &buffer_;
    // The fraction shows that the VFO frequency is rounded: truncation would give 7050000.
    UConfig.Sdr.NcoFreqHz = 7050000.6;
  }
  // The buffer is a member of the fixture, so the global pointer must be cleared before it is
  // destroyed.
  void TearDown() override { SPECDISP_Peers.SpectrumBuffer = nullptr; }

  // The record stays the helper's own and is deleted after it has been added.
  void Store(int bins, double binWidth, double offset, double vfo) {
    T_SPECTRUM* spectrum = NewSpectrum(SPEC_DT_FLOAT_ARRAY, 1, bins);
    spectrum->dblBinWidth_Hz = binWidth;
    spectrum->dblOffset_Hz = offset;
    spectrum->dblVfoFreq_Hz = vfo;
    buffer_.AddSpectrum(spectrum);
    DeleteSpectrum(&spectrum);
  }

  CSpectrumBuffer buffer_;
};

TEST_F(WebDisplayParams, WithoutASpectrumTheVfoTheDisplayRangeAndTheFftLength) {
  double low = 0;
  double high = 0;
  // The expected span is read from the same function the code falls back on, so the test does not
  // depend on the default range.
  GetDisplayFreqRange(0, 0, &low, &high, 0);
  EXPECT_EQ(GetDisplayCenterFreqHz(0), 7050001);
  EXPECT_EQ(GetDisplaySpanHz(0), std::lround(high - low));
  struct Case {
    int fftLength, bins;
  };
  // One length inside the limits and one beyond each end: 16384 is held to 4096, 32 is raised to
  // 64.
  for (const Case c : {Case{1024, 1024}, Case{16384, 4096}, Case{32, 64}}) {
    FftSettings(0).Params[0].NrOfSamples = c.fftLength;
    EXPECT_EQ(GetDisplayBinCount(0), c.bins) << c.fftLength;
  }
}

TEST_F(WebDisplayParams, TheNewestSpectrumGivesCentreSpanAndAtMost4096Bins) {
  Store(8192, 2.0, 100.0, 1000000.0);
  EXPECT_EQ(GetDisplayCenterFreqHz(0), 1000000 + 100 + 8191);  // 8191 x 2 / 2
  // 8192 bins have 8191 steps of 2 Hz.
  EXPECT_EQ(GetDisplaySpanHz(0), 16382);
  EXPECT_EQ(GetDisplayBinCount(0), 4096);
  Store(1000, 0.0, 0.0, 0.0);  // no bin width: the settings again
  // The newest spectrum alone counts: the usable one stored before it is not searched for.
  EXPECT_EQ(GetDisplayCenterFreqHz(0), 7050001);
}

TEST_F(WebDisplayParams, PassbandsByTheRadiosMode) {
  struct Case {
    T_RadioDemodState radio;
    int mode, low, high, beat;
  };
  // In the CW rows an unknown pitch becomes 650, and width 0 takes 250 Hz to each side, hence 400
  // to 900. The last row has a mode without a case of its own and checks the width around 1500 Hz.
  const Case cases[] = {
      {{1, 0, WEB_PARAM_NO_VALUE}, 6, 400, 900, -650},  // CW, pitch unset, width 0
      {{0x11, 0, 0}, 6, 400, 900, 650},                 // the sideband bit
      {{1, 400, 700}, 6, 500, 900, -700},
      {{2, 2400, 0}, 5, 300, 2700, 0},
      {{3, 0, 0}, 4, 300, 2700, 0},
      {{7, 3000, 0}, 1, 0, 3000, 0},
  };
  for (const Case& c : cases) {
    // beat starts at 99 so that an expected 0 proves it was written.
    int mode = 0, low = 0, high = 0, beat = 99;
    GetDemodPassband(c.radio, &mode, &low, &high, &beat);
    EXPECT_EQ(mode, c.mode) << c.radio.mode;
    EXPECT_EQ(low, c.low) << c.radio.mode;
    EXPECT_EQ(high, c.high) << c.radio.mode;
    EXPECT_EQ(beat, c.beat) << c.radio.mode;
  }
}

TEST_F(WebDisplayParams, LinesPerSecondAndAmplitudeLimits) {
  T_SpectrumDisplayConfig& display = DisplaySettings(0);
  // Leaves WaterScrollInterval, varied below, to set the time per line.
  display.AutoScrollSpeed = 0;
  // 0.05 s would be 20 lines per second, but is reported as 10.
  for (const auto [seconds, lines] : {std::pair{0.05, 10}, {0.2, 5}, {1.0, 1}}) {
    display.WaterScrollInterval = seconds;
    EXPECT_EQ(GetWaterfallLinesPerSecond(0), lines) << seconds;
  }
  // Rounding would give -121, so this value tells it from truncation.
  display.Channels[0].AmplMin = -120.7;
  display.Channels[0].AmplMax = -10.2;
  EXPECT_EQ(GetDisplayAmplLimit(21), -120);
  EXPECT_EQ(GetDisplayAmplLimit(22), -10);
  EXPECT_EQ(GetDisplayAmplLimit(23), WEB_PARAM_NO_VALUE);
}

}  // namespace
