// The frequency axis painter rendered off-screen: tick pixels and label texts for a table of
// ranges, widths and units, long ticks, grid lines cut to rows, frequency markers, sideways
// and mirrored scales; the scale's size and the frequency under a scale position.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "analyser/common/number_pattern.h"
#include "analyser/common/test_gui_app.h"
#include "analyser/display/amplitude_bar_scale.h"
#include "analyser/display/display_state.h"
#include "analyser/display/display_test_support.h"
#include "analyser/display/freq_scale_layout.h"
#include "analyser/display/freq_axis.h"
#include "analyser/display/freq_scale_painter.h"
#include "analyser/display/freq_scale_size.h"
#include "analyser/plots/plot_canvas.h"
#include "analyser/settings/neighbour_types.h"
#include "analyser/settings/user_config.h"

namespace {

constexpr int kBg = 0x00FFFFFF;
constexpr int kFg = 0x00000000;
constexpr uint32_t kFgRgb = 0xFF000000;
constexpr uint32_t kOutside = 0xFF808080;

class FreqScalePainter : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGuiApplication();
    ResetDisplayTestState();
    std::strcpy(display.ScaleFontName, "Arial");
    display.ScaleFontSize = 8;
    for (T_MarkerState& marker : FreqMarkerState) marker = T_MarkerState{};
  }
  T_Bitmap Render(int width, int height, double fmin, double fmax, int grid = 0, int labels = 1,
                  int markers = 0, int firstRow = -1, int lastRow = -1) {
    display.Channels[0].FreqMin = fmin;
    display.Channels[0].FreqMax = fmax;
    T_Bitmap bitmap(width, height, BITMAP_FORMAT);
    bitmap.fill(QColor(0x80, 0x80, 0x80));
    DrawFreqScale(0, &display, nullptr, 0, -1, &bitmap, grid, labels, markers, 0, kBg, kFg,
                  firstRow, lastRow);
    return bitmap;
  }
  T_SpectrumDisplayConfig& display = UConfig.Display[0];
};

uint32_t Pixel(const T_Bitmap& b, int x, int y) { return b.pixel(x, y); }

// Columns (or rows) whose pixel at `across` is the line colour.
std::vector<int> LinesAt(const T_Bitmap& b, int across, bool vertical = false) {
  std::vector<int> found;
  const int n = vertical ? b.height() : b.width();
  for (int i = 0; i < n; ++i)
    if ((vertical ? Pixel(b, across, i) : Pixel(b, i, across)) == kFgRgb) found.push_back(i);
  return found;
}

// The finest step of 1, 2 or 5 times a power of ten that keeps ticks 3 pixels apart.
double FinestStep(double span, int pixels) {
  for (int e = -8; e < 12; ++e)
    for (double m : {1.0, 2.0, 5.0}) {
      const double step = m * std::pow(10.0, e);
      if (step * pixels / span >= 3) return step;
    }
  return 0;
}

// Pixels of the multiples of `step` in fmin .. fmax on a linear axis `width` pixels wide.
std::vector<int> ExpectedTicks(double fmin, double fmax, int width, double step) {
  std::vector<int> pixels;
  for (long k = static_cast<long>(std::ceil(fmin / step - 1e-9));; ++k) {
    const double v = k * step;
    if (v > fmax + 1e-9 * step) break;
    const int p = static_cast<int>(std::floor((v - fmin) * width / (fmax - fmin) + 0.5));
    if (p >= 0 && p < width) pixels.push_back(p);
  }
  return pixels;
}

