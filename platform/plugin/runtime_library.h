// Run-time libraries: shared objects opened by path while the program runs, in place of the
// DLLs that plug-in interfaces were written for. The caller keeps the handle and closes it.
#pragma once

#include <string>

namespace platform::plugin {

// Opens the shared library at `path` with every symbol resolved at once and none of them made
// visible to other libraries. A path without a "/" is refused rather than looked for in the
// system's library folders, so only the file the caller names is ever opened. Gives the handle,
// or null with the reason in *error (when given).
void* open_library(const char* path, std::string* error);

// The address of the exported symbol `name`, or null when the library has none of that name.
void* find_symbol(void* library, const char* name);

// Closes a handle of open_library or host_program; null is ignored.
void close_library(void* library);

// A handle of the running program itself, through which its own and its libraries' exported
// symbols can be found; null when the system refuses it.
void* host_program();

}  // namespace platform::plugin
