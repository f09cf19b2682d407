// The audio-via-TCP server's feeder: the sound thread hands it every output block, and it keeps
// the newest samples as 16-bit integers (two channels interleaved) with the block's rate and the
// time after its last frame, ready for a stream that serves them. One writer (the sound thread);
// nothing reads it while it is written.
#pragma once

#include <cstdint>

inline constexpr int AUDIO_VIA_TCP_FEEDER_VALUES = 65536;

struct T_AudioViaTcpFeeder {
  int16_t values[AUDIO_VIA_TCP_FEEDER_VALUES];  // ring of samples, channels interleaved
  int head;                                     // index of the next value written
  int channels;                                 // of the latest block, 1 or 2
  double sampleRate;                            // of the latest block, frames per second
  double timeAfterBlock;                        // Unix seconds after the latest block's last frame
};

// Stores `frames` frames of one channel (right null) or two; blockTime is the block's end (Unix
// seconds after its last frame). The samples are taken as they are,
// without scaling, truncated towards zero and limited to the 16-bit range.
void AudioViaTCP_FeedSamples(double sampleRate, double blockTime, int channels, int frames,
                             const float* left, const float* right);
void AudioViaTCP_FeedSamples(double sampleRate, double blockTime, int channels, int frames,
                             const double* left, const double* right);

const T_AudioViaTcpFeeder& AudioViaTCP_Feeder();
