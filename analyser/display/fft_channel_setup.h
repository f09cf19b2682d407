// How an analyser's channels are set up for the displays: which FFT parameter set a channel
// uses, its FFT length and rate divisor, the output mode, the unit of its frequency axis, the
// number of input channels and the sample rate at the FFT input. Analyser a is 0 or 1, display
// channel b 0..5 (channels 1 to 4, 4 the correlogram, 5 the amplitude bar).
#pragma once

// FftModeToSpectrumType, the spectrum data type of an FFT output mode, is the spectrum module's.
#include "analyser/spectrum/spectrum_from_fft.h"

// The parameter set channel b uses: 0 when set 0 is a direction-finder input (its channel pair
// is one input) or every channel shares set 0, else b (limited to 0..3).
int GetFftConfigChannel(int a, int b);
int GetFftLength(int a, int b);
int GetFftRateDivisor(int a, int b);
// NeedPhaseInfo of the channel's set; 2 (complex) whenever the correlogram is visible.
int GetDisplayFftMode(int a, int b);
// "s" and 18 for the correlogram (display channel 4), else "Hz" and 17.
const char* GetFreqAxisUnitName(int a, int b);
int GetFreqAxisUnitCode(int a, int b);
// Connected input slots counted in order; a direction-finder slot takes the next slot too;
// at most 4.
int GetFftInputChannelCount(int a);
// The analysed file's rate while a file is analysed; else the calibrated rate at the tap of the
// first (second = 0) or second (second = 1) input.
double GetFftSourceSampleRate(int a, int second);
bool IsAnalysingAudioFile();
