// The interpreter's generator object.
#include "analyser/audio/engine/generator_interpreter.h"

#include <cmath>

#include "analyser/audio/engine/sound_state.h"
#include "analyser/audio/engine/test_generator.h"
#include "analyser/common/units.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/scripting/cli_lexer.h"
#include "analyser/settings/user_config.h"

void (*TestGen_SettingsChangedByScript)() = nullptr;

namespace {

enum Member { kAmpl, kFreq, kLevel, kOn, kTriggerCycles };

double ReadMember(int member, int n) {
  const T_FunctionGeneratorConfig& g = UConfig.Generator.Generators[n];
  switch (member) {
    case kAmpl:
      return g.SinAmpl;
    case kFreq:
      return g.SinFreq;
    case kLevel:
      return UTL_ValueToDecibel(g.SinAmpl);
    case kOn:
      return UConfig.SoundThread.StartSignalGenerator != 0 ? 1.0 : 0.0;
    default:
      return SoundModule.Generator.Osc[n].TriggerCycles.load();
  }
}

// True when the value shown by the window changed.
bool WriteMember(int member, int n, double x) {
  T_FunctionGeneratorConfig& g = UConfig.Generator.Generators[n];
  const auto set = [](double& field, double v) {
    const bool changed = field != v;
    field = v;
    return changed;
  };
  switch (member) {
    case kAmpl:
      return set(g.SinAmpl, x);
    case kFreq:
      return set(g.SinFreq, x);
    case kLevel:
      return set(g.SinAmpl, std::pow(10.0, x / 20.0));
    case kOn: {
      const int on = x > 0.0 ? 1 : 0;
      const bool changed = UConfig.SoundThread.StartSignalGenerator != on;
      UConfig.SoundThread.StartSignalGenerator = on;
      return changed;
    }
    default:
      SoundModule.Generator.Osc[n].TriggerCycles.store(CLI_TruncateToInt(x));
      return false;
  }
}

}  // namespace

int Interp_GeneratorFunc(T_CLI_Context* context, T_CLI_Value* value) {
  int n = 0;
  const int indexError = CLI_ParseIndexInBrackets(context, &n, 0, TESTGEN_OSCILLATORS - 1);
  if (indexError < 0) return indexError;
  CLI_SkipChar(context, '.');
  CLI_SkipSpaces(context);
  const char* nameStart = context->cursor;
  const int member = CLI_MatchKeywordList(context, "ampl,freq,level,on,trigger_cycles");
  if (member < 0) {
    char name[CLI_NAME_FIELD] = "";
    CLI_ReadIdentifier(context, name, CLI_NAME_FIELD - 1);
    CLI_SetUnknownName(context, name);
    return *nameStart >= 'a' && *nameStart <= 'z' ? CLI_ERR_CMD_UNKNOWN : CLI_ERR_SYNTAX;
  }
  if (value != nullptr) {
    CLI_SetFloatValue(value, ReadMember(member, n));
    return 0;
  }
  if (CLI_SkipAssignOp(context) == 0) return 0;
  // A frequency may carry its unit ("1.5 kHz").
  const int32_t allowUnits = context->allow_units;
  if (member == kFreq) context->allow_units = 1;
  double x = 0.0;
  const int error = CLI_EvalDouble(context, &x);
  context->allow_units = allowUnits;
  if (error < 0) return error;
  if (WriteMember(member, n, x) && TestGen_SettingsChangedByScript != nullptr)
    TestGen_SettingsChangedByScript();
  return 0;
}