TEST_F(FreqScalePainter, TickPixelsOfRangesAndWidths) {
  struct T_Case {
    double fmin, fmax;
    int width;
  };
  const T_Case cases[] = {
      {0, 24000, 600}, {0, 0.5, 600},          {1000, 1500, 300}, {-2000, 2000, 400},
      {0, 4000, 1000}, {14.2e3, 14.35e3, 512}, {0, 1e6, 77},
  };
  for (const T_Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.fmin) + ".." + std::to_string(c.fmax) + " on " +
                 std::to_string(c.width));
    // Without labels every tick runs over the whole height.
    const T_Bitmap b = Render(c.width, 33, c.fmin, c.fmax, 0, 0);
    const double step = FinestStep(c.fmax - c.fmin, c.width);
    EXPECT_EQ(LinesAt(b, 0), ExpectedTicks(c.fmin, c.fmax, c.width, step));
    EXPECT_EQ(LinesAt(b, 32), LinesAt(b, 0));
    EXPECT_EQ(Pixel(b, 1, 16) == kFgRgb || Pixel(b, 1, 16) == 0xFFFFFFFF, true);
  }
}

// A label cell of the long-tick scale drawn alone with the same font, for comparison.
T_Bitmap LabelAlone(int width, int height, int x, const std::string& text) {
  T_Bitmap b(width, height, BITMAP_FORMAT);
  b.fill(Qt::white);
  CPlotCanvas canvas(&b);
  SelectScaleFont(&canvas);
  SetScaleDrawStyle(&canvas, 0, kFg, kBg);
  canvas.TextOut(x, 0, text.c_str());
  return b;
}

TEST(FreqScaleLabels, FormatByMajorStep) {
  const std::pair<double, int> cases[] = {{2000, 0}, {1, 0},     {0.5, 1},   {0.1, 1},   {0.05, 2},
                                          {0.01, 2}, {0.002, 3}, {0.001, 3}, {0.0005, 4}};
  for (const auto& [step, decimals] : cases) EXPECT_EQ(ScaleLabelDecimals(step), decimals) << step;
  EXPECT_TRUE(IsTickMultiple(3000, 1000));
  EXPECT_TRUE(IsTickMultiple(0.15, 0.05));
  EXPECT_FALSE(IsTickMultiple(3100, 1000));
  EXPECT_FALSE(IsTickMultiple(5, 0));
}

TEST_F(FreqScalePainter, LongTickLabelsAndUnit) {
  struct T_Case {
    double fmin, fmax;
    int width;
    double major;
    int decimals;  // of the label format
  };
  const T_Case cases[] = {
      {0, 24000, 600, 2000, 0},  // "###0"
      {0, 0.5, 600, 0.05, 2},    // "###0.00"
      {0, 0.05, 600, 0.005, 3},  // "##0.000"
      {1000, 1500, 300, 100, 0},
  };
  display.FreqScaleOptions = 1;
  for (const T_Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.fmax) + " on " + std::to_string(c.width));
    const int height = 33;
    const T_Bitmap b = Render(c.width, height, c.fmin, c.fmax);
    T_Bitmap probe(1, 1, BITMAP_FORMAT);
    CPlotCanvas canvas(&probe);
    SelectScaleFont(&canvas);
    const int h = canvas.TextHeight("1234");
    // Major ticks reach up to row h, the others stay below it.
    EXPECT_EQ(LinesAt(b, h + 1), ExpectedTicks(c.fmin, c.fmax, c.width, c.major));
    // Every major tick with room gets its label centred on it, unless it would start before
    // the previous label ended; the first one written carries the unit.
    int previousEnd = INT_MIN;
    bool unit = true;
    int labelled = 0;
    for (int p : ExpectedTicks(c.fmin, c.fmax, c.width, c.major)) {
      const double v = c.fmin + p * (c.fmax - c.fmin) / c.width;
      const double rounded = std::nearbyint(v / c.major) * c.major;
      std::string text = FormatPattern(rounded, 1, c.decimals, c.decimals);
      if (unit) text += " Hz";
      const int tw = canvas.TextWidth(text.c_str());
      const int x = p - tw / 2;
      if (p <= previousEnd || x < 0 || x + tw > c.width) continue;
      const T_Bitmap alone = LabelAlone(c.width, height, x, text);
      for (int xx = x; xx < x + tw; ++xx)
        for (int y = 0; y < h; ++y)
          ASSERT_EQ(Pixel(b, xx, y), Pixel(alone, xx, y)) << text << " at " << xx << "," << y;
      previousEnd = x + tw;
      unit = false;
      ++labelled;
    }
    EXPECT_GE(labelled, 3);
  }
}

