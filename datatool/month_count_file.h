// The month count file NAME_MMYYYYzavl.TXT in the layout of the ZAVL bulletin: a header line,
// 31 day rows of 24 hourly cells and the 17-line observer trailer; Windows-1252, CR LF.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "datatool/month_table.h"
#include "datatool/observer.h"
#include "datatool/text.h"

namespace varigon {

// NAME_MMYYYYzavl.TXT, NAME being the observer name in its file-name form.
std::string month_count_file_name(const std::string& observer_name, int month, int year);

// NAME_MMYYYY.png, the month's chart picture.
std::string month_chart_file_name(const std::string& observer_name, int month, int year);

// "jan" .. "dec" for month 1..12.
std::string month_abbreviation(int month);

// Line 1 of a month file: the month's three letters, then "| 00h| 01h| ... 23h|".
std::string month_header_line(int month);

// One cell: "??? " for no data, the count left-aligned in four characters with a blank before
// counts below 100 ("  9" → " 9  ", " 99 ", "999 "), counts from 1000 to 9999 as their digits.
std::string cell_text(int32_t count);

// The 17 lines of the observer trailer.
Lines observer_trailer(const ObserverSettings& observer);

// The 49 lines of the file for `month` (1..12). Throws std::range_error when the table holds a
// count that does not fit its cell.
Lines month_count_lines(const MonthTable& table, int month, const ObserverSettings& observer);

// Replaces the file at `path` by the month's lines. Throws std::system_error, or std::range_error
// for a count that does not fit its cell; the file is left as it was then.
void write_month_count_file(const std::string& path, const MonthTable& table, int month,
                            const ObserverSettings& observer);

// Loads the day rows of the file at `path` into `table`: each row goes to the day its label
// names; days the file does not name keep their values; rows whose label is not a day 1..31 are
// passed over; cells "???" and missing cells read as no data. A cell wider than four digits (an
// older writer's) is refused: its hour keeps its value, and the refusal's message is among those
// given back. Throws std::system_error when the file cannot be read.
Lines read_month_count_file(const std::string& path, MonthTable& table);

// The month and year that a month count file's path names: the last match, in the order of
// months 1..12 and within each of years 1993..2100, of MM immediately followed by YYYY.
std::optional<std::pair<int, int>> month_year_from_path(const std::string& path);

}  // namespace varigon
