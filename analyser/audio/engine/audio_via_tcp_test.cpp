// The audio-via-TCP server on loopback with python3 clients, its message reader fed in pieces,
// and the feeder.
#include "analyser/audio/engine/audio_via_tcp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "analyser/audio/engine/audio_via_tcp_feeder.h"
#include "analyser/streams/net/net_test_support.h"
#include "event_wait.h"
#include "platform/net/socket_calls.h"

namespace {

namespace net = platform::net;
using platform::testing::RunEventsUntil;

// Filled by the server's log callback and shared by all tests; each test clears it before it looks
// for new lines.
std::vector<std::string> logLines;
void CollectLog(const char* line) { logLines.emplace_back(line); }

// rfind with position 0 can match only at the start of the line, so this is a prefix test.
bool Logged(const std::string& prefix) {
  for (const std::string& line : logLines) {
    if (line.rfind(prefix, 0) == 0) return true;
  }
  return false;
}

// The whole log as one string, appended to a failure message.
std::string DumpLog() {
  std::string all;
  for (const std::string& line : logLines) all += line + "\n";
  return all;
}

// Connects `count` clients one after the other and sends the request on each. With a request,
// prints what each received until the server closed it; without one, waits half a second and
// prints for each whether the server still holds it open. Results as repr, a line per client.
const char kClients[] = R"(
import socket, sys, time
port, count, request = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3].encode()
clients = []
for i in range(count):
    s = socket.create_connection(("127.0.0.1", port))
    clients.append(s)
    time.sleep(0.05)
    if request:
        s.sendall(request)
time.sleep(0.5)
for s in clients:
    data = b""
    s.settimeout(5 if request else 0)
    try:
        while True:
            piece = s.recv(4096)
            if not piece:
                break
            data += piece
    except (socket.timeout, BlockingIOError):
        data += b"<still open>"
    except ConnectionResetError:
        data += b"<reset>"
    print(repr(data))
)";

// Starts a server on a free port for each test and stops it afterwards. The server works from
// socket notifications, so nothing is accepted or answered unless the test runs the event loop;
// RunClients and RunEventsUntil do that.
class AudioViaTcpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::testing::EnsureApplication();
    logLines.clear();
    // Port 0 lets the system choose, so a test does not depend on a fixed port being free; the
    // clients get the number from AudioViaTCP_GetPort.
    ASSERT_EQ(AudioViaTCP_Start(0, 0, &window, AUDIO_VIA_TCP_MSG, nullptr, CollectLog), 1);
    port = AudioViaTCP_GetPort();
    ASSERT_GT(port, 0);
  }
  void TearDown() override { AudioViaTCP_StopServer(); }

  // Runs the clients while the event loop serves them; the lines they printed.
  std::vector<std::string> RunClients(int count, const std::string& request) {
    // The clients run in a child process because the server needs this thread: a blocking client
    // here would wait for an answer that only the event loop can produce.
    ChildProcess clients(
        PythonCommand(kClients, {std::to_string(port), std::to_string(count), request}));
    // Twenty seconds is the limit for the whole script, whose own pauses are 50 ms per client and
    // half a second before reading.
    EXPECT_TRUE(RunEventsUntil([&] { return !clients.running(); }, 20000));
    EXPECT_EQ(clients.exit_code(), 0) << clients.output();
    std::vector<std::string> lines;
    std::string line;
    // Only text ended by a newline becomes a line; print ends each result with one, so there is an
    // entry per client.
    for (char ch : clients.output()) {
      if (ch == '\n') {
        lines.push_back(line);
        line.clear();
      } else {
        line += ch;
      }
    }
    return lines;
  }

  // Counts the slots whose socket is not -1, each comparison adding 0 or 1.
  int OccupiedSlots() {
    int n = 0;
    for (int i = 0; i < AUDIO_VIA_TCP_SLOTS; ++i) n += AudioViaTCP_Clients()[i].socket != -1;
    return n;
  }

  // Stands in for the owner window and passes on the one message the server is started with. It is
  // a member, so it still exists when TearDown stops the server.
  net::MessageWindow window{[](unsigned message, uintptr_t first, intptr_t second) {
    if (message == AUDIO_VIA_TCP_MSG)
      AudioViaTCP_OnSocketEvent(static_cast<int>(first), static_cast<uint32_t>(second));
  }};
  int port = -1;
};

