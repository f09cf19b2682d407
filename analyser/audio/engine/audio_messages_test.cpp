// Audio messages: the FIFO, the wire converters, the receive handler, the in-memory sender and
// the UDP sender over loopback, time slots and the refusals.
#include "analyser/audio/engine/audio_messages.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

#include "analyser/common/tracked_heap.h"
#include "platform/net/socket_calls.h"

namespace {

// Exercises the audio message code from both ends: a stereo send FIFO at 48000 S/s and a mono
// receive FIFO at 8000 S/s, so a transfer has to carry its rate and channel count across. The
// fixture joins them through the AudioMsg_Deliver hook, which passes a message for the receiver's
// endpoint to AudioMsg_OnReceive within the same call. Other tests build messages byte by byte,
// and one goes through sockets on 127.0.0.1. The hook and the two statics it uses are shared
// state, set up again before each test.
constexpr float kPi = 3.14159265f;

class AudioMessages : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(AudioMsg_InitFifo(&send_, 48000.0, 2), 1);
    ASSERT_EQ(AudioMsg_InitFifo(&receive_, 8000.0, 1), 1);
    receiver_ = receive_;
    // The lambda captures nothing and reaches the fixture through receiver_ and lastSender_, which
    // is why those two are static. Another target gets 0, the answer a refused message gets too.
    AudioMsg_Deliver = [](intptr_t own, intptr_t target, const T_AudioMsgCopyData* message) {
      lastSender_ = own;
      return target == kReceiverEndpoint ? AudioMsg_OnReceive(receiver_, message) : 0;
    };
  }
  void TearDown() override {
    // The hook goes first, so no delivery can reach a FIFO that has been freed.
    AudioMsg_Deliver = nullptr;
    AudioMsg_FreeFifo(&send_);
    AudioMsg_FreeFifo(&receive_);
  }

  // Two channels of distinct sines in the send FIFO.
  void FillSendFifo(int frames) {
    // Periods of 37 and 91 frames make swapped channels or a shifted frame show up in the
    // comparison. Peaks of 0.9 and 0.5 stay inside the range that the integer formats clip.
    left_.resize(static_cast<size_t>(frames));
    right_.resize(static_cast<size_t>(frames));
    for (int k = 0; k < frames; ++k) {
      left_[static_cast<size_t>(k)] = 0.9f * std::sin(2 * kPi * k / 37.0f);
      right_[static_cast<size_t>(k)] = 0.5f * std::cos(2 * kPi * k / 91.0f);
    }
    ASSERT_EQ(AudioMsg_WriteFrames(send_, frames, left_.data(), right_.data()), frames);
  }

  // A type-3 message of 16-bit stereo frames.
  static std::vector<uint8_t> Type3Message(int frames, long double utc) {
    // A frame takes 4 bytes, left k and right -k, so a sample's value tells its frame number up to
    // 32767. A utc of 0 stands for no time.
    std::vector<uint8_t> m(static_cast<size_t>(AUDIO_MSG_TYPE3_HEADER + 4 * frames), 0);
    T_AudioMsgType3 h{};
    h.Header = {AUDIO_MSG_SYNC, AUDIO_MSG_TYPE3_HEADER, 3, 0};
    h.SampleRate = 11025.0;
    h.BitsPerSample = 16;
    h.Channels = 2;
    h.Frames = frames;
    h.AuxWord = 42;
    h.Utc = utc;
    std::memcpy(m.data(), &h, sizeof h);
    for (int k = 0; k < frames; ++k) {
      const int16_t v[2] = {static_cast<int16_t>(k), static_cast<int16_t>(-k)};
      std::memcpy(&m[static_cast<size_t>(AUDIO_MSG_TYPE3_HEADER + 4 * k)], v, 4);
    }
    return m;
  }

  static int Deliver(T_AudioMsgFifo* fifo, const std::vector<uint8_t>& m) {
    // The message points into m without copying, so m has to live until AudioMsg_OnReceive
    // returns.
    const T_AudioMsgCopyData message{AUDIO_MSG_COPYDATA_ID, static_cast<uint32_t>(m.size()),
                                     m.data()};
    return AudioMsg_OnReceive(fifo, &message);
  }

  static constexpr intptr_t kSenderEndpoint = 11;
  static constexpr intptr_t kReceiverEndpoint = 12;
  static inline T_AudioMsgFifo* receiver_ = nullptr;
  static inline intptr_t lastSender_ = 0;
  T_AudioMsgFifo* send_ = nullptr;
  T_AudioMsgFifo* receive_ = nullptr;
  std::vector<float> left_, right_;
};

