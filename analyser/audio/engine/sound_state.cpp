// The one instance of the sound module's state.
#include "analyser/audio/engine/sound_state.h"

#include "analyser/common/safe_string.h"

// Holds the module's single state and passes values too large for one atomic between threads: time
// stamps under a sequence counter, status texts under StatusLock.
T_SoundModule SoundModule;

void T_SampleStamp::Store(long double t) {
  const uint32_t s = sequence.load(std::memory_order_relaxed);
  // Odd while a stamp is being replaced: 4 becomes 5, then 6. This needs a single writer per
  // stamp, as the increment is not atomic.
  sequence.store(s + 1, std::memory_order_relaxed);
  const double h = static_cast<double>(t);
  hi.store(h, std::memory_order_release);
  lo.store(static_cast<double>(t - h), std::memory_order_release);
  sequence.store(s + 2, std::memory_order_release);
}

long double T_SampleStamp::Load() const {
  for (;;) {
    const uint32_t s = sequence.load(std::memory_order_acquire);
    const double h = hi.load(std::memory_order_acquire);
    const double l = lo.load(std::memory_order_acquire);
    // An odd or changed count means a mixed pair, so the loop reads again.
    if ((s & 1) == 0 && sequence.load(std::memory_order_relaxed) == s) {
      return static_cast<long double>(h) + l;
    }
  }
}

void SOUND_SetStatusText(char (&status)[128], const char* text) {
  std::lock_guard<std::mutex> lock(SoundModule.Thread.StatusLock);
  SafeStrCopy(status, text, sizeof status);
}

std::string SOUND_StatusText(const char (&status)[128]) {
  std::lock_guard<std::mutex> lock(SoundModule.Thread.StatusLock);
  return status;
}
