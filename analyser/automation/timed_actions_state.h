// The state of the periodic action's and the schedule's due checks and of the main timer's step
// that runs them. Lives as long as the program.
#pragma once

#include <cstdint>

struct T_TimedActionsState {
  double nextPeriodicDue;         // Unix seconds; 0 until the next check computes it
  int32_t lastScheduleSecond;     // second of the day seen by the previous schedule check; -1
  int32_t nextScheduleEntry;      // entry due next within 5939 s; -1 none
  int32_t secondsToNextSchedule;  // how far away it is; -1 none
  // The main timer's step.
  int64_t lastDisplaySecond;  // display second of the previous tick; INT64_MIN before the first
  int64_t lastUtcSecond;      // UTC second of the previous tick
  int64_t lastCounter;        // monotonic counter at the previous tick
  int32_t lastCountdown;      // seconds last shown in the status; -1 none
};

extern T_TimedActionsState TA_State;
