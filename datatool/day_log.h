// The day log: log/YYYYMMDD-log.csv in the tool folder, one line per counted picture, its file
// name, a comma and its echo count; CR LF, no header.
#pragma once

#include <string>

#include "datatool/clock.h"

namespace varigon {

// The day log of `date`'s day.
std::string day_log_path(const std::string& tool_folder, const ClockReading& date);

// Creates the day log of `date` empty, replacing a file of that name. Throws std::system_error.
void create_log_file(const std::string& tool_folder, const ClockReading& date);

// Appends the line of one counted picture to the day log of `date`, creating it first when it is
// missing. Throws std::system_error.
void append_day_log(const std::string& tool_folder, const ClockReading& date,
                    const std::string& picture_path, int count);

}  // namespace varigon
