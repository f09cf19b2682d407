// The sizes of the device layer's buffer rings and its channel masks.
#pragma once

#include <cstdint>

inline constexpr int SOUND_MIN_BUFFERS = 4;
inline constexpr int SOUND_MAX_BUFFERS = 16;

// Bytes per buffer and buffer count of a ring that holds about twice (bufferSizeFrames + 0.1 s)
// of audio at sampleRate in frames of bytesPerFrame bytes: 4 to 16 buffers of
// bytesPerFrame × 256 × a power of two bytes (at most 32768 unless one frame is larger).
void CSound_CalcBufferSizes(int sampleRate, int bytesPerFrame, int bufferSizeFrames,
                            int* bytesPerBuffer, int* bufferCount);

// Number of set bits of a word.
int CountSetBits(uint32_t word);

// The mask of driver channels for `channels` channels: kept when it has at least that many bits
// set, else the lowest `channels` bits (all 32 for 32 or more).
uint32_t CSound_AdjustChannelMask(uint32_t mask, int channels);
