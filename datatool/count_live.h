// The count live modes: the tool follows a file that another program keeps up to date and keeps
// the month count file, its chart and its upload picture in step with it, uploads them on the
// chosen schedule and starts a new month when the clock's month changes. Driven by tick(), once
// a second, on the injected clock.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "datatool/clock.h"
#include "datatool/ftp_settings.h"
#include "datatool/month_work.h"
#include "datatool/text.h"
#include "datatool/tool_state.h"
#include "datatool/transfers.h"

namespace varigon {

enum class CountSource {
  MonthFile,     // "ZAVL FILE": the tool's own month count file, shown as it is on disk
  DetectorFile,  // "QVT File": the detector's Hourly.dat
  CountExport,   // "Audalyx": the analyser's ZAVL-YYYYMM.dat
};

// [Client Appli] and the observing method of a mode, and its [Process].
std::string client_appli_of(CountSource source);
std::string process_of(CountSource source);

// The count export of the clock's month: "ZAVL-" YYYY MM ".dat".
std::string count_export_name(const ClockReading& now);

struct CountLiveEvents {
  std::function<void()> table_changed;             // grid, chart and file name to show again
  std::function<void(const std::string&)> report;  // a refresh that failed or took not all, for
                                                   // the status line and the log
};

class CountLive {
 public:
  CountLive(ToolState& state, MonthWork& work, Transfers& transfers,
            std::function<FtpAccount()> account, CountLiveEvents events);

  // Starts following `source_path` (the file chosen in the start dialog). Sets the mode's
  // settings and saves the three settings files, reads the source and saves the month. A month
  // count file that is not of the clock's month is only shown: the mode does not run then.
  // Throws what reading the month count file throws. A save that fails does not stop the mode:
  // its message is given back, and the save is made again at each new minute until it is done.
  Lines start(CountSource source, const std::string& source_path);

  // "STOP Live".
  void stop();

  // One tick of the live timer.
  void tick();

  bool running() const { return running_; }
  CountSource source() const { return source_; }
  bool lamp() const { return lamp_; }  // the blinking lamp of the "Huegrid" tab

 private:
  struct FinishedMonth {
    int month, year;
    ClockReading last_day;  // the clock at the month's last tick
  };

  // What a save that failed has left to do.
  enum Unsaved : unsigned { kSettings = 1, kMonth = 2, kPictures = 4 };

  void change_month(const ClockReading& previous);
  // Saves `what` (Unsaved bits); gives the message of a failure, unless the save was already
  // waiting for the same cause (one report for one fault).
  std::optional<std::string> save(unsigned what);
  void save_settings_files();
  void retry_saves(const ClockReading& now);
  void upload_step(const ClockReading& now);
  void refresh();
  // Takes the source's counts of `month` into `table` and reports what it could not take. True
  // when the table took them (to be saved); false, with the table unchanged, while the writer
  // holds the file or when the file holds no count of the month.
  bool take_source(const std::string& path, int year, int month, MonthTable& table);
  void close_finished_month();
  std::string source_path_of(const ClockReading& month) const;
  void guarded(const std::function<void()>& step);
  void say(const std::string& message);
  void say_all(const Lines& messages);

  ToolState& state_;
  MonthWork& work_;
  Transfers& transfers_;
  std::function<FtpAccount()> account_;
  CountLiveEvents events_;
  CountSource source_ = CountSource::DetectorFile;
  bool running_ = false;
  bool lamp_ = false;
  bool refresh_latch_ = false;
  int last_hour_ = -1;
  unsigned unsaved_ = 0;                   // saves waiting for their next try
  std::string cause_;                      // why the last of them failed
  int retry_minute_ = -1;                  // the minute of their last try
  std::optional<FinishedMonth> finished_;  // waits for its last hour to be written
};

}  // namespace varigon