TEST_F(AudioMessages, WireConversions) {
  // Unsigned 8-bit samples are centred on 128 and scaled by 1/128: 0 gives -128/128 = -1, while
  // 255 gives 127/128 = 0.9921875, just short of full scale.
  const uint8_t bytes[] = {0, 128, 255};
  ASSERT_EQ(AudioMsg_PutWireSamples8(receive_, 3, 1, bytes), 3);
  float v[3];
  ASSERT_EQ(AudioMsg_ReadFrames(receive_, 3, v, nullptr), 3);
  EXPECT_EQ(v[0], -1.0f);
  EXPECT_EQ(v[1], 0.0f);
  EXPECT_EQ(v[2], 0.9921875f);

  // -1.5 is clipped to -1 before scaling. The 16-bit output multiplies by 32767 and cuts the
  // fraction, so 0.5 becomes 16383.5 and then 16383.
  const float out[] = {1.0f, -1.5f, 0.5f, -1.0f};
  ASSERT_EQ(AudioMsg_SetChannels(receive_, 1), 1);
  ASSERT_EQ(AudioMsg_WriteFrames(receive_, 4, out, nullptr), 4);
  ASSERT_EQ(AudioMsg_TakeWireSamples(receive_, 4, 16), 4);
  int16_t s16[4];
  std::memcpy(s16, receive_->Out.Samples, sizeof s16);
  EXPECT_EQ(s16[0], 32767);
  EXPECT_EQ(s16[1], -32767);
  EXPECT_EQ(s16[2], 16383);
  EXPECT_EQ(s16[3], -32767);
  EXPECT_EQ(receive_->Out.Header.BitsPerSample, 16);
  EXPECT_EQ(receive_->Out.Header.Frames, 4);
  ASSERT_EQ(AudioMsg_WriteFrames(receive_, 4, out, nullptr), 4);
  ASSERT_EQ(AudioMsg_TakeWireSamples(receive_, 4, 8), 4);
  // The values fit 127 + 127 v with the fraction cut: 1.0 gives 254, -1.0 gives 0 and 0.5 gives
  // 190.5, stored as 190.
  const uint8_t expected8[] = {254, 0, 190, 0};
  EXPECT_EQ(std::memcmp(receive_->Out.Samples, expected8, 4), 0);

  // Refusals: channel counts outside 1 .. 4, no data, no FIFO, an unknown bit count.
  EXPECT_EQ(AudioMsg_PutWireSamples8(receive_, 1, 5, bytes), 0);
  EXPECT_EQ(AudioMsg_PutWireSamples8(receive_, 1, 0, bytes), 0);
  EXPECT_EQ(AudioMsg_PutWireSamples16(receive_, 1, 1, nullptr), 0);
  EXPECT_EQ(AudioMsg_PutWireSamples32(nullptr, 1, 1, out), 0);
  EXPECT_EQ(AudioMsg_TakeWireSamples(receive_, 1, 24), 0);
  EXPECT_EQ(AudioMsg_GetFramesWaiting(nullptr), 0);
  // A count of 9 is cut to 4 and the count now in use is returned, whereas the converters above
  // refuse a bad count.
  EXPECT_EQ(AudioMsg_SetChannels(receive_, 9), 4);
  EXPECT_EQ(AudioMsg_GetChannels(receive_), 4);
}

