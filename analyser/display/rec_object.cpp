/*
 * Lets interpreter scripts read and set the triggered recorder. EvalRecObject picks a handler by
 * the name at the cursor; a non-null value asks for a read, a null one runs the name as a
 * statement, with an assignment where the handler takes one. The handlers work directly on
 * UConfig.WaveSave and the recorder's state, so an assignment changes the live configuration.
 */
#include "analyser/display/rec_object.h"

#include <algorithm>
#include <cstring>

#include "analyser/audio/engine/recorder.h"
#include "analyser/audio/engine/sound_state.h"
#include "analyser/display/display_object_args.h"
#include "analyser/display/display_peers.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_lexer.h"
#include "analyser/scripting/cli_string_eval.h"
#include "analyser/scripting/cli_value.h"
#include "analyser/settings/user_config.h"

namespace {

constexpr double kMaxFileIndex = 999999.0;
constexpr int kTriggeredRecording = 0x1;  // of the recorder's Flags setting

int FileIndex(T_CLI_Context* context, T_CLI_Value* value) {
  int32_t& index = UConfig.WaveSave.FileIndex;
  if (value != nullptr) {
    CLI_SetIntValue(value, index);
    return CLI_OK;
  }
  double x = 0.0;
  const int assigned = ParseNumberAssignment(context, &x);
  // The clamp comes before the cast: 1000000 is stored as 999999 and -5 as 0.
  if (assigned == 1) index = CLI_TruncateToInt(std::clamp(x, 0.0, kMaxFileIndex));
  // The 1 for a completed assignment becomes 0, while negative error codes pass through.
  return std::min(assigned, 0);
}

int FileName(T_CLI_Context* context, T_CLI_Value* value) {
  char(&name)[256] = UConfig.WaveSave.TrigRecorderFile;
  if (value != nullptr) return CLI_SetStringValue(value, name) ? CLI_OK : CLI_ERR_STRING_TOO_LONG;
  if (!CLI_SkipAssignOp(context)) return CLI_OK;
  // The text is evaluated into a local buffer, so a failed expression leaves the old name in
  // place.
  char text[256] = "";
  const int length = CLI_EvalStringExpression(context, text, sizeof text);
  if (length < 0) return length;
  std::memcpy(name, text, sizeof text);
  return CLI_OK;
}

// As a statement this does nothing and succeeds; without a registered peer a read gives 0.
int Event(T_CLI_Value* value, int which) {
  const auto seen = SPECDISP_Peers.RecorderEventSeen;
  if (value != nullptr) CLI_SetIntValue(value, seen != nullptr ? seen(which) : 0);
  return CLI_OK;
}

int Trigger(T_CLI_Context* context, T_CLI_Value* value) {
  if (value != nullptr) {
    CLI_SetIntValue(value, SoundModule.Rec.TriggerPending ? 1 : 0);
    return CLI_OK;
  }
  double x = 0.0;
  const int assigned = ParseNumberAssignment(context, &x);
  if (assigned != 1) return std::min(assigned, 0);
  // A nonzero trigger also switches triggered recording on before the recorder is told; 0 leaves
  // the flag as it was.
  if (x != 0.0) UConfig.WaveSave.Flags |= kTriggeredRecording;
  UpdateRecorderTrigger(x != 0.0 ? 1 : 0);
  return CLI_OK;
}

}  // namespace

int EvalRecObject(T_CLI_Context* context, T_CLI_Value* value) {
  if (SPECDISP_Peers.MainWindowExists == nullptr || !SPECDISP_Peers.MainWindowExists())
    return CLI_ERR_FUNC_FAILED;
  CLI_SkipSpaces(context);
  if (CLI_MatchKeyword(context, "file_index")) return FileIndex(context, value);
  if (CLI_MatchKeyword(context, "filename")) return FileName(context, value);
  if (CLI_MatchKeyword(context, "started")) return Event(value, 0);
  if (CLI_MatchKeyword(context, "stopped")) return Event(value, 1);
  if (CLI_MatchKeyword(context, "trigger")) return Trigger(context, value);
  return CLI_ERR_CMD_UNKNOWN;
}
