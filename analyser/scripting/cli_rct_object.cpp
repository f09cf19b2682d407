// "rct": freq, send and mode_string of the rig control.
#include <cstdio>
#include <cstring>

#include "analyser/scripting/cli_component_handlers.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/scripting/cli_lexer.h"
#include "analyser/scripting/cli_peers.h"
#include "analyser/scripting/cli_string_eval.h"

namespace {

// With a value the frequency is read. As a statement it is set, and without an assignment operator
// nothing happens.
int Frequency(T_CLI_Context* context, T_CLI_Value* value) {
  if (value != nullptr) {
    CLI_SetFloatValue(value, CLI_Peers.GetRigFrequency ? CLI_Peers.GetRigFrequency() : 0.0);
    return CLI_OK;
  }
  if (!CLI_SkipAssignOp(context)) return CLI_OK;
  const int32_t units = context->allow_units;
  // Units are allowed only while this number is parsed. The caller's setting returns before the
  // error check, so a bad expression cannot leave it changed.
  context->allow_units = 1;
  double hz = 0.0;
  const int error = CLI_EvalDouble(context, &hz);
  context->allow_units = units;
  if (error < 0) return error;
  if (!CLI_MayTune(context)) return CLI_ERR_REMOTE_DENIED;
  // The peer reports failure by 0, and a peer that is not installed counts the same.
  const int tuned = CLI_Peers.SetRigFrequency ? CLI_Peers.SetRigFrequency(hz) : 0;
  return tuned == 0 ? CLI_ERR_COMM_FAILURE : CLI_OK;
}

int Send(T_CLI_Context* context, T_CLI_Value* value) {
  if (value != nullptr) return CLI_ERR_SYNTAX;
  const bool parenthesis = CLI_SkipChar(context, '(');
  char text[256] = "";
  // As with the units above, the old mode is restored before the length is tested, so it also
  // survives an error.
  const int32_t mode = context->string_mode;
  context->string_mode = 1;
  const int length = CLI_EvalPrintList(context, text, sizeof text);
  context->string_mode = mode;
  if (length < 0) return length;
  if (parenthesis) CLI_SkipChar(context, ')');
  // Refused only after parsing, so a remote caller with a malformed argument gets that error
  // first, and nothing is sent either way.
  if (context->source_kind == CLI_SLOT_REMOTE) return CLI_ERR_REMOTE_DENIED;
  // A port that is not installed counts as a failed write.
  const int written = CLI_Peers.RadioPortWrite
                          ? CLI_Peers.RadioPortWrite(text, static_cast<int>(std::strlen(text)))
                          : -1;
  return written < 0 ? CLI_ERR_COMM_FAILURE : CLI_OK;
}

int ModeString(T_CLI_Value* value) {
  if (value == nullptr) return CLI_ERR_SYNTAX;
  char name[256];
  std::snprintf(name, sizeof name, "%s", CLI_Peers.RigModeName ? CLI_Peers.RigModeName() : "");
  // Without a free pool slot the name cannot be given: a failure, not an empty success.
  return CLI_SetStringValue(value, name) ? CLI_OK : CLI_ERR_OUT_OF_MEMORY;
}

}  // namespace

int CLI_EvalRctObject(T_CLI_Context* context, T_CLI_Value* value) {
  CLI_SkipChar(context, '.');
  if (CLI_MatchPrefix(context, "freq")) return Frequency(context, value);
  if (CLI_MatchPrefix(context, "send")) return Send(context, value);
  if (CLI_MatchPrefix(context, "mode_string")) return ModeString(value);
  return CLI_ERR_SYNTAX;
}
