// The archive run ("Archives Pr"): every picture of the month of a chosen picture's series is
// counted, in the picture run's thread, into a month table that starts without data, which is
// then written as that month's count file.
#pragma once

#include <QImage>
#include <functional>
#include <string>

#include "datatool/month_work.h"
#include "datatool/picture_run.h"
#include "datatool/picture_series.h"
#include "datatool/tool_state.h"

namespace varigon {

struct ArchiveEvents {
  std::function<void()> table_changed;
  std::function<void(const std::string&)> report;
  std::function<void(const std::string& path, int day)> looking_at;  // the first name of each day
  std::function<void(const QImage&)> picture_shown;
  // The run has ended: `saved` is the month count file written, empty when the run was cut short.
  std::function<void(const std::string& saved)> finished;
};

class ArchiveRun {
 public:
  ArchiveRun(ToolState& state, MonthWork& work, PictureRun& run,
             std::function<CountSettings()> settings, ArchiveEvents events);

  // Starts the run of the month that `picture_path` names, in its folder and series: the minutes
  // of days 1 to 31. Gives the chosen picture's series. Throws PictureError for a name without a
  // picture's time; nothing is changed then. False in `started` when another run is going.
  ChosenPicture start(const std::string& picture_path, bool& started);

  // Ends the run early: the month count file is left as it was and shown again.
  void cancel() { run_.cancel(); }

  bool running() const { return running_; }

 private:
  void finished(bool cancelled);

  ToolState& state_;
  MonthWork& work_;
  PictureRun& run_;
  std::function<CountSettings()> settings_;
  ArchiveEvents events_;
  bool running_ = false;
  int month_ = 0;
  int year_ = 0;
};

}  // namespace varigon