// Each case is a request, the page as python prints it, and the start of the expected log line.
// The quotes belong to the page text because repr adds them; the leading b is added in the
// comparison.
TEST_F(AudioViaTcpTest, EveryRequestGetsItsPageAndTheConnectionCloses) {
  struct Case {
    const char* request;
    const char* page;
    const char* logLine;
  };
  const Case cases[] = {
      {"GET /index.html HTTP/1.1\r\nHost: x\r\n\r\n",
       "'<body><h1>400 Bad Request - this is not an HTTP server !</h1></body>'",
       "AudioViaTCP rejected GET-request"},
      {"get_audio\r\n", "'<body><h1>404 Not Found</h1></body>'",
       "AudioViaTCP accepted GET_AUDIO request"},
      {"GET_AUDIO", "'<body><h1>404 Not Found</h1></body>'",
       "AudioViaTCP accepted GET_AUDIO request"},
      {"HELLO\r\n", "'<body><h1>501 Not Implemented</h1></body>'",
       "AudioViaTCP rejected unknown request"},
  };
  for (const Case& c : cases) {
    // Cleared per case, so a log line of the case before cannot satisfy this one.
    logLines.clear();
    const std::vector<std::string> received = RunClients(1, c.request);
    ASSERT_EQ(received.size(), 1u) << c.request;
    EXPECT_EQ(received[0], "b" + std::string(c.page)) << c.request;
    EXPECT_TRUE(Logged(c.logLine)) << c.request << DumpLog();
    // The client may see the end of the connection before the server has released the slot, so the
    // loop runs on until every slot is free. The close line is looked for after that.
    EXPECT_TRUE(RunEventsUntil([&] { return OccupiedSlots() == 0; }, 2000));
    // The close line: seconds since the accept with one decimal, bytes both ways.
    const std::regex closeLine(
        R"(Closing socket \d+, ti=\d+\.\d s, rcvd=(\d+), sent=(\d+) byte\.)");
    // The two groups are the received and the sent byte counts.
    std::smatch m;
    bool found = false;
    for (const std::string& line : logLines) {
      // regex_match needs the whole line to fit, not just a part of it.
      if (std::regex_match(line, m, closeLine)) {
        found = true;
        // The received count must equal the request's length: "GET_AUDIO" gives 9, "get_audio"
        // with its CR and LF 11.
        EXPECT_EQ(std::stol(m[1]), static_cast<long>(std::strlen(c.request)));
        // The two quotes are not sent. The 404 page is 37 characters here with them, so 35 bytes
        // must be reported.
        EXPECT_EQ(std::stol(m[2]),
                  static_cast<long>(c.page[0] == '\'' ? std::strlen(c.page) - 2 : 0));
      }
    }
    EXPECT_TRUE(found) << c.request;
  }
}

// Fills all ten slots with silent clients and checks that one more is closed at once, while the
// ten stay connected.
TEST_F(AudioViaTcpTest, TheEleventhClientIsRefusedAndLogged) {
  // An empty request makes the script send nothing and report whether each connection is still
  // open after its wait.
  const std::vector<std::string> received = RunClients(11, "");
  ASSERT_EQ(received.size(), 11u);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(received[i], "b'<still open>'") << i;
  // A refused connection may show up at the client as an orderly end or as a reset, so both count.
  EXPECT_TRUE(received[10] == "b''" || received[10] == "b'<reset>'") << received[10];
  EXPECT_TRUE(Logged("Connection rejected from localhost (too many connections)"));
  int accepted = 0;
  // Counts the accept lines: ten are expected, so the refused client must not have logged one.
  for (const std::string& line : logLines)
    accepted += line.rfind("Connection accepted on socket ", 0) == 0;
  EXPECT_EQ(accepted, 10);
  // The ten clients have gone; their slots are free again.
  EXPECT_TRUE(RunEventsUntil([&] { return OccupiedSlots() == 0; }, 3000));
}

