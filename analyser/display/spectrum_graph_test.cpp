// The spectrum graph rendered off-screen against the numpy model of its geometry: a graph of two
// channel parts, normal and sideways, with curve extents from the bins' minimum and maximum,
// the amplitude grid, peak hold and cursors; the shaded channel range and the filter passband;
// the 3D style without grid, curves and cursors; the automatic amplitude range; the FFT-filter
// test plug-in drawing in all five phases with its mark at its part's FreqMin; and the mapping
// between points and pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "analyser/common/test_gui_app.h"
#include "analyser/testing/test_tools.h"
#include "analyser/plots/plot_canvas.h"
#include "analyser/display/amplitude_extremes.h"
#include "analyser/display/display_form.h"
#include "analyser/display/display_state.h"
#include "analyser/display/display_test_support.h"
#include "analyser/display/graph_amplitude_range.h"
#include "analyser/display/peak_hold.h"
#include "analyser/display/spectrum_graph.h"
#include "analyser/display/spectrum_point.h"
#include "analyser/dsp/fftfilter/fft_filter.h"
#include "analyser/dsp/fftfilter/fft_filter_options.h"
#include "analyser/dsp/fftfilter/filter_control.h"
#include "analyser/dsp/fftfilter/filter_curve.h"
#include "analyser/dsp/fftfilter/testplugins/ffp_test_log.h"
#include "analyser/plots/plot_steps.h"
#include "analyser/settings/neighbour_types.h"
#include "analyser/settings/user_config.h"
#include "analyser/spectrum/spectrum_record.h"

