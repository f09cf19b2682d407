/*
 * Serves reads and assignments of the `enb.` object: the position of the keyword in the list picks
 * the member, and the caller's value pointer decides the direction. With a pointer the member is
 * read into it; without one, an assignment operator and an expression may follow, and the result
 * is stored. Three members go straight to the settings and one to the blanker object.
 */
#include "analyser/audio/engine/blanker_interpreter.h"

#include <cstdio>

#include "analyser/dsp/filters/iq_impulse_blanker.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/scripting/cli_lexer.h"
#include "analyser/settings/user_config.h"

namespace {

// The order must match the keyword list in EvalEnbObject, whose match index is the member: "tl" is
// entry 2, kLevel.
enum Member { kPreTrigger, kPostTrigger, kLevel, kPercent };

// The times and the level live in the first black box's settings, from which the chain sets the
// blanker up; the percentage is the blanker's own statistic.
double Read(int member) {
  const T_BlackboxConfig& c = UConfig.Blackbox[0];
  switch (member) {
    case kPreTrigger:
      return c.NbPreTriggerTime;
    case kPostTrigger:
      return c.NbPostTriggerTime;
    case kLevel:
      return c.EVE_NB_TrigLevel;
    default:
      return IqImpulseBlanker().pcnt.load();
  }
}

void Write(int member, double x) {
  T_BlackboxConfig& c = UConfig.Blackbox[0];
  switch (member) {
    case kPreTrigger:
      c.NbPreTriggerTime = x;
      break;
    case kPostTrigger:
      c.NbPostTriggerTime = x;
      break;
    case kLevel:
      c.EVE_NB_TrigLevel = x;
      break;
    default:
      IqImpulseBlanker().pcnt.store(x);  // until the next statistic
  }
}

}  // namespace

int EvalEnbObject(T_CLI_Context* context, T_CLI_Value* value) {
  CLI_SkipChar(context, '.');
  const int member = CLI_MatchKeywordList(context, "tv,tn,tl,pcnt");
  if (member < 0) {
    char name[36] = "";
    CLI_ReadIdentifier(context, name, 35);
    std::snprintf(context->unknown_name, sizeof context->unknown_name, "enb.%s", name);
    return CLI_ERR_FUNC_UNKNOWN;
  }
  if (value != nullptr) {
    CLI_SetFloatValue(value, Read(member));
    return CLI_OK;
  }
  if (!CLI_SkipAssignOp(context)) return CLI_OK;
  double x = 0.0;
  const int error = CLI_EvalDouble(context, &x);
  // Leaving before Write keeps the old value when the expression fails, as with `enb.tl=1/0`.
  if (error < 0) return error;
  Write(member, x);
  return CLI_OK;
}
