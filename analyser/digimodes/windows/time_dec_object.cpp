/*
 * Evaluates what follows the component's name: a dot, then the one keyword "time", which can be
 * read but not assigned.
 */
#include "analyser/digimodes/windows/time_dec_object.h"

#include "analyser/digimodes/dcf77_dec.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_lexer.h"

int EvalTimeDecObject(T_CLI_Context* context, T_CLI_Value* value) {
  CLI_SkipChar(context, '.');
  const char first = *context->cursor;
  if (first < 'a' || first > 'z') return CLI_ERR_SYNTAX;
  if (CLI_MatchKeyword(context, "time")) {
    if (value == nullptr) return CLI_ERR_READ_ONLY;
    double decoded = 0.0;
    if (!Dcf77Dec_GetDecodedTime(&decoded)) decoded = 0.0;
    CLI_SetFloatValue(value, decoded);
    return CLI_OK;
  }
  // A name such as "tx" is a syntax error, while one starting with another letter is an unknown
  // command.
  return first == 't' ? CLI_ERR_SYNTAX : CLI_ERR_CMD_UNKNOWN;
}
