// Starting other programs: always with an argument vector and never through a shell, so no
// character of an argument (quotes, ";", "|", "$", "`") means anything but itself.
#pragma once

#include <string>
#include <vector>

namespace platform::process {

// Starts arguments[0] (searched in PATH when it holds no "/") with the arguments, detached: the
// child is reaped in the background, the caller does not wait for it. True when the program was
// started; false for an empty vector or when it cannot be run.
bool start_program(const std::vector<std::string>& arguments);

// The desktop's "open" for a file or URL: `xdg-open` with the one argument.
bool open_with_desktop(const std::string& file_or_url);

}  // namespace platform::process