namespace {

constexpr int kPart = 400;              // pixels of each of the two channel parts
constexpr int kLength = 2 * kPart + 4;  // along the frequency direction
constexpr int kAmplitudePixels = 201;   // -100 .. 0 dB: 2 pixels per dB
constexpr double kBinWidth = 2.5;       // 4 bins per pixel over 0 .. 4000 Hz
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr int kMain = 0x0000FF;    // pens, 0x00BBGGRR: red
constexpr int kSecond = 0xFF0000;  // blue
constexpr int kPeak = 0x008000;    // dark green
constexpr int kGrid = 0x808080;

QRgb Rgb(int bgr) { return PlotColourToRgb(static_cast<uint32_t>(bgr)); }

struct T_Model {
  std::map<int, std::pair<int, int>> columns;  // column -> amplitude pixels of max and min
  std::vector<int> grid;
  int cursorColumn = 0, cursorPixel = 0;
  int bandFrom = 0, bandTo = 0;
  int shadeFrom = 0, shadeTo = 0;
};

// Smooth levels with a little roughness, so every column spans a few dB only.
std::vector<float> Levels(double centre, int seed) {
  std::vector<float> v(static_cast<int>(4000 / kBinWidth));
  for (size_t i = 0; i < v.size(); ++i)
    v[i] =
        static_cast<float>(centre + 12 * std::sin(i / 37.0 + seed) + 2 * std::sin(i * 1.7 * seed));
  return v;
}

class SpectrumGraph : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGuiApplication();
    ResetDisplayTestState();
    SetAnalysedFileRate(8000);                // channels can show 0 .. 4000 Hz
    UConfig.Fft[0].ConnectSpectrumCh2To = 2;  // two channel parts
    cfg().SpectrumStyleNPos = 2;
    cfg().SpectrumBgColor = 0xFFFFFF;
    cfg().SpectrumGridColor = kGrid;
    cfg().SpectrumPenColor[0] = kMain;
    cfg().SpectrumPenColor[1] = kSecond;
    cfg().SpectrumPenColor[2] = kPeak;
    std::strcpy(cfg().SpectrumGridFontName, "Arial");
    cfg().SpectrumGridFontSize = 8;
    SpecDispState.pRefSpectrum = NewDefaultSpectrum();
    std::memset(FftFilterCurves, 0, sizeof(T_FilterCurve) * 2);
    FilterCtrl_Peers.Filters[0] = FilterCtrl_Peers.Filters[1] = nullptr;
  }
  void TearDown() override {
    for (T_SPECTRUM*& s : kept_) DeleteSpectrum(&s);
    DeleteSpectrum(&SpecDispState.pRefSpectrum);
    DeleteSpectrum(&form_.pWorkSpectrum);
    FilterCtrl_Peers.Filters[0] = FilterCtrl_Peers.Filters[1] = nullptr;
  }
  static T_SpectrumDisplayConfig& cfg() { return UConfig.Display[0]; }
  const T_SPECTRUM* Keep(T_SPECTRUM* s) {
    kept_.push_back(s);
    return s;
  }
  void SetSideways(bool sideways) {
    cfg().SpectrumOrient = sideways ? 1 : 0;
    bitmap_ = sideways ? T_Bitmap(kAmplitudePixels, kLength, BITMAP_FORMAT)
                       : T_Bitmap(kLength, kAmplitudePixels, BITMAP_FORMAT);
  }
  bool Sideways() const { return cfg().SpectrumOrient != 0; }

  T_Model Model(const std::vector<float>& values, const std::string& extra = "") {
    std::ostringstream p;
    p << "size=" << kPart << "\nspan=" << kAmplitudePixels - 1
      << "\nfmin=0\nfmax=4000\nbinwidth=" << kBinWidth
      << "\noffset=0\namin=-100\namax=0\nvertical=" << (Sideways() ? 1 : 0)
      << "\nstep=" << GridStep() << "\ncursor_f=1500\ncursor_a=-40\nband_lo=0\nband_hi=0"
      << "\nshade_lo=0\nshade_hi=0\n"
      << extra << "\nvalues\n";
    p.precision(9);
    for (float v : values) p << v << "\n";
    const std::string folder = MakeTempFolder();
    WriteWholeFile(folder + "/in", p.str());
    std::istringstream out(RunDisplayModel("graph_model.py", folder + "/in"));
    std::filesystem::remove_all(folder);
    T_Model m;
    std::string word;
    while (out >> word) {
      if (word == "column") {
        int c, a, b;
        out >> c >> a >> b;
        m.columns[c] = {a, b};
      } else if (word == "grid") {
        int g;
        out >> g;
        m.grid.push_back(g);
      } else if (word == "cursor") {
        out >> m.cursorColumn >> m.cursorPixel;
      } else if (word == "band") {
        out >> m.bandFrom >> m.bandTo;
      } else if (word == "shade") {
        out >> m.shadeFrom >> m.shadeTo;
      }
    }
    return m;
  }
  static double GridStep() {
    double step = 0;
    const int n = kAmplitudePixels;
    Plot_CalcAxisSteps(100, n, n / 20 + 8, n / 20 + 8, nullptr, nullptr, &step);
    return step;
  }
  // The pixel at column c of a part (from its start along the frequency direction) and amplitude
  // pixel a.
  QRgb At(int start, int c, int a) const {
    return Sideways() ? bitmap_.pixel(a, start + kPart - 1 - c) : bitmap_.pixel(start + c, a);
  }
  // Every column's painted extent holds its bins' extent and stays within its neighbours'.
  void ExpectCurve(const T_Model& m, int start, QRgb colour) {
    int checked = 0;
    for (auto it = m.columns.begin(); it != m.columns.end(); ++it) {
      if (std::next(it) == m.columns.end()) break;  // the polyline leaves out its last point
      const int c = it->first;
      auto range = [&](int col, int* lo, int* hi) {
        auto f = m.columns.find(col);
        if (f == m.columns.end()) return;
        *lo = std::min({*lo, f->second.first, f->second.second});
        *hi = std::max({*hi, f->second.first, f->second.second});
      };
      int lo = 1 << 20, hi = -1;
      range(c, &lo, &hi);
      for (int a = lo; a <= hi; ++a)
        ASSERT_EQ(At(start, c, a), colour) << "column " << c << " pixel " << a;
      int outerLo = lo, outerHi = hi;
      range(c - 1, &outerLo, &outerHi);
      range(c + 1, &outerLo, &outerHi);
      for (int a = 0; a < kAmplitudePixels; ++a) {
        if (a < outerLo || a > outerHi) {
          ASSERT_NE(At(start, c, a), colour) << "column " << c << " pixel " << a;
        }
      }
      ++checked;
    }
    EXPECT_GT(checked, kPart - 5);
  }
  // Rows (normal) or columns (sideways) of amplitude pixels that are grid lines across a part.
  // The curves are drawn over the grid, so only the pixels they leave free count.
  std::vector<int> GridLines(int start) {
    std::vector<int> lines;
    for (int a = 0; a < kAmplitudePixels; ++a) {
      int grey = 0, free = 0;
      for (int c = 0; c < kPart; ++c) {
        const QRgb pixel = At(start, c, a);
        if (pixel == Rgb(kMain) || pixel == Rgb(kPeak)) continue;
        ++free;
        grey += pixel == Rgb(kGrid);
      }
      if (grey > free * 3 / 4) lines.push_back(a);
    }
    return lines;
  }

  T_DisplayForm form_;
  T_Bitmap bitmap_;
  std::vector<T_SPECTRUM*> kept_;
};

