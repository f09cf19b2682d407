// The seven HROFFT month files, built from HROFFT's day data files in the tool folder's "data"
// folder (NAME_mmmDDYYYY.dat, one row per ten minutes with the counts and lengths at 10, 20 and
// 30 dB): per hour the sums of the 10, 20 and 30 dB counts and lengths, and the month count file
// with the 10 dB count sums, each in the ZAVL layout with its trailer.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "datatool/observer.h"
#include "datatool/text.h"

namespace varigon {

// One day of a day data file, summed per hour.
struct HrofftDay {
  std::array<std::array<int32_t, 6>, 24>
      sums{};                          // per hour: counts 10/20/30 dB, lengths 10/20/30 dB
  std::array<int, 24> unknown_rows{};  // rows whose 10 dB count is "?"
};

// The day data file of a day: NAME_ + "jan".."dec" + DD + YYYY + ".dat" in the "data" folder.
std::string day_data_path(const std::string& tool_folder, const std::string& observer_name, int day,
                          int month, int year);

// Reads a day data file: the header line is skipped, each row goes to the hour of its time's
// first two characters (rows of no hour 0..23 are passed over), "?" values count 0. At most 151
// rows are read, what a day's file can hold. Throws std::system_error when it cannot be read.
HrofftDay read_day_data(const std::string& path);

// A cell of these files: "??? " unknown, then the value right-aligned in four characters ("  7 "
// is the exception: two blanks, the digit, a blank), and from 1000 on the digits alone.
std::string hrofft_cell_text(std::optional<int32_t> value);

// The names of the seven files of a month, in the order they are written.
std::array<std::string, 7> hrofft_month_file_names(const std::string& observer_name, int month,
                                                   int year);

// The lines of the seven files of `month` and `year` from the day data files found.
std::array<Lines, 7> hrofft_month_lines(const std::string& tool_folder,
                                        const ObserverSettings& observer, int month, int year);

// Writes the seven files into the tool folder's "zavl" folder. Throws std::system_error.
void write_hrofft_month_files(const std::string& tool_folder, const ObserverSettings& observer,
                              int month, int year);

}  // namespace varigon
