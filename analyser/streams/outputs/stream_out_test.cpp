// The stream output client: its configuration file, its status texts, and a stream to a raw TCP
// listener that goes away and comes back, reconnected to as the recorder's countdown does it.
#include "analyser/streams/outputs/stream_out.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "analyser/audio/engine/sound_peers.h"
#include "analyser/settings/sample_rates.h"
#include "analyser/settings/shell_values.h"
#include "analyser/settings/user_config.h"
#include "analyser/common/safe_string.h"
#include "analyser/streams/files/streams_test_support.h"
#include "analyser/streams/http/http_test_support.h"
#include "analyser/streams/net/net_test_support.h"
#include "analyser/streams/outputs/stream_outputs_peers.h"
#include "analyser/streams/outputs/stream_outputs_state.h"
#include "analyser/testing/test_tools.h"
#include "platform/files/temp_folder.h"

namespace {

using platform::files::TempFolder;

// One file text and what must be read from it. The sample format has no field here because it is 6
// in each case.
struct ConfigCase {
  const char* text;
  const char* server;
  const char* password;
  float quality;
  int fileType;
};

TEST(StreamOutConfig, ReadsItsKeys) {
  TempFolder folder;
  // The first case has CRLF line ends and a trailing blank, the second leading blanks and keys
  // left at their defaults. The third holds near misses: "format vorbis" lacks the '=', "1e5" ends
  // at the 'e' and gives 1, and neither "serverx" nor "# server" is the key. The empty file gives
  // the defaults.
  const ConfigCase cases[] = {
      {"server = tcp://127.0.0.1:8000/x \r\npassword=s3cret\r\nquality = 0.25\r\n"
       "format = uncompressed, int32\r\n",
       "tcp://127.0.0.1:8000/x", "s3cret", 0.25f, 7},
      {"  server=out.ogg\nformat = VT_BLOCKs\n", "out.ogg", "", 0.5f, 8},
      {"format vorbis\nquality = 1e5\nserverx = no\n# server = no\n", "", "", 1.0f, 3},
      {"", "", "", 0.5f, 3},
  };
  for (const ConfigCase& c : cases) {
    const std::string path = folder.file("stream.txt");
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // it is read. Opening truncates the previous case's file, and binary mode keeps the line ends
    // exactly as written.
    std::ofstream(path, std::ios::binary) << c.text;
    T_StreamOutConfig config;
    ASSERT_EQ(StreamOut_ReadConfig(path.c_str(), &config), 1);
    EXPECT_STREQ(config.server, c.server) << c.text;
    EXPECT_STREQ(config.password, c.password) << c.text;
    EXPECT_FLOAT_EQ(config.quality, c.quality) << c.text;
    EXPECT_EQ(config.fileType, c.fileType) << c.text;
    EXPECT_EQ(config.sampleFormat, 6) << c.text;  // int16 whatever the line says
  }
  T_StreamOutConfig config;
  EXPECT_EQ(StreamOut_ReadConfig(folder.file("missing.txt").c_str(), &config), 0);
}

TEST(StreamOutStatus, Texts) {
  // The rows follow the order in which StreamOut_StatusText decides. The first has server,
  // recorder and countdown all set, and each of the next ones drops the winner before it, so the
  // precedence is tested along with the words.
  struct Case {
    T_StreamOutStatus status;
    const char* text;
    bool highlight;
  } cases[] = {
      {{true, true, 5, 2, 0, 0, 0, 0, 0}, "wave/stream buffer occupied by SERVER", true},
      {{false, true, 5, 2, 0, 0, 0, 0, 0}, "wave/stream buffer occupied by RECORDER", true},
      {{false, false, 7, 2, 0, 0, 0, 0, 0},
       "Connection lost; waiting 7 seconds until re-connect",
       false},
      {{false, false, -1, 0, 0, 0, 0, 0, 0}, "--passive--", false},
      {{false, false, -1, 1, 1234, 0, 0, 0, 0}, "1234 samples received", false},
      {{false, false, -1, 3, 0, 0, 0, 0, 0}, "waiting for connection", false},
      {{false, false, -1, 4, 0, 0, 0, 0, 2}, "connection failed/lost, 2 tstamps", false},
      {{false, false, -1, 5, 0, 0, 0, 0, 0}, "waiting for timestamp", false},
      {{false, false, -1, 6, 0, 0, 0, 0, 0}, "recording", false},
      {{false, false, -1, 9, 0, 0, 0, 0, 0}, "unknown state (9)", false},
  };
  for (const Case& c : cases) {
    char text[256];
    // Starts as the opposite of what is expected, so a function that never sets it fails the test.
    bool highlight = !c.highlight;
    StreamOut_StatusText(c.status, text, sizeof text, &highlight);
    EXPECT_STREQ(text, c.text);
    EXPECT_EQ(highlight, c.highlight) << c.text;
  }
  // Sending: the frames in engineering notation, the rate rounded up to kBit, a blocked send.
  char text[256];
  bool highlight = true;
  // 64 * 1024 + 1 bit/s is just above 64 kBit, so rounding up must give 65 where plain division
  // would give 64.
  StreamOut_StatusText({false, false, -1, 2, 0, 1500000, 64 * 1024 + 1, 12, 3}, text, sizeof text,
                       &highlight);
  const std::string sent(text);
  // The number and its unit are looked for separately, which leaves open how many decimals stand
  // between them.
  EXPECT_NE(sent.find("1.5"), std::string::npos) << sent;
  EXPECT_NE(sent.find(" MSamples sent, 65 kBit/sec; blocked 12 ms , 3 tstamps"), std::string::npos)
      << sent;
  EXPECT_FALSE(highlight);
}

// Takes a connection, counts its bytes until the peer ends it or `limit` bytes came, then closes
// (and prints the count); listens again when told to by a second argument "again".
constexpr const char* kListener = R"(
import socket, sys
port, limit, rounds = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
s = socket.socket()
s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(('127.0.0.1', port))
s.listen(1)
print('port', s.getsockname()[1], flush=True)
for r in range(rounds):
    c, _ = s.accept()
    n = 0
    while n < limit:
        chunk = c.recv(65536)
        if not chunk:
            break
        n += len(chunk)
    c.close()
    print('received', n, flush=True)
)";

