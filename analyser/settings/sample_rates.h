// Sample rates as far as the settings records answer them: the rate the configured input
// delivers, the nominal rate of processing and output, the rate table of 12 standard rates and
// 3 custom slots with its calibrated rates, and the rates and bin widths at the analysers' input.
// Plain functions over MConfig and UConfig; callable from the GUI and the sound thread.
#pragma once

#include "analyser/settings/machine_config.h"
#include "analyser/settings/user_config.h"

extern const int CFG_StandardSampleRates[CFG_STANDARD_RATES];  // 5512 .. 192000

bool CFG_IsStandardSampleRate(int rate);

// Index 0..14 of a rate: the standard entry, else the custom slot that holds it, else the first
// empty slot, else 14. A rate of 0 gives 12.
int CFG_SampleRateToIndex(int rate);
// The nominal rate of an index; "SampleRate" for an empty slot or an index outside 0..14.
int CFG_IndexToSampleRate(int index);

// Stores a nominal rate: as the output rate when a receiver fixes the input rate, else as the
// input rate.
void CFG_SetNominalSampleRate(int rate);
// The rate of processing and output: the engine's temporary output rate when set, else the
// configured one.
int CFG_GetNominalSampleRate();
// The class of the configured input device (AUDIO_DEVICE_...) by its name and parameters in the
// settings view of the calling thread.
int CFG_InputDeviceClass();
// The rate of the configured input device (from the device cache for streams, from the
// receiver's rate index for receivers); never 0 or below (48000 then).
double CFG_GetInputSampleRate();
// The rate that the named device runs at when asked for `rate`.
int CFG_NearestSupportedSampleRate(const char* deviceName, int rate);
// The calibrated rate of a nominal rate; the rate itself when the table has none for it.
double CFG_GetCalibratedInputRate(double rate);
double CFG_GetCalibratedOutputRate(double rate);
// The sound-card rate for a bandwidth need (the highest frequency to show + 100 Hz).
int CFG_RoundSampleRate(double rate);

// The calibrated rate at the analysers' input, after the input decimation.
double CFG_GetFftInputSampleRate(int analyser);
// Width of one FFT bin in Hz of the channel (rate 0: the input rate).
double CFG_GetFftBinWidth(double rate, const T_FftConfig* config, int channel);
// The rate after the channel's own decimation (rate 0: the input rate; no configuration:
// analyser 1's).
double CFG_GetDecimatedRate(double rate, const T_FftConfig* config, int channel);
// Centre frequency of a complex channel; 0 when it has none.
double CFG_GetChannelCenterFreq(int analyser, int channel);
// Sets the channel's displayed range around its centre so that one pixel shows one bin.
void CFG_SetOnePixelPerBinSpan(int analyser, int channel);
// How many of the analyser's four channel inputs are connected.
int CFG_CountActiveChannels(int analyser);