TEST_F(AudioMessages, TheFifoHoldsAtMost65535Frames) {
  std::vector<float> block(70000, 0.25f);
  EXPECT_EQ(AudioMsg_GetFreeSpace(receive_), 65535);
  EXPECT_EQ(AudioMsg_WriteFrames(receive_, 70000, block.data(), nullptr), 65535);
  EXPECT_EQ(AudioMsg_GetFramesWaiting(receive_), 65535);
  EXPECT_EQ(AudioMsg_GetFreeSpace(receive_), 0);
  EXPECT_EQ(AudioMsg_ReadFrames(receive_, 70000, block.data(), nullptr), 65535);
  // The indices run on across the end of the ring.
  for (int round = 0; round < 3; ++round) {
    // Three rounds move 120000 more frames through, so the positions pass the ring's end while the
    // fill level returns to 0.
    ASSERT_EQ(AudioMsg_WriteFrames(receive_, 40000, block.data(), nullptr), 40000);
    ASSERT_EQ(AudioMsg_ReadFrames(receive_, 40000, block.data(), nullptr), 40000);
  }
  EXPECT_EQ(AudioMsg_GetFramesWaiting(receive_), 0);
  // An existing FIFO keeps its frames when it is initialised again.
  ASSERT_EQ(AudioMsg_WriteFrames(receive_, 10, block.data(), nullptr), 10);
  // A copy of the pointer goes in, so a replaced FIFO would show as a different address.
  T_AudioMsgFifo* again = receive_;
  ASSERT_EQ(AudioMsg_InitFifo(&again, 44100.0, 2), 1);
  EXPECT_EQ(again, receive_);
  EXPECT_EQ(AudioMsg_GetFramesWaiting(receive_), 10);
  EXPECT_EQ(AudioMsg_GetSampleRate(receive_), 44100.0);
}

TEST_F(AudioMessages, ReceivingAType3MessageAndItsTime) {
  const long double utc = 1766300000.125L;
  const std::vector<uint8_t> m = Type3Message(1000, utc);
  ASSERT_EQ(m.size(), 336u + 4 * 1000);
  EXPECT_EQ(AudioMsg_GetMessageBytes(reinterpret_cast<const T_AudioMsgHeader*>(m.data()),
                                     static_cast<int>(m.size())),
            4000);
  EXPECT_EQ(Deliver(receive_, m), 65535 - 1000);
  EXPECT_EQ(AudioMsg_GetFramesWaiting(receive_), 1000);
  EXPECT_EQ(AudioMsg_GetSampleRate(receive_), 11025.0);
  EXPECT_EQ(AudioMsg_GetChannels(receive_), 2);
  EXPECT_EQ(receive_->AuxWord.load(), 42);

  long double t = 0;
  ASSERT_EQ(AudioMsg_GetTimeOfReadPosition(receive_, &t), 1);
  EXPECT_EQ(t, utc);
  std::vector<float> l(600), r(600);
  ASSERT_EQ(AudioMsg_ReadFrames(receive_, 600, l.data(), r.data()), 600);
  EXPECT_EQ(l[599], 599 / 32767.0f);
  EXPECT_EQ(r[599], -599 / 32767.0f);
  ASSERT_EQ(AudioMsg_GetTimeOfReadPosition(receive_, &t), 1);
  EXPECT_NEAR(static_cast<double>(t - utc), 600 / 11025.0, 1e-9);

  // The next message's time (at write index 1000) is the newer one from its first frame on.
  const long double later = utc + 2.0L;
  // Two seconds are far from the 1000 / 11025 = 0.09 s that the first message's time would give at
  // frame 1000, so the check below shows which time slot was used.
  ASSERT_GT(Deliver(receive_, Type3Message(100, later)), 0);
  ASSERT_EQ(AudioMsg_ReadFrames(receive_, 400, l.data(), r.data()), 400);
  ASSERT_EQ(AudioMsg_GetTimeOfReadPosition(receive_, &t), 1);
  EXPECT_EQ(t, later);
  // A message without a time leaves the slots alone.
  ASSERT_GT(Deliver(receive_, Type3Message(10, 0.0L)), 0);
  ASSERT_EQ(AudioMsg_GetTimeOfReadPosition(receive_, &t), 1);
  EXPECT_EQ(t, later);
}

