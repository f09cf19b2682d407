// The block buffers of the processing chain: the paired chunk (two interleaved channels with
// headroom), 16 channel chunks, the silence block, 4 digital-mode output blocks and 2 generator
// output blocks. They are replaced under the chain lock, so a block that the sound thread
// processes under that lock never meets a freed buffer; the chain and the sound thread test the
// chunk size in force before using them.
#pragma once

#include "analyser/audio/engine/sound_state.h"

// Replaces the buffers by new zeroed ones for the rate (samples per second). 1 when all were
// allocated, 0 when at least one failed (those allocated stay).
int AllocAudioBuffers(int sampleRate);
// Frees every block buffer once no block is in progress.
void DeleteAudioBuffers();
