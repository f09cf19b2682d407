// "ptt_port": the PTT port's input lines cts, dcd, dsr, ri and output lines dtr, rts, txd.
#include "analyser/scripting/cli_component_handlers.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/scripting/cli_lexer.h"
#include "analyser/scripting/cli_peers.h"

namespace {

int Line(int line) { return CLI_Peers.GetPttPortLine ? CLI_Peers.GetPttPortLine(line) : 0; }

}  // namespace

int CLI_EvalPttPortObject(T_CLI_Context* context, T_CLI_Value* value) {
  CLI_SkipChar(context, '.');
  const int line = CLI_MatchKeywordList(context, "cts,dcd,dsr,ri,dtr,rts,txd");
  if (line < 0) return CLI_ERR_SYNTAX;
  if (line <= CLI_PTT_LINE_RI) {
    // As a statement dsr and ri are still read; cts and dcd are not.
    if (value != nullptr || line >= CLI_PTT_LINE_DSR) {
      const int state = Line(line);
      if (value != nullptr) CLI_SetIntValue(value, state);
    }
    return CLI_OK;
  }
  if (CLI_SkipAssignOp(context)) {
    double x = 0.0;
    const int error = CLI_EvalDouble(context, &x);
    if (error < 0) return error;
    if (context->source_kind == CLI_SLOT_REMOTE) return CLI_ERR_REMOTE_DENIED;
    if (CLI_Peers.SetPttPortLine != nullptr)
      CLI_Peers.SetPttPortLine(line, CLI_TruncateToInt(x) != 0 ? 1 : 0);
  }
  if (value != nullptr) CLI_SetIntValue(value, Line(line));
  return CLI_OK;
}
