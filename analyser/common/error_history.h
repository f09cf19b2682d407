// The analyser's message log: every module, in every thread, reports what happened through
// ErrorHistory_AddMessage. A line is stamped with its UTC time and waits in a ring of 64 slots
// until the debug window (GUI thread) moves it into its "Error History" page; it also goes to the
// debugger output and to the debug run log when those are on.
#pragma once

#include <atomic>

// Levels of a message.
inline constexpr int ERROR_LEVEL_INFO = 5;
inline constexpr int ERROR_LEVEL_WARNING = 10;
inline constexpr int ERROR_LEVEL_ERROR = 20;
inline constexpr int ERROR_LEVEL_FATAL = 50;

#include "analyser/common/error_history_state.h"

// Set by a message of level 20 or more while AutoOpenErrorWindow is on; the main window's timer
// clears it and opens the "Error History" page.
inline std::atomic<int>& ErrorHistory_OpenRequest = ErrorHistory_State.openRequest;

// The machine setting "SYSTEM" "AutoOpenErrorWindow" (1 by default), kept here.
inline std::atomic<int>& AutoOpenErrorWindow = ErrorHistory_State.autoOpenErrorWindow;

// Formats one line and logs it (printf rules). `reserved` is ignored. `unixTime`: -1 stamps the
// line with "now", a positive value with that UTC time, 0 or below gives no stamp. The stamp is
// "YYYY-MM-DD hh:mm:ss " when the UTC day differs from that of the previous stamp, else
// "hh:mm:ss ". Lines are cut at 511 characters. Callable from any thread; allocates nothing.
// While the ring is full lines are not stored but counted; the count reaches the reader as a
// line of its own at the place where the lines went missing.
void ErrorHistory_AddMessage(int level, int reserved, double unixTime, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// The oldest waiting line: 1 and the entry, or 0 when none waits. Lines come out in the order in
// which they were stored. Meant for the GUI thread (the debug window's timer).
int ErrorHistory_GetNextEntry(T_ErrorHistoryEntry* entry);
