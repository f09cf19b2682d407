#include "analyser/audio/device/pacing_timer.h"

#include <time.h>

#include <cerrno>
#include <system_error>

#include "analyser/common/clock.h"

namespace {

void AddNanoseconds(timespec* t, long ns) {
  t->tv_nsec += ns;
  while (t->tv_nsec >= 1000000000L) {
    t->tv_nsec -= 1000000000L;
    ++t->tv_sec;
  }
}

}  // namespace

bool CSoundPacingTimer::Start(int periodMs) {
  Stop();
  m_StopRequested = false;
  m_Event.Reset();
  try {
    m_Thread = std::thread(&CSoundPacingTimer::Run, this, periodMs > 0 ? periodMs : 1);
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

void CSoundPacingTimer::Stop() {
  if (!m_Thread.joinable()) return;
  m_StopRequested = true;
  m_Thread.join();
}

int64_t CSoundPacingTimer::MicrosecondsSinceTick() const {
  const int64_t tick = m_TickStopwatch.load(std::memory_order_acquire);
  return TIM_ReadStopwatch_us(&tick);
}

void CSoundPacingTimer::Run(int periodMs) {
  // Absolute wake-up times keep the period from drifting by the time each tick takes.
  timespec next;
  clock_gettime(CLOCK_MONOTONIC, &next);
  while (!m_StopRequested.load(std::memory_order_relaxed)) {
    AddNanoseconds(&next, 1000000L * periodMs);
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (now.tv_sec > next.tv_sec + 1) next = now;  // after a stall the ticks start afresh
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr) == EINTR) {
    }
    int64_t tick;
    TIM_StartStopwatch(&tick);
    m_TickStopwatch.store(tick, std::memory_order_release);
    m_Event.Set();
    m_SignalDuration_us.store(static_cast<int>(TIM_ReadStopwatch_us(&tick)),
                              std::memory_order_relaxed);
  }
}
