/*
 * Reads the arguments of display commands from the interpreter's context, each parser moving on
 * through the same text: a bracketed file name with an optional channel before it, or an assigned
 * number.
 */
#include "analyser/display/display_object_args.h"

#include <cstdio>

#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/scripting/cli_lexer.h"
#include "analyser/scripting/cli_state.h"
#include "analyser/scripting/cli_string_eval.h"
#include "analyser/settings/user_config.h"

namespace {

constexpr int kReportFiles = 0x8;  // "MsgDisplay" bit 3

}  // namespace

// Without '#' the channel stays -1. The number is one above the index, so "#3" gives 2 and "#0"
// gives -1 as well. After an error the outputs may already be changed.
int ParseChannelAndFileName(T_CLI_Context* context, int* channel, char* file, int size) {
  *channel = -1;
  file[0] = '\0';
  if (!CLI_SkipChar(context, '(')) return CLI_ERR_PARENTHESIS;
  if (CLI_SkipChar(context, '#')) {
    int error = CLI_OK;
    const int c = CLI_EvalInt(context, &error);
    if (error < 0) return error;
    if (c < 0 || c > 8) {
      std::snprintf(CLI_LastErrorText, sizeof CLI_LastErrorText, "%s",
                    "Error: illegal analyser channel");
      return CLI_ERR_ARRAY_INDEX;
    }
    if (!CLI_SkipComma(context)) return CLI_ERR_ARG_MISSING;
    *channel = c - 1;
  }
  const int length = CLI_EvalStringExpression(context, file, size);
  if (length < 0) return length;
  if (!CLI_SkipChar(context, ')')) return CLI_ERR_PARENTHESIS;
  return CLI_OK;
}

// Three outcomes: 0 without an assignment, x being untouched, 1 with the number read, or the
// evaluator's negative error.
int ParseNumberAssignment(T_CLI_Context* context, double* x) {
  if (!CLI_SkipAssignOp(context)) return 0;
  const int error = CLI_EvalDouble(context, x);
  return error < 0 ? error : 1;
}

bool DisplayObjectsReportFiles() { return (UConfig.Interpreter.MsgDisplay & kReportFiles) != 0; }
