// The month table: the hourly echo counts of one month, the one source of truth for the grid,
// the month count file and the chart.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace varigon {

class MonthTable {
 public:
  static constexpr int kDays = 31;   // days 1..31, whatever the month's length
  static constexpr int kHours = 24;  // UTC hours 0..23
  static constexpr int32_t kNoData = -1;
  // The largest count that a cell of the month count file holds: its four characters. A wider
  // cell would break the file's fixed columns, so no larger count enters the table.
  static constexpr int32_t kLargestCount = 9999;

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

// True when a cell of the month count file holds `count`; every negative count is "no data".
constexpr bool fits_cell(int64_t count) { return count <= MonthTable::kLargestCount; }

// The message of a count refused because it does not fit its cell: "The count 12345 of day 9,
// 07h does not fit ...". `count` is the count as it was given.
std::string count_does_not_fit(int day, int hour, std::string_view count);

// The message of a negative count refused: "The count -5 of day 9, 07h is negative; ...".
std::string count_is_negative(int day, int hour, std::string_view count);

// Adds `count` echoes to a cell; a cell without data (-1) becomes 0 first, so an hour that had a
// picture counted has data even when it held no echo. A sum that does not fit the cell is
// refused: the cell keeps its count and the message of the refusal is given.
std::optional<std::string> add_to_cell(MonthTable& table, int day, int hour, int32_t count);

// True for day 1..31 and hour 0..23, the cells that the table has.
constexpr bool valid_cell(int day, int hour) {
  return day >= 1 && day <= MonthTable::kDays && hour >= 0 && hour < MonthTable::kHours;
}

}  // namespace varigon
