/*
 * Keeps each display channel's frequency and amplitude range usable and brings the displays into
 * line with it. A frequency request is checked, optionally widened and clamped, stored in the
 * first analyser's settings and then run through the limiter, so the stored range can differ from
 * the one asked for. Only then is the scale measured, the layout arranged if its size changed, and
 * the scale repainted, because each step reads the result of the one before. Amplitude requests
 * take a shorter path that ends early when nothing changes.
 */
#include "analyser/display/display_ranges.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "analyser/audio/circuit/script_flags.h"
#include "analyser/common/error_history.h"
#include "analyser/display/display_form.h"
#include "analyser/display/display_layout.h"
#include "analyser/display/display_settings.h"
#include "analyser/display/display_state.h"
#include "analyser/display/fft_channel_setup.h"
#include "analyser/display/freq_axis.h"
#include "analyser/display/freq_scale_image.h"
#include "analyser/display/freq_scale_layout.h"
#include "analyser/display/freq_scale_size.h"
#include "analyser/display/waterfall_colours.h"
#include "analyser/settings/sample_rates.h"

namespace {

constexpr int kRangeSet = 0x4;       // script flag word 0: a frequency range was set
constexpr int kRangeChanged = 0x10;  // a range was limited or changed
constexpr int kNoRedraw = 0x4000;    // DrawingOptions: the displays are not redrawn

struct T_UnitLimits {
  int unit;
  double lowest, highest;
};
constexpr T_UnitLimits kUnitLimits[] = {{1, -2, 2}, {2, 0, 110}, {3, -1000, 1000}, {4, 0, 10000}};

// A unit without a table entry, such as 0, keeps the default -200 .. 200.
void UnitLimits(int unit, double* lowest, double* highest) {
  *lowest = -200;
  *highest = 200;
  for (const T_UnitLimits& limits : kUnitLimits)
    if (limits.unit == unit) {
      *lowest = limits.lowest;
      *highest = limits.highest;
    }
}

// The band the channel's FFT delivers.
void PossibleRange(int channel, double* lo, double* hi) {
  GetDisplayFreqRange(0, channel, lo, hi, 1);
}

}  // namespace

// The rate comes from the analysed file while there is one, otherwise from the configured input.
// At 3000 Hz and 1024 points a bin is 2.93 Hz.
double GetDisplayChannelBinWidth(int channel) {
  const double rate =
      IsAnalysingAudioFile() ? GetFftSourceSampleRate(0, 0) : CFG_GetFftInputSampleRate(0);
  return CFG_GetFftBinWidth(rate, &FftSettings(0), GetFftConfigChannel(0, channel));
}

// Leaves *f2 untouched for an invalid channel. With 400 pixels and 2.93 Hz bins, f1 = 100 gives
// 1271.9.
void CalcSpanForOnePixelPerBin(T_DisplayForm* form, int channel, double f1, double* f2) {
  if (channel < 0 || channel >= CFG_DISPLAY_PARTS) return;
  const QRect& waterfall = form->Img_Waterfall.Rect;
  T_FreqScaleLayout layout;
  GetFreqScaleLayout(0, waterfall.width(), waterfall.height(), 0, &layout);
  *f2 = f1 + layout.PartSize[channel] * GetDisplayChannelBinWidth(channel);
}

bool LimitDisplayFreqRanges(T_DisplayForm* form) {
  bool changed = false;
  T_SpectrumDisplayConfig& cfg = DisplaySettings(0);
  for (int c = 0; c < CFG_DISPLAY_PARTS; ++c) {
    T_SpectrumChannelDisplay& display = cfg.Channels[c];
    double lo = 0, hi = 0;
    PossibleRange(c, &lo, &hi);
    // A logarithmic axis cannot reach 0 Hz, so it starts at one bin. The correlogram's axis holds
    // lags, which may be negative, and is exempt.
    if (cfg.LogFreqScale && c != CFG_CORRELOGRAM_PART)
      lo = std::max(lo, GetDisplayChannelBinWidth(c));
    const double before[2] = {display.FreqMin, display.FreqMax};
    if (display.FreqMin < lo) display.FreqMin = lo;
    if (display.FreqMax > hi) display.FreqMax = hi;
    // A range wholly outside the band turns inside out here: 2000 .. 3000 in a band of 0 .. 1500
    // becomes 2000 .. 1500, and without OnePixelPerBin the whole band replaces it.
    if (display.FreqMin >= display.FreqMax) {
      if (display.OnePixelPerBin) {
        CalcSpanForOnePixelPerBin(form, c, display.FreqMin, &display.FreqMax);
      } else {
        display.FreqMin = lo;
        display.FreqMax = hi;
      }
    }
    if (display.FreqMin != before[0] || display.FreqMax != before[1]) {
      ScriptFlags_Set(0, kRangeChanged);
      changed = true;
    }
  }
  return changed;
}

