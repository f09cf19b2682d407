// The configuration of the two FFT filters and the passband helpers.
#include "analyser/dsp/fftfilter/filter_control.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "analyser/dsp/fftfilter/filter_files.h"
#include "analyser/settings/sample_rates.h"
#include "analyser/settings/user_config.h"

// Carries the settings of two FFT filters from UConfig.FftFilter through the curves in
// FftFilterCurves into the CFftFilter objects held here, and turns cut-off and passband edits into
// new settings. A full apply copies settings to curves, hands stored plug-in values to the
// filters, reads the filter files, then builds and installs each response. Passband edits write
// the settings and run the same path without the files, while cut-off edits change curve and
// settings together and go straight to the filter. With FftSame4All set, entry 0 of the settings
// serves both filters. The hooks are optional and tested for null before a call.
T_FilterCtrlPeers FilterCtrl_Peers;

namespace {

bool ValidIndex(int i) { return i == 0 || i == 1; }

bool SameForAll() { return UConfig.FftFilter[0].FftSame4All != 0; }

// Null stands for a bad index as well as for a filter that is not set, so callers need just one
// test.
CFftFilter* Filter(int i) { return ValidIndex(i) ? FilterCtrl_Peers.Filters[i] : nullptr; }

// Tests a range of values, so the types with a passband must stay consecutive from low-pass to
// band-reject.
bool HasPassband(int type) {
  return type >= FILTER_TYPE_LOWPASS && type <= FILTER_TYPE_BAND_REJECT;
}

void AddMessage(const std::string& line) {
  if (FilterCtrl_Peers.AddPluginMessage != nullptr) FilterCtrl_Peers.AddPluginMessage(line.c_str());
}

T_AutoNotchParameters NotchParameters(const T_FftFilterConfig& s) {
  T_AutoNotchParameters p;
  p.ANotchSpeed = static_cast<float>(s.FftANotchSpeed);
  p.ANotchWidthHz = static_cast<float>(s.FftANotchWidth);
  p.ANotchTransitionWidth = s.FftANotchTransitionWidth;
  p.ANRegionWidthHz = static_cast<float>(s.FftANRegionWidth);
  p.ANotchThresholdDb = static_cast<float>(s.FftANotchThrsh);
  p.ANotchBurstRejectDb = static_cast<float>(s.FftANotchBurstReject);
  p.ANotchNumCombLines = s.FftANotchNumCombLines;
  p.ANotchCombSpacingHz = s.FftANotchCombSpacing;
  p.DenoiserLevelDb = static_cast<float>(s.FftDenoiserLvl);
  return p;
}

// Loads the plug-in of the settings into filter i, with the messages of the filter window.
void LoadConfiguredPlugin(CFftFilter* f, const T_FftFilterConfig& s) {
  // A set of parameters that are all zero counts as nothing stored. The flag is set before
  // LoadPlugin so that it is in place when the plug-in starts.
  bool noValues = true;
  for (const double value : s.FFPluginParam) noValues = noValues && value == 0.0;
  f->SetPluginNoStoredParams(noValues);
  const int ok = f->LoadPlugin(s.FftFilterPlugin, FilterCtrl_Peers.HostWindow);
  // Fetched after a failed load too, because the context carries the error text shown below.
  const T_FFP_Context* ctx = f->GetPluginContext();
  if (!ok) {
    if (FilterCtrl_Peers.ClearPluginMessages != nullptr) FilterCtrl_Peers.ClearPluginMessages();
    AddMessage(std::string("Error loading ") + s.FftFilterPlugin);
    if (ctx->MessageText[0] != '\0') {
      if (FilterCtrl_Peers.ShowPluginMessage != nullptr)
        FilterCtrl_Peers.ShowPluginMessage(ctx->MessageText);
      AddMessage(ctx->MessageText);
    }
  }
  // The cast keeps characters above 127 from comparing as negative; empty text or text starting
  // with a blank gives no message.
  if (static_cast<unsigned char>(ctx->InfoText[0]) > ' ')
    AddMessage(std::string("Plugin Info: ") + ctx->InfoText);
}

// An empty or blank name unloads. A plug-in that is already loaded under the same name is left
// running, so applying other settings does not restart it; one that is not loaded is tried again
// at each apply.
void ApplyPlugin(CFftFilter* f, const T_FftFilterConfig& s) {
  f->SetPluginCallMode(s.When2CallPlugin);
  if (static_cast<unsigned char>(s.FftFilterPlugin[0]) <= ' ') {
    f->UnloadPlugin();
  } else if (std::strcmp(s.FftFilterPlugin, f->GetPluginFileName()) != 0 || !f->IsPluginLoaded()) {
    LoadConfiguredPlugin(f, s);
  }
}

// FilterCtrl_ApplyConfig; the passband helpers leave the filter files out, which would
// otherwise put back the design they just changed.
int ApplyConfig(bool readFilterFiles) {
  bool changed = FilterCtrl_ConfigToCurves();
  // The call stands before the || so that it runs even when changed is already true. Values go in
  // before FilterCtrl_ApplyToFilter, which may load the plug-in.
  changed = FilterCtrl_RestorePluginParams(0) || changed;
  changed = FilterCtrl_RestorePluginParams(1) || changed;
  // Files come after the settings so that their design wins. The curve is then copied back,
  // because applying takes type and options from the settings.
  if (readFilterFiles) {
    for (int i = 0; i < 2; ++i)
      if (FilterCtrl_ReadFrsFile(UConfig.FftFilter[i].FftFilterResponse, &FftFilterCurves[i]))
        FilterCtrl_CurveToConfig(i);
  }
  FilterCtrl_ApplyToFilter(0);
  FilterCtrl_ApplyToFilter(1);
  FilterCtrl_ApplySpecialRanges();
  if (FilterCtrl_Peers.RefreshFields != nullptr) FilterCtrl_Peers.RefreshFields();
  const bool shown =
      ((FftFilterCurves[0].Options | FftFilterCurves[1].Options) & FFTFILT_OPT_SHOW_PASSBAND) != 0;
  if (changed && shown && FilterCtrl_Peers.RepaintFrequencyScale != nullptr)
    FilterCtrl_Peers.RepaintFrequencyScale();
  return 1;
}

}  // namespace

