/*
 * Supplies the POSIX clocks as the default source and lets another one replace them through a
 * single atomic pointer in TIM_State. The release store pairs with the acquire load, so a thread
 * that sees a new source also sees the contents written before it was installed.
 */
#include "analyser/common/clock_source.h"

#include <atomic>
#include <ctime>

#include "analyser/common/clock_state.h"

namespace {

int64_t ReadClock_ns(clockid_t clock) {
  timespec ts{};
  clock_gettime(clock, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

int64_t ReadSystemUtc_ns() { return ReadClock_ns(CLOCK_REALTIME); }

// CLOCK_MONOTONIC stands in for the performance counter: it never jumps with the wall clock.
int64_t ReadMonotonic_ns() { return ReadClock_ns(CLOCK_MONOTONIC); }

int64_t MonotonicFrequency() { return 1000000000; }

int SetSystemUtc_ns(int64_t utc_ns) {
  timespec ts{};
  // Division truncates towards zero, so -1 ns first gives 0 s and -1 ns. The borrow below turns
  // that into -1 s and 999999999 ns, as clock_settime rejects negative nanoseconds.
  ts.tv_sec = static_cast<time_t>(utc_ns / 1000000000);
  ts.tv_nsec = static_cast<long>(utc_ns % 1000000000);
  if (ts.tv_nsec < 0) {
    ts.tv_nsec += 1000000000;
    --ts.tv_sec;
  }
  return clock_settime(CLOCK_REALTIME, &ts) == 0 ? 1 : 0;
}

const T_ClockSource kSystemClocks = {ReadSystemUtc_ns, ReadMonotonic_ns, MonotonicFrequency,
                                     SetSystemUtc_ns};

}  // namespace

const T_ClockSource& TIM_GetClockSource() {
  const T_ClockSource* source = TIM_State.clockSource.load(std::memory_order_acquire);
  return source ? *source : kSystemClocks;
}

void TIM_SetClockSource(const T_ClockSource* source) {
  TIM_State.clockSource.store(source, std::memory_order_release);
}
