// File names of the FFT filters' settings (".frs" files, plug-in libraries) as paths to open.
// GUI thread (the data-files folder's path comes from a shared buffer of the settings store).
#pragma once

#include <string>

// "\" read as "/" (names from Windows settings), and a relative name taken in the data-files
// folder; an absolute name, or any name while no data-files folder is set, stays as it is. The
// result is an analyser text (Windows-1252).
std::string FilterCtrl_ResolvePath(const char* name);

// FilterCtrl_ResolvePath as the system's (UTF-8) file name; empty when it does not fit.
std::string FilterCtrl_SystemPath(const char* name);
