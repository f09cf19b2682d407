// The periodic tick that paces the senders of serial and network audio (5 ms for serial ports,
// 2 ms for sockets): a thread of its own wakes at every period on the monotonic clock and sets an
// auto-reset event, which the sender waits for.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

#include "analyser/audio/device/sound_event.h"

class CSoundPacingTimer {
 public:
  CSoundPacingTimer() = default;
  ~CSoundPacingTimer() { Stop(); }
  CSoundPacingTimer(const CSoundPacingTimer&) = delete;
  CSoundPacingTimer& operator=(const CSoundPacingTimer&) = delete;

  // Stops a running timer and starts one with the period; false when its thread cannot start.
  bool Start(int periodMs);
  // Ends the timer thread and waits for it.
  void Stop();
  bool IsRunning() const { return m_Thread.joinable(); }

  // Waits up to ms for a tick; true when one came since the last wait.
  bool WaitForTick(int ms) { return m_Event.Wait(ms); }
  // Microseconds since the latest tick was signalled (the timer-to-thread latency).
  int64_t MicrosecondsSinceTick() const;
  // Microseconds the latest signalling took.
  int SignalDuration_us() const { return m_SignalDuration_us.load(std::memory_order_relaxed); }

 private:
  void Run(int periodMs);

  CSoundEvent m_Event;
  std::thread m_Thread;
  std::atomic<bool> m_StopRequested{false};
  std::atomic<int64_t> m_TickStopwatch{0};  // high-resolution counter at the latest tick
  std::atomic<int> m_SignalDuration_us{0};
};
