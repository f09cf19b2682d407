#include "datatool/startup.h"

#include <exception>
#include <filesystem>

#include "datatool/color_ini.h"
#include "datatool/folders.h"
#include "datatool/month_operations.h"
#include "datatool/observer_ini.h"
#include "datatool/process_ini.h"
#include "platform/process/system_name.h"

namespace varigon {
namespace {

void create_missing_settings_files(ToolState& state, const std::string& folder) {
  namespace fs = std::filesystem;
  if (!fs::exists(color_ini_path(folder))) {
    state.color.source_folder = state.color.tool_folder;
    write_default_color_ini(folder, state.color.os);
  }
  if (!fs::exists(process_ini_path(folder))) {
    state.color.source_folder = state.color.tool_folder;
    write_default_process_ini(folder);
  }
  if (!fs::exists(observer_ini_path(folder))) {
    state.color.source_folder = state.color.tool_folder;
    write_default_observer_ini(folder);
  }
}

void read_settings_files(ToolState& state, const std::string& folder, StartupResult& result) {
  load_process_ini(folder, state.process);
  normalise_process_settings(state.process);
  try {
    save_process_ini(folder, state.process);
  } catch (const std::exception& error) {
    // The settings stand as read; the next save of the file writes them (a full disk, a folder
    // that is not writable).
    result.unsaved.push_back(error.what());
  }
  load_observer_ini(folder, state.observer);
  result.notices = load_color_ini(folder, state.color);
}

void take_clock(ToolState& state, const Clock& clock) {
  state.clock = read_clock(clock);
  state.live_month = state.clock.month;
  state.chosen_month = state.clock.month;
  state.chosen_year = state.clock.year;
}

void run_steps(ToolState& state, const std::string& start_folder, const Clock& clock,
               StartupResult& result) {
  state.process.hrofft_original_count = "N";
  state.process.autorun = "N";
  state.color.os = platform::process::system_name();
  state.color.tool_folder = state.color.source_folder = start_folder;
  state.observer.name = "Name";
  create_missing_settings_files(state, start_folder);
  read_settings_files(state, start_folder, result);
  // Only now is the tool folder known, so the sub-folders go where the files will be written.
  if (auto error = make_sub_folders(state.color.tool_folder)) {
    result.error = *error;
    return;
  }
  take_clock(state, clock);
  // The tool folder may be another one now; its PROCESS.INI is held to the same limits.
  load_process_ini(state.color.tool_folder, state.process);
  normalise_process_settings(state.process);
  result.autorun_due =
      state.process.autorun == "Y" &&
      std::filesystem::exists(month_count_path(state, state.clock.month, state.clock.year));
}

}  // namespace

StartupResult start_up(ToolState& state, const std::string& start_folder, const Clock& clock) {
  StartupResult result;
  try {
    run_steps(state, without_trailing_slash(start_folder), clock, result);
  } catch (const std::exception& error) {
    result.error = error.what();
  }
  return result;
}

}  // namespace varigon
