#include "analyser/digimodes/dcf77_test_support.h"

#include <cmath>
#include <cstdint>
#include <new>

#include "analyser/common/clock_source.h"
#include "analyser/digimodes/dcf77_dec.h"

namespace {

int64_t TestClock_ns = 0;
int64_t TestCounter = 0;

const T_ClockSource TestClock = {
    [] { return TestClock_ns; },
    [] { return TestCounter; },
    [] { return int64_t{0}; },
    [](int64_t) { return 0; },
};

}  // namespace

void ClearDcf77() {
  new (&Dcf77Decoder) T_Dcf77Decoder{};
  new (&Dcf77Time) T_Dcf77Time{};
}

void SetTestClock(double unixSeconds) {
  TestClock_ns = static_cast<int64_t>(std::llround(unixSeconds * 1e9));
  TIM_SetClockSource(&TestClock);
}

void SetTestCounter(int64_t ticks) {
  TestCounter = ticks;
  TIM_SetClockSource(&TestClock);
}

void RestoreClock() { TIM_SetClockSource(nullptr); }

std::optional<double> DecodedTimeAt(double now) {
  SetTestClock(now);
  double t = 0.0;
  if (!Dcf77Dec_GetDecodedTime(&t)) return std::nullopt;
  return t;
}
