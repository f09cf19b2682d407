/*
 * Formats log lines and hands them from the writing threads to the reader through the ring in
 * ErrorHistory_State. ErrorHistory_AddMessage builds the line on its own stack and takes the lock
 * just to compare the stamp day and to fill a slot, so formatting and the debug outputs run
 * outside it. ErrorHistory_GetNextEntry empties the ring in order and slips in a notice where
 * lines were lost.
 */
#include "analyser/common/error_history.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "analyser/common/clock.h"
#include "analyser/common/date_time_format.h"
#include "analyser/common/debug_run_log.h"
#include "analyser/common/debugger_output.h"

// Constant initialisation makes the log usable before dynamic initialisers run, so static objects
// may log from their constructors.
constinit T_ErrorHistoryState ErrorHistory_State;

namespace {

constexpr int kStoredCharacters = ERROR_HISTORY_TEXT_SIZE - 2;  // 510
constexpr double kSecondsPerDay = 86400.0;
constexpr int kStampSize = 48;  // twice the longest template, and its NUL

constexpr T_ErrorHistoryState& messageLog = ErrorHistory_State;

int NextSlot(int index) { return (index + 1) % ERROR_HISTORY_SLOTS; }

// A full ring costs the writer nothing but a count; the reader learns the count at the place
// where the lines went missing.
void StoreOrCount(int level, const char* text) {
  std::lock_guard<std::mutex> lock(messageLog.lock);
  // One slot stays free, since head == tail means empty: with tail 0 and head 63 the ring is full.
  if (NextSlot(messageLog.head) == messageLog.tail) {
    ++messageLog.linesLost;
    return;
  }
  T_ErrorHistorySlot& slot = messageLog.ring[messageLog.head];
  slot.entry.level = level;
  size_t length = strnlen(text, kStoredCharacters);
  std::memcpy(slot.entry.text, text, length);
  slot.entry.text[length] = '\0';
  // The first line stored after a gap carries the count of the gap.
  slot.linesLostBefore = messageLog.linesLost;
  messageLog.linesLost = 0;
  messageLog.head = NextSlot(messageLog.head);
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
    // Compared and set under one lock, so that of two threads entering a new day only one writes
    // the date.
    std::lock_guard<std::mutex> lock(messageLog.lock);
    newDay = day != messageLog.stampDay;
    messageLog.stampDay = day;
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
    // The size includes the NUL: after a stamp of 9 characters, 502 characters of the message fit.
    std::vsnprintf(line + stampLength, sizeof(line) - static_cast<size_t>(stampLength), format,
                   arguments);
    va_end(arguments);
  }

  if (UseOutputDebugString.load(std::memory_order_relaxed)) DEBUG_OutputDebugString(line);
  StoreOrCount(level, line);
  const char* message = line + stampLength;
  // Passed through "%s", so that a percent sign in the message is not read as a conversion.
  if (*message != '\0' && DEBUG_IsLogfileActive()) DEBUG_Printf("%s", message);
  // Does not depend on the line having been stored: an error lost to a full ring still asks for
  // the page.
  if (messageLog.autoOpenErrorWindow.load(std::memory_order_relaxed) &&
      level >= ERROR_LEVEL_ERROR) {
    messageLog.openRequest.store(1);
  }
}

int ErrorHistory_GetNextEntry(T_ErrorHistoryEntry* entry) {
  if (!entry) return 0;
  std::lock_guard<std::mutex> lock(messageLog.lock);
  if (messageLog.tail != messageLog.head) {
    T_ErrorHistorySlot& slot = messageLog.ring[messageLog.tail];
    // The notice goes out first and tail stays; with the count now 0, the next call gives the line
    // itself.
    if (slot.linesLostBefore > 0) {
      FormatLostLinesNotice(entry, slot.linesLostBefore);
      slot.linesLostBefore = 0;
      return 1;
    }
    *entry = slot.entry;
    messageLog.tail = NextSlot(messageLog.tail);
    return 1;
  }
  // Lines lost after the last stored one have no slot to carry their count, so it is reported once
  // the ring is empty.
  if (messageLog.linesLost > 0) {
    FormatLostLinesNotice(entry, messageLog.linesLost);
    messageLog.linesLost = 0;
    return 1;
  }
  return 0;
}
