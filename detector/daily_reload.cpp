#include "daily_reload.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

namespace qvt {
namespace {

constexpr double HighestFrequency = 2000;  // Hz: half the detector's fixed sample rate
constexpr double LongestEcho = 86400;      // s: no echo outlasts a day
constexpr double AnyLevel = std::numeric_limits<double>::max();  // dB: any finite level
// The start in a record is cut to the second, and the echo was counted at the buffer after its
// last one: an echo of the previous day counts today when its start and duration reach to within
// this much of midnight.
constexpr double MidnightSlackSeconds = 2;

// Count characters, each a digit: a sign or a blank makes the field no date.
std::optional<int> Digits(std::string_view Text, size_t First, size_t Count) {
  int value = 0;
  for (const char c : Text.substr(First, Count)) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// "yyyy-mm-dd hh:mm:ss", exactly as the record writes it, a date of the calendar and a time of day.
std::optional<TDateTimeParts> ReadStart(std::string_view Text) {
  if (Text.size() != 19 || Text[4] != '-' || Text[7] != '-' || Text[10] != ' ' || Text[13] != ':' ||
      Text[16] != ':') {
    return std::nullopt;
  }
  const auto year = Digits(Text, 0, 4), month = Digits(Text, 5, 2), day = Digits(Text, 8, 2);
  const auto hour = Digits(Text, 11, 2), minute = Digits(Text, 14, 2), second = Digits(Text, 17, 2);
  if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
  if (*month < 1 || *month > 12 || *day < 1 || *day > DaysInMonth(*year, *month) || *hour > 23 ||
      *minute > 59 || *second > 59) {
    return std::nullopt;
  }
  return TDateTimeParts{*year, *month, *day, *hour, *minute, *second, 0};
}

// A number as the record writes it (blanks in front), finite and within Least..Most.
std::optional<double> ReadNumber(std::string_view Text, double Least, double Most) {
  while (!Text.empty() && Text.front() == ' ') Text.remove_prefix(1);
  double value = 0;
  const auto [end, error] = std::from_chars(Text.data(), Text.data() + Text.size(), value);
  if (error != std::errc() || end != Text.data() + Text.size() || !std::isfinite(value) ||
      value < Least || value > Most) {
    return std::nullopt;
  }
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

struct TRecord {
  TDateTimeParts Start;
  double Duration;       // s
  double PeakFrequency;  // Hz
};

// A line that holds a detection record, every field of it in its range.
std::optional<TRecord> ReadRecord(std::string_view Line) {
  const auto fields = Fields(Line);
  if (fields.size() < 5) return std::nullopt;
  const auto start = ReadStart(fields[0]);
  const auto duration = ReadNumber(fields[1], 0, LongestEcho);
  const auto frequency = ReadNumber(fields[2], 0, HighestFrequency);
  const auto level = ReadNumber(fields[3], -AnyLevel, AnyLevel);
  const auto width = ReadNumber(fields[4], 0, HighestFrequency);
  if (!start || !duration || !frequency || !level || !width) return std::nullopt;
  return TRecord{*start, *duration, *frequency};
}

TDateTime StartOf(const TRecord& Record) {
  const TDateTimeParts& s = Record.Start;
  return EncodeDateTime(s.Year, s.Month, s.Day, s.Hour, s.Minute, s.Second);
}

// The hour of today in which the record was counted: its own, or 00 for an echo of the previous
// day that lasted past midnight; nothing for a record of another day.
std::optional<size_t> HourCounted(const TRecord& Record, TDateTime Today) {
  const TDateTime start = StartOf(Record);
  const TDateTime day = std::floor(start);
  if (day == Today) return static_cast<size_t>(Record.Start.Hour);
  const double reach = start + (Record.Duration + MidnightSlackSeconds) / 86400;
  if (day == Today - 1 && reach >= Today) return 0;
  return std::nullopt;
}

}  // namespace

TDailyDetections ReadDailyDetections(const std::string& Text, int Year, int Month, int Day) {
  TDailyDetections result;
  const TDateTime today = EncodeDateTime(Year, Month, Day);
  for (size_t begin = 0, number = 0; begin < Text.size(); ++number) {
    const size_t end = Text.find('\n', begin);
    if (end == std::string::npos) {  // a line not ended was cut off while it was written
      if (number > 0) result.SkippedLines += 1;
      break;
    }
    std::string_view line(Text.data() + begin, end - begin);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    begin = end + 1;
    const auto record = ReadRecord(line);
    const auto hour = record ? HourCounted(*record, today) : std::nullopt;
    if (!hour) {
      // The first line is the header when it is no record; a record there counts like any other.
      if (number > 0) result.SkippedLines += 1;
      continue;
    }
    result.PerHour[*hour] += 1;
    result.Points.push_back({StartOf(*record), record->PeakFrequency});
  }
  return result;
}

}  // namespace qvt
