// The low-latency driver path on a real JACK server (dummy back-end): CSound's "A: " devices, the
// wrapper's open, start and close, samples in both directions through the server.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <vector>

#include "analyser/audio/device/asio_wrapper.h"
#include "analyser/audio/device/csound.h"
#include "jack_client.h"
#include "jack_dummy_server.h"
#include "sound_test_support.h"

namespace {

using platform::TJackClient;
using platform::testing::TJackDummyServer;

constexpr int kRate = 48000;
constexpr int kPeriod = 256;  // frames of a server cycle

class CSoundJack : public SoundDeviceTest {
 protected:
  void TearDown() override {
    AsioWrap_Exit();
    SoundDeviceTest::TearDown();
  }
};

// A client of the test's own that plays two ramps and records two inputs.
class Feeder {
 public:
  explicit Feeder(const std::string& server) {
    std::string error;
    client = TJackClient::Open(server, "feeder", error);
    EXPECT_TRUE(client) << error;
    EXPECT_TRUE(client->RegisterPorts(2, 2, error)) << error;
    client->OnProcess = [this](uint32_t frames, const float* const* in, float* const* out) {
      for (uint32_t i = 0; i < frames; ++i, ++counter) {
        out[0][i] = Ramp0(counter);
        out[1][i] = Ramp1(counter);
      }
      std::lock_guard<std::mutex> guard(lock);
      for (int c = 0; c < 2; ++c) received[c].insert(received[c].end(), in[c], in[c] + frames);
    };
    EXPECT_TRUE(client->Activate(error)) << error;
  }
  ~Feeder() { client.reset(); }  // its thread ends before the data it writes
  // Exact through the driver's 32-bit integers.
  static float Ramp0(uint64_t k) { return static_cast<float>(k % 97 + 1) / 128.0f; }
  static float Ramp1(uint64_t k) { return -static_cast<float>(k % 89 + 1) / 256.0f; }
  size_t Received() {
    std::lock_guard<std::mutex> guard(lock);
    return received[0].size();
  }

