/*
 * Starts each test at the same clock time, with the script hooks registered before CLI_Init runs,
 * and remembers the time so that it can be advanced.
 */
#include "analyser/audio/circuit/script_test_support.h"

#include "analyser/audio/circuit/script_registration.h"
#include "analyser/scripting/cli_state.h"

double ScriptTest::now_ = 0.0;

void ScriptTest::SetUp() {
  CommandTest::SetUp();
  SetClock(1.7e9);
  ScriptTimersAndFlags_Register();
  CLI_Init();
}

void ScriptTest::SetClock(double unixSeconds) {
  now_ = unixSeconds;
  CommandTest::SetClock(unixSeconds);
}

void ScriptTest::AdvanceClock(double seconds) { SetClock(now_ + seconds); }

double ScriptTest::Clock() { return now_; }