TEST_F(AudioMessages, Type1Type2AndParameterRequests) {
  // Type 2: 16-bit fields, 8-bit mono samples after a 40-byte header.
  std::vector<uint8_t> m2(AUDIO_MSG_TYPE2_HEADER + 3, 0);
  T_AudioMsgType2 h2{};
  h2.Header = {AUDIO_MSG_SYNC, AUDIO_MSG_TYPE2_HEADER, 2, 0};
  h2.SampleRate = 48000.4;
  h2.BitsPerSample = 8;
  h2.Channels = 1;
  h2.Frames = 3;
  std::memcpy(m2.data(), &h2, sizeof h2);
  m2[40] = 0;
  m2[41] = 128;
  m2[42] = 255;
  EXPECT_EQ(AudioMsg_GetMessageBytes(reinterpret_cast<const T_AudioMsgHeader*>(m2.data()), 43), 3);
  EXPECT_EQ(Deliver(receive_, m2), 65535 - 3);

  // A type-4 message carries a question instead of samples: the answer is the value asked for and
  // the FIFO stays as it is. The 3 frames from the type-2 message leave 65532 free.
  const auto ask = [&](int parameter) {
    std::vector<uint8_t> m4(AUDIO_MSG_TYPE4_SIZE, 0);
    T_AudioMsgType4 h4{};
    h4.Header = {AUDIO_MSG_SYNC, AUDIO_MSG_TYPE4_SIZE, 4, 0};
    h4.Parameter = parameter;
    std::memcpy(m4.data(), &h4, sizeof h4);
    return Deliver(receive_, m4);
  };
  EXPECT_EQ(ask(AUDIO_MSG_ASK_ALIVE), 1);
  EXPECT_EQ(ask(AUDIO_MSG_ASK_CHANNELS), 1);
  EXPECT_EQ(ask(AUDIO_MSG_ASK_SAMPLE_RATE), 48000);
  EXPECT_EQ(ask(AUDIO_MSG_ASK_FREE_SPACE), 65532);
  EXPECT_EQ(ask(AUDIO_MSG_ASK_WAITING), 3);
  EXPECT_EQ(ask(3), 0);

  // Type 1: 32-bit float stereo after a 144-byte header with a text.
  std::vector<uint8_t> m1(AUDIO_MSG_TYPE1_HEADER + 8, 0);
  T_AudioMsgType1 h1{};
  h1.Header = {AUDIO_MSG_SYNC, AUDIO_MSG_TYPE1_HEADER, 1, 0};
  // Types 1 and 3 share the layout of these fields, so a type-3 struct is filled and copied from
  // behind its 16-byte header.
  T_AudioMsgType3 fields{};
  fields.SampleRate = 96000.0;
  fields.BitsPerSample = 32;
  fields.Channels = 2;
  fields.Frames = 1;
  std::memcpy(h1.Fields, reinterpret_cast<const uint8_t*>(&fields) + 16, sizeof h1.Fields);
  std::strcpy(h1.Text, "hello");
  std::memcpy(m1.data(), &h1, sizeof h1);
  const float pair[2] = {0.375f, -2.5f};
  std::memcpy(&m1[AUDIO_MSG_TYPE1_HEADER], pair, sizeof pair);
  ASSERT_GT(Deliver(receive_, m1), 0);
  float l[4], r[4];
  // Messages of different formats queue up: three type-2 frames come first, then the float pair.
  // -2.5 arrives unclipped, and the rate is already that of the newest message.
  ASSERT_EQ(AudioMsg_ReadFrames(receive_, 4, l, r), 4);
  EXPECT_EQ(l[2], 0.9921875f);
  EXPECT_EQ(l[3], 0.375f);
  EXPECT_EQ(r[3], -2.5f);
  EXPECT_EQ(AudioMsg_GetSampleRate(receive_), 96000.0);

  // Refused: a wrong sync word, unusable formats, a message shorter than its header.
  std::vector<uint8_t> bad = Type3Message(4, 0.0L);
  bad[0] ^= 1;
  EXPECT_EQ(Deliver(receive_, bad), 0);
  bad = Type3Message(4, 0.0L);
  bad[28] = 5;  // five channels
  EXPECT_EQ(Deliver(receive_, bad), 0);
  bad.resize(200);
  EXPECT_EQ(Deliver(receive_, bad), 0);
  EXPECT_EQ(AudioMsg_GetFramesWaiting(receive_), 0);
}

