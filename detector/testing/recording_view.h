// Test support: a window stand-in that writes down, in order, every chart and picture step the
// controller asks of it, and can be told to fail some of them.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "detector_view.h"

namespace qvt::testing {

// "FreqChart", "BarChart", ...
std::string PictureName(EPicture Picture);

class TRecordingView : public TDetectorView {
 public:
  // Entries such as "SavePicture BarChart images/20310309_Rate.jpg" (paths below the program
  // folder given), "ShowDayHourlyRates 2031-03-09 0 0 7 ...", "ClearDayCharts 2031-03-10",
  // "MakePingPicture 2031-03-09 07:05:33", "ShowZoomedBurst 176x147".
  std::vector<std::string> Calls;
  std::set<EPicture> FailingPictures;  // SavePicture throws for these
  bool FailMonthChart = false;         // DrawZAVLColoredChart throws
  int ControlsChanges = 0;
  int BuffersProcessed = 0;
  bool Terminated = false;

  explicit TRecordingView(std::string RootDir) : Root(std::move(RootDir)) {}

  // The entries that begin with Prefix.
  std::vector<std::string> CallsStartingWith(const std::string& Prefix) const;

  void ControlsChanged() override { ++ControlsChanges; }
  void BufferProcessed() override { ++BuffersProcessed; }
  void DrawEmptyZAVLColoredChart() override { Calls.push_back("DrawEmptyZAVLColoredChart"); }
  void DrawZAVLColoredChart(const std::string& MonthlyFileName) override;
  void InitDailyBarChart() override { Calls.push_back("InitDailyBarChart"); }
  void AddDetectionPoint(TDateTime Start, double PeakFrequency) override;
  void AddHourlyRateBar(TDateTime X, int32_t Count) override;
  void ShowDayHourlyRates(TDateTime Day, const std::array<int32_t, 24>& Counts) override;
  void ClearDayCharts(TDateTime Day) override;
  void MakePingPicture(TDateTime Start) override;
  void ShowZoomedBurst(const QImage& Picture) override;
  void SavePicture(EPicture Picture, const std::string& Path) override;
  void Terminate() override { Terminated = true; }

 private:
  std::string Relative(const std::string& Path) const;
  std::string Root;
};

}  // namespace qvt::testing
