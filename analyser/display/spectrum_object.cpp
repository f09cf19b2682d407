/*
 * Evaluates the script object for a spectrum, which reads a record's time, saves a record to a
 * file, reads or sets the display pause and queues text for the spectrogram. Two entry points
 * share one evaluator and differ only in the lookup function they hand it, by index or under the
 * cursor. The evaluator consumes the script text from left to right, and a record is looked up
 * only for the time and save commands, so pause and print work without one. Negative results are
 * error codes and pass up unchanged.
 */
#include "analyser/display/spectrum_object.h"

#include <cstdio>
#include <cstring>

#include "analyser/common/clock.h"
#include "analyser/display/display_object_args.h"
#include "analyser/display/display_peers.h"
#include "analyser/display/spectrogram_texts.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/scripting/cli_file_paths.h"
#include "analyser/scripting/cli_lexer.h"
#include "analyser/scripting/cli_messages.h"
#include "analyser/scripting/cli_peers.h"
#include "analyser/scripting/cli_string_eval.h"
#include "analyser/scripting/spectrum_file.h"
#include "analyser/spectrum/spectrum_record.h"

namespace {

constexpr int kEveryPart = 8;  // iDisplayPart of a text on every part

// Without the hook the result is null, which Select turns into the same error as an index that has
// no spectrum.
const T_SPECTRUM* Newest(int n) {
  return CLI_Peers.GetNewestSpectrum ? CLI_Peers.GetNewestSpectrum(0, n) : nullptr;
}

const T_SPECTRUM* UnderCursor(int n) {
  return SPECDISP_Peers.SpectrumUnderCursor ? SPECDISP_Peers.SpectrumUnderCursor(n) : nullptr;
}

using SpectrumOf = const T_SPECTRUM* (*)(int n);

// The spectrum of the index (0 without one); -11 when there is none or it is invalid.
int Select(T_CLI_Context* context, SpectrumOf of, int n, const T_SPECTRUM** spectrum) {
  // The index may also follow the command word and then replaces the one read before the dot:
  // sp[2].time selects 2, sp.time[3] selects 3.
  if (CLI_PeekChar(context, '[')) {
    const int error = CLI_ParseIndexInBrackets(context, &n, 0, 1);
    if (error < 0) return error;
  }
  *spectrum = of(n);
  return SpectrumIsValid(*spectrum) ? CLI_OK : CLI_ERR_ARRAY_INDEX;
}

int Time(T_CLI_Context* context, T_CLI_Value* value, const T_SPECTRUM* spectrum) {
  double t = spectrum->dblUnixTime;
  if (CLI_SkipChar(context, '.')) {
    if (!CLI_MatchKeyword(context, "local")) return CLI_ERR_CMD_UNKNOWN;
    // The offset goes into the local copy only; the record keeps its own time.
    t += TIM_GetLocalTimeZoneOffset_sec();
  }
  if (CLI_SkipAssignOp(context)) {  // accepted, changes nothing
    double ignored = 0.0;
    return CLI_EvalDouble(context, &ignored);
  }
  if (value != nullptr) CLI_SetFloatValue(value, t);
  return CLI_OK;
}

int Pause(T_CLI_Context* context, T_CLI_Value* value) {
  // A caller that passes a value is reading, so no assignment is parsed. With a null value this is
  // a statement, and it changes the pause only if an assignment was read.
  if (value != nullptr) {
    CLI_SetIntValue(value, SPECDISP_Peers.GetDisplayPause ? SPECDISP_Peers.GetDisplayPause() : 0);
    return CLI_OK;
  }
  double x = 0.0;
  const int assigned = ParseNumberAssignment(context, &x);
  if (assigned == 1 && SPECDISP_Peers.SetDisplayPause) SPECDISP_Peers.SetDisplayPause(x != 0.0);
  return assigned < 0 ? assigned : CLI_OK;
}

// One option of sp.print and its comma: 1 when one was read, 0 when none stands here.
int PrintOption(T_CLI_Context* context, T_SpecTextLabel* label) {
  int error = CLI_OK;
  if (CLI_SkipChar(context, '#')) {
    const int c = CLI_EvalInt(context, &error);
    // Script channels count from 1 and parts from 0: #1 gives part 0, #2 part 1, and any other
    // number every part.
    label->iDisplayPart = c == 1 ? 0 : c == 2 ? 1 : kEveryPart;
  } else if (CLI_MatchPrefix(context, "fn=")) {
    char name[sizeof label->szFontName + 1] = "";
    error = CLI_EvalStringExpression(context, name, sizeof name);
    std::snprintf(label->szFontName, sizeof label->szFontName, "%s", name);
  } else if (CLI_MatchPrefix(context, "fs=")) {
    label->iFontSize = CLI_EvalInt(context, &error);
  } else if (CLI_MatchPrefix(context, "fc=")) {
    label->iFontColor = CLI_EvalInt(context, &error);
  } else if (CLI_MatchPrefix(context, "fa=")) {
    label->iFontStyle = CLI_EvalInt(context, &error);
  } else if (CLI_MatchPrefix(context, "f=")) {
    error = CLI_EvalDouble(context, &label->dblFrequency);
  } else if (CLI_MatchPrefix(context, "t=")) {
    error = CLI_EvalDouble(context, &label->dblUnixTime);
  } else if (CLI_MatchPrefix(context, "r=")) {
    label->iAngle_deg = CLI_EvalInt(context, &error);
  } else {
    return 0;
  }
  if (error < 0) return error;
  // The comma is mandatory because the text always follows the options. In fs=12,f=1000,"Hi" two
  // calls return 1 and the third, at the quote, returns 0 and ends the loop in Print.
  return CLI_SkipComma(context) ? 1 : CLI_ERR_ARG_MISSING;
}

int Print(T_CLI_Context* context) {
  T_SpecTextLabel label{};
  label.iTextBufferSize = sizeof label.szText;
  label.iDisplayPart = kEveryPart;
  // Colour and angle start at -1 so that an explicit fc=0 or r=0 stays distinct from an option
  // left out.
  label.iFontColor = -1;
  label.iAngle_deg = -1;
  const bool parenthesis = CLI_SkipChar(context, '(');
  int option = 0;
  while ((option = PrintOption(context, &label)) == 1) {
  }
  if (option < 0) return option;
  const int length = CLI_EvalPrintList(context, label.szText, sizeof label.szText);
  if (length < 0) return length;
  if (parenthesis && !CLI_SkipChar(context, ')')) return CLI_ERR_PARENTHESIS;
  // Queued last, so an error in an option, the text or the closing parenthesis leaves no partial
  // label behind.
  QueueSpectrogramText(&label);
  return CLI_OK;
}

int Save(T_CLI_Context* context, const T_SPECTRUM* spectrum) {
  int channel = -1;
  char file[256];
  const int error = ParseChannelAndFileName(context, &channel, file, sizeof file);
  if (error < 0) return error;
  // Arguments are parsed first, so a malformed remote command gets its parse error; the refusal
  // still comes before a path is resolved or a file written.
  if (context->source_kind == CLI_SLOT_REMOTE) return CLI_ERR_REMOTE_DENIED;
  char path[512];
  if (!CLI_ResolveDataFilePath(file, path, sizeof path) || !SpecFile_Save(path, spectrum))
    return CLI_ERR_FUNC_FAILED;
  if (DisplayObjectsReportFiles())
    CLI_PrintMessage(context->source_kind, 0, "Saved spectrum #%d as \"%s\"",
                     channel < 0 ? 1 : channel + 1, file);
  return CLI_OK;
}

int Evaluate(T_CLI_Context* context, T_CLI_Value* value, SpectrumOf of) {
  int n = 0;
  const int error = CLI_ParseIndexInBrackets(context, &n, 0, 1);
  if (error < 0) return error;
  CLI_SkipChar(context, '.');
  CLI_SkipSpaces(context);
  const T_SPECTRUM* spectrum = nullptr;
  if (CLI_MatchKeyword(context, "pause")) return Pause(context, value);
  if (CLI_MatchPrefix(context, "print")) return Print(context);
  const bool time = CLI_MatchKeyword(context, "time");
  const bool save = !time && CLI_MatchPrefix(context, "save");
  if (!time && !save) return CLI_ERR_CMD_UNKNOWN;
  const int selected = Select(context, of, n, &spectrum);
  if (selected < 0) return selected;
  return time ? Time(context, value, spectrum) : Save(context, spectrum);
}

}  // namespace

int EvalSpectrumObject(T_CLI_Context* context, T_CLI_Value* value) {
  return Evaluate(context, value, Newest);
}

int EvalCursorSpectrumObject(T_CLI_Context* context, T_CLI_Value* value) {
  return Evaluate(context, value, UnderCursor);
}