// The mixer's own rate has priority; otherwise the input rate is divided down. Both are cut to
// whole Hz: 44100 with a divisor of 8 gives 5512.5, returned as 5512.
double FilterCtrl_MixerRate() {
  if (FilterCtrl_Peers.MixerNominalRate != nullptr)
    return std::trunc(FilterCtrl_Peers.MixerNominalRate());
  double rate = CFG_GetInputSampleRate();
  if (UConfig.SampleRateDivisor > 1) rate /= UConfig.SampleRateDivisor;
  return std::trunc(rate);
}

// Reverse of FilterCtrl_ConfigToCurves, but it also stores the filter type, which goes the other
// way in FilterCtrl_ApplyCurveToFilter.
void FilterCtrl_CurveToConfig(int i) {
  if (!ValidIndex(i)) return;
  const T_FilterCurve& c = FftFilterCurves[i];
  T_FftFilterConfig& s = UConfig.FftFilter[i];
  s.FilterFftSize = c.FftSize;
  s.FftFilterType = c.FilterType;
  s.FftFilterOptions = c.Options;
  s.FftFilterFC = c.FcHz;
  s.FftFilterBW = c.BwHz;
  s.FftFilterSW = c.SwHz;
  s.FftFreqShift = c.FShiftHz;
  s.FftInvertFrom = c.InvFromHz;
  s.FftInvertTo = c.InvToHz;
}

