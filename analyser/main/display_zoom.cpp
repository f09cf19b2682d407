/*
 * Works out new frequency and amplitude ranges for the first analyser's display from clicks,
 * buttons and a short history. The zooms around a point and the zoom-out compute a range and hand
 * it to the display module, after asking whether the one-pixel-per-bin mode may be turned off. The
 * button functions write the channel's settings directly, so they must refresh the controls and
 * the display themselves. Frequencies in the settings exclude the VFO, while clicked ones include
 * it and are converted first.
 */
#include "analyser/main/display_zoom.h"

#include <algorithm>

#include "analyser/display/display_form.h"
#include "analyser/display/display_layout.h"
#include "analyser/display/display_ranges.h"
#include "analyser/display/freq_axis.h"
#include "analyser/display/freq_scale_image.h"
#include "analyser/display/waterfall_colours.h"
#include "analyser/main/main_window.h"
#include "analyser/main/numeric_fields.h"
#include "analyser/settings/user_config.h"
#include "analyser/spectrum/cli_spectrum_frequency.h"

// A stack: count is both the number of stored ranges and the index of the next free slot.
T_ZoomHistory ZoomHistory;

namespace {

constexpr int kNoRedraw = 0x4000;  // DrawingOptions: range changes rebuild no waterfall
constexpr int kRepaint = 1;        // update flags of SetDisplayFreqRange: repaint the scale

// Returns a reference into the user settings, so writing through it changes them at once. The
// index is not checked here; pass it through ValidChannel first if it comes from outside.
T_SpectrumChannelDisplay& Channel(int channel) { return UConfig.Display[0].Channels[channel]; }

int ValidChannel(int channel) { return channel >= 0 && channel < CFG_DISPLAY_PARTS ? channel : 0; }

// The band the channel can show.
void Limits(int channel, double* lo, double* hi) { GetDisplayFreqRange(0, channel, lo, hi, 1); }

// A caller that changes a range still has the new values stored when the option holds back the
// redraw.
void RedrawUnlessSuppressed() {
  if (!(UConfig.Display[0].DrawingOptions & kNoRedraw)) RequestDisplayRedraw(0);
}

// After a button changed FreqMin/FreqMax directly.
void FollowFreqButtons(T_DisplayForm* form, int channel) {
  if (form->UpdateFrequencyControls) form->UpdateFrequencyControls(channel, 0);
  UpdateFreqScaleImage(form, 0);
  RedrawUnlessSuppressed();
}

// Takes x without the VFO. A span of 5000 Hz gives half = 250, so x = 1000 shows 750..1250. The
// floor of 0.0001 of the band keeps repeated zooms from shrinking the range to nothing: a 24000 Hz
// band gives at least 2.4 Hz to each side.
void ZoomIn(T_DisplayForm* form, int channel, double x) {
  const T_SpectrumChannelDisplay& d = Channel(channel);
  double lo = 0, hi = 0;
  Limits(channel, &lo, &hi);
  double half = (d.FreqMax - d.FreqMin) * 0.05;
  if (half < (hi - lo) * 0.0001) half = (hi - lo) * 0.0001;
  // A point outside the shown range can move the new edge at most half beyond the old one, and
  // never outside the band.
  const double f1 = std::max(std::max(x - half, d.FreqMin - half), lo);
  const double f2 = std::min(std::min(x + half, d.FreqMax + half), hi);
  SetDisplayFreqRange(form, channel, f1, f2, 0, kRepaint);
}

}  // namespace

void SpecMain_ZoomInAt(T_DisplayForm* form, int channel, double frequency) {
  if (!AskToTurnOffOnePixelPerBin(Audalyx, channel)) return;
  ZoomIn(form, channel >= 0 && channel <= 1 ? channel : 0, frequency);
}

void SpecMain_ZoomInOnClicked(T_DisplayForm* form, int channel, double clicked) {
  channel = ValidChannel(channel);
  if (!AskToTurnOffOnePixelPerBin(Audalyx, channel)) return;
  // A click at 7001000 Hz with the VFO at 7000000 Hz becomes 1000 Hz on the display's own scale.
  ZoomIn(form, channel, clicked - CLI_GetVfoFrequency(0, channel));
}

void SpecMain_ZoomOut(T_DisplayForm* form, int kind, int complete, int channel) {
  // Leaves before the history is touched, so an unknown kind uses up no stored range.
  if (kind != ZOOM_OUT_FREQ_AND_AMPL && kind != ZOOM_OUT_FREQ_ONLY) return;
  double a1 = 0, a2 = 0, lo = 0, hi = 0;
  int unit = 0;
  GetAmplitudeRange(0, channel, &a1, &a2, &unit);
  Limits(channel, &lo, &hi);
  double f1 = lo, f2 = hi;
  // A stored range wins even when complete is set; the newest one is taken first.
  if (ZoomHistory.count > 0) {
    const int i = --ZoomHistory.count;
    f1 = ZoomHistory.FreqMin[i];
    f2 = ZoomHistory.FreqMax[i];
    a1 = ZoomHistory.AmplMin[i];
    a2 = ZoomHistory.AmplMax[i];
  } else {
    ZoomHistory.count = 0;
    if (!complete) {
      const T_SpectrumChannelDisplay& d = Channel(ValidChannel(channel));
      // Adds one span on each side: 2000..3000 becomes 1000..4000, before the cut to the band
      // below.
      const double span = d.FreqMax - d.FreqMin;
      f1 = d.FreqMin - span;
      f2 = d.FreqMax + span;
    }
    // Adds twice the range at each end: -100..-50 gives d = 100 and so -200..50, five times as
    // wide.
    const double d = (a2 - a1) * 2;
    a1 -= d;
    a2 += d;
  }
  f1 = std::max(f1, lo);
  f2 = std::min(f2, hi);
  if (Audalyx) Audalyx->UpdateSpectrumMarkerFrame(0x2);
  // A refusal keeps the frequency range only; the amplitude range below is still set, and the
  // history entry is already used up.
  if (AskToTurnOffOnePixelPerBin(Audalyx, channel))
    SetDisplayFreqRange(form, channel, f1, f2, 0, kRepaint);
  if (kind == ZOOM_OUT_FREQ_AND_AMPL) SetDisplayAmplitudeRange(form, channel, a1, a2);
}

