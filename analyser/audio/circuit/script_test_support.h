// Test support of the script timers and flags: a fresh interpreter with them registered, and a
// clock that the test sets.
#pragma once

#include <string>

#include "analyser/scripting/cli_test_support.h"

class ScriptTest : public InterpreterTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Executes the line as a command in a context of the slot; CLI_ExecuteLine's result.
  static int Run(const std::string& text, int slot = 13);

  // The clock: UTC Unix seconds, set or moved on.
  static void SetClock(double unixSeconds);
  static void AdvanceClock(double seconds);
  static double Clock();
};
