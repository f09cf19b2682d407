// The 3D spectrum view: pictures of 20 spectra compared pixel by pixel with the numpy model
// (plain, mirrored, scrolling left), the layout of the axes, the colour bar with its tick rows,
// the axes painted over the picture, the records it refuses, and its small helpers.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "analyser/common/test_gui_app.h"
#include "analyser/testing/test_tools.h"
#include "analyser/display/display_test_support.h"
#include "analyser/display/spectrum_3d.h"
#include "analyser/plots/plot_canvas.h"
#include "analyser/settings/user_config.h"
#include "analyser/spectrum/spectrum_record.h"

namespace {

// With 5 Hz each, these bins just fill the range SetUp chooses; a spectrum of half as many ends in
// its middle, which WhatItRefuses uses.
constexpr int kBins = 400;
constexpr double kBinWidth = 5;  // 0 .. 2000 Hz

// Each test gets an empty view record, a black target bitmap and a temporary folder for the
// exchange with the model. The settings are those of the first analyser in the global UConfig, so
// changes through cfg() reach the code under test.
class Spectrum3D : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGuiApplication();
    ResetDisplayTestState();
    FillTestPalettes();
    cfg().Channels[0].FreqMin = 0;
    cfg().Channels[0].FreqMax = 2000;
    cfg().SpectrumBgColor = 0x102030;
    cfg().SpectrumGridColor = 0xFFFFFF;
    cfg().WaterScrollInterval = 1;
    WfBmp_Init(&wf_);
    // One row more than the 400 of the rectangles used, like the picture itself.
    dc_ = T_Bitmap(600, 401, BITMAP_FORMAT);
    dc_.fill(Qt::black);
    folder_ = MakeTempFolder();
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  static T_SpectrumDisplayConfig& cfg() { return UConfig.Display[0]; }

  std::vector<std::vector<float>> RandomSpectra(int count) {
    // A fixed seed gives the three cases of the model test the same spectra.
    std::mt19937 random(123);
    // Goes beyond -100 .. 0 dB on both sides, so bars below and above the range are compared too.
    std::uniform_real_distribution<float> level(-110.0f, 5.0f);
    std::vector<std::vector<float>> spectra(count, std::vector<float>(kBins));
    for (auto& s : spectra)
      for (float& v : s) v = level(random);
    return spectra;
  }
  // The model's picture for the spectra, as the bytes of a 32-bit picture.
  std::string Model(const std::vector<std::vector<float>>& spectra) {
    // Call it after Draw: the character height that goes to the model is measured while the view
    // is laid out.
    std::ostringstream p;
    // Nine digits bring a float back exactly, so the model works on the same levels.
    p.precision(9);
    // The background is the SpectrumBgColor of SetUp with red and blue swapped: 0x102030 as
    // 0x00BBGGRR is 0x302010 as RGB.
    p << "width=600\nheight=400\nchar=" << wf_.CharHeight << "\nbackground=" << 0x302010
      << "\nleftscroll=" << ((cfg().TDDisplayOptions & TD_SCROLL_LEFT) ? 1 : 0)
      << "\nmirror=" << cfg().SpectrumMirror
      << "\nfmin=0\nfmax=2000\namin=-100\namax=0\nbinwidth=" << kBinWidth << "\noffset=0\n";
    for (const auto& s : spectra) {
      p << "spectrum\n";
      for (float v : s) p << v << "\n";
    }
    WriteWholeFile(folder_ + "/in", p.str());
    RunDisplayModel("spectrum3d_model.py", folder_ + "/in " + folder_ + "/out");
    return ReadWholeFile(folder_ + "/out");
  }
  std::string Draw(const std::vector<std::vector<float>>& spectra) {
    // Resize comes first each time: it makes the picture and scrolls by one line, which AddLine
    // then takes up. The times run from 1000 in steps of one second, so 20 spectra end at 1019.
    for (size_t j = 0; j < spectra.size(); ++j) {
      EXPECT_EQ(WfBmp_Resize(&cfg(), &wf_, &dc_, QRect(0, 0, 600, 400), 1), 1);
      T_SPECTRUM* s = MakeValueSpectrum(spectra[j], kBinWidth);
      s->dblUnixTime = 1000 + j;
      EXPECT_EQ(WfBmp_AddLine(&cfg(), &wf_, s), 1);
      DeleteSpectrum(&s);
    }
    const T_Bitmap& p = wf_.Picture;
    return std::string(reinterpret_cast<const char*>(p.constBits()), p.sizeInBytes());
  }

