/*
 * Parses one member after the object's name and reads or sets it through callbacks in the shared
 * peer table. A non-null value asks for a read; a null one allows an assignment.
 */
#include "analyser/display/application_object.h"

#include "analyser/display/display_peers.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_lexer.h"
#include "analyser/scripting/cli_string_eval.h"

namespace {

int Title(T_CLI_Context* context, T_CLI_Value* value) {
  if (SPECDISP_Peers.GetApplicationTitle == nullptr ||
      SPECDISP_Peers.SetApplicationTitle == nullptr)
    return CLI_ERR_FUNC_FAILED;
  if (value != nullptr) {
    return CLI_SetStringValue(value, SPECDISP_Peers.GetApplicationTitle())
               ? CLI_OK
               : CLI_ERR_STRING_TOO_LONG;
  }
  // A bare title without an assignment succeeds and changes nothing.
  if (!CLI_SkipAssignOp(context)) return CLI_OK;
  char title[256] = "";
  const int length = CLI_EvalStringExpression(context, title, sizeof title);
  // A negative length is itself the error code, so the title stays as it was.
  if (length < 0) return length;
  SPECDISP_Peers.SetApplicationTitle(title);
  return CLI_OK;
}

}  // namespace

int EvalApplicationObject(T_CLI_Context* context, T_CLI_Value* value) {
  // The object's name without a dot is accepted, and value is left untouched.
  if (!CLI_SkipChar(context, '.')) return CLI_OK;
  if (CLI_MatchKeyword(context, "handle")) {
    if (SPECDISP_Peers.ApplicationHandle == nullptr) return CLI_ERR_FUNC_FAILED;
    if (value != nullptr)
      CLI_SetIntValue(value, static_cast<int32_t>(SPECDISP_Peers.ApplicationHandle()));
    return CLI_OK;
  }
  if (CLI_MatchKeyword(context, "title")) return Title(context, value);
  return CLI_ERR_CMD_UNKNOWN;
}
