#include "datatool/count_sources.h"

#include <optional>
#include <string_view>

#include "datatool/text.h"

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
};

HourCount hourly_dat_line(std::string_view line) {
  return {leading_integer(positions(line, 1, 4)), leading_integer(positions(line, 6, 7)),
          leading_integer(positions(line, 9, 10)), leading_integer(positions(line, 12, 13)),
          parse_leading_integer(positions(line, 15, std::string_view::npos))};
}

HourCount count_export_line(std::string_view line) {
  size_t comma = line.rfind(',');
  std::optional<int32_t> count;
  if (comma != std::string_view::npos) count = parse_leading_integer(trim(line.substr(comma + 1)));
  return {leading_integer(positions(line, 1, 4)), leading_integer(positions(line, 5, 6)),
          leading_integer(positions(line, 7, 8)), leading_integer(positions(line, 9, 10)), count};
}

template <typename ParseLine>
SourceRead read_source(const std::string& path, int year, int month, MonthTable& table,
                       platform::files::LockRetry retry, ParseLine parse_line) {
  auto text = platform::files::read_shared(path, retry);
  if (!text) return SourceRead::Busy;
  MonthTable month_counts = MonthTable::no_data();
  for (const std::string& line : split_lines(*text, /*keep_unterminated=*/false)) {
    HourCount entry = parse_line(line);
    if (entry.year != year || entry.month != month) continue;
    if (!valid_cell(entry.day, entry.hour) || !entry.count) continue;
    month_counts.set(entry.day, entry.hour, *entry.count);
  }
  table = month_counts;
  return SourceRead::Read;
}

}  // namespace

SourceRead read_hourly_dat(const std::string& path, int year, int month, MonthTable& table,
                           platform::files::LockRetry retry) {
  return read_source(path, year, month, table, retry, hourly_dat_line);
}

SourceRead read_count_export(const std::string& path, int year, int month, MonthTable& table,
                             platform::files::LockRetry retry) {
  return read_source(path, year, month, table, retry, count_export_line);
}

}  // namespace varigon
