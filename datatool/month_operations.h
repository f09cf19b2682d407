// What the tool does with the month table and the month count files: open, save, start a new
// month, clear.
#pragma once

#include <stdexcept>
#include <string>

#include "datatool/clock.h"
#include "datatool/text.h"
#include "datatool/tool_state.h"

namespace varigon {

// A save that would lose data or has nowhere to go; the message is for the user.
class SaveRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The month count file of `month` and `year` in the tool folder's "zavl" folder.
std::string month_count_path(const ToolState& state, int month, int year);

// Loads a month count file into the table (the days it names); gives the messages of the cells
// refused as too wide. Throws std::system_error.
Lines open_month_count_file(ToolState& state, const std::string& path);

// Writes the month count file of the chosen month from the table and gives its path. Refused
// (SaveRefused) while no month and year are chosen or while nothing has filled the table since
// the start or the last Clear, so a file on disk is never replaced by a table that holds no
// data of its month. Throws std::system_error when the file cannot be written.
std::string save_month(ToolState& state);

// Starts the month of the clock: it becomes the live month and the chosen month, the table holds
// no data, and the month's file is written with every hour "??? ". Gives the file's path.
// Throws std::system_error when the file cannot be written.
std::string start_new_month(ToolState& state, const Clock& clock);

// Clear: no month chosen, every hour of the table no data.
void clear_month(ToolState& state);

}  // namespace varigon
