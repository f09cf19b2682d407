#include "daily_reload.h"

#include <charconv>
#include <optional>
#include <string_view>

namespace qvt {
namespace {

std::optional<int> Number(std::string_view Text, size_t First, size_t Count) {
  int value = 0;
  const char* begin = Text.data() + First;
  const auto [end, error] = std::from_chars(begin, begin + Count, value);
  if (error != std::errc() || end != begin + Count) return std::nullopt;
  return value;
}

// "yyyy-mm-dd hh:mm:ss", exactly as the record writes it.
std::optional<TDateTimeParts> ReadStart(std::string_view Text) {
  if (Text.size() != 19 || Text[4] != '-' || Text[7] != '-' || Text[10] != ' ' || Text[13] != ':' ||
      Text[16] != ':') {
    return std::nullopt;
  }
  const auto year = Number(Text, 0, 4), month = Number(Text, 5, 2), day = Number(Text, 8, 2);
  const auto hour = Number(Text, 11, 2), minute = Number(Text, 14, 2), second = Number(Text, 17, 2);
  if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
  if (*month < 1 || *month > 12 || *day < 1 || *day > 31 || *hour > 23 || *minute > 59 ||
      *second > 59) {
    return std::nullopt;
  }
  return TDateTimeParts{*year, *month, *day, *hour, *minute, *second, 0};
}

std::optional<double> ReadFrequency(std::string_view Text) {
  while (!Text.empty() && Text.front() == ' ') Text.remove_prefix(1);
  double value = 0;
  const auto [end, error] = std::from_chars(Text.data(), Text.data() + Text.size(), value);
  if (error != std::errc() || end != Text.data() + Text.size()) return std::nullopt;
  return value;
}

// The fields of a line between TABs.
std::vector<std::string_view> Fields(std::string_view Line) {
  std::vector<std::string_view> fields;
  size_t begin = 0;
  for (;;) {
    const size_t tab = Line.find('\t', begin);
    fields.push_back(Line.substr(begin, tab - begin));
    if (tab == std::string_view::npos) return fields;
    begin = tab + 1;
  }
}

}  // namespace

TDailyDetections ReadDailyDetections(const std::string& Text, int Year, int Month, int Day) {
  TDailyDetections result;
  const long fileDay = Year * 10000L + Month * 100L + Day;
  size_t begin = Text.find('\n');  // the header line is passed over
  while (begin != std::string::npos && begin + 1 < Text.size()) {
    ++begin;
    const size_t end = Text.find('\n', begin);
    if (end == std::string::npos) {  // a line not ended was cut off while it was written
      result.SkippedLines += 1;
      break;
    }
    std::string_view line(Text.data() + begin, end - begin);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    begin = end;
    const auto fields = Fields(line);
    const auto start = fields.size() >= 3 ? ReadStart(fields[0]) : std::nullopt;
    const auto frequency = start ? ReadFrequency(fields[2]) : std::nullopt;
    if (!frequency) {
      result.SkippedLines += 1;
      continue;
    }
    const long startDay = start->Year * 10000L + start->Month * 100L + start->Day;
    result.PerHour[static_cast<size_t>(startDay < fileDay ? 0 : start->Hour)] += 1;
    result.Points.push_back({EncodeDateTime(start->Year, start->Month, start->Day, start->Hour,
                                            start->Minute, start->Second),
                             *frequency});
  }
  return result;
}

}  // namespace qvt