  T_WfBmp wf_;
  T_Bitmap dc_;
  std::string folder_;
};

TEST_F(Spectrum3D, TwentySpectraMatchTheModelColumnByColumn) {
  const auto spectra = RandomSpectra(20);
  struct {
    const char* name;
    int mirror, options;
  } cases[] = {{"plain", 0, 0}, {"mirrored", 1, 0}, {"scrolling left", 0, TD_SCROLL_LEFT}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cfg().SpectrumMirror = c.mirror;
    cfg().TDDisplayOptions = c.options;
    // Starts from an empty record, so that no bars of the case before remain in the picture.
    WfBmp_Init(&wf_);
    const std::string drawn = Draw(spectra);
    ASSERT_EQ(wf_.Picture.size(), QSize(600, 401));
    const std::string model = Model(spectra);
    // Must hold before the loop, which indexes the model's bytes by the length of the drawn ones.
    ASSERT_EQ(model.size(), drawn.size());
    int wrong = 0;
    // Compares whole pixels of 4 bytes and counts them, so a mismatch gives one failure with its
    // extent instead of up to 240600.
    for (size_t i = 0; i < drawn.size(); i += 4) wrong += std::memcmp(&drawn[i], &model[i], 4) != 0;
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(wf_.PendingLines, 0);
    EXPECT_EQ(wf_.NewestTime, 1019);
  }
}

TEST_F(Spectrum3D, TheAxesLieWhereTheLayoutPutsThem) {
  // Set by hand to make the expected coordinates independent of the fonts installed.
  wf_.CharHeight = 12;
  WfBmp_Layout(&cfg(), &wf_, QRect(0, 0, 600, 400));
  // The frequency axis falls 140 pixels over 279, the amplitude axis stands one pixel left of its
  // start, and the time axis goes 280 right and 280 up from its end.
  EXPECT_EQ(QLine(wf_.FreqX0, wf_.FreqY0, wf_.FreqX1, wf_.FreqY1), QLine(40, 238, 319, 378));
  EXPECT_EQ(QLine(wf_.AmplX0, wf_.AmplY0, wf_.AmplX1, wf_.AmplY1), QLine(39, 238, 39, 20));
  EXPECT_EQ(QLine(wf_.TimeX0, wf_.TimeY0, wf_.TimeX1, wf_.TimeY1), QLine(319, 378, 599, 98));
  EXPECT_EQ(wf_.TimeSpan, 280);
  for (int width : {501, 777, 1920}) {  // the time axis stays inside the picture
    WfBmp_Layout(&cfg(), &wf_, QRect(0, 0, width, 400));
    EXPECT_LT(wf_.TimeX1, width);
    EXPECT_EQ(wf_.TimeSpan, wf_.TimeY0 - wf_.TimeY1);
  }
  // Scrolling left mirrors the layout about x = 300: 40 becomes 560 and 319 becomes 281. The ends
  // of the frequency axis also change places, so it still runs from left to right, now upwards.
  cfg().TDDisplayOptions = TD_SCROLL_LEFT;
  WfBmp_Layout(&cfg(), &wf_, QRect(0, 0, 600, 400));
  EXPECT_EQ(wf_.LeftScroll, 1);
  EXPECT_EQ(QLine(wf_.FreqX0, wf_.FreqY0, wf_.FreqX1, wf_.FreqY1), QLine(281, 378, 560, 238));
  EXPECT_EQ(wf_.AmplX0, 561);
  EXPECT_EQ(QLine(wf_.TimeX0, wf_.TimeY0, wf_.TimeX1, wf_.TimeY1), QLine(281, 378, 1, 98));
}

