/*
 * Lets scripts capture the screen and read back the name of the last captured file.
 * EvalCapComponent is the handler registered with the interpreter: it answers the two name queries
 * from the shared buffer in CLI_State, or hands over to EvalCaptureCommand and, after a real
 * capture, to RunMacros. EvalCaptureCommand settles the file name and quality, then calls the
 * engine through Capture_Peers, which has to be filled in beforehand. The counter in CAPTURE_State
 * is above zero while macros run and keeps a macro from starting another capture.
 */
#include "analyser/automation/capture.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "analyser/scripting/cli_component_table.h"
#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/scripting/cli_execute.h"
#include "analyser/scripting/cli_lexer.h"
#include "analyser/scripting/cli_messages.h"
#include "analyser/scripting/cli_state.h"
#include "analyser/scripting/cli_string_eval.h"
#include "analyser/settings/user_config.h"

T_Capture_Peers Capture_Peers;
T_CaptureState CAPTURE_State;

namespace {

constexpr int kMacroSlot = 9;
constexpr int kMsgFileActions = 8;
constexpr int kMsgProblems = 1 | 2;
constexpr int kEvaluateOnly = 1;  // option_word: values shown under the mouse

// Returned as a reference to the array, not as a pointer, so that sizeof LastCapture() is the size
// of the whole buffer.
char (&LastCapture())[CLI_CAPTURE_REQUEST_SIZE] { return CLI_State.captureRequest; }

bool ShowsFileActions() { return (UConfig.Interpreter.MsgDisplay & kMsgFileActions) != 0; }

const char* Extension(int type) { return type == 1 ? "jpg" : (type == 2 ? "png" : "bmp"); }

// "(" name [, quality] ")": the name and the quality (the setting's outside 0..100).
int FileAndQuality(T_CLI_Context* context, char* name, int size, int* quality) {
  const int length = CLI_EvalStringExpression(context, name, size);
  if (length < 0) return length;
  if (CLI_SkipComma(context)) {
    int error = CLI_OK;
    const int q = CLI_EvalInt(context, &error);
    if (error < 0) return error;
    // A value such as 150 is dropped without an error and the quality the caller preset stays.
    if (q >= 0 && q <= 100) *quality = q;
  }
  if (!CLI_SkipChar(context, ')')) return CLI_ERR_SYNTAX;
  return CLI_OK;
}

// A character that continues the word "capture" ("capturex").
bool ContinuesTheWord(unsigned char c) {
  // The ranges leave out "(", "/", ":" and ";" as well as blanks, control characters and bytes
  // above 127, so "capture(" and "capture :" count as the complete word.
  return (c >= '!' && c <= '\'') || (c >= ')' && c <= '.') || (c >= '0' && c <= '9') ||
         (c >= '<' && c <= 127);
}

int NameValue(T_CLI_Value* value, const std::string& text) {
  if (value == nullptr) return CLI_OK;
  return CLI_SetStringValue(value, text.c_str()) ? CLI_OK : CLI_ERR_STRING_TOO_LONG;
}

// Each macro line in turn; a failing one is logged (an unattended station would else fail
// silently at every capture) and the next lines still run.
void RunMacros() {
  // While this is above zero EvalCapComponent answers a capture with CLI_ERR_STACK_DEPTH, so
  // macros cannot recurse. Each path through the loop reaches the decrement below.
  ++CAPTURE_State.recursion;
  for (int i = 0; i < CFG_CAPTURE_MACROS; i++) {
    const char* line = UConfig.Capture.Macros[i];
    if (line[0] == '\0') continue;
    T_CLI_Context* context = CLI_GetContext(kMacroSlot, line);
    const int result = CLI_ExecuteLine(context);
    if (result < 0 && (UConfig.Interpreter.MsgDisplay & kMsgProblems)) {
      CLI_PrintTimestamped(0, 0, "Error in capture macro #%d : %s", i + 1,
                           CLI_ErrorCodeToString(context, result));
    }
    CLI_ReleaseContext(context);
  }
  --CAPTURE_State.recursion;
}

}  // namespace

int EvalCaptureCommand(T_CLI_Context* context, T_CLI_Value* value) {
  if (value != nullptr) CLI_SetFloatValue(value, 0.0);
  T_ScreenCaptureConfig& c = UConfig.Capture;
  // A local copy, so a quality given in the call holds for this capture only.
  int quality = c.JpegQuality;
  char name[256] = "";
  const bool named = CLI_SkipChar(context, '(');
  if (named) {
    // A remote request never chooses the file that is written.
    if (context->source_kind == CLI_SLOT_REMOTE) return CLI_ERR_REMOTE_DENIED;
    const int error = FileAndQuality(context, name, sizeof name, &quality);
    if (error < 0) return error;
  }
  if (Capture_Peers.CaptureToFile == nullptr) return CLI_ERR_FUNC_FAILED;
  // Tested after the arguments were read: an evaluation still moves the cursor past them and
  // reports their syntax errors, but neither captures nor advances the sequence.
  if (context->option_word == kEvaluateOnly) return CLI_OK;
  if (named) {
    if (ShowsFileActions()) CLI_PrintTimestamped(0, 0, "Capturing to file \"%s\"", name);
  } else {
    // Number 7 with type 1 gives "capt07.jpg" for the sequence name "capt"; 123 keeps its three
    // digits.
    std::snprintf(name, sizeof name, "%s%02d.%s", c.SequenceName, c.SequenceNr,
                  Extension(c.UseJpegFormat));
    ++c.SequenceNr;
    if (ShowsFileActions()) CLI_PrintTimestamped(0, 0, "Capturing sequence \"%s\"", name);
  }
  const int origin =
      context->source_kind == CLI_SLOT_REMOTE ? CAPTURE_ORIGIN_OUTSIDE : CAPTURE_ORIGIN_PROGRAM;
  if (!Capture_Peers.CaptureToFile(name, quality, origin)) {
    // The caller (a periodic action's test, a script's OnError) learns that nothing was written.
    std::snprintf(CLI_LastErrorText, sizeof CLI_LastErrorText,
                  "Error: could not capture the screen into \"%s\"", name);
    return CLI_ERR_FUNC_FAILED;
  }
  // Stored only after the engine succeeded, so the name queries never give a file whose capture
  // failed.
  std::snprintf(LastCapture(), sizeof LastCapture(), "%s", name);
  return CLI_OK;
}

int EvalCapComponent(T_CLI_Context* context, T_CLI_Value* value) {
  // Both name queries return before the recursion test, so a macro can use the name of the file
  // just captured.
  if (CLI_MatchKeyword(context, "tfn")) {
    if (LastCapture()[0] == '\0') return NameValue(value, "noname");
    std::string name = LastCapture();
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.resize(dot);
    return NameValue(value, name);
  }
  if (CLI_MatchKeyword(context, "fname")) {
    return NameValue(value, LastCapture()[0] ? LastCapture() : "<filename unknown>");
  }
  if (ContinuesTheWord(static_cast<unsigned char>(*context->cursor))) return CLI_ERR_FUNC_FAILED;
  if (CAPTURE_State.recursion > 0) return CLI_ERR_STACK_DEPTH;
  const int result = EvalCaptureCommand(context, value);
  if (result >= 0 && context->option_word != kEvaluateOnly) RunMacros();
  return result;
}

void Capture_RegisterComponent() { CLI_RegisterHandler(CLI_HANDLER_CAPTURE, EvalCapComponent); }
