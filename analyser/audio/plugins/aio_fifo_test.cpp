// The FIFO between the ExtIO callback and the reader: its limits, the conversions of every
// hardware type, whole-block drops and reads into wider frames.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "analyser/audio/plugins/aio_host.h"

namespace {

// Exercises the FIFO in one thread through its public calls: the limits of Init, the scaling of
// each accepted hardware type, and the index arithmetic when blocks wrap. Samples go in as raw
// driver bytes and come out as floats, so a write is checked by reading it back. Buffers are
// prefilled with values that the input does not contain, which shows which elements a read
// touched. Each test frees the FIFO it initialised.
TEST(AioFifo, InitKeepsItsLimitsAndAFifoOfTheSameGeometry) {
  T_AIO_Fifo fifo;
  EXPECT_EQ(AIO_Fifo_Init(&fifo, 15, 2), 0);
  EXPECT_EQ(AIO_Fifo_Init(&fifo, 16, 0), 0);
  EXPECT_EQ(AIO_Fifo_Init(&fifo, 16, 9), 0);
  EXPECT_EQ(AIO_Fifo_Init(&fifo, 10000001, 2), 0);  // 20000002 values
  EXPECT_FALSE(AIO_Fifo_IsValid(&fifo));
  ASSERT_EQ(AIO_Fifo_Init(&fifo, 10000000, 2), 1);
  AIO_Fifo_Free(&fifo);
  ASSERT_EQ(AIO_Fifo_Init(&fifo, 16, 2), 1);
  EXPECT_EQ(AIO_Fifo_GetNumFramesFree(&fifo), 15);
  const int16_t pairs[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  ASSERT_EQ(AIO_Fifo_WriteExtIOBlock(&fifo, pairs, 4, EXTIO_HWT_USB_INT16B), 1);
  // Remembered to show that a second Init with the same geometry keeps the buffer instead of
  // allocating again.
  const float* data = fifo.data;
  ASSERT_EQ(AIO_Fifo_Init(&fifo, 16, 2), 1);  // same geometry: emptied, memory kept
  EXPECT_EQ(fifo.data, data);
  EXPECT_EQ(AIO_Fifo_GetNumFramesAvailable(&fifo), 0);
  ASSERT_EQ(AIO_Fifo_Init(&fifo, 32, 2), 1);
  EXPECT_EQ(AIO_Fifo_GetNumFramesFree(&fifo), 31);
  AIO_Fifo_Free(&fifo);
  EXPECT_FALSE(AIO_Fifo_IsValid(&fifo));
  EXPECT_EQ(fifo.magic1, 0u);
  EXPECT_EQ(AIO_Fifo_WriteExtIOBlock(&fifo, pairs, 4, EXTIO_HWT_USB_INT16B), 0);
  AIO_Fifo_Free(&fifo);  // twice is harmless
}

// One case: raw bytes for two frames of two values, and the floats expected from them in the same
// order.
struct Conversion {
  int type;
  std::vector<uint8_t> bytes;  // two pairs
  float expected[4];
};

TEST(AioFifo, EveryHardwareTypeIsScaledToFullScaleOne) {
  // Copies the integer in the machine's own byte order, the same way the FIFO reads it.
  auto le32 = [](int32_t v) {
    uint8_t b[4];
    std::memcpy(b, &v, 4);
    return std::vector<uint8_t>(b, b + 4);
  };
  auto cat = [](std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  };
  // -1.5 lies beyond full scale and must come back unchanged: floats are neither scaled nor
  // clipped.
  float f[4] = {0.25f, -1.5f, 3e-7f, 1.0f};
  std::vector<uint8_t> floats(reinterpret_cast<uint8_t*>(f), reinterpret_cast<uint8_t*>(f) + 16);
  const std::vector<Conversion> cases = {
      {1,
       {0x00, 0x80, 0xff, 0x7f, 0x00, 0x40, 0x01, 0x00},
       {-1.0f, 32767 / 32768.0f, 0.5f, 1 / 32768.0f}},
      {3,
       {0x00, 0x80, 0xff, 0x7f, 0x00, 0x40, 0x01, 0x00},
       {-1.0f, 32767 / 32768.0f, 0.5f, 1 / 32768.0f}},
      {5,
       {0x00, 0x00, 0x80, 0xff, 0xff, 0x7f, 0xff, 0xff, 0xff, 0x00, 0x00, 0x40},
       {-1.0f, 8388607 / 8388608.0f, -1 / 8388608.0f, 0.5f}},
      {6,
       cat({le32(INT32_MIN), le32(0x40000000), le32(-0x40000000), le32(0)}),
       {-1.0f, 0.5f, -0.5f, 0.0f}},
      {7, floats, {0.25f, -1.5f, 3e-7f, 1.0f}},
  };
  for (const Conversion& c : cases) {
    // A new FIFO for each case, so a failing type leaves no frames behind for the next.
    T_AIO_Fifo fifo;
    ASSERT_EQ(AIO_Fifo_Init(&fifo, 16, 2), 1);
    ASSERT_EQ(AIO_Fifo_WriteExtIOBlock(&fifo, c.bytes.data(), 2, c.type), 1) << c.type;
    float out[4] = {9, 9, 9, 9};
    ASSERT_EQ(AIO_Fifo_Read(&fifo, out, 2, 2), 2);
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(out[i], c.expected[i]) << "type " << c.type << " value " << i;
    AIO_Fifo_Free(&fifo);
  }
  T_AIO_Fifo fifo;
  ASSERT_EQ(AIO_Fifo_Init(&fifo, 16, 2), 1);
  EXPECT_EQ(AIO_Fifo_WriteExtIOBlock(&fifo, floats.data(), 2, 4),
            0);  // sound-card type: no data here
  // Unknown types are refused before the FIFO is touched, so it stays empty.
  EXPECT_EQ(AIO_Fifo_WriteExtIOBlock(&fifo, floats.data(), 2, 2), 0);
  EXPECT_EQ(AIO_Fifo_GetNumFramesAvailable(&fifo), 0);
  AIO_Fifo_Free(&fifo);
}

TEST(AioFifo, ABlockThatDoesNotFitIsDroppedWholeAndReadsWrapAround) {
  T_AIO_Fifo fifo;
  ASSERT_EQ(AIO_Fifo_Init(&fifo, 16, 2), 1);
  std::vector<int16_t> block(2 * 10);
  // Value i is i x 100, so each float read back tells its place in the block: frame k holds 200k
  // and 200k + 100.
  for (int i = 0; i < 20; ++i) block[i] = static_cast<int16_t>(i * 100);
  ASSERT_EQ(AIO_Fifo_WriteExtIOBlock(&fifo, block.data(), 10, 3), 1);
  EXPECT_EQ(AIO_Fifo_WriteExtIOBlock(&fifo, block.data(), 10, 3), 0);  // 5 free: nothing stored
  EXPECT_EQ(AIO_Fifo_GetNumFramesAvailable(&fifo), 10);
  // Read into frames of 3 floats: two values each, the third left alone.
  std::vector<float> out(3 * 8, -7.0f);
  ASSERT_EQ(AIO_Fifo_Read(&fifo, out.data(), 8, 3), 8);
  // Frame 7 holds values 14 and 15 of the block. Element 2 of each output frame has no source
  // channel and keeps -7.
  EXPECT_EQ(out[3 * 7], 1400 / 32768.0f);
  EXPECT_EQ(out[3 * 7 + 1], 1500 / 32768.0f);
  EXPECT_EQ(out[3 * 7 + 2], -7.0f);
  // 2 frames remain, so 13 are free and 10 fit. They go to slots 10 .. 15 and then 0 .. 3.
  ASSERT_EQ(AIO_Fifo_WriteExtIOBlock(&fifo, block.data(), 10, 3), 1);  // wraps at 16
  std::vector<float> mono(12, -7.0f);
  ASSERT_EQ(AIO_Fifo_Read(&fifo, mono.data(), 12, 1), 12);  // one value per frame: the I part
  // The two leftover frames, 8 and 9, come first (1600, 1800); then the second block starts again
  // at 0.
  EXPECT_EQ(mono[0], 1600 / 32768.0f);
  EXPECT_EQ(mono[1], 1800 / 32768.0f);
  EXPECT_EQ(mono[2], 0.0f);
  // Frame 11 of the output is frame 9 of the second block, read after the wrap.
  EXPECT_EQ(mono[11], 1800 / 32768.0f);
  // The 12 frames are used up; an empty FIFO returns 0 and does not wait.
  EXPECT_EQ(AIO_Fifo_Read(&fifo, mono.data(), 12, 1), 0);
  AIO_Fifo_Free(&fifo);
}

}  // namespace
