/*
 * Reads or assigns the frequency and name of one marker for the script interpreter.
 * EvalFmarkerObject parses index, dot and keyword, then hands a zero-based index to Frequency or
 * Name. A non-null value asks for a read; null means that an assignment follows at the cursor.
 * Assignments set Changed only when something differs, and the image update uses that flag to
 * place the marker again.
 */
#include "analyser/display/fmarker_object.h"

#include <cstdio>
#include <cstring>

#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/scripting/cli_lexer.h"
#include "analyser/scripting/cli_string_eval.h"
#include "analyser/settings/neighbour_types.h"
#include "analyser/settings/user_config.h"

namespace {

int Frequency(T_CLI_Context* context, T_CLI_Value* value, int m) {
  T_MarkerState& state = FreqMarkerState[m];
  if (value != nullptr) {
    CLI_SetFloatValue(value, state.CurrentPosition);
    return CLI_OK;
  }
  if (!CLI_SkipAssignOp(context)) return CLI_ERR_SYNTAX;
  double hz = 0.0;
  const int error = CLI_EvalDouble(context, &hz);
  if (error < 0) return error;
  // Kept equal to CurrentPosition, or a marker with a position function would jump back to the
  // older request at the next image update.
  state.RequestedPosition = hz;
  if (hz != state.CurrentPosition) {
    state.CurrentPosition = hz;
    state.Changed = 1;
  }
  return CLI_OK;
}

int Name(T_CLI_Context* context, T_CLI_Value* value, int m) {
  char(&name)[256] = UConfig.FreqMarkers[m].Name;
  if (value != nullptr) {
    return CLI_SetStringValue(value, name) ? CLI_OK : CLI_ERR_STRING_TOO_LONG;
  }
  if (!CLI_SkipAssignOp(context)) return CLI_ERR_SYNTAX;
  char text[256] = "";
  if (CLI_EvalStringExpression(context, text, sizeof text) < 0) text[0] = '\0';
  if (std::strcmp(text, name) != 0) {
    std::snprintf(name, sizeof name, "%s", text);
    FreqMarkerState[m].Changed = 1;
  }
  return CLI_OK;
}

}  // namespace

int EvalFmarkerObject(T_CLI_Context* context, T_CLI_Value* value) {
  int n = 1;
  const int error = CLI_ParseIndexInBrackets(context, &n, 1, MARKER_COUNT);
  if (error < 0) return error;
  if (!CLI_SkipChar(context, '.')) return CLI_ERR_SYNTAX;
  if (CLI_MatchKeyword(context, "freq")) return Frequency(context, value, n - 1);
  if (CLI_MatchKeyword(context, "name")) return Name(context, value, n - 1);
  char unknown[CLI_NAME_FIELD] = "";
  CLI_ReadIdentifier(context, unknown, CLI_NAME_FIELD - 1);
  CLI_SetUnknownName(context, unknown);
  return CLI_ERR_FUNC_UNKNOWN;
}
