// The clock module's whole state (clock.h, clock_source.h). Other subsystems read the TIM_ names
// of clock.h, which stand for fields of this record.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

struct T_ClockSource;

inline constexpr int TIM_RING_SLOTS = 16;
inline constexpr int TIM_RING_LINE_SIZE = 88;  // NUL included

struct T_TimState {
  // Read by other subsystems; each has one writer at a time.
  std::atomic<int> timeZoneFromOS{1};             // 1: TIM_Init takes the offset from the system
  std::atomic<double> timeZoneOffset_sec{0.0};    // local time minus UTC, s, for display
  std::atomic<double> counterPeriod_sec{1.0};     // seconds per counter tick; 1.0 at load
  std::atomic<double> utcAtCounterZero{0.0};      // UTC that belongs to counter value 0
  std::atomic<int> systemClockSettingEnabled{0};  // setting the computer's clock is allowed

  // The refinement of "now", guarded by refinementLock: the system time seen last and the
  // counter value taken when it last changed (0 = none yet).
  int64_t lastSystemTime_ns = 0;
  int64_t counterAtLastChange = 0;
  std::mutex refinementLock;

  // The disciplined time scale: a disciplined time is a local time stamp + offset + correction.
  std::atomic<double> discOffset{0.0};      // s
  std::atomic<double> discCorrection{0.0};  // s
  std::atomic<double> discIntegrator{0.0};  // steering integrator, -50..+50
  std::atomic<double> discLastError{0.0};   // s, last error seen by the steering
  std::atomic<int> primaryTimeSource{0};    // 0 audio sampling clock (unsteered), 1 system time
  double previousReference = 0.0;           // UTC of the last steering step; sound thread only

  // The message ring, guarded by ringLock. Empty when both indices are equal, so at most 15
  // lines wait.
  char ringLines[TIM_RING_SLOTS][TIM_RING_LINE_SIZE] = {};
  int ringWriteIndex = 0;
  int ringReadIndex = 0;
  std::mutex ringLock;

  // The clocks installed by TIM_SetClockSource; null: the system's own.
  std::atomic<const T_ClockSource*> clockSource{nullptr};
};

extern T_TimState TIM_State;
