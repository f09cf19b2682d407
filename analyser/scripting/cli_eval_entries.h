// The evaluation entries that every other module calls: an expression at a context's cursor (or
// in a text) evaluated to a value, a double, an int or a text. The numeric entries count in
// the recursion count of the interpreter state and refuse to start when more than 20 of them are
// running (-21), which bounds the nesting of function arguments. All leave the cursor behind the
// expression.
#pragma once

#include <cstdint>
#include <string_view>

#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_value.h"

inline constexpr int CLI_MAX_EVAL_DEPTH = 20;
// CLI_EvalInt's result when there is no int.
inline constexpr int32_t CLI_INT_ERROR = static_cast<int32_t>(0x80000001);
inline constexpr double CLI_NO_VALUE = 1e300;  // CLI_EvalWithXYZ's result for a failure

// Evaluates into the caller's value (which keeps what the caller prepared for an empty
// expression). 0 or the error.
int CLI_EvalValue(T_CLI_Context* context, T_CLI_Value* value);

// A numeric expression: an int result is converted. An error gives 0.0 and the error; a void
// or string result gives 0.0 and -17; an empty expression gives 0.0. At the depth limit the
// result is left untouched.
int CLI_EvalDouble(T_CLI_Context* context, double* result);

// The int, or a float truncated toward 0. CLI_INT_ERROR at the depth limit (error -21), on an
// error (its code), and for a void or string result (error 0).
int32_t CLI_EvalInt(T_CLI_Context* context, int* error);

// Evaluates (not counted) and writes the result by CLI_ValueToText into text (size bytes);
// the text is empty on an error. Gives the error code.
int CLI_EvalToText(T_CLI_Context* context, char* text, int size);

// The value of the expression in the text, evaluated in the slot's context with x set to the
// default; the default on any error. Slot 8 (numeric entry fields) applies unit and multiplier
// suffixes and skips a bracketed text after a number.
double CLI_EvalExpressionString(int slot, const char* text, double defaultValue);

// The same for a text object of the windows (in the analyser's 8-bit text): its first 79
// characters in slot 8; an empty text gives the default.
double CLI_EvalExpressionAnsiString(std::string_view text, double defaultValue);

// Evaluates at the context's cursor with x, y and z set; CLI_NO_VALUE on an error.
double CLI_EvalWithXYZ(T_CLI_Context* context, double x, double y, double z);
