// Audio over serial ports, from CSound output to CSound input over pairs of pseudo terminals
// joined by socat (reached as COM101 and COM102 through links in a folder of the test's own):
// raw frames and seven-bit packets at several line settings, one port carrying both directions,
// a byte stream written by python3, busy, missing and badly named ports, and threads that end.
#include "analyser/audio/device/com_port_audio.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "analyser/audio/device/csound.h"
#include "analyser/audio/device/device_names.h"
#include "analyser/audio/device/sample_format.h"
#include "analyser/common/error_history.h"
#include "platform/files/temp_folder.h"
#include "platform/serial/pty_pair.h"
#include "sound_test_support.h"

namespace {

using Frames = std::vector<std::vector<float>>;  // [channel][frame]
using Clock = std::chrono::steady_clock;
using platform::testing::WaitFor;

constexpr int kRate = 8000;
constexpr int kBufferFrames = 1024;

std::string DrainMessages() {
  std::string all;
  T_ErrorHistoryEntry entry;
  while (ErrorHistory_GetNextEntry(&entry)) all += std::string(entry.text) + "\n";
  return all;
}

// Waits up to 1 s for a thread's state word.
bool WaitForState(int (*state)(const CSound*), const CSound* sound, int wanted) {
  for (int i = 0; i < 200 && state(sound) != wanted; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return state(sound) == wanted;
}

class ComAudioTest : public SoundDeviceTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pair.ready());
    std::filesystem::create_symlink(std::filesystem::canonical(pair.a()), folder.file("ttyUSB0"));
    std::filesystem::create_symlink(std::filesystem::canonical(pair.b()), folder.file("ttyUSB1"));
    CSound_RegisterComTransport();
    CSound_SetComDeviceFolder(folder.path());
  }
  void TearDown() override {
    CSound_SetComDeviceFolder("/dev");
    SoundDeviceTest::TearDown();
  }

  platform::files::TempFolder folder;
  platform::serial::testing::PtyPair pair{folder.file("a"), folder.file("b")};
};

// Writes the frames through OutWrite in blocks, as the sound thread does.
void Send(CSound& out, const Frames& frames) {
  const int n = static_cast<int>(frames[0].size());
  for (int at = 0; at < n; at += 256) {
    const int count = std::min(256, n - at);
    const float* right = frames.size() > 1 ? frames[1].data() + at : nullptr;
    ASSERT_EQ(out.OutWrite(frames[0].data() + at, right, count, 3000, nullptr, nullptr), count);
  }
}

// Reads `n` frames of `channels` channels through InRead, waiting up to 5 s.
Frames Receive(CSound& in, int channels, int n) {
  Frames got(static_cast<size_t>(channels), std::vector<float>(static_cast<size_t>(n)));
  float* dest[2] = {got[0].data(), channels > 1 ? got[1].data() : nullptr};
  int done = 0;
  const auto start = Clock::now();
  while (done < n && Clock::now() - start < std::chrono::seconds(5)) {
    float* at[2] = {dest[0] + done, dest[1] ? dest[1] + done : nullptr};
    const int r = in.InRead(at, channels, n - done, 200, nullptr, nullptr);
    if (r < 0) break;
    done += r;
  }
  for (auto& channel : got) channel.resize(static_cast<size_t>(done));
  return got;
}

// Random samples, and what the format makes of them (raw formats: their converters, which are
// tested on their own; seven-bit packets: the value truncated to 24 bits).
struct TestSignal {
  Frames sent, expected;
};

TestSignal MakeSignal(int format, int channels, int n, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> value(-1.0f, 1.0f);
  TestSignal s{Frames(static_cast<size_t>(channels)), Frames(static_cast<size_t>(channels))};
  const bool sync = format & SAMPLE_FORMAT_SYNC_FLAG;
  for (int c = 0; c < channels; ++c) {
    while (static_cast<int>(s.sent[c].size()) < n) {
      const float x = value(random);
      float y = 0;
      if ((format & SAMPLE_FORMAT_MASK) == SAMPLE_FORMAT_PACK7) {
        y = static_cast<float>(std::trunc(static_cast<double>(x) * 8388607.0) / 8388607.0);
      } else {
        uint8_t bytes[4];
        SampleFormat_FromFloat(format, &x, 1, bytes);
        // The receiver looks for the sync pattern (00 80) at every byte; a sample whose low byte
        // is 0x80 could form it with the byte before, so such samples are not sent here.
        if (sync && bytes[0] == 0x80) continue;
        SampleFormat_ToFloat(format, bytes, 1, &y);
      }
      s.sent[c].push_back(x);
      s.expected[c].push_back(y);
    }
  }
  return s;
}

