// The start of the data tool, as far as it does not need the window: settings files, folders,
// clock and the test for the live mode to resume.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "datatool/clock.h"
#include "datatool/tool_state.h"

namespace varigon {

struct StartupResult {
  std::optional<std::string> error;  // the message that stopped the start-up at its step
  std::vector<std::string> notices;  // settings that were refused and replaced
  std::vector<std::string> unsaved;  // settings files that could not be written; the start went
                                     // on with what it read
  bool autorun_due = false;          // the live mode named by [Process] is to be resumed
};

// Starts in `start_folder` (the program folder): creates the settings files that are missing
// there, reads and normalises PROCESS.INI, reads OBSERVER.INI and then COLOR.INI (which may name
// another tool folder), makes the sub-folders of the tool folder, takes the clock's month as the
// live and the chosen month and reads PROCESS.INI of the tool folder. The state keeps what was
// reached when a step fails.
StartupResult start_up(ToolState& state, const std::string& start_folder, const Clock& clock);

}  // namespace varigon
