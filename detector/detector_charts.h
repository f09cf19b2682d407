// The detector's four charts as chart models: the time signal (Chart1), today's hourly rate
// (Chart5), today's detection frequencies (Chart2) and the spectrogram's frequency scale
// (Chart3), with the set-up each gets at every start and restart and what fills them.
#pragma once

#include <QSize>
#include <array>
#include <cstdint>
#include <vector>

#include "chart_painter.h"
#include "date_time.h"

namespace qvt {

struct TDetectorCharts {
  static constexpr QSize Chart1Size{327, 92};
  static constexpr QSize Chart5Size{315, 130};
  static constexpr QSize Chart2Size{320, 129};
  static constexpr QSize Chart3Size{32, 313};

  TDetectorCharts();

  TChart Chart1;  // Series1: the analysis window's samples over 0..4.096 s
  TChart Chart5;  // Series6: one bar per finished hour of the day, at the hour's middle
  TChart Chart2;  // Series2 (inactive) and Series3: one point per detection (start, frequency)
  TChart Chart3;  // the right axis only: StartFrequency..StopFrequency

  TChartSeries& Series1() { return Chart1.Series[0]; }
  TChartSeries& Series6() { return Chart5.Series[0]; }
  TChartSeries& Series3() { return Chart2.Series[1]; }

  // Both day charts span Day (any time of it) from midnight to midnight + 0.9999 day, with the
  // date "YYYY-MM-DD" as the bottom axis' title.
  void InitDailyBarChart(TDateTime Day);  // Series6 cleared
  void InitSNandFPeakChart(TDateTime Day, int32_t StartFrequency, int32_t StopFrequency);
  void InitTimeChart();
  void InitSpectrogramVerticalScale(int32_t StartFrequency, int32_t StopFrequency);
  void InitVerticalBarsChart(TDateTime Day);  // Series6 kept

  // Chart5 anew for Day with a bar of every hour.
  void ShowDayHourlyRates(TDateTime Day, const std::array<int32_t, 24>& Counts);
  // Both day charts emptied and moved to Day.
  void ClearDayCharts(TDateTime Day);
  // The analysis window (oldest sample first) at SampleRate samples per second.
  void ShowTimeSignal(const std::vector<int32_t>& Samples, int32_t SampleRate);
};

}  // namespace qvt
