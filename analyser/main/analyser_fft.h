// One FFT of one channel of the first analyser: from the channel's input block to its output
// (magnitudes or re/im pairs) with the input range, the FFT-filter plug-in's display hook, bin
// smoothing and the long-term average; and the Cfft objects of the four channels, re-made when
// the settings that shape them change. GUI thread.
#pragma once

#include "analyser/signal/chunk_info.h"

// Makes sure channel 0..3's Cfft matches fftLength and window and the settings' complex input
// and output; a replaced one re-makes the sample buffers and restarts the averaging.
void EnsureAnalyserFft(int channel, int fftLength, int windowType);
// One FFT of channel `channel` of analyser 0 over the channel's input array into its output
// array; the range of rangeCount input values around the middle goes to range[0..1]. Nothing for
// bad arguments, a length the settings no longer give, or an input array too small.
void ComputeAnalyserFft(int analyser, int channel, int rangeCount, int fftLength, int windowType,
                        const T_ChunkInfo* chunk, float range[2]);
// n/2 when the channel's set is complex (ComplexFFT 1 or 2) with RateDivisor above 1, else n.
int GetFftOutputCount(int analyser, int channel, int n);
// The frequency of the first FFT bin of the channel (complex FFTs), else 0.
double GetFftFirstBinFrequency(int analyser, int channel);