TEST_F(ComAudioTest, SamplesArriveExactInRawFramesAndSevenBitPackets) {
  struct Case {
    const char* params;
    int format, channels;
  };
  const Case cases[] = {
      {"115200,8-N-1,S16,2", SAMPLE_FORMAT_S16, 2},
      {"9600,8-N-1,S16,SYNC,2", SAMPLE_FORMAT_S16 | SAMPLE_FORMAT_SYNC_FLAG, 2},
      {"230400,8-E-1,S24,1", SAMPLE_FORMAT_S24, 1},
      {"57600,7-O-2,U8,2", SAMPLE_FORMAT_U8, 2},
      {"1000000,8-N-1,PACK7,2", SAMPLE_FORMAT_PACK7, 2},
      {"250000,8-N-1,PACK7,1", SAMPLE_FORMAT_PACK7, 1},
  };
  unsigned seed = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params);
    CSound in, out;
    ASSERT_EQ(
        in.InOpen("COM102", c.params, nullptr, nullptr, kRate, 16, c.channels, kBufferFrames, 0, 0),
        0)
        << in.m_InputErrorText;
    ASSERT_EQ(out.OutOpen("COM101", c.params, "", 0, kRate, 16, c.channels, kBufferFrames, 0), 0)
        << out.m_OutputErrorText;
    EXPECT_STREQ(in.m_InputPort.portText, "COM102");
    EXPECT_EQ(in.m_InputSampleFormat, c.format);
    const int n = 2000;
    // A serial input keeps the last frame until more bytes come; the stream goes on behind it.
    const TestSignal signal = MakeSignal(c.format, c.channels, n + 100, seed++);
    Send(out, signal.sent);
    const Frames got = Receive(in, c.channels, n);
    for (int ch = 0; ch < c.channels; ++ch) {
      SCOPED_TRACE(ch);
      ASSERT_EQ(got[ch].size(), static_cast<size_t>(n));
      EXPECT_EQ(got[ch],
                std::vector<float>(signal.expected[ch].begin(), signal.expected[ch].begin() + n));
    }
    in.InClose();  // the threads have ended: their counters may be read
    out.OutClose();
    EXPECT_EQ(in.m_InputPort.errors, 0);
    EXPECT_EQ(out.m_OutputErrorCode, 0) << out.m_OutputErrorText;
    if (c.format & SAMPLE_FORMAT_SYNC_FLAG) {
      EXPECT_GT(in.m_InputPort.syncs, 0);
      // The sender's last pattern may still be on its way.
      EXPECT_LE(in.m_InputPort.syncs, out.m_OutputPort.syncs);
      EXPECT_GE(in.m_InputPort.syncs, out.m_OutputPort.syncs - 1);
      EXPECT_EQ(in.m_InputPort.skippedBytes, 0);
    }
    if (c.format == SAMPLE_FORMAT_PACK7) {
      EXPECT_EQ(in.m_InputPort.pack7Bits, 24);
      EXPECT_EQ(in.m_InputPort.pack7Channels, c.channels);
      EXPECT_EQ(in.m_InputPort.pack7Counters[2], 0);  // no byte outside packets
    }
  }
}

