// The name of the operating system, as the programs record it beside their data.
#pragma once

#include <string>

namespace platform::process {

// The kernel's name and release, for example "Linux 6.1.0-18-amd64"; "Unknown" when the system
// does not say.
std::string system_name();

}  // namespace platform::process