class StreamOutClient : public ::testing::Test {
 protected:
  // The settings are global, so each test starts from zeroed ones. Registering connects
  // SOUND_Peers, through which the tests write and query as the recorder does, to this client.
  void SetUp() override {
    std::memset(&UConfig.WebStreams, 0, sizeof UConfig.WebStreams);
    UConfig.WebStreams.OutputStreamReconnTime = 1;
    CFG_SetNominalSampleRate(8000);
    StreamOutputs_RegisterWithPeers();
    // Relative configuration names such as "tcp.txt" are looked up in this folder, so the tests
    // find their own files there.
    SafeStrCopy(DataFilesFolder, folder.path().c_str(), sizeof DataFilesFolder);
  }
  void TearDown() override {
    // Stops the stream while its settings are still in place; this also covers a test that an
    // ASSERT ended with the stream open.
    StreamOut_Stop();
    std::memset(&UConfig.WebStreams, 0, sizeof UConfig.WebStreams);
  }
  // Writes a second of tone through the recorder's peer; false once a write failed.
  bool WriteSecond() {
    // 8000 samples at 8000 per second make exactly one second.
    const std::vector<float> tone = MakeSines(8000, 1, 8000, 1000.0, 0.5);
    T_ChunkInfo info = MakeBlockInfo(8000, 1, 8000);
    info.ValidityFlags = 0x1E;
    // Each call moves the time on by the second just written, so successive blocks follow each
    // other without a gap.
    info.UnixDateAndTime = 1700000000.0L + seconds++;
    return SOUND_Peers.StreamOutWrite(tone.data(), 8000, 1, &info) == 1;
  }
  TempFolder folder;
  int seconds = 0;
};