TEST_F(AudioMessages, AMessageThatFindsNoRoomWaitsHalfASecondAndIsDropped) {
  const std::vector<uint8_t> m = Type3Message(70000, 0.0L);
  // 70000 frames exceed the 65535 that fit, so no reader could make room and the whole wait is
  // spent. The bound of 450 ms leaves slack for timers; the last check shows that no part of the
  // message was stored.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Deliver(receive_, m), 0);
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, std::chrono::milliseconds(450));
  EXPECT_EQ(AudioMsg_GetFramesWaiting(receive_), 0);
}

TEST_F(AudioMessages, RoundTripInMemoryAtEveryBitCount) {
  for (int bits : {16, 8, 32}) {
    FillSendFifo(20000);
    int sent = 0;
    while (AudioMsg_GetFramesWaiting(send_) > 0) {
      // At 16 bits a stereo frame takes 4 bytes, so 32768 bytes hold 8192 frames and 20000 frames
      // need at least three messages. 8 bits need two and 32 bits five.
      const int answer = AudioMsg_SendViaCopyData(send_, kSenderEndpoint, kReceiverEndpoint, bits);
      ASSERT_GT(answer, 0) << bits;
      EXPECT_EQ(lastSender_, kSenderEndpoint);
      // One message carries at most 32768 sample bytes.
      EXPECT_LE(send_->Out.Header.Frames * 2 * bits / 8, AUDIO_MSG_COPYDATA_BYTES);
      EXPECT_EQ(answer, AudioMsg_GetFreeSpace(receive_));
      sent += send_->Out.Header.Frames;
    }
    ASSERT_EQ(sent, 20000);
    EXPECT_EQ(AudioMsg_GetSampleRate(receive_), 48000.0);
    EXPECT_EQ(AudioMsg_GetChannels(receive_), 2);
    std::vector<float> l(20000), r(20000);
    ASSERT_EQ(AudioMsg_ReadFrames(receive_, 20000, l.data(), r.data()), 20000);
    // 16-bit samples lose less than 1/32767 to truncation. At 8 bits writing is centred on 127 and
    // reading on 128, which gives an error below 3/128, hence 1/32. Floats have to come back
    // exactly.
    const float step = bits == 8 ? 1.0f / 32 : bits == 16 ? 1.0f / 16384 : 0.0f;
    for (size_t k = 0; k < l.size(); ++k) {
      ASSERT_NEAR(l[k], left_[k], step) << bits << " " << k;
      ASSERT_NEAR(r[k], right_[k], step) << bits << " " << k;
    }
  }
  // Nothing goes to the sender itself, to a missing endpoint or without a delivery.
  FillSendFifo(10);
  EXPECT_EQ(AudioMsg_SendViaCopyData(send_, kSenderEndpoint, kSenderEndpoint, 16), 0);
  EXPECT_EQ(AudioMsg_SendViaCopyData(send_, kSenderEndpoint, 0, 16), 0);
  EXPECT_EQ(AudioMsg_GetFramesWaiting(send_), 10);
  EXPECT_EQ(AudioMsg_AskFreeSpace(kSenderEndpoint, kReceiverEndpoint),
            AudioMsg_GetFreeSpace(receive_));
  EXPECT_EQ(AudioMsg_AskChannels(kSenderEndpoint, kReceiverEndpoint), 2);
  EXPECT_EQ(AudioMsg_AskSampleRate(kSenderEndpoint, kReceiverEndpoint), 48000);
  EXPECT_EQ(AudioMsg_SendRequest(kSenderEndpoint, kSenderEndpoint, 0, 0, 0, 0, nullptr), 0);
}

