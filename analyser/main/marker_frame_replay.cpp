// The marker frame's popup: zoom into the marked region, hide the frame, and replay the marked
// time and frequency region from the spectrum buffer as audio through the spectrum player.
#include <QAction>
#include <QMenu>

#include "analyser/audio/engine/chain_stages.h"
#include "analyser/display/display_ranges.h"
#include "analyser/display/display_state.h"
#include "analyser/display/windows/spec_replay_form.h"
#include "analyser/main/display_zoom.h"
#include "analyser/main/main_menu_items.h"
#include "analyser/main/main_objects.h"
#include "analyser/main/main_window.h"
#include "analyser/settings/sample_rates.h"
#include "analyser/settings/user_config.h"
#include "analyser/spectrum/cli_spectrum_frequency.h"
#include "analyser/spectrum/spectrum_player.h"

namespace {

constexpr int kAreaGraph = 1;
constexpr int kAreaWaterfall = 3;

// Returns a reference into SpecDispState, so a write through it changes the live marker, not a
// copy.
T_MarkerFrame& Frame() { return SpecDispState.MarkerFrame; }

}  // namespace

void TAudalyx::PM_MarkerFrame_ZoomInClick() {
  const T_MarkerFrame& f = Frame();
  // A frame of another kind is ignored: no history entry, no hiding, no new range.
  if (f.iKind != kAreaGraph && f.iKind != kAreaWaterfall) return;
  const double vfo = CLI_GetVfoFrequency(0, 0);
  // The frame's frequencies include the VFO, the display range does not: with the VFO at 7000000,
  // an edge at 7001000 becomes 1000. The edges are copied out first because f refers to the live
  // frame that is hidden below.
  const double f1 = f.dblStart[1] - vfo, f2 = f.dblEnd[1] - vfo;
  const double a1 = f.dblStart[2], a2 = f.dblEnd[2];
  const int channel = f.iChannel;
  SpecMain_PushZoomHistory();  // the zoom-outs come back to the range left here
  UpdateSpectrumMarkerFrame(0x2);
  SetDisplayFreqRange(&MainObjects.Display, channel, f1, f2, 0, 1);
  // Index 2 holds amplitudes only for a graph frame; a waterfall zoom leaves the amplitude range
  // alone.
  if (f.iKind == kAreaGraph) SetDisplayAmplitudeRange(&MainObjects.Display, channel, a1, a2);
}

// Returns true once the replay is started. On false the player and the stored band limits have
// already been changed, but nothing plays.
bool TAudalyx::PM_MarkerFrame_ReplayClick() {
  T_SpectrumPlayerConfig& p = UConfig.SpectrumPlayer;
  CSpectrumPlayer& player = SpectrumPlayer;
  T_MarkerFrame& f = Frame();
  player.SetOutputSampleRate(CFG_GetNominalSampleRate());
  player.SetOutputGain_dB(p.Gain_dB);
  player.SetMode(p.LoopMode);
  double& speed = SpecReplayState.speed;  // the replay window's stretch factor
  // Written this way round, the test also catches NaN; since speed is a reference, the 1.0 is
  // stored back into SpecReplayState.
  if (!(speed > 0.0)) speed = 1.0;
  player.SetStretchFactor(speed);
  player.SetTimeRange(f.dblStart[0], f.dblEnd[0]);
  p.FinMin = f.dblStart[1];
  p.FinMax = f.dblEnd[1];
  player.SetFrequencyLimits(p.FinMin, p.FinMax);
  player.SetFrequencyShift(p.FoutMin);
  // The limits and the shift set above are switched separately: Options 0x1 keeps 900 to 1100 Hz
  // at its own pitch, 0x3 also shifts it.
  player.EnableFreqLimit(p.Options & 0x1);
  player.EnableFreqShift(p.Options & 0x2);
  player.SetFftSize(UConfig.Fft[0].Params[0].NrOfSamples);
  // May ask the user and alter settings, such as AutoScrollOverlap from 2 to 1. A refusal leaves
  // the marker visible.
  if (!SpecReplay_CheckSettings(this)) return false;
  StartSpectrumReplay();
  f.iVisible = 0;
  UpdateSpectrumMarkerFrame(0x2);
  // Copied after the hiding, so the copy arrives with iVisible 0 and needs its own 1; the live
  // frame stays hidden.
  ReplayFrame = f;
  ReplayFrame.iVisible = 1;
  return true;
}

void TAudalyx::BuildMarkerFrameReplay() {
  AddMenuItem(Popup_MarkerFrame, "PM_MarkerFrame_ZoomIn", "Zoom into selection",
              [this] { PM_MarkerFrame_ZoomInClick(); });
  // The empty handler leaves the frame untouched.
  AddMenuItem(Popup_MarkerFrame, "PM_MarkerFrame_ClosePopup",
              "close this menu,  leave selection marked", [] {});
  AddMenuItem(Popup_MarkerFrame, "PM_MarkerFrame_Hide", "hide the selection marker",
              [this] { UpdateSpectrumMarkerFrame(0x2); });
  AddMenuItem(Popup_MarkerFrame, "PM_MarkerFrame_Replay",
              "Replay from spectrum buffer (using inverse FFT)",
              [this] { PM_MarkerFrame_ReplayClick(); });
  AddMenuItem(Popup_MarkerFrame, "PM_MarkerFrame_ReplaySettings", "Replay settings",
              [this] { SpecReplay_CheckSettings(this); });
  AddMenuItem(MI_Components, "MI_SpectrumReplay", "&Spectrum Replay function",
              [this] { SpecReplay_CheckSettings(this); });
}