TEST_F(FreqScalePainter, RotatedLabelsCoverTheirTicks) {
  const T_Bitmap b = Render(600, 33, 0, 24000);
  // Minor ticks leave 4 pixels free at both edges; majors run over the whole height.
  for (int p : ExpectedTicks(0, 24000, 600, 1000)) {
    EXPECT_EQ(Pixel(b, p, 1), kFgRgb) << p;
    for (int y = 4; y < 29; ++y) EXPECT_NE(Pixel(b, p, y), kOutside);
  }
  const std::vector<int> minors = LinesAt(b, 5);
  EXPECT_GT(minors.size(), ExpectedTicks(0, 24000, 600, 1000).size());
  EXPECT_EQ(Pixel(b, 13, 1), 0xFFFFFFFFu);  // the minor tick at 500 Hz
  EXPECT_EQ(Pixel(b, 13, 5), kFgRgb);
  // The opaque label background hides the major line where the text is.
  int hidden = 0;
  for (int y = 0; y < 33; ++y) hidden += Pixel(b, 100, y) != kFgRgb;
  EXPECT_GT(hidden, 5);
}

TEST_F(FreqScalePainter, TurnedLabelsCentredBesideMarkerImages) {
  auto lowestInk = [](const T_Bitmap& b) {
    int lowest = -1;
    for (int x = 90; x < 110; ++x)
      for (int y = 0; y < b.height(); ++y)
        if (Pixel(b, x, y) != 0xFFFFFFFF && Pixel(b, x, y) != kFgRgb) lowest = std::max(lowest, y);
    return lowest;
  };
  EXPECT_GE(lowestInk(Render(600, 60, 0, 24000)), 54);  // at the bottom of the strip
  std::strcpy(UConfig.FreqMarkers[3].Name, "m");
  EXPECT_LE(lowestInk(Render(600, 60, 0, 24000)), 48);  // in the middle
  UConfig.FreqMarkersHidden = 1;
  EXPECT_GE(lowestInk(Render(600, 60, 0, 24000)), 54);
}

TEST_F(FreqScalePainter, GridLinesCutToRowsAndMarkers) {
  // 0..4000 Hz on 400 pixels: majors every 500 Hz (50 pixels) in the grid.
  T_Bitmap b = Render(400, 40, 0, 4000, 1, 0, 0, 10, 20);
  const std::vector<int> majors = LinesAt(b, 15);
  ASSERT_FALSE(majors.empty());
  for (int p : majors) {
    EXPECT_EQ(Pixel(b, p, 9), kOutside);
    EXPECT_EQ(Pixel(b, p, 10), kFgRgb);
    EXPECT_EQ(Pixel(b, p, 20), kFgRgb);
    EXPECT_EQ(Pixel(b, p, 21), kOutside);
  }
  EXPECT_EQ(LinesAt(b, 0), std::vector<int>{});
  EXPECT_EQ(LinesAt(Render(400, 40, 0, 4000, 1, 0, 0, -2, -2), 15), std::vector<int>{});
  const std::vector<int> full = LinesAt(Render(400, 40, 0, 4000, 1, 0), 0);
  EXPECT_EQ(full, majors);
  const int step = full[1] - full[0];

  // "d" removes the grid line at 1000 Hz; "w" draws the one near 2000 Hz at the marker's own
  // frequency in its colour.
  std::strcpy(UConfig.FreqMarkers[0].Name, "no line");
  std::strcpy(UConfig.FreqMarkers[0].Type, "sd");
  std::strcpy(UConfig.FreqMarkers[1].Name, "beacon");
  std::strcpy(UConfig.FreqMarkers[1].Type, "w");
  UConfig.FreqMarkers[1].Color = 0x0000FF;  // red
  const double stepHz = step * 10.0;        // 10 Hz a pixel
  FreqMarkerState[0].CurrentPosition = stepHz;
  FreqMarkerState[1].CurrentPosition = 2 * stepHz + 20;
  b = Render(400, 40, 0, 4000, 1, 0, 1);
  std::vector<int> expected;
  for (int p : full)
    if (p != step && p != 2 * step) expected.push_back(p);
  EXPECT_EQ(LinesAt(b, 0), expected);
  EXPECT_EQ(Pixel(b, 2 * step + 2, 0), 0xFFFF0000u);
  EXPECT_EQ(Pixel(b, 2 * step + 2, 39), 0xFFFF0000u);
  // A marker without a printable name does nothing.
  UConfig.FreqMarkers[0].Name[0] = ' ';
  UConfig.FreqMarkers[1].Name[0] = 0;
  EXPECT_EQ(LinesAt(Render(400, 40, 0, 4000, 1, 0, 1), 0), full);
}

