// Flags raised from other threads (the sound thread, the GUI) while the interpreter tests and
// acknowledges them: a counted raise is seen exactly once, and acknowledging one context's flag
// never takes another's with it.
#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

#include "analyser/audio/circuit/script_flags.h"
#include "analyser/audio/circuit/script_test_support.h"
#include "analyser/scripting/cli_errors.h"

namespace {

constexpr int kRaises = 20000;
constexpr int kSoundSlot = 13;  // acknowledged in the command window's context
constexpr int kGuiSlot = 4;     // and in the conditional actions' context
constexpr int kIdleSlot = 7;    // raised once, never acknowledged

uint16_t Bit(int slot) { return static_cast<uint16_t>(1u << slot); }

std::atomic<bool> stop{false};  // set when the sound thread is to end, or the interpreter failed

// The sound thread raises its event with every block, as fast as it can.
void RaiseContinuously() {
  while (!stop.load()) ScriptFlags_Set(SCRIPT_FLAG_EVENTS, Bit(kSoundSlot));
}

// The GUI raises its event, waits until the interpreter acknowledged it, and again after a
// pause of varying length, so that its raises fall on every point of the interpreter's work.
void RaiseAndAwait(std::atomic<bool>* done) {
  std::minstd_rand random(12345);
  for (int i = 0; i < kRaises && !stop.load(); i++) {
    for (unsigned pause = random() % 2048; pause > 0; --pause) {
      std::atomic_signal_fence(std::memory_order_seq_cst);  // a pause the compiler keeps
    }
    ScriptFlags_Set(SCRIPT_FLAG_EVENTS, Bit(kGuiSlot));
    while ((ScriptFlagWords[SCRIPT_FLAG_EVENTS].load() & Bit(kGuiSlot)) && !stop.load())
      std::this_thread::yield();
  }
  done->store(true);
}

using ScriptFlagsThreadsTest = ScriptTest;

TEST_F(ScriptFlagsThreadsTest, RaisesFromOtherThreadsAreNeverLost) {
  ScriptFlags_Set(SCRIPT_FLAG_EVENTS, Bit(kIdleSlot));
  stop = false;
  std::atomic<bool> guiDone{false};
  std::thread sound(RaiseContinuously);
  std::thread gui(RaiseAndAwait, &guiDone);
  int soundSeen = 0;
  int guiSeen = 0;
  const auto poll = [&](int slot, int* seen) {
    const EvalResult r = Evaluate("event(,r)", slot);
    if (r.error != CLI_OK) stop = true;
    *seen += static_cast<int>(r.number);
  };
  while (!guiDone.load() && !stop.load()) {
    poll(kSoundSlot, &soundSeen);
    poll(kGuiSlot, &guiSeen);
  }
  stop = true;
  sound.join();
  gui.join();
  poll(kGuiSlot, &guiSeen);  // nothing is left to see
  EXPECT_EQ(guiSeen, kRaises);
  EXPECT_GT(soundSeen, 0);
  EXPECT_EQ(Evaluate("event()", kIdleSlot).number, 1.0);
  EXPECT_EQ(ScriptFlagWords[SCRIPT_FLAG_EVENTS].load() & ~Bit(kSoundSlot), Bit(kIdleSlot));
}

}  // namespace
