// The debug run log: a text file that records, line by line with the UTC time of day, what one run
// of the analyser did. Each line is appended with the file opened and closed again, so the file is
// complete up to the last line even when the program dies. It holds at most 2001 lines, the first
// ("Logfile created on ... UTC") included. Lines written before UTL_Init or after the tracked
// heap's exit report are dropped. The heap's complaints and exit report come here through the
// hooks that this module installs when the program is loaded.
#pragma once

#include <atomic>

#include "analyser/common/debug_run_log_state.h"

// Non-zero: every line also goes to the debugger output. A user setting ("GENERAL"), kept here.
inline std::atomic<int>& UseOutputDebugString = DEBUG_RunLogState.useOutputDebugString;

// Deletes the file at `path` and makes it the run log, then writes its first line. A null or
// empty path does nothing; a path longer than 255 characters leaves the run log off.
void DEBUG_StartLogfile(const char* path);

// True while a run log file is set.
bool DEBUG_IsLogfileActive();

// Writes one line "hh:mm:ss.t <text>" + CR LF (the text is cut to fit a line of 1024 bytes).
// Callable from any thread; lines never interleave.
void DEBUG_Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
