// Received bytes into input FIFO frames (sync patterns, partial frames, a full FIFO), output FIFO
// frames into bytes, and the pacing of the sender, on FIFOs that a fake transport allocates.
#include "analyser/audio/device/stream_fifo_bytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "analyser/audio/device/csound.h"
#include "analyser/audio/device/device_names.h"
#include "analyser/audio/device/sample_format.h"
#include "analyser/common/clock_source.h"
#include "sound_test_support.h"

namespace {

class StreamFifoBytesTest : public SoundDeviceTest {
 protected:
  void SetUp() override { CSound_SetStreamTransport(SOUND_KIND_COM, &FakeTransport::table); }

  // An input of two channels whose FIFO holds bufferSize x 2 frames.
  void OpenInput(int format, int bufferSize) {
    ASSERT_EQ(sound.InOpen("COM1", "", nullptr, nullptr, 8000, 16, 2, bufferSize, 0, 0), 0);
    sound.m_InputSampleFormat = format;
  }
  void OpenOutput(int format, int bufferSize) {
    ASSERT_EQ(sound.OutOpen("COM1", "", "", 0, 8000, 16, 2, bufferSize, 0), 0);
    sound.m_OutputSampleFormat = format;
  }
  // The frames waiting in the input FIFO, each as its two values.
  std::vector<std::vector<float>> TakeInput() {
    std::vector<std::vector<float>> frames;
    T_SoundFifo& fifo = sound.InputFifo();
    for (int t = fifo.tail; t != fifo.head; t = (t + 1) % fifo.entries) {
      const float* f = sound.InputFifoMemory() + t * fifo.channels;
      frames.push_back({f[0], f[1]});
    }
    fifo.tail = fifo.head.load();
    return frames;
  }

