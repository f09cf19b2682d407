// The clock module's message ring (clock.h): lines that the sound thread leaves for a window.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "analyser/common/clock.h"
#include "analyser/common/date_time_format.h"

namespace {

constexpr int kSlots = TIM_RING_SLOTS;
constexpr int kLineSize = TIM_RING_LINE_SIZE;
constexpr int kStampLength = 23;  // "YYYY-MM-DD hh:mm:ss.ss "

constexpr T_TimState& tim = TIM_State;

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

  std::lock_guard<std::mutex> lock(tim.ringLock);
  std::memcpy(tim.ringLines[tim.ringWriteIndex], line, kLineSize);
  tim.ringWriteIndex = (tim.ringWriteIndex + 1) % kSlots;
  // A full ring gives up its oldest line rather than all of them.
  if (tim.ringWriteIndex == tim.ringReadIndex) tim.ringReadIndex = (tim.ringReadIndex + 1) % kSlots;
}

const char* TIM_GetNextRingMessage() {
  thread_local char copy[kLineSize];
  std::lock_guard<std::mutex> lock(tim.ringLock);
  if (tim.ringReadIndex == tim.ringWriteIndex) return nullptr;
  std::memcpy(copy, tim.ringLines[tim.ringReadIndex], kLineSize);
  tim.ringReadIndex = (tim.ringReadIndex + 1) % kSlots;
  return copy;
}
