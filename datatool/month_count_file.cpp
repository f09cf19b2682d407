/*
 * Turns a month table into the text of its month count file and back. Writing builds the header,
 * one bar-separated row per day and the observer trailer in memory, and only then replaces the
 * file. Reading finds the day from each row's own label and stores the cells straight into the
 * caller's table, so what the file does not name stays as it was. Counts too wide for a cell stop
 * a write with an exception, but a read only collects a message and goes on.
 */
#include "datatool/month_count_file.h"

#include <array>
#include <stdexcept>

#include "datatool/text.h"
#include "platform/files/shared_file.h"

namespace varigon {
namespace {

constexpr std::array<const char*, 12> kMonthNames = {"jan", "feb", "mar", "apr", "may", "jun",
                                                     "jul", "aug", "sep", "oct", "nov", "dec"};

constexpr char kDegreeSign = '\xB0';  // Windows-1252

// The stem shared by the count file and the chart: "Dupont", 3 and 2026 give "Dupont_032026".
std::string month_digits(const std::string& observer_name, int month, int year) {
  return observer_file_name(observer_name) + "_" + zero_padded(month, 2) + zero_padded(year, 4);
}

// "[Longitude]005°0730 E": degrees with three digits, minutes and seconds as stored.
std::string position(const std::string& degrees, const std::string& minutes,
                     const std::string& seconds, const char* hemisphere) {
  return zero_padded(leading_integer(trim(degrees)), 3) + kDegreeSign + minutes + seconds +
         hemisphere;
}

std::range_error not_written(int day, int hour, int32_t count) {
  return std::range_error("The month count file is not written: the count " +
                          std::to_string(count) + " of day " + std::to_string(day) + ", " +
                          zero_padded(hour, 2) + "h does not fit its cell (at most " +
                          std::to_string(MonthTable::kLargestCount) + ").");
}

// A count wider than its cell would shift every column after it: such a table is not written.
std::string day_row(const MonthTable& table, int day) {
  std::string row = " " + zero_padded(day, 2) + "|";
  for (int hour = 0; hour < MonthTable::kHours; ++hour) {
    int32_t count = table.at(day, hour);
    if (!fits_cell(count)) throw not_written(day, hour, count);
    row += cell_text(count) + "|";
  }
  return row;
}

int32_t cell_value(std::string_view cell) {
  std::string text = trim(cell);
  // Two adjacent bars enclose an empty cell, which is no data. A cell of blanks is not empty and
  // reads as 0.
  if (cell.empty() || text == "???") return MonthTable::kNoData;
  return leading_integer(text);
}

void read_day_row(std::string_view row, MonthTable& table, Lines& refused) {
  size_t bar = row.find('|');
  if (bar == std::string_view::npos) return;
  auto day = whole_integer(trim(row.substr(0, bar)));
  // Hour 0 belongs to every day, so this checks the day alone.
  if (!day || !valid_cell(*day, 0)) return;
  row.remove_prefix(bar + 1);
  for (int hour = 0; hour < MonthTable::kHours; ++hour) {
    bar = row.find('|');
    // Once the bars run out, `row` is no longer shortened, so every remaining hour also ends here
    // as no data. Text after the last bar is not read as a cell.
    if (bar == std::string_view::npos) {
      table.set(*day, hour, MonthTable::kNoData);
      continue;
    }
    std::string_view cell = row.substr(0, bar);
    int32_t count = cell_value(cell);
    if (fits_cell(count))
      table.set(*day, hour, count);
    else
      refused.push_back(count_does_not_fit(*day, hour, trim(cell)));
    row.remove_prefix(bar + 1);
  }
}

}  // namespace

// at() throws std::out_of_range for a month outside 1..12; month 0 becomes a huge index and throws
// too.
std::string month_abbreviation(int month) { return kMonthNames.at(month - 1); }

std::string month_header_line(int month) {
  std::string line = month_abbreviation(month) + "|";
  for (int hour = 0; hour < MonthTable::kHours; ++hour) line += " " + zero_padded(hour, 2) + "h|";
  return line;
}

std::string month_count_file_name(const std::string& observer_name, int month, int year) {
  return month_digits(observer_name, month, year) + "zavl.TXT";
}

std::string month_chart_file_name(const std::string& observer_name, int month, int year) {
  return month_digits(observer_name, month, year) + ".png";
}

// There is no upper limit here: 12345 would come back five characters wide, which is why day_row
// asks fits_cell first.
std::string cell_text(int32_t count) {
  if (count < 0) return "??? ";
  std::string digits = std::to_string(count);
  if (count < 10) return " " + digits + "  ";
  if (count < 100) return " " + digits + " ";
  if (count < 1000) return digits + " ";
  return digits;
}

Lines observer_trailer(const ObserverSettings& observer) {
  const ObserverSettings& o = observer;
  // Longitude counts west as positive: "-" gives E and anything else W, while for latitude "-"
  // gives S and anything else N.
  return {"[Observer]" + o.first_name + " " + observer_file_name(o.name),
          "[Country]" + o.country,
          "[City]" + o.city,
          "[Longitude]" + position(o.longitude_degrees, o.longitude_minutes, o.longitude_seconds,
                                   o.longitude_sign == "-" ? " E" : " W"),
          "[Latitude ]" + position(o.latitude_degrees, o.latitude_minutes, o.latitude_seconds,
                                   o.latitude_sign == "-" ? " S" : " N"),
          "[Longitude GMAP]" + o.longitude_decimal,
          "[Latitude GMAP]" + o.latitude_decimal,
          "[Frequencies]" + o.frequency,
          "[Antenna]" + o.antenna,
          "[Azimut Antenna]" + o.azimuth,
          "[Elevation Antenna]" + o.elevation,
          "[Pre-Amplifier]" + o.pre_amplifier,
          "[Receiver]" + o.receiver,
          "[Observing Method]" + o.observing_method,
          "[Remarks]" + o.remarks,
          "[Soft FTP]Varigon v 5.8",
          "[E]" + o.email_scrambled};
}

Lines month_count_lines(const MonthTable& table, int month, const ObserverSettings& observer) {
  Lines lines{month_header_line(month)};
  for (int day = 1; day <= MonthTable::kDays; ++day) lines.push_back(day_row(table, day));
  for (std::string& line : observer_trailer(observer)) lines.push_back(std::move(line));
  return lines;
}

void write_month_count_file(const std::string& path, const MonthTable& table, int month,
                            const ObserverSettings& observer) {
  // The lines are built as an argument, so a std::range_error leaves before the file is touched.
  platform::files::write_file_atomically(path,
                                         crlf_text(month_count_lines(table, month, observer)));
}

Lines read_month_count_file(const std::string& path, MonthTable& table) {
  Lines lines = split_lines(platform::files::read_whole_file(path));
  Lines refused;
  for (size_t i = 1; i < lines.size() && i <= MonthTable::kDays; ++i)
    read_day_row(lines[i], table, refused);
  return refused;
}

// Folder names count as well as the file name: "/data/122031/Dupont_032026zavl.TXT" first matches
// March 2026, then December 2031 overwrites it.
std::optional<std::pair<int, int>> month_year_from_path(const std::string& path) {
  std::optional<std::pair<int, int>> found;
  for (int month = 1; month <= 12; ++month)
    for (int year = 1993; year <= 2100; ++year)
      if (path.find(zero_padded(month, 2) + std::to_string(year)) != std::string::npos)
        found = {month, year};
  return found;
}

}  // namespace varigon
