/*
 * Resolves a name in a script expression to a configuration parameter, which it reads or assigns,
 * or to the load call. The name and an optional index are parsed from the context first, then the
 * parameter table decides which way control goes. Errors travel back as negative codes, and each
 * step continues where the one before left the context, so the order of parsing is part of the
 * syntax.
 */
#include "analyser/scripting/cfg_object.h"

#include <string_view>

#include "analyser/common/safe_string.h"
#include "analyser/scripting/cfg_param_table.h"
#include "analyser/scripting/cfg_write_limits.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/scripting/cli_lexer.h"
#include "analyser/scripting/cli_peers.h"
#include "analyser/scripting/cli_string_eval.h"
#include "analyser/settings/settings_file.h"
#include "analyser/settings/user_config.h"

namespace {

inline constexpr int kMaxIndex = 100;
inline constexpr int kStatusSettingsName = 2;  // the status field that names the settings

// "[index]" behind the name, or 0 without brackets.
int ParseIndex(T_CLI_Context* context, int* index) {
  *index = 0;
  if (!CLI_SkipChar(context, '[')) return CLI_OK;
  double x = 0.0;
  const int error = CLI_EvalDouble(context, &x);
  if (error < 0) return error;
  // Written as a negated range so that NaN is refused too, before the cast. A fraction is cut: 2.7
  // becomes 2.
  if (!(x >= 0.0 && x <= kMaxIndex)) return CLI_ERR_ARRAY_INDEX;
  *index = static_cast<int>(x);
  return CLI_SkipChar(context, ']') ? CLI_OK : CLI_ERR_BRACED_ARRAY;
}

int AccessParam(T_CLI_Context* context, const T_CfgParamDef& row, int index, T_CLI_Value* value) {
  // A length of 0 marks a single value. With a length of 4, index 3 is the last one accepted.
  if (index >= row.array_length) {
    if (row.array_length > 0) return CLI_ERR_ARRAY_INDEX;
    index = 0;  // "[5]" on a single value addresses the value
  }
  if (CLI_SkipAssignOp(context)) {
    double x = 0.0;
    const int error = CLI_EvalDouble(context, &x);
    if (error < 0) return error;
    // Tested after the right side was evaluated, so an error in that expression is reported first.
    if (row.type == CLI_ELEMENT_TEXT) return CLI_ERR_TYPE_CONFLICT;
    const int result = CLI_SetTypedArrayElement(context, x, row.data, row.type, index);
    // The limits apply to the element just stored, so a failed store skips them.
    if (result == CLI_OK) CFG_HoldToFileLimits(row, index);
    return result;
  }
  // A null value means the caller can take no result, so only an assignment is valid then.
  if (value == nullptr || row.data == nullptr) return CLI_ERR_SYNTAX;
  return CLI_GetTypedArrayElement(context, row.data, row.type, index, value);
}

// load("file"): the user settings from that file, the receiver's reported oscillator from the
// settings, the settings' name into the status bar.
int LoadSettings(T_CLI_Context* context) {
  if (!CLI_SkipChar(context, '(')) return CLI_ERR_SYNTAX;
  char fileName[256] = "";
  const int32_t stringMode = context->string_mode;
  context->string_mode = 6;
  const int length = CLI_EvalStringExpression(context, fileName, sizeof fileName);
  // Restored before the error check, so a failed file name does not leave the context in the other
  // mode.
  context->string_mode = stringMode;
  if (length < 0) return length;
  if (!CLI_SkipChar(context, ')')) return CLI_ERR_PARENTHESIS;
  // A remote request may not make the program read files.
  if (context->source_kind == CLI_SLOT_REMOTE) return CLI_ERR_REMOTE_DENIED;
  // Reached only when the whole call has been parsed and its source checked, so a rejected call
  // leaves the settings unchanged.
  CFG_LoadSettings(fileName, 6);  // the user part, as a settings profile is loaded
  if (CLI_Peers.SetReportedSdrNcoFrequency != nullptr)
    CLI_Peers.SetReportedSdrNcoFrequency(UConfig.Sdr.NcoFreqHz);
  if (UConfig.MenuText[0] != '\0' && CLI_Peers.ShowStatusText != nullptr) {
    char shortName[21];
    UTL_ShortenString(shortName, UConfig.MenuText, 20, 15);
    CLI_Peers.ShowStatusText(kStatusSettingsName, shortName);
  }
  return CLI_OK;
}

}  // namespace

int CFG_EvaluateCfgObject(T_CLI_Context* context, T_CLI_Value* value) {
  CLI_SkipSpaces(context);
  char name[CFG_PARAM_NAME_FIELD] = "";
  if (CLI_ReadIdentifier(context, name, CFG_PARAM_NAME_FIELD - 1) == 0)
    return CLI_ERR_COMPONENT_MISSING;
  int index = 0;
  const int indexError = ParseIndex(context, &index);
  if (indexError < 0) return indexError;
  // Table rows are looked up before "load", so a parameter of that name would hide the call.
  if (const T_CfgParamDef* row = CFG_FindCfgParam(name)) {
    return AccessParam(context, *row, index, value);
  }
  if (std::string_view(name) == "load") return LoadSettings(context);
  CLI_SetUnknownName(context, name);
  return CLI_ERR_CMD_UNKNOWN;
}
