// Audio over UDP and TCP on loopback: CSound output to CSound input in every kind of format, with
// python3 programs as independent senders, receivers and relays of the byte stream, four
// destinations, re-alignment after lost bytes, bytes given up when the input is not read, the
// open failures, and threads that end with the close.
#include "analyser/audio/device/net_audio.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "analyser/audio/device/sample_format.h"
#include "analyser/audio/device/seven_bit_packets.h"
#include "analyser/audio/device/sound_test_support.h"
#include "analyser/streams/net/net_test_support.h"
#include "platform/net/socket_calls.h"

namespace {

namespace net = platform::net;
using platform::testing::WaitFor;

constexpr int kRate = 48000;
constexpr int kBufferFrames = 4096;
constexpr int kTail = 16;  // frames sent behind those a test compares

int FreePort(net::SocketType type) {
  const int s = net::create_socket(type);
  EXPECT_TRUE(net::bind_socket(s, nullptr, 0));
  const int port = net::local_port(s);
  net::close_socket(s);
  return port;
}

// Interleaved frames of random values within full scale.
std::vector<float> RandomFrames(int frames, int channels, unsigned seed) {
  std::mt19937 generator(seed);
  std::uniform_real_distribution<float> value(-0.99f, 0.99f);
  std::vector<float> v(static_cast<size_t>(frames * channels));
  for (float& x : v) x = value(generator);
  return v;
}

// What the receiving side gives for the values after the format's coding: the samples a perfect
// transport delivers.
std::vector<float> AfterCoding(int format, const std::vector<float>& values, int channels) {
  std::vector<float> out(values.size());
  if ((format & SAMPLE_FORMAT_MASK) == SAMPLE_FORMAT_PACK7) {
    for (size_t i = 0; i < values.size(); i += static_cast<size_t>(channels)) {
      T_SBP_Buffer encoder, decoder;
      SBP_Init(&encoder);
      SBP_Init(&decoder);
      encoder.bitsPerSample = decoder.bitsPerSample = 24;
      encoder.channels = decoder.channels = channels;
      std::copy_n(values.begin() + static_cast<long>(i), channels, encoder.frame);
      const int length = SBP_WriteSampleFrame(&encoder);
      SBP_ParseStream(&decoder, encoder.packet, static_cast<unsigned>(length), nullptr, nullptr);
      std::copy_n(decoder.frame, channels, out.begin() + static_cast<long>(i));
    }
    return out;
  }
  std::vector<uint8_t> bytes(values.size() * 4);
  SampleFormat_FromFloat(format, values.data(), static_cast<int>(values.size()), bytes.data());
  SampleFormat_ToFloat(format, bytes.data(), static_cast<int>(values.size()), out.data());
  return out;
}

// Writes the frames into the output in blocks, as the sound thread does.
void Send(CSound& out, const std::vector<float>& values, int channels) {
  const int frames = static_cast<int>(values.size()) / channels;
  std::vector<float> left(static_cast<size_t>(frames)), right(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) {
    left[i] = values[static_cast<size_t>(i * channels)];
    if (channels > 1) right[i] = values[static_cast<size_t>(i * channels + 1)];
  }
  for (int at = 0; at < frames; at += 480) {
    const int n = std::min(480, frames - at);
    int waited = 0;
    ASSERT_EQ(out.OutWrite(left.data() + at, channels > 1 ? right.data() + at : nullptr, n, 500,
                           &waited, nullptr),
              n);
  }
}

// Reads frames until `frames` have come or nothing came for a while; interleaved.
std::vector<float> Receive(CSound& in, int frames, int channels) {
  std::vector<float> left(static_cast<size_t>(frames)), right(static_cast<size_t>(frames));
  int got = 0, idle = 0;
  while (got < frames && idle < 300) {
    float* dest[2] = {left.data() + got, right.data() + got};
    int waited = 0;
    const int n = in.InRead(dest, channels, frames - got, 10, &waited, nullptr);
    if (n <= 0) {
      ++idle;
    } else {
      got += n;
      idle = 0;
    }
  }
  std::vector<float> v;
  for (int i = 0; i < got; ++i) {
    v.push_back(left[i]);
    if (channels > 1) v.push_back(right[i]);
  }
  return v;
}

class NetAudioTest : public SoundDeviceTest {
 protected:
  void SetUp() override { CSound_RegisterNetTransport(); }

