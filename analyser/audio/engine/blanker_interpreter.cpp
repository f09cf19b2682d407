#include "analyser/audio/engine/blanker_interpreter.h"

#include <atomic>
#include <cstdio>

#include "analyser/dsp/filters/iq_impulse_blanker.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/scripting/cli_lexer.h"

int EvalEnbObject(T_CLI_Context* context, T_CLI_Value* value) {
  CLI_SkipChar(context, '.');
  CIqImpulseBlanker& blanker = IqImpulseBlanker();
  std::atomic<double>* members[] = {&blanker.tv, &blanker.tn, &blanker.tl, &blanker.pcnt};
  const int member = CLI_MatchKeywordList(context, "tv,tn,tl,pcnt");
  if (member < 0) {
    char name[36] = "";
    CLI_ReadIdentifier(context, name, 35);
    std::snprintf(context->unknown_name, sizeof context->unknown_name, "enb.%s", name);
    return CLI_ERR_FUNC_UNKNOWN;
  }
  if (value != nullptr) {
    CLI_SetFloatValue(value, members[member]->load());
    return CLI_OK;
  }
  if (!CLI_SkipAssignOp(context)) return CLI_OK;
  double x = 0.0;
  const int error = CLI_EvalDouble(context, &x);
  if (error < 0) return error;
  members[member]->store(x);
  return CLI_OK;
}