TEST_F(SpectrumGraph, TwoChannelsNormalAndSidewaysFollowTheModel) {
  const std::vector<float> first = Levels(-70, 1);
  const std::vector<float> second = Levels(-45, 2);
  std::vector<float> peak = second;
  for (float& v : peak) v += 30;
  const T_SPECTRUM* s0 = Keep(MakeValueSpectrum(first, kBinWidth));
  const T_SPECTRUM* s1 = Keep(MakeValueSpectrum(second, kBinWidth));
  UpdatePeakHold(1, s1);
  UpdatePeakHold(1, Keep(MakeValueSpectrum(peak, kBinWidth)));
  cfg().DrawingOptions = 0x1 | 0x8;  // full extents, peak hold
  cfg().AmplitudeGrid = 1;
  SpecDispState.Cursors[0].dblFrequency = 1500;
  SpecDispState.Cursors[0].dblAmplitude = -40;
  for (bool sideways : {false, true}) {
    SCOPED_TRACE(sideways ? "sideways" : "normal");
    SetSideways(sideways);
    UConfig.ReadCursorMode = 0;
    DrawSpectrumGraph(&form_, &bitmap_, s0, nullptr, s1, nullptr);
    const T_Model m0 = Model(first);
    ExpectCurve(m0, 0, Rgb(kMain));
    ExpectCurve(Model(second), kPart + 4, Rgb(kMain));
    ExpectCurve(Model(peak), kPart + 4, Rgb(kPeak));
    std::vector<int> expectedGrid = m0.grid;
    std::sort(expectedGrid.begin(), expectedGrid.end());
    EXPECT_EQ(GridLines(0), expectedGrid);
    // Cursor 1, red, a cross with arms of 4 pixels in each part.
    UConfig.ReadCursorMode = 1;
    DrawSpectrumGraph(&form_, &bitmap_, s0, nullptr, s1, nullptr);
    const int c = m0.cursorColumn, a = m0.cursorPixel;
    for (int d : {-3, -1, 1, 3}) {
      EXPECT_EQ(At(0, c + d, a), Rgb(kMain)) << d;
      EXPECT_EQ(At(0, c, a + d), Rgb(kMain)) << d;
    }
    EXPECT_EQ(form_.FreqAxes[1].BinWidth, kBinWidth);  // rebuilt for the part's spectrum
    EXPECT_FALSE(form_.fGraphOutdated);
  }
}

