// The output half through the real ALSA playback path: a "default" device of the test's own that
// writes what it plays into a file, which the tests compare.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "alsa_file_pcm.h"
#include "analyser/audio/device/csound.h"
#include "analyser/testing/python_reference.h"
#include "sound_test_support.h"

namespace {

using platform::testing::TAlsaFilePcm;

constexpr int kRate = 8000;
constexpr int kBufferFrames = 256;  // rings of 4 buffers of 1024 frames (16-bit stereo)

// What numpy makes of the values at a width, gain and offset: single-precision scaling,
// clipping, truncation, little-endian bytes (32 bits: the 16-bit value in the upper half).
std::vector<uint8_t> NumpyRingBytes(const std::vector<float>& x, int bits, float fullScale) {
  std::string list;
  for (float v : x) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    list += std::to_string(u) + ",";
  }
  const std::string script =
      "import numpy as np\n"
      "x = np.array([" +
      list +
      "], dtype=np.uint32).view(np.float32)\n"
      "bits, s = " +
      std::to_string(bits) + ", np.float32(" + std::to_string(fullScale) +
      ")\n"
      "full = {8: 127, 16: 32768, 24: 8388607, 32: 32767}[bits]\n"
      "low, high = {8: (0, 255), 16: (-32768, 32767), 24: (-8388607, 8388607), 32: (-32768, "
      "32767)}[bits]\n"
      "y = x * (np.float32(full) / s) + np.float32(127 if bits == 8 else 0)\n"
      "v = np.trunc(np.clip(y.astype(np.float64), low, high)).astype(np.int64)\n"
      "if bits == 32: v = v * 65536\n"
      "size = bits // 8\n"
      "print(' '.join(str(b) for i in v for b in (int(i) & ((1 << (8 * size)) - 1)).to_bytes(size, "
      "'little')))\n";
  std::vector<uint8_t> bytes;
  for (double b : RunPythonForNumbers(script)) bytes.push_back(static_cast<uint8_t>(b));
  return bytes;
}

std::vector<float> TestValues(int n, int salt) {
  std::vector<float> v;
  const float special[] = {0.0f, 1.0f, -1.0f, 0.5f, -0.5f, 1.5f, -1.5f, 0.99999f, -3e-5f, 3e-5f};
  uint32_t seed = 99u + salt;
  for (int i = 0; i < n; ++i) {
    seed = seed * 1103515245u + 12345u;
    v.push_back(i < 10 ? special[i] : static_cast<float>(seed >> 8) / 4194304.0f - 2.0f);
  }
  return v;
}

void WaitUntilPlayed(const CSound& sound) {
  EXPECT_TRUE(platform::testing::WaitFor([&] { return sound.GetNumSamplesInOutputBuffer() == 0; }));
}

class CSoundOutput : public SoundDeviceTest {};

TEST_F(CSoundOutput, StereoSamplesOfEveryWidthReachTheDeviceConvertedLikeNumpyDoes) {
  struct Case {
    int bits;
    float fullScale;
  };
  for (const Case c : {Case{16, 1.0f}, Case{16, 2.0f}, Case{8, 1.0f}, Case{24, 1.0f},
                       Case{32, 1.0f}, Case{24, 0.5f}}) {
    TAlsaFilePcm alsa(std::vector<uint8_t>{});
    CSound sound;
    ASSERT_EQ(sound.OutOpen("default", "", nullptr, 0, kRate, c.bits, 2, kBufferFrames, 0), 0)
        << sound.m_OutputErrorText;
    const int frames = 4 * 1024;  // whole ring buffers, so that every one is handed over
    const std::vector<float> left = TestValues(frames, 1), right = TestValues(frames, 2);
    T_ChunkInfo info;
    ChunkInfo_Init(&info);
    info.FullScaleValue = c.fullScale;
    for (int at = 0; at < frames; at += 512) {
      ASSERT_EQ(sound.OutWrite(left.data() + at, right.data() + at, 512, 1000, nullptr, &info),
                512);
    }
    WaitUntilPlayed(sound);
    sound.OutClose();
    std::vector<float> interleaved;
    for (int i = 0; i < frames; ++i) interleaved.insert(interleaved.end(), {left[i], right[i]});
    const std::vector<uint8_t> expected = NumpyRingBytes(interleaved, c.bits, c.fullScale);
    ASSERT_EQ(expected.size(), static_cast<size_t>(frames) * 2 * c.bits / 8);
    EXPECT_EQ(ReadBytes(alsa.PlaybackFile()), expected)
        << c.bits << " bits, full scale " << c.fullScale;
  }
}

// Without a right channel the left one plays on both, except at 24 bits, where it is silent.
TEST_F(CSoundOutput, AStereoWriteWithoutRightChannel) {
  for (int bits : {16, 24, 8, 32}) {
    TAlsaFilePcm alsa(std::vector<uint8_t>{});
    CSound sound;
    ASSERT_EQ(sound.OutOpen("default", "", nullptr, 0, kRate, bits, 2, kBufferFrames, 0), 0);
    const std::vector<float> left(2048, 0.25f);
    ASSERT_EQ(sound.OutWrite(left.data(), nullptr, 2048, 1000, nullptr, nullptr), 2048);
    WaitUntilPlayed(sound);
    sound.OutClose();
    const std::vector<uint8_t> played = ReadBytes(alsa.PlaybackFile());
    const int size = bits / 8;
    ASSERT_EQ(played.size(), 2048u * 2 * size);
    const std::vector<uint8_t> one = NumpyRingBytes({0.25f}, bits, 1.0f);
    const std::vector<uint8_t> silent = NumpyRingBytes({0.0f}, bits, 1.0f);
    const std::vector<uint8_t> l(played.begin(), played.begin() + size);
    const std::vector<uint8_t> r(played.begin() + size, played.begin() + 2 * size);
    EXPECT_EQ(l, one) << bits;
    EXPECT_EQ(r, bits == 24 ? silent : one) << bits;
  }
}

