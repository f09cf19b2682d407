// The message log's whole state (error_history.h): the ring of waiting lines and what the writers
// keep between lines.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

inline constexpr int ERROR_HISTORY_SLOTS = 64;       // ring slots; at most 63 lines wait
inline constexpr int ERROR_HISTORY_TEXT_SIZE = 512;  // bytes of a slot's text, NUL included

struct T_ErrorHistoryEntry {
  int32_t level;                       // as passed to ErrorHistory_AddMessage
  char text[ERROR_HISTORY_TEXT_SIZE];  // the first 510 characters of the line, NUL-terminated
};

// A ring slot: the line and the number of lines that found the ring full just before it.
struct T_ErrorHistorySlot {
  T_ErrorHistoryEntry entry;
  int linesLostBefore;
};

struct T_ErrorHistoryState {
  // Guarded by lock.
  T_ErrorHistorySlot ring[ERROR_HISTORY_SLOTS] = {};
  int head = 0;          // next slot to write
  int tail = 0;          // next slot to read
  int64_t stampDay = 0;  // UTC day of the last full date stamp
  int linesLost = 0;     // lines not stored since the last stored line
  std::mutex lock;

  std::atomic<int> openRequest{0};          // ErrorHistory_OpenRequest
  std::atomic<int> autoOpenErrorWindow{1};  // AutoOpenErrorWindow
};

extern T_ErrorHistoryState ErrorHistory_State;