TEST_F(StreamOutClient, NoServerLineFailsWithText) {
  // The file exists and can be read but has no server line, so the start gets past the
  // missing-file check and fails at the next one.
  std::ofstream(folder.file("none.txt")) << "quality = 0.3\n";
  SafeStrCopy(UConfig.WebStreams.OutputStreamConfig, "none.txt", 256);
  EXPECT_EQ(StreamOut_Start(), 0);
  char line[256];
  std::string lines;
  while (StreamRing_Pop(&StreamOutputs_State.clientLines, line, sizeof line)) lines += line;
  EXPECT_NE(lines.find("no server configured"), std::string::npos) << lines;
  // A failed start must leave things so that the next one fails in the same orderly way.
  EXPECT_EQ(StreamOut_Start(), 0);
  SafeStrCopy(UConfig.WebStreams.OutputStreamConfig, "missing.txt", 256);
  EXPECT_EQ(StreamOut_Start(), 0);
  // Only the collected text is cleared. The ring holds the lines of both starts made since it was
  // last emptied, and the search finds the missing file's line among them.
  lines.clear();
  while (StreamRing_Pop(&StreamOutputs_State.clientLines, line, sizeof line)) lines += line;
  EXPECT_NE(lines.find("Audio Stream config not found (missing.txt)."), std::string::npos) << lines;
}

// Plays a lost connection from end to end: open, lose the listener, fail a write, start again on
// the same port, and send until the second listener has its bytes.
TEST_F(StreamOutClient, RestartedListenerIsReconnected) {
  const int port = FreePort();
  auto listener =
      std::make_unique<ChildProcess>(PythonCommand(kListener, {std::to_string(port), "3000", "1"}));
  // The script prints its port only after listen(), so once the line has been read a connection
  // can no longer come too early.
  ASSERT_EQ(listener->read_port(5000), port);
  std::ofstream(folder.file("tcp.txt")) << "server = tcp://127.0.0.1:" << port << "\n";
  SafeStrCopy(UConfig.WebStreams.OutputStreamConfig, "tcp.txt", 256);
  UConfig.WebStreams.Options = 0x10;  // reconnect
  ASSERT_EQ(StreamOut_Start(), 1) << StreamOutputs_State.client.GetLastErrorText();
  EXPECT_EQ(SOUND_Peers.StreamOutIsOpen(), 1);
  EXPECT_EQ(SOUND_Peers.StreamOutParameter10(), 0);
  // The listener hangs up after 3000 bytes and ends: the client notices at a later send.
  bool lost = false;
  // The bytes after the hang-up may still be taken by the local TCP stack, so the loss shows only
  // at some later write. The pause lets the peer's answer arrive, and 300 rounds bound the wait.
  for (int i = 0; i < 300 && !lost; ++i) {
    WriteSecond();
    lost = SOUND_Peers.StreamOutParameter10() != 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(lost);
  EXPECT_EQ(SOUND_Peers.StreamOutIsOpen(), 0);
  // The recorder logs the stream's own words for a failed write.
  EXPECT_FALSE(WriteSecond());
  ASSERT_NE(SOUND_Peers.StreamOutErrorText(), nullptr);
  EXPECT_STRNE(SOUND_Peers.StreamOutErrorText(), "");
  EXPECT_STREQ(SOUND_Peers.StreamOutErrorText(), StreamOutputs_State.client.GetLastErrorText());
  // The old process must have ended before the new one binds the same port; SO_REUSEADDR in the
  // script helps when the old connection still lingers in the system.
  ASSERT_TRUE(listener->wait(5000));
  // A new listener on the port; what the countdown calls when it runs out connects to it.
  listener =
      std::make_unique<ChildProcess>(PythonCommand(kListener, {std::to_string(port), "3000", "1"}));
  ASSERT_EQ(listener->read_port(5000), port);
  // No stop comes in between, so the start has to cope with a stream object whose connection was
  // just lost.
  SOUND_Peers.StreamOutStart();
  EXPECT_EQ(SOUND_Peers.StreamOutIsOpen(), 1) << StreamOutputs_State.client.GetLastErrorText();
  EXPECT_EQ(SOUND_Peers.StreamOutParameter10(), 0);
  // Goes on until the second listener hangs up as well, which it does only after its 3000 bytes;
  // then the script can end and print its count.
  for (int i = 0; i < 300 && SOUND_Peers.StreamOutParameter10() == 0; ++i) {
    WriteSecond();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(listener->wait(8000));
  // `listener` is the second process by now, so this count covers only bytes sent after the
  // reconnect.
  const size_t at = listener->output().find("received ");
  ASSERT_NE(at, std::string::npos) << listener->output();
  // "received " is 9 characters long, so the number starts at at + 9. It may exceed 3000, because
  // the script adds a whole chunk before it compares with the limit.
  EXPECT_GE(std::atoi(listener->output().c_str() + at + 9), 3000) << listener->output();
}

}  // namespace
