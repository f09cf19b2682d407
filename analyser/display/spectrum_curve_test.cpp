// The spectrum curve plotter rendered off-screen: known spectra give their pixels (dense bins
// reduced per column, steps for sparse bins, full extents, clipping at the edges, filled areas
// in the palette's colours, every 4th column), the data types and their units, the observed
// range, and the records that are not drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "analyser/common/error_history.h"
#include "analyser/common/test_gui_app.h"
#include "analyser/common/units.h"
#include "analyser/display/amplitude_extremes.h"
#include "analyser/display/display_state.h"
#include "analyser/display/display_test_support.h"
#include "analyser/display/display_peers.h"
#include "analyser/display/freq_axis.h"
#include "analyser/display/palette_index.h"
#include "analyser/display/spectrum_curve.h"
#include "analyser/settings/user_config.h"
#include "analyser/spectrum/spectrum_record.h"

namespace {

constexpr int kPen = 0x0000FF;  // red
constexpr uint32_t kPenRgb = 0xFFFF0000;
constexpr uint32_t kBgRgb = 0xFFFFFFFF;

// 0..4000 Hz on 400 pixels, -100..0 dB on 101 rows: row = -value.
class SpectrumCurve : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGuiApplication();
    ResetDisplayTestState();
    T_ErrorHistoryEntry entry;
    while (ErrorHistory_GetNextEntry(&entry)) {
    }
    ResetAmplitudeExtremes();
    bitmap = T_Bitmap(400, 101, BITMAP_FORMAT);
    bitmap.fill(Qt::white);
  }
  void TearDown() override { DeleteSpectrum(&spectrum); }

  void Plot(const std::vector<float>& values, double binWidth, int options = 0,
            int dataType = SPEC_DT_FLOAT_ARRAY, int track = 0) {
    DeleteSpectrum(&spectrum);
    spectrum = MakeValueSpectrum(values, binWidth, 0, dataType);
    Plot(options, track);
  }
  void Plot(int options = 0, int track = 0) {
    T_FreqAxis axis;
    InitFreqAxis(0, 0, -1, 400, spectrum->dblOffset_Hz, spectrum->dblBinWidth_Hz, &axis);
    PlotSpectrumCurve(&bitmap, kPen, &UConfig.Display[0], &axis, 0, -1, options, track, spectrum, 0,
                      spectrum->iNrOfBins * spectrum->iCompsPerBin);
  }
  uint32_t At(int x, int y) const { return bitmap.pixel(x, y); }
  std::vector<int> PenRows(int x) const {
    std::vector<int> rows;
    for (int y = 0; y < bitmap.height(); ++y)
      if (At(x, y) == kPenRgb) rows.push_back(y);
    return rows;
  }

  T_Bitmap bitmap;
  T_SPECTRUM* spectrum = nullptr;
};

std::string Messages() {
  std::string all;
  T_ErrorHistoryEntry entry;
  while (ErrorHistory_GetNextEntry(&entry)) {
    const std::string text = entry.text;  // behind its time stamp
    const size_t at = text.find("Plot");
    all += std::to_string(entry.level) + " " + text.substr(at == std::string::npos ? 0 : at) + "\n";
  }
  return all;
}

TEST_F(SpectrumCurve, DenseBinsReducedToTheColumnMaximum) {
  // 5 Hz bins, two on every column: column c shows bins 2c - 1 and 2c.
  std::mt19937 random(7);
  std::uniform_real_distribution<float> level(-90, -10);
  std::vector<float> values(800);
  for (float& v : values) v = level(random);
  Plot(values, 5);
  for (int c = 0; c < 399; ++c) {  // the polyline leaves out its last point
    const float top = c == 0 ? values[0] : std::max(values[2 * c - 1], values[2 * c]);
    EXPECT_EQ(At(c, static_cast<int>(-top)), kPenRgb) << c;
  }
}

TEST_F(SpectrumCurve, ClippedAtTheEdges) {
  std::vector<float> values(800, -50);
  for (int i = 0; i < 200; ++i) values[i] = 20;      // above the axis: the top row
  for (int i = 600; i < 800; ++i) values[i] = -300;  // below: the bottom row
  Plot(values, 5);
  EXPECT_EQ(PenRows(50), std::vector<int>{0});
  EXPECT_EQ(PenRows(200), std::vector<int>{50});
  EXPECT_EQ(PenRows(350), std::vector<int>{100});
}

