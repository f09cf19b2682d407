// The month's two pictures, the Huegrid chart and the upload picture, and the files they are
// saved to in the tool folder's "img" folder.
#pragma once

#include <QImage>
#include <optional>
#include <string>

#include "datatool/clock.h"
#include "datatool/month_table.h"
#include "datatool/observer.h"

namespace varigon {

// NAME_MMYYYY.jpg: the month's upload picture, the one the upload sends.
std::string month_jpeg_file_name(const std::string& observer_name, int month, int year);

// NAME_YYYYMMDD.jpg: the copy of one day kept when "Save JPG every day" is on.
std::string daily_jpeg_file_name(const std::string& observer_name, const ClockReading& date);

struct JpegsWritten {
  std::string month_jpeg;                 // its path
  bool month_jpeg_written = false;        // false: it was in use and kept as it was
  std::optional<std::string> daily_jpeg;  // the day's copy, when one was written
};

class MonthPictures {
 public:
  MonthPictures();

  const QImage& chart() const { return chart_; }
  const QImage& upload() const { return upload_; }

  // Draws the chart of `table` and, when `live`, the upload picture of `date`'s day.
  void redraw(const MonthTable& table, int maximum, const ObserverSettings& observer,
              const ClockReading& date, bool live, const std::string& site_address);

  // Writes the chart as NAME_MMYYYY.png; gives the path. Throws std::system_error.
  std::string save_chart_png(const std::string& tool_folder, const std::string& observer_name,
                             int month, int year) const;

  // Writes the upload picture as the month's JPEG unless that file is in use, and also as the
  // day's JPEG when `every_day` is set and `now` is in minutes 11 to 58 of its hour. The two
  // names stay apart, so the month's JPEG is always the picture that the upload sends.
  // Throws std::system_error.
  JpegsWritten save_upload_jpegs(const std::string& tool_folder, const std::string& observer_name,
                                 int month, int year, const ClockReading& now,
                                 bool every_day) const;

 private:
  QImage chart_;
  QImage upload_;
};

}  // namespace varigon