bool FilterCtrl_ConfigToCurves() {
  bool changed = false;
  for (int i = 0; i < 2; ++i) {
    const T_FftFilterConfig& s = UConfig.FftFilter[SameForAll() ? 0 : i];
    T_FilterCurve& c = FftFilterCurves[i];
    const int n = s.FilterFftSize;
    // I/Q needs a point for each of the n bins, real input just n/2 + 1: for 2048 that is 2048 or
    // 1025 points. The clamp keeps the length within the curve's array.
    const int length = std::clamp((s.FftFilterOptions & FFTFILT_OPT_IQ) ? n : n / 2 + 1, 0,
                                  FFT_FILTER_CURVE_POINTS);
    const bool differs =
        c.FftSize != n || c.Options != s.FftFilterOptions || c.FcHz != s.FftFilterFC ||
        c.BwHz != s.FftFilterBW || c.SwHz != s.FftFilterSW || c.FShiftHz != s.FftFreqShift ||
        c.InvFromHz != s.FftInvertFrom || c.InvToHz != s.FftInvertTo || c.ResponseLength != length;
    c.FftSize = n;
    c.Options = s.FftFilterOptions;
    c.FcHz = s.FftFilterFC;
    c.BwHz = s.FftFilterBW;
    c.SwHz = s.FftFilterSW;
    c.FShiftHz = s.FftFreqShift;
    c.InvFromHz = s.FftInvertFrom;
    c.InvToHz = s.FftInvertTo;
    c.ResponseLength = length;
    // ChangeCount moves only on a real difference, so repeated applies of equal settings leave it
    // alone.
    if (differs) {
      ++c.ChangeCount;
      changed = true;
    }
  }
  return changed;
}

bool FilterCtrl_SavePluginParams(int i) {
  CFftFilter* f = Filter(i);
  if (f == nullptr) return false;
  const T_FftFilterPluginValues v = f->GetPluginValues();
  T_FftFilterConfig& s = UConfig.FftFilter[i];
  bool changed = false;
  for (int n = 0; n < FFP_MAX_PARAMS; ++n) {
    // Compared before the overwrite in the next line. A moved or resized panel is stored too, but
    // does not count as a change.
    changed = changed || s.FFPluginParam[n] != v.Params[n];
    s.FFPluginParam[n] = v.Params[n];
  }
  s.PluginWinX = v.PanelX;
  s.PluginWinY = v.PanelY;
  s.PluginWinWidth = v.PanelWidth;
  s.PluginWinHeight = v.PanelHeight;
  return changed;
}

// Counterpart of FilterCtrl_SavePluginParams: the settings win, and the result tells whether a
// parameter in the filter differed from them.
bool FilterCtrl_RestorePluginParams(int i) {
  CFftFilter* f = Filter(i);
  if (f == nullptr) return false;
  T_FftFilterPluginValues v = f->GetPluginValues();
  const T_FftFilterConfig& s = UConfig.FftFilter[i];
  bool changed = false;
  for (int n = 0; n < FFP_MAX_PARAMS; ++n) {
    changed = changed || v.Params[n] != s.FFPluginParam[n];
    v.Params[n] = s.FFPluginParam[n];
  }
  v.PanelX = s.PluginWinX;
  v.PanelY = s.PluginWinY;
  v.PanelWidth = s.PluginWinWidth;
  v.PanelHeight = s.PluginWinHeight;
  f->SetPluginValues(v);
  return changed;
}

void FilterCtrl_ApplySpecialRanges() {
  for (int i = 0; i < 2; ++i) {
    CFftFilter* f = Filter(i);
    if (f == nullptr) continue;
    for (int j = 0; j < CFG_FILTER_SPECIAL_RANGES; ++j) {
      const T_FftFilterRangeConfig& r = UConfig.FftFilter[i].SpecialRanges[j];
      f->SetSpecialRange(j, r.Type, r.F1, r.F2, r.P[0], r.P[1], r.P[2], r.P[3]);
    }
  }
}

void FilterCtrl_ApplyToFilter(int i) {
  if (!ValidIndex(i)) return;
  // No block runs through the filters while they are set up: the sound thread waits between two.
  const bool held = FilterCtrl_Peers.HoldChain != nullptr && FilterCtrl_Peers.HoldChain();
  FftFilterCurves[i].Options = UConfig.FftFilter[i].FftFilterOptions;
  FilterCtrl_ApplyCurveToFilter(i);
  // Released only if the hold was granted, so that hold and release stay paired.
  if (held && FilterCtrl_Peers.ReleaseChain != nullptr) FilterCtrl_Peers.ReleaseChain();
}

