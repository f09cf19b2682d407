// The sound thread: one block of input per loop from the selected source, stamped with its block
// record, through the processing chain to the outputs; it paces itself when nothing blocks,
// re-opens stalled inputs and counts errors. Made suspended by the GUI and resumed once the
// devices are set up; ended by SOUND_TerminateAndDeleteThread.
//
// The GUI never frees or replaces what the thread uses while it runs a block: it parks the thread
// at the top of its loop (SOUND_ParkThread), does its work and releases it. The thread reads the
// settings only from its own copy (sound_settings_view.h).
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

class TSoundThread {
 public:
  explicit TSoundThread(bool createSuspended);
  // Joins the thread; the caller has made sure it left its loop.
  ~TSoundThread();
  TSoundThread(const TSoundThread&) = delete;
  TSoundThread& operator=(const TSoundThread&) = delete;

  void Resume();
  bool IsSuspended() const;
  // Leaves the thread running on its own (a stuck thread: it and its objects stay alive).
  void Abandon();

 private:
  void Run();
  void Execute();

  mutable std::mutex m_Mutex;
  std::condition_variable m_Resumed;
  bool m_Running = false;  // resumed
  bool m_Abandoned = false;
  std::thread m_Thread;
};

// The nice value for AudioThreadPriority: -3 -> 10, -2 -> 5, -1 -> 0, 1 -> -5, 2 -> -10; 0 or any
// other value: 0 for a plug-in, SDR-IQ or Perseus input, else -5.
int SoundThreadNiceValue(int priority, bool pluginOrReceiverInput);

// 1 when the thread left its loop (or there was none), 0 when it was stuck (then nothing is freed
// and the thread object stays).
int SOUND_TerminateAndDeleteThread();
bool IsSoundThreadRunning();
const char* GetThreadName(int kind);

// GUI thread: holds the thread at the top of its loop. True when it is parked (or no thread
// runs); false when it did not park within the time-out (it is then released again).
bool SOUND_ParkThread();
// GUI thread: asks the thread to hold at the top of its loop without waiting for it. True when it
// holds there now (or no thread runs): the caller does its work and releases it. False while it
// has not got there yet: the caller asks again on its next tick, and releases it if it no longer
// needs it. A thread inside a read that times out would hold a waiting GUI for the time-out.
bool SOUND_TryParkThread();
void SOUND_ReleaseThread();
// True while the GUI holds (or asks to hold) the thread.
bool SOUND_IsThreadHeld();

// The sound thread's steps (sound_thread_input.cpp, sound_thread_output.cpp).
struct T_SoundLoop {
  bool Waited = false;       // slept (pacing, idle): the output need not wait any more
  bool ReadBlocked = false;  // a device read, which waits for its data: no idle sleep
  bool GotInput = false;
  bool OutputWritten = false;
  bool DidIo = false;  // I/O that does not block: files, FIFOs, network
  bool Retried = false;
  bool Rewound = false;  // a looped file started again: the next block is index 0
  int OutputCount = 0;
};
// Reads the block into the input arrays; false when the loop must end (terminate request).
bool SoundThd_ReadInput(T_SoundLoop* loop);
void SoundThd_WriteOutput(T_SoundLoop* loop);
void SoundThd_Pace(T_SoundLoop* loop);
// Monotonic nanoseconds.
int64_t SoundThd_Now_ns();
// Sleeps until the monotonic time (ns).
void SoundThd_SleepUntil(int64_t ns);
