// The tuning scope's pictures from synthetic blocks, read pixel by pixel: traces, X/Y, vectors,
// phase differences and bars with their labels, the handshake and the limits on what a plug-in
// may have written.
#include <gtest/gtest.h>

#include <QColor>
#include <cmath>
#include <cstring>
#include <memory>

#include "analyser/common/widgets/widget_test_support.h"
#include "analyser/digimodes/windows/tuning_scope_painter.h"

namespace {

class TuningScope : public ::testing::Test, public WidgetApplication {
 protected:
  void SetUp() override {
    sh = std::make_unique<T_DigimodeSharedBlock>();
    std::memset(sh.get(), 0, sizeof *sh);
    sh->size = DIGM_SHARED_BLOCK_SIZE;
    std::memset(&cfg, 0, sizeof cfg);
    cfg.ScopeHorzPixelPerDiv = 10;
    cfg.ScopeUpdateTime = 500;
    picture = QImage(201, 101, QImage::Format_RGB32);
  }
  void Ready(int kind, int count) {
    sh->scope_state = kind;
    sh->scope_count = count;
    sh->scope_wanted = count;
  }
  // Pixels of the colour in the picture.
  int CountOf(const QColor& c) const {
    int n = 0;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) n += QColor(picture.pixel(x, y)) == c;
    return n;
  }
  std::unique_ptr<T_DigimodeSharedBlock> sh;
  T_DigimodeConfig cfg;
  QImage picture;
};

TEST_F(TuningScope, XYPointsStayWithinTheRadius) {
  for (int k = 0; k < 100; ++k) {
    sh->scope_points[k][0] = static_cast<float>(2.0 * std::cos(k * 0.1));
    sh->scope_points[k][1] = static_cast<float>(2.0 * std::sin(k * 0.1));
  }
  Ready(DIGM_SCOPE_XY_TRACE, 100);
  sh->scope_rate = 1000.0f;
  PaintTuningScope(*sh, cfg, picture, 0.0);
  SavePicture(picture, "tuning_scope_xy");
  int drawn = 0;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      if (QColor(picture.pixel(x, y)) != QColor(0, 255, 0)) continue;
      ++drawn;
      const double r =
          std::hypot((x - 100) / 100.0, (y - 50) / 50.0);  // the circle fills the picture
      EXPECT_NEAR(r, 1.0, 0.06) << x << "," << y;
    }
  }
  EXPECT_GT(drawn, 200);
  EXPECT_EQ(sh->scope_state, DIGM_SCOPE_ARMED);
  EXPECT_EQ(sh->scope_count, 0);
  EXPECT_EQ(sh->scope_wanted, 500);  // ScopeUpdateTime x rate / 1000
  EXPECT_EQ(sh->scope_width, 201);
  EXPECT_EQ(sh->scope_height, 101);
}

TEST_F(TuningScope, BarsHaveTheirHeightsAndLabelsOnlyAbove12Pixels) {
  struct Case {
    int bars;
    bool labels;
  };
  for (const Case c : {Case{8, true}, Case{18, false}}) {
    SetUp();
    sh->scope_min[0] = -100.0f;
    sh->scope_max[0] = 0.0f;
    for (int k = 0; k < c.bars; ++k) {
      sh->scope_points[k][0] = -10.0f * (k % 8);  // dB
      sh->scope_points[k][1] = 1.0f;              // red
    }
    Ready(SCOPE_BARS, c.bars);
    PaintTuningScope(*sh, cfg, picture, 0.0);
    SavePicture(picture, "tuning_scope_bars_" + std::to_string(c.bars));
    const int e = std::min(10, 200 / (2 * c.bars));
    const int g = (200 - e) / c.bars;
    const double s = (100 - 5) / 100.0;
    for (int k = 0; k < c.bars; ++k) {
      const int x = e + k * g + (g - e) / 2;
      const int top = static_cast<int>(100 - (sh->scope_points[k][0] + 100.0) * s);
      EXPECT_EQ(QColor(picture.pixel(x, std::min(top + 1, 99))), QColor(255, 0, 0)) << k;
      if (top > 3) {
        EXPECT_NE(QColor(picture.pixel(x, top - 3)), QColor(255, 0, 0)) << k;
      }
    }
    // A label is drawn in the bar's colour above the bar: red pixels where no bar is.
    int redAboveBars = 0;
    for (int k = 0; k < c.bars; ++k) {
      const int top = static_cast<int>(100 - (sh->scope_points[k][0] + 100.0) * s);
      for (int y = 0; y < top - 1; ++y)
        for (int x = e + k * g; x < e + (k + 1) * g; ++x)
          redAboveBars += QColor(picture.pixel(x, y)) == QColor(255, 0, 0);
    }
    EXPECT_EQ(redAboveBars > 0, c.labels) << c.bars;
  }
}

