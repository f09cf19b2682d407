/*
 * Carries out the script commands on the audio file player and recorder. EvalWaveObject matches
 * the name behind the point and passes the rest of the text to one helper per command. A non-null
 * value means the script reads the member; a null one means a statement, which may assign or start
 * something. The work itself is done through the function and data pointers in SPECDISP_Peers, and
 * a missing one gives CLI_ERR_FUNC_FAILED. Negative codes from parsing are handed back unchanged.
 */
#include "analyser/display/wave_object.h"

#include <cstdio>
#include <cstring>

#include "analyser/audio/engine/sound_state.h"
#include "analyser/display/display_object_args.h"
#include "analyser/display/display_peers.h"
#include "analyser/display/display_state.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/scripting/cli_lexer.h"
#include "analyser/scripting/cli_messages.h"
#include "analyser/scripting/cli_string_eval.h"
#include "analyser/settings/user_config.h"

namespace {

// InfoText copies kInfoChars + 1 bytes whatever the text's length, so each buffer given to it must
// have room for 81 bytes.
constexpr int kInfoChars = 80;
constexpr int kNameChars = 511;
constexpr int kRecordedKBytesParameter = 2;  // of the recorder's audio file object

// The defaults are what a bare "wave.play" or "wave.record" uses. named tells a list with an empty
// string from no list at all.
struct T_PlayArguments {
  char name[kNameChars + 1] = "";  // empty: the default name
  bool named = false;
  int mode = 3;  // file-input mode: 3 analyse and play, 1 with "q"
};

// The recorder's source setting from the number of an argument list: 1 the input, 2 the output
// (with more than one input channel in use, both channels: 0x100).
void SetRecorderSource(int n) {
  // With two channels in use, 1 gives 0x101 and 2 gives 0x103; any other number, 0 included, keeps
  // the setting.
  const int pair = UConfig.SoundThread.ADC_Channels > 1 ? 0x100 : 0;
  if (n == 1) UConfig.WaveSave.Source = 1 | pair;
  if (n == 2) UConfig.WaveSave.Source = 3 | pair;
}

// [("file" [, q | p | number] ...)]; the numbers take effect only once the list is complete.
int ParsePlayArguments(T_CLI_Context* context, T_PlayArguments* a) {
  // Without a parenthesis there is nothing to parse, and the defaults stand.
  if (!CLI_SkipChar(context, '(')) return CLI_OK;
  const int length = CLI_EvalStringExpression(context, a->name, sizeof a->name);
  if (length < 0) return length;
  a->named = true;
  // 0 stands for "no number given". If the list holds several numbers, the last one counts.
  int source = 0;
  while (CLI_SkipComma(context)) {
    CLI_SkipSpaces(context);
    if (CLI_MatchKeyword(context, "q")) {
      a->mode = 1;
    } else if (CLI_MatchKeyword(context, "p")) {
      a->mode = 3;
    } else {
      int error = CLI_OK;
      source = CLI_EvalInt(context, &error);
      if (error < 0) return error;
    }
  }
  if (!CLI_SkipChar(context, ')')) return CLI_ERR_SYNTAX;
  SetRecorderSource(source);
  return CLI_OK;
}

// Both commands share the argument list, but "q" and "p" matter for playing only, since the mode
// is not passed to the recorder.
int Play(T_CLI_Context* context, bool record) {
  T_PlayArguments a;
  const int error = ParsePlayArguments(context, &a);
  if (error < 0) return error;
  // A remote context can start either command with the default name, but is refused once it gives
  // a name, even an empty one.
  if (a.named && context->source_kind == CLI_SLOT_REMOTE) return CLI_ERR_REMOTE_DENIED;
  if (record) {
    if (SPECDISP_Peers.StartAudioRecording == nullptr) return CLI_ERR_FUNC_FAILED;
    return SPECDISP_Peers.StartAudioRecording(a.name) ? CLI_OK : CLI_ERR_FUNC_FAILED;
  }
  if (SPECDISP_Peers.OpenInputForAnalysis == nullptr) return CLI_ERR_FUNC_FAILED;
  return SPECDISP_Peers.OpenInputForAnalysis(a.name, a.mode) ? CLI_OK : CLI_ERR_FUNC_FAILED;
}

int Pause(T_CLI_Context* context, T_CLI_Value* value) {
  int* pause = SPECDISP_Peers.FileInputPause;
  if (pause == nullptr) return CLI_ERR_FUNC_FAILED;
  if (value != nullptr) {
    CLI_SetIntValue(value, *pause != 0 ? 1 : 0);
    return CLI_OK;
  }
  // ParseNumberAssignment gives 1 when a number was assigned and a negative code on error;
  // otherwise the flag stays as it is. Any number but 0 pauses, so 0.5 is stored as 1.
  double x = 0.0;
  const int assigned = ParseNumberAssignment(context, &x);
  if (assigned < 0) return assigned;
  if (assigned == 1) *pause = x != 0.0 ? 1 : 0;
  return CLI_OK;
}

// An info text (at most 80 characters), read or assigned.
int InfoText(T_CLI_Context* context, T_CLI_Value* value, char* text) {
  if (text == nullptr) return CLI_ERR_FUNC_FAILED;
  if (value != nullptr) return CLI_SetStringValue(value, text) ? CLI_OK : CLI_ERR_STRING_TOO_LONG;
  if (!CLI_SkipAssignOp(context)) return CLI_OK;
  // Evaluated into a local buffer first, so an expression that fails leaves the old text intact.
  char assigned[kInfoChars + 1] = "";
  const int length = CLI_EvalStringExpression(context, assigned, sizeof assigned);
  if (length < 0) return length;
  std::memcpy(text, assigned, sizeof assigned);
  return CLI_OK;
}

int Stop() {
  if (SPECDISP_Peers.StopRecordingAndFileInput == nullptr) return CLI_ERR_FUNC_FAILED;
  SPECDISP_Peers.StopRecordingAndFileInput();
  return CLI_OK;
}

int InputName(T_CLI_Context* context, T_CLI_Value* value) {
  // Tested before anything else, so an assignment is reported as an error instead of being passed
  // over.
  if (CLI_SkipAssignOp(context)) return CLI_ERR_READ_ONLY;
  if (value == nullptr) return CLI_OK;
  const char* name = SPECDISP_Peers.AnalysedInputName ? SPECDISP_Peers.AnalysedInputName() : "";
  char text[256];
  // Names longer than 255 characters are cut.
  std::snprintf(text, sizeof text, "%s", name);
  return CLI_SetStringValue(value, text) ? CLI_OK : CLI_ERR_STRING_TOO_LONG;
}

}  // namespace

