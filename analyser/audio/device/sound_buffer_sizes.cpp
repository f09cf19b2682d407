/*
 * Works out a ring of audio buffers from rate, frame size and requested length, and fills up
 * channel masks that have too few bits. It is plain arithmetic without shared state.
 */
#include "analyser/audio/device/sound_buffer_sizes.h"

#include <algorithm>

void CSound_CalcBufferSizes(int sampleRate, int bytesPerFrame, int bufferSizeFrames,
                            int* bytesPerBuffer, int* bufferCount) {
  const int64_t n = std::max(bufferSizeFrames, 200) + sampleRate / 10;
  const int64_t total = n * 2 * bytesPerFrame;
  const int64_t q = std::clamp<int64_t>(total / 4, 1024, 65536);
  // Divisions round up. For 48000 Hz, 8 bytes and 1024 frames: total 93184, q 23296, count 4,
  // target 23296, and size doubles from 2048 to 32768.
  const int64_t count =
      std::clamp<int64_t>((total + q - 1) / q, SOUND_MIN_BUFFERS, SOUND_MAX_BUFFERS);
  const int64_t target = (total + count - 1) / count;
  int64_t size = static_cast<int64_t>(bytesPerFrame) * 256;
  while (size < target && size < 32768) size *= 2;
  *bytesPerBuffer = static_cast<int>(size);
  *bufferCount = static_cast<int>(count);
}

int CountSetBits(uint32_t word) {
  int count = 0;
  // Clears the lowest set bit at each step: 0b10110, 0b10100, 0b10000, 0 gives 3.
  for (; word != 0; word &= word - 1) ++count;
  return count;
}

uint32_t CSound_AdjustChannelMask(uint32_t mask, int channels) {
  if (CountSetBits(mask) >= channels) return mask;
  // Shifting a 32-bit value by 32 is undefined, so 32 channels and more are handled apart.
  return channels >= 32 ? 0xFFFFFFFFu : (1u << channels) - 1u;
}
