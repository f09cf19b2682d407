// Test support: a fresh interpreter for every test, and expressions evaluated to plain results.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "analyser/scripting/cli_value.h"

// What an expression gave.
struct EvalResult {
  int error = 0;
  uint32_t type = CLI_TYPE_VOID;
  int32_t integer = 0;
  double number = 0.0;
  std::string text;
  std::string rest;       // the text from where the cursor stopped
  int leakedStrings = 0;  // pool slots the evaluation took and did not give back
};

// Evaluates the text with CLI_EvalValue in the slot's context into a void value.
EvalResult Evaluate(const std::string& text, int slot = 12);

// What an expression must give: its error and, without one, its type and value (ints compare
// their int32, floats their dbl within 1e-12 relative, strings their text).
struct ExpectedEval {
  const char* text;
  int error;
  uint32_t type;
  double number;
  const char* string;
};

// Evaluates the text and checks the result, and that no pool string was left taken.
void CheckEval(const ExpectedEval& expected);

// Each test starts with an initialised interpreter and no services or handlers registered, and
// leaves the same behind.
class InterpreterTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};