void SpecMain_PushZoomHistory() {
  // When full, the new range is dropped and the four older ones stay.
  if (ZoomHistory.count >= ZOOM_HISTORY_SIZE) return;
  const int i = ZoomHistory.count++;
  const T_SpectrumChannelDisplay& d = Channel(0);
  ZoomHistory.FreqMin[i] = d.FreqMin;
  ZoomHistory.FreqMax[i] = d.FreqMax;
  ZoomHistory.AmplMin[i] = d.AmplMin;
  ZoomHistory.AmplMax[i] = d.AmplMax;
}

void InitAmplitudeRangeState() {
  ZoomHistory = T_ZoomHistory{};
  SpecMain_PushZoomHistory();
  // Slot 0 keeps its values but no longer counts as stored, so the next zoom-out treats the
  // history as empty and the next push overwrites the slot.
  ZoomHistory.count = 0;
}

void SpecMain_CenterOnePixelPerBin(T_DisplayForm* form, int channel, double clicked) {
  channel = ValidChannel(channel);
  const double fmin = Channel(channel).FreqMin;
  double upper = fmin;
  CalcSpanForOnePixelPerBin(form, channel, fmin, &upper);
  const double span = upper - fmin;
  double lo = 0, hi = 0;
  Limits(channel, &lo, &hi);
  // Only the lower end is held to the band here, and the upper follows so that the span stays
  // whole. With a span of 4000, a centre of 1000 and lo = 0, the range is 0..4000 and not
  // -1000..3000.
  const double f1 = std::max(clicked - CLI_GetVfoFrequency(0, channel) - span * 0.5, lo);
  SetDisplayFreqRange(form, channel, f1, f1 + span, 0, kRepaint);
}

void SpecMain_ScrollFreqRange(T_DisplayForm* form, int channel, int direction) {
  channel = ValidChannel(channel);
  T_SpectrumChannelDisplay& d = Channel(channel);
  double lo = 0, hi = 0;
  Limits(channel, &lo, &hi);
  const double half = (d.FreqMax - d.FreqMin) * 0.5;
  // Both ends move by the same step, cut short at the band's edge so that the span is kept.
  // Scrolling 1000..3000 up in a band that ends at 3500 moves it by 500, not 1000. A direction of
  // 0 counts as up.
  const double step =
      direction < 0 ? -std::min(half, d.FreqMin - lo) : std::min(half, hi - d.FreqMax);
  d.FreqMin += step;
  d.FreqMax += step;
  FollowFreqButtons(form, channel);
}

void SpecMain_StepFreqSpan(T_DisplayForm* form, int channel, bool zoomIn) {
  channel = ValidChannel(channel);
  T_SpectrumChannelDisplay& d = Channel(channel);
  double lo = 0, hi = 0;
  Limits(channel, &lo, &hi);
  const double span = d.FreqMax - d.FreqMin;
  // From 1000..5000, zooming in gives 2000..4000 and zooming out gives -1000..7000, which is then
  // cut to the band.
  if (zoomIn) {
    d.FreqMin += span * 0.25;
    d.FreqMax -= span * 0.25;
    // Below ten bins the range is widened again around the same centre.
    const double minimum = 10 * GetDisplayChannelBinWidth(channel);
    if (d.FreqMax - d.FreqMin < minimum) {
      const double centre = (d.FreqMin + d.FreqMax) * 0.5;
      d.FreqMin = centre - minimum * 0.5;
      d.FreqMax = centre + minimum * 0.5;
    }
  } else {
    d.FreqMin -= span * 0.5;
    d.FreqMax += span * 0.5;
  }
  // std::clamp needs its low bound not above the high one; the max keeps that true even if the
  // band comes back reversed.
  d.FreqMin = std::clamp(d.FreqMin, lo, std::max(lo, hi));
  d.FreqMax = std::clamp(d.FreqMax, lo, std::max(lo, hi));
  FollowFreqButtons(form, channel);
}

void SpecMain_MoveAmplitudeRange(int channel, bool up) {
  T_SpectrumChannelDisplay& d = Channel(ValidChannel(channel));
  // Moves both ends by a quarter of the range, so its width stays: -120..-40 goes up to -100..-20
  // or down to -140..-60.
  const double q = (d.AmplMax - d.AmplMin) * 0.25 * (up ? 1 : -1);
  d.AmplMin += q;
  d.AmplMax += q;
  RedrawUnlessSuppressed();
  if (Audalyx) SpecMain_ApplyPalettes(Audalyx, 0);
}

void SpecMain_ToggleOnePixelPerBin(T_DisplayForm* form, int channel) {
  channel = ValidChannel(channel);
  Channel(channel).OnePixelPerBin = !Channel(channel).OnePixelPerBin;
  if (form->UpdateFrequencyControls) form->UpdateFrequencyControls(channel, 0);
  // Only marks the scale for repainting, whereas the scroll and span buttons update its image at
  // once.
  form->fScaleOutdated = true;
  RedrawUnlessSuppressed();
}