TEST_F(Spectrum3D, PaintingDrawsTheAxesAndMarksTheBarsTickRows) {
  // Painting needs a picture, which Draw leaves behind.
  Draw(RandomSpectra(3));
  dc_.fill(Qt::black);
  ASSERT_EQ(WfBmp_Paint(&cfg(), &wf_, &dc_, QRect(0, 0, 600, 400)), 1);
  // The picture underneath, the axis lines over it in the grid colour.
  EXPECT_EQ(dc_.pixel(5, 5), PlotColourToRgb(0x102030));
  EXPECT_EQ(dc_.pixel(wf_.AmplX0, (wf_.AmplY0 + wf_.AmplY1) / 2), qRgb(255, 255, 255));
  // The time axis climbs at 45 degrees, so 100 pixels to the right of its start is also 100 up.
  EXPECT_EQ(dc_.pixel(wf_.TimeX0 + 100, wf_.TimeY0 - 100), qRgb(255, 255, 255));
  // -100 .. 0 dB: ticks at both ends of the bar.
  EXPECT_EQ(wf_.AmplTickRows[0], 1);
  // The lower end is marked one row past the bar's last pixel, which is why the comparison below
  // stops before BarHeight.
  EXPECT_EQ(wf_.AmplTickRows[wf_.BarHeight], 1);
  int ticks = 0;
  for (uint8_t t : wf_.AmplTickRows) ticks += t;
  EXPECT_GE(ticks, 5);
  // With the amplitude grid the bar's tick rows turn black when the bar is made again.
  cfg().TDDisplayOptions = TD_AMPLITUDE_GRID;
  const std::vector<uint8_t> rows(wf_.AmplTickRows, wf_.AmplTickRows + WFBMP_TICK_ROWS);
  // Resize makes the bar only when its size changed; without freeing it the new option would not
  // show.
  WfBmp_FreeBar(&wf_);
  ASSERT_EQ(WfBmp_Resize(&cfg(), &wf_, &dc_, QRect(0, 0, 600, 400), 1), 1);
  for (int i = 0; i < wf_.BarHeight; ++i)
    ASSERT_EQ(wf_.Bar.pixel(0, i) == qRgb(0, 0, 0), rows[i] == 1) << i;
}

