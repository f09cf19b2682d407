#include "analyser/common/error_history.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "analyser/common/clock.h"
#include "analyser/common/date_time_format.h"
#include "analyser/common/debug_run_log.h"
#include "analyser/common/debugger_output.h"

std::atomic<int> ErrorHistory_OpenRequest{0};
std::atomic<int> AutoOpenErrorWindow{1};

namespace {

constexpr int kStoredCharacters = ERROR_HISTORY_TEXT_SIZE - 2;  // 510
constexpr double kSecondsPerDay = 86400.0;
constexpr int kStampSize = 48;  // twice the longest template, and its NUL

// A ring slot: the line and the number of lines that found the ring full just before it.
struct T_Slot {
  T_ErrorHistoryEntry entry;
  int linesLostBefore;
};

// Guarded by g_lock.
T_Slot g_ring[ERROR_HISTORY_SLOTS];
int g_head = 0;          // next slot to write
int g_tail = 0;          // next slot to read
int64_t g_stampDay = 0;  // UTC day of the last full date stamp
int g_linesLost = 0;     // lines not stored since the last stored line
std::mutex g_lock;

int NextSlot(int index) { return (index + 1) % ERROR_HISTORY_SLOTS; }

// A full ring costs the writer nothing but a count; the reader learns the count at the place
// where the lines went missing.
void StoreOrCount(int level, const char* text) {
  std::lock_guard<std::mutex> lock(g_lock);
  if (NextSlot(g_head) == g_tail) {
    ++g_linesLost;
    return;
  }
  T_Slot& slot = g_ring[g_head];
  slot.entry.level = level;
  size_t length = strnlen(text, kStoredCharacters);
  std::memcpy(slot.entry.text, text, length);
  slot.entry.text[length] = '\0';
  slot.linesLostBefore = g_linesLost;
  g_linesLost = 0;
  g_head = NextSlot(g_head);
}

void FormatLostLinesNotice(T_ErrorHistoryEntry* entry, int count) {
  entry->level = ERROR_LEVEL_WARNING;
  std::snprintf(entry->text, sizeof(entry->text), "%d message(s) lost: the message log was full",
                count);
}

// Writes the stamp of `unixTime` and a blank; gives its length.
int FormatStamp(double unixTime, char* destination) {
  int64_t day = static_cast<int64_t>(unixTime / kSecondsPerDay);
  bool newDay;
  {
    std::lock_guard<std::mutex> lock(g_lock);
    newDay = day != g_stampDay;
    g_stampDay = day;
  }
  UTL_FormatDateAndTime(newDay ? "YYYY-MM-DD hh:mm:ss" : "hh:mm:ss", unixTime, destination);
  size_t length = std::strlen(destination);
  destination[length++] = ' ';
  destination[length] = '\0';
  return static_cast<int>(length);
}

}  // namespace

void ErrorHistory_AddMessage(int level, int /*reserved*/, double unixTime, const char* format,
                             ...) {
  char line[ERROR_HISTORY_TEXT_SIZE];
  if (unixTime == -1.0) unixTime = TIM_GetCurrentUnixDateAndTime();
  int stampLength = 0;
  if (unixTime > 0.0) {
    char stamp[kStampSize];
    stampLength = FormatStamp(unixTime, stamp);
    std::memcpy(line, stamp, static_cast<size_t>(stampLength) + 1);
  }
  line[stampLength] = '\0';
  if (format) {
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line + stampLength, sizeof(line) - static_cast<size_t>(stampLength), format,
                   arguments);
    va_end(arguments);
  }

  if (UseOutputDebugString.load(std::memory_order_relaxed)) DEBUG_OutputDebugString(line);
  StoreOrCount(level, line);
  const char* message = line + stampLength;
  if (*message != '\0' && DEBUG_IsLogfileActive()) DEBUG_Printf("%s", message);
  if (AutoOpenErrorWindow.load(std::memory_order_relaxed) && level >= ERROR_LEVEL_ERROR) {
    ErrorHistory_OpenRequest.store(1);
  }
}

int ErrorHistory_GetNextEntry(T_ErrorHistoryEntry* entry) {
  if (!entry) return 0;
  std::lock_guard<std::mutex> lock(g_lock);
  if (g_tail != g_head) {
    T_Slot& slot = g_ring[g_tail];
    if (slot.linesLostBefore > 0) {
      FormatLostLinesNotice(entry, slot.linesLostBefore);
      slot.linesLostBefore = 0;
      return 1;
    }
    *entry = slot.entry;
    g_tail = NextSlot(g_tail);
    return 1;
  }
  if (g_linesLost > 0) {
    FormatLostLinesNotice(entry, g_linesLost);
    g_linesLost = 0;
    return 1;
  }
  return 0;
}
