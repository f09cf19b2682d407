// The block buffers of the processing chain: the paired chunk (two interleaved channels with
// headroom), 16 channel chunks, the silence block, 4 digital-mode output blocks and 2 generator
// output blocks. They are replaced under the chain lock, so a block that the sound thread
// processes under that lock never meets a freed buffer; the chain and the sound thread test the
// chunk size in force before using them.
#pragma once

#include <atomic>

inline constexpr int SOUND_CHANNEL_CHUNKS = 16;
inline constexpr int SOUND_DIGITAL_OUT_CHUNKS = 4;
inline constexpr int SOUND_GENERATOR_CHUNKS = 2;

struct T_SoundChunkBuffers {
  float* Paired;                                // 4 x chunk size floats, "SndChunk"
  float* Channel[SOUND_CHANNEL_CHUNKS];         // "SndChunk"
  int ChannelSize[SOUND_CHANNEL_CHUNKS];        // floats of each; 0 none
  float* Silence;                               // "Silence"
  float* DigitalOut[SOUND_DIGITAL_OUT_CHUNKS];  // "SndDigOu"
  float* GeneratorOut[SOUND_GENERATOR_CHUNKS];  // "SigGenOut"
};
extern T_SoundChunkBuffers SOUND_Chunks;

// Sample points per block in force; 0 while there are no buffers or they are being replaced.
extern std::atomic<int> SOUND_ChunkSize;
extern int SOUND_CompleteChunkSize;  // chunk size of the last allocation in which all succeeded
extern int SOUND_NominalChunkSize;   // the size before the resampler's headroom
// The parameters of the last allocation.
struct T_ChunkAllocation {
  int Rate;
  int ChunkMilliseconds;
  int ResampleInputMode;
};
extern T_ChunkAllocation SOUND_LastChunkAllocation;

// Replaces the buffers by new zeroed ones for the rate (samples per second). 1 when all were
// allocated, 0 when at least one failed (those allocated stay).
int AllocAudioBuffers(int sampleRate);
// Frees every block buffer once no block is in progress.
void DeleteAudioBuffers();
