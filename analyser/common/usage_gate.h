// CUsageGate: lets the thread that re-creates or frees a buffer wait until no other
// thread is inside a call that uses it, without locks on the audio path.
#pragma once

#include <atomic>

// Calls enter through a Pass; Close() stops new calls from getting in and waits until
// the calls inside have left; Open() lets calls in again. Enter and Close use
// sequentially consistent operations so that either the call sees the gate closed or
// Close sees the call inside.
class CUsageGate {
 public:
  class Pass {
   public:
    explicit Pass(CUsageGate& gate) : m_gate(gate) {
      m_gate.m_users.fetch_add(1);
      m_open = m_gate.m_open.load() != 0;
    }
    ~Pass() {
      if (m_gate.m_users.fetch_sub(1) == 1) m_gate.m_users.notify_all();
    }
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;
    // True when the gate was open as the call came in: the set-up may be used.
    bool Open() const { return m_open; }

   private:
    CUsageGate& m_gate;
    bool m_open;
  };

  void Close() {
    m_open.store(0);
    for (int users = m_users.load(); users != 0; users = m_users.load()) m_users.wait(users);
  }
  void Open() { m_open.store(1); }
  // For long loops inside a call: false once Close has been asked for.
  bool StillOpen() const { return m_open.load(std::memory_order_relaxed) != 0; }

 private:
  std::atomic<int> m_open{0};
  std::atomic<int> m_users{0};
};
