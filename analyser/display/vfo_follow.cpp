/*
 * Relates frequencies to the input's band and the display range to the tuned frequency. The two
 * band helpers work with half the calibrated rate at TAP_L1, whose limits themselves count as
 * outside. The two VFO functions ask for a repaint only when something relevant changed.
 */
#include "analyser/display/vfo_follow.h"

#include <algorithm>
#include <cmath>

#include "analyser/audio/engine/chain_sample_rates.h"
#include "analyser/audio/engine/chain_taps.h"
#include "analyser/display/display_peers.h"
#include "analyser/display/display_state.h"
#include "analyser/settings/sample_rates.h"
#include "analyser/settings/user_config.h"
#include "analyser/spectrum/cli_spectrum_frequency.h"

namespace {

constexpr int kScaleFollowsRadio = 0x2;

void RequestRepaint() {
  if (SPECDISP_Peers.RequestScaleAndWaterfallRepaint)
    SPECDISP_Peers.RequestScaleAndWaterfallRepaint();
}

}  // namespace

bool IsWithinNyquist(double freq) {
  const double half = SOUND_GetCalibratedSampleRate(TAP_L1) / 2;
  return -half < freq && freq < half;
}

void WrapFreqIntoNyquist(double* freq) {
  const double half = SOUND_GetCalibratedSampleRate(TAP_L1) / 2;
  // The magnitude is used so that a negative radio frequency cannot reverse the folding direction.
  const double radio = std::fabs(CLI_GetVfoFrequency(0, 0));
  // With half = 24000 and a radio frequency of 50000, 70000 becomes 20000 and the loop stops.
  // After two steps the value may still lie outside.
  for (int i = 0; i < 2; ++i) {
    if (*freq >= half)
      *freq -= radio;
    else if (*freq <= -half)
      *freq += radio;
    else
      break;
  }
}

void NoteVfoFrequency(double freq) {
  const int option = UConfig.Sdr.Options & kScaleFollowsRadio;
  if (freq != SpecDispState.dblNotedVfo || option != SpecDispState.iNotedFollowOption)
    RequestRepaint();
  SpecDispState.dblNotedVfo = freq;
  SpecDispState.iNotedFollowOption = option;
}

void AdaptDisplayRangeToVfo(int channel) {
  if (channel < 0 || channel >= CFG_DISPLAY_PARTS || !SPECDISP_Peers.RigScopeGetFreqRange) return;
  double lo = 0;
  double hi = 0;
  int points = 0;
  if (!SPECDISP_Peers.RigScopeGetFreqRange(&lo, &hi, &points)) return;
  const int vfoChannel = channel > 0 && CFG_CountActiveChannels(0) > 1 ? 1 : 0;
  const double v = CLI_GetVfoFrequency(0, vfoChannel);
  T_SpectrumChannelDisplay& display = UConfig.Display[0].Channels[channel];
  const double d = display.FreqMax - display.FreqMin;
  const double w = hi - lo;
  // For a sweep 100 kHz wide, the range is replaced when it spans over 200 kHz or under 10 kHz, or
  // reaches more than 50 kHz past either end of the sweep. Smaller differences leave the user's
  // zoom alone.
  if (2 * w < d || d < 0.1 * w || lo - w / 2 > v + display.FreqMin ||
      hi + w / 2 < v + display.FreqMax) {
    // The limits are relative to the VFO: a sweep from 7000000 to 7100000 with the VFO at 7050000
    // gives -50000 to 50000.
    display.FreqMin = lo - v;
    display.FreqMax = hi - v;
    RequestRepaint();
  }
}