  int OpenIn(CSound& in, const std::string& name, const std::string& params, int channels = 2) {
    return in.InOpen(name.c_str(), params.c_str(), nullptr, nullptr, kRate, 16, channels,
                     kBufferFrames, 0, 0);
  }
  int OpenOut(CSound& out, const std::string& name, const std::string& params, int channels = 2) {
    return out.OutOpen(name.c_str(), params.c_str(), nullptr, 0, kRate, 16, channels, kBufferFrames,
                       0);
  }
};

// Relays the byte stream of the first TCP client (the sender) to the second (the receiver).
const char kTcpRelay[] = R"(
import socket, sys
listener = socket.socket()
listener.bind(("127.0.0.1", 0))
listener.listen(2)
print("port", listener.getsockname()[1], flush=True)
listener.settimeout(10)
first, _ = listener.accept()
second, _ = listener.accept()
first.settimeout(1)
total = 0
try:
    while True:
        data = first.recv(65536)
        if not data:
            break
        second.sendall(data)
        total += len(data)
except socket.timeout:
    pass
print("relayed", total, flush=True)
)";

struct RoundTrip {
  const char* transport;  // "udp", "tcp" or "multicast"
  const char* params;
  int channels;
  bool quiet = false;  // a quiet signal: S16 bytes hold 00 80 across the samples of every frame
};

// Stereo frames that S16 writes as k mod 256 on the left and 256 (k mod 120) + 0x80 on the right.
std::vector<float> QuietFrames(int frames) {
  std::vector<float> v;
  for (int k = 0; k < frames; ++k) {
    v.push_back((k % 256 + 0.5f) / 32767.0f);
    v.push_back(((k % 120) * 256 + 0x80 + 0.5f) / 32767.0f);
  }
  return v;
}

TEST_F(NetAudioTest, OutputToInputDeliversEveryFrameExactlyInEachFormat) {
  const RoundTrip cases[] = {
      {"udp", "S16", 2},
      {"udp", "S16,SYNC", 2},
      {"udp", "S16,SYNC", 2, true},
      {"udp", "U8", 1},
      {"udp", "S24_BE,SYNC", 2},
      {"udp", "F32", 2},
      {"udp", "S32,SYNC", 1},
      {"udp", "PACK7", 2},
      {"tcp", "S16", 2},
      {"tcp", "S24,SYNC", 2},
      {"tcp", "S16,SYNC", 2, true},
      {"tcp", "PACK7", 2},
      {"multicast", "S16,SYNC", 2},
      {"multicast", "PACK7", 2},
  };
  for (const RoundTrip& c : cases) {
    SCOPED_TRACE(std::string(c.transport) + " " + c.params + (c.quiet ? " quiet" : ""));
    CSound in, out;
    std::string inName, outName;
    std::unique_ptr<ChildProcess> relay;
    if (std::strcmp(c.transport, "tcp") == 0) {
      relay = std::make_unique<ChildProcess>(PythonCommand(kTcpRelay));
      const int port = relay->read_port(5000);
      ASSERT_GT(port, 0);
      outName = inName = "tcp://127.0.0.1:" + std::to_string(port);
    } else {
      const int port = FreePort(net::SocketType::datagram);
      const std::string host = std::strcmp(c.transport, "udp") == 0 ? "127.0.0.1" : "239.255.42.7";
      inName = outName = "udp://" + host + ":" + std::to_string(port);
    }
    if (relay) {
      // The relay takes the sender first.
      ASSERT_EQ(OpenOut(out, outName, c.params, c.channels), 0) << out.m_OutputErrorText;
      ASSERT_TRUE(WaitFor([&] { return out.m_OutputPort.activeSenders == 1; }));
      platform::testing::WaitFor([] { return false; }, 100);
    }
    const int inResult = OpenIn(in, inName, c.params, c.channels);
    if (std::strcmp(c.transport, "multicast") == 0 && inResult != 0) {
      GTEST_SKIP() << "no multicast route here: " << in.m_InputErrorText;
    }
    ASSERT_EQ(inResult, 0) << in.m_InputErrorText;
    if (!relay) {
      ASSERT_EQ(OpenOut(out, outName, c.params, c.channels), 0) << out.m_OutputErrorText;
    }
    ASSERT_TRUE(WaitFor([&] { return CSound_GetNetAudioCounters(&in).inputConnected; }));

    const int format = in.m_InputSampleFormat;
    const int channels = (format & SAMPLE_FORMAT_MASK) == SAMPLE_FORMAT_PACK7 ? 2 : c.channels;
    // The sender keeps back the last few frames (fewer than a packet takes) and a receiver with
    // sync patterns the last frame (until the next pattern shows it complete), so a tail of
    // frames follows those that are compared.
    const int frames = 4800;
    const std::vector<float> sent =
        c.quiet ? QuietFrames(frames + kTail) : RandomFrames(frames + kTail, channels, 7);
    Send(out, sent, channels);
    const std::vector<float> received = Receive(in, frames, channels);
    std::vector<float> expected = AfterCoding(format, sent, channels);
    expected.resize(static_cast<size_t>(frames * channels));
    ASSERT_EQ(received.size(), expected.size());
    int differences = 0;
    for (size_t i = 0; i < expected.size(); ++i) differences += received[i] != expected[i];
    EXPECT_EQ(differences, 0);

    const T_NetAudioCounters sender = CSound_GetNetAudioCounters(&out);
    EXPECT_GT(sender.packetsSent, 0);
    EXPECT_LE(sender.averageSentSize, SOUND_NET_PACKET_BYTES);
    EXPECT_EQ(CSound_GetNetAudioCounters(&in).droppedBytes, 0);
  }
}

