// The end of a UTC hour, day, month and year: the line of the hour that ended, the charts and
// pictures of the period that ended, the detection files of the new one, in a fixed order.
//
// Each routine runs once per period: every step is guarded on its own, so a chart or picture
// that fails is logged and the steps after it still run, and the period fields always move on
// (a later buffer never runs the same rollover again). An hour line that cannot be written
// waits for the next buffer.
#pragma once

#include <functional>
#include <string>

#include "buffer_pipeline.h"
#include "data_files.h"
#include "detector_view.h"
#include "qvt_settings.h"

namespace qvt {

class TPeriodRollovers {
 public:
  using TLog = std::function<void(const std::string&)>;

  // The period fields and the new period's date-time are the pipeline's; the switches are read
  // from Settings at each rollover.
  TPeriodRollovers(TBufferPipeline& Pipeline, TDataFiles& Files, const TQvtSettings& Settings,
                   TLog Log);

  void SetView(TDetectorView& NewView) { View = &NewView; }

  void ANewHourHasBegun();
  void ANewDayHasBegun();
  void ANewMonthHasBegun();
  void ANewYearHasBegun();

 private:
  void CloseHour(bool EndOfDay);
  void CloseDay();
  void CloseMonth();
  void OpenDay();
  void OpenMonth();
  void RedrawMonthChart();
  void MovePeriod();
  void SavePicture(EPicture Picture, const std::string& Path);
  void Step(const std::string& What, const std::function<void()>& Work);

  TBufferPipeline& Pipeline;
  TPeriodFields& Period;
  TDataFiles& Files;
  const TQvtSettings& Settings;
  TLog Log;
  TDetectorView NoView;
  TDetectorView* View = &NoView;
};

}  // namespace qvt
