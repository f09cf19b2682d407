/*
 * Turns the band-scope sweeps of the rig control into spectra of channel 0. ShowRigScopeSpectra
 * fetches sweeps through the read index kept in Analysis until none is left. BuildScopeSpectrum
 * fills the channel's reused record from each, and the record is stored, exported and drawn before
 * the next sweep is built. The waterfall is painted once at the end, for the number of lines made.
 */
#include "analyser/main/rig_scope_spectra.h"

#include <algorithm>

#include "analyser/common/units.h"
#include "analyser/display/display_form.h"
#include "analyser/display/spectrum_graph.h"
#include "analyser/main/analyser_pump.h"
#include "analyser/main/analysis_state.h"
#include "analyser/main/new_spectra.h"
#include "analyser/main/numeric_fields.h"
#include "analyser/main/startup_state.h"
#include "analyser/receivers/rig/civ_frames.h"
#include "analyser/settings/user_config.h"
#include "analyser/spectrum/spectrum_from_fft.h"

namespace {

constexpr int kScopeChannel = 16;  // iChannel of a spectrum from the radio's scope

// One sweep as channel spectrum 0; false when the record could not be made.
bool BuildScopeSpectrum(const T_RigScopeSweep& sweep, int unit) {
  const int n = sweep.points;
  // Keeps the loop within the levels array; a negative point count copies nothing.
  const int count = std::clamp(n, 0, RIG_SWEEP_POINTS);
  const double span = n * sweep.binWidth;
  // From the first to the last point, one bin less than the span: 475 points 100 Hz apart give a
  // span of 47500, a width of 47400 and an offset of -23700 Hz.
  const double width = (n - 1) * sweep.binWidth;
  const double centre = 0.5 * width + sweep.startFrequency;
  float levels[RIG_SWEEP_POINTS];
  for (int i = 0; i < count; ++i) {
    const double dBm = sweep.levels[i] + sweep.levelOffset;
    levels[i] = static_cast<float>(unit == UNIT_dBm ? dBm : UTL_ConvertUnit(dBm, UNIT_dBm, unit));
  }
  T_SPECTRUM** holder = &Analysis.Channels[0].pSpectrum;
  if (*holder == nullptr) *holder = NewDefaultSpectrum();
  if (!SpectrumFromFftOutput(holder, FFT_OUTPUT_WHOLE_LENGTH, 2, SPEC_DT_FLOAT_ARRAY, levels,
                             nullptr, count, span, centre, n, Analysis.dblDisplayDbOffset, 0, 0,
                             nullptr, nullptr))
    return false;
  T_SPECTRUM* s = *holder;
  s->iChannel = kScopeChannel;
  s->dblUnixTime = sweep.time;
  s->iScaleUnit = unit;
  s->dblScaleFactor = 1.0;
  s->dblScaleOffset = 0;
  s->iAvrgCount = 1;
  s->dblOffset_Hz = -0.5 * width;
  s->dblBinWidth_Hz = sweep.binWidth;
  return true;
}

}  // namespace

int ShowRigScopeSpectra(TAudalyx* window, T_DisplayForm* form) {
  if (StartupState.fTerminating) return 0;
  const int unit = UConfig.Fft[0].Params[0].PhysicalUnit;
  int lines = 0;
  T_RigScopeSweep sweep;
  while (RigScope_GetFragment(&RigControl, &Analysis.iRigScopeReadIndex, &sweep)) {
    // A sweep without a record is dropped and not counted as a line.
    if (!BuildScopeSpectrum(sweep, unit)) continue;
    T_SPECTRUM* s = Analysis.Channels[0].pSpectrum;
    StoreNewSpectrum(s);
    if (PumpHooks.ExportOnTimer) PumpHooks.ExportOnTimer();
    if (form) DrawSpectrumGraph(form, &form->Img_SpectrumPlot.Bitmap, s, nullptr, nullptr, nullptr);
    ++lines;
    if (!sweep.fixedEdges && window) ApplyVfoFromRig(window, sweep.centreFrequency);
  }
  if (form && lines > 0) PaintNewWaterfallLines(form, lines);
  return lines;
}