void FilterCtrl_ApplyCurveToFilter(int i) {
  if (!ValidIndex(i)) return;
  // Replaces the whole of entry 1, so an edit meant to last must be in entry 0 by now.
  if (SameForAll()) UConfig.FftFilter[1] = UConfig.FftFilter[0];
  const T_FftFilterConfig& s = UConfig.FftFilter[i];
  T_FilterCurve& c = FftFilterCurves[i];
  CFftFilter* f = Filter(i);
  const double fs = FilterCtrl_MixerRate();
  c.FilterType = s.FftFilterType;
  // FilterCtrl_ConfigToCurves can leave a length of 0, for instance for I/Q with size 0; it is
  // raised to the minimum before the response is built.
  c.ResponseLength = std::clamp(c.ResponseLength, FILTER_CURVE_MIN_POINTS, FFT_FILTER_CURVE_POINTS);
  FilterCurve_BuildResponse(&c, fs);
  // The curve is complete even without a filter to receive it.
  if (f == nullptr) return;

  f->SetFilterIndex(i);
  f->SetSampleRate(fs);
  // Options precede the response because the I/Q flag decides how many points a response has.
  f->SetOptions(s.FftFilterOptions);
  f->SetDecimation(s.DecimateOutputSRateBy);
  f->SetResponse(c.Response, c.ResponseLength);
  if (s.FftFilterOptions & FFTFILT_OPT_LIMITER)
    f->SetLimiterCurve(c.LimiterThreshold, c.ResponseLength);
  ApplyPlugin(f, s);

  // The automatic notch of both filters follows filter 0's settings.
  const T_FftFilterConfig& first = UConfig.FftFilter[0];
  // Runs for both filters whichever one is applied, so a change to entry 0 reaches filter 1 as
  // well.
  for (int k = 0; k < 2; ++k) {
    CFftFilter* g = Filter(k);
    if (g == nullptr) continue;
    for (int r = 0; r < FFTFILT_AUTO_NOTCH_RANGES; ++r) {
      const T_FftFilterNotchRange& range = first.NotchRanges[r];
      g->SetAutoNotchRange(r, range.Flags, range.Start, range.End);
    }
    g->SetAutoNotchParameters(NotchParameters(first));
  }
  // The other filter gets the response here because FilterCtrl_SetCutoff applies only the filter
  // it was called for.
  if (SameForAll()) {
    if (CFftFilter* other = Filter(1 - i)) {
      other->SetOptions(s.FftFilterOptions);
      other->SetResponse(c.Response, c.ResponseLength);
    }
  }
  f->SetFreqShift(c.FShiftHz);
  f->SetInversionRange(s.FftInvertFrom, s.FftInvertTo);
  f->RestartAutoNotchAveraging();
  if (FilterCtrl_Peers.RefreshPluginParameters != nullptr)
    FilterCtrl_Peers.RefreshPluginParameters();
}

int FilterCtrl_ApplyConfig() { return ApplyConfig(true); }

// ---- cut-off edges ---------------------------------------------------------------------------

double FilterCtrl_GetCutoff(int i, int edge) {
  if (!ValidIndex(i)) return 0.0;
  const T_FilterCurve& c = FftFilterCurves[i];
  if (edge == 0) return c.FcHz - 0.5 * c.BwHz;
  if (edge == 1) return c.FcHz + 0.5 * c.BwHz;
  return 0.0;
}