// Three things in turn: a stopped server reports no port, a start on an occupied port fails and
// leaves the server stopped, and a second start replaces the first listener.
TEST_F(AudioViaTcpTest, StopClosesEverythingAndAPortInUseIsRefused) {
  const int busyPort = port;
  AudioViaTCP_StopServer();
  EXPECT_EQ(AudioViaTCP_IsRunning(), 0);
  EXPECT_EQ(AudioViaTCP_GetPort(), -1);

  const int other = net::create_socket(net::SocketType::stream);
  // Takes the port the server has just given up. That the bind succeeds already shows the listener
  // was closed.
  ASSERT_TRUE(net::bind_socket(other, nullptr, static_cast<uint16_t>(busyPort)));
  ASSERT_TRUE(net::listen_socket(other, 4));
  logLines.clear();
  EXPECT_EQ(AudioViaTCP_Start(busyPort, 0, &window, AUDIO_VIA_TCP_MSG, nullptr, CollectLog), 0);
  EXPECT_EQ(AudioViaTCP_IsRunning(), 0);
  // The failed start must log the bind error and nothing else, in particular no "Started" line.
  ASSERT_EQ(logLines.size(), 1u);
  EXPECT_EQ(logLines[0].rfind("bind() error : ", 0), 0u) << logLines[0];
  // The port is released before the server is started again on one of the system's choice.
  net::close_socket(other);

  ASSERT_EQ(AudioViaTCP_Start(0, 0, &window, AUDIO_VIA_TCP_MSG, nullptr, CollectLog), 1);
  EXPECT_TRUE(Logged("Started Audio-via-TCP Server on " + net::own_host_name() + ":" +
                     std::to_string(AudioViaTCP_GetPort())));

  // Started again while it runs: the first listener is closed, its port free again.
  const int first = AudioViaTCP_GetPort();
  ASSERT_EQ(AudioViaTCP_Start(0, 0, &window, AUDIO_VIA_TCP_MSG, nullptr, CollectLog), 1);
  const int probe = net::create_socket(net::SocketType::stream);
  // The bind can succeed only when no listener holds the old port any more.
  EXPECT_TRUE(net::bind_socket(probe, nullptr, static_cast<uint16_t>(first)));
  net::close_socket(probe);
}

// ---- The message reader ----

std::vector<std::string> packets;
// Records a message as "type:length:samples", such as "2:5:vwxyz". A message without samples comes
// with a null payload; the empty literal takes its place, since a string must not be built from a
// null pointer.
void CollectPacket(const T_AudioMsgHeader* header, const uint8_t* payload, int length) {
  packets.push_back(std::to_string(header->Type) + ":" + std::to_string(length) + ":" +
                    std::string(reinterpret_cast<const char*>(
                                    payload ? payload : reinterpret_cast<const uint8_t*>("")),
                                static_cast<size_t>(length)));
}

// Builds a complete type 3 message, the header struct followed by the sample bytes. The samples
// are taken as given and need not match the length that frames, bits and channels announce, which
// the length test makes use of.
std::vector<uint8_t> Type3Message(int frames, int bits, int channels, const std::string& samples) {
  T_AudioMsgType3 h{};
  // Sync word, header size and type come first, where the parser reads them at offsets 0, 4 and 8.
  h.Header = {AUDIO_MSG_SYNC, AUDIO_MSG_TYPE3_HEADER, 3, 0};
  h.SampleRate = 48000.0;
  h.BitsPerSample = bits;
  h.Channels = channels;
  h.Frames = frames;
  std::vector<uint8_t> m(sizeof h);
  std::memcpy(m.data(), &h, sizeof h);
  m.insert(m.end(), samples.begin(), samples.end());
  return m;
}

// The same for type 2, fixed at one channel of 8 bits, so the frame count is also the number of
// sample bytes.
std::vector<uint8_t> Type2Message(int frames, const std::string& samples) {
  T_AudioMsgType2 h{};
  h.Header = {AUDIO_MSG_SYNC, AUDIO_MSG_TYPE2_HEADER, 2, 0};
  h.SampleRate = 8000.0;
  h.BitsPerSample = 8;
  h.Channels = 1;
  h.Frames = frames;
  std::vector<uint8_t> m(sizeof h);
  std::memcpy(m.data(), &h, sizeof h);
  m.insert(m.end(), samples.begin(), samples.end());
  return m;
}

// Feeds one stream of junk, a header to be dropped and three messages in pieces of several sizes.
// The same packets must come out however the stream is cut.
TEST(AudioViaTcpParser, FindsMessagesInAStreamFedInPiecesOfAnySize) {
  std::vector<uint8_t> stream = {0x00, 0x80, 0x00, 0x12, 0x34};  // junk with half a sync word
  // A header whose type does not fit its size is passed over.
  T_AudioMsgHeader wrong = {AUDIO_MSG_SYNC, AUDIO_MSG_TYPE2_HEADER, 3, 0};
  // Just the 16 bytes that the parser takes before it checks type against size. It drops them and
  // is looking for a sync word again when the first real message begins.
  stream.insert(stream.end(), reinterpret_cast<uint8_t*>(&wrong),
                reinterpret_cast<uint8_t*>(&wrong) + 16);
  for (const auto& m : {Type3Message(3, 16, 2, "abcdefghijkl"), Type2Message(5, "vwxyz"),
                        Type3Message(0, 16, 1, "")}) {
    stream.insert(stream.end(), m.begin(), m.end());
  }
  // 3 frames of 2 channels at 2 bytes make 12 bytes, 5 frames of 1 byte make 5, and a message of
  // no frames is still delivered, with length 0.
  const std::vector<std::string> expected = {"3:12:abcdefghijkl", "2:5:vwxyz", "3:0:"};
  static uint8_t payload[AUDIO_VIA_TCP_MAX_PAYLOAD];
  // Piece size 1 splits every field, 3 and 7 cut at shifting offsets, and 100000 is more than the
  // stream holds, so it arrives in one call.
  for (int piece : {1, 3, 7, 64, 100000}) {
    packets.clear();
    T_AudioViaTcpParser parser;
    // A fresh start per piece size; the payload buffer can be reused because the parsers run one
    // after the other.
    AudioViaTCP_InitParser(&parser, payload);
    for (size_t at = 0; at < stream.size(); at += piece) {
      const int n = static_cast<int>(std::min(stream.size() - at, static_cast<size_t>(piece)));
      AudioViaTCP_ParseBytes(&parser, stream.data() + at, n, CollectPacket);
    }
    EXPECT_EQ(packets, expected) << "pieces of " << piece;
    // Back at the sync search, so no message is left half read.
    EXPECT_EQ(parser.state, 0);
  }
}

