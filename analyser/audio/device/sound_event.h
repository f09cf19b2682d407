// An auto-reset event: Set wakes one waiter (or the next one to wait) and is consumed by it.
// The device callbacks set it; the reader and the writer of the device layer wait on it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

class CSoundEvent {
 public:
  void Set() {
    {
      std::lock_guard<std::mutex> guard(m_lock);
      m_signalled = true;
    }
    m_changed.notify_one();
  }
  void Reset() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_signalled = false;
  }
  // True when the event was set within `ms` milliseconds (it is then reset again).
  bool Wait(int ms) {
    std::unique_lock<std::mutex> guard(m_lock);
    const bool set = m_changed.wait_for(guard, std::chrono::milliseconds(ms > 0 ? ms : 0),
                                        [this] { return m_signalled; });
    m_signalled = false;
    return set;
  }

 private:
  std::mutex m_lock;
  std::condition_variable m_changed;
  bool m_signalled = false;
};