TEST_F(TuningScope, TracesVectorsAndPhaseDifferences) {
  for (int k = 0; k < 300; ++k) {
    sh->scope_points[k][0] = static_cast<float>(std::sin(k * 0.05));
    sh->scope_points[k][1] = static_cast<float>(std::cos(k * 0.05));
  }
  sh->scope_components = 2;
  sh->scope_mask = 3;
  sh->scope_rate = 100.0f;
  cfg.ScopeHorzSecPerDiv = 0.1;  // 10 pixels per 10 points: one pixel a point
  Ready(DIGM_SCOPE_TIME_TRACE, 300);
  PaintTuningScope(*sh, cfg, picture, 0.0);
  EXPECT_GT(CountOf(QColor(255, 0, 0)), 150);
  EXPECT_GT(CountOf(QColor(0, 255, 0)), 150);
  EXPECT_EQ(sh->scope_wanted, 201);
  // Each trace keeps to its own band: trace 0 in the upper half, trace 1 in the lower.
  for (int x = 0; x < 201; ++x) {
    for (int y = 0; y < 101; ++y) {
      const QColor c(picture.pixel(x, y));
      if (c == QColor(255, 0, 0)) {
        EXPECT_LE(y, 51);
      }
      if (c == QColor(0, 255, 0)) {
        EXPECT_GE(y, 49);
      }
    }
  }
  Ready(DIGM_SCOPE_MSK_XY_TRACE, 10);
  PaintTuningScope(*sh, cfg, picture, 0.0);
  EXPECT_GT(CountOf(QColor(0, 255, 0)), 20);
  EXPECT_EQ(sh->scope_wanted, 10);
  cfg.symbol_rate = 10.0;
  Ready(DIGM_SCOPE_PHASE_VECTORS, 300);
  PaintTuningScope(*sh, cfg, picture, 0.0);
  EXPECT_GT(CountOf(QColor(0, 255, 0)), 20);
  EXPECT_EQ(sh->scope_wanted, 40);  // m = 100 tenth-points a symbol
}

TEST_F(TuningScope, WaitsForAPictureAndLimitsWhatABlockSays) {
  Ready(DIGM_SCOPE_XY_TRACE, 10);
  sh->scope_count = 5;  // not yet complete
  PaintTuningScope(*sh, cfg, picture, 0.0);
  EXPECT_EQ(sh->scope_state, DIGM_SCOPE_XY_TRACE);
  sh->scope_state = DIGM_SCOPE_ARMED;
  EXPECT_FALSE(TuningScope_PictureReady(*sh));
  // A plug-in's counts and values out of every range.
  for (int kind : {DIGM_SCOPE_TIME_TRACE, DIGM_SCOPE_XY_TRACE, DIGM_SCOPE_MSK_XY_TRACE,
                   DIGM_SCOPE_PHASE_VECTORS, SCOPE_BARS}) {
    sh->scope_points[0][0] = NAN;
    sh->scope_points[1][1] = 1e30f;
    sh->scope_components = 1000;
    sh->scope_state = kind;
    sh->scope_count = 1 << 30;
    sh->scope_wanted = -5;
    std::memset(sh->scope_text, 'A', sizeof sh->scope_text);  // no terminating NUL
    PaintTuningScope(*sh, cfg, picture, 0.0);
    EXPECT_EQ(sh->scope_state, DIGM_SCOPE_ARMED) << kind;
    EXPECT_GE(sh->scope_wanted, 1);
    EXPECT_LE(sh->scope_wanted, DIGM_SCOPE_POINTS - 1);
  }
}

}  // namespace

namespace {

// A picture of no points (or bars of no height) says "no data ?" in green at the top left; one
// with points does not.
TEST_F(TuningScope, APictureOfNothingSaysNoData) {
  auto textPixels = [&] {
    int n = 0;
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 70; ++x) {
        const QColor c(picture.pixel(x, y));  // green, smoothed at its edges
        n += c.green() > 100 && c.red() < 60 && c.blue() < 60;
      }
    }
    return n;
  };
  for (int kind : {DIGM_SCOPE_XY_TRACE, DIGM_SCOPE_MSK_XY_TRACE, SCOPE_BARS}) {
    Ready(kind, 0);
    PaintTuningScope(*sh, cfg, picture, 0.0);
    EXPECT_GT(textPixels(), 20) << kind;
  }
  // Bars all of one value have no range: nothing drawn.
  Ready(SCOPE_BARS, 4);
  for (int k = 0; k < 4; ++k) sh->scope_points[k][0] = -30.0f;
  PaintTuningScope(*sh, cfg, picture, 0.0);
  EXPECT_GT(textPixels(), 20);
  // Vectors pointing to the lower right leave the top left dark.
  Ready(DIGM_SCOPE_MSK_XY_TRACE, 4);
  for (int k = 0; k < 4; ++k) {
    sh->scope_points[k][0] = -1.0f;
    sh->scope_points[k][1] = 1.0f;
  }
  PaintTuningScope(*sh, cfg, picture, 0.0);
  EXPECT_EQ(textPixels(), 0);
}

}  // namespace