  CSound sound;
  T_SBP_Buffer coder;
  T_ReceiveAlignment alignment;
};

std::vector<float> S16Frame(int left, int right) { return {left / 32767.0f, right / 32767.0f}; }

TEST_F(StreamFifoBytesTest, SyncPatternsRealignFramesAndCountSkippedBytes) {
  OpenInput(SAMPLE_FORMAT_S16 | SAMPLE_FORMAT_SYNC_FLAG, 64);
  const std::vector<uint8_t> bytes = {
      0x11, 0x22, 0x00, 0x80,  // two bytes of a cut frame, then the sync pattern
      0x01, 0x01, 0x02, 0x02,  // frame 257, 514
      0x03, 0x03, 0x00, 0x80,  // a frame cut short by the next pattern (one sample lost)
      0x05, 0x01, 0x06, 0x01,  // 261, 262
      0x07, 0x01, 0x08, 0x01,  // 263, 264
      0x09, 0x01, 0x0A, 0x01,  // 265, 266: waits for a byte more
  };
  const int consumed =
      CSound_ConvertReceivedBytes(&sound, &coder, bytes.data(), static_cast<int>(bytes.size()),
                                  T_FrameCut::SerialPort, &alignment);
  EXPECT_EQ(consumed, 20);
  EXPECT_EQ(TakeInput(), (std::vector<std::vector<float>>{S16Frame(257, 514), S16Frame(261, 262),
                                                          S16Frame(263, 264)}));
  EXPECT_EQ(sound.m_InputPort.syncs, 2);
  EXPECT_EQ(sound.m_InputPort.skippedBytes, 4);
  EXPECT_EQ(sound.m_InputPort.packets, 3);
}

// S16 stereo frames whose bytes hold the pattern 00 80 across their two samples (a left sample
// below 256, a right one whose low byte is 0x80), as quiet signals have them: the pattern counts
// only where a sample starts, and a datagram that ends inside a frame loses that frame alone.
struct AlignmentCase {
  const char* name;
  std::vector<std::vector<uint8_t>> datagrams;  // one piece of a stream when `stream` is set
  bool stream;
  std::vector<std::vector<float>> frames;
  int syncs, skipped;
};

TEST_F(StreamFifoBytesTest, SyncedFramesStayAlignedWhereTheirBytesHoldThePattern) {
  const std::vector<uint8_t> sync = {0x00, 0x80};
  auto frame = [](int k) {  // left k, right 0x80 + 256 k
    return std::vector<uint8_t>{static_cast<uint8_t>(k), 0x00, 0x80, static_cast<uint8_t>(k)};
  };
  auto join = [](std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> v;
    for (const std::vector<uint8_t>& p : parts) v.insert(v.end(), p.begin(), p.end());
    return v;
  };
  auto cut = [](std::vector<uint8_t> v, size_t lost) {
    v.resize(v.size() - lost);
    return v;
  };
  auto value = [](int k) { return S16Frame(k, 0x80 + 256 * k); };
  // Every case ends with a pattern and frame 5, which waits for bytes to come.
  const AlignmentCase cases[] = {
      {"a stream",
       {join({sync, frame(1), frame(2), frame(3), frame(4), sync, frame(5)})},
       true,
       {value(1), value(2), value(3), value(4)},
       2,
       0},
      {"a stream that lost a sample before a pattern",
       {join({sync, frame(1), cut(frame(2), 2), sync, frame(3), frame(4), sync, frame(5)})},
       true,
       {value(1), value(3), value(4)},
       3,
       2},
      {"datagrams, one cut by three bytes",
       {join({sync, frame(1), cut(frame(2), 3)}), join({sync, frame(3), frame(4)}),
        join({sync, frame(5)})},
       false,
       {value(1), value(3), value(4)},
       3,
       1},
      {"datagrams, one cut by a byte",
       {join({sync, frame(1), cut(frame(2), 1)}), join({sync, frame(3), frame(4)}),
        join({sync, frame(5)})},
       false,
       {value(1), value(3), value(4)},
       3,
       3},
      {"a datagram without the pattern is read as frames",
       {{0x01, 0x01, 0x03, 0x01, 0x05, 0x01, 0x07, 0x01},
        join({sync, frame(3), frame(4)}),
        join({sync, frame(5)})},
       false,
       {S16Frame(257, 259), S16Frame(261, 263), value(3), value(4)},
       2,
       0},
  };
  for (const AlignmentCase& c : cases) {
    SCOPED_TRACE(c.name);
    OpenInput(SAMPLE_FORMAT_S16 | SAMPLE_FORMAT_SYNC_FLAG, 64);
    CSound_ResetReceiveAlignment(&alignment);
    sound.ClearDiagnosticCounters();
    std::vector<uint8_t> held;
    for (const std::vector<uint8_t>& d : c.datagrams) {
      if (!c.stream) CSound_AddReceivedPacketStart(&alignment, static_cast<int>(held.size()));
      held.insert(held.end(), d.begin(), d.end());
    }
    const int consumed =
        CSound_ConvertReceivedBytes(&sound, &coder, held.data(), static_cast<int>(held.size()),
                                    T_FrameCut::Network, &alignment);
    EXPECT_EQ(TakeInput(), c.frames);
    EXPECT_EQ(sound.m_InputPort.syncs, c.syncs);
    EXPECT_EQ(sound.m_InputPort.skippedBytes, c.skipped);
    EXPECT_EQ(held.size() - consumed, 4u);
    EXPECT_EQ(alignment.packetStartCount, 0);  // the last one was passed
  }
}

TEST_F(StreamFifoBytesTest, SerialPortsWaitForAByteMoreThanTheFrameNetworksDoNot) {
  OpenInput(SAMPLE_FORMAT_S16, 64);
  const std::vector<uint8_t> two = {0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x04, 0x00};
  EXPECT_EQ(CSound_ConvertReceivedBytes(&sound, &coder, two.data(), 8, T_FrameCut::SerialPort,
                                        &alignment),
            4);
  EXPECT_EQ(TakeInput().size(), 1u);
  EXPECT_EQ(
      CSound_ConvertReceivedBytes(&sound, &coder, two.data(), 8, T_FrameCut::Network, &alignment),
      8);
  EXPECT_EQ(TakeInput(), (std::vector<std::vector<float>>{S16Frame(1, 2), S16Frame(3, 4)}));
}

TEST_F(StreamFifoBytesTest, AFullFifoStopsTheConversion) {
  OpenInput(SAMPLE_FORMAT_S8, 2);  // 5 entries: 4 frames fit
  const std::vector<uint8_t> bytes(40, 0x10);
  EXPECT_EQ(CSound_ConvertReceivedBytes(&sound, &coder, bytes.data(), 40, T_FrameCut::SerialPort,
                                        &alignment),
            8);
  EXPECT_EQ(TakeInput().size(), 4u);
  EXPECT_EQ(CSound_ConvertReceivedBytes(&sound, &coder, bytes.data(), 40, T_FrameCut::SerialPort,
                                        &alignment),
            8);
}

TEST_F(StreamFifoBytesTest, FramesGoOutBehindTheSyncPatternAndNoneIsLostWhenTheBufferIsFull) {
  OpenOutput(SAMPLE_FORMAT_S16 | SAMPLE_FORMAT_SYNC_FLAG, 16);
  std::vector<float> samples;
  for (int k = 1; k <= 6; ++k) samples.push_back((k + 0.5f) / 32767.0f);  // k after truncation
  ASSERT_EQ(sound.WriteToFifo(samples.data(), 3, 2, 0, nullptr), 3);
  // 40 bytes: after the pattern and two frames no more than 32 bytes of room are left.
  uint8_t buffer[40];
  int frames = 0;
  EXPECT_EQ(CSound_ConvertFifoToBytes(&sound, &coder, 10, buffer, sizeof buffer, &frames), 10);
  EXPECT_EQ(frames, 2);
  EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 10),
            (std::vector<uint8_t>{0x00, 0x80, 1, 0, 2, 0, 3, 0, 4, 0}));
  EXPECT_EQ(CSound_ConvertFifoToBytes(&sound, &coder, 10, buffer, sizeof buffer, &frames), 6);
  EXPECT_EQ(frames, 1);
  EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 6),
            (std::vector<uint8_t>{0x00, 0x80, 5, 0, 6, 0}));
  EXPECT_EQ(sound.m_OutputPort.syncs, 2);
  EXPECT_EQ(sound.m_OutputPort.packets, 3);
}

