// The configuration of the two FFT filters: between their settings (UConfig.FftFilter[i]), their
// curves (FftFilterCurves[i]) and the running filters; the passband helpers of the main window's
// frequency scale and the sideband presets. Filter indices are 0 and 1; other values do nothing
// (result 0). GUI thread.
#pragma once

#include "analyser/dsp/fftfilter/fft_filter.h"
#include "analyser/dsp/fftfilter/filter_curve.h"

// What the configuration reaches of the rest of the program. Each entry stays null until its
// owner registers; then that part is left out (no filter, no window) or, for the rate, the
// configured input rate divided by the input decimation is taken.
struct T_FilterCtrlPeers {
  CFftFilter* Filters[2] = {};             // the sound module's filters, one per channel
  double (*MixerNominalRate)() = nullptr;  // nominal sample rate at the chain tap "Mixer" (L3)
  // The sound thread held between two blocks while a filter is set up anew: true when this call
  // holds it (ReleaseChain lets it go), false when it was held already or did not stop in time.
  bool (*HoldChain)() = nullptr;
  void (*ReleaseChain)() = nullptr;
  void* HostWindow = nullptr;  // the main window, parent of plug-in panels
  // The filter window, while it exists:
  void (*ClearPluginMessages)() = nullptr;
  void (*AddPluginMessage)(const char* line) = nullptr;   // a line of its message list
  void (*ShowPluginMessage)(const char* text) = nullptr;  // its message line
  void (*RefreshPluginParameters)() = nullptr;            // rebuild the parameter grid
  void (*RefreshFields)() = nullptr;                      // show the settings again
  // The main window:
  void (*RepaintFrequencyScale)() = nullptr;
};
extern T_FilterCtrlPeers FilterCtrl_Peers;

// The filters' input rate: the registered rate of the tap "Mixer", truncated to whole Hz.
double FilterCtrl_MixerRate();

// The curve's FftSize, FilterType, Options and six frequencies into filter i's settings.
void FilterCtrl_CurveToConfig(int i);
// FFT size, options and the six frequencies of the settings (filter 0's for both with
// FftSame4All) into both curves, with ResponseLength N (I/Q options) or N/2 + 1, at most 131073.
// True when a curve changed (its ChangeCount is then incremented).
bool FilterCtrl_ConfigToCurves();
// Parameter values and panel placement between the running filter's plug-in and the settings.
// True when one of the 32 values changed.
bool FilterCtrl_SavePluginParams(int i);
bool FilterCtrl_RestorePluginParams(int i);
// The eight special ranges of both filters from their settings.
void FilterCtrl_ApplySpecialRanges();
// Applies filter i's settings and curve to its running filter, with the chain's start mask
// cleared meanwhile and the curve's options taken from the settings.
void FilterCtrl_ApplyToFilter(int i);
// The same work, the start mask and the curve's options left alone: builds the response (type
// 1 .. 4), loads it, sets options, decimation, limiter, plug-in, automatic notch (filter 0's
// values into both), shift and inversion.
void FilterCtrl_ApplyCurveToFilter(int i);
// The whole configuration: settings into the curves, plug-in values into the plug-ins, a
// filter's ".frs" file (when it exists) over its settings, then both filters and the special
// ranges. 1.
int FilterCtrl_ApplyConfig();

// An edge of filter i's design: edge 0 its lower edge FcHz - BwHz/2, edge 1 its upper edge
// FcHz + BwHz/2, any other edge 0.
double FilterCtrl_GetCutoff(int i, int edge);
// Moves edge 0 or 1 to hz, folded into plus or minus half the filter's input rate: a lowpass or
// highpass takes it as its cut-off FcHz; the other types move the named edge and keep the other
// one (FcHz the middle, BwHz the width). With FftSame4All the other curve takes FcHz and BwHz
// too. The curve's ChangeCount + 1, then FilterCtrl_ApplyCurveToFilter. 1, or 0 for an index or
// edge out of range.
int FilterCtrl_SetCutoff(int i, int edge, double hz);

// The passband of filter i on the frequency scale (lo, hi, and the frequency that becomes 0 Hz);
// true when it is to be shown (option FFTFILT_OPT_SHOW_PASSBAND and a filter type 1 .. 4).
bool FilterCtrl_GetPassband(int i, double* lo, double* hi, double* zero);
// Sets the design so that lo .. hi pass with `zero` becoming 0 Hz: upper sideband when lo is at
// or above zero, else lower sideband through the inversion; then FilterCtrl_ApplyConfig.
int FilterCtrl_SetPassbandEdges(int i, double lo, double hi, double zero);
// what 0: moves `zero`; 1: the lower edge; 2: the upper edge; 3: the whole passband so that its
// centre is at value. True when something changed (and was applied).
bool FilterCtrl_DragPassband(int i, int what, double value);
// Keeps the centre of the present passband and sets the audio passband audioLo .. audioHi in
// the upper or lower sideband; 0 when filter i has no passband (type not 1 .. 4).
int FilterCtrl_SetPassbandPreset(int i, double audioLo, double audioHi, bool lowerSideband);
