/*
 * Lets scripts read and set the main window's caption and rectangle and read a window handle.
 * EvalWindowObject parses the optional index and the member name, then hands over to Title or
 * Rectangle, which reach the window through SPECDISP_Peers. A non-null value asks for a read, a
 * null one allows an assignment.
 */
#include "analyser/display/window_object.h"

#include "analyser/display/display_object_args.h"
#include "analyser/display/display_peers.h"
#include "analyser/display/display_state.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_lexer.h"
#include "analyser/scripting/cli_string_eval.h"

namespace {

// The order must match the keyword list in EvalWindowObject, and the first four also index the
// rectangle array.
enum Member { kLeft, kTop, kWidth, kHeight, kHandle, kTitle };

int Title(T_CLI_Context* context, T_CLI_Value* value) {
  const T_DisplayPeers& p = SPECDISP_Peers;
  if (p.GetMainWindowCaption == nullptr || p.SetMainWindowCaptionByScript == nullptr)
    return CLI_ERR_FUNC_FAILED;
  if (value != nullptr)
    return CLI_SetStringValue(value, p.GetMainWindowCaption()) ? CLI_OK : CLI_ERR_STRING_TOO_LONG;
  if (!CLI_SkipAssignOp(context)) return CLI_OK;
  char caption[256] = "";
  const int length = CLI_EvalStringExpression(context, caption, sizeof caption);
  if (length < 0) return length;
  p.SetMainWindowCaptionByScript(caption);
  // Records that the caption now comes from a script; a failed evaluation returns earlier and
  // leaves the flag alone.
  SpecDispState.fCaptionSetByScript = true;
  return CLI_OK;
}

int Rectangle(T_CLI_Context* context, T_CLI_Value* value, int member, int n) {
  const T_DisplayPeers& p = SPECDISP_Peers;
  if (p.GetMainWindowRect == nullptr || p.SetMainWindowRect == nullptr) return CLI_ERR_FUNC_FAILED;
  int r[4] = {0, 0, 0, 0};  // left, top, width, height
  // The whole rectangle is read first, so setting one side keeps the other three.
  p.GetMainWindowRect(&r[0], &r[1], &r[2], &r[3]);
  if (value != nullptr) {
    CLI_SetIntValue(value, r[member]);
    return CLI_OK;
  }
  double x = 0.0;
  const int assigned = ParseNumberAssignment(context, &x);
  if (assigned != 1) return assigned < 0 ? assigned : CLI_OK;
  // The limits themselves are excluded. A number outside them gives no error: the rectangle is set
  // again unchanged.
  const bool taken = member <= kTop ? x > -1000 && x < 2000 : x > 50 && x < 2000;
  if (taken) r[member] = static_cast<int>(x);
  // Other indices are parsed and accepted, but move nothing.
  if (n == 0) p.SetMainWindowRect(r[0], r[1], r[2], r[3]);
  return CLI_OK;
}

}  // namespace

int EvalWindowObject(T_CLI_Context* context, T_CLI_Value* value) {
  // "window()" is accepted and does nothing.
  if (CLI_SkipChar(context, '(')) return CLI_SkipChar(context, ')') ? CLI_OK : CLI_ERR_SYNTAX;
  int n = 0;
  const int error = CLI_ParseIndexInBrackets(context, &n, 0, 100);
  if (error < 0) return error;
  if (!CLI_SkipChar(context, '.')) return CLI_OK;
  const int member = CLI_MatchKeywordList(context, "left,top,width,height,handle,title");
  if (member < 0) return CLI_ERR_CMD_UNKNOWN;
  if (member == kTitle) return Title(context, value);
  if (member == kHandle) {
    const auto handle = SPECDISP_Peers.MessageWindowHandle;
    if (handle == nullptr) return CLI_ERR_FUNC_FAILED;
    // The handle is cut to 32 bits to fit the interpreter's integer.
    if (value != nullptr) CLI_SetIntValue(value, static_cast<int32_t>(handle()));
    return CLI_OK;
  }
  return Rectangle(context, value, member, n);
}
