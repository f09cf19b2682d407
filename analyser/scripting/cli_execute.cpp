/*
 * Runs a line of statements and handles what fails in it. CLI_ExecuteLine skips a label, then
 * loops over CLI_ExecuteStatement until a statement gives something other than 0 or no ':'
 * follows. A failure first gets its error text, then a gutter mark if it comes from the command
 * window, then the OnError statement, and is printed last. The line's flags are collected in the
 * context and written to the gutter once, at the end.
 */
#include "analyser/scripting/cli_execute.h"

#include <cstdio>

#include "analyser/common/char_class.h"
#include "analyser/common/safe_string.h"
#include "analyser/common/widgets/edit_gutter.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_lexer.h"
#include "analyser/scripting/cli_messages.h"
#include "analyser/scripting/cli_peers.h"
#include "analyser/scripting/cli_state.h"
#include "analyser/scripting/cli_variables.h"
#include "analyser/settings/user_config.h"

namespace {

constexpr int kErrorMessages = 0x3;  // "MsgDisplay" bits of errors and warnings
constexpr int kQuotedLength = 16;    // characters of the failed statement quoted
constexpr int kLocationSize = 81;    // 80 characters

int32_t GutterFlags(int line) {
  T_EdGutter* gutter = CLI_Peers.CommandGutter;
  return gutter ? EdGutter_SetLineFlags(gutter, line, 0, 0) : 0;
}

// A label at the start of the line: an identifier directly followed by ':' and a blank or the
// end. The cursor moves behind the ':'.
bool SkipLabel(T_CLI_Context* context) {
  const char* p = context->cursor;
  if (!IsAsciiLetter(*p)) return false;
  int n = 0;
  while (n < CLI_MAX_NAME_LENGTH && IsIdentChar(p[n])) n++;
  // In "b:=3" the character after the ':' is '=', so this is an assignment and the cursor stays
  // put. The cast keeps 8-bit characters above 127 from comparing as negative where char is
  // signed, which would make them pass for blanks.
  if (p[n] != ':' || static_cast<unsigned char>(p[n + 1]) > ' ') return false;
  context->cursor = p + n + 1;
  return true;
}

void SkipBlanks(T_CLI_Context* context) {
  while (*context->cursor == ' ') context->cursor++;
}

bool CommentFollows(const char* p) { return *p == ';' || (p[0] == '/' && p[1] == '/'); }

void Locate(const T_CLI_Context* context, char* location) {
  if (context->cond_action_line >= 0)
    std::snprintf(location, kLocationSize, "in cond action line %d",
                  static_cast<int>(context->cond_action_line) + 1);
  else if (context->cmd_window_line >= 0)
    std::snprintf(location, kLocationSize, "in cmd window line %d",
                  static_cast<int>(context->cmd_window_line) + 1);
  else
    SafeStrCopy(location, "in macro line", kLocationSize);
}

}  // namespace

int CLI_ExecuteLine(T_CLI_Context* context) {
  const int line = context->cmd_window_line;
  const bool commandWindow = context->source_kind == CLI_SLOT_SCRIPT;
  CLI_LastErrorText[0] = '\0';
  context->line_flags = static_cast<uint32_t>(GutterFlags(line));
  // SkipLabel has to stay first in the condition: it moves the cursor behind the label for every
  // source, while the flag is only for command window lines.
  if (SkipLabel(context) && commandWindow && line >= 0) context->line_flags |= CLI_LINE_FLAG_LABEL;
  char location[kLocationSize] = "";
  int result = CLI_OK;
  for (;;) {
    // The end of the loop leaves the ':' unread, and it is skipped here. Only one is taken, so in
    // "w = 1 : : w = 2" the second ':' reaches CLI_ExecuteStatement and gives a syntax error.
    if (*context->cursor == ':') context->cursor++;
    SkipBlanks(context);
    if (CommentFollows(context->cursor)) break;
    // Kept because the statement moves the cursor; the error message quotes from here.
    const char* start = context->cursor;
    result = CLI_ExecuteStatement(context);
    const bool failed = result < 0;
    if (failed && !CLI_LastErrorText[0])
      std::snprintf(CLI_LastErrorText, CLI_LAST_ERROR_SIZE, "Error: %s  near \"%.*s\"",
                    CLI_ErrorCodeToString(context, result), kQuotedLength, start);
    SkipBlanks(context);
    bool print = false;
    if (failed && commandWindow) {
      // Either bit is enough: 1 or 2 prints, 4 does not. The line is marked in the gutter in any
      // case.
      if (UConfig.Interpreter.MsgDisplay & kErrorMessages) {
        Locate(context, location);
        print = true;
      }
      context->line_flags |= CLI_LINE_FLAG_FAILED;
      if (CLI_Peers.CommandGutter) EdGutter_SetLineValue(CLI_Peers.CommandGutter, line, result);
    }
    if (failed && context->get_line && context->on_error[0]) {
      // The cursor now points into the OnError text and is not set back. The result is nonzero on
      // both paths below, so the loop ends and the rest of the line does not run.
      context->cursor = context->on_error;
      const int handled = CLI_ExecuteStatement(context);
      if (handled < 0) {
        SafeStrCat(location, " (not handled by OnError)", kLocationSize);
        result = handled;
      } else {
        SafeStrCat(location, " (handled by OnError)", kLocationSize);
        result = CLI_RESULT_HANDLED;
      }
    }
    // Printed only now, so that the location can tell whether OnError handled the failure.
    if (print)
      CLI_PrintTimestamped(
          context->source_kind, 1, "%s %s",
          CLI_LastErrorText[0] ? CLI_LastErrorText : CLI_ErrorCodeToString(context, result),
          location);
    // The REM test keeps a ':' inside a remark from starting a statement, as in "REM x = 4 : x =
    // 5".
    if (result != CLI_OK || context->statement_kind == CLI_STMT_REM || *context->cursor != ':' ||
        context->cursor == start)
      break;
  }
  if (CLI_Peers.CommandGutter)
    EdGutter_SetLineFlags(CLI_Peers.CommandGutter, line, static_cast<int32_t>(context->line_flags),
                          0xFF);
  return result;
}

// The string mode and the arguments are not restored after the line.
int CLI_ExecWithXYZ(T_CLI_Context* context, double x, double y, double z) {
  context->string_mode = CLI_STRING_QUOTE_ESCAPES;
  context->x = x;
  context->y = y;
  context->z = z;
  return CLI_ExecuteLine(context);
}
