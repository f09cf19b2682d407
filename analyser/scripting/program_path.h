// Where a program that the analyser starts lies: a name with a '/' as it is, any other in the
// folders of PATH, the way the system's own program start looks for it.
#pragma once

#include <string>

// The executable's path, or "" with the reason (an errno value: ENOENT when there is none,
// EACCES when it may not be run) in *error.
std::string FindExecutable(const std::string& program, int* error);
