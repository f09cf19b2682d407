/*
 * Parses an access to one FFT filter, then either reads the named value or assigns an expression
 * to it. EvalFilterObject drives this: ParseIndex and ParseMember fill a T_FilterTarget, and Read
 * or Write acts on it. Each value may live in up to three places, the curve in FftFilterCurves,
 * the settings in UConfig and the filter object itself, and the setters keep those concerned in
 * step. Negative results are interpreter errors throughout; a positive result of Write asks for
 * the window's fields to be refreshed.
 */
#include "analyser/audio/engine/filter_interpreter.h"

#include <cmath>

#include "analyser/audio/engine/sound_peers.h"
#include "analyser/dsp/fftfilter/filter_control.h"
#include "analyser/dsp/fftfilter/filter_curve.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/scripting/cli_lexer.h"
#include "analyser/scripting/cli_value.h"
#include "analyser/settings/user_config.h"

namespace {

// The parse functions return either a member or a negative error code in one int, so these values
// must not be negative.
enum Member { kFc, kBw, kFs, kInv1, kInv2, kOptions, kType, kCut, kParam, kSlopeWidth };

// What a member names: the filter, and for f_cut and param the index in brackets.
struct T_FilterTarget {
  int filter;
  int member;
  int index;
};

// Rounds to the nearest integer, with halves going down: 2.6 becomes 3.09 and gives 3, 2.5 becomes
// 2.99 and gives 2.
int Truncated(double x) { return CLI_TruncateToInt(x + 0.49); }

// Without the hook the frequency stays as it is.
void Fold(double* hz) {
  if (SOUND_Peers.WrapFreqIntoNyquist != nullptr) SOUND_Peers.WrapFreqIntoNyquist(hz);
}

bool SameForAll() { return UConfig.FftFilter[0].FftSame4All != 0; }

// "[" expression "]" (default `fallback`); the value must lie in low .. high.
int ParseIndex(T_CLI_Context* context, int* index, int fallback, int low, int high) {
  *index = fallback;
  // No bracket is not an error: the fallback stands and the cursor stays put.
  if (!CLI_SkipChar(context, '[')) return CLI_OK;
  double x = 0.0;
  const int error = CLI_EvalDouble(context, &x);
  if (error < 0) return error;
  if (!CLI_SkipChar(context, ']')) return CLI_ERR_ARRAY_INDEX;
  // The negated form also rejects NaN, which fails both comparisons. Fractions are cut off, so
  // with high = 1 an index of 1.9 gives 1 and 2.0 is refused. Adding 1.0 computes in double, so a
  // high of 0x7FFFFFFF does not overflow.
  if (!(x >= low && x < high + 1.0)) return CLI_ERR_ARRAY_INDEX;
  *index = static_cast<int>(x);
  return CLI_OK;
}

// The sub-member of "fft.", chosen by its first letters.
int ParseFftMember(T_CLI_Context* context) {
  if (!CLI_SkipChar(context, '.')) return CLI_ERR_ARG_MISSING;
  const char*& p = context->cursor;
  // Compares all letters before it moves the cursor, so a mismatch consumes nothing and the next
  // name can be tried. The terminating zero counts as a mismatch, so the comparison does not run
  // past the end of the text.
  const auto take = [&p](const char* letters) {
    for (int n = 0; letters[n] != '\0'; ++n) {
      if (p[n] != letters[n]) return false;
    }
    while (*letters++ != '\0') p++;
    return true;
  };
  if (take("bw")) return kBw;
  if (take("fc")) return kFc;
  if (take("fs")) return kFs;
  // Short forms are accepted: "in1" and "inv1" name the first limit; without a "1", "in", "inv"
  // and "inv2" all name the second.
  if (take("in")) {
    take("v");
    if (take("1")) return kInv1;
    take("2");
    return kInv2;
  }
  if (take("options")) return kOptions;
  if (take("ty")) {
    take("p");
    take("e");
    return kType;
  }
  return CLI_ERR_CMD_UNKNOWN;
}

int ParseMember(T_CLI_Context* context, T_FilterTarget* target) {
  target->index = 0;
  const char first = *context->cursor;
  // A capital letter, as in "filter.Fft", therefore gives a syntax error and not an unknown
  // command.
  if (first < 'a' || first > 'z') return CLI_ERR_SYNTAX;
  if (CLI_MatchKeyword(context, "fft")) return ParseFftMember(context);
  if (CLI_MatchKeyword(context, "f_cut")) {
    // Any index from 0 up passes here; Read gives 0.0 for those above 1.
    const int error = ParseIndex(context, &target->index, 0, 0, 0x7FFFFFFF);
    return error < 0 ? error : kCut;
  }
  if (CLI_MatchPrefix(context, "param")) {
    // The upper limit matters: Read and SetParam index the Params array without a further check.
    const int error = ParseIndex(context, &target->index, 0, 0, FFP_MAX_PARAMS - 1);
    return error < 0 ? error : kParam;
  }
  if (CLI_MatchKeyword(context, "slope_width")) return kSlopeWidth;
  return CLI_ERR_CMD_UNKNOWN;
}

double Read(const T_FilterTarget& t) {
  const T_FilterCurve& c = FftFilterCurves[t.filter];
  CFftFilter* filter = FilterCtrl_Peers.Filters[t.filter];
  switch (t.member) {
    case kFc:
      return c.FcHz;
    case kBw:
      return c.BwHz;
    case kFs:
      return c.FShiftHz;
    case kInv1:
      return c.InvFromHz;
    case kInv2:
      return c.InvToHz;
    case kOptions:
      return filter->GetOptions();
    case kType: {
      const int type = UConfig.FftFilter[t.filter].FftFilterType;
      return type >= FILTER_TYPE_LOWPASS && type <= FILTER_TYPE_BAND_REJECT ? type : 0;
    }
    case kCut:
      // With a centre of 800 Hz and a width of 400 Hz, edge 0 is 600 Hz and edge 1 is 1000 Hz.
      if (t.index == 0) return c.FcHz - c.BwHz / 2;
      return t.index == 1 ? c.FcHz + c.BwHz / 2 : 0.0;
    case kParam:
      return filter->GetPluginContext()->Params[t.index].Value;
    default:
      return UConfig.FftFilter[t.filter].FftFilterSW;
  }
}

// A design frequency (centre or width) of the filter and, with FftSame4All, of the other
// filter's curve; true when it changed by more than 1 Hz.
bool SetDesignFrequency(int i, int member, double hz) {
  T_FilterCurve& c = FftFilterCurves[i];
  double& curveField = member == kFc ? c.FcHz : c.BwHz;
  // Taken before curveField is overwritten, since the result depends on the old value.
  const double change = std::fabs(hz - curveField);
  if (hz != curveField) {
    c.ChangeCount++;
    if (SameForAll()) {
      T_FilterCurve& other = FftFilterCurves[1 - i];
      (member == kFc ? other.FcHz : other.BwHz) = hz;
      other.ChangeCount++;
    }
  }
  T_FftFilterConfig& s = UConfig.FftFilter[i];
  (member == kFc ? s.FftFilterFC : s.FftFilterBW) = hz;
  curveField = hz;
  // Comes after the curve and the settings both hold the new value, and runs even if the value is
  // unchanged.
  FilterCtrl_ApplyCurveToFilter(i);
  return change > 1.0;
}

bool SetShift(int i, double hz) {
  T_FilterCurve& c = FftFilterCurves[i];
  const double change = std::fabs(hz - c.FShiftHz);
  if (hz != c.FShiftHz) {
    c.ChangeCount++;
    if (SameForAll()) {
      const int other = 1 - i;
      UConfig.FftFilter[other].FftFreqShift = hz;
      FftFilterCurves[other].FShiftHz = hz;
      // EvalFilterObject has checked only the addressed filter, so the other one may still be null
      // here.
      if (CFftFilter* f = FilterCtrl_Peers.Filters[other]) f->SetFreqShift(hz);
    }
  }
  UConfig.FftFilter[i].FftFreqShift = hz;
  c.FShiftHz = hz;
  // A shift goes straight to the filter object; unlike a change of centre or width, it does not
  // apply the curve again.
  FilterCtrl_Peers.Filters[i]->SetFreqShift(hz);
  return change > 1.0;
}

bool SetInversion(int i, int member, double hz) {
  const auto curveField = [member](T_FilterCurve& c) -> double& {
    return member == kInv1 ? c.InvFromHz : c.InvToHz;
  };
  const auto settingsField = [member](T_FftFilterConfig& s) -> double& {
    return member == kInv1 ? s.FftInvertFrom : s.FftInvertTo;
  };
  // An exact comparison, without the 1 Hz threshold of the other frequencies: any difference
  // counts as a change.
  if (hz == curveField(FftFilterCurves[i])) return false;
  for (int k = 0; k < 2; ++k) {
    if (k != i && !SameForAll()) continue;
    FftFilterCurves[k].ChangeCount++;
    curveField(FftFilterCurves[k]) = hz;
    settingsField(UConfig.FftFilter[k]) = hz;
  }
  FilterCtrl_ApplyCurveToFilter(i);
  return true;
}

bool SetOptions(int i, int options) {
  CFftFilter* filter = FilterCtrl_Peers.Filters[i];
  // The filter object's own options decide whether anything changes, not the copies in the
  // settings and the curve.
  if (options == filter->GetOptions()) return false;
  FftFilterCurves[i].ChangeCount++;
  filter->SetOptions(options);
  UConfig.FftFilter[i].FftFilterOptions = options;
  FftFilterCurves[i].Options = options;
  FilterCtrl_ApplyCurveToFilter(i);
  return true;
}

void SetParam(int i, int n, double x) {
  T_FFP_Param& param = FilterCtrl_Peers.Filters[i]->GetPluginContext()->Params[n];
  if (param.Value == x) return;
  param.Value = x;
  // Parameters have their own refresh hook, so Write returns 0 for them and the general refresh is
  // not called as well.
  if (FilterCtrl_Peers.RefreshPluginParameters != nullptr)
    FilterCtrl_Peers.RefreshPluginParameters();
}

// Gives the error, or 1 when the window is to show the settings again.
int Write(const T_FilterTarget& t, double x) {
  const int i = t.filter;
  switch (t.member) {
    case kFc:
      Fold(&x);
      return SetDesignFrequency(i, kFc, x);
    case kBw:
      Fold(&x);
      // The sign is dropped after folding, so a width of -300 Hz is stored as 300 Hz.
      return SetDesignFrequency(i, kBw, std::fabs(x));
    case kFs:
      Fold(&x);
      return SetShift(i, x);
    case kInv1:
    case kInv2:
      return SetInversion(i, t.member, x);
    case kOptions:
      return SetOptions(i, Truncated(x));
    case kType: {
      const int type = Truncated(x);
      // Refused before anything is stored, so a bad type leaves the filter as it was.
      if (type < FILTER_TYPE_CUSTOM || type > FILTER_TYPE_BAND_REJECT) return CLI_ERR_ILLEGAL_ARG;
      const bool changed = type != UConfig.FftFilter[i].FftFilterType;
      UConfig.FftFilter[i].FftFilterType = type;
      FilterCtrl_ApplyCurveToFilter(i);
      return changed;
    }
    case kCut:
      Fold(&x);
      FilterCtrl_SetCutoff(i, t.index, x);
      return 1;
    case kParam:
      SetParam(i, t.index, x);
      return 0;
    default:
      FftFilterCurves[i].SwHz = x;
      UConfig.FftFilter[i].FftFilterSW = x;
      return 0;
  }
}

}  // namespace

