// Copies of values that the sound thread keeps in the chain, for the windows: each is taken under
// the chain lock, which the thread holds while it runs a block and changes them (a copy waits at
// most for one block).
#pragma once

#include "analyser/signal/chunk_info.h"

struct T_PeriodicAverager;

// The block record of chain node `node` (0 .. SOUND_CHAIN_NODES - 1), as the last block left it;
// a zeroed record for another number.
T_ChunkInfo SOUND_GetNodeRecord(int node);
// The frequency range of DSP block `box`'s demodulated output at the block's rate, as its last
// initialisation set it (0 .. 0 for another number).
void SOUND_GetBlackboxOutputRange(int box, double* low, double* high);
// The input resampler's rate ratio (input rate / output rate); 0 while it has not run.
double SOUND_GetInputResamplerRatio();
// The periodic averager that rebuilds the calibrator's reference pulse for its subtraction; it
// lives as long as the program, and its calls lock it against the sound thread.
T_PeriodicAverager* SOUND_GetPulseAverager();
