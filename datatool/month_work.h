// The work on the month that the window and the live modes share: open, save, start a new
// month and clear, each followed by what the chart and the pictures need.
#pragma once

#include <string>

#include "datatool/clock.h"
#include "datatool/month_pictures.h"
#include "datatool/text.h"
#include "datatool/tool_state.h"

namespace varigon {

class MonthWork {
 public:
  // `site_address` is the bulletin's web address written on the upload picture.
  MonthWork(ToolState& state, Clock clock, std::string site_address);

  const MonthPictures& pictures() const { return pictures_; }
  const Clock& clock() const { return clock_; }

  // Loads a month count file, takes the chart maximum from the table and redraws. Gives the
  // messages of the cells refused as too wide. Throws std::system_error.
  Lines open(const std::string& path);
  // The same without the drawing (and so without writing the upload JPEG).
  Lines read(const std::string& path);

  // Writes the chosen month's count file, takes the chart maximum from the table, redraws and
  // writes the chart PNG (and the upload JPEG while live). Gives the count file's path. Throws
  // SaveRefused or std::system_error.
  std::string save();

  // Starts the clock's month with no data: its count file and chart PNG are written.
  std::string new_month();

  // Clear: no month chosen, the table without data, the chart redrawn.
  void clear();

  // Redraws both pictures from the table with the current chart maximum and, while live, writes
  // the upload JPEG unless it is in use.
  void redraw();

  // Writes the upload JPEG of the current month (and the day's copy when that switch is on).
  JpegsWritten save_upload_jpegs();

  // Writes the finished month `month`/`year` whose counts are `table`: its count file when
  // `write_count_file`, its chart PNG and its upload JPEG as they stood on `last_day`. The
  // pictures are drawn again for the current month afterwards. Throws std::system_error.
  void close_month(const MonthTable& table, int month, int year, const ClockReading& last_day,
                   bool write_count_file);

 private:
  void take_maximum();
  void draw();  // both pictures from the table, in memory only

  ToolState& state_;
  Clock clock_;
  std::string site_address_;
  MonthPictures pictures_;
};

}  // namespace varigon
