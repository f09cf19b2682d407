/*
 * Turns the text behind a function name into a measurement and stores it as a float value. Most
 * handlers consume an optional suffix and pass a small measuring lambda to Function, which checks
 * that the name has ended, has ReadRange parse the arguments, and then calls the lambda. Sinad
 * parses its own list, because it takes a reference and numbers instead of a bin range. The
 * handlers are local to this unit and are reached through the table that
 * CLI_RegisterSpectrumFunctions fills, so that call has to precede their use.
 */
#include "analyser/scripting/cli_spectrum_functions.h"

#include "analyser/scripting/cli_component_table.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/scripting/cli_lexer.h"
#include "analyser/scripting/cli_sinad.h"
#include "analyser/scripting/cli_spectrum_measures.h"
#include "analyser/scripting/cli_spectrum_range.h"
#include "analyser/scripting/cli_spectrum_source.h"
#include "analyser/spectrum/cli_spectrum_frequency.h"
#include "analyser/spectrum/spectrum_record.h"

namespace {

constexpr double kDefaultSinadFrequency = 1000.0;  // Hz
constexpr double kDefaultSinadBandwidth = 30.0;    // Hz

// A suffix the name may carry; "_rf" is tried before the shorter ones.
bool Suffix(T_CLI_Context* context, const char* suffix) {
  return CLI_MatchKeyword(context, suffix);
}

// The evaluator matched the name by its letters; a longer name is none of ours.
int UnknownName(T_CLI_Context* context) {
  CLI_SetUnknownName(context, context->token_start);
  return CLI_ERR_FUNC_UNKNOWN;
}

// Checked after the suffixes have been consumed, so leftover letters make the name unknown instead
// of being read as arguments.
bool NameEnds(T_CLI_Context* context) {
  return CLI_IsDelimiter(static_cast<unsigned char>(*context->cursor));
}

// The bin range includes both ends.
struct T_Range {
  T_SPECTRUM* spectrum;
  int first;
  int last;
};

// The argument list; *measure tells whether there is something to measure (a range without a
// spectrum, or on one without bins, gives the result 0 without an error).
int ReadRange(T_CLI_Context* context, T_Range* range, bool* measure) {
  // Preset before parsing, so that arguments without a reference measure the current spectrum.
  range->spectrum = CLI_CurrentSpectrum();
  int analyser = 0;
  int channel = 0;
  int error = CLI_GetSpectrumRange(context, &range->spectrum, &analyser, &channel, &range->first,
                                   &range->last);
  const bool noBins =
      !range->spectrum || !SpectrumIsValid(range->spectrum) || range->spectrum->iNrOfBins <= 0;
  // Only the frequency range error is forgiven, and only when there are no bins to fall outside
  // of; syntax errors still reach the caller. The test follows the parsing because a reference may
  // have changed the spectrum.
  if (error == CLI_ERR_FREQ_RANGE && noBins) error = CLI_OK;
  *measure = error == CLI_OK && !noBins;
  CLI_SkipChar(context, ')');
  return error;
}

// The value is written only after the name and arguments have been accepted. A measure that
// returns CLI_NO_MEASUREMENT still counts as success, so the script receives 1e300 as an ordinary
// number.
template <typename Measure>
int Function(T_CLI_Context* context, T_CLI_Value* value, Measure measure) {
  if (!NameEnds(context)) return UnknownName(context);
  T_Range range{};
  bool measured = false;
  if (const int error = ReadRange(context, &range, &measured)) return error;
  CLI_SetFloatValue(value, measured ? measure(context, range) : 0.0);
  return CLI_OK;
}

int Peak(T_CLI_Context* context, T_CLI_Value* value) {
  // A plain peak reads the level, exactly as with _a.
  enum { kLevel, kFrequency, kRadioFrequency } what = kLevel;
  if (Suffix(context, "_rf"))
    what = kRadioFrequency;
  else if (Suffix(context, "_f"))
    what = kFrequency;
  else
    Suffix(context, "_a");
  return Function(context, value, [what](T_CLI_Context*, const T_Range& r) {
    double level = 0.0;
    double frequency = 0.0;
    CLI_FindPeakInBins(r.spectrum, r.first, r.last, &level, &frequency);
    if (what == kLevel) return level;
    // Adds the VFO to the frequency within the spectrum: a peak at 1000 Hz with the VFO at 7000000
    // Hz reads 7001000 Hz.
    return what == kFrequency ? frequency : frequency + CLI_GetVfoFrequency(0, 0);
  });
}

int Noise(T_CLI_Context* context, T_CLI_Value* value) {
  const int perHz = Suffix(context, "_n");
  return Function(context, value, [perHz](T_CLI_Context*, const T_Range& r) {
    return CLI_NoiseLevelInRange(perHz, r.spectrum, r.first, r.last);
  });
}

int Average(T_CLI_Context* context, T_CLI_Value* value) {
  const int perHz = Suffix(context, "_n");
  return Function(context, value, [perHz](T_CLI_Context* c, const T_Range& r) {
    return CLI_AverageInRange(c, perHz, r.spectrum, r.first, r.last);
  });
}

int Sigma(T_CLI_Context* context, T_CLI_Value* value) {
  return Function(context, value, [](T_CLI_Context* c, const T_Range& r) {
    return CLI_SigmaInRange(c, r.spectrum, r.first, r.last);
  });
}

int EffectiveValue(T_CLI_Context* context, T_CLI_Value* value) {
  return Function(context, value, [](T_CLI_Context* c, const T_Range& r) {
    return CLI_EffectiveValueInRange(c, r.spectrum, r.first, r.last);
  });
}

// Both angles come from the same search. Its -1 result can be ignored, because the angles are then
// 0.
template <bool Elevation>
int Direction(T_CLI_Context* context, T_CLI_Value* value) {
  return Function(context, value, [](T_CLI_Context*, const T_Range& r) {
    double azimuth = 0.0;
    double elevation = 0.0;
    CLI_FindAzimuthElevation(r.spectrum, r.first, r.last, &azimuth, &elevation);
    return Elevation ? elevation : azimuth;
  });
}

int Sinad(T_CLI_Context* context, T_CLI_Value* value) {
  // The brackets are optional. The closing one is consumed only if an opening one was, so a
  // bracket of the surrounding expression is left alone.
  const bool open = CLI_SkipChar(context, '(');
  T_SPECTRUM* spectrum = nullptr;
  int analyser = 0;
  int channel = 0;
  const int reference = CLI_ParseSpectrumRef(context, &spectrum, &analyser, &channel);
  if (reference < 0) return reference;
  // Unlike the range functions, sinad has no default spectrum and insists on a reference.
  if (reference == 0) return CLI_ERR_ARG_MISSING;
  double f = kDefaultSinadFrequency;
  double bw = kDefaultSinadBandwidth;
  int weighting = 0;
  // The numbers are positional: a later one can only follow the earlier ones, and those left out
  // keep their defaults. Giving just 800 measures at 800 Hz with the 30 Hz notch and no weighting.
  if (CLI_SkipComma(context)) {
    if (const int error = CLI_EvalDouble(context, &f)) return error;
    if (CLI_SkipComma(context)) {
      if (const int error = CLI_EvalDouble(context, &bw)) return error;
      if (CLI_SkipComma(context)) {
        int error = CLI_OK;
        weighting = CLI_EvalInt(context, &error);
        // An unusable weighting falls back to none, whereas errors in the frequency or bandwidth
        // end the call.
        if (error || weighting < 0 || weighting > 2) weighting = 0;
      }
    }
  }
  if (open) CLI_SkipChar(context, ')');
  CLI_SetFloatValue(value, CLI_SinadInRange(context, spectrum, f, 0, bw, weighting));
  return CLI_OK;
}

}  // namespace

void CLI_RegisterSpectrumFunctions() {
  CLI_RegisterHandler(CLI_HANDLER_PEAK, Peak);
  CLI_RegisterHandler(CLI_HANDLER_NOISE, Noise);
  CLI_RegisterHandler(CLI_HANDLER_AVRG, Average);
  CLI_RegisterHandler(CLI_HANDLER_SIGMA, Sigma);
  CLI_RegisterHandler(CLI_HANDLER_VEFF, EffectiveValue);
  CLI_RegisterHandler(CLI_HANDLER_SINAD, Sinad);
  CLI_RegisterHandler(CLI_HANDLER_AZIM, Direction<false>);
  CLI_RegisterHandler(CLI_HANDLER_ELEV, Direction<true>);
}