int EvalWaveObject(T_CLI_Context* context, T_CLI_Value* value) {
  if (SPECDISP_Peers.MainWindowExists == nullptr || !SPECDISP_Peers.MainWindowExists())
    return CLI_ERR_FUNC_FAILED;
  CLI_SkipSpaces(context);
  // Kept for the error code at the end: "wave.7" is a syntax error, "wave.foo" an unknown command.
  const char first = *context->cursor;
  if (CLI_MatchKeyword(context, "fname_in")) return InputName(context, value);
  if (CLI_MatchKeyword(context, "play")) return Play(context, false);
  if (CLI_MatchKeyword(context, "pause")) return Pause(context, value);
  // This name also begins "recorded_kByte", as "wr_info" begins "wr_info_header". The order works
  // only while CLI_MatchKeyword compares whole words.
  if (CLI_MatchKeyword(context, "record")) return Play(context, true);
  if (CLI_MatchKeyword(context, "recorded_kByte")) {
    // As a statement the name is accepted and does nothing.
    if (value != nullptr)
      CLI_SetIntValue(value, SoundModule.OutputFile.GetParameterByID(kRecordedKBytesParameter));
    return CLI_OK;
  }
  if (CLI_MatchKeyword(context, "rd_info"))
    return InfoText(context, value, SPECDISP_Peers.InputInfoText);
  if (CLI_MatchKeyword(context, "wr_info"))
    return InfoText(context, value, SpecDispState.szRecordInfo);
  if (CLI_MatchKeyword(context, "wr_info_header"))
    return InfoText(context, value, SpecDispState.szRecordHeaderInfo);
  if (CLI_MatchKeyword(context, "stop")) return Stop();
  if (first < 'a' || first > 'z') return CLI_ERR_SYNTAX;
  return CLI_ERR_CMD_UNKNOWN;  // "time" as well
}
