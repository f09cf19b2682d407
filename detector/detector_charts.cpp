/*
 * Builds four chart models and refills them as the day or the band changes. The constructor sets
 * the fixed looks and creates the series, which the accessors then reach by index, so it decides
 * their order. The later calls only move axes, clear series or add points. Both day charts get
 * their time axis from one helper, which keeps their spans equal.
 */
#include "detector_charts.h"

#include <cmath>

#include "detector_fonts.h"

namespace qvt {
namespace {

// In days: 0.9999 is 23:59:51, so a point in the last 8.64 s of a day falls beyond the axis.
constexpr double DayEnd = 0.9999;  // the time axes end just before the next midnight
constexpr double OneMinute = 0.000694444444444444;
constexpr int BarSize = 11;  // pixels

TChart CommonChart() {
  TChart chart;
  chart.TitleFont = DetectorFont("Segoe UI Semibold", 10);
  chart.AxisFont = DetectorFont("Segoe UI Semibold", 8);
  return chart;
}

// Takes any time of the day: the floor drops the fraction, and the first ten characters of the
// formatted midnight are the date.
void DayAxis(TChartAxis& Axis, TDateTime Day) {
  const TDateTime midnight = std::floor(Day);
  Axis.DateTime = true;
  Axis.LabelFormat = "hh:mm";
  Axis.Increment = OneMinute;
  Axis.Minimum = midnight;
  Axis.Maximum = midnight + DayEnd;
  Axis.Title = FormatDateTime(midnight).substr(0, 10);
}

TChartSeries Series(ESeriesKind Kind, QColor Colour) {
  TChartSeries series;
  series.Kind = Kind;
  series.Color = Colour;
  return series;
}

}  // namespace

TDetectorCharts::TDetectorCharts()
    : Chart1(CommonChart()), Chart5(CommonChart()), Chart2(CommonChart()), Chart3(CommonChart()) {
  Chart1.BottomAxis.Minimum = 0;
  Chart1.BottomAxis.Maximum = 4.096;
  Chart1.BottomAxis.MinorTickCount = 4;
  Chart1.LeftAxis.Visible = false;
  Chart1.LeftAxis.Automatic = true;
  Chart1.RightAxis.Visible = false;
  Chart1.Series.push_back(Series(ESeriesKind::FastLine, QColor(68, 102, 163)));

  Chart5.Title = "Hourly meteor rate (today)";
  Chart5.LeftAxis.Automatic = true;
  Chart5.LeftAxis.LabelFormat = "0";
  Chart5.LeftAxis.Title = "[meteor/hour]";
  Chart5.RightAxis.Visible = false;
  TChartSeries bars = Series(ESeriesKind::Bar, QColor(255, 0, 0));
  bars.BarWidthPercent = 50;
  Chart5.Series.push_back(bars);

  Chart2.Title = "Audio Frequency of detections (today)";
  Chart2.LeftAxis.LabelFormat = "0";
  Chart2.LeftAxis.Title = "[Hz]";
  Chart2.RightAxis.Visible = false;
  // Holds index 0 so that the green points land at index 1, where Series3() looks; removing it
  // would leave that accessor past the end.
  TChartSeries unused = Series(ESeriesKind::Point, QColor(255, 0, 0));
  unused.Active = false;
  Chart2.Series.push_back(unused);
  Chart2.Series.push_back(Series(ESeriesKind::Point, QColor(0, 128, 0)));

  Chart3.BackWall = false;
  Chart3.BottomAxis.Visible = false;
  Chart3.LeftAxis.Visible = false;
  Chart3.RightAxis.LabelFormat = "#,##0.";
  Chart3.RightAxis.MinorTickCount = 4;
  Chart3.Margins = {1, 9, 1, 11};
  TChartSeries scale = Series(ESeriesKind::FastLine, QColor(0, 0, 255));
  scale.OnRightAxis = true;
  Chart3.Series.push_back(scale);
  DayAxis(Chart5.BottomAxis, 0);  // until the start-up moves them to today
  DayAxis(Chart2.BottomAxis, 0);
}

void TDetectorCharts::InitDailyBarChart(TDateTime Day) {
  InitVerticalBarsChart(Day);
  Series6().Clear();
}

// Moves the axes only; points already in Series3 stay.
void TDetectorCharts::InitSNandFPeakChart(TDateTime Day, int32_t StartFrequency,
                                          int32_t StopFrequency) {
  DayAxis(Chart2.BottomAxis, Day);
  Chart2.LeftAxis.Minimum = StartFrequency;
  Chart2.LeftAxis.Maximum = StopFrequency;
}

void TDetectorCharts::InitTimeChart() {
  Series1().Clear();
  Chart1.BottomAxis.Title = "Audio buffer [s]";
}

void TDetectorCharts::InitSpectrogramVerticalScale(int32_t StartFrequency, int32_t StopFrequency) {
  Chart3.RightAxis.Minimum = StartFrequency;
  Chart3.RightAxis.Maximum = StopFrequency;
  Chart3.Series[0].Clear();
}

// Leaves the bars in place, so it can also run after they have been added.
void TDetectorCharts::InitVerticalBarsChart(TDateTime Day) {
  DayAxis(Chart5.BottomAxis, Day);
  Series6().CustomBarSize = BarSize;
}

void TDetectorCharts::ShowDayHourlyRates(TDateTime Day, const std::array<int32_t, 24>& Counts) {
  InitDailyBarChart(Day);
  const TDateTime midnight = std::floor(Day);
  for (int h = 0; h < 24; ++h) {
    // The half hour centres the bar: hour 7 gives 7.5 / 24 = 0.3125 day, or 07:30.
    Series6().AddXY(midnight + (h + 0.5) / 24, Counts[static_cast<size_t>(h)]);
  }
}

void TDetectorCharts::ClearDayCharts(TDateTime Day) {
  Series3().Clear();
  DayAxis(Chart2.BottomAxis, Day);
  InitDailyBarChart(Day);
}

void TDetectorCharts::ShowTimeSignal(const std::vector<int32_t>& Samples, int32_t SampleRate) {
  TChartSeries& series = Series1();
  series.Clear();
  series.Points.reserve(Samples.size());
  for (size_t i = 0; i < Samples.size(); ++i) {
    // The cast keeps the division from truncating to whole seconds. At 4000 samples per second,
    // sample 16383 lies at 4.09575 s, just inside the 4.096 s axis. SampleRate must not be zero.
    series.AddXY(static_cast<double>(i) / SampleRate, Samples[i]);
  }
}

}  // namespace qvt
