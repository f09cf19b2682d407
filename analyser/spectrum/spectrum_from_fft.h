// From the output of one FFT of an analyser channel to a T_SPECTRUM: the record is sized, its
// frequency axis derived from the sample rate, the FFT length and the channel's complex-FFT
// settings (the user settings' FFT_INPUT and FFT_OUTPUT sections), stamped with the time and GPS
// position of the audio block, and filled in the form the FFT output mode asks for.
#pragma once

#include "analyser/signal/chunk_info.h"
#include "analyser/spectrum/spectrum_peers.h"
#include "analyser/spectrum/spectrum_record.h"

// FFT output modes.
inline constexpr int FFT_OUTPUT_MAGNITUDES = 0;
inline constexpr int FFT_OUTPUT_DIRECTION_FINDER = 1;  // magnitudes with phases of two channels
inline constexpr int FFT_OUTPUT_COMPLEX = 2;
inline constexpr int FFT_OUTPUT_WHOLE_LENGTH = 4;  // every FFT point a bin from 0 Hz, as given

// The data type a mode makes by default: 1 -> 4 ("rdf_spectrum"), 2 -> 2 ("complex_array"),
// every other mode -> 1 ("float_array").
int FftModeToSpectrumType(int outputMode);

// Fills the valid record at *holder (replaced by a larger one or one of the data type when
// needed) from `valueCount` floats of FFT output (null: zeros). `dataType` 0 takes the mode's
// default. `sampleRate` is the rate of the samples the FFT was taken from; `bigBuffer` (or null)
// gives the down-mixing frequency of complex FFTs; `chunkInfo` (or null) the block's time and
// position. `analyser` 0..1 and `channel` 0..3 select the FFT settings. 1 when the record was
// filled; 0 for a null or invalid holder, settings indices out of range, a complex mode meeting
// a record of another layout, or direction finding without values or without its builder.
// The caller sets iChannel, fltInputRange and, for averaged displays, iAvrgCount.
int SpectrumFromFftOutput(T_SPECTRUM** holder, int outputMode, int windowFunction, int dataType,
                          const float* values, const float* secondValues, int valueCount,
                          double sampleRate, double vfoFrequency, int fftLength, double scaleOffset,
                          int analyser, int channel, const T_BigBuffer* bigBuffer,
                          const T_ChunkInfo* chunkInfo);