TEST_F(CSoundOutput, FullScaleAndSilenceAtEachWidth) {
  EXPECT_EQ(NumpyRingBytes({1.0f}, 16, 1.0f), (std::vector<uint8_t>{0xFF, 0x7F}));
  EXPECT_EQ(NumpyRingBytes({1.0f}, 32, 1.0f), (std::vector<uint8_t>{0x00, 0x00, 0xFF, 0x7F}));
  EXPECT_EQ(NumpyRingBytes({0.0f}, 8, 1.0f), (std::vector<uint8_t>{127}));
  TAlsaFilePcm alsa(std::vector<uint8_t>{});
  CSound sound;
  ASSERT_EQ(sound.OutOpen("default", "", nullptr, 0, kRate, 32, 1, kBufferFrames, 0), 0);
  const std::vector<float> ones(2048, 1.0f);
  ASSERT_EQ(sound.OutWrite(ones.data(), nullptr, 2048, 1000, nullptr, nullptr), 2048);
  WaitUntilPlayed(sound);
  sound.OutClose();
  const std::vector<uint8_t> played = ReadBytes(alsa.PlaybackFile());
  ASSERT_GE(played.size(), 4u);
  EXPECT_EQ(std::vector<uint8_t>(played.begin(), played.begin() + 4),
            (std::vector<uint8_t>{0, 0, 0xFF, 0x7F}));
}

// Playback waits until half of the ring is queued, then plays all of it.
TEST_F(CSoundOutput, PlaybackStartsOnceHalfTheRingIsQueued) {
  TAlsaFilePcm alsa(std::vector<uint8_t>{});
  CSound sound;
  ASSERT_EQ(sound.OutOpen("default", "", nullptr, 0, kRate, 16, 2, kBufferFrames, 0), 0);
  ASSERT_EQ(sound.GetNumOutputBuffers(), 4);
  EXPECT_EQ(sound.GetOutputBufferCapacity(), 4 * 1024);
  const std::vector<float> samples(1024, 0.5f);
  ASSERT_EQ(sound.OutWrite(samples.data(), samples.data(), 1024, 1000, nullptr, nullptr), 1024);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(sound.GetNumSamplesInOutputBuffer(), 1024);  // still waiting
  EXPECT_EQ(sound.GetOutputBufferUsagePercent(), 25);
  EXPECT_EQ(sound.GetFreeOutputBufferSpace(), 3 * 1024);
  EXPECT_DOUBLE_EQ(sound.GetOutputLatency(), 1024.0 / kRate);
  EXPECT_TRUE(ReadBytes(alsa.PlaybackFile()).empty());
  ASSERT_EQ(sound.OutWrite(samples.data(), samples.data(), 1024, 1000, nullptr, nullptr), 1024);
  WaitUntilPlayed(sound);
  EXPECT_GE(sound.m_OutputTraffic.totalBytes, 2u * 4096);
  sound.OutClose();
  EXPECT_EQ(ReadBytes(alsa.PlaybackFile()).size(), 2u * 4096);
}

TEST_F(CSoundOutput, ZeroFramesOrTheSampleLimitCloseTheOutput) {
  TAlsaFilePcm alsa(std::vector<uint8_t>{});
  CSound sound;
  const std::vector<float> samples(600, 0.1f);
  ASSERT_EQ(sound.OutOpen("default", "", nullptr, 0, kRate, 16, 1, kBufferFrames, 0), 0);
  EXPECT_EQ(sound.OutWrite(samples.data(), nullptr, 0, 0, nullptr, nullptr), 0);
  EXPECT_FALSE(sound.IsOutputOpen());
  EXPECT_EQ(sound.OutWrite(samples.data(), nullptr, 10, 0, nullptr, nullptr), -1);
  EXPECT_EQ(sound.m_OutputErrorCode, 2115);
  ASSERT_EQ(sound.OutOpen("default", "", nullptr, 0, kRate, 16, 1, kBufferFrames, 1000), 0);
  EXPECT_EQ(sound.m_OutputErrorCode, 0);  // cleared by the open
  EXPECT_EQ(sound.OutWrite(samples.data(), nullptr, 600, 1000, nullptr, nullptr), 600);
  EXPECT_EQ(sound.OutWrite(samples.data(), nullptr, 600, 1000, nullptr, nullptr), 0);
  EXPECT_FALSE(sound.IsOutputOpen());
}

TEST_F(CSoundOutput, OpenFailuresLeaveTheOutputClosed) {
  TAlsaFilePcm withoutDevice;
  CSound sound;
  EXPECT_EQ(sound.OutOpen("default", "", nullptr, 0, kRate, 16, 1, 0, 0), 2164);
  EXPECT_FALSE(sound.IsOutputOpen());
  const int code = sound.OutOpen("default", "", nullptr, 0, kRate, 16, 1, 256, 0);
  EXPECT_GT(code, 3000);
  EXPECT_EQ(sound.m_OutputErrorCode, code);
  EXPECT_EQ(
      std::string(sound.m_OutputErrorText).rfind("Cannot open playback device \"default\"", 0), 0u)
      << sound.m_OutputErrorText;
  EXPECT_FALSE(sound.IsOutputOpen());
}

}  // namespace
