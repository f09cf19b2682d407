/*
 * Evaluates a member name of the two calibrator objects at the interpreter's cursor. Each object
 * has a table that pairs a name with a getter, and EvalMember walks it, matches the keyword and
 * applies the getter to a results snapshot. A new member needs only a new row.
 */
#include "analyser/receivers/calibration/calibrator_objects.h"

#include "analyser/receivers/calibration/freq_calibrator.h"
#include "analyser/receivers/calibration/sound_calibrators.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_lexer.h"

namespace {

// The getters capture nothing, so they convert to plain function pointers and the tables can be
// constexpr.
struct T_Member {
  const char* name;
  double (*get)(const T_SrCalResults& r);
};

constexpr T_Member kSrMembers[] = {
    {"avrg", [](const T_SrCalResults& r) { return r.MeasuredSampleRate; }},
    {"ampl", [](const T_SrCalResults& r) { return r.RefLevel; }},
    {"delta_phi", [](const T_SrCalResults& r) { return r.DeltaPhi; }},
    {"fc", [](const T_SrCalResults& r) { return r.MeasuredRefFrequency; }},
    {"fr", [](const T_SrCalResults& r) { return r.RefFrequency; }},
    {"sr",
     [](const T_SrCalResults& r) {
       // The GPS algorithms take their rate from the pulse detector, the others from the carrier
       // measurement.
       return SrCal_IsGpsAlgorithm(r.Algorithm) ? r.PulseMeasuredRate : r.RawRate;
     }},
    {"systimediff", [](const T_SrCalResults& r) { return r.SystemMinusGps; }},
};

constexpr T_Member kFoMembers[] = {
    {"avrg", [](const T_SrCalResults& r) { return r.AverageFreqOffset; }},
    {"delta_phi", [](const T_SrCalResults& r) { return r.DeltaPhi; }},
    {"fc", [](const T_SrCalResults& r) { return r.TrackedRefFrequency; }},
};

template <int N>
int EvalMember(const T_Member (&members)[N], const T_FREQ_CALIBRATOR* cal, T_CLI_Context* context,
               T_CLI_Value* value) {
  const char c = *context->cursor;
  if (c < 'a' || c > 'z') return CLI_ERR_SYNTAX;
  bool knownLetter = false;
  for (const T_Member& m : members) {
    // Names may share a first letter, so a failed match goes on: "ampl" passes over "avrg" first.
    if (m.name[0] != c) continue;
    knownLetter = true;
    if (!CLI_MatchKeyword(context, m.name)) continue;
    // With a null value the member is only parsed and no snapshot is read.
    if (value != nullptr) CLI_SetFloatValue(value, m.get(SrCal_ReadResults(cal)));
    return 0;
  }
  // For sr_cal, "abc" is a syntax error because members with "a" exist; "x" is an unknown command.
  return knownLetter ? CLI_ERR_SYNTAX : CLI_ERR_CMD_UNKNOWN;
}

}  // namespace

int EvalSrCalObject(T_CLI_Context* context, T_CLI_Value* value) {
  return EvalMember(kSrMembers, &SoundCalibrators.SampleRate, context, value);
}

int EvalFoCalObject(T_CLI_Context* context, T_CLI_Value* value) {
  return EvalMember(kFoMembers, &SoundCalibrators.FreqOffset, context, value);
}
