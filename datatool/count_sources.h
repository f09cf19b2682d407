// The hourly counts that the detector and the analyser write, read into a month table.
#pragma once

#include <string>

#include "datatool/month_table.h"
#include "datatool/text.h"
#include "platform/files/shared_file.h"

namespace varigon {

enum class SourceRead {
  Read,     // the month's lines were taken into the table
  Busy,     // the writer held the file through every try; the table is unchanged
  NoLines,  // no line of the month with a count to take (empty, header only, not text): the
            // table is unchanged
};

// What a read did beyond the counts it took.
struct SourceReport {
  SourceRead read = SourceRead::Read;
  int lost_hours = 0;  // hours the table had a count for that no line names any more; kept
  Lines refused;       // a message per count refused, negative or too large for its cell; its
                       // hour keeps its count
};

// The detector's Hourly.dat: "YYYY-MM-DD", TAB, the hour as two digits, TAB, the count. Takes the
// lines of `year` and `month` into `table`: an hour gets the count of its last line; an hour that
// no line names keeps a count the table holds (the detector only ever adds lines, so a file
// without it lost it) and is no data otherwise. Lines whose day or hour has no cell, or whose
// count has no digit, are passed over, and so is a last line not yet ended. Throws
// std::system_error when the file cannot be opened or read, leaving the table unchanged.
SourceReport read_hourly_dat(const std::string& path, int year, int month, MonthTable& table,
                             platform::files::LockRetry retry = {});

// The analyser's count export ZAVL-YYYYMM.dat: lines that begin with the digits of year, month,
// day and hour, the count being the last comma-separated field. Lines without a comma are passed
// over; otherwise as read_hourly_dat.
SourceReport read_count_export(const std::string& path, int year, int month, MonthTable& table,
                               platform::files::LockRetry retry = {});

}  // namespace varigon
