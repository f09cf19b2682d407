#include "datatool/count_sources.h"

#include <array>
#include <optional>
#include <string_view>

namespace varigon {
namespace {

// Characters `first` to `last` of a line, counted from 1; shorter when the line ends before.
std::string_view positions(std::string_view line, size_t first, size_t last) {
  if (line.size() < first) return {};
  return line.substr(first - 1, last - first + 1);
}

struct HourCount {
  int year, month, day, hour;
  std::optional<int32_t> count;
  std::string_view count_text;  // the count as the line has it, for the message of a refusal
};

HourCount hourly_dat_line(std::string_view line) {
  std::string_view count = positions(line, 15, std::string_view::npos);
  return {leading_integer(positions(line, 1, 4)),
          leading_integer(positions(line, 6, 7)),
          leading_integer(positions(line, 9, 10)),
          leading_integer(positions(line, 12, 13)),
          parse_leading_integer(count),
          count};
}

HourCount count_export_line(std::string_view line) {
  size_t comma = line.rfind(',');
  std::string_view count;
  std::optional<int32_t> value;
  if (comma != std::string_view::npos) {
    count = line.substr(comma + 1);
    value = parse_leading_integer(trim(count));
  }
  return {leading_integer(positions(line, 1, 4)),
          leading_integer(positions(line, 5, 6)),
          leading_integer(positions(line, 7, 8)),
          leading_integer(positions(line, 9, 10)),
          value,
          count};
}

// The hours that the month's lines name and the count each gives them.
struct MonthLines {
  MonthTable counts = MonthTable::no_data();
  std::array<std::array<bool, MonthTable::kHours>, MonthTable::kDays> named{};
  bool taken = false;  // a line gave a count that fits its cell
};

// A count that is negative (no writer counts below 0, and the table would take it for no data)
// or too large for its cell leaves the hour the count it holds.
void take_line(const HourCount& entry, const MonthTable& held, MonthLines& lines,
               SourceReport& report) {
  lines.named[entry.day - 1][entry.hour] = true;
  int32_t count = *entry.count;
  if (count >= 0 && fits_cell(count)) {
    lines.counts.set(entry.day, entry.hour, count);
    lines.taken = true;
    return;
  }
  lines.counts.set(entry.day, entry.hour, held.at(entry.day, entry.hour));
  std::string text = trim(entry.count_text);
  report.refused.push_back(count < 0 ? count_is_negative(entry.day, entry.hour, text)
                                     : count_does_not_fit(entry.day, entry.hour, text));
}

void merge(const MonthLines& lines, MonthTable& table, SourceReport& report) {
  for (int day = 1; day <= MonthTable::kDays; ++day)
    for (int hour = 0; hour < MonthTable::kHours; ++hour) {
      if (lines.named[day - 1][hour])
        table.set(day, hour, lines.counts.at(day, hour));
      else if (table.at(day, hour) >= 0)
        ++report.lost_hours;
      else
        table.set(day, hour, MonthTable::kNoData);
    }
}

template <typename ParseLine>
SourceReport read_source(const std::string& path, int year, int month, MonthTable& table,
                         platform::files::LockRetry retry, ParseLine parse_line) {
  auto text = platform::files::read_shared(path, retry);
  if (!text) return {SourceRead::Busy, 0, {}};
  SourceReport report{SourceRead::NoLines, 0, {}};
  // The zeros of a table that nothing has filled are no counts.
  MonthTable held = table.filled() ? table : MonthTable::no_data();
  MonthLines lines;
  for (const std::string& line : split_lines(*text, /*keep_unterminated=*/false)) {
    HourCount entry = parse_line(line);
    if (entry.year != year || entry.month != month) continue;
    if (!valid_cell(entry.day, entry.hour) || !entry.count) continue;
    take_line(entry, held, lines, report);
  }
  if (!lines.taken) return report;
  report.read = SourceRead::Read;
  merge(lines, held, report);
  table = held;
  return report;
}

}  // namespace

SourceReport read_hourly_dat(const std::string& path, int year, int month, MonthTable& table,
                             platform::files::LockRetry retry) {
  return read_source(path, year, month, table, retry, hourly_dat_line);
}

SourceReport read_count_export(const std::string& path, int year, int month, MonthTable& table,
                               platform::files::LockRetry retry) {
  return read_source(path, year, month, table, retry, count_export_line);
}

}  // namespace varigon
