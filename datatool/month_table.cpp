#include "datatool/month_table.h"

#include <cassert>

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

void add_to_cell(MonthTable& table, int day, int hour, int32_t count) {
  int32_t held = table.at(day, hour);
  table.set(day, hour, (held < 0 ? 0 : held) + count);
}

}  // namespace varigon
