#include "analyser/receivers/calibration/pulse_messages.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "analyser/common/date_time_format.h"
#include "analyser/receivers/gps/seqlock_record.h"

std::atomic<int> PulseDet_ShowDebugPage{0};

namespace {

constexpr int kStampLength = 23;  // "YYYY-MM-DD hh:mm:ss.ss "

struct T_PulseMessageLine {
  char text[PULSE_MESSAGE_CHARS];
};

// The ring: the write counter moves only in the sound thread, the read counter in the reader and
// in a clear; both count on without wrapping (slot = counter mod 256).
struct T_PulseMessageRing {
  CSeqlockRecord<T_PulseMessageLine> lines[PULSE_MESSAGE_SLOTS];
  std::atomic<uint32_t> written{0};
  std::atomic<uint32_t> read{0};
  std::atomic<int> repeats[PULSE_MSG_KINDS] = {};
};
T_PulseMessageRing Ring;

void Write(double unixTime, const char* format, va_list arguments) {
  T_PulseMessageLine line{};
  int used = 0;
  if (unixTime > 0.0) {
    char stamp[2 * kStampLength + 1];
    UTL_FormatDateAndTime("YYYY-MM-DD hh:mm:ss.ss ", unixTime, stamp);
    std::memcpy(line.text, stamp, kStampLength);
    used = kStampLength;
  }
  std::vsnprintf(line.text + used, sizeof line.text - used, format, arguments);
  const uint32_t n = Ring.written.load(std::memory_order_relaxed);
  Ring.lines[n % PULSE_MESSAGE_SLOTS].publish(line);
  Ring.written.store(n + 1, std::memory_order_release);
}

}  // namespace

void PulseDet_Log(double unixTime, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  Write(unixTime, format, arguments);
  va_end(arguments);
}

void PulseDet_LogLimited(int kind, double unixTime, const char* format, ...) {
  if (kind < 0 || kind >= PULSE_MSG_KINDS) return;
  if (Ring.repeats[kind].load(std::memory_order_relaxed) >= PULSE_MESSAGE_REPEATS) return;
  Ring.repeats[kind].fetch_add(1, std::memory_order_relaxed);
  va_list arguments;
  va_start(arguments, format);
  Write(unixTime, format, arguments);
  va_end(arguments);
}

const char* PulseDet_GetNextMessage() {
  thread_local T_PulseMessageLine copy;
  for (;;) {
    uint32_t r = Ring.read.load(std::memory_order_relaxed);
    const uint32_t w = Ring.written.load(std::memory_order_acquire);
    if (r == w) return nullptr;
    if (w - r > PULSE_MESSAGE_SLOTS) r = w - PULSE_MESSAGE_SLOTS;  // the oldest were overwritten
    copy = Ring.lines[r % PULSE_MESSAGE_SLOTS].read();
    // Overtaken while copying: that slot holds a newer line now; go on with the oldest kept one.
    if (Ring.written.load(std::memory_order_acquire) - r > PULSE_MESSAGE_SLOTS) {
      Ring.read.store(r + 1, std::memory_order_relaxed);
      continue;
    }
    Ring.read.store(r + 1, std::memory_order_relaxed);
    copy.text[PULSE_MESSAGE_CHARS - 1] = '\0';
    return copy.text;
  }
}

void PulseDet_ClearMessages() {
  Ring.read.store(Ring.written.load(std::memory_order_acquire), std::memory_order_relaxed);
  for (std::atomic<int>& n : Ring.repeats) n.store(0, std::memory_order_relaxed);
}
