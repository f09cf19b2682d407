/*
 * Reads the first readout cursor's values from the display state, or hands over to the spectrum
 * object when the name begins that way.
 */
#include "analyser/display/cursor_object.h"

#include "analyser/display/display_state.h"
#include "analyser/display/spectrum_object.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/scripting/cli_lexer.h"

int EvalCursorObject(T_CLI_Context* context, T_CLI_Value* value) {
  // The longer name is tried first, because "sp" is also the beginning of "spectrum".
  if (CLI_MatchPrefix(context, "spectrum") || CLI_MatchPrefix(context, "sp"))
    return EvalCursorSpectrumObject(context, value);
  // The position in this list is the member number tested below, so the order must stay.
  const int member = CLI_MatchKeywordList(context, "freq,ampl,time");
  if (member < 0) return CLI_ERR_CMD_UNKNOWN;
  const T_ReadoutCursor& cursor = SpecDispState.Cursors[0];
  // An assignment to freq or time is accepted and changes nothing.
  if (CLI_SkipAssignOp(context)) {
    if (member == 1) return CLI_ERR_READ_ONLY;
    double ignored = 0.0;
    // The expression is still evaluated, so errors in it are returned.
    return CLI_EvalDouble(context, &ignored);
  }
  if (value == nullptr) return CLI_OK;
  const double x = member == 0   ? cursor.dblFrequency
                   : member == 1 ? cursor.dblAmplitude
                                 : static_cast<double>(cursor.dblTime);
  CLI_SetFloatValue(value, x);
  return CLI_OK;
}
