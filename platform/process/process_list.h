// The list of running processes, read from /proc.
#pragma once

#include <string>

namespace platform::process {

// True when a process runs whose executable matches `name`, compared in upper case: first the
// file-name part of the executable's path, else the whole path. Processes whose executable
// cannot be read (other users') are passed over.
bool process_running(const std::string& name);

}  // namespace platform::process
