/*
 * Turns a result code into text: codes with a fixed text index a constant table, the others are
 * formatted into a buffer of the calling thread.
 */
#include "analyser/scripting/cli_errors.h"

#include <cstdio>

#include "analyser/scripting/cli_context.h"

namespace {

// The index is the negated code, so the order must follow the constants in cli_errors.h and a gap
// would shift every later text.
const char* const kErrorTexts[] = {
    "CLI successful",             //   0
    "syntax error",               //  -1
    "function unknown",           //  -2
    "function failed",            //  -3
    "command unknown",            //  -4
    "argument missing",           //  -5
    "component name missing",     //  -6
    "component name unknown",     //  -7
    "illegal argument value",     //  -8
    "missing parenthesis",        //  -9
    "missing braced array",       // -10
    "bad array index",            // -11
    "variable not found",         // -12
    "label not found",            // -13
    "out of CLI memory",          // -14
    "divide by zero",             // -15
    "numeric overflow",           // -16
    "CLI type conflict",          // -17
    "string expected",            // -18
    "string too long",            // -19
    "exec failed",                // -20
    "stackdepth exceeded",        // -21
    "bad format string",          // -22
    "bad frequency range",        // -23
    "file not open",              // -24
    "no destination for result",  // -25
    "communication failure",      // -26
    "illegal recursive call",     // -27
    "parameter is read-only",     // -28
    "remote access denied",       // -29
};
constexpr int kTextCount = sizeof kErrorTexts / sizeof kErrorTexts[0];

// Large enough for the longest name: 39 characters, 13 of fixed text and the terminator take 53
// bytes.
thread_local char formatted[80];

}  // namespace

const char* CLI_ErrorCodeToString(T_CLI_Context* context, int code) {
  // Without a context or a recorded name, -2 falls through to its fixed text, "function unknown".
  if (code == CLI_ERR_FUNC_UNKNOWN && context && context->unknown_name[0]) {
    std::snprintf(formatted, sizeof formatted, "'%s' is unknown", context->unknown_name);
    return formatted;
  }
  // With 30 texts this admits 0 to -29. -31 and positive codes go on to the numbered text, such as
  // "unknown CLI error code -31".
  if (code <= 0 && code > -kTextCount) return kErrorTexts[-code];
  std::snprintf(formatted, sizeof formatted, "unknown CLI error code %d", code);
  return formatted;
}