TEST_F(FreqScalePainter, LogarithmicAxisByDecades) {
  display.LogFreqScale = 1;
  const T_Bitmap b = Render(600, 33, 100, 10000, 0, 0);
  std::vector<int> expected;
  for (double decade : {100.0, 1000.0})
    for (int m = 1; m <= 9; ++m) {
      const double p = std::log(m * decade / 100) * 600 / std::log(100.0);
      expected.push_back(static_cast<int>(std::floor(p + 0.5)));
    }
  EXPECT_EQ(LinesAt(b, 0), expected);
  // The labels of the long-tick scale stand at the decades.
  display.FreqScaleOptions = 1;
  T_Bitmap probe(1, 1, BITMAP_FORMAT);
  CPlotCanvas canvas(&probe);
  SelectScaleFont(&canvas);
  const int h = canvas.TextHeight("1234");
  EXPECT_EQ(LinesAt(Render(600, 33, 100, 10000), h + 1), (std::vector<int>{0, 300}));
}

TEST_F(FreqScalePainter, SidewaysAndMirrored) {
  const std::vector<int> ticks = ExpectedTicks(0, 4000, 400, FinestStep(4000, 400));
  display.SpectrumMirror = 1;
  std::vector<int> mirrored;
  for (int p : ticks) mirrored.insert(mirrored.begin(), 399 - p);
  EXPECT_EQ(LinesAt(Render(400, 33, 0, 4000, 0, 0), 0), mirrored);
  display.SpectrumMirror = 0;
  display.SpectrumOrient = 1;
  const T_Bitmap b = Render(60, 400, 0, 4000, 0, 0);
  EXPECT_EQ(LinesAt(b, 0, true), mirrored);  // frequency grows upward
}

TEST_F(FreqScalePainter, AmplitudeBarScale) {
  display.AmplitudeBar = 1;
  display.AmplitudeBarSize = 101;
  display.AmplitudeBarRange = 100;
  T_FreqScaleLayout layout;
  GetFreqScaleLayout(0, 400, 33, -1, &layout);
  const int start = layout.PartStart[FREQSCALE_BAR_PART];
  ASSERT_EQ(layout.PartSize[FREQSCALE_BAR_PART], 101);
  auto ticks = [start](int step) {
    std::vector<int> pixels;
    for (int v = -100; v <= 100; v += step) pixels.push_back(start + (v + 100) / 2);
    return pixels;
  };
  auto draw = [&](int labels) {
    T_Bitmap b(400, 33, BITMAP_FORMAT);
    b.fill(QColor(0x80, 0x80, 0x80));
    DrawAmplitudeBarScale(0, &display, &b, -1, 0, labels, kBg, kFg);
    return b;
  };
  // -100 .. 100 % on 101 pixels in the 1-2-5 steps of the plots: minor ticks 10 % apart,
  // labelled majors every 50 %.
  T_Bitmap b = draw(0);
  EXPECT_EQ(LinesAt(b, 32), LinesAt(b, 0));  // without labels every line spans the area
  const std::vector<int> every10 = ticks(10);
  EXPECT_EQ(LinesAt(b, 0), every10);
  b = draw(1);
  EXPECT_EQ(LinesAt(b, 2), every10);
  EXPECT_EQ(LinesAt(b, 6), ticks(50));
  EXPECT_EQ(Pixel(b, start - 1, 16), kOutside);  // the channel part stays as it was
  int ink = 0;
  for (int x = start; x < start + 101; ++x)
    for (int y = 9; y < 33; ++y) ink += Pixel(b, x, y) != 0xFFFFFFFF;
  EXPECT_GT(ink, 10);  // labels below the ticks
}