TEST_F(Spectrum3D, WhatItRefuses) {
  T_SPECTRUM* s = MakeValueSpectrum(std::vector<float>(kBins, -50.0f), kBinWidth);
  // The record is initialised but no Resize has made a picture.
  EXPECT_EQ(WfBmp_AddLine(&cfg(), &wf_, s), 0);  // no picture yet
  EXPECT_EQ(WfBmp_Resize(&cfg(), &wf_, &dc_, QRect(0, 0, 600, 400), 0), 0);
  EXPECT_EQ(WfBmp_Resize(&cfg(), &wf_, nullptr, QRect(0, 0, 600, 400), 1), 0);
  ASSERT_EQ(WfBmp_Resize(&cfg(), &wf_, &dc_, QRect(0, 0, 600, 400), 1), 1);
  EXPECT_EQ(WfBmp_AddLine(&cfg(), &wf_, s), 1);
  EXPECT_EQ(WfBmp_AddLine(&cfg(), &wf_, nullptr), 0);
  // The upper limit now equals the lower one of -100 dB, leaving no range to scale a bar in.
  cfg().Channels[0].AmplMax = -100;  // an empty range
  EXPECT_EQ(WfBmp_AddLine(&cfg(), &wf_, s), 0);
  cfg().Channels[0].AmplMax = 0;
  ASSERT_EQ(WfBmp_Resize(&cfg(), &wf_, &dc_, QRect(0, 0, 150, 400), 1), 1);  // axis too short
  EXPECT_EQ(WfBmp_AddLine(&cfg(), &wf_, s), 0);
  // Only the magic of the copy is spoilt, so a refusal can have no other cause.
  T_WfBmp broken = wf_;
  broken.Magic = 0;
  EXPECT_EQ(WfBmp_Resize(&cfg(), &broken, &dc_, QRect(0, 0, 600, 400), 1), 0);
  EXPECT_EQ(WfBmp_Paint(&cfg(), &broken, &dc_, QRect(0, 0, 600, 400)), 0);
  // Clearing empties the picture and the lines pending.
  wf_.PendingLines = 3;
  WfBmp_Clear(&wf_);
  EXPECT_EQ(wf_.PendingLines, 0);
  EXPECT_EQ(wf_.Picture.pixel(10, 10), PlotColourToRgb(0x102030));
  // A spectrum with fewer bins than the range leaves the rest of the row undrawn.
  cfg().Channels[0].FreqMax = 2000;
  // Back to the full width, as the frequency axis of the narrow layout is too short to draw on.
  ASSERT_EQ(WfBmp_Resize(&cfg(), &wf_, &dc_, QRect(0, 0, 600, 400), 1), 1);
  WfBmp_Clear(&wf_);
  // 200 bins of 5 Hz end at 1000 Hz, halfway along the axis.
  T_SPECTRUM* half = MakeValueSpectrum(std::vector<float>(kBins / 2, -10.0f), kBinWidth);
  EXPECT_EQ(WfBmp_AddLine(&cfg(), &wf_, half), 1);
  // Five pixels before the axis' end is close to 2000 Hz, far beyond the last bin; after the
  // clearing, any colour but the background there would be a drawn bar.
  const int x = wf_.FreqX1 - 5;
  bool drawn = false;
  for (int y = 0; y < wf_.Picture.height(); ++y)
    drawn = drawn || wf_.Picture.pixel(x, y) != PlotColourToRgb(0x102030);
  EXPECT_FALSE(drawn);
  DeleteSpectrum(&s);
  DeleteSpectrum(&half);
}

TEST_F(Spectrum3D, StepsLabelsAndMultiples) {
  double tick = 0, mid = 0, grid = 0;
  // Labels need more room than ticks here, so they set the spacing; the result counts the grid
  // steps, 100 / 20.
  EXPECT_EQ(WfBmp_GetAxisSteps(100, 300, 8, 40, &tick, &mid, &grid), 5);
  EXPECT_EQ(tick, 10);
  EXPECT_EQ(mid, 10);
  EXPECT_EQ(grid, 20);
  EXPECT_EQ(WfBmp_IsMultipleOf(30, 15), 1);
  EXPECT_EQ(WfBmp_IsMultipleOf(31, 15), 0);
  // A value close to 0 counts as a multiple of anything but 0.
  EXPECT_EQ(WfBmp_IsMultipleOf(0.0001, 15), 1);
  EXPECT_EQ(WfBmp_IsMultipleOf(3, 0), 0);
  char text[64];
  // 3725 s is 1 hour, 2 minutes and 5 seconds; mode 2 drops the seconds without rounding.
  WfBmp_FormatTimeLabel(3725, 2, text);
  EXPECT_STREQ(text, "01:02");
  WfBmp_FormatTimeLabel(3725, 3, text);
  EXPECT_STREQ(text, "01:02:05");
  WfBmp_FormatTimeLabel(12.34, 1, text);
  EXPECT_STREQ(text, "12.3");
  WfBmp_FormatTimeLabel(12.34, 0, text);
  EXPECT_STREQ(text, "");
}

}  // namespace
