/*
 * Prepares the interpreter's context records, which are reused from CLI_State: the next call for a
 * slot resets the record that earlier callers of that slot still point to.
 */
#include "analyser/scripting/cli_context.h"

#include "analyser/common/char_class.h"
#include "analyser/scripting/cli_state.h"

namespace {}  // namespace

T_CLI_Context* CLI_GetContext(int slot, const char* text) {
  T_CLI_Context* context = &CLI_State.contexts[slot >= 0 && slot < CLI_CONTEXT_SLOTS ? slot : 0];
  if (!text) text = "";
  // The text is not copied; it must stay valid for as long as the context is parsed.
  context->cursor = text;
  context->source_kind = slot;
  context->option_word = 0;
  context->string_mode = CLI_STRING_QUOTE_ESCAPES;
  context->statement_kind = 0;
  context->goto_line = -1;
  context->cond_action_line = -1;
  context->cmd_window_line = -1;
  context->now_override = 0.0L;
  context->result_unit = -1;
  context->x = context->y = context->z = 0.0;
  // A name left from an earlier text would otherwise show up in the next "'%s' is unknown".
  context->token_start = text;
  context->unknown_name[0] = '\0';
  return context;
}

T_CLI_Context* CLI_ReleaseContext(T_CLI_Context* context) { return context; }

void CLI_SetUnknownName(T_CLI_Context* context, const char* name) {
  int n = 0;
  // Stops at 39 characters to leave the last byte for the terminator; a null name gives an empty
  // one.
  while (name && n < CLI_NAME_FIELD - 1 && IsIdentChar(name[n])) {
    context->unknown_name[n] = name[n];
    n++;
  }
  context->unknown_name[n] = '\0';
}