int FilterCtrl_SetCutoff(int i, int edge, double hz) {
  if (!ValidIndex(i) || (edge != 0 && edge != 1)) return 0;
  const double fs = FilterCtrl_MixerRate();
  // Wraps into -fs/2 to fs/2: at 48000, 30000 becomes -18000. Without the test a rate of 0 would
  // loop forever.
  if (fs > 0.0) {
    while (hz > 0.5 * fs) hz -= fs;
    while (hz < -0.5 * fs) hz += fs;
  }
  T_FilterCurve& c = FftFilterCurves[i];
  T_FftFilterConfig& s = UConfig.FftFilter[i];
  // These types have a single edge, so either edge number moves FcHz and the width stays.
  if (s.FftFilterType == FILTER_TYPE_LOWPASS || s.FftFilterType == FILTER_TYPE_HIGHPASS) {
    c.FcHz = hz;
  } else {
    // The opposite edge stays put. With edges 1200 and 1800, moving the upper one to 2000 gives
    // centre 1600 and width 800; moving it to 1000, past the lower one, gives centre 1100 and
    // width 200.
    double lo = FilterCtrl_GetCutoff(i, 0), hi = FilterCtrl_GetCutoff(i, 1);
    (edge == 0 ? lo : hi) = hz;
    c.FcHz = 0.5 * (lo + hi);
    c.BwHz = std::fabs(hi - lo);
  }
  // Needed in both places: applying does not copy these two into the curve, and the next
  // FilterCtrl_ConfigToCurves would bring old settings back.
  s.FftFilterFC = c.FcHz;
  s.FftFilterBW = c.BwHz;
  ++c.ChangeCount;
  // For i = 1 this puts the edit into entry 0, which would otherwise overwrite it during the
  // apply.
  if (SameForAll()) {
    T_FilterCurve& other = FftFilterCurves[1 - i];
    other.FcHz = c.FcHz;
    other.BwHz = c.BwHz;
    ++other.ChangeCount;
    UConfig.FftFilter[1 - i].FftFilterFC = c.FcHz;
    UConfig.FftFilter[1 - i].FftFilterBW = c.BwHz;
  }
  FilterCtrl_ApplyCurveToFilter(i);
  return 1;
}

// ---- passband -------------------------------------------------------------------------------

bool FilterCtrl_GetPassband(int i, double* lo, double* hi, double* zero) {
  if (!ValidIndex(i)) return false;
  const T_FilterCurve& c = FftFilterCurves[i];
  const double fs = FilterCtrl_MixerRate();
  // Lowest frequency of the input: I/Q has a negative half, real input starts at 0.
  const double m = (c.Options & FFTFILT_OPT_IQ) ? -0.5 * fs : 0.0;
  double l = c.FcHz - 0.5 * c.BwHz;
  double h = c.FcHz + 0.5 * c.BwHz;
  if (c.FilterType == FILTER_TYPE_LOWPASS) {
    l = m;
    h = c.FcHz;
  } else if (c.FilterType == FILTER_TYPE_HIGHPASS) {
    l = c.FcHz;
    h = 0.5 * fs;
  }
  // Input frequency that ends up at 0 Hz after the shift.
  double z = c.FShiftHz;
  if (c.Options & FFTFILT_OPT_INVERT) {
    // The inverted band is mirrored about the frequency that becomes 0 Hz.
    z = c.FShiftHz + c.InvToHz;
    // Kept aside because l is still needed for the new h. With shift 2000, InvToHz 3000 and a
    // filter band of 300 to 3000, z is 5000 and the input band 2000 to 4700.
    const double mirroredLo = z - h;
    h = z - l;
    l = mirroredLo;
  } else {
    l += c.FShiftHz;
    h += c.FShiftHz;
  }
  if (lo != nullptr) *lo = std::max(l, m);
  if (hi != nullptr) *hi = std::max(h, m);
  if (zero != nullptr) *zero = z;
  // The outputs are filled even when this is false; dragging and presets rely on that.
  return (c.Options & FFTFILT_OPT_SHOW_PASSBAND) && HasPassband(c.FilterType);
}

