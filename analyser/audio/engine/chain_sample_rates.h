// Sample rates of the processing chain: the rate at each tap (nominal or calibrated), the table
// of calibrated rates, the processing rate, the SDR's oscillator frequency and the parameters of
// the nine big buffers. Called from the sound thread and the GUI thread; the settings are read
// without a lock.
#pragma once

#include <cstdint>

#include "analyser/audio/engine/sound_state.h"

// The rate at a tap; calibrated non-zero takes the calibration table into account.
double SOUND_GetSampleRate(int calibrated, uint8_t tap);
inline double SOUND_GetNominalSampleRate(uint8_t tap) { return SOUND_GetSampleRate(0, tap); }
inline double SOUND_GetCalibratedSampleRate(uint8_t tap) { return SOUND_GetSampleRate(1, tap); }

// The calibrated rate of a nominal input rate (the receiver's own rate for SDR inputs); 0 for a
// standard rate that was never measured.
double GetCalibratedRateForNominal(int nominal);
// Stores a measured rate for a nominal one; false when it lies outside 0.8 .. 1.2 x nominal.
bool SetSampleRateCorrection(int nominal, double measured);

// The rate of the chain after the input divider, at a tap; refreshes the processing rate and its
// display copy (SoundModule.ProcessingSampleRate, .DisplaySampleRate).
double GetProcessingSampleRate(int tap);

// 1 when the output runs at a rate of its own and needs the output resampler.
int IsOutputResampled();

// The NCO frequency the receiver reports (written by the receiver control); GetSdrNcoFrequency
// gives the configured one instead when the report (SoundModule.SdrNcoFrequency) is more than
// 10 Hz off.
double GetSdrNcoFrequency();

// Parameters of big buffer 0 .. 8; every out pointer may be null; taps receives two ints.
void GetChainSampleRateInfo(int bufferIndex, int* channels, int* length, double* rate,
                            int* decimation, double* ncoFrequency, int* taps);
// The analysers' channel centre frequencies into the big buffers' oscillators: analyser 0 to
// buffers 0 and 1, analyser 1 to buffer 4.
void SetChannelNcoFreqs(int analyser);
// The tap whose rate applies to an input of a chain component.
int GetTapForComponentInput(int code);
