/*
 * Derives a log's path from the tool folder and the date and adds one line per call to that file,
 * so the counts of a day gather in one place and a new date starts another.
 */
#include "datatool/day_log.h"

#include <filesystem>
#include <stdexcept>

#include "datatool/folders.h"
#include "datatool/text.h"
#include "platform/files/shared_file.h"

namespace varigon {

std::string day_log_path(const std::string& tool_folder, const ClockReading& date) {
  return in_folder(in_folder(tool_folder, "log"), date.yyyy() + date.mm() + date.dd() + "-log.csv");
}

void create_log_file(const std::string& tool_folder, const ClockReading& date) {
  platform::files::write_file_atomically(day_log_path(tool_folder, date), "");
}

void append_day_log(const std::string& tool_folder, const ClockReading& date,
                    const std::string& picture_path, int count) {
  std::string path = day_log_path(tool_folder, date);
  // create_log_file replaces what is there, so it must not run on an existing log: the day's
  // earlier lines would be lost.
  if (!std::filesystem::exists(path)) create_log_file(tool_folder, date);
  std::string name = trim(std::filesystem::path(picture_path).filename().string());
  if (!platform::files::append_locked(path, name + "," + std::to_string(count) + "\r\n", false))
    throw std::runtime_error("The day log " + path + " is in use; the line of " + name +
                             " was not written.");
}

}  // namespace varigon