int FilterCtrl_SetPassbandEdges(int i, double lo, double hi, double zero) {
  if (!ValidIndex(i)) return 0;
  T_FftFilterConfig& s = UConfig.FftFilter[i];
  // Cleared first so that a switch from lower to upper sideband leaves no inversion behind.
  int options = s.FftFilterOptions &
                ~(FFTFILT_OPT_INVERT | FFTFILT_OPT_SHIFT_AFTER | FFTFILT_OPT_REJECT_NEGATIVE);
  const double width = hi - lo;
  double fc, shift, invTo;
  // Zero 5000 with edges 5300 and 8000 gives shift 5000 and centre 1650. Edges 2000 and 4700 give
  // invTo 3000, shift 2000 and again centre 1650, now inverted. A band that straddles zero takes
  // the lower sideband branch.
  if (lo >= zero) {  // upper sideband: shifted down by zero
    fc = lo + 0.5 * width - zero;
    shift = zero;
    invTo = 0.0;
  } else {  // lower sideband: shifted down, then mirrored
    invTo = zero - lo;
    shift = zero - invTo;
    fc = invTo - 0.5 * width;
    options |= FFTFILT_OPT_INVERT;
  }
  // The settings change; applying them carries the values into the curve.
  s.FftFilterOptions = options;
  s.FftFilterBW = width;
  s.FftFilterFC = fc;
  s.FftFreqShift = shift;
  s.FftInvertFrom = 0.0;
  s.FftInvertTo = invTo;
  return ApplyConfig(false);
}

// Selects by what: 0 the zero frequency, 1 the lower edge, 2 the upper edge, 3 the whole band.
// Other values change nothing and return false.
bool FilterCtrl_DragPassband(int i, int what, double value) {
  if (!ValidIndex(i)) return false;
  double lo = 0.0, hi = 0.0, zero = 0.0;
  FilterCtrl_GetPassband(i, &lo, &hi, &zero);
  const T_FilterCurve& c = FftFilterCurves[i];
  const double fs = FilterCtrl_MixerRate();
  bool changed = false;
  switch (what) {
    case 0: {
      double low = (c.Options & FFTFILT_OPT_IQ) ? -0.5 * fs : 0.0;
      double high = 0.5 * fs;
      if (c.FilterType == FILTER_TYPE_LOWPASS) {
        low = -0.5 * fs;
        high = c.FcHz;
      } else if (c.FilterType == FILTER_TYPE_HIGHPASS) {
        low = c.FcHz;
      }
      // std::clamp needs ordered limits, and a centre frequency beyond half the rate would reverse
      // them.
      const double moved = std::clamp(value, std::min(low, high), std::max(low, high));
      changed = moved != zero;
      zero = moved;
      break;
    }
    case 1:
      changed = value != lo;
      lo = value;
      break;
    case 2:
      changed = value != hi;
      hi = value;
      break;
    case 3: {
      // The zero moves along with the band, so the audio range is kept. Moves of 0.1 Hz or less
      // are ignored.
      const double delta = value - 0.5 * (lo + hi);
      changed = std::fabs(delta) > 0.1;
      lo += delta;
      hi += delta;
      zero += delta;
      break;
    }
    default:
      break;
  }
  if (changed) FilterCtrl_SetPassbandEdges(i, lo, hi, zero);
  return changed;
}

// Keeps the band's present centre and places zero around it. Centre 10000 with audio 300 to 2700
// puts zero at 8500 for the upper sideband and 11500 for the lower; both give edges 8800 and
// 11200.
int FilterCtrl_SetPassbandPreset(int i, double audioLo, double audioHi, bool lowerSideband) {
  if (!ValidIndex(i) || !HasPassband(FftFilterCurves[i].FilterType)) return 0;
  double lo = 0.0, hi = 0.0, zero = 0.0;
  FilterCtrl_GetPassband(i, &lo, &hi, &zero);
  const double centre = 0.5 * (lo + hi);
  const double audioCentre = 0.5 * (audioLo + audioHi);
  if (lowerSideband) {
    zero = centre + audioCentre;
    return FilterCtrl_SetPassbandEdges(i, zero - audioHi, zero - audioLo, zero);
  }
  zero = centre - audioCentre;
  return FilterCtrl_SetPassbandEdges(i, zero + audioLo, zero + audioHi, zero);
}