TEST_F(SpectrumCurve, SparseBinsDrawnAsSteps) {
  // 50 Hz bins, 5 pixels each: bin k covers columns 5k - 2 .. 5k + 2.
  std::vector<float> values(80);
  for (int k = 0; k < 80; ++k) values[k] = k % 2 ? -60 : -20;
  Plot(values, 50);
  for (int x = 0; x < 397; ++x) {
    const int k = (x + 2) / 5;
    const int row = k % 2 ? 60 : 20;
    EXPECT_EQ(At(x, row), kPenRgb) << x;
    if (x % 5 != 3) {
      EXPECT_EQ(PenRows(x), std::vector<int>{row}) << x;  // flat between steps
    }
  }
  // The step between bins 0 and 1 lies on column 3 and spans both levels.
  for (int y = 20; y <= 60; ++y) EXPECT_EQ(At(3, y), kPenRgb) << y;
}

TEST_F(SpectrumCurve, FullExtentOfEachColumn) {
  std::vector<float> values(800);
  for (int i = 0; i < 800; ++i) values[i] = i % 2 ? -90 : -30;
  Plot(values, 5, CURVE_FULL_EXTENT);
  for (int y = 30; y <= 90; ++y) EXPECT_EQ(At(100, y), kPenRgb) << y;
  EXPECT_EQ(At(100, 29), kBgRgb);
  EXPECT_EQ(At(100, 91), kBgRgb);
  // Without the option the columns show only their maximum.
  bitmap.fill(Qt::white);
  Plot(values, 5);
  EXPECT_EQ(PenRows(100), std::vector<int>{30});
}

TEST_F(SpectrumCurve, FilledInThePaletteColours) {
  FillTestPalettes();
  std::vector<float> values(800, -40);
  std::fill(values.begin() + 400, values.end(), -70);
  Plot(values, 5, CURVE_FILLED);
  // Colour index (v + 100) x 255 / 100: 153 for -40, 76 for -70; from the level to the bottom.
  auto rgb = [](uint32_t bgr) {
    return 0xFF000000 | ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
  };
  EXPECT_EQ(At(10, 39), kBgRgb);
  EXPECT_EQ(At(10, 40), rgb(TestPaletteEntry(153)));
  EXPECT_EQ(At(10, 100), rgb(TestPaletteEntry(153)));
  EXPECT_EQ(At(300, 69), kBgRgb);
  EXPECT_EQ(At(300, 70), rgb(TestPaletteEntry(76)));
  EXPECT_EQ(PenRows(300), std::vector<int>{});  // no line over the area
}

TEST_F(SpectrumCurve, CoarseModeDrawsEveryFourthColumn) {
  // Columns 4k see the maximum of everything since the previous one, one peak per group, and
  // 4 pixels apart they are drawn as steps.
  std::vector<float> values(800, -80);
  for (int k = 1; k < 100; ++k) values[8 * k - 3] = (k % 2) ? -20 : -60;
  Plot(values, 5, CURVE_COARSE);
  for (int k = 1; k < 99; ++k) {
    const int row = k % 2 ? 20 : 60;
    for (int x = 4 * k + 1; x < 4 * k + 4; ++x) EXPECT_EQ(PenRows(x), std::vector<int>{row});
    for (int y = 20; y <= 60; ++y) EXPECT_EQ(At(4 * k, y), kPenRgb) << k;
  }
}

TEST_F(SpectrumCurve, DataTypesInTheChannelsUnit) {
  UConfig.Fft[0].Params[0].PhysicalUnit = UNIT_dBfs;
  // Complex pairs: |z| = 0.0099 is -40.09 dB.
  std::vector<float> pairs;
  for (int i = 0; i < 800; ++i) {
    pairs.push_back(0.0099f);
    pairs.push_back(0.0f);
  }
  Plot(pairs, 5, 0, SPEC_DT_COMPLEX_ARRAY, 1);
  EXPECT_EQ(PenRows(100), std::vector<int>{40});
  const double dB = 20 * std::log10(0.0099f);
  EXPECT_NEAR(SpecDispState.GraphAmplitudeExtremes.min, dB, 1e-4);
  EXPECT_NEAR(SpecDispState.GraphAmplitudeExtremes.max, dB, 1e-4);

  // Reassigned bins: power 1e-5 is -50 dB.
  DeleteSpectrum(&spectrum);
  spectrum = NewSpectrum(SPEC_DT_REASSIGNED_SPECTRUM, 1, 800);
  spectrum->dblBinWidth_Hz = 5;
  for (int i = 0; i < 800; ++i) SpectrumReassignedBins(spectrum)[i] = {1e-5f, 1.0f, 2.0f};
  bitmap.fill(Qt::white);
  Plot();
  EXPECT_EQ(PenRows(100), std::vector<int>{50});

  // Direction-finder bins: the amplitude only.
  DeleteSpectrum(&spectrum);
  spectrum = NewSpectrum(SPEC_DT_RDF_SPECTRUM, 1, 800);
  spectrum->dblBinWidth_Hz = 5;
  for (int i = 0; i < 800; ++i) SpectrumRdfBins(spectrum)[i] = {-25.0f, 1800, 900};
  bitmap.fill(Qt::white);
  Plot(0, 1);
  EXPECT_EQ(PenRows(100), std::vector<int>{25});
  EXPECT_NEAR(SpecDispState.GraphAmplitudeExtremes.max, -25, 1e-4);
  EXPECT_NEAR(SpecDispState.GraphAmplitudeExtremes.min, dB, 1e-4);
}