// Prints, for every datagram that comes within a second of quiet, its bytes in hexadecimal.
const char kUdpReceiver[] = R"(
import socket
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.bind(("127.0.0.1", 0))
print("port", s.getsockname()[1], flush=True)
s.settimeout(1.0)
try:
    while True:
        print(s.recv(65536).hex(), flush=True)
except socket.timeout:
    pass
)";

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
    at = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

std::vector<uint8_t> FromHex(const std::string& hex) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

TEST_F(NetAudioTest, APythonReceiverGetsSyncedPacketsOfWholeFrames) {
  ChildProcess receiver(PythonCommand(kUdpReceiver));
  const int port = receiver.read_port(5000);
  ASSERT_GT(port, 0);
  CSound out;
  ASSERT_EQ(OpenOut(out, "udp://127.0.0.1:" + std::to_string(port), "S16,SYNC"), 0)
      << out.m_OutputErrorText;
  const std::vector<float> sent = RandomFrames(2400 + kTail, 2, 11);
  Send(out, sent, 2);
  ASSERT_TRUE(receiver.wait(10000));
  std::vector<uint8_t> expected(sent.size() * 2);
  SampleFormat_FromFloat(SAMPLE_FORMAT_S16, sent.data(), static_cast<int>(sent.size()),
                         expected.data());

  std::vector<uint8_t> stream;
  int datagrams = 0;
  for (const std::string& line : Lines(receiver.output())) {
    if (line.rfind("port", 0) == 0 || line.empty()) continue;
    const std::vector<uint8_t> d = FromHex(line);
    ++datagrams;
    ASSERT_LE(d.size(), static_cast<size_t>(SOUND_NET_PACKET_BYTES));
    ASSERT_GE(d.size(), 2u + 8 * 4);  // the sync pattern and at least 8 frames
    EXPECT_EQ(d[0], 0x00);
    EXPECT_EQ(d[1], 0x80);
    EXPECT_EQ((d.size() - 2) % 4, 0u);
    stream.insert(stream.end(), d.begin() + 2, d.end());
  }
  EXPECT_GT(datagrams, 5);
  ASSERT_GE(stream.size(), 2400u * 4);
  ASSERT_LE(stream.size(), expected.size());
  expected.resize(stream.size());
  EXPECT_EQ(stream, expected);
}

// Sends S16 stereo frames i = 1 .. 1240, i mod 256 on the left and 256 (i mod 120) + 0x80 on the
// right, so that the bytes 00 80 of the sync pattern stand in every frame across its two samples,
// as in quiet signals. Over UDP in datagrams of 40 frames with the pattern in front of each;
// datagram 4 is lost, every third from datagram 2 on loses its last 3 bytes, and of the others
// datagrams 3, 13, 18 and 28 lose their last byte. As a TCP server it sends the frames in pieces
// of 333 bytes that cut frames and patterns, with the pattern in front of every 40 frames when
// the third argument is "sync".
const char kPythonSender[] = R"(
import socket, struct, sys, time
mode, port = sys.argv[1], int(sys.argv[2])
sync = mode == "udp" or sys.argv[3:] == ["sync"]
frames = [struct.pack("<hh", i % 256, (i % 120) * 256 + 0x80) for i in range(1, 1241)]
packets = [(b"\x00\x80" if sync else b"") + b"".join(frames[at:at + 40])
           for at in range(0, len(frames), 40)]
def lost(n):
    return -1 if n == 4 else 3 if n % 3 == 2 else 1 if n % 5 == 3 else 0
