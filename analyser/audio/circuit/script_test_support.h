// Test support of the script timers and flags: the interpreter of the command tests with the
// timers and flags registered, and its clock moved on by the test.
#pragma once

#include "analyser/scripting/cli_command_test_support.h"

class ScriptTest : public CommandTest {
 protected:
  void SetUp() override;

  // The clock: UTC Unix seconds, set or moved on.
  static void SetClock(double unixSeconds);
  static void AdvanceClock(double seconds);
  static double Clock();

 private:
  static double now_;
};