void SetDisplayFreqRange(T_DisplayForm* form, int channel, double f1, double f2, int options,
                         int updateFlags) {
  if (channel < 0 || channel >= CFG_DISPLAY_PARTS) return;
  // This must come before the clamps: comparisons with NaN are false, so they would let it through
  // into the settings.
  if (!std::isfinite(f1) || !std::isfinite(f2)) {
    ErrorHistory_AddMessage(10, 0, -1, "SpecDisp: frequency range %g .. %g refused", f1, f2);
    return;
  }
  T_SpectrumChannelDisplay& display = DisplaySettings(0).Channels[channel];
  const double binWidth = GetDisplayChannelBinWidth(channel);
  if (f1 > f2) std::swap(f1, f2);
  if (options & FREQ_RANGE_LIMIT) {
    double lo = 0, hi = 0;
    PossibleRange(channel, &lo, &hi);
    // Widens about the centre: 1000 .. 1001 with 2.93 Hz bins becomes 985.85 .. 1015.15. Lags in
    // seconds cannot be measured in bins of Hz, so the correlogram is left out.
    if (channel != CFG_CORRELOGRAM_PART && f2 - f1 < 10 * binWidth) {
      const double centre = (f1 + f2) / 2;
      f1 = centre - 5 * binWidth;
      f2 = centre + 5 * binWidth;
    }
    // std::clamp needs its lower bound not above its upper one; std::max ensures that even if the
    // band comes back reversed.
    f1 = std::clamp(f1, lo, std::max(lo, hi));
    f2 = std::clamp(f2, lo, std::max(lo, hi));
    // Replaces the requested f2 altogether. The new one may lie above the band, which the limiter
    // below cuts off.
    if (channel != CFG_CORRELOGRAM_PART && display.OnePixelPerBin)
      CalcSpanForOnePixelPerBin(form, channel, f1, &f2);
  }
  display.FreqMin = f1;
  display.FreqMax = f2;
  form->iSelectedChannel = channel;
  // Runs without FREQ_RANGE_LIMIT too, and over every channel, so other channels' ranges may
  // change here as well.
  LimitDisplayFreqRanges(form);
  const int size = CalcFreqScaleWidth();
  // The new size is stored and the images arranged before the scale is repainted, so that it is
  // painted into an image of the right size.
  if (size != SpecDispState.iFreqScaleSize) {
    SpecDispState.iFreqScaleSize = size;
    form->iArrangeRequest |= ARRANGE_RESIZE;
    ArrangeDisplayImages(form, ARRANGE_RESIZE);
  }
  form->fGraphOutdated = true;
  UpdateFreqScaleImage(form, updateFlags);
  ScriptFlags_Set(0, kRangeSet | kRangeChanged);
  if (form->UpdateFrequencyControls) form->UpdateFrequencyControls(channel, updateFlags);
  // kNoRedraw holds back only this request; the scale, the script flags and the frequency fields
  // have been updated by now.
  if (!(DisplaySettings(0).DrawingOptions & kNoRedraw)) RequestDisplayRedraw(0);
}

void SetDisplayAmplitudeRange(T_DisplayForm* form, int channel, double minimum, double maximum) {
  if (channel < 0 || channel >= CFG_DISPLAY_PARTS) return;
  if (!std::isfinite(minimum) || !std::isfinite(maximum)) {
    ErrorHistory_AddMessage(10, 0, -1, "SpecDisp: amplitude range %g .. %g refused", minimum,
                            maximum);
    return;
  }
  T_SpectrumDisplayConfig& cfg = DisplaySettings(0);
  // Redirected before the unit is looked up, so that the limits and the stored range belong to the
  // same channel.
  if (channel <= 1 && !cfg.ChnIndividualContrast) channel = 0;
  double ignoredMin = 0, ignoredMax = 0;
  int unit = 0;
  GetAmplitudeRange(0, channel, &ignoredMin, &ignoredMax, &unit);
  double lowest = 0, highest = 0;
  UnitLimits(unit, &lowest, &highest);
  if (minimum > maximum) std::swap(minimum, maximum);
  minimum = std::clamp(minimum, lowest, highest);
  maximum = std::clamp(maximum, lowest, highest);
  // Also reached when both ends are clamped to the same limit: -500 .. -300 with limits of -200 ..
  // 200 becomes -200 .. -200, then the whole range.
  if (minimum == maximum) {
    minimum = lowest;
    maximum = highest;
  }
  T_SpectrumChannelDisplay& display = cfg.Channels[channel];
  if (display.AmplMin == minimum && display.AmplMax == maximum) return;
  display.AmplMin = minimum;
  display.AmplMax = maximum;
  RequestDisplayRedraw(0);
  form->fLegendOutdated = true;
}
