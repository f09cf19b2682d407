#include "chart_painter.h"

#include <gtest/gtest.h>

#include <cmath>

#include "detector_charts.h"

namespace qvt {
namespace {

TEST(QvtChartPainter, AxisLabelFormats) {
  struct Case {
    double Value;
    const char* Format;
    const char* Text;
  };
  const Case cases[] = {
      {800, "#,##0.", "800"},
      {1500, "#,##0.", "1,500"},
      {1234567, "#,##0.", "1,234,567"},
      {-1500, "#,##0.", "-1,500"},
      {0.5, "0", "0"},
      {1.5, "0", "2"},
      {2.5, "0", "2"},
      {4.096, "#,##0.###", "4.096"},
      {0.5, "#,##0.###", "0.5"},
      {3, "#,##0.###", "3"},
      {-0.0001, "#,##0.###", "0"},
      {2.25, "0.0", "2.2"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatAxisLabel(c.Value, c.Format), c.Text) << c.Value;
}

// The white back wall of a chart picture, found along row Y.
struct TWall {
  int Left = -1, Right = -1;
};

TWall WallAlong(const QImage& Picture, int Y) {
  TWall wall;
  for (int x = 0; x < Picture.width(); ++x) {
    if (Picture.pixel(x, Y) != qRgb(255, 255, 255)) continue;
    if (wall.Left < 0) wall.Left = x;
    wall.Right = x;
  }
  return wall;
}

std::vector<int> ColumnsOf(const QImage& Picture, int Y, QRgb Colour) {
  std::vector<int> columns;
  for (int x = 0; x < Picture.width(); ++x) {
    if (Picture.pixel(x, Y) == Colour) columns.push_back(x);
  }
  return columns;
}

// The axes are planned from the widths of their labels in the axis font: a larger font leaves
// a smaller plot area, and the first font gives its own area again (the widths are kept per
// font and text, never across fonts).
TEST(QvtChartPainter, ThePlotAreaFollowsTheAxisFontBackAndForth) {
  TDetectorCharts charts;
  TChart& chart = charts.Chart5;
  const QSize size = TDetectorCharts::Chart5Size;
  const QFont small = chart.AxisFont;
  QFont large = small;
  if (small.pixelSize() > 0) {
    large.setPixelSize(small.pixelSize() * 2);
  } else {
    large.setPointSizeF(small.pointSizeF() * 2);
  }
  const QRect first = chart.PlotArea(size);
  chart.AxisFont = large;
  const QRect bigger = chart.PlotArea(size);
  chart.AxisFont = small;
  EXPECT_EQ(chart.PlotArea(size), first);
  EXPECT_LT(bigger.width(), first.width());
  EXPECT_LT(bigger.height(), first.height());
  chart.AxisFont = large;
  EXPECT_EQ(chart.PlotArea(size), bigger);
}

// One bar of 11 pixels at the middle of its hour, rising from the axis.
TEST(QvtChartPainter, HourlyRateBarsStandAtTheMiddleOfTheirHour) {
  TDetectorCharts charts;
  const TDateTime day = EncodeDateTime(2031, 3, 9);
  std::array<int32_t, 24> counts{};
  counts[12] = 5;
  charts.ShowDayHourlyRates(day, counts);
  const QImage picture = charts.Chart5.Picture(TDetectorCharts::Chart5Size);
  int barTop = -1;
  int barBottom = -1;
  int row = -1;
  for (int y = 0; y < picture.height(); ++y) {
    if (!ColumnsOf(picture, y, qRgb(255, 0, 0)).empty()) {
      if (barTop < 0) barTop = y;
      barBottom = y;
      row = y;
    }
  }
  ASSERT_GE(row, 0) << "no bar";
  const std::vector<int> red = ColumnsOf(picture, (barTop + barBottom) / 2, qRgb(255, 0, 0));
  EXPECT_EQ(red.size(), 9u);  // 11 pixels less the outline
  const TWall wall = WallAlong(picture, (barTop + barBottom) / 2 - 1);
  // The wall may be split by the bar; its ends are the plot's.
  const double middle = wall.Left + 12.5 / 24 / 0.9999 * (wall.Right - wall.Left + 1 - 1);
  EXPECT_NEAR((red.front() + red.back()) / 2.0, middle, 1.5);
  EXPECT_LT(barTop, 40);  // the highest count reaches the top of the automatic scale
  EXPECT_EQ(charts.Series6().Points.size(), 24u);
}

// A detection's point at its start time and peak frequency on the band's scale.
TEST(QvtChartPainter, DetectionPointsOnTheBandsScale) {
  TDetectorCharts charts;
  const TDateTime day = EncodeDateTime(2031, 3, 9);
  charts.InitSNandFPeakChart(day, 600, 800);
  charts.Series3().AddXY(day + 0.25, 700);  // 06:00, the middle of the band
  const QImage picture = charts.Chart2.Picture(TDetectorCharts::Chart2Size);
  double sx = 0, sy = 0;
  int n = 0;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      if (qGreen(picture.pixel(x, y)) > 100 && qRed(picture.pixel(x, y)) < 50) {
        sx += x;
        sy += y;
        ++n;
      }
    }
  }
  ASSERT_GT(n, 0);
  int top = -1, bottom = -1;
  const TWall wall = WallAlong(picture, static_cast<int>(sy / n) - 4);
  for (int y = 0; y < picture.height(); ++y) {
    if (picture.pixel(wall.Left + 2, y) == qRgb(255, 255, 255)) {
      if (top < 0) top = y;
      bottom = y;
    }
  }
  EXPECT_NEAR(sx / n, wall.Left + 0.25 / 0.9999 * (wall.Right - wall.Left), 2);
  EXPECT_NEAR(sy / n, (top + bottom) / 2.0, 2);
}

// The fast line reaches from the lowest to the highest sample over the whole plot.
TEST(QvtChartPainter, TimeSignalSpansTheAutomaticScale) {
  TDetectorCharts charts;
  charts.InitTimeChart();
  std::vector<int32_t> samples(16384);
  for (size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<int32_t>(1000 * std::sin(static_cast<double>(i) / 200));
  }
  charts.ShowTimeSignal(samples, 4000);
  ASSERT_EQ(charts.Series1().Points.size(), 16384u);
  EXPECT_DOUBLE_EQ(charts.Series1().Points.back().x(), 16383.0 / 4000);
  const QImage picture = charts.Chart1.Picture(TDetectorCharts::Chart1Size);
  const QRgb line = qRgb(68, 102, 163);
  int first = picture.width(), last = -1, top = picture.height(), low = -1;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      if (picture.pixel(x, y) != line) continue;
      first = std::min(first, x);
      last = std::max(last, x);
      top = std::min(top, y);
      low = std::max(low, y);
    }
  }
  EXPECT_LT(first, 10);
  EXPECT_GT(last, picture.width() - 20);
  EXPECT_LT(top, 10);
  EXPECT_GT(low - top, 40);
}

}  // namespace
}  // namespace qvt
