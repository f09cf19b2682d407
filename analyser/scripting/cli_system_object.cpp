// "system": browse, exe_dir, info.
#include <cstdio>

#include "analyser/common/help_launcher.h"
#include "analyser/scripting/cli_component_handlers.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_lexer.h"
#include "analyser/scripting/cli_peers.h"
#include "analyser/scripting/cli_string_eval.h"
#include "analyser/scripting/cli_variables.h"

namespace {

// A string expression evaluated with string mode 2, its length or error.
int EvalText(T_CLI_Context* context, char* buffer, int size) {
  // Saved and put back on failure too, since the caller goes on parsing with the same context
  // after this one expression.
  const int32_t mode = context->string_mode;
  context->string_mode = 2;
  const int length = CLI_EvalStringExpression(context, buffer, size);
  context->string_mode = mode;
  return length;
}

// The bracketed arguments are optional, and a missing one stays an empty text. They are parsed
// before anything is decided, so the cursor ends behind them even when no browser is opened.
int Browse(T_CLI_Context* context, T_CLI_Value* value) {
  char url[256] = "";
  char anchor[80] = "";
  if (CLI_SkipChar(context, '(')) {
    int length = EvalText(context, url, sizeof url);
    if (length < 0) return length;
    if (CLI_SkipComma(context)) {
      length = EvalText(context, anchor, sizeof anchor);
      if (length < 0) return length;
    }
    if (!CLI_SkipChar(context, ')')) return CLI_ERR_SYNTAX;
  }
  // A caller that wants a value gets CLI_OK with the value untouched and no page opened. This test
  // comes before the remote one, so a remote context is denied only when it runs browse as a
  // command.
  if (value != nullptr) return CLI_OK;
  if (context->source_kind == CLI_SLOT_REMOTE) return CLI_ERR_REMOTE_DENIED;
  HELP_OpenURLInBrowser(url, anchor, 1);
  return CLI_OK;
}

int Text(T_CLI_Value* value, const char* text) {
  if (value == nullptr) return CLI_OK;
  return CLI_SetStringValue(value, text) ? CLI_OK : CLI_ERR_OUT_OF_MEMORY;
}

}  // namespace

int CLI_EvalSystemObject(T_CLI_Context* context, T_CLI_Value* value) {
  CLI_SkipSpaces(context);
  const char first = *context->cursor;
  if (first < 'a' || first > 'z') return CLI_ERR_SYNTAX;
  // Words with other first letters end here as an unknown command, while a word in b, e or i that
  // matches no keyword falls through to the syntax error at the end.
  if (first != 'b' && first != 'e' && first != 'i') return CLI_ERR_CMD_UNKNOWN;
  if (CLI_MatchKeyword(context, "browse")) return Browse(context, value);
  if (CLI_MatchKeyword(context, "exe_dir")) {
    char folder[256];
    std::snprintf(folder, sizeof folder, "%s",
                  CLI_Peers.ProgramFolder ? CLI_Peers.ProgramFolder() : "");
    return Text(value, folder);
  }
  if (CLI_MatchKeyword(context, "info")) {
    char info[81];
    // Counted before Text stores the result, so a slot that Text takes for it still counts as
    // free.
    std::snprintf(info, sizeof info, "%d free vars, %d free strings",
                  CLI_CountFreeVariables(context), CLI_CountFreeStrings(context));
    return Text(value, info);
  }
  return CLI_ERR_SYNTAX;
}
