// The month table: the hourly echo counts of one month, the one source of truth for the grid,
// the month count file and the chart.
#pragma once

#include <array>
#include <cstdint>

namespace varigon {

class MonthTable {
 public:
  static constexpr int kDays = 31;       // days 1..31, whatever the month's length
  static constexpr int kHours = 24;      // UTC hours 0..23
  static constexpr int32_t kNoData = -1;

  // Every count 0 and the table not filled, as at program start.
  MonthTable();

  // A table of `kNoData` everywhere that counts as filled: a month known to have no data yet.
  static MonthTable no_data();

  // day 1..31, hour 0..23; anything else is a programming error.
  int32_t at(int day, int hour) const;
  // Stores a count (negative: no data) and marks the table filled.
  void set(int day, int hour, int32_t count);

  // Clear: every hour no data, and the table not filled until something fills it again.
  void clear();

  // True once a load, a count source, an edit or a new month has filled the table since the
  // start or the last clear; only a filled table may be saved.
  bool filled() const { return filled_; }

  bool operator==(const MonthTable&) const = default;

 private:
  std::array<std::array<int32_t, kHours>, kDays> counts_;
  bool filled_ = false;
};

// Adds `count` echoes to a cell; a cell without data (-1) becomes 0 first, so an hour that had a
// picture counted has data even when it held no echo.
void add_to_cell(MonthTable& table, int day, int hour, int32_t count);

// True for day 1..31 and hour 0..23, the cells that the table has.
constexpr bool valid_cell(int day, int hour) {
  return day >= 1 && day <= MonthTable::kDays && hour >= 0 && hour < MonthTable::kHours;
}

}  // namespace varigon
