#include "datatool/month_table.h"

#include <cassert>

#include "datatool/text.h"

namespace varigon {

MonthTable::MonthTable() {
  for (auto& day : counts_) day.fill(0);
}

MonthTable MonthTable::no_data() {
  MonthTable table;
  for (auto& day : table.counts_) day.fill(kNoData);
  table.filled_ = true;
  return table;
}

int32_t MonthTable::at(int day, int hour) const {
  assert(valid_cell(day, hour));
  return counts_[day - 1][hour];
}

void MonthTable::set(int day, int hour, int32_t count) {
  assert(valid_cell(day, hour));
  counts_[day - 1][hour] = count;
  filled_ = true;
}

void MonthTable::clear() {
  for (auto& day : counts_) day.fill(kNoData);
  filled_ = false;
}

std::string count_does_not_fit(int day, int hour, std::string_view count) {
  return "The count " + std::string(count) + " of day " + std::to_string(day) + ", " +
         zero_padded(hour, 2) + "h does not fit a cell of the month count file (at most " +
         std::to_string(MonthTable::kLargestCount) + "); the hour keeps its count.";
}

std::string count_is_negative(int day, int hour, std::string_view count) {
  return "The count " + std::string(count) + " of day " + std::to_string(day) + ", " +
         zero_padded(hour, 2) + "h is negative; the hour keeps its count.";
}

std::optional<std::string> add_to_cell(MonthTable& table, int day, int hour, int32_t count) {
  int32_t held = table.at(day, hour);
  int64_t sum = int64_t{held < 0 ? 0 : held} + count;
  if (!fits_cell(sum)) return count_does_not_fit(day, hour, std::to_string(sum));
  table.set(day, hour, static_cast<int32_t>(sum));
  return std::nullopt;
}

}  // namespace varigon
