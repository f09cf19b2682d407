/*
 * Turns a month's day files into seven text tables that share one layout of 31 day rows by 24
 * hours. read_day_data sums a file's rows per hour, day_cell picks the sum and the unknown rule
 * for a table, and hrofft_cell_text gives it its width. One index ties the parts together: the
 * same number selects the name suffix, the column of sums, the method text and the trailer, so
 * these must be reordered together.
 */
#include "datatool/hrofft_month_files.h"

#include <algorithm>
#include <filesystem>
#include <limits>

#include "datatool/folders.h"
#include "datatool/month_count_file.h"
#include "platform/files/shared_file.h"

namespace varigon {
namespace {

constexpr int kMaxDayRows = 151;
constexpr char kDegreeSign = '\xB0';  // Windows-1252

// The six extra files, in order, and the month count file last.
constexpr std::array<const char*, 7> kSuffixes = {
    "zavl_10db.TXT",     "zavl_20db.TXT",     "zavl_30db.TXT", "zavl_len_10db.TXT",
    "zavl_len_20db.TXT", "zavl_len_30db.TXT", "zavl.TXT"};
// Entry i belongs to suffix i. The text is joined to the observing method without a separator.
constexpr std::array<const char*, 6> kMethods = {"10dB Count Datas",  "20dB Count Datas",
                                                 "30dB Count Datas",  "10dB Length Datas",
                                                 "20dB Length Datas", "30dB Length Datas"};
constexpr int kMonthCountFile = 6;

// The fields of a day data row split at its first six tabs, each trimmed.
std::array<std::string, 7> row_fields(std::string_view line) {
  std::array<std::string, 7> fields;
  for (size_t i = 0; i < fields.size(); ++i) {
    // The seventh field takes the whole rest of the line, further tabs included. A row with fewer
    // tabs leaves its missing fields empty.
    size_t tab = i + 1 < fields.size() ? line.find('\t') : std::string_view::npos;
    fields[i] = trim(line.substr(0, tab));
    if (tab == std::string_view::npos) break;
    line.remove_prefix(tab + 1);
  }
  return fields;
}

// Sums of a damaged file's huge values are held at the ends of the 32-bit range instead of
// wrapping around.
int32_t add_held(int32_t sum, int32_t value) {
  // The sum is formed in 64 bits, where 2147483647 + 6 is still 2147483653, and only then cut back
  // to 2147483647.
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{sum} + value,
                                                  std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

Lines extra_trailer(const ObserverSettings& o, const char* method) {
  return {
      "[Observer]" + observer_file_name(o.name),
      "[Country]" + o.country,
      "[City]" + o.city,
      "[Longitude]" + o.longitude_degrees + kDegreeSign + o.longitude_minutes + o.longitude_seconds,
      "[Latitude]" + o.latitude_degrees + kDegreeSign + o.latitude_minutes + o.latitude_seconds,
      "[Frequencies]" + o.frequency,
      "[Antenna]" + o.antenna,
      "[Azimut Antenna]" + o.azimuth,
      "[Elevation Antenna]" + o.elevation,
      "[Pre-Amplifier]" + o.pre_amplifier,
      "[Receiver]" + o.receiver,
      "[Observing Method]" + o.observing_method + method,
      "[Remarks]" + o.remarks};
}

// The cell of `file` for one hour of a day with a day data file. An hour whose six rows are all
// unknown is unknown in the 10 dB count file and the month count file; the other files show
// their sum, but for hour 23, where it is unknown too.
std::string day_cell(const HrofftDay& day, int file, int hour) {
  // Unknown rows are counted, not rows missing from the file: an hour without any row has 0 of
  // them and shows the sum 0.
  bool all_unknown = day.unknown_rows[hour] == 6;
  bool unknown = (file == 0 || file == kMonthCountFile) ? all_unknown : all_unknown && hour == 23;
  // The month count file has index 6, but the sums have only columns 0 to 5, so it borrows column
  // 0, the 10 dB counts.
  int sum = day.sums[hour][file == kMonthCountFile ? 0 : file];
  return hrofft_cell_text(unknown ? std::nullopt : std::optional<int32_t>(sum));
}

}  // namespace

std::string day_data_path(const std::string& tool_folder, const std::string& observer_name, int day,
                          int month, int year) {
  return in_folder(in_folder(tool_folder, "data"),
                   observer_file_name(observer_name) + "_" + month_abbreviation(month) +
                       zero_padded(day, 2) + zero_padded(year, 4) + ".dat");
}

HrofftDay read_day_data(const std::string& path) {
  Lines lines = split_lines(platform::files::read_whole_file(path));
  HrofftDay day;
  for (size_t i = 1; i < lines.size() && i <= kMaxDayRows; ++i) {
    auto fields = row_fields(lines[i]);
    auto hour = parse_leading_integer(fields[0].substr(0, 2));
    // Leaving here, before anything is added, also keeps the hour within both 24-entry arrays.
    if (!hour || *hour < 0 || *hour > 23) continue;
    if (fields[1] == "?") ++day.unknown_rows[*hour];
    for (int value = 0; value < 6; ++value)
      day.sums[*hour][value] = add_held(day.sums[*hour][value], leading_integer(fields[value + 1]));
  }
  return day;
}

// Negative values print as unknown. From 10000 on the text is wider than four characters, which
// lengthens its table row.
std::string hrofft_cell_text(std::optional<int32_t> value) {
  if (!value || *value < 0) return "??? ";
  std::string digits = std::to_string(*value);
  if (*value < 10) return "  " + digits + " ";
  if (*value < 100) return "  " + digits;
  if (*value < 1000) return " " + digits;
  return digits;
}

std::array<std::string, 7> hrofft_month_file_names(const std::string& observer_name, int month,
                                                   int year) {
  std::array<std::string, 7> names;
  std::string stem =
      observer_file_name(observer_name) + "_" + zero_padded(month, 2) + zero_padded(year, 4);
  for (size_t i = 0; i < names.size(); ++i) names[i] = stem + kSuffixes[i];
  return names;
}

std::array<Lines, 7> hrofft_month_lines(const std::string& tool_folder,
                                        const ObserverSettings& observer, int month, int year) {
  std::array<Lines, 7> files;
  for (Lines& file : files) file.push_back(month_header_line(month));
  // A table has 31 rows whatever the month; a day without a file is filled with unknown cells. A
  // row is normally 124 characters: a label of 3, 24 cells of 5 with their bar, and the closing
  // bar.
  for (int d = 1; d <= 31; ++d) {
    std::string label = " " + zero_padded(d, 2);
    std::string path = day_data_path(tool_folder, observer.name, d, month, year);
    std::optional<HrofftDay> day;
    // Read once per day and used for all seven tables. An unreadable file throws and ends the
    // whole month.
    if (std::filesystem::exists(path)) day = read_day_data(path);
    for (int f = 0; f < 7; ++f) {
      std::string row = label;
      for (int hour = 0; hour < 24; ++hour)
        row += "|" + (day ? day_cell(*day, f, hour) : hrofft_cell_text(std::nullopt));
      files[f].push_back(row + "|");
    }
  }
  for (int f = 0; f < 6; ++f)
    for (std::string& line : extra_trailer(observer, kMethods[f]))
      files[f].push_back(std::move(line));
  for (std::string& line : observer_trailer(observer))
    files[kMonthCountFile].push_back(std::move(line));
  return files;
}

void write_hrofft_month_files(const std::string& tool_folder, const ObserverSettings& observer,
                              int month, int year) {
  // All lines are built before the first write, so a day file that cannot be read leaves the old
  // month files as they were.
  std::array<Lines, 7> files = hrofft_month_lines(tool_folder, observer, month, year);
  std::array<std::string, 7> names = hrofft_month_file_names(observer.name, month, year);
  std::string zavl = in_folder(tool_folder, "zavl");
  for (size_t i = 0; i < files.size(); ++i)
    platform::files::write_file_atomically(in_folder(zavl, names[i]), crlf_text(files[i]));
}

}  // namespace varigon