  std::unique_ptr<TJackClient> client;
  std::atomic<uint64_t> counter{0};
  std::mutex lock;
  std::vector<float> received[2];
};

// Checks that values[first ..] walk through a ramp of `period` steps frame after frame. A frame
// cycle that the loaded machine missed (a JACK xrun) skips whole periods of the server; a few of
// those are allowed, any other step is not. phaseOf gives a value's step, or -1.
template <typename PhaseOf>
void ExpectRamp(const std::vector<float>& values, size_t first, size_t count, int period,
                PhaseOf phaseOf) {
  int skips = 0;
  for (size_t i = first + 1; i < first + count; ++i) {
    const int a = phaseOf(values[i - 1]), b = phaseOf(values[i]);
    ASSERT_GE(b, 0) << i << ": " << values[i] << " is not on the ramp";
    if (b == (a + 1) % period) continue;
    bool wholeCycles = false;
    for (int m = 1; m <= 8 && !wholeCycles; ++m) wholeCycles = b == (a + 1 + kPeriod * m) % period;
    ASSERT_TRUE(wholeCycles) << i << ": " << values[i - 1] << " then " << values[i];
    ++skips;
  }
  EXPECT_LE(skips, 3);
}

size_t FirstNonZero(const std::vector<float>& v) {
  size_t i = 0;
  while (i < v.size() && v[i] == 0.0f) ++i;
  return i;
}

// Input mask 0b110: driver inputs 1 and 2 feed channels 0 and 1, input 0 is skipped. The output
// shares the driver, and what CSound writes arrives at another client.
TEST_F(CSoundJack, SamplesPassThroughTheServerInBothDirections) {
  TJackDummyServer server(kRate, kPeriod, 3, 2);
  CSound sound;
  sound.SetInputChannelMask(0b110);
  const std::string name = "A: " + server.Name();
  ASSERT_EQ(sound.InOpen(name.c_str(), "", nullptr, nullptr, kRate, 16, 2, 1024, 0, 1), 0)
      << sound.m_InputErrorText;
  EXPECT_EQ(std::string(sound.GetInputDeviceName(0)),
            server.Name() + ":system:capture_1 (ASIO chn)");
  EXPECT_EQ(sound.GetInputBitsPerSample(), 32);  // what the driver delivers
  const int handle = sound.GetAudioIOHandle();
  ASSERT_EQ(handle, 0);
  ASSERT_EQ(sound.OutOpen(name.c_str(), "", nullptr, 0, kRate, 16, 2, 1024, 0), 0)
      << sound.m_OutputErrorText;
  EXPECT_EQ(sound.GetAudioIOHandle(), handle);  // one driver for both directions
  sound.Start();

  Feeder feeder(server.Name());
  std::string error;
  ASSERT_TRUE(feeder.client->Connect(feeder.client->OutputPortName(0), "Audalyx:in_2", error))
      << error;
  ASSERT_TRUE(feeder.client->Connect(feeder.client->OutputPortName(1), "Audalyx:in_3", error))
      << error;
  ASSERT_TRUE(feeder.client->Connect("Audalyx:out_1", feeder.client->InputPortName(0), error))
      << error;
  ASSERT_TRUE(feeder.client->Connect("Audalyx:out_2", feeder.client->InputPortName(1), error))
      << error;

  // Input: both ramps arrive, each in its channel, frame after frame. What the ring held while
  // the feeder was being connected may have overflowed; it is read away first.
  std::vector<float> ch0, ch1;
  std::vector<float> a(1024), b(1024);
  float* dest[2] = {a.data(), b.data()};
  T_ChunkInfo info;
  ChunkInfo_Init(&info);
  while (sound.GetNumSamplesInInputBuffer() > 0 || sound.m_InputOverflowCount > 0) {
    sound.m_InputOverflowCount = 0;
    ASSERT_GT(sound.InRead(dest, 2, 1024, 0, nullptr, &info), 0);
  }
  // A loaded machine can miss a server cycle in the middle of the graph (an xrun), and then the
  // ramps skip by less than a cycle; such a recording is taken again, a few times at most.
  for (int attempt = 0; attempt < 4; ++attempt) {
    const uint32_t xruns = feeder.client->XrunCount();
    sound.m_InputOverflowCount = 0;
    ch0.clear();
    ch1.clear();
    while (ch0.size() < 20000) {
      const int got = sound.InRead(dest, 2, 1024, 0, nullptr, &info);
      ASSERT_GT(got, 0) << sound.m_InputErrorCode;
      ch0.insert(ch0.end(), a.begin(), a.begin() + got);
      ch1.insert(ch1.end(), b.begin(), b.begin() + got);
    }
    if (feeder.client->XrunCount() == xruns) break;
  }
  EXPECT_EQ(info.NrChannels, 2);
  EXPECT_TRUE(info.ValidityFlags & CHUNK_INFO_TIME_VALID);
  EXPECT_EQ(sound.m_InputOverflowCount, 0);
  const size_t start = std::max(FirstNonZero(ch0), FirstNonZero(ch1));  // both connections made
  ASSERT_LT(start + 10000, ch0.size());
  ExpectRamp(ch0, start, 10000, 97, [](float v) {
    const long k = std::lround(v * 128);
    return v * 128 == k && k >= 1 && k <= 97 ? static_cast<int>(k - 1) : -1;
  });
  ExpectRamp(ch1, start, 10000, 89, [](float v) {
    const long k = std::lround(-v * 256);
    return -v * 256 == k && k >= 1 && k <= 89 ? static_cast<int>(k - 1) : -1;
  });

  // Output: 32-bit samples of the 16-bit value, so x arrives as trunc(x × 32767) / 32768. A cycle
  // that the feeder missed (an xrun) while the first samples played hides them; such a playback
  // is taken again from a fresh open, a few times at most.
  std::vector<float> left(1024), right(1024, -0.5f);
  for (int attempt = 0; attempt < 4; ++attempt) {
    if (attempt > 0) {
      ASSERT_EQ(sound.OutOpen(name.c_str(), "", nullptr, 0, kRate, 16, 2, 1024, 0), 0)
          << sound.m_OutputErrorText;
    }
    const uint32_t xruns = feeder.client->XrunCount();
    {
      std::lock_guard<std::mutex> guard(feeder.lock);
      for (std::vector<float>& r : feeder.received) r.clear();
    }
    for (int block = 0; block < 24; ++block) {
      for (int i = 0; i < 1024; ++i)
        left[i] = static_cast<float>((block * 1024 + i) % 50 + 1) / 64.0f;
      ASSERT_EQ(sound.OutWrite(left.data(), right.data(), 1024, 1000, nullptr, nullptr), 1024)
          << sound.m_OutputErrorCode;
    }
    const size_t before = feeder.Received();
    ASSERT_TRUE(platform::testing::WaitFor([&] { return feeder.Received() > before + 16384; }));
    if (feeder.client->XrunCount() == xruns) break;
  }
  std::lock_guard<std::mutex> guard(feeder.lock);
  const std::vector<float>& l = feeder.received[0];
  const size_t first = FirstNonZero(l);
  ASSERT_LT(first + 8000, l.size());
  EXPECT_EQ(l[first], std::trunc(32767.0f / 64) / 32768.0f);  // the first sample written
  ExpectRamp(l, first, 8000, 50, [](float v) {
    for (int k = 0; k < 50; ++k) {
      if (v == std::trunc(static_cast<float>(k + 1) / 64.0f * 32767.0f) / 32768.0f) return k;
    }
    return -1;
  });
  for (size_t i = first; i < first + 8000; ++i) {
    ASSERT_EQ(feeder.received[1][i], std::trunc(-0.5f * 32767.0f) / 32768.0f) << i - first;
  }
}

// The output is opened again and again, at ring sizes that change, while the driver runs on for
// the input: every open starts on its own ring, which the driver's thread leaves alone until it is
// set up and which is not freed while a cycle plays from it. What each open plays starts at its
// first sample and goes on frame after frame. Sample n of open r is (64 r + n % 50 + 1) / 1024.
TEST_F(CSoundJack, TheOutputReopensWhileTheDriverRunsForTheInput) {
  TJackDummyServer server(kRate, kPeriod, 2, 2);
  CSound sound;
  const std::string name = "A: " + server.Name();
  ASSERT_EQ(sound.InOpen(name.c_str(), "", nullptr, nullptr, kRate, 32, 2, 1024, 0, 1), 0)
      << sound.m_InputErrorText;
  Feeder feeder(server.Name());
  std::string error;
  ASSERT_TRUE(feeder.client->Connect("Audalyx:out_1", feeder.client->InputPortName(0), error))
      << error;
  constexpr int kOpens = 8, kBuffers = 3;
  auto played = [](int open, int n) {
    return std::trunc(static_cast<float>(64 * open + n % 50 + 1) / 1024.0f * 32767.0f) / 32768.0f;
  };
  int lastFrames = 0;
  for (int open = 0; open < kOpens; ++open) {
    ASSERT_EQ(sound.OutOpen(name.c_str(), "", nullptr, 0, kRate, 32, 1, open % 2 ? 512 : 2048, 0),
              0)
        << open << ": " << sound.m_OutputErrorText;
    // Whole ring buffers, each queued by the write that fills it.
    const int frames = sound.GetOutputBufferCapacity() / sound.GetNumOutputBuffers();
    ASSERT_GT(sound.GetNumOutputBuffers(), kBuffers);
    std::vector<float> samples(frames);
    for (int buffer = 0; buffer < kBuffers; ++buffer) {
      for (int i = 0; i < frames; ++i)
        samples[i] = static_cast<float>(64 * open + (buffer * frames + i) % 50 + 1) / 1024.0f;
      ASSERT_EQ(sound.OutWrite(samples.data(), nullptr, frames, 1000, nullptr, nullptr), frames)
          << open << ": " << sound.m_OutputErrorCode;
    }
    lastFrames = kBuffers * frames;
  }
  ASSERT_TRUE(platform::testing::WaitFor([&] { return sound.GetNumSamplesInOutputBuffer() == 0; }));
  const size_t before = feeder.Received();
  ASSERT_TRUE(platform::testing::WaitFor([&] { return feeder.Received() > before + 2 * kPeriod; }));
  std::lock_guard<std::mutex> guard(feeder.lock);
  const std::vector<float>& l = feeder.received[0];
  // Each open's samples, in the order they arrived; silence between them is left out.
  std::vector<std::vector<int>> steps(kOpens);
  int last = -1;
  for (size_t i = 0; i < l.size(); ++i) {
    if (l[i] == 0.0f) continue;
    const long n = std::lround(l[i] * 1024) - 1;
    const int open = static_cast<int>(n / 64), step = static_cast<int>(n % 64);
    ASSERT_TRUE(n >= 0 && open < kOpens && step < 50 && l[i] == played(open, step))
        << i << ": " << l[i] << " was not written";
    ASSERT_GE(open, last) << i << ": open " << open << " plays after open " << last;
    last = open;
    steps[open].push_back(step);
  }
  ASSERT_EQ(last, kOpens - 1);
  EXPECT_GE(steps[kOpens - 1].size() + 8 * kPeriod, static_cast<size_t>(lastFrames));
  for (int open = 0; open < kOpens; ++open) {
    const std::vector<int>& s = steps[open];
    if (s.empty()) continue;  // opened again before its first buffer played
    EXPECT_EQ(s[0], 0) << "open " << open << " lost its first samples";
    for (size_t i = 1; i < s.size(); ++i) {
      bool wholeCycles = s[i] == (s[i - 1] + 1) % 50;
      for (int m = 1; m <= 8 && !wholeCycles; ++m)
        wholeCycles = s[i] == (s[i - 1] + 1 + kPeriod * m) % 50;  // a cycle the server missed
      ASSERT_TRUE(wholeCycles) << "open " << open << ", sample " << i << ": step " << s[i - 1]
                               << " then " << s[i];
    }
  }
}

// A client of the test's own whose one output carries its frame number: frame k plays
// (k mod 2^23 + 1) / 2^24, exact through the driver's 32-bit integers. It takes no lock and keeps
// nothing, so that it is late as seldom as the machine allows.
class CountingFeeder {
 public:
  explicit CountingFeeder(const std::string& server) {
    std::string error;
    client = TJackClient::Open(server, "counter", error);
    EXPECT_TRUE(client) << error;
    EXPECT_TRUE(client->RegisterPorts(0, 1, error)) << error;
    client->OnProcess = [this](uint32_t frames, const float* const*, float* const* out) {
      for (uint32_t i = 0; i < frames; ++i, ++counter)
        out[0][i] = static_cast<float>(counter % (1u << 23) + 1) / 16777216.0f;
    };
    EXPECT_TRUE(client->Activate(error)) << error;
  }
  ~CountingFeeder() { client.reset(); }  // its thread ends before the counter
  // The frame number a value stands for, or -1.
  static long FrameOf(float v) {
    const double k = static_cast<double>(v) * 16777216.0;
    return k >= 1 && k == std::floor(k) ? static_cast<long>(k) - 1 : -1;
  }

