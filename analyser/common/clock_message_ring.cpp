// The clock module's message ring (clock.h): lines that the sound thread leaves for a window.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "analyser/common/clock.h"
#include "analyser/common/date_time_format.h"

namespace {

constexpr int kSlots = 16;
constexpr int kLineSize = 88;     // NUL included
constexpr int kStampLength = 23;  // "YYYY-MM-DD hh:mm:ss.ss "

// Guarded by g_ringLock. Empty when both indices are equal, so at most 15 lines wait.
char g_lines[kSlots][kLineSize];
int g_writeIndex = 0;
int g_readIndex = 0;
std::mutex g_ringLock;

}  // namespace

void TIM_PrintfToMessageRing(double unixSeconds, const char* format, ...) {
  char line[kLineSize];
  char stamp[2 * kStampLength + 1];
  UTL_FormatDateAndTime("YYYY-MM-DD hh:mm:ss.ss ", unixSeconds, stamp);
  std::memcpy(line, stamp, kStampLength);
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(line + kStampLength, kLineSize - kStampLength, format, arguments);
  va_end(arguments);

  std::lock_guard<std::mutex> lock(g_ringLock);
  std::memcpy(g_lines[g_writeIndex], line, kLineSize);
  g_writeIndex = (g_writeIndex + 1) % kSlots;
  // A full ring gives up its oldest line rather than all of them.
  if (g_writeIndex == g_readIndex) g_readIndex = (g_readIndex + 1) % kSlots;
}

const char* TIM_GetNextRingMessage() {
  thread_local char copy[kLineSize];
  std::lock_guard<std::mutex> lock(g_ringLock);
  if (g_readIndex == g_writeIndex) return nullptr;
  std::memcpy(copy, g_lines[g_readIndex], kLineSize);
  g_readIndex = (g_readIndex + 1) % kSlots;
  return copy;
}
