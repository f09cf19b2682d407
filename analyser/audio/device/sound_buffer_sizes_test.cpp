#include "analyser/audio/device/sound_buffer_sizes.h"

#include <gtest/gtest.h>

namespace {

TEST(SoundBufferSizes, RingsHoldTwiceTheBufferAndATenthOfASecond) {
  struct Case {
    int rate, bytesPerFrame, frames, size, count;
  };
  const Case cases[] = {
      {48000, 4, 4096, 32768, 4},     // total 71168: q 17792, 4 buffers of 17792 → 32768
      {8000, 2, 100, 1024, 4},        // 200 + 800 frames: total 4000, q 1024 → 4 of 1000 → 1024
      {192000, 8, 65536, 32768, 16},  // total 1355776: q 65536 → 21 buffers, 16 at most
      {44100, 256, 1024, 65536, 16},  // one frame of 256 bytes: 256 × 256 even above 32768
      {0, 1, 0, 256, 4},              // nothing asked: 200 frames, the least buffers
  };
  for (const Case& c : cases) {
    int size = 0, count = 0;
    CSound_CalcBufferSizes(c.rate, c.bytesPerFrame, c.frames, &size, &count);
    EXPECT_EQ(size, c.size) << c.rate << " " << c.frames;
    EXPECT_EQ(count, c.count) << c.rate << " " << c.frames;
  }
}

TEST(SoundBufferSizes, ChannelMasksKeepEnoughBitsOrTakeTheLowest) {
  EXPECT_EQ(CountSetBits(0), 0);
  EXPECT_EQ(CountSetBits(0xFFFFFFFFu), 32);
  EXPECT_EQ(CountSetBits(0b10110), 3);
  EXPECT_EQ(CSound_AdjustChannelMask(0b110, 2), 0b110u);  // two bits for two channels: kept
  EXPECT_EQ(CSound_AdjustChannelMask(0b100, 2), 0b11u);
  EXPECT_EQ(CSound_AdjustChannelMask(3, 4), 0xFu);
  EXPECT_EQ(CSound_AdjustChannelMask(3, 32), 0xFFFFFFFFu);
}

}  // namespace