TEST_F(SpectrumGraph, TheChannelsRangeIsShadedAndTheFilterPassbandToo) {
  SetSideways(false);
  cfg().DrawingOptions = 0x10;  // shading, on an axis four times the range either side
  cfg().Channels[0].FreqMin = 1000;
  cfg().Channels[0].FreqMax = 1500;
  T_FilterCurve& filter = FftFilterCurves[0];
  filter.FilterType = FILTER_TYPE_BANDPASS;
  filter.FcHz = 2250;
  filter.BwHz = 500;
  filter.Options = FFTFILT_OPT_SHOW_PASSBAND;
  DrawSpectrumGraph(&form_, &bitmap_, nullptr, nullptr, nullptr, nullptr);
  const T_Model m = Model({},
                          "widen=1\nfmin=1000\nfmax=1500\nband_min=0\nband_max=4000\n"
                          "shade_lo=1000\nshade_hi=1500\nband_lo=2000\nband_hi=2500");
  const QRgb shaded = qRgb(205, 205, 205);    // white darkened by 50
  const QRgb passband = qRgb(175, 175, 175);  // by 80
  for (int c = 0; c < kPart; ++c) {
    const QRgb expected = (c >= m.shadeFrom && c <= m.shadeTo) ? shaded
                          : (c >= m.bandFrom && c <= m.bandTo) ? passband
                                                               : kWhite;
    ASSERT_EQ(bitmap_.pixel(c, 100), expected) << c;
  }
  EXPECT_GT(m.shadeFrom, 5);
  // A range that fills the part to within 5 pixels gets no shade.
  cfg().DrawingOptions = 0;
  DrawSpectrumGraph(&form_, &bitmap_, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(bitmap_.pixel(m.shadeFrom + 1, 100), kWhite);
}

TEST_F(SpectrumGraph, TheThreeDStyleDrawsNoGridNoCurvesNoCursor) {
  SetSideways(false);
  const T_SPECTRUM* s0 = Keep(MakeValueSpectrum(Levels(-50, 1), kBinWidth));
  cfg().SpectrumStyleNPos = 4;
  cfg().DrawingOptions = 0x8;
  cfg().AmplitudeGrid = 1;
  cfg().FrequencyGrid = 1;
  UConfig.ReadCursorMode = 1;
  UpdatePeakHold(0, s0);
  DrawSpectrumGraph(&form_, &bitmap_, s0, s0, nullptr, nullptr);
  std::set<QRgb> colours;
  for (int y = 0; y < bitmap_.height(); ++y)
    for (int x = 0; x < bitmap_.width(); ++x) colours.insert(bitmap_.pixel(x, y));
  EXPECT_EQ(colours, std::set<QRgb>{kWhite});
  // The filled spectrum is still drawn.
  FillTestPalettes();
  cfg().DrawingOptions = 0x2;
  DrawSpectrumGraph(&form_, &bitmap_, s0, nullptr, nullptr, nullptr);
  EXPECT_NE(bitmap_.pixel(200, 200), kWhite);
}

TEST_F(SpectrumGraph, TheTestPluginDrawsInFivePhasesAndMarksItsPartsFreqMin) {
  FfpTestLog_Reset();
  CFftFilter filter;
  filter.SetSampleRate(8000);
  const std::string plugin = std::string(FFP_TEST_PLUGIN_DIR) + "/ffp_test_full.so";
  ASSERT_EQ(filter.LoadPlugin(plugin.c_str(), nullptr), 1);
  FilterCtrl_Peers.Filters[1] = &filter;  // the plug-in of the parts above 0
  cfg().Channels[1].FreqMin = 250;
  cfg().Channels[1].FreqMax = 3750;
  for (bool sideways : {false, true}) {
    SCOPED_TRACE(sideways ? "sideways" : "normal");
    SetSideways(sideways);
    FfpTestLog_Reset();
    DrawSpectrumGraph(&form_, &bitmap_, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(FfpTestHostLog.DrawPhases, 0x1F);
    EXPECT_EQ(FfpTestHostLog.DrawParts, 0x2);  // part 0 has no plug-in
    EXPECT_EQ(FfpTestHostLog.DrawFreqMin, 250);
    EXPECT_EQ(FfpTestHostLog.DrawFreqMax, 3750);
    // The mark where the part's FreqMin lies: its first pixel along the frequency direction.
    for (int a = 0; a < kAmplitudePixels; ++a) ASSERT_EQ(At(kPart + 4, 0, a), qRgb(0, 255, 0)) << a;
    EXPECT_EQ(At(kPart + 4, 1, 100), kWhite);
  }
  filter.UnloadPlugin();
}

TEST_F(SpectrumGraph, TheAutomaticRangeFollowsTheData) {
  SetSideways(false);
  cfg().DrawingOptions = 0x100;
  cfg().Channels[0].AmplMin = -100;
  cfg().Channels[0].AmplMax = 0;
  UpdateGraphAmplitudeBounds(&cfg());  // off extremes: the configured range
  double lo = 0, hi = 0;
  int unit = 0;
  GetGraphAmplitudeRange(&cfg(), 0, &lo, &hi, &unit);
  EXPECT_EQ(lo, -100);
  TrackAmplitudeExtremes(-80);
  TrackAmplitudeExtremes(-20);
  UpdateGraphAmplitudeBounds(&cfg());  // the lower margin 20 exceeds a quarter of 60
  GetGraphAmplitudeRange(&cfg(), 0, &lo, &hi, &unit);
  EXPECT_DOUBLE_EQ(lo, -86);
  EXPECT_DOUBLE_EQ(hi, -14);
  SpecDispState.GraphAmplLower[0] = -62;
  SpecDispState.GraphAmplUpper[0] = -38;
  TrackAmplitudeExtremes(-60);
  TrackAmplitudeExtremes(-40);
  UpdateGraphAmplitudeBounds(&cfg());
  GetGraphAmplitudeRange(&cfg(), 0, &lo, &hi, &unit);
  EXPECT_EQ(lo, -62);
  EXPECT_EQ(hi, -38);
  // The graph draws with the bounds it keeps: -45 lies at row 58 of -62 .. -38, not at row 90 of
  // -100 .. 0.
  TrackAmplitudeExtremes(-60);
  TrackAmplitudeExtremes(-40);
  const T_SPECTRUM* s0 = Keep(MakeValueSpectrum(std::vector<float>(1600, -45.0f), kBinWidth));
  DrawSpectrumGraph(&form_, &bitmap_, s0, nullptr, nullptr, nullptr);
  EXPECT_EQ(bitmap_.pixel(100, 58), Rgb(kMain));
  // What this graph drew, for the next one.
  EXPECT_EQ(SpecDispState.GraphAmplitudeExtremes.min, -45);
}

TEST_F(SpectrumGraph, PointsAndPixels) {
  int x = 0, y = 0;
  EXPECT_TRUE(SpectrumPointToPixel(kLength, kAmplitudePixels, 1, -1, 1000, 1, -50, &x, &y));
  EXPECT_EQ(x, kPart + 4 + 100);
  EXPECT_EQ(y, 100);
  EXPECT_TRUE(SpectrumPointToPixel(kLength, kAmplitudePixels, 0, -1, 1000, 1, 20, &x, &y));
  EXPECT_EQ(y, 0);  // above the axis: at its top
  EXPECT_FALSE(SpectrumPointToPixel(kLength, kAmplitudePixels, 1, -1, 5000, 1, -50, &x, &y));
  EXPECT_EQ(x, kLength - 1);  // beyond the graph, clamped
  int part = -1;
  double f = 0, amplitude = 0;
  EXPECT_TRUE(
      PixelToSpectrumPoint(kLength, kAmplitudePixels, kPart + 4 + 100, 100, &part, &f, &amplitude));
  EXPECT_EQ(part, 1);
  EXPECT_DOUBLE_EQ(f, 1000);
  EXPECT_DOUBLE_EQ(amplitude, -50);
  EXPECT_FALSE(PixelToSpectrumPoint(kLength, kAmplitudePixels, 5000, 100, &part, &f, &amplitude));
  cfg().SpectrumOrient = 1;  // frequency up the part, amplitude to the right
  EXPECT_TRUE(SpectrumPointToPixel(kAmplitudePixels, kLength, 0, -1, 1000, 1, -50, &x, &y));
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, kPart - 1 - 100);
}

}  // namespace
