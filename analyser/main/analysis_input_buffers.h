// The big sample buffers that feed the first analyser's four FFT input channels (buffers 0..3 of
// the sound module's table) and their set-up.
#pragma once

#include "analyser/audio/engine/big_buffer.h"

// The buffer of FFT input channel 0..3, null when there is none.
T_BigBuffer* AnalyserInputBuffer(int channel);
// Re-makes big buffers through the audio engine (bit 0x1 the first analyser's, 0x2 the others);
// without a sound thread's hand-over the first analyser's are set up here.
void Analysis_InitBigBuffers(int which);
// Re-creates the first analyser's input buffers (and the second analyser's) when forced or
// when one is shorter than the chain needs: the chain's rate, decimation and length, the
// display's centre frequency as oscillator, the sweep and complex mode of the channel's set.
void UpdateFftInputBuffers(int force);
