// The evaluator of compiled expressions: the reverse-Polish tokens run on a stack of 20 values.
// Operands of different types are both converted to the larger type (void < int < float <
// string); int arithmetic wraps in 32 bits, comparisons and logic give ints, '+' joins strings.
#pragma once

#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_value.h"

inline constexpr int CLI_VALUE_STACK_SIZE = 20;

// Runs the tokens; when exactly one value is left it is copied into the result. Gives 0 or the
// first error: -15 division by zero, -17 type conflict, -21 stack full, -31 missing operands or
// an unknown operator, and -1 when more than one value is left (operands with no operator
// between them). On an error the result is not touched.
int CLI_EvaluateRpn(T_CLI_Context* context, const T_CLI_Value* tokens, int count,
                    T_CLI_Value* result);

// Compiles the expression at the cursor and, when it gave at least one token, evaluates it into
// the result; all tokens are released. An empty expression gives 0 and leaves the result as the
// caller prepared it. The cursor stays on the character that ended the expression.
int CLI_CompileAndEvaluate(T_CLI_Context* context, T_CLI_Value* result);

// The same call, the form that the evaluation entries use.
int CLI_Evaluate(T_CLI_Context* context, T_CLI_Value* result);
