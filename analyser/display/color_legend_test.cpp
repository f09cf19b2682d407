// The colour legend (palette columns, the direction finder's legend, the scale underneath), the
// overlay corners, the bin under the pointer and the float-array helpers.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "analyser/common/test_gui_app.h"
#include "analyser/display/color_legend.h"
#include "analyser/display/display_form.h"
#include "analyser/display/display_peers.h"
#include "analyser/display/display_state.h"
#include "analyser/display/display_test_support.h"
#include "analyser/display/float_array_helpers.h"
#include "analyser/display/screen_capture.h"
#include "analyser/display/spectrum_at_pixel.h"
#include "analyser/display/waterfall_colours.h"
#include "analyser/plots/plot_canvas.h"
#include "analyser/settings/user_config.h"
#include "analyser/spectrum/float_array.h"
#include "analyser/spectrum/spectrum_record.h"

namespace {

QRgb Entry(int i) { return PlotColourToRgb(TestPaletteEntry(i)); }

// The tests change the global settings and the peer table, so the shared state is reset before
// each of them.
class ColorLegend : public ::testing::Test {
 protected:
  void SetUp() override {
    // Qt needs a GUI application object before text can be drawn, as the scale's labels are.
    EnsureGuiApplication();
    ResetDisplayTestState();
    FillTestPalettes();
  }
};

TEST_F(ColorLegend, ColumnIShowsEntryITimes255OverN) {
  // Widths near the palette's size, well below it (entries are skipped) and above it (entries
  // repeat): column 50 of 100 and column 300 of 600 both show entry 127.
  for (int n : {256, 100, 37, 600}) {
    SCOPED_TRACE(n);
    T_Bitmap bitmap(n, 10, BITMAP_FORMAT);
    DrawColorLegendBar(0, 0, GetPaletteTable(0, 0), 0, 0, 128, 128, 128, &bitmap, nullptr);
    for (int i = 0; i < n; ++i) {
      ASSERT_EQ(bitmap.pixel(i, 0), Entry(std::min(i * 255 / n, 255))) << i;
      // The first and last rows must agree, since a palette bar varies only across.
      ASSERT_EQ(bitmap.pixel(i, 9), bitmap.pixel(i, 0));
    }
  }
}

TEST_F(ColorLegend, TheImageHoldsTheBarAndTheScaleUnderneath) {
  T_DisplayImage image;
  image.Rect = QRect(0, 0, 256, 60);
  DrawColorLegend(&image, 0, 0);
  ASSERT_EQ(image.Bitmap.size(), QSize(256, 60));
  // The bar is 255 columns wide here, so i * 255 / 255 is i, and 254 is its last column.
  for (int i : {0, 1, 200, 254}) EXPECT_EQ(image.Bitmap.pixel(i, 0), Entry(i)) << i;
  // Row 35, the last one of the bar.
  EXPECT_EQ(image.Bitmap.pixel(200, 60 - LEGEND_SCALE_ROWS - 2), Entry(200));
  // Column 255 lies outside the bar and still shows the background fill.
  EXPECT_EQ(image.Bitmap.pixel(255, 0), qRgb(0xF0, 0xF0, 0xF0));
  std::set<QRgb> scale;
  for (int y = 60 - LEGEND_SCALE_ROWS; y < 60; ++y)
    for (int x = 0; x < 256; ++x) scale.insert(image.Bitmap.pixel(x, y));
  EXPECT_TRUE(scale.count(qRgb(0, 0, 0)));           // ticks and labels
  EXPECT_TRUE(scale.count(qRgb(0xF0, 0xF0, 0xF0)));  // on the button face
  // A palette colour among these rows would mean that the bar had run into the scale.
  EXPECT_FALSE(scale.count(Entry(200)));
  // A legend 20 pixels wide gets no scale; an empty range neither.
  T_Bitmap narrow(20, 30, BITMAP_FORMAT);
  narrow.fill(Qt::white);
  // One pixel below the minimum width of 21.
  DrawColorLegendScale(0, 0, 0, &narrow, QRect(0, 0, 20, 30));
  EXPECT_EQ(narrow.pixel(10, 5), qRgb(255, 255, 255));
  // Raises no error but makes the range empty: the maximum now equals the minimum of -100.
  UConfig.Display[0].Channels[0].AmplMax = -100;
  T_Bitmap wide(200, 30, BITMAP_FORMAT);
  wide.fill(Qt::white);
  const T_Bitmap white = wide.copy();
  DrawColorLegendScale(0, 0, 0, &wide, QRect(0, 0, 200, 30));
  EXPECT_EQ(wide, white);
}

TEST_F(ColorLegend, TheDirectionFinderLegendRunsAmplitudeAcrossAndAzimuthDown) {
  // The colour is 0x00BBGGRR, so blue sits in bits 16 .. 23. Dividing by 15 makes the largest
  // azimuth, 3585 in row 239, come out as 239, which fits into one byte.
  SPECDISP_Peers.RdfAmplAzimuthToColor = [](double amplitude, int azimuth) {
    // blue the azimuth / 15, red the amplitude's offset from -100
    return static_cast<uint32_t>(azimuth / 15) << 16 | static_cast<uint32_t>(amplitude + 100);
  };
  T_Bitmap bitmap(100, 240, BITMAP_FORMAT);
  DrawColorLegendBar(0, 0, GetPaletteTable(0, 0), 1, 0, 128, 128, 128, &bitmap, nullptr);
  // First, inner and last positions: column 37 must give red 37, and row 120 has azimuth 1800 and
  // so blue 120.
  for (int i : {0, 37, 99})
    for (int r : {0, 120, 239})  // amplitude -100 + i, azimuth r x 3600 / 240
      EXPECT_EQ(bitmap.pixel(i, r), qRgb(i, 0, r * 3600 / 240 / 15)) << i << " " << r;
  SPECDISP_Peers.RdfAmplAzimuthToColor = nullptr;  // without the direction finder: grey
  DrawColorLegendBar(0, 0, GetPaletteTable(0, 0), 1, 0, 128, 128, 128, &bitmap, nullptr);
  EXPECT_EQ(bitmap.pixel(50, 50), qRgb(0x80, 0x80, 0x80));
}

TEST_F(ColorLegend, OverlayCornersAndHelpers) {
  int x = 0, y = 0;
  // Corner 3 is the bottom right with a margin of 4 pixels: 800 - 200 - 4 = 596 and 600 - 50 - 4 =
  // 546.
  GetOverlayCorner(3, 800, 600, 200, 50, &x, &y);
  EXPECT_EQ(x, 596);
  EXPECT_EQ(y, 546);
  GetOverlayCorner(0, 800, 600, 200, 50, &x, &y);
  EXPECT_EQ(x, 4);
  EXPECT_EQ(y, 4);
  // 40 - 50 - 4 would be negative, so the overlay is held at the top margin instead.
  GetOverlayCorner(1, 800, 40, 200, 50, &x, &y);  // taller than the picture
  EXPECT_EQ(y, 4);

  T_FloatArray a{}, b{};
  FloatArray_SetSize(&a, 5);
  FloatArray_SetSize(&b, 8);
  for (int i = 0; i < 5; ++i) a.data[i] = 10;
  for (int i = 0; i < 8; ++i) b.data[i] = i;
  // Ten are asked for, but the shorter array has five. Mode 1 gives a / b, and the zero in b[0]
  // yields 1e10 rather than infinity.
  DivideFloatArrays(1, &a, &b, 10);  // five divided
  EXPECT_EQ(std::vector<float>(a.data, a.data + 5),
            (std::vector<float>{1e10f, 10, 5, 10.0f / 3, 2.5f}));
  // Mode 2 turns the quotient round and works on the previous result: a[2] is 5 by now, so 2 / 5 =
  // 0.4.
  DivideFloatArrays(2, &a, &b, 10);
  EXPECT_FLOAT_EQ(a.data[2], 0.4f);
  FloatArray_SetSize(&a, 0);
  FloatArray_SetSize(&b, 0);
  const float samples[] = {-0.5f, 0.25f};
  double min = 0, max = 0;
  FloatArrayMinMax(samples, 2, 1, &min, &max);
  EXPECT_EQ(min, -0.5);
  EXPECT_EQ(max, 0.25);
  // No samples give a minimum above the maximum, which a caller can recognise as an empty result.
  FloatArrayMinMax(nullptr, 0, 2, &min, &max);
  EXPECT_EQ(min, 1);
  EXPECT_EQ(max, -1);
}

TEST_F(ColorLegend, TheBinUnderThePointer) {
  // 1000 bins of 2 Hz; the expectations below fit an axis of 10 Hz per pixel, which is 5 bins per
  // pixel.
  T_SPECTRUM* spectrum = MakeValueSpectrum(std::vector<float>(1000, 0.0f), 2.0);  // 0 .. 2000 Hz
  int width = 0, part = 0, perPixel = 0, bin = 0;
  T_SpectrumDisplayConfig& cfg = UConfig.Display[0];
  EXPECT_EQ(
      GetSpectrumValueAtPixel(&cfg, spectrum, 400, 100, 100, 50, &width, &part, &perPixel, &bin),
      1);
  EXPECT_EQ(part, 0);
  EXPECT_EQ(width, 400);
  EXPECT_EQ(bin, 500);  // 1000 Hz
  EXPECT_EQ(perPixel, 5);
  // Beyond the spectrum's bins, and off every part.
  EXPECT_EQ(
      GetSpectrumValueAtPixel(&cfg, spectrum, 400, 100, 300, 50, &width, &part, &perPixel, &bin),
      0);
  // Pixel 450 is to the right of the 400-pixel graph, so the call fails and part is 1, not 0.
  EXPECT_EQ(
      GetSpectrumValueAtPixel(&cfg, spectrum, 400, 100, 450, 50, &width, &part, &perPixel, &bin),
      0);
  EXPECT_EQ(part, 1);
  // Mirrored, pixel 299 of 400 is read as 399 - 299 = 100, the same bin as in the first case.
  cfg.SpectrumMirror = 1;
  EXPECT_EQ(
      GetSpectrumValueAtPixel(&cfg, spectrum, 400, 100, 299, 50, &width, &part, &perPixel, &bin),
      1);
  EXPECT_EQ(bin, 500);
  DeleteSpectrum(&spectrum);
}

}  // namespace
