// Stepping the displayed frequency and amplitude ranges of the first analyser's display channels
// (zoom in and out, scroll, the one-pixel-per-bin span) and the small zoom history that "Zoom
// into selection" fills and the zoom-outs empty. The ranges are set through the display module,
// which keeps them inside what the FFT delivers. GUI thread.
#pragma once

struct T_DisplayForm;

inline constexpr int ZOOM_HISTORY_SIZE = 4;
inline constexpr int ZOOM_OUT_FREQ_AND_AMPL = 1;  // SpecMain_ZoomOut kinds
inline constexpr int ZOOM_OUT_FREQ_ONLY = 2;

// Ranges of display channel 0 stored before a zoom into a selection.
struct T_ZoomHistory {
  int count = 0;  // stored ranges, 0..4
  double FreqMin[ZOOM_HISTORY_SIZE] = {};
  double FreqMax[ZOOM_HISTORY_SIZE] = {};
  double AmplMin[ZOOM_HISTORY_SIZE] = {};
  double AmplMax[ZOOM_HISTORY_SIZE] = {};
};

extern T_ZoomHistory ZoomHistory;

// Zooms in to a tenth of the span around the frequency (Hz, without the VFO); the check asks
// for the channel, the range goes to the channel (0 when outside 0..1).
void SpecMain_ZoomInAt(T_DisplayForm* form, int channel, double frequency);
// The same for the clicked frequency (with the VFO of the channel) on the channel (0 when
// outside 0..5).
void SpecMain_ZoomInOnClicked(T_DisplayForm* form, int channel, double clicked);
// Back to the last stored range, or (history empty) three times the span and five times the
// amplitude range (complete: the whole band); kind ZOOM_OUT_FREQ_AND_AMPL or ZOOM_OUT_FREQ_ONLY.
void SpecMain_ZoomOut(T_DisplayForm* form, int kind, int complete, int channel);
// Stores the current ranges of display channel 0 (nothing with four stored).
void SpecMain_PushZoomHistory();
// Empties the history and stores the current ranges of display channel 0 in slot 0.
void InitAmplitudeRangeState();
// Centres the span of one pixel per FFT bin on the clicked frequency (with the VFO).
void SpecMain_CenterOnePixelPerBin(T_DisplayForm* form, int channel, double clicked);

// The buttons of the frequency tab on the channel: scroll by half a span (direction -1 "<",
// +1 ">"), span halved ("+", at least 10 bins) or doubled ("-"), amplitude range moved by a
// quarter (up or down).
void SpecMain_ScrollFreqRange(T_DisplayForm* form, int channel, int direction);
void SpecMain_StepFreqSpan(T_DisplayForm* form, int channel, bool zoomIn);
void SpecMain_MoveAmplitudeRange(int channel, bool up);
// Toggles one pixel per bin of the channel.
void SpecMain_ToggleOnePixelPerBin(T_DisplayForm* form, int channel);
