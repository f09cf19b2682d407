// Changing what the displays show: a display channel's frequency range (kept inside what its FFT
// can deliver, at least ten bins wide, one pixel per bin where asked) and its amplitude range
// (kept inside its unit's limits). Each keeps the scale's size, the layout and the scale image up
// to date and tells scripts through the change flags. A request that is not a number changes
// nothing. GUI thread.
#pragma once

struct T_DisplayForm;

inline constexpr int FREQ_RANGE_LIMIT = 0x1;  // SetDisplayFreqRange options

// Sets display channel 0..5's range to f1 .. f2 (in either order); with FREQ_RANGE_LIMIT it is
// limited first. The channel becomes the selected one; updateFlags go to the scale's repaint and
// the frequency fields.
void SetDisplayFreqRange(T_DisplayForm* form, int channel, double f1, double f2, int options,
                         int updateFlags);
// Pulls each channel's range inside the band its FFT delivers (above one bin on a logarithmic
// axis); true when one had to change.
bool LimitDisplayFreqRanges(T_DisplayForm* form);
// Sets channel's amplitude range (channels 0 and 1 share channel 0's unless each has its own),
// limited to the range of its unit; an empty range becomes the unit's whole range.
void SetDisplayAmplitudeRange(T_DisplayForm* form, int channel, double minimum, double maximum);
// The FFT bin width (Hz) of the first analyser's display channel: its input rate after
// decimation over its FFT length.
double GetDisplayChannelBinWidth(int channel);
// The upper frequency that gives the channel's part of the waterfall (at its current size) one
// pixel per FFT bin from f1 on.
void CalcSpanForOnePixelPerBin(T_DisplayForm* form, int channel, double f1, double* f2);
