// The pulse detector's message ring: 256 lines of at most 87 characters that the sound thread
// writes and the calibration window drains on its timer, and the counters that let a message
// that may repeat every second through only 10 times. The ring is one for the module (all
// detectors share it). The counters are atomics, and each slot is a sequence lock, so a reader
// that is overtaken by the writer skips the lines it lost instead of reading half a line.
#pragma once

#include <atomic>

inline constexpr int PULSE_MESSAGE_SLOTS = 256;
inline constexpr int PULSE_MESSAGE_CHARS = 88;  // NUL included
inline constexpr int PULSE_MESSAGE_REPEATS = 10;

// The messages that are limited; each has its own counter.
enum T_PulseMessageKind : int {
  PULSE_MSG_BAD_CONFIGURATION,
  PULSE_MSG_TOO_WEAK,
  PULSE_MSG_NO_NMEA,
  PULSE_MSG_SYNC_MISSING,  // "PulseDet: %s" with "Sync-pulse missing or discarded"
  PULSE_MSG_SYNC_VALID,    // "PulseDet: %s" with "Sync-pulse valid"
  PULSE_MSG_BUFFER_TOO_SMALL,
  PULSE_MSG_FEW_SAMPLES,
  PULSE_MSG_SYNC_IGNORED,
  PULSE_MSG_KINDS
};

// Set by the state dump: the window shows its debug page and clears the flag.
extern std::atomic<int> PulseDet_ShowDebugPage;

// One line into the ring; a positive time puts "YYYY-MM-DD hh:mm:ss.ss " in front. The 257th
// unread line overwrites the oldest.
void PulseDet_Log(double unixTime, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The same, only while the kind's counter is below 10 (the counter then grows).
void PulseDet_LogLimited(int kind, double unixTime, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// The next unread line (valid until the calling thread's next call), or null.
const char* PulseDet_GetNextMessage();
// Everything counts as read, and the limiting counters start again at 0.
void PulseDet_ClearMessages();
