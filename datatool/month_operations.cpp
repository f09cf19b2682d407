/*
 * Opens, saves, starts and clears months on the shared ToolState, whose chosen month and year name
 * the file and whose table supplies the counts. Opening fills only the table, so the caller must
 * set the chosen month before saving.
 */
#include "datatool/month_operations.h"

#include "datatool/folders.h"
#include "datatool/month_count_file.h"

namespace varigon {

std::string month_count_path(const ToolState& state, int month, int year) {
  return in_folder(in_folder(state.color.tool_folder, "zavl"),
                   month_count_file_name(state.observer.name, month, year));
}

Lines open_month_count_file(ToolState& state, const std::string& path) {
  return read_month_count_file(path, state.table);
}

std::string save_month(ToolState& state) {
  // The year needs exactly four digits to fill the YYYY of the file name.
  if (state.chosen_month < 1 || state.chosen_month > 12 || state.chosen_year < 1000 ||
      state.chosen_year > 9999)
    throw SaveRefused("Choose the month and the year of the ZAVL file first.");
  if (!state.table.filled())
    throw SaveRefused("Nothing to save: no counts were loaded or entered for this month.");
  std::string path = month_count_path(state, state.chosen_month, state.chosen_year);
  write_month_count_file(path, state.table, state.chosen_month, state.observer);
  return path;
}

std::string start_new_month(ToolState& state, const Clock& clock) {
  state.clock = read_clock(clock);
  state.live_month = state.clock.month;
  state.last_day = state.clock.day;
  state.last_hour = state.clock.hour;
  state.table = MonthTable::no_data();
  state.chosen_month = state.clock.month;
  state.chosen_year = state.clock.year;
  std::string path = month_count_path(state, state.chosen_month, state.chosen_year);
  // The state has already changed by now: if the write throws, the old counts are gone and the new
  // month stays chosen.
  write_month_count_file(path, state.table, state.chosen_month, state.observer);
  return path;
}

void clear_month(ToolState& state) {
  state.chosen_month = 0;
  state.chosen_year = 0;
  state.table.clear();
}

}  // namespace varigon
