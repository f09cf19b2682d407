// The driver's buffer switch with channel types that a JACK server never presents: the device
// layer is opened on a real server that is not started, and the test makes the switches itself.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "analyser/audio/device/asio_wrapper.h"
#include "analyser/audio/device/csound.h"
#include "jack_dummy_server.h"
#include "sound_test_support.h"

namespace {

constexpr int kRate = 48000;
constexpr int kFrames = 64;

// A driver record of three inputs and two outputs of the given types, halves of 8 bytes a sample.
struct FakeDriver {
  explicit FakeDriver(std::vector<int> inputs, std::vector<int> outputs) {
    record.bufferSize = kFrames;
    record.inputBuffers = static_cast<int>(inputs.size());
    record.outputBuffers = static_cast<int>(outputs.size());
    const int total = record.inputBuffers + record.outputBuffers;
    halves.assign(static_cast<size_t>(total) * 2, std::vector<uint8_t>(kFrames * 8, 0xAA));
    for (int i = 0; i < total; ++i) {
      const bool isInput = i < record.inputBuffers;
      record.bufferInfos[i] = {isInput,
                               isInput ? i : i - record.inputBuffers,
                               {halves[2 * i].data(), halves[2 * i + 1].data()}};
      record.channelInfos[i].type = isInput ? inputs[i] : outputs[i - record.inputBuffers];
    }
  }
  int32_t* Int32(int buffer, int half) {
    return reinterpret_cast<int32_t*>(halves[2 * buffer + half].data());
  }
  T_AsioDriverRecord record{};
  std::vector<std::vector<uint8_t>> halves;
};

class CSoundBufferSwitch : public SoundDeviceTest {
 protected:
  void TearDown() override {
    AsioWrap_Exit();
    SoundDeviceTest::TearDown();
  }
};

TEST_F(CSoundBufferSwitch, ChannelsFollowTheMaskAndOnlyInt32LsbCarriesSamplesAt32Bits) {
  platform::testing::TJackDummyServer server(kRate, 256, 2, 2);
  CSound sound;
  sound.SetInputChannelMask(0b110);
  const std::string name = "A: " + server.Name();
  ASSERT_EQ(sound.InOpen(name.c_str(), "", nullptr, nullptr, kRate, 32, 2, 256, 0, 0), 0);
  ASSERT_EQ(sound.OutOpen(name.c_str(), "", nullptr, 0, kRate, 32, 2, 256, 0), 0);
  // Inputs: driver channel 0 is skipped by the mask, 1 carries samples, 2 is Int16LSB (not 32
  // bits) and delivers nothing. Outputs: Float32LSB gets silence, Int32LSB the right channel.
  FakeDriver driver({ASIO_TYPE_INT32_LSB, ASIO_TYPE_INT32_LSB, ASIO_TYPE_INT16_LSB},
                    {ASIO_TYPE_FLOAT32_LSB, ASIO_TYPE_INT32_LSB});
  const int ringFrames = sound.GetInputBufferCapacity() / sound.GetNumInputBuffers();
  std::vector<float> left(ringFrames, 0.25f), right(ringFrames, -0.75f);
  // Two ring buffers queued for output.
  ASSERT_EQ(sound.OutWrite(left.data(), right.data(), ringFrames, 0, nullptr, nullptr), ringFrames);
  ASSERT_EQ(sound.OutWrite(left.data(), right.data(), ringFrames, 0, nullptr, nullptr), ringFrames);
  int switches = 0;
  while (sound.GetNumSamplesInInputBuffer() == 0) {
    for (int i = 0; i < kFrames; ++i) {
      driver.Int32(0, switches % 2)[i] = 1 << 24;
      driver.Int32(1, switches % 2)[i] = (switches * kFrames + i) << 8;
    }
    CSound_AsioBufferSwitch(&driver.record, switches % 2, &sound);
    ++switches;
    ASSERT_LT(switches, 10000);
  }
  EXPECT_EQ(switches * kFrames, ringFrames);
  std::vector<float> a(ringFrames, 5.0f), b(ringFrames, 5.0f);
  float* dest[2] = {a.data(), b.data()};
  ASSERT_EQ(sound.InRead(dest, 2, ringFrames, 0, nullptr, nullptr), ringFrames);
  for (int i = 0; i < ringFrames; i += 101) {
    EXPECT_EQ(a[i], static_cast<float>(i << 8) / 2147483648.0f) << i;
    EXPECT_NE(b[i], static_cast<float>(1 << 24) / 2147483648.0f);  // driver channel 0 skipped
  }
  // The last switch's output halves: silence in the float channel, the right samples in the other.
  const int last = (switches - 1) % 2;
  const std::vector<uint8_t> zeros(kFrames * 4, 0);
  EXPECT_EQ(std::vector<uint8_t>(driver.halves[2 * 3 + last].begin(),
                                 driver.halves[2 * 3 + last].begin() + kFrames * 4),
            zeros);
  EXPECT_EQ(driver.Int32(4, last)[0], static_cast<int32_t>(-24575) * 65536);
}

TEST_F(CSoundBufferSwitch, AnInputTypeTheRingCannotTakeDeliversNothing) {
  platform::testing::TJackDummyServer server(kRate, 256, 2, 2);
  CSound sound;
  const std::string name = "A: " + server.Name();
  sound.SetInputTimeout(20);
  ASSERT_EQ(sound.InOpen(name.c_str(), "", nullptr, nullptr, kRate, 32, 2, 256, 0, 0), 0);
  FakeDriver driver({ASIO_TYPE_FLOAT32_LSB, ASIO_TYPE_FLOAT64_LSB}, {});
  for (int i = 0; i < 1000; ++i) CSound_AsioBufferSwitch(&driver.record, i % 2, &sound);
  EXPECT_EQ(sound.GetNumSamplesInInputBuffer(), 0);
  float buffer[16];
  float* dest[2] = {buffer, nullptr};
  EXPECT_EQ(sound.InRead(dest, 2, 16, 0, nullptr, nullptr), -1);
  EXPECT_EQ(sound.m_InputErrorCode, 2114);
}

// Input that finds the ring full is dropped and counted; reading goes on with what is there.
TEST_F(CSoundBufferSwitch, AFullRingReportsTheOverflowAndKeepsItsBuffers) {
  platform::testing::TJackDummyServer server(kRate, 256, 2, 2);
  CSound sound;
  const std::string name = "A: " + server.Name();
  ASSERT_EQ(sound.InOpen(name.c_str(), "", nullptr, nullptr, kRate, 32, 1, 256, 0, 0), 0);
  FakeDriver driver({ASIO_TYPE_INT32_LSB}, {});
  const int capacity = sound.GetInputBufferCapacity();
  int frame = 0;
  for (int s = 0; s < capacity / kFrames + 5; ++s) {
    for (int i = 0; i < kFrames; ++i, ++frame) driver.Int32(0, s % 2)[i] = frame << 8;
    CSound_AsioBufferSwitch(&driver.record, s % 2, &sound);
  }
  EXPECT_EQ(sound.GetNumSamplesInInputBuffer(), capacity);
  EXPECT_GE(sound.m_InputOverflowCount, 1);
  std::vector<float> got(capacity);
  float* dest[1] = {got.data()};
  ASSERT_EQ(sound.InRead(dest, 1, capacity, 0, nullptr, nullptr), capacity);
  EXPECT_EQ(sound.m_InputErrorCode, 2112);
  for (int i = 0; i < capacity; i += 97)
    EXPECT_EQ(got[i], static_cast<float>(i << 8) / 2147483648.0f) << i;
}

// Output that finds nothing queued plays silence and counts the underflow once.
TEST_F(CSoundBufferSwitch, AnEmptyOutputRingPlaysSilenceAndReportsTheUnderflow) {
  platform::testing::TJackDummyServer server(kRate, 256, 2, 2);
  CSound sound;
  const std::string name = "A: " + server.Name();
  ASSERT_EQ(sound.OutOpen(name.c_str(), "", nullptr, 0, kRate, 32, 1, 256, 0), 0);
  FakeDriver driver({}, {ASIO_TYPE_INT32_LSB});
  const int ringFrames = sound.GetOutputBufferCapacity() / sound.GetNumOutputBuffers();
  std::vector<float> samples(ringFrames, 0.5f);
  ASSERT_EQ(sound.OutWrite(samples.data(), nullptr, ringFrames, 0, nullptr, nullptr), ringFrames);
  for (int s = 0; s < ringFrames / kFrames; ++s) {
    CSound_AsioBufferSwitch(&driver.record, 0, &sound);
    EXPECT_EQ(driver.Int32(0, 0)[kFrames - 1], 16383 * 65536) << s;
  }
  EXPECT_EQ(sound.m_OutputUnderflowCount, 1);
  EXPECT_EQ(sound.m_OutputErrorCode, 2116);
  CSound_AsioBufferSwitch(&driver.record, 0, &sound);
  EXPECT_EQ(driver.Int32(0, 0)[0], 0);
  EXPECT_EQ(sound.m_OutputUnderflowCount, 1);
  // The next buffer handed over clears the underflow.
  ASSERT_EQ(sound.OutWrite(samples.data(), nullptr, ringFrames, 0, nullptr, nullptr), ringFrames);
  EXPECT_EQ(sound.m_OutputErrorCode, 0);
}

}  // namespace
