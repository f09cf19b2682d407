/*
 * Evaluates an interpreter expression of the form [channel].sat[n].prc or .rrc and gives the value
 * that the channel's decoder holds for that satellite. EvalDgpsObject parses strictly from left to
 * right, with Index for both subscripts, and takes the channel's lock only once the whole
 * expression has been accepted.
 */
#include <cstring>
#include <mutex>

#include "analyser/digimodes/digimode.h"
#include "analyser/digimodes/digimode_objects.h"
#include "analyser/digimodes/rtcm_dec.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/scripting/cli_lexer.h"

namespace {

constexpr int kSatellites = 33;  // satellite numbers 0 .. 32

// "[" integer expression "]" within 0 .. high.
int Index(T_CLI_Context* context, int high, int* index) {
  int error = 0;
  *index = CLI_EvalInt(context, &error);
  // The evaluation error goes first, so that a broken expression is not reported as a bad index.
  if (error < 0) return error;
  if (!CLI_SkipChar(context, ']') || *index < 0 || *index > high) return CLI_ERR_ARRAY_INDEX;
  return CLI_OK;
}

}  // namespace

int EvalDgpsObject(T_CLI_Context* context, T_CLI_Value* value) {
  CLI_SkipSpaces(context);
  // Without a first subscript channel 0 is meant.
  int channel = 0, satellite = 0;
  if (CLI_SkipChar(context, '[')) {
    const int error = Index(context, DIGIMODE_CHANNELS - 1, &channel);
    if (error < 0) return error;
  }
  if (!CLI_SkipChar(context, '.')) return CLI_ERR_COMPONENT_MISSING;
  if (!CLI_MatchKeyword(context, "sat")) return CLI_ERR_CMD_UNKNOWN;
  if (!CLI_SkipChar(context, '[')) return CLI_ERR_BRACED_ARRAY;
  int error = Index(context, kSatellites - 1, &satellite);
  if (error < 0) return error;
  if (!CLI_SkipChar(context, '.')) return CLI_ERR_COMPONENT_MISSING;
  const int member = CLI_MatchKeywordList(context, "prc,rrc");
  if (member < 0) {
    CLI_ReadIdentifier(context, context->unknown_name, CLI_NAME_FIELD - 1);
    return CLI_ERR_FUNC_UNKNOWN;
  }
  // A null value asks for a syntax check only: names and ranges have been checked, but no decoder
  // is touched.
  if (value == nullptr) return CLI_OK;
  // The decoder runs in the sound thread under the channel's lock.
  std::lock_guard<std::recursive_mutex> guard(Digimode_Channel(channel)->lock);
  const CRtcmDec* decoder = Rtcm_Decoder(channel);
  const double x = decoder == nullptr ? -9e99
                   : member == 0      ? decoder->GetPrc(satellite)
                                      : decoder->GetRrc(satellite);
  CLI_SetFloatValue(value, x);
  return CLI_OK;
}
