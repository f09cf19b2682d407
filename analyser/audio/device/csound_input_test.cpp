// The input half through the real ALSA capture path: a "default" device of the test's own that
// plays known bytes (platform/audio/testing).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "alsa_file_pcm.h"
#include "analyser/audio/device/csound.h"
#include "analyser/audio/device/device_host_flags.h"
#include "analyser/common/error_codes.h"
#include "sound_test_support.h"

namespace {

using platform::testing::TAlsaFilePcm;

constexpr int kRate = 8000;
constexpr int kBufferFrames = 256;  // rings of 4 buffers of 1024 frames at 16-bit stereo

// A signal that differs from frame to frame and channel to channel.
int64_t Pattern(int frame, int channel, int bits) {
  const int64_t span = int64_t{1} << bits;
  return (frame * 7919LL + channel * 104729LL) % span - span / 2;
}

std::vector<uint8_t> PatternBytes(int frames, int channels, int bits) {
  std::vector<int64_t> samples;
  for (int i = 0; i < frames; ++i) {
    for (int c = 0; c < channels; ++c) samples.push_back(Pattern(i, c, bits));
  }
  std::vector<uint8_t> bytes = LittleEndian(samples, bits / 8);
  if (bits == 8) {
    for (uint8_t& b : bytes) b ^= 0x80;  // 8-bit samples are unsigned
  }
  return bytes;
}

// Reads `total` frames in reads of `chunk` into `n` destinations of the channels asked for.
std::vector<std::vector<float>> ReadAll(CSound& sound, int n, int total, int chunk,
                                        T_ChunkInfo* info = nullptr) {
  std::vector<std::vector<float>> out(4);
  std::vector<std::vector<float>> part(4, std::vector<float>(chunk, -9.0f));
  for (int done = 0; done < total;) {
    float* dest[4] = {};
    for (int c = 0; c < n; ++c) dest[c] = part[c].data();
    const int got = sound.InRead(dest, 4, std::min(chunk, total - done), 0, nullptr, info);
    EXPECT_GT(got, 0) << ErrorCodeToText(sound.m_InputErrorCode) << " after " << done;
    if (got <= 0) break;
    for (int c = 0; c < 4; ++c) out[c].insert(out[c].end(), part[c].begin(), part[c].begin() + got);
    done += got;
  }
  return out;
}

class CSoundInput : public SoundDeviceTest {};

// Every width arrives with its own scale; every channel goes to its own destination, and a
// device's data pass through the ring in order across its buffers.
TEST_F(CSoundInput, SamplesOfEveryWidthReachTheirDestinations) {
  struct Case {
    int bits, channels;
    float scale;
  };
  for (const Case c :
       {Case{16, 2, 1.0f / 32768}, Case{8, 2, 1.0f / 128}, Case{24, 1, 1.0f / 8388608},
        Case{32, 3, 1.0f / 2147483648.0f}, Case{16, 4, 1.0f / 32768}}) {
    const int frames = 5000;
    TAlsaFilePcm alsa(PatternBytes(frames + 4096, c.channels, c.bits));
    CSound sound;
    ASSERT_EQ(sound.InOpen("default", "", nullptr, nullptr, kRate, c.bits, c.channels,
                           kBufferFrames, 0, 0),
              0)
        << sound.m_InputErrorText;
    EXPECT_STREQ(sound.GetInputDeviceName(0), "0 default (wave-In)");
    const auto got = ReadAll(sound, c.channels, frames, 333);
    for (int ch = 0; ch < c.channels; ++ch) {
      ASSERT_EQ(got[ch].size(), static_cast<size_t>(frames));
      for (int i = 0; i < frames; ++i) {
        ASSERT_EQ(got[ch][i], static_cast<float>(Pattern(i, ch, c.bits)) * c.scale)
            << c.bits << " bits, channel " << ch << ", frame " << i;
      }
    }
  }
}

TEST_F(CSoundInput, AMonoDeviceFillsTheFirstDestinationAndOneDestinationGetsTheLeftChannel) {
  {
    TAlsaFilePcm alsa(PatternBytes(8000, 1, 16));
    CSound sound;
    ASSERT_EQ(sound.InOpen("default", "", nullptr, nullptr, kRate, 16, 1, kBufferFrames, 0, 0), 0);
    const auto got = ReadAll(sound, 2, 500, 500);
    EXPECT_EQ(got[0][10], Pattern(10, 0, 16) / 32768.0f);
    EXPECT_EQ(got[1][10], -9.0f);  // untouched
  }
  {
    TAlsaFilePcm alsa(PatternBytes(8000, 2, 16));
    CSound sound;
    ASSERT_EQ(sound.InOpen("default", "", nullptr, nullptr, kRate, 16, 2, kBufferFrames, 0, 0), 0);
    std::vector<float> left(500, -9.0f);
    float* dest[2] = {left.data(), nullptr};
    ASSERT_EQ(sound.InRead(dest, 2, 500, 0, nullptr, nullptr), 500);
    EXPECT_EQ(left[10], Pattern(10, 0, 16) / 32768.0f);
  }
}

// The reads stamp their blocks: rate handshake, UTC of the first frame from the completion time of
// its buffer, steered slowly, resynchronised after a jump.
TEST_F(CSoundInput, BlocksCarryRateAndTime) {
  const int64_t t0 = 1700000000LL * 1000000000LL;
  const FakeUtc utc(t0);
  TAlsaFilePcm alsa(PatternBytes(20000, 1, 16));
  CSound sound;
  ASSERT_EQ(sound.InOpen("default", "", nullptr, nullptr, kRate, 16, 1, kBufferFrames, 0, 0), 0);
  T_ChunkInfo info;
  ChunkInfo_Init(&info);
  info.ValidityFlags = CHUNK_INFO_TIME_PRECISE;
  float buffer[400];
  float* dest[1] = {buffer};
  ASSERT_EQ(sound.InRead(dest, 1, 400, 0, nullptr, &info), 400);
  EXPECT_EQ(info.PrecSamplingRate, kRate);
  EXPECT_EQ(info.ValidityFlags &
                (CHUNK_INFO_RATE_VALID | CHUNK_INFO_TIME_VALID | CHUNK_INFO_TIME_PRECISE),
            CHUNK_INFO_RATE_VALID | CHUNK_INFO_TIME_VALID);
  EXPECT_EQ(info.NrSamplePoints, 400u);
  EXPECT_EQ(info.NrChannels, 1);
  EXPECT_EQ(info.FullScaleValue, 1.0);
  // Completed at t0: the buffer began a buffer length (256 frames) earlier.
  const long double first = 1700000000.0L - 256.0L / kRate;
  EXPECT_EQ(static_cast<long double>(info.UnixDateAndTime), first);
  // The next read starts in the same buffer: its stamp is the prediction, steered by at most
  // 1 ms towards the buffer's own time.
  ASSERT_EQ(sound.InRead(dest, 1, 400, 0, nullptr, &info), 400);
  const long double predicted = first + 400.0L / kRate;
  const long double steered = predicted + std::max(0.05L * (first - predicted), -0.001L);
  EXPECT_NEAR(static_cast<double>(info.UnixDateAndTime - steered), 0.0, 1e-9);
  // A caller's rate within 10 % is taken over; one outside is not.
  info.PrecSamplingRate = 8040.0;
  ASSERT_EQ(sound.InRead(dest, 1, 100, 0, nullptr, &info), 100);
  EXPECT_EQ(sound.GetPreciseInputSampleRate(), 8040.0);
  info.PrecSamplingRate = 9000.0;
  ASSERT_EQ(sound.InRead(dest, 1, 100, 0, nullptr, &info), 100);
  EXPECT_EQ(sound.GetPreciseInputSampleRate(), 8040.0);
  // The clock stands still, so every buffer completes at t0 while the frames read move the
  // prediction on: once it runs 0.25 s ahead, the stamps go back to the buffers' own time and the
  // jump is counted.
  const int resyncs = sound.m_TimestampResyncs;
  int read = 1000;
  while (sound.m_TimestampResyncs == resyncs && read < 8000) {
    ASSERT_EQ(sound.InRead(dest, 1, 100, 0, nullptr, &info), 100);
    read += 100;
  }
  EXPECT_EQ(sound.m_TimestampResyncs, resyncs + 1);
  EXPECT_GE(read, 0.25 * kRate);
  EXPECT_EQ(static_cast<long double>(info.UnixDateAndTime), 1700000000.0L - 256.0L / 8040);
}

// A file device delivers as fast as it is read: all buffers fill before the first read, which
// reports the overflow, and reading then goes on without losing a frame.
TEST_F(CSoundInput, AnOverflowIsReportedAndReadingGoesOn) {
  TAlsaFilePcm alsa(PatternBytes(20000, 2, 16));
  CSound sound;
  ASSERT_EQ(sound.InOpen("default", "", nullptr, nullptr, kRate, 16, 2, kBufferFrames, 0, 0), 0);
  float left[100], right[100];
  float* dest[2] = {left, right};
  ASSERT_EQ(sound.InRead(dest, 2, 100, 0, nullptr, nullptr), 100);
  ASSERT_TRUE(
      platform::testing::WaitFor([&] { return sound.GetInputBufferUsagePercent() == 100; }));
  EXPECT_EQ(sound.GetNumSamplesInInputBuffer(), 4 * 1024);
  EXPECT_EQ(sound.GetFreeInputBufferSpace(), 0);
  EXPECT_EQ(sound.m_InputOverflowCount, 1);
  ASSERT_EQ(sound.InRead(dest, 2, 100, 0, nullptr, nullptr), 100);
  EXPECT_EQ(sound.m_InputErrorCode, 2112);
  sound.m_InputErrorCode = 0;
  const auto rest = ReadAll(sound, 2, 12000, 1000);
  for (int i = 0; i < 12000; i += 997)
    EXPECT_EQ(rest[1][i], Pattern(200 + i, 1, 16) / 32768.0f) << i;
}

TEST_F(CSoundInput, TheReadThatReachesTheSampleLimitClosesTheInput) {
  TAlsaFilePcm alsa(PatternBytes(20000, 1, 16));
  CSound sound;
  ASSERT_EQ(sound.InOpen("default", "", nullptr, nullptr, kRate, 16, 1, kBufferFrames, 1000, 0), 0);
  float buffer[600];
  float* dest[1] = {buffer};
  EXPECT_EQ(sound.InRead(dest, 1, 600, 0, nullptr, nullptr), 600);
  EXPECT_EQ(sound.InRead(dest, 1, 600, 0, nullptr, nullptr), 0);
  EXPECT_FALSE(sound.IsInputOpen());
  EXPECT_EQ(sound.InRead(dest, 1, 600, 0, nullptr, nullptr), -1);
  EXPECT_EQ(sound.m_InputErrorCode, 2111);
}

TEST_F(CSoundInput, OpenFailuresLeaveTheInputClosed) {
  TAlsaFilePcm withDevice(PatternBytes(100, 1, 16));
  CSound sound;
  EXPECT_EQ(sound.InOpen("default", "", nullptr, nullptr, kRate, 16, 1, 0, 0, 0), 2164);
  EXPECT_FALSE(sound.IsInputOpen());
  // A width ALSA has no format for.
  EXPECT_GT(sound.InOpen("default", "", nullptr, nullptr, kRate, 12, 1, 256, 0, 0), 3000);
  EXPECT_STREQ(sound.m_InputErrorText, "Capture format not accepted: Invalid argument");
  EXPECT_FALSE(sound.IsInputOpen());
  TAlsaFilePcm withoutDevice;
  const int code = sound.InOpen("default", "", nullptr, nullptr, kRate, 16, 1, 256, 0, 0);
  EXPECT_GT(code, 3000);  // ALSA's error, mapped into the program's range
  EXPECT_EQ(std::string(sound.m_InputErrorText).rfind("Cannot open capture device \"default\"", 0),
            0u)
      << sound.m_InputErrorText;
  EXPECT_FALSE(sound.IsInputOpen());
  float buffer[10];
  float* dest[1] = {buffer};
  EXPECT_EQ(sound.InRead(dest, 1, 10, 0, nullptr, nullptr), -1);
  EXPECT_EQ(sound.m_InputErrorCode, 2111);
}

// With the drivers switched off ("/noasio") an "A: " name opens the default sound card.
TEST_F(CSoundInput, WithoutDriversADriverNameOpensTheDefaultDevice) {
  AsioEnabled = 0;
  TAlsaFilePcm alsa(PatternBytes(4000, 1, 16));
  CSound sound;
  ASSERT_EQ(sound.InOpen("A: studio", "", nullptr, nullptr, kRate, 16, 1, kBufferFrames, 0, 0), 0)
      << sound.m_InputErrorText;
  EXPECT_STREQ(sound.GetInputDeviceName(0), "-1 studio (wave-In)");
  const auto got = ReadAll(sound, 1, 100, 100);
  EXPECT_EQ(got[0][99], Pattern(99, 0, 16) / 32768.0f);
}

}  // namespace