TEST(AudioViaTcpParser, AnAnnouncedLengthIsLimited) {
  static uint8_t payload[AUDIO_VIA_TCP_MAX_PAYLOAD];
  T_AudioViaTcpParser parser;
  AudioViaTCP_InitParser(&parser, payload);
  packets.clear();
  // 100000 frames of 4 channels at 32 bits announce 1.6 MB; the reader takes 131070 bytes.
  const std::vector<uint8_t> m = Type3Message(100000, 32, 4, "");
  // Only the header is fed, so the parser must now be waiting for samples with the limited length.
  AudioViaTCP_ParseBytes(&parser, m.data(), static_cast<int>(m.size()), CollectPacket);
  EXPECT_EQ(parser.state, 2);
  EXPECT_EQ(parser.payloadLength, AUDIO_VIA_TCP_MAX_PAYLOAD);
  // Exactly the limited length, which completes the message although the header announced more.
  const std::vector<uint8_t> samples(AUDIO_VIA_TCP_MAX_PAYLOAD, 'x');
  AudioViaTCP_ParseBytes(&parser, samples.data(), static_cast<int>(samples.size()), CollectPacket);
  ASSERT_EQ(packets.size(), 1u);
  EXPECT_EQ(packets[0].substr(0, 9), "3:131070:");
}

// ---- The feeder ----

TEST(AudioViaTcpFeeder, KeepsTruncatedLimitedSamplesInterleavedWithRateAndTime) {
  // The feeder is a global that keeps its position, so indices are taken relative to the head
  // found here.
  const int start = AudioViaTCP_Feeder().head;
  const float left[] = {1.9f, -1.9f, 40000.0f, -1e9f};
  const float right[] = {100.5f, -100.5f, -40000.0f, 32767.9f};
  AudioViaTCP_FeedSamples(48000.0, 1234.5, 2, 4, left, right);
  const T_AudioViaTcpFeeder& f = AudioViaTCP_Feeder();
  // Left and right alternate. Fractions are dropped towards zero, so -1.9 gives -1, and 40000 and
  // -1e9 end at the limits 32767 and -32768.
  const int16_t expected[] = {1, 100, -1, -100, 32767, -32768, -32768, 32767};
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(f.values[(start + i) % AUDIO_VIA_TCP_FEEDER_VALUES], expected[i]) << i;
  EXPECT_EQ(f.channels, 2);
  EXPECT_EQ(f.sampleRate, 48000.0);
  EXPECT_EQ(f.timeAfterBlock, 1234.5);

  // One channel of doubles, across the end of the ring.
  std::vector<double> mono(AUDIO_VIA_TCP_FEEDER_VALUES, 7.0);
  mono.back() = -3.0;
  AudioViaTCP_FeedSamples(8000.0, 99.0, 1, static_cast<int>(mono.size()), mono.data(), nullptr);
  // 65536 values go round the ring exactly once, so the head is back where the eight stereo values
  // left it.
  EXPECT_EQ(f.head, (start + 8) % AUDIO_VIA_TCP_FEEDER_VALUES);
  // The value just before the head is the newest, the -3 at the end of the block.
  EXPECT_EQ(f.values[(f.head + AUDIO_VIA_TCP_FEEDER_VALUES - 1) % AUDIO_VIA_TCP_FEEDER_VALUES], -3);
  // The value at the head is the oldest, the block's first sample.
  EXPECT_EQ(f.values[f.head], 7);
  EXPECT_EQ(f.channels, 1);
}

}  // namespace