if mode == "udp":
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    for n, packet in enumerate(packets):
        if lost(n) >= 0:
            s.sendto(packet[:len(packet) - lost(n)], ("127.0.0.1", port))
        time.sleep(0.002)
else:
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(1)
    print("port", listener.getsockname()[1], flush=True)
    client, _ = listener.accept()
    data = b"".join(packets)
    for at in range(0, len(data), 333):
        client.sendall(data[at:at + 333])
        time.sleep(0.001)
    time.sleep(0.5)
)";

// The bytes datagram n of the sender loses: -1 for all of them.
int LostBytes(int n) { return n == 4 ? -1 : n % 3 == 2 ? 3 : n % 5 == 3 ? 1 : 0; }

// The sender's frame i as the input delivers it.
std::vector<float> SentFrame(int i) {
  const int16_t pair[2] = {static_cast<int16_t>(i % 256),
                           static_cast<int16_t>((i % 120) * 256 + 0x80)};
  std::vector<float> frame(2);
  SampleFormat_ToFloat(SAMPLE_FORMAT_S16, reinterpret_cast<const uint8_t*>(pair), 2, frame.data());
  return frame;
}

TEST_F(NetAudioTest, APythonSenderIsReadAndLostBytesAreSkippedAtTheNextSync) {
  CSound in;
  const int port = FreePort(net::SocketType::datagram);
  ASSERT_EQ(OpenIn(in, "udp://127.0.0.1:" + std::to_string(port), "S16,SYNC"), 0)
      << in.m_InputErrorText;
  ChildProcess sender(PythonCommand(kPythonSender, {"udp", std::to_string(port)}));
  ASSERT_TRUE(sender.wait(10000));
  // A datagram that lost bytes loses its last frame (the bytes left of it are skipped at the next
  // datagram's pattern); the very last frame waits for a pattern that does not come.
  std::vector<int> expected;
  int skipped = 0, datagrams = 0;
  for (int n = 0; n < 31; ++n) {
    if (LostBytes(n) < 0) continue;
    ++datagrams;
    skipped += LostBytes(n) > 0 ? 4 - LostBytes(n) : 0;
    for (int i = 40 * n + 1; i <= 40 * n + (LostBytes(n) > 0 ? 39 : 40); ++i) expected.push_back(i);
  }
  expected.pop_back();
  const std::vector<float> received = Receive(in, static_cast<int>(expected.size()), 2);
  ASSERT_EQ(received.size(), 2 * expected.size());
  for (size_t at = 0; at < expected.size(); ++at) {
    ASSERT_EQ(std::vector<float>(received.begin() + 2 * at, received.begin() + 2 * at + 2),
              SentFrame(expected[at]))
        << "frame " << expected[at];
  }
  EXPECT_EQ(in.m_InputPort.skippedBytes, skipped);
  EXPECT_EQ(in.m_InputPort.syncs, datagrams);
  EXPECT_EQ(CSound_GetNetAudioCounters(&in).packetsReceived, datagrams);
}

TEST_F(NetAudioTest, ATcpInputReadsAPythonServerWhosePiecesCutFrames) {
  for (const bool sync : {false, true}) {
    SCOPED_TRACE(sync ? "with sync patterns" : "without");
    ChildProcess server(PythonCommand(kPythonSender, {"tcp", "0", sync ? "sync" : "none"}));
    const int port = server.read_port(5000);
    ASSERT_GT(port, 0);
    CSound in;
    ASSERT_EQ(OpenIn(in, "tcp://localhost:" + std::to_string(port), sync ? "S16,SYNC" : "S16"), 0)
        << in.m_InputErrorText;
    const std::vector<float> received = Receive(in, 1239, 2);
    ASSERT_EQ(received.size(), 2u * 1239);
    for (int i = 1; i <= 1239; ++i) {
      ASSERT_EQ(std::vector<float>(received.begin() + 2 * (i - 1), received.begin() + 2 * i),
                SentFrame(i))
          << i;
    }
    EXPECT_EQ(in.m_InputPort.syncs, sync ? 31 : 0);
    EXPECT_EQ(in.m_InputPort.skippedBytes, 0);
    EXPECT_EQ(std::string(in.m_InputPort.portText), "TCP:" + std::to_string(port));
  }
}

// Three UDP receivers and a TCP server; prints for each the hex of all it received.
const char kFourReceivers[] = R"(
import select, socket
udp = []
for i in range(3):
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.bind(("127.0.0.1", 0))
    udp.append(s)
