#include "analyser/audio/engine/pam_interpreter.h"

#include <mutex>

#include "analyser/audio/engine/chain_sample_rates.h"
#include "analyser/audio/engine/sound_peers.h"
#include "analyser/audio/engine/sound_state.h"
#include "analyser/dsp/filters/phase_ampl_meter.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/scripting/cli_function_evaluator.h"
#include "analyser/scripting/cli_lexer.h"

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr int kUnitDegrees = 16;
constexpr int kUnitDbfs = 9;
constexpr int kUnitHz = 17;

struct T_PamSetup {
  double frequency = 0.0;
  int mode = PAM_MODE_CW;
  double bandwidth = 0.0;
  double averaging = 10.0;
  int tap = 1;
};

int ParseSetup(T_CLI_Context* context, T_PamSetup* s) {
  const bool radio = CLI_MatchRfPrefix(context) != 0;
  int error = CLI_EvalDouble(context, &s->frequency);
  if (error < 0) return error;
  if (radio) s->frequency -= GetSdrNcoFrequency();
  if (!CLI_SkipComma(context)) return CLI_ERR_ARG_MISSING;
  if (CLI_MatchPrefix(context, "MSK")) {
    s->mode = PAM_MODE_MSK;
  } else if (CLI_MatchPrefix(context, "CW")) {
    s->mode = PAM_MODE_CW;
  }
  error = CLI_EvalDouble(context, &s->bandwidth);
  if (error < 0) return error;
  if (CLI_SkipComma(context)) {
    error = CLI_EvalDouble(context, &s->averaging);
    if (error < 0) return error;
  }
  if (CLI_SkipComma(context)) {
    CLI_SkipSpaces(context);
    char name[16] = "";
    if (CLI_ReadIdentifier(context, name, 15) == 0) return CLI_ERR_ARG_MISSING;
    s->tap = SOUND_Peers.TapFromName != nullptr ? SOUND_Peers.TapFromName(name) : -1;
  }
  return CLI_SkipChar(context, ')') ? CLI_OK : CLI_ERR_PARENTHESIS;
}

// An optional "(n)" behind .phase and .abs_phase.
int ParseTurns(T_CLI_Context* context, int* turns) {
  *turns = 0;
  if (!CLI_SkipChar(context, '(')) return CLI_OK;
  int error = 0;
  *turns = CLI_EvalInt(context, &error);
  if (error < 0) return error;
  return CLI_SkipChar(context, ')') ? CLI_OK : CLI_ERR_PARENTHESIS;
}

int Bins(T_PhaseAmplMeter& meter) {
  std::lock_guard<std::mutex> guard(meter.lock);
  return meter.nbins;
}

int ReadPeak(T_CLI_Context* context, T_PhaseAmplMeter& meter, T_CLI_Value* value) {
  int p = 0;
  const int error = CLI_ParseIndexInBrackets(context, &p, 0, PAM_MAX_PEAKS - 1);
  if (error < 0) return error;
  T_PhaseAmplPeak peak;
  {
    std::lock_guard<std::mutex> guard(meter.lock);
    peak = meter.peaks[p];
  }
  if (CLI_MatchPrefix(context, ".f")) {
    CLI_SetFloatValue(value, peak.frequency);
    context->result_unit = kUnitHz;
  } else if (CLI_MatchPrefix(context, ".a")) {
    CLI_SetFloatValue(value, peak.amplitude_db);
    context->result_unit = kUnitDbfs;
  } else if (CLI_MatchPrefix(context, ".i")) {
    CLI_SetIntValue(value, peak.bin);
  } else {
    return CLI_ERR_ARG_MISSING;
  }
  return CLI_OK;
}

int ReadMember(T_CLI_Context* context, T_PhaseAmplMeter& meter, T_CLI_Value* value) {
  int turns = 0;
  if (CLI_MatchPrefix(context, ".phase")) {
    const int error = ParseTurns(context, &turns);
    if (error < 0) return error;
    CLI_SetFloatValue(value, PhaseAmplMeter_GetPhase(&meter, turns) * kDegreesPerRadian);
    context->result_unit = kUnitDegrees;
  } else if (CLI_MatchPrefix(context, ".ampl")) {
    CLI_SetFloatValue(value, PhaseAmplMeter_GetAmplitude_dB(&meter));
    context->result_unit = kUnitDbfs;
  } else if (CLI_MatchPrefix(context, ".aspec")) {
    int i = 0;
    const int error = CLI_ParseIndexInBrackets(context, &i, 0, Bins(meter) - 1);
    if (error < 0) return error;
    CLI_SetFloatValue(value, PhaseAmplMeter_GetSpectrumBin(&meter, i));
  } else if (CLI_MatchPrefix(context, ".peak")) {
    return ReadPeak(context, meter, value);
  } else if (CLI_MatchPrefix(context, ".freq")) {
    CLI_SetFloatValue(value, PhaseAmplMeter_GetFrequency(&meter));
  } else if (CLI_MatchPrefix(context, ".abs_phase")) {
    const int error = ParseTurns(context, &turns);
    if (error < 0) return error;
    CLI_SetFloatValue(value, PhaseAmplMeter_GetAbsPhase(&meter, turns) * kDegreesPerRadian);
  } else {
    return CLI_ERR_COMPONENT_MISSING;
  }
  return CLI_OK;
}

}  // namespace

int CLI_EvalPamObject(T_CLI_Context* context, T_CLI_Value* value) {
  if (value == nullptr) return CLI_ERR_SYNTAX;
  int n = 0;
  if (*context->cursor >= '0' && *context->cursor <= '9') n = *context->cursor++ - '0';
  T_PhaseAmplMeter& meter = SoundModule.PhaseAmplMeters[n];
  if (CLI_SkipChar(context, '(')) {
    T_PamSetup setup;
    const int error = ParseSetup(context, &setup);
    if (error < 0) return error;
    const double rate = SOUND_GetSampleRate(1, static_cast<uint8_t>(setup.tap & 0xFF));
    PhaseAmplMeter_Init(&meter, setup.mode, setup.tap > 0 ? rate : 0.0, setup.frequency,
                        setup.bandwidth, setup.averaging, false);
    SoundModule.PhaseAmplMeterTaps[n].store(setup.tap, std::memory_order_release);
  }
  return ReadMember(context, meter, value);
}
