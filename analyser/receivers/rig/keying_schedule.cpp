/*
 * Carries out timed PTT and CW-key line changes from a fixed table of events. ScheduleKeyingEvent
 * fills a free entry, and the timer thread calls KeyingTimer_Callback, which compares active
 * entries with the Unix clock, sets the line and frees the entry. Scheduling does not start the
 * thread itself: the first event raises a start request, which Keying_TakeStartRequest hands over.
 * The shared state is atomic except for the thread handle and the period, so the start, stop and
 * statistics calls must not run at the same time.
 */
#include "analyser/receivers/rig/keying_schedule.h"

#include <time.h>

#include <atomic>
#include <thread>

#include "analyser/common/clock.h"
#include "analyser/common/error_history.h"
#include "analyser/receivers/rig/serial_ports.h"

namespace {

// An entry goes from free to claimed to active and back to free. The claimed state keeps other
// schedulers out while the timer still ignores the half-written entry.
constexpr int kFree = 0, kClaimed = 2, kActive = 1;
constexpr double kTooFarAhead_s = 60.0;
constexpr int kRates[] = {100, 50, 20};

struct T_KeyingEvent {
  std::atomic<int> state{kFree};
  std::atomic<double> time{0.0};  // Unix s UTC
  std::atomic<int> type{0};       // 1 PTT on, 2 PTT off, 3 CW key on, 4 CW key off
};

struct T_KeyingModule {
  T_KeyingEvent events[SERIAL_KEYING_ENTRIES];
  std::atomic<bool> scheduleInUse{false};
  std::atomic<bool> startRequested{false};
  std::atomic<bool> notBusy{true};
  std::atomic<int> calls{0}, skipped{0}, discardedAhead{0};
  std::atomic<bool> stop{false};
  std::thread timer;
  double period_s = 0.0;
};
T_KeyingModule Keying;

void Execute(int type) {
  switch (type) {
    case 1:
      SetPttLine(1);
      break;
    case 2:
      SetPttLine(0);
      break;
    case 3:
      SetCwKeyLine(1);
      break;
    case 4:
      SetCwKeyLine(0);
      break;
    default:
      break;
  }
}

void AddNanoseconds(timespec* t, long ns) {
  t->tv_nsec += ns;
  while (t->tv_nsec >= 1000000000L) {
    t->tv_nsec -= 1000000000L;
    ++t->tv_sec;
  }
}

bool Before(const timespec& a, const timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

void TimerLoop(long period_ns) {
  timespec next{};
  clock_gettime(CLOCK_MONOTONIC, &next);
  while (!Keying.stop.load()) {
    AddNanoseconds(&next, period_ns);
    // The deadline is absolute, so sleeping again after a signal interrupts the call does not
    // lengthen the wait.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr) != 0) {
    }
    KeyingTimer_Callback();
    // Deadlines that passed while the machine was busy are not caught up: they count as skipped.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    while (Before(next, now)) {
      AddNanoseconds(&next, period_ns);
      if (Before(next, now)) ++Keying.skipped;
    }
  }
}

}  // namespace

// Frees the entries and flags but neither stops a running timer nor clears the counters.
void Keying_Reset() {
  for (T_KeyingEvent& e : Keying.events) e.state = kFree;
  Keying.scheduleInUse = false;
  Keying.startRequested = false;
}

bool Keying_TakeStartRequest() { return Keying.startRequested.exchange(false); }

int ScheduleKeyingEvent(int type, double unixTime) {
  for (T_KeyingEvent& e : Keying.events) {
    int expected = kFree;
    if (!e.state.compare_exchange_strong(expected, kClaimed, std::memory_order_acquire)) continue;
    e.time.store(unixTime, std::memory_order_relaxed);
    e.type.store(type, std::memory_order_relaxed);
    e.state.store(kActive, std::memory_order_release);
    // Only the change from unused to in use asks for a start; KeyingTimer_Stop clears the flag, so
    // the next event after a stop asks again.
    if (!Keying.scheduleInUse.exchange(true)) Keying.startRequested = true;
    return 1;
  }
  // The table is full, and the event is dropped.
  return 0;
}

void KeyingTimer_Callback() {
  ++Keying.calls;
  // A call that overlaps one still running counts as skipped and leaves the entries alone, so no
  // event is executed twice.
  if (!Keying.notBusy.exchange(false)) {
    ++Keying.skipped;
    return;
  }
  const double now = TIM_GetCurrentUnixDateAndTime();
  for (T_KeyingEvent& e : Keying.events) {
    if (e.state.load(std::memory_order_acquire) != kActive) continue;
    const double time = e.time.load(std::memory_order_relaxed);
    const double ahead = time - now;
    // A negative time frees the entry without touching a line. At now = 1000.0, an event for
    // 1000.5 stays active, while one for 1060.0 is 60 s ahead and is discarded.
    if (time < 0) {
      e.state.store(kFree, std::memory_order_release);
    } else if (ahead <= 0) {
      Execute(e.type.load(std::memory_order_relaxed));
      e.state.store(kFree, std::memory_order_release);
    } else if (ahead >= kTooFarAhead_s) {
      e.state.store(kFree, std::memory_order_release);
      ++Keying.discardedAhead;
      ErrorHistory_AddMessage(10, 0, -1,
                              "Keying event %d discarded: scheduled %.1f s ahead (60 s or more)",
                              e.type.load(std::memory_order_relaxed), ahead);
    }
  }
  Keying.notBusy = true;
}

int KeyingTimer_StartAtRate(int callsPerSecond) {
  if (callsPerSecond <= 0) return 0;
  // Assigning to a std::thread that is still joinable ends the program, so the old thread is
  // joined first, and stop is cleared again before the new one reads it.
  if (Keying.timer.joinable()) {
    Keying.stop = true;
    Keying.timer.join();
  }
  Keying.stop = false;
  Keying.period_s = 1.0 / callsPerSecond;
  Keying.notBusy = true;
  Keying.timer = std::thread(TimerLoop, 1000000000L / callsPerSecond);
  return 1;
}

int KeyingTimer_Start() {
  Keying.startRequested = false;
  for (int rate : kRates) {
    if (KeyingTimer_StartAtRate(rate)) return 1;
  }
  return 0;
}

// Must not be called from the timer thread, which cannot join itself. Events still active stay in
// the table.
void KeyingTimer_Stop() {
  Keying.scheduleInUse = false;
  if (Keying.timer.joinable()) {
    Keying.stop = true;
    Keying.timer.join();
  }
}

T_KeyingTimerStats KeyingTimer_GetStats() {
  return {Keying.timer.joinable() ? 1 : 0, Keying.period_s, Keying.calls, Keying.skipped,
          Keying.discardedAhead};
}