TEST_F(StreamFifoBytesTest, SevenBitPacketsStartWithTheFormatAndComeBackExact) {
  OpenOutput(SAMPLE_FORMAT_PACK7, 16);
  OpenInput(SAMPLE_FORMAT_PACK7, 16);
  SBP_Init(&coder);
  coder.bitsPerSample = 24;
  coder.channels = 2;
  coder.sampleRate = 8000;
  const std::vector<float> samples = {0.5f, -0.25f, 1.0f, -1.0f, 0.1f, -0.7f};
  ASSERT_EQ(sound.WriteToFifo(samples.data(), 3, 2, 0, nullptr), 3);
  uint8_t buffer[SOUND_STREAM_SEND_BUFFER_SIZE];
  int frames = 0;
  const int bytes = CSound_ConvertFifoToBytes(&sound, &coder, 10, buffer, sizeof buffer, &frames);
  EXPECT_EQ(frames, 3);
  ASSERT_EQ(bytes, 8 + 3 * 8);  // the format packet, then one packet of 7 payload bytes per frame
  EXPECT_EQ(buffer[0], 0xA6);   // class 1, 6 payload bytes
  EXPECT_EQ(buffer[1], 1);      // sample format
  for (int i = 0; i < 3; ++i) EXPECT_EQ(buffer[8 + 8 * i], 0x87);  // class 0, 7 payload bytes
  EXPECT_EQ(sound.m_OutputPort.pack7Counters[1], 4);               // packets built

  T_SBP_Buffer decoder;
  SBP_Init(&decoder);
  // The header byte of a packet still to come stays unconsumed.
  buffer[bytes] = 0xA6;
  EXPECT_EQ(CSound_ConvertReceivedBytes(&sound, &decoder, buffer, bytes + 1, T_FrameCut::SerialPort,
                                        &alignment),
            bytes);
  std::vector<std::vector<float>> expected;
  for (int i = 0; i < 3; ++i) {
    std::vector<float> frame;
    for (int c = 0; c < 2; ++c) {
      frame.push_back(static_cast<float>(
          std::trunc(static_cast<double>(samples[2 * i + c]) * 8388607.0) / 8388607.0));
    }
    expected.push_back(frame);
  }
  EXPECT_EQ(TakeInput(), expected);
  EXPECT_EQ(sound.m_InputPort.pack7Counters[0], 4);  // packets parsed
  EXPECT_EQ(sound.m_InputPort.pack7Bits, 24);
  EXPECT_EQ(sound.m_InputPort.pack7Channels, 2);
}

TEST_F(StreamFifoBytesTest, AFullerFifoIsDrainedFaster) {
  OpenOutput(SAMPLE_FORMAT_S16, 1000);
  const std::vector<float> block(2 * 1000, 0.0f);
  const T_ClockSource& clock = TIM_GetClockSource();
  auto stopwatch50msAgo = [&] { return clock.readCounter() - clock.readCounterFrequency() / 20; };

  ASSERT_EQ(sound.WriteToFifo(block.data(), 1000, 2, 0, nullptr), 1000);  // the fill before: 0
  int64_t stopwatch = stopwatch50msAgo();
  int due = CSound_GetFramesDueForSending(&sound, &stopwatch);
  EXPECT_GE(due, 400);  // 8000 S/s x 50 ms
  EXPECT_LE(due, 420);

  ASSERT_EQ(sound.WriteToFifo(block.data(), 1000, 2, 0, nullptr), 1000);  // the fill before: 1000
  stopwatch = stopwatch50msAgo();
  due = CSound_GetFramesDueForSending(&sound, &stopwatch);
  EXPECT_GE(due, 800);  // twice as many with a whole buffer waiting
  EXPECT_LE(due, 840);

  stopwatch = clock.readCounter() - 2 * clock.readCounterFrequency();
  EXPECT_EQ(CSound_GetFramesDueForSending(&sound, &stopwatch), 2000);  // no more than it holds
}

}  // namespace
