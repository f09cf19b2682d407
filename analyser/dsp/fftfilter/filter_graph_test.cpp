// The filter window's graph, its mouse editor, zoom and scroll, and the smoother.
#include "analyser/dsp/fftfilter/filter_graph.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "analyser/dsp/fftfilter/filter_curve.h"
#include "analyser/dsp/fftfilter/filter_graph_editor.h"
#include "analyser/dsp/fftfilter/filter_smoother.h"
#include "analyser/testing/python_reference.h"

namespace {

// Only one QGuiApplication may exist in a process, so a later call returns at once. Qt keeps
// references to argc and argv while the object lives, hence the statics.
void EnsureGuiApplication() {
  if (QGuiApplication::instance() != nullptr) return;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int argc = 1;
  static char name[] = "analyser_dsp_fftfilter_test";
  static char* argv[] = {name, nullptr};
  new QGuiApplication(argc, argv);
}

TEST(FilterGraph, NiceStepsFitTheRange) {
  const struct {
    double range;
    int pixels;
    double step;
  } cases[] = {{4000, 800, 100}, {100, 300, 10},      {24000, 800, 1000}, {0.5, 800, 1},
               {1e12, 800, 1e7}, {48000, 100, 10000}, {60, 300, 5},       {250, 1000, 5}};
  // In the ordinary ranges a step covers about 20 to 33 pixels: 100 Hz of 4000 Hz on 800 pixels is
  // 20. The two extreme ranges stop at steps of 1 and 1e7.
  for (const auto& c : cases)
    EXPECT_EQ(FilterGraph_NiceStep(c.range, c.pixels), c.step) << c.range << " " << c.pixels;
}

TEST(FilterGraph, ZoomAndScrollStayInsideTheFullRange) {
  const struct {
    double fmin, fmax, centre, factor;
    int scroll;
    double newMin, newMax;
  } cases[] = {
      {0, 24000, 6000, 0.5, 0, 0, 12000},       // kept inside at the lower end
      {0, 24000, 12000, 0.5, 0, 6000, 18000},   // around the click
      {0, 24000, -5, 0.5, 0, 6000, 18000},      // a centre outside: the visible centre
      {6000, 18000, 20000, 2.0, 0, 0, 24000},   // out to the whole range
      {4000, 8000, 5000, 2.0, 0, 1000, 9000},   // out around the click
      {0, 12000, 0, 1.0, 1, 3000, 15000},       // a quarter to the right
      {18000, 22000, 0, 1.0, 1, 19000, 23000},  // ... up to the end
      {20000, 24000, 0, 1.0, 1, 20000, 24000}, {1000, 5000, 0, 1.0, -1, 0, 4000},
  };
  // A row with a scroll direction ignores centre and factor. Otherwise a valid centre becomes the
  // middle of the new range: 4000 .. 8000 zoomed by 2 at 5000 gives 1000 .. 9000, while 6000 ..
  // 18000 at 20000 gives 8000 .. 32000, moved back to 0 .. 24000.
  for (const auto& c : cases) {
    T_FilterGraphRange r{0, 24000, c.fmin, c.fmax};
    if (c.scroll != 0)
      FilterGraph_Scroll(&r, c.scroll);
    else
      FilterGraph_Zoom(&r, c.centre, c.factor);
    EXPECT_DOUBLE_EQ(r.Fmin, c.newMin) << c.fmin << " " << c.fmax << " " << c.centre;
    EXPECT_DOUBLE_EQ(r.Fmax, c.newMax) << c.fmin << " " << c.fmax << " " << c.centre;
  }
  const T_FilterGraphRange whole{0, 24000, 0, 24000}, part{0, 24000, 0.5, 23000};
  EXPECT_FALSE(FilterGraph_CanZoomOut(whole));
  EXPECT_FALSE(FilterGraph_CanScrollLeft(part));  // within 1 Hz of the end
  EXPECT_TRUE(FilterGraph_CanScrollRight(part));
  // The limit is 4 pixels per point spacing: the whole range has 800 x 11.7 / 24000 = 0.39, the
  // narrow one below 800 x 11.7 / 2000 = 4.68.
  EXPECT_TRUE(FilterGraph_CanZoomIn(whole, 800, 11.7));
  const T_FilterGraphRange narrow{0, 24000, 1000, 3000};
  EXPECT_FALSE(FilterGraph_CanZoomIn(narrow, 800, 11.7));  // 2000 Hz < 800 x 11.7 / 4
}

// A 4096-point filter at 48 kHz: 2049 points 11.71875 Hz apart.
struct CurveFixture : ::testing::Test {
  void SetUp() override {
    EnsureGuiApplication();
    curve = std::make_unique<T_FilterCurve>();
    // Zeroing the whole record makes a point that no edit has written read exactly 0, which the
    // edit tests take as the sign of an untouched point.
    std::memset(curve.get(), 0, sizeof(T_FilterCurve));
    curve->FftSize = 4096;
    curve->ResponseLength = 2049;
    // 4000 Hz on 800 columns make 5 Hz per column, so a frequency divided by 5 is its column: 1500
    // Hz stands at 300.
    axes.Width = 800;
    axes.PlotHeight = 200;
    axes.Fmin = 0;
    axes.Fmax = 4000;
  }
  static constexpr double kSpacing = 48000.0 / 4096;
  std::unique_ptr<T_FilterCurve> curve;
  T_FilterGraphAxes axes;
};

using FilterGraphPaint = CurveFixture;

TEST_F(FilterGraphPaint, BandpassPixelsStandAtTheirColumns) {
  curve->FilterType = FILTER_TYPE_BANDPASS;
  curve->FcHz = 1500;
  curve->BwHz = 1000;
  curve->SwHz = 10;
  FilterCurve_BuildResponse(curve.get(), 48000);
  QImage image(800, 200 + 2 * FilterGraph_LabelHeight(), QImage::Format_RGB32);
  T_FilterGraphScene scene;
  scene.Axes = axes;
  scene.Response = {curve->Response, curve->ResponseLength, 0.0, kSpacing, false, Qt::black};
  FilterGraph_Paint(&image, scene);
  // 0 dB at the top inside 1000 .. 2000 Hz (columns 200 .. 400), -100 dB at the bottom outside.
  auto black = [&](int x, int y) { return image.pixelColor(x, y) == QColor(Qt::black); };
  for (int x : {210, 300, 390}) EXPECT_TRUE(black(x, 0)) << x;
  for (int x : {100, 180, 420, 700}) {
    EXPECT_FALSE(black(x, 0)) << x;
    EXPECT_TRUE(black(x, 200)) << x;
  }
  // The edges fall steeply within a point spacing (2.3 columns) of columns 200 and 400.
  auto edgeNear = [&](int column, int y) {
    // Three columns either way cover one point spacing. Points 85 and 86 lie around 1000 Hz at
    // columns 199.2 and 201.6, points 170 and 171 around 2000 Hz at 398.4 and 400.8.
    for (int x = column - 3; x <= column + 3; ++x)
      if (black(x, y)) return true;
    return false;
  };
  for (int y = 10; y < 190; y += 20) {
    EXPECT_TRUE(edgeNear(201, y)) << y;
    EXPECT_TRUE(edgeNear(398, y)) << y;
    // No black in mid-band shows that the hits above come from the curve's edges, not from a grid
    // line or a filled area.
    EXPECT_FALSE(edgeNear(300, y)) << y;
  }
  image.save("filter_graph_bandpass.png");
}

using FilterCurveEdit = CurveFixture;

TEST_F(FilterCurveEdit, ClickOnALowpassMovesItsCutoff) {
  T_FilterCurveEditor editor;
  editor.Spacing = kSpacing;
  curve->FcHz = 3000;
  // Column 250 is 1250 Hz. On a lowpass the click sets FcHz although the target is the response;
  // 1250 / 11.71875 = 106.7, so point 106 would be the one written.
  const auto r = editor.Mouse(curve.get(), FILTER_TYPE_LOWPASS, axes, FILTER_EDIT_RESPONSE,
                              FILTER_EDIT_POINTS, FILTER_MOUSE_DOWN, true, false, 250, 100);
  EXPECT_TRUE(r.CurveChanged);
  EXPECT_DOUBLE_EQ(curve->FcHz, 1250.0);
  EXPECT_EQ(curve->Response[106], 0.0f);  // no point written
}

TEST_F(FilterCurveEdit, DragWritesTheLevelsBetweenThePoints) {
  T_FilterCurveEditor editor;
  editor.Spacing = kSpacing;
  auto mouse = [&](int event, int x, int y) {
    return editor.Mouse(curve.get(), FILTER_TYPE_CUSTOM, axes, FILTER_EDIT_RESPONSE,
                        FILTER_EDIT_POINTS, event, event != FILTER_MOUSE_UP, false, x, y);
  };
  mouse(FILTER_MOUSE_DOWN, 100, 0);  // 500 Hz, the top of -100 .. 0 dB
  // The fraction is cut off: 500 / 11.71875 = 42.67 gives point 42, and 1000 Hz (85.33) gives
  // point 85.
  const int k0 = static_cast<int>(500.0 / kSpacing);
  EXPECT_EQ(curve->Response[k0], 1.0f);
  mouse(FILTER_MOUSE_MOVE, 200, 100);  // 1000 Hz, -50 dB
  const int k1 = static_cast<int>(1000.0 / kSpacing);
  EXPECT_FLOAT_EQ(curve->Response[k1], std::pow(10.0f, -2.5f));
  const int mid = (k0 + k1) / 2;
  // The points between are filled linearly in dB, not in the factor: mid is 63, so its level is
  // -50 x 21 / 43 = -24.4 dB.
  EXPECT_NEAR(20 * std::log10(curve->Response[mid]), -50.0 * (mid - k0) / (k1 - k0), 1e-3);
  mouse(FILTER_MOUSE_UP, 200, 100);
  // The helper still passes the left button as held, so it is the editor's own drag state, ended
  // by the release, that keeps point 128 at 0.
  mouse(FILTER_MOUSE_MOVE, 300, 0);  // not dragging any more
  EXPECT_EQ(curve->Response[static_cast<int>(1500.0 / kSpacing)], 0.0f);
  // Lin mode: the relative height itself.
  axes.Log = false;
  mouse(FILTER_MOUSE_DOWN, 400, 50);
  EXPECT_FLOAT_EQ(curve->Response[static_cast<int>(2000.0 / kSpacing)], 0.75f);
}

TEST_F(FilterCurveEdit, PolygonAndZoomFrame) {
  T_FilterCurveEditor editor;
  editor.Spacing = kSpacing;
  auto mouse = [&](int target, int method, int event, bool right, int x, int y) {
    return editor.Mouse(curve.get(), FILTER_TYPE_CUSTOM, axes, target, method, event, !right, right,
                        x, y);
  };
  mouse(FILTER_EDIT_LIMITER, FILTER_EDIT_POLYGON, FILTER_MOUSE_DOWN, false, 100, 0);
  EXPECT_TRUE(editor.PolygonOpen());
  EXPECT_TRUE(
      mouse(FILTER_EDIT_LIMITER, FILTER_EDIT_POLYGON, FILTER_MOUSE_MOVE, false, 150, 0).Repaint);
  mouse(FILTER_EDIT_LIMITER, FILTER_EDIT_POLYGON, FILTER_MOUSE_DOWN, false, 200, 0);
  for (int k = static_cast<int>(500 / kSpacing); k <= static_cast<int>(1000 / kSpacing); ++k)
    EXPECT_EQ(curve->LimiterThreshold[k], 1.0f) << k;
  // Point 50 lies inside the segment just drawn (42 .. 85), so a 0 here shows that the limiter
  // target leaves the response alone.
  EXPECT_EQ(curve->Response[50], 0.0f);
  // A right press closes the polygon and opens a new one at its point.
  mouse(FILTER_EDIT_LIMITER, FILTER_EDIT_POLYGON, FILTER_MOUSE_DOWN, true, 400, 200);
  // Point 128 lies between the last corner at 1000 Hz and the right press at 2000 Hz; it stays 0
  // because no segment joins them.
  EXPECT_EQ(curve->LimiterThreshold[static_cast<int>(1500 / kSpacing)], 0.0f);
  mouse(FILTER_EDIT_LIMITER, FILTER_EDIT_POLYGON, FILTER_MOUSE_DOWN, false, 600, 0);
  // The new segment rises from -100 dB at point 170 to 0 dB at point 256, so point 213 is half
  // way, 43 of 86 steps.
  EXPECT_NEAR(20 * std::log10(curve->LimiterThreshold[static_cast<int>(2500 / kSpacing)]), -50.0,
              0.3);

  // The frame is pulled from right to left, so its corners have to be sorted: columns 200 and 400
  // are 1000 and 2000 Hz, rows 20 and 120 are -10 and -60 dB.
  mouse(FILTER_EDIT_ZOOM_FRAME, 0, FILTER_MOUSE_DOWN, false, 400, 20);
  mouse(FILTER_EDIT_ZOOM_FRAME, 0, FILTER_MOUSE_MOVE, false, 200, 120);
  const auto r = mouse(FILTER_EDIT_ZOOM_FRAME, 0, FILTER_MOUSE_UP, false, 200, 120);
  EXPECT_TRUE(r.ZoomTo);
  EXPECT_DOUBLE_EQ(r.Fmin, 1000.0);
  EXPECT_DOUBLE_EQ(r.Fmax, 2000.0);
  EXPECT_DOUBLE_EQ(r.LevelMin, -60.0);
  EXPECT_DOUBLE_EQ(r.LevelMax, -10.0);
  mouse(FILTER_EDIT_SHIFT, 0, FILTER_MOUSE_DOWN, false, 20, 0);
  EXPECT_DOUBLE_EQ(curve->FShiftHz, 100.0);
}

TEST(FilterSmoother, MatchesNumpysDoubleFft) {
  std::vector<double> in(1000);
  for (int i = 0; i < 1000; ++i)
    in[i] = (i % 97 < 40 ? 1.0 : 0.001) + 0.1 * std::sin(i * 0.7) + (i > 600 ? 0.5 : 0.0);
  // For 1000 points M is 1024 and h 512. The first case has b = 128 and w = 40: bins up to 108
  // stay, bins from 148 are dropped. In the second 2 x cutoff limits the fade, and cutoff 0 keeps
  // bin 0 alone.
  const struct {
    double cutoff, transition;
  } cases[] = {{0.25, 0.0784}, {0.05, 0.3}, {0.9, 0.01}, {0.0, 0.5}, {1.0, 1.0}};
  for (const auto& c : cases) {
    std::vector<double> out(1000);
    ASSERT_TRUE(FilterCtrl_SmoothPointsDouble(in.data(), out.data(), 1000, c.cutoff, c.transition));
    // The script repeats the padding and the gain in numpy. std::to_string writes six decimals, so
    // a case with finer digits would reach Python rounded and be given another gain.
    const std::string script =
        "import numpy as np\n"
        "x = np.array(" +
        PythonList(in.data(), 1000) +
        ")\n"
        "n = len(x); m = 4\n"
        "while m < n: m *= 2\n"
        "s = (m - n) // 2\n"
        "w = np.concatenate([np.full(s, x[0]), x, np.full(m - n - s, x[-1])])\n"
        "X = np.fft.rfft(w)\n"
        "h = m // 2\n"
        "c = " +
        std::to_string(c.cutoff) + "; t = " + std::to_string(c.transition) +
        "\n"
        "tw = int(h * min(2 * c, t)); b = int(c * h); hw = tw // 2\n"
        "g = np.array([1.0 if j <= b - hw else 0.0 if j >= b + hw else "
        "1.0 - (j - (b - hw)) / tw for j in range(h + 1)])\n"
        "y = np.fft.irfft(X * g, m)[s:s + n]\n"
        "print(' '.join(repr(v) for v in y))\n";
    const std::vector<double> expected = RunPythonForNumbers(script);
    ASSERT_EQ(expected.size(), 1000u);
    for (int i = 0; i < 1000; ++i) EXPECT_NEAR(out[i], expected[i], 1e-9) << i << " " << c.cutoff;
  }
  float small[3] = {1, 2, 3};
  EXPECT_FALSE(FilterCtrl_SmoothPoints(small, small, 3, 0.5, 0.5));
}

}  // namespace
