/*
 * Runs the evaluator at a context's cursor and turns the outcome into the form the caller wants,
 * with a fallback for failures. CLI_EvalExpressionAnsiString makes a bounded copy for
 * CLI_EvalExpressionString, which takes a slot's context, evaluates through CLI_EvalDouble and
 * releases the context. Entries that make their own T_CLI_Value free it after use, whether or not
 * the evaluation failed.
 */
#include "analyser/scripting/cli_eval_entries.h"

#include "analyser/common/safe_string.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_rpn_evaluator.h"
#include "analyser/scripting/cli_state.h"
#include "analyser/scripting/cli_string_eval.h"

namespace {

constexpr int kMostEntryFieldLength = 79;

// The comparison is "more than", so a count of 20 still lets an evaluation start and 21 is
// refused.
bool TooDeep() { return CLI_State.recursionCount > CLI_MAX_EVAL_DEPTH; }

}  // namespace

int CLI_EvalValue(T_CLI_Context* context, T_CLI_Value* value) {
  if (TooDeep()) return CLI_ERR_STACK_DEPTH;
  CLI_DepthGuard guard;
  return CLI_Evaluate(context, value);
}

int CLI_EvalDouble(T_CLI_Context* context, double* result) {
  if (TooDeep()) return CLI_ERR_STACK_DEPTH;
  CLI_DepthGuard guard;
  T_CLI_Value value;
  // An empty expression leaves the value as prepared; starting as a float lets it pass the type
  // check below instead of giving CLI_ERR_TYPE_CONFLICT.
  CLI_InitValue(&value, CLI_TYPE_FLOAT);
  int error = CLI_Evaluate(context, &value);
  *result = 0.0;
  if (error == CLI_OK) {
    if (value.type == CLI_TYPE_INT)
      *result = value.int32;
    else if (value.type == CLI_TYPE_FLOAT)
      *result = value.dbl;
    else
      error = CLI_ERR_TYPE_CONFLICT;
  }
  CLI_FreeValue(&value);
  return error;
}

int32_t CLI_EvalInt(T_CLI_Context* context, int* error) {
  int unused;
  if (!error) error = &unused;
  *error = CLI_OK;
  if (TooDeep()) {
    *error = CLI_ERR_STACK_DEPTH;
    return CLI_INT_ERROR;
  }
  CLI_DepthGuard guard;
  T_CLI_Value value;
  // Starting as void makes an empty expression give CLI_INT_ERROR with error 0, so error alone
  // does not tell that an int was found.
  CLI_InitValue(&value, CLI_TYPE_VOID);
  *error = CLI_Evaluate(context, &value);
  int32_t result = CLI_INT_ERROR;
  if (*error == CLI_OK && value.type == CLI_TYPE_INT) result = value.int32;
  if (*error == CLI_OK && value.type == CLI_TYPE_FLOAT) result = CLI_TruncateToInt(value.dbl);
  CLI_FreeValue(&value);
  return result;
}

int CLI_EvalToText(T_CLI_Context* context, char* text, int size) {
  T_CLI_Value value;
  CLI_InitValue(&value, CLI_TYPE_VOID);
  const int error = CLI_Evaluate(context, &value);
  if (error == CLI_OK) {
    CLI_ValueToText(&value, text, size);
  } else if (text && size > 0) {
    text[0] = '\0';
  }
  CLI_FreeValue(&value);
  return error;
}

double CLI_EvalExpressionString(int slot, const char* text, double defaultValue) {
  T_CLI_Context* context = CLI_GetContext(slot, text);
  if (slot == CLI_SLOT_NUMERIC_ENTRY) {
    context->skip_brackets = 1;
    context->allow_units = 1;
  }
  // The expression can refer to the default as x: with a default of 5, "x + 1" gives 6.
  context->x = defaultValue;
  double result = 0.0;
  if (CLI_EvalDouble(context, &result) != CLI_OK) result = defaultValue;
  CLI_ReleaseContext(context);
  return result;
}

double CLI_EvalExpressionAnsiString(std::string_view text, double defaultValue) {
  if (text.empty()) return defaultValue;
  char copy[kMostEntryFieldLength + 1];
  // A string_view need not end in a zero byte, while the evaluator's entry takes a terminated
  // string.
  SafeStrNCopy(copy, sizeof copy, text.data(), static_cast<int>(text.size()));
  if (!copy[0]) return defaultValue;
  return CLI_EvalExpressionString(CLI_SLOT_NUMERIC_ENTRY, copy, defaultValue);
}

double CLI_EvalWithXYZ(T_CLI_Context* context, double x, double y, double z) {
  // The three arguments stay in the context after the call.
  context->x = x;
  context->y = y;
  context->z = z;
  double result = 0.0;
  return CLI_EvalDouble(context, &result) == CLI_OK ? result : CLI_NO_VALUE;
}
