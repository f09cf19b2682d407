/*
 * Runs script expressions against the one global interpreter and puts that interpreter back to a
 * known state around each test. Evaluate copies all it reports into an EvalResult before it gives
 * the value and the context back, and CheckEval compares that result with a table row. The fixture
 * calls Reset on both sides of a test, because contexts, services and handlers outlive it.
 */
#include "analyser/scripting/cli_test_support.h"

#include <cmath>

#include "analyser/scripting/cli_component_table.h"
#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/scripting/cli_services.h"
#include "analyser/scripting/cli_spectrum_source.h"
#include "analyser/scripting/cli_state.h"

EvalResult Evaluate(const std::string& text, int slot) {
  const int freeBefore = CLI_CountFreeStrings(nullptr);
  T_CLI_Context* context = CLI_GetContext(slot, text.c_str());
  T_CLI_Value value;
  CLI_InitValue(&value, CLI_TYPE_VOID);
  EvalResult result;
  result.error = CLI_EvalValue(context, &value);
  result.type = value.type;
  result.integer = value.int32;
  result.number = value.dbl;
  // Copied into the result while the slot is still held; CLI_FreeValue below clears the pointer.
  if (value.type == CLI_TYPE_STRING && value.str) result.text = value.str;
  result.rest = context->cursor;
  CLI_FreeValue(&value);
  CLI_ReleaseContext(context);
  result.leakedStrings = freeBefore - CLI_CountFreeStrings(nullptr);
  return result;
}

void CheckEval(const ExpectedEval& c) {
  SCOPED_TRACE(c.text);
  const EvalResult r = Evaluate(c.text);
  EXPECT_EQ(r.error, c.error);
  EXPECT_EQ(r.leakedStrings, 0);
  if (c.error != CLI_OK) return;
  EXPECT_EQ(r.type, c.type);
  if (c.type == CLI_TYPE_INT) {
    EXPECT_EQ(r.integer, static_cast<int32_t>(c.number));
  } else if (c.type == CLI_TYPE_FLOAT) {
    // The added 1 keeps the tolerance above zero when 0 is expected; for 1000 it is about 1e-9.
    EXPECT_NEAR(r.number, c.number, 1e-12 * (1 + std::fabs(c.number)));
  } else if (c.type == CLI_TYPE_STRING) {
    EXPECT_EQ(r.text, c.string);
  }
}

namespace {

void Reset() {
  // Resets of a context keep these; a test that set them must not hand them to the next.
  for (int slot = 0; slot < CLI_CONTEXT_SLOTS; slot++) {
    T_CLI_Context* context = CLI_GetContext(slot, "");
    context->on_error[0] = '\0';
    context->skip_brackets = context->allow_units = context->in_dialog = 0;
    context->line_flags = 0;
    context->get_line = nullptr;
  }
  // Cleared ahead of CLI_Init, which calls the hooks registered here and would otherwise run those
  // of the finished test.
  CLI_Services = T_CLI_Services{};
  for (int id = 0; id < CLI_HANDLER_COUNT; id++) CLI_RegisterHandler(id, nullptr);
  CLI_SetSpectrumSource(nullptr, nullptr);
  CLI_State.runnerFlags = T_CLI_RunnerFlags{};
  CLI_Init();
}

}  // namespace

void InterpreterTest::SetUp() { Reset(); }

void InterpreterTest::TearDown() {
  // Must come before Reset, since CLI_Init sets the count to 0 and would hide an unbalanced one.
  EXPECT_EQ(CLI_State.recursionCount, 0);
  Reset();
}