// A non-null `value` means reading, a null one means assigning.
int EvalFilterObject(T_CLI_Context* context, T_CLI_Value* value) {
  T_FilterTarget target{};
  int error = ParseIndex(context, &target.filter, 0, 0, 1);
  if (error < 0) return error;
  // Scripts reach the filters whether or not their window was ever opened.
  if (FilterCtrl_Peers.Filters[target.filter] == nullptr) return CLI_ERR_FUNC_FAILED;
  CLI_SkipChar(context, '.');
  // Gives the result a defined value in case the member turns out to be invalid.
  if (value != nullptr) CLI_SetFloatValue(value, 0.0);
  target.member = ParseMember(context, &target);
  if (target.member < 0) return target.member;
  if (value != nullptr) {
    CLI_SetFloatValue(value, Read(target));
    return CLI_OK;
  }
  if (!CLI_SkipAssignOp(context)) return CLI_ERR_SYNTAX;
  double x = 0.0;
  // The whole expression is evaluated before Write, so it may read the filter it is about to
  // change, and an error in it leaves the filter untouched.
  error = CLI_EvalDouble(context, &x);
  if (error < 0) return error;
  const int result = Write(target, x);
  if (result < 0) return result;
  if (result > 0 && FilterCtrl_Peers.RefreshFields != nullptr) FilterCtrl_Peers.RefreshFields();
  return CLI_OK;
}
