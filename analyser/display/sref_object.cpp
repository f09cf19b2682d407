/*
 * Carries out the `sref` commands on the one reference spectrum held in
 * SpecDispState.pRefSpectrum. EvalSrefObject matches the member name and its index, then a helper
 * parses the rest of the command and acts on it. Negative parser results travel back unchanged as
 * the command's error.
 */
#include "analyser/display/sref_object.h"

#include <cstdio>

#include "analyser/display/display_object_args.h"
#include "analyser/display/display_state.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_file_paths.h"
#include "analyser/scripting/cli_lexer.h"
#include "analyser/scripting/cli_messages.h"
#include "analyser/scripting/cli_peers.h"
#include "analyser/scripting/cli_spectrum_range.h"
#include "analyser/scripting/spectrum_file.h"
#include "analyser/settings/user_config.h"
#include "analyser/spectrum/spectrum_record.h"

namespace {

// Arguments are parsed before the source is checked, so a malformed command reports its own error
// even to a remote sender. A remote source can neither load nor save, and is turned away before
// any path is resolved.
int LoadOrSave(T_CLI_Context* context, int n, bool load) {
  int channel = -1;
  char file[256];
  const int error = ParseChannelAndFileName(context, &channel, file, sizeof file);
  if (error < 0) return error;
  if (context->source_kind == CLI_SLOT_REMOTE) return CLI_ERR_REMOTE_DENIED;
  char path[512];
  if (!CLI_ResolveDataFilePath(file, path, sizeof path)) return CLI_ERR_FUNC_FAILED;
  if (load) {
    // The name goes into the settings as given, not as the resolved path, and before the load, so
    // it stays there when loading fails.
    std::snprintf(UConfig.SpectrumRefFileName, sizeof UConfig.SpectrumRefFileName, "%s", file);
    if (!SpecFile_Load(path, &SpecDispState.pRefSpectrum)) return CLI_ERR_FUNC_FAILED;
  } else if (!SpecFile_Save(path, SpecDispState.pRefSpectrum)) {
    return CLI_ERR_FUNC_FAILED;
  }
  if (DisplayObjectsReportFiles()) {
    if (load) {
      // Messages count from 1: sref[0] is reported as ref1.
      CLI_PrintMessage(context->source_kind, 0, "Loaded spectrum ref%d from \"%s\"", n + 1, file);
    } else {
      CLI_PrintMessage(context->source_kind, 0, "Saved spectrum ref%d as \"%s\"", n + 1, file);
    }
  }
  return CLI_OK;
}

int Pick(T_CLI_Context* context, T_CLI_Value* value) {
  if (value != nullptr) return CLI_OK;  // reads 0
  // The default source, used when no reference in parentheses follows.
  T_SPECTRUM* source = CLI_Peers.GetNewestSpectrum ? CLI_Peers.GetNewestSpectrum(0, 0) : nullptr;
  if (CLI_SkipChar(context, '(')) {
    int analyser = 0;
    int channel = 0;
    const int found = CLI_ParseSpectrumRef(context, &source, &analyser, &channel);
    if (found < 0) return found;
    if (!CLI_SkipChar(context, ')')) return CLI_ERR_PARENTHESIS;
  }
  // The source is checked first, so an invalid spectrum never replaces the present reference.
  if (!SpectrumIsValid(source) || !CopySpectrum(source, &SpecDispState.pRefSpectrum))
    return CLI_ERR_FUNC_FAILED;
  return CLI_OK;
}

int Visible(T_CLI_Context* context, T_CLI_Value* value) {
  if (value != nullptr) {
    CLI_SetIntValue(value, UConfig.SpectrumRefVisible != 0 ? 1 : 0);
    return CLI_OK;
  }
  double x = 0.0;
  const int assigned = ParseNumberAssignment(context, &x);
  // Only the result 1 means a number was assigned; any nonzero number, such as 0.5, is stored as
  // 1.
  if (assigned == 1) UConfig.SpectrumRefVisible = x != 0.0 ? 1 : 0;
  return assigned < 0 ? assigned : CLI_OK;
}

}  // namespace

int EvalSrefObject(T_CLI_Context* context, T_CLI_Value* value) {
  CLI_SkipChar(context, '.');
  CLI_SkipSpaces(context);
  // The position in this list is the case number below, so both must change together.
  const int member = CLI_MatchKeywordList(context, "load,save,pick,visible");
  if (member < 0) return CLI_ERR_CMD_UNKNOWN;
  int n = 0;
  const int error = CLI_ParseIndexInBrackets(context, &n, 0, 1);
  if (error < 0) return error;
  switch (member) {
    case 0:
    case 1:
      return LoadOrSave(context, n, member == 0);
    case 2:
      return Pick(context, value);
    default:
      return Visible(context, value);
  }
}
