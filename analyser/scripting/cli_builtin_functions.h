// The built-in names of expressions (constants, maths, time, text and state functions) and the
// names of functions that other parts of the interpreter serve. For the function evaluator.
#pragma once

#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_value.h"

// Tries the built-in names at the cursor. When one matches, *matched is set, the cursor moves
// behind the call and its result is given; else *matched is false and nothing moves.
int CLI_EvalBuiltinFunction(T_CLI_Context* context, T_CLI_Value* value, bool* matched);