TEST_F(FreqScalePainter, ScaleSizeFromTheWidestLabel) {
  T_Bitmap probe(1, 1, BITMAP_FORMAT);
  CPlotCanvas canvas(&probe);
  SelectScaleFont(&canvas);
  display.Channels[0].FreqMax = 24000;
  EXPECT_EQ(CalcFreqScaleWidth(), std::max(canvas.TextWidth("24000 Hz "), 35));
  display.Channels[0].FreqMax = 10;
  EXPECT_EQ(CalcFreqScaleWidth(), 35);
  display.FreqScaleOptions = 1;
  const int twice = 2 * canvas.TextHeight("10 Hz ");
  EXPECT_EQ(CalcFreqScaleWidth(), twice);
  UConfig.FftFilter[0].FftFilterOptions = 0x8000;
  EXPECT_EQ(CalcFreqScaleWidth(), twice * 3 / 2);
  display.FreqScaleFixedSize = 3;
  EXPECT_EQ(CalcFreqScaleWidth(), 8);
  display.FreqScaleFixedSize = 50;
  EXPECT_EQ(CalcFreqScaleWidth(), 50);
  EXPECT_EQ(SpecDispState.iFreqScaleSize, 33);
}

TEST_F(FreqScalePainter, FrequencyUnderAScalePosition) {
  // Two channels side by side on 404 pixels: 0..199, the gap, 204..403.
  display.SplitFreqScale = 1;
  UConfig.Fft[0].ConnectSpectrumCh2To = 2;
  display.Channels[1].FreqMin = 1000;
  display.Channels[1].FreqMax = 3000;
  struct T_Case {
    int x;
    double f;
    int part, border;
  };
  const T_Case cases[] = {
      {0, 0, 0, 0},   {100, 2000, 0, 0}, {199, 3980, 0, 0}, {200, 0, 0, 1},
      {203, 0, 0, 1}, {204, 1000, 1, 0}, {304, 2000, 1, 0}, {403, 2990, 1, 0},
  };
  for (const T_Case& c : cases) {
    int part = -1;
    int border = -1;
    EXPECT_NEAR(FreqScalePixelToFrequency(404, 33, c.x, 5, &part, &border), c.f, 1e-9) << c.x;
    EXPECT_EQ(part, c.part) << c.x;
    EXPECT_EQ(border, c.border) << c.x;
  }
  display.SpectrumMirror = 1;
  int part = 0;
  int border = 0;
  EXPECT_NEAR(FreqScalePixelToFrequency(404, 33, 0, 5, &part, &border), 3980, 1e-9);
  display.SpectrumMirror = 0;
  display.SpectrumOrient = 1;
  EXPECT_NEAR(FreqScalePixelToFrequency(33, 404, 5, 0, &part, &border), 3980, 1e-9);
  EXPECT_NEAR(FreqScalePixelToFrequency(33, 404, 5, 199, &part, &border), 0, 1e-9);
}

}  // namespace
