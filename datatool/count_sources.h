// The hourly counts that the detector and the analyser write, read into a month table.
#pragma once

#include <string>

#include "datatool/month_table.h"
#include "platform/files/shared_file.h"

namespace varigon {

enum class SourceRead {
  Read,  // the table now holds the month's counts found in the file, no data elsewhere
  Busy,  // the writer held the file through every try; the table is unchanged
};

// The detector's Hourly.dat: "YYYY-MM-DD", TAB, the hour as two digits, TAB, the count. Takes the
// lines of `year` and `month`; the last line of a day and hour wins; lines whose day or hour has
// no cell, or whose count has no digit, are passed over, and so is a last line not yet ended.
// Throws std::system_error when the file cannot be opened or read, leaving the table unchanged.
SourceRead read_hourly_dat(const std::string& path, int year, int month, MonthTable& table,
                           platform::files::LockRetry retry = {});

// The analyser's count export ZAVL-YYYYMM.dat: lines that begin with the digits of year, month,
// day and hour, the count being the last comma-separated field. Lines without a comma are passed
// over; otherwise as read_hourly_dat.
SourceRead read_count_export(const std::string& path, int year, int month, MonthTable& table,
                             platform::files::LockRetry retry = {});

}  // namespace varigon