TEST_F(AudioMessages, RoundTripByUdpOverLoopback) {
  namespace net = platform::net;
  const int receiver = net::create_socket(net::SocketType::datagram);
  const int sender = net::create_socket(net::SocketType::datagram);
  ASSERT_NE(receiver, net::kInvalidSocket);
  ASSERT_NE(sender, net::kInvalidSocket);
  const net::Ipv4Address loopback{127, 0, 0, 1};
  // Port 0 lets the system pick a free port, which avoids a clash with other programs; local_port
  // then tells the sender where to aim.
  ASSERT_TRUE(net::bind_socket(receiver, &loopback, 0));
  const int port = net::local_port(receiver);
  ASSERT_GT(port, 0);

  FillSendFifo(3000);
  ASSERT_EQ(AudioMsg_SendViaUdp(send_, sender, "127.0.0.1", port), 1);
  EXPECT_EQ(AudioMsg_GetFramesWaiting(send_), 0);

  int frames = 0;
  uint8_t datagram[2048];
  // One second without data ends the loop, so a lost datagram shows as a wrong frame total below
  // instead of a hang.
  while (net::wait_socket(receiver, true, false, 1000) == 1) {
    const long size = net::receive_bytes(receiver, datagram, sizeof datagram);
    ASSERT_GT(size, AUDIO_MSG_TYPE1_HEADER);
    ASSERT_LE(size, AUDIO_MSG_UDP_DATAGRAM);
    // Every datagram is a whole type-1 message with its 16-bit samples from byte 144 on.
    uint32_t words[3];
    std::memcpy(words, datagram, sizeof words);
    EXPECT_EQ(words[0], AUDIO_MSG_SYNC);
    EXPECT_EQ(words[1], 144u);
    EXPECT_EQ(words[2], 1u);
    double rate = 0;
    int32_t bits = 0, channels = 0, count = 0;
    std::memcpy(&rate, datagram + 16, 8);
    std::memcpy(&bits, datagram + 24, 4);
    std::memcpy(&channels, datagram + 28, 4);
    std::memcpy(&count, datagram + 40, 4);
    EXPECT_EQ(rate, 48000.0);
    EXPECT_EQ(bits, 16);
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(size, 144 + 4 * count);
    int16_t first[2];
    std::memcpy(first, datagram + 144, sizeof first);
    // frames counts what has arrived, so it is also the index in left_ of this datagram's first
    // frame; a datagram missing or out of order fails here.
    EXPECT_EQ(first[0], static_cast<int16_t>(left_[static_cast<size_t>(frames)] * 32767.0f));
    ASSERT_EQ(AudioMsg_OnDatagram(receive_, datagram, static_cast<int>(size)), count);
    frames += count;
    if (frames >= 3000) break;
  }
  EXPECT_EQ(frames, 3000);
  std::vector<float> l(3000), r(3000);
  ASSERT_EQ(AudioMsg_ReadFrames(receive_, 3000, l.data(), r.data()), 3000);
  for (size_t k = 0; k < l.size(); ++k) {
    ASSERT_NEAR(l[k], left_[k], 1.0f / 16384) << k;
    ASSERT_NEAR(r[k], right_[k], 1.0f / 16384) << k;
  }
  // A datagram of another kind is not taken.
  EXPECT_EQ(AudioMsg_OnDatagram(receive_, datagram, 100), 0);
  datagram[3] = 0;  // the sync word broken
  EXPECT_EQ(AudioMsg_OnDatagram(receive_, datagram, 400), 0);
  net::close_socket(receiver);
  net::close_socket(sender);
}

}  // namespace