TEST_F(SpectrumCurve, RecordsThatAreNotDrawn) {
  const T_Bitmap blank = bitmap;
  spectrum = NewSpectrum(SPEC_DT_TRIPLE_ARRAY, 3, 100);
  spectrum->dblBinWidth_Hz = 40;
  Plot();
  EXPECT_EQ(Messages(), "20 Plot: Unsupported SPECTRUM data type !\n");
  spectrum->iDataType = SPEC_DT_UNUSED;
  Plot();
  EXPECT_EQ(Messages(), "");
  spectrum->iDataType = SPEC_DT_FLOAT_ARRAY;
  spectrum->dwMagic = 0;
  Plot();
  EXPECT_EQ(Messages(), "20 Plot: Invalid SPECTRUM !\n");
  spectrum->dwMagic = SPECTRUM_MAGIC;
  EXPECT_EQ(bitmap, blank);
  // A part narrower than 2 pixels, and a count beyond the record, draw nothing unsafe.
  T_Bitmap narrow(1, 101, BITMAP_FORMAT);
  narrow.fill(Qt::white);
  const T_Bitmap narrowBlank = narrow;
  T_FreqAxis axis;
  InitFreqAxis(0, 0, -1, 1, 0, 40, &axis);
  PlotSpectrumCurve(&narrow, kPen, &UConfig.Display[0], &axis, 0, -1, 0, 0, spectrum, 0, 100);
  EXPECT_EQ(narrow, narrowBlank);
  InitFreqAxis(0, 0, -1, 400, 0, 5, &axis);
  PlotSpectrumCurve(&bitmap, kPen, &UConfig.Display[0], &axis, 0, -1, 0, 0, spectrum, 0, 1 << 30);
  EXPECT_EQ(PenRows(399), std::vector<int>{});
}

TEST_F(SpectrumCurve, SidewaysAndMirrored) {
  std::vector<float> values(800, -40);
  std::fill(values.begin() + 400, values.end(), -70);
  UConfig.Display[0].SpectrumMirror = 1;
  Plot(values, 5);
  EXPECT_EQ(PenRows(399 - 50), std::vector<int>{40});
  EXPECT_EQ(PenRows(399 - 300), std::vector<int>{70});
  // Sideways: frequency upward, amplitude growing to the right.
  UConfig.Display[0].SpectrumMirror = 0;
  UConfig.Display[0].SpectrumOrient = 1;
  bitmap = T_Bitmap(101, 400, BITMAP_FORMAT);
  bitmap.fill(Qt::white);
  Plot(values, 5);
  EXPECT_EQ(At(60, 399 - 50), kPenRgb);
  EXPECT_EQ(At(30, 399 - 300), kPenRgb);
}

TEST_F(SpectrumCurve, PaletteOfAPart) {
  SPECDISP_Peers.SelectedDisplayChannel = [] { return 3; };
  struct T_Case {
    int a, channel, individual, palette;
  };
  const T_Case cases[] = {{0, 2, 0, 0}, {0, 4, 0, 4}, {0, 5, 0, 5},  {0, 2, 1, 2},
                          {1, 3, 1, 3}, {7, 6, 1, 0}, {0, -1, 1, 3}, {0, -1, 0, 0}};
  for (const T_Case& c : cases) {
    UConfig.Display[0].ChnIndividualContrast = c.individual;
    UConfig.Display[1].ChnIndividualContrast = c.individual;
    EXPECT_EQ(ClampPaletteIndex(c.a, c.channel), c.palette) << c.a << " " << c.channel;
  }
}

}  // namespace