  std::unique_ptr<TJackClient> client;
  uint64_t counter = 0;  // of the client's thread
};

// The index in values[first ..] of the first frame that does not follow the one before it (its
// number is not one higher, modulo 2^23), or values.size().
size_t FirstBreakInCount(const std::vector<float>& values, size_t first) {
  for (size_t i = first + 1; i < values.size(); ++i) {
    const long a = CountingFeeder::FrameOf(values[i - 1]), b = CountingFeeder::FrameOf(values[i]);
    if (a < 0 || b != (a + 1) % (1L << 23)) return i;
  }
  return values.size();
}

// The same for the input, opened again and again at ring sizes that change while the driver runs
// for the output: what each open reads is the feeder's frames, one after the other, from the first
// that reached it. A server cycle that went wrong on the loaded machine (an xrun, which the server
// reports to every client) skips, repeats or tears the feeder's frames before they reach the
// driver: an open that saw one and whose frames broke is taken again, a few times at most, as is
// one whose ring reported an overflow, which drops samples by design.
TEST_F(CSoundJack, TheInputReopensWhileTheDriverRunsForTheOutput) {
  TJackDummyServer server(kRate, kPeriod, 2, 2);
  CSound sound;
  const std::string name = "A: " + server.Name();
  ASSERT_EQ(sound.OutOpen(name.c_str(), "", nullptr, 0, kRate, 16, 2, 1024, 0), 0)
      << sound.m_OutputErrorText;
  sound.Start();
  CountingFeeder feeder(server.Name());
  std::string error;
  ASSERT_TRUE(feeder.client->Connect(feeder.client->OutputPortName(0), "Audalyx:in_1", error))
      << error;
  std::vector<float> block(1024);
  float* dest[1] = {block.data()};
  int checked = 0, retaken = 0;
  for (int open = 0; checked < 8; ++open) {
    SCOPED_TRACE(open);
    const uint32_t xruns = feeder.client->XrunCount();
    ASSERT_EQ(sound.InOpen(name.c_str(), "", nullptr, nullptr, kRate, 32, 1, open % 2 ? 512 : 16384,
                           0, 1),
              0)
        << sound.m_InputErrorText;
    std::vector<float> read;
    bool overflowed = false;
    while (read.size() < 3 * 8192) {
      const int got = sound.InRead(dest, 1, 1024, 0, nullptr, nullptr);
      ASSERT_GT(got, 0) << sound.m_InputErrorCode;
      overflowed = overflowed || sound.m_InputErrorCode == SOUND_ERROR_INPUT_OVERFLOW;
      read.insert(read.end(), block.begin(), block.begin() + got);
    }
    // An overflow says so at the next read.
    ASSERT_GT(sound.InRead(dest, 1, 1024, 0, nullptr, nullptr), 0);
    overflowed = overflowed || sound.m_InputErrorCode == SOUND_ERROR_INPUT_OVERFLOW;
    const size_t first = FirstNonZero(read);  // the feeder's first cycle may still be to come
    ASSERT_LT(first + 8192, read.size());
    const size_t broken = FirstBreakInCount(read, first);
    // The server's notice of an xrun comes by its own thread, a little later.
    if (overflowed || (broken < read.size() && platform::testing::WaitFor([&] {
                         return feeder.client->XrunCount() != xruns;
                       }))) {
      ASSERT_LT(++retaken, 8) << "the loaded machine spoilt too many opens";
      continue;
    }
    ASSERT_EQ(broken, read.size())
        << "frame " << CountingFeeder::FrameOf(read[broken - 1]) << " then " << read[broken] << " ("
        << CountingFeeder::FrameOf(read[broken]) << ") at " << broken << " of " << read.size()
        << ", first at " << first;
    ++checked;
  }
}

// One driver serves both directions: it stays open while either direction uses it.
TEST_F(CSoundJack, TheDriverStaysOpenWhileADirectionUsesIt) {
  TJackDummyServer server(kRate, 256, 2, 2);
  CSound sound;
  const std::string name = "A: " + server.Name();
  ASSERT_EQ(sound.InOpen(name.c_str(), "", nullptr, nullptr, kRate, 32, 2, 1024, 0, 0), 0);
  ASSERT_EQ(sound.OutOpen(name.c_str(), "", nullptr, 0, kRate, 32, 2, 1024, 0), 0);
  // A second open while the slot is in use is refused.
  EXPECT_EQ(AsioWrap_Open(name.c_str(), nullptr, nullptr, nullptr), -1);
  EXPECT_STREQ(AsioWrap_GetErrorText(), "Too many drivers opened");
  sound.InClose();
  EXPECT_EQ(sound.GetAudioIOHandle(), 0);
  ASSERT_NE(AsioWrap_GetDriverRecord(0), nullptr);
  EXPECT_EQ(AsioWrap_GetDriverRecord(0)->outputBuffers, 2);
  sound.OutClose();
  EXPECT_EQ(sound.GetAudioIOHandle(), -1);
  EXPECT_EQ(AsioWrap_GetDriverRecord(0)->outputBuffers, 0);  // unloaded
}

// A driver that is open but not started delivers nothing and takes nothing. The read waits for
// three buffers' duration and a margin, not the shorter time-out set (four times that for the
// first buffer), before it times out.
TEST_F(CSoundJack, WithoutStartReadsTimeOutAndTheOutputRingFills) {
  TJackDummyServer server(kRate, 256, 2, 2);
  CSound sound;
  const std::string name = "A: " + server.Name();
  sound.SetInputTimeout(25);
  ASSERT_EQ(sound.InOpen(name.c_str(), "", nullptr, nullptr, kRate, 32, 1, 480, 0, 0), 0);
  float buffer[100];
  float* dest[1] = {buffer};
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(sound.InRead(dest, 1, 100, 0, nullptr, nullptr), -1);
  const double waited_ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GE(waited_ms, 4 * (3 * 480 * 1000.0 / kRate + 100) - 10);
  EXPECT_EQ(sound.m_InputErrorCode, 2114);
  EXPECT_STREQ(sound.m_InputErrorText, "Timed out waiting for input");
  EXPECT_EQ(sound.GetInputBufferUsagePercent(), 0);

  ASSERT_EQ(sound.OutOpen(name.c_str(), "", nullptr, 0, kRate, 32, 1, 480, 0), 0);
  const int frames = sound.GetOutputBufferCapacity() / sound.GetNumOutputBuffers();
  std::vector<float> samples(frames, 0.1f);
  // count - 1 buffers can be queued; then a write without time-out returns 0 at once.
  for (int i = 0; i < sound.GetNumOutputBuffers() - 1; ++i) {
    ASSERT_EQ(sound.OutWrite(samples.data(), nullptr, frames, 0, nullptr, nullptr), frames) << i;
  }
  EXPECT_EQ(sound.OutWrite(samples.data(), nullptr, frames, 0, nullptr, nullptr), 0);
  EXPECT_EQ(sound.GetOutputBufferUsagePercent(), 75);
  // With a time-out it waits, then gives up and closes the output.
  EXPECT_EQ(sound.OutWrite(samples.data(), nullptr, frames, 60, nullptr, nullptr), -1);
  EXPECT_EQ(sound.m_OutputErrorCode, 2119);
  EXPECT_FALSE(sound.IsOutputOpen());
}

TEST_F(CSoundJack, DriverOpenFailuresAreReportedWithTheWrappersText) {
  TJackDummyServer server(kRate, 256, 2, 2);
  CSound sound;
  EXPECT_EQ(
      sound.InOpen("A: station_no_such_server", "", nullptr, nullptr, kRate, 16, 2, 1024, 0, 0),
      2162);
  EXPECT_STREQ(sound.m_InputErrorText, "Failed to load driver (station_no_such_server)");
  EXPECT_FALSE(sound.IsInputOpen());
  const std::string name = "A: " + server.Name();
  EXPECT_EQ(sound.OutOpen(name.c_str(), "", nullptr, 0, 44100, 16, 2, 1024, 0), 2162);
  EXPECT_STREQ(sound.m_OutputErrorText, "Cannot set 44100 samples/second");
  EXPECT_FALSE(sound.IsOutputOpen());
}

TEST_F(CSoundJack, TheDriverListNamesTheServerAndItsChannels) {
  TJackDummyServer server(kRate, 512, 3, 2);
  AsioWrap_Exit();
  ASSERT_TRUE(AsioWrap_Init());
  ASSERT_EQ(AsioWrap_GetDriverCount(), 1);
  EXPECT_EQ(AsioWrap_GetDriverName(0), server.Name());
  EXPECT_EQ(AsioWrap_GetDriverName(1), nullptr);
  // Opened without parameters: queries only.
  ASSERT_EQ(AsioWrap_Open(("A: " + server.Name()).c_str(), nullptr, nullptr, nullptr), 0);
  const T_AsioDriverRecord* r = AsioWrap_GetDriverRecord(0);
  EXPECT_EQ(r->inputChannels, 3);
  EXPECT_EQ(r->outputChannels, 2);
  EXPECT_EQ(r->preferredSize, 512);
  EXPECT_EQ(r->sampleRate, kRate);
  const T_AsioChannelInfo* in2 = AsioWrap_GetChannelInfo(0, 2, true);
  ASSERT_NE(in2, nullptr);
  EXPECT_STREQ(in2->name, "system:capture_3");
  EXPECT_EQ(in2->type, ASIO_TYPE_INT32_LSB);
  EXPECT_EQ(AsioWrap_GetBitsPerSample(0, 1, false), 32);
  EXPECT_EQ(AsioWrap_GetChannelInfo(0, 2, false), nullptr);
  EXPECT_TRUE(AsioWrap_CanSampleRate(0, kRate));
  EXPECT_FALSE(AsioWrap_ShowControlPanel(0));
  AsioWrap_Close(0);
}

TEST_F(CSoundJack, WrapperTables) {
  T_AsioParams p;
  EXPECT_TRUE(AsioWrap_MakeParams(&p, 2, 48000, 24));
  EXPECT_EQ(p.inputChannelMask, 3u);
  EXPECT_FALSE(AsioWrap_MakeParams(&p, 40, 48000, 8));
  EXPECT_EQ(p.bitsPerSample, 16);
  EXPECT_EQ(p.outputChannelMask, 0xFFFFFFFFu);
  struct Bits {
    int type, bits;
  };
  for (const Bits b :
       {Bits{0, 16}, Bits{16, 16}, Bits{1, 24}, Bits{17, 24}, Bits{10, 32}, Bits{19, 32},
        Bits{27, 32}, Bits{4, 64}, Bits{20, 64}, Bits{40, 8}, Bits{5, 0}, Bits{21, 0}}) {
    EXPECT_EQ(AsioWrap_SampleTypeToBits(b.type), b.bits) << b.type;
  }
  struct Name {
    int32_t code;
    const char* name;
  };
  char buffer[40];
  for (const Name n :
       {Name{0, "ASE_OK"}, Name{0x3F4847A0, "ASE_SUCCESS"}, Name{-1000, "ASE_NotPresent"},
        Name{-995, "ASE_NoSampleClock"}, Name{-994, "ASE_NoMemory"},
        Name{static_cast<int32_t>(0x80070057u), "E_INVALIDARG"},
        Name{static_cast<int32_t>(0x800401FEu), "CO_E_APPDIDNTREG "},
        Name{static_cast<int32_t>(0x80010127u), "CO_E_TRUSTEEDOESNTMATCHCLIENT"},
        Name{static_cast<int32_t>(0x80010128u), "unknown error code"},
        Name{-993, "unknown error code"}}) {
    EXPECT_STREQ(AsioWrap_ErrorCodeToName(n.code, buffer), n.name) << n.code;
    EXPECT_STREQ(buffer, n.name);
  }
}

}  // namespace