TEST_F(ComAudioTest, OnePortCarriesBothDirections) {
  const char* params = "115200,8-N-1,S16,2";
  CSound a, b;
  ASSERT_EQ(a.InOpen("COM101", params, nullptr, nullptr, kRate, 16, 2, kBufferFrames, 0, 0), 0);
  ASSERT_EQ(a.OutOpen("COM101", params, "", 0, kRate, 16, 2, kBufferFrames, 0), 0)
      << a.m_OutputErrorText;
  // b opens its output first; its input then takes the output's port.
  ASSERT_EQ(b.OutOpen("/dev/ttyUSB1", params, "", 0, kRate, 16, 2, kBufferFrames, 0), 0)
      << b.m_OutputErrorText;
  ASSERT_EQ(b.InOpen("/dev/ttyUSB1", params, nullptr, nullptr, kRate, 16, 2, kBufferFrames, 0, 0),
            0)
      << b.m_InputErrorText;
  EXPECT_STREQ(b.m_InputPort.portText, "COM102");
  EXPECT_EQ(b.m_InputPort.baud, 115200);

  const TestSignal ab = MakeSignal(SAMPLE_FORMAT_S16, 2, 1100, 7),
                   ba = MakeSignal(SAMPLE_FORMAT_S16, 2, 1100, 8);
  std::thread sender([&] { Send(b, ba.sent); });
  Send(a, ab.sent);
  sender.join();
  const Frames atB = Receive(b, 2, 1000), atA = Receive(a, 2, 1000);
  for (int ch = 0; ch < 2; ++ch) {
    EXPECT_EQ(atB[ch], std::vector<float>(ab.expected[ch].begin(), ab.expected[ch].begin() + 1000));
    EXPECT_EQ(atA[ch], std::vector<float>(ba.expected[ch].begin(), ba.expected[ch].begin() + 1000));
  }

  // Closing a shared port's input closes it for the output too, and says so.
  DrainMessages();
  a.InClose();
  EXPECT_NE(DrainMessages().find("CSound: Closed COM101 / input and output."), std::string::npos);
  EXPECT_EQ(a.m_OutputPort.portOpen, 0);
  EXPECT_EQ(CSound_GetComWriterState(&a), -1);  // ended
  // Opened again, the input gives the output its port back, and the output sends again.
  ASSERT_EQ(a.InOpen("COM101", params, nullptr, nullptr, kRate, 16, 2, kBufferFrames, 0, 0), 0);
  EXPECT_EQ(a.m_OutputPort.portOpen, 1);
  EXPECT_TRUE(WaitForState(CSound_GetComWriterState, &a, 2));
  const TestSignal again = MakeSignal(SAMPLE_FORMAT_S16, 2, 600, 9);
  Send(a, again.sent);
  EXPECT_EQ(Receive(b, 2, 100)[0].size(), 100u);  // the rest of before
  const Frames more = Receive(b, 2, 500);
  EXPECT_EQ(more[0],
            std::vector<float>(again.expected[0].begin(), again.expected[0].begin() + 500));

  // The same from the output's side: b's input lost its port with the output and gets it back
  // (the frame its reader held goes with the port).
  EXPECT_EQ(Receive(b, 2, 99)[0].size(), 99u);
  DrainMessages();
  b.OutClose();
  EXPECT_NE(DrainMessages().find("CSound: Closed COM102 / output and input."), std::string::npos);
  EXPECT_EQ(b.m_InputPort.portOpen, 0);
  EXPECT_EQ(CSound_GetComReaderState(&b), -1);
  ASSERT_EQ(b.OutOpen("COM102", params, "", 0, kRate, 16, 2, kBufferFrames, 0), 0)
      << b.m_OutputErrorText;
  EXPECT_EQ(b.m_InputPort.portOpen, 1);
  EXPECT_TRUE(WaitForState(CSound_GetComReaderState, &b, 2));
  const TestSignal last = MakeSignal(SAMPLE_FORMAT_S16, 2, 300, 10);
  Send(a, last.sent);
  const Frames atB2 = Receive(b, 2, 200);
  EXPECT_EQ(atB2[1], std::vector<float>(last.expected[1].begin(), last.expected[1].begin() + 200));
}

