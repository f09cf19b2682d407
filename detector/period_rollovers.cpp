/*
 * Closes the UTC period that ended and opens the next one. The rollovers nest: closing a month
 * closes its day, which closes its hour, and opening a month also opens a day. Between the two,
 * MovePeriod rewrites the period fields shared with the pipeline, so names built before it belong
 * to the ended period and names built after it to the new one. Chart, picture and file-binding
 * work goes through Step, so a failure there does not stop the sequence.
 */
#include "period_rollovers.h"

#include <exception>
#include <utility>

namespace qvt {

TPeriodRollovers::TPeriodRollovers(TBufferPipeline& Pipeline, TDataFiles& Files,
                                   const TQvtSettings& Settings, TLog Log)
    : Pipeline(Pipeline),
      Period(Pipeline.Period),
      Files(Files),
      Settings(Settings),
      Log(std::move(Log)) {}

void TPeriodRollovers::ANewHourHasBegun() {
  CloseHour(/*EndOfDay=*/false);
  MovePeriod();
  Period.NewHour = false;
}

void TPeriodRollovers::ANewDayHasBegun() {
  CloseDay();
  MovePeriod();
  OpenDay();
  Period.Newday = false;
}

void TPeriodRollovers::ANewMonthHasBegun() {
  CloseMonth();
  MovePeriod();
  OpenMonth();
  Period.NewMonth = false;
}

// A month's end plus the yearly file, which is bound after MovePeriod so that it follows the new
// year: leaving 2031, it sees 2032.
void TPeriodRollovers::ANewYearHasBegun() {
  CloseMonth();
  MovePeriod();
  OpenMonth();
  Step("the yearly file", [&] { Files.BindYearlyFile(Period); });
  RedrawMonthChart();
  Period.NewYear = false;
}

// The hour the period fields name has ended: its line, today's hourly rates, the latest
// pictures. At the end of a day the day's counters start again from zero.
void TPeriodRollovers::CloseHour(bool EndOfDay) {
  Files.AppendHourLine(Period);
  Step("the hourly-rate chart",
       [&] { View->ShowDayHourlyRates(Period.CurrentDate(), Period.DailyMeteorCountArray); });
  // Must follow the chart above, which still needs the ended day's counts, such as an echo in slot
  // 23.
  if (EndOfDay) Period.DailyMeteorCountArray.fill(0);
  const std::string& root = Files.Folders.rootdir;
  SavePicture(EPicture::FreqChart, root + "Last_FreqChart.jpg");
  SavePicture(EPicture::BarChart, root + "Last_BarChart.jpg");
  // Drawn before MonthChart is saved, both here and, at a month's end, in CloseMonth.
  Step("the month chart",
       [&] { View->DrawZAVLColoredChart(MonthlyFileNameOf(Files.Folders, Period)); });
  SavePicture(EPicture::MonthChart, root + "Last_Hourly.jpg");
  // Cleared only after the hour line has taken this count.
  Period.CurrentMeteorCounter = 0;
  Period.NewHour = false;
}

void TPeriodRollovers::CloseDay() {
  CloseHour(/*EndOfDay=*/true);
  // The fields still name the ended day: 9 March 2031 gives 20310309_Rate.jpg although 10 March
  // has begun.
  const std::string day = Files.Folders.ImagesDir + Period.CurrentYearStr() +
                          Period.CurrentMonthStr() + Period.CurrentDayStr();
  if (SwitchOn(Settings.SaveDailyRatesCharts)) SavePicture(EPicture::BarChart, day + "_Rate.jpg");
  if (SwitchOn(Settings.SaveFMaxCharts)) SavePicture(EPicture::FreqChart, day + "_FMax.jpg");
}

void TPeriodRollovers::CloseMonth() {
  CloseDay();
  if (SwitchOn(Settings.SaveHuegrids)) {
    SavePicture(EPicture::MonthChart, Files.Folders.ImagesDir + Period.CurrentYearStr() +
                                          Period.CurrentMonthStr() + "_col.jpg");
  }
}

void TPeriodRollovers::OpenDay() {
  Step("the daily file", [&] { Files.BindDailyFile(Period); });
  Step("the day charts", [&] { View->ClearDayCharts(Period.CurrentDate()); });
}

void TPeriodRollovers::OpenMonth() {
  RedrawMonthChart();
  Step("the monthly file", [&] { Files.BindMonthlyFile(Period); });
  OpenDay();
}

// Both draws share one step, so if the empty chart fails, the month's file is not drawn either.
void TPeriodRollovers::RedrawMonthChart() {
  Step("the month chart", [&] {
    View->DrawEmptyZAVLColoredChart();
    View->DrawZAVLColoredChart(MonthlyFileNameOf(Files.Folders, Period));
  });
}

void TPeriodRollovers::MovePeriod() { Period.SetPeriod(Pipeline.DataDateTime); }

void TPeriodRollovers::SavePicture(EPicture Picture, const std::string& Path) {
  Step(Path, [&] { View->SavePicture(Picture, Path); });
}

// The second handler takes whatever is not a std::exception, so no failure of Work itself keeps a
// rollover from reaching MovePeriod.
void TPeriodRollovers::Step(const std::string& What, const std::function<void()>& Work) {
  try {
    Work();
  } catch (const std::exception& e) {
    Log("Rollover: " + What + ": " + e.what());
  } catch (...) {
    Log("Rollover: " + What + " failed");
  }
}

}  // namespace qvt