listener = socket.socket()
listener.bind(("127.0.0.1", 0))
listener.listen(1)
print("port", " ".join(str(s.getsockname()[1]) for s in udp + [listener]), flush=True)
tcp, _ = listener.accept()
got = {s: b"" for s in udp + [tcp]}
while True:
    ready, _, _ = select.select(list(got), [], [], 1.0)
    if not ready:
        break
    for s in ready:
        got[s] += s.recv(65536)
for s in udp + [tcp]:
    print(got[s].hex(), flush=True)
)";

TEST_F(NetAudioTest, FourDestinationsReceiveTheSameBytes) {
  ChildProcess receivers(PythonCommand(kFourReceivers));
  ASSERT_GT(receivers.read_port(5000), 0);
  const std::string portLine = receivers.output().substr(receivers.output().find("port ") + 5);
  std::vector<int> ports;
  size_t at = 0;
  for (int i = 0; i < 4; ++i) {
    size_t used = 0;
    ports.push_back(std::stoi(portLine.substr(at), &used));
    at += used;
  }
  const std::string name = "udp://127.0.0.1:" + std::to_string(ports[0]) +
                           ", udp://localhost:" + std::to_string(ports[1]) +
                           ",udp://127.0.0.1:" + std::to_string(ports[2]) +
                           " , tcp://127.0.0.1:" + std::to_string(ports[3]);
  CSound out;
  ASSERT_EQ(OpenOut(out, name, "S16,SYNC"), 0) << out.m_OutputErrorText;
  EXPECT_EQ(CSound_GetNetAudioCounters(&out).activeSenders, 4);
  EXPECT_EQ(std::string(out.m_OutputPort.portText), "UDP:" + std::to_string(ports[0]));
  Send(out, RandomFrames(2400, 2, 5), 2);
  ASSERT_TRUE(receivers.wait(15000));
  std::vector<std::string> streams;
  for (const std::string& line : Lines(receivers.output())) {
    if (line.rfind("port", 0) != 0) streams.push_back(line);
  }
  ASSERT_EQ(streams.size(), 4u);
  EXPECT_GE(streams[0].size(), 2u * 2400 * 4);  // hexadecimal: two digits a byte
  EXPECT_EQ(CSound_GetNetAudioCounters(&out).packetsSent % 4, 0);
  for (int i = 1; i < 4; ++i) EXPECT_EQ(streams[i], streams[0]) << "destination " << i;
}

TEST_F(NetAudioTest, RepeatedDestinationsAreDisabledAndAnOutputWithoutOneIsNotOpen) {
  const int port = FreePort(net::SocketType::datagram);
  CSound out;
  const std::string once = "udp://127.0.0.1:" + std::to_string(port);
  ASSERT_EQ(OpenOut(out, once + "," + once + ",udp://localhost:" + std::to_string(port), "S16"), 0);
  EXPECT_EQ(CSound_GetNetAudioCounters(&out).activeSenders, 1);
  EXPECT_TRUE(out.IsOutputOpen());

  // A later open with one destination no longer sends to those of the earlier name.
  const int other = FreePort(net::SocketType::datagram);
  ASSERT_EQ(OpenOut(out, "udp://127.0.0.1:" + std::to_string(other), "S16"), 0);
  EXPECT_EQ(CSound_GetNetAudioCounters(&out).activeSenders, 1);

  // The port text says UDP whatever the first destination is.
  ASSERT_EQ(
      OpenOut(out, "tcp://127.0.0.1:" + std::to_string(FreePort(net::SocketType::stream)), "S16"),
      0);
  EXPECT_STREQ(out.m_OutputPort.portText,
               ("UDP:" + std::string(std::strchr(out.GetOutputDeviceName() + 6, ':') + 1)).c_str());

  // Only an empty host: nothing to send to, not open, no error.
  EXPECT_EQ(OpenOut(out, "udp://:" + std::to_string(port), "S16"), 0);
  EXPECT_FALSE(out.IsOutputOpen());
  EXPECT_EQ(CSound_GetNetAudioCounters(&out).activeSenders, 0);
}