TEST_F(ComAudioTest, AByteStreamOfAnotherProgramIsRead) {
  CSound in;
  ASSERT_EQ(in.InOpen("COM102", "38400,8-N-1,S16,SYNC,1", nullptr, nullptr, kRate, 16, 1,
                      kBufferFrames, 0, 0),
            0);
  // python3 writes the last byte of a cut sample, the sync pattern and 16-bit samples,
  // little-endian.
  const std::string script =
      "import os, struct\n"
      "fd = os.open('" +
      pair.a() +
      "', os.O_WRONLY | os.O_NOCTTY)\n"
      "v = [((i * 7919) % 60001) - 30000 for i in range(3100)]\n"
      "v = [x for x in v if x & 0xFF != 0x80][:3000]\n"
      "os.write(fd, b'\\x11' + b'\\x00\\x80' + struct.pack('<%dh' % len(v), *v))\n";
  ASSERT_EQ(std::system(("/usr/bin/python3 -c \"" + script + "\"").c_str()), 0);
  std::vector<float> expected;
  for (int i = 0; static_cast<int>(expected.size()) < 2999; ++i) {
    const int x = ((i * 7919) % 60001) - 30000;
    if ((x & 0xFF) != 0x80) expected.push_back(static_cast<float>(x) / 32767.0f);
  }
  const Frames got = Receive(in, 1, 2999);
  ASSERT_EQ(got[0].size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(got[0][i], expected[i]) << i;
  in.InClose();
  EXPECT_EQ(in.m_InputPort.syncs, 1);
  EXPECT_EQ(in.m_InputPort.skippedBytes, 1);
}

TEST_F(ComAudioTest, BusyMissingAndBadlyNamedPortsAreRefused) {
  CSound holder, other;
  ASSERT_EQ(holder.InOpen("COM101", "9600", nullptr, nullptr, kRate, 16, 1, kBufferFrames, 0, 0),
            0);

  struct Case {
    const char* device;
    const char* params;
    bool input;
    int code;
    const char* text;
  };
  const Case cases[] = {
      {"COM101", "9600", false, SOUND_ERROR_PORT_OCCUPIED,
       "Could not open COM101 : port is in use"},
      {"COM101", "9600", true, SOUND_ERROR_COM_INPUT, "Could not open COM101 : port is in use"},
      {"COM5", "9600", false, SOUND_ERROR_OPEN_DEVICE,
       "Could not open COM5 : No such file or directory"},
      {"COM5", "9600", true, SOUND_ERROR_COM_INPUT,
       "Could not open COM5 : No such file or directory"},
      {"COM0", "9600", true, SOUND_ERROR_COM_INPUT, "Invalid COM port number (0)"},
      {"COM256", "9600", false, SOUND_ERROR_COM_INPUT, "Invalid COM port number (256)"},
      {"/dev/ttyAMA0", "9600", true, SOUND_ERROR_COM_INPUT, "Invalid COM port number (0)"},
      {"COM102", "9600,8-Q-1", true, SOUND_ERROR_ILLEGAL_PARAMETER,
       "CSound::InOpen: Unknown parity bit option in '9600,8-Q-1'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.device) + (c.input ? " input" : " output"));
    const int result =
        c.input
            ? other.InOpen(c.device, c.params, nullptr, nullptr, kRate, 16, 1, kBufferFrames, 0, 0)
            : other.OutOpen(c.device, c.params, "", 0, kRate, 16, 1, kBufferFrames, 0);
    EXPECT_EQ(result, c.code);
    EXPECT_STREQ(c.input ? other.m_InputErrorText : other.m_OutputErrorText, c.text);
    EXPECT_FALSE(c.input ? other.IsInputOpen() : other.IsOutputOpen());
    EXPECT_EQ(CSound_GetComReaderState(&other), 0);
    EXPECT_EQ(CSound_GetComWriterState(&other), 0);
  }
}

TEST_F(ComAudioTest, StopAndRestartLeaveNoThreadBehind) {
  const int before = ThreadCount();
  CSound in, out;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    ASSERT_EQ(in.InOpen("COM102", "115200,8-N-1,S16,1", nullptr, nullptr, kRate, 16, 1,
                        kBufferFrames, 0, 0),
              0);
    ASSERT_EQ(out.OutOpen("COM101", "115200,8-N-1,S16,1", "", 0, kRate, 16, 1, kBufferFrames, 0),
              0);
    // Reader, writer and its pacing timer. A thread that was joined can stay listed by the kernel
    // for a moment after its join returned, hence the waits.
    EXPECT_TRUE(WaitFor([&] { return ThreadCount() == before + 3; })) << ThreadCount();
    const TestSignal signal = MakeSignal(SAMPLE_FORMAT_S16, 1, 300, 20 + round);
    Send(out, signal.sent);
    EXPECT_EQ(Receive(in, 1, 200)[0].size(), 200u);
    EXPECT_TRUE(WaitForState(CSound_GetComReaderState, &in, 2));
    EXPECT_EQ(CSound_GetComWriterState(&out), 2);
    int32_t bytes[SOUND_COM_LOOP_HISTORY], micros[SOUND_COM_LOOP_HISTORY];
    ASSERT_TRUE(CSound_GetComLoopHistory(&in, true, bytes, micros));

    // The reader notices the stop within its 200-ms read, the writer within 10 ms.
    const auto start = Clock::now();
    in.InClose();
    out.OutClose();
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(500));
    EXPECT_TRUE(WaitFor([&] { return ThreadCount() == before; })) << ThreadCount();
    EXPECT_EQ(CSound_GetComReaderState(&in), 0);
    EXPECT_FALSE(CSound_GetComLoopHistory(&in, true, bytes, micros));
  }
}

}  // namespace