TEST_F(NetAudioTest, OpenFailuresSayWhatWentWrong) {
  struct Case {
    bool input;
    const char* name;
    const char* params;
    int code;
    const char* text;
  };
  const Case cases[] = {
      {true, "udp://127.0.0.1", "S16", 2164, "Invalid Pseudo-URL (udp://127.0.0.1)"},
      {true, "tcp://no-such-host.invalid:5000", "S16", 2164,
       "Can't resolve host (no-such-host.invalid)"},
      {true, "udp://127.0.0.1:5000", "NOPE", 2164,
       "CSound::InOpen: Bad format specifier in 'NOPE'"},
      {false, "udp://", "S16", 2164, "Invalid Pseudo-URL (udp://)"},
      {false, "udp://127.0.0.1:5000,udp://no-such-host.invalid:5001", "S16", 2187,
       "Can't resolve destination (no-such-host.invalid)"},
      {false, "tcp://127.0.0.1:5000", "", 2164, "CSound::OutOpen: Bad format specifier in ''"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CSound sound;
    const int result = c.input ? OpenIn(sound, c.name, c.params) : OpenOut(sound, c.name, c.params);
    EXPECT_EQ(result, c.code);
    EXPECT_STREQ(c.input ? sound.m_InputErrorText : sound.m_OutputErrorText, c.text);
    EXPECT_FALSE(c.input ? sound.IsInputOpen() : sound.IsOutputOpen());
  }

  // A UDP port that another socket holds cannot be bound.
  const int holder = net::create_socket(net::SocketType::datagram);
  ASSERT_TRUE(net::bind_socket(holder, nullptr, 0));
  const int port = net::local_port(holder);
  CSound in;
  EXPECT_EQ(OpenIn(in, "udp://127.0.0.1:" + std::to_string(port), "S16"), 2188);
  EXPECT_EQ(
      std::string(in.m_InputErrorText).rfind("Failed to bind UDP port " + std::to_string(port), 0),
      0u)
      << in.m_InputErrorText;
  net::close_socket(holder);
}

TEST_F(NetAudioTest, AnInputThatIsNotReadGivesUpBytesAndCountsThem) {
  CSound in;
  const int port = FreePort(net::SocketType::datagram);
  ASSERT_EQ(in.InOpen(("udp://127.0.0.1:" + std::to_string(port)).c_str(), "S16", nullptr, nullptr,
                      kRate, 16, 2, 1024, 0, 0),
            0);
  // 2049 FIFO entries of 4 bytes; far more arrives than it holds while nobody reads.
  const int s = net::create_socket(net::SocketType::datagram);
  ASSERT_EQ(net::connect_socket(s, {127, 0, 0, 1}, static_cast<uint16_t>(port)),
            net::ConnectResult::connected);
  const std::vector<uint8_t> datagram(1400, 0x11);
  for (int i = 0; i < 60; ++i) {
    net::send_bytes(s, datagram.data(), datagram.size());
    WaitFor([] { return false; }, 1);
  }
  EXPECT_TRUE(WaitFor([&] { return CSound_GetNetAudioCounters(&in).droppedBytes > 0; }));
  EXPECT_EQ(in.GetNumSamplesInInputBuffer(), 2048);
  net::close_socket(s);
}

TEST_F(NetAudioTest, ClosingEndsEveryThreadOfTheTransport) {
  const int before = ThreadCount();
  for (int round = 0; round < 3; ++round) {
    CSound in, out, tcpIn;
    const int port = FreePort(net::SocketType::datagram);
    ASSERT_EQ(OpenIn(in, "udp://127.0.0.1:" + std::to_string(port), "S16"), 0);
    ASSERT_EQ(OpenOut(out, "udp://127.0.0.1:" + std::to_string(port), "PACK7"), 0);
    // A TCP input whose server is missing keeps trying to connect until it is closed.
    ASSERT_EQ(OpenIn(tcpIn, "tcp://127.0.0.1:" + std::to_string(FreePort(net::SocketType::stream)),
                     "S16"),
              0);
    // receiver, sender and its timer, receiver (a thread joined in the round before may still be
    // listed for a moment while the kernel reaps it)
    EXPECT_TRUE(WaitFor([&] { return ThreadCount() == before + 4; })) << ThreadCount();
    EXPECT_TRUE(WaitFor([&] {
      return CSound_GetNetAudioCounters(&out).senderState == 2 &&
             CSound_GetNetAudioCounters(&in).receiverState == 2;
    }));
    if (round == 0) {
      in.InClose();  // the socket and its receiver stay until the next open or the end
      EXPECT_EQ(CSound_GetNetAudioCounters(&in).receiverState, 2);
      out.OutClose();
      EXPECT_EQ(CSound_GetNetAudioCounters(&out).senderState, 0);
    }
  }
  EXPECT_TRUE(WaitFor([&] { return ThreadCount() == before; })) << ThreadCount();
}

}  // namespace
