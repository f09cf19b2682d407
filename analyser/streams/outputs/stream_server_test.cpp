// The stream server feed: its status texts, and its start with the audio-via-TCP server for the
// TCP protocol and without it for HTTP.
#include "analyser/streams/outputs/stream_server.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "analyser/audio/engine/audio_via_tcp.h"
#include "analyser/audio/engine/recorder.h"
#include "analyser/audio/engine/sound_peers.h"
#include "analyser/streams/files/streams_test_support.h"
#include "analyser/streams/http/http_application.h"
#include "analyser/streams/net/net_test_support.h"
#include "analyser/streams/outputs/stream_outputs_peers.h"
#include "analyser/testing/test_tools.h"
#include "analyser/streams/web/analyser_web.h"
#include "analyser/streams/web/audio_stream_page.h"
#include "platform/files/temp_folder.h"
#include "analyser/common/safe_string.h"
#include "analyser/settings/sample_rates.h"
#include "analyser/settings/user_config.h"
#include "analyser/streams/http/http_test_support.h"
#include "analyser/streams/outputs/stream_outputs_state.h"
#include "analyser/streams/web/stream_server_log.h"
#include "event_wait.h"
#include "platform/net/message_window.h"

namespace {

// Each row fills the status in field order: client, recorder, countdown, state, frames read,
// frames written, clients, stamps. The recorder and countdown rows carry state 2, which shows that
// they take precedence over a sending feed.
TEST(StreamServerStatus, Texts) {
  struct Case {
    T_StreamServerStatus status;
    const char* text;
    bool highlight;
  } cases[] = {
      {{false, true, -1, 2, 0, 0, 0, 0}, "wave/stream buffer occupied by RECORDER", true},
      {{false, false, 4, 2, 0, 0, 0, 0},
       "Connection lost; waiting 4 seconds until re-connect",
       true},
      {{false, false, -1, 0, 0, 0, 0, 0}, "--passive--", false},
      {{false, false, -1, 1, 77, 0, 0, 0}, "77 samples received", false},
      {{false, false, -1, 3, 0, 0, 0, 0}, "waiting for connection", false},
      {{false, false, -1, 4, 0, 0, 0, 0}, "connection failed/lost", true},
      {{false, false, -1, 5, 0, 0, 0, 0}, "waiting for timestamp", false},
      {{false, false, -1, 6, 0, 0, 0, 0}, "recording", false},
      {{false, false, -1, 8, 0, 0, 0, 0}, "unknown state (8)", true},
  };
  for (const Case& c : cases) {
    char text[256];
    // Starts as the opposite of the expected value, so a path that fails to set it is caught.
    bool highlight = !c.highlight;
    StreamServer_StatusText(c.status, text, sizeof text, &highlight);
    EXPECT_STREQ(text, c.text);
    EXPECT_EQ(highlight, c.highlight) << c.text;
  }
  char text[256];
  bool highlight = false;
  StreamServer_StatusText({true, false, -1, 2, 0, 0, 0, 0}, text, sizeof text, &highlight);
  EXPECT_TRUE(highlight);
  EXPECT_NE(std::string(text).find("CLIENT"), std::string::npos) << text;
  // Only the end of the scaled number is compared, which leaves its digits and spacing open.
  StreamServer_StatusText({false, false, -1, 2, 0, 2500, 3, 1}, text, sizeof text, &highlight);
  EXPECT_NE(std::string(text).find(" kSamples buffered, 3 client(s),  1 timestamp(s), "),
            std::string::npos)
      << text;
  EXPECT_FALSE(highlight);
}

// Gives each test a zeroed stream configuration, a nominal rate of 48000 and a message window that
// passes socket notifications on to the audio-via-TCP server.
class StreamServerFeed : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::testing::EnsureApplication();
    std::memset(&UConfig.WebStreams, 0, sizeof UConfig.WebStreams);
    CFG_SetNominalSampleRate(48000);
    // The window is a member and so already exists here; TearDown withdraws the pointer before the
    // member is destroyed.
    StreamServer_SetOwnerWindow(&window, AUDIO_VIA_TCP_MSG);
  }
  void TearDown() override {
    // Feed and TCP server are stopped even when a test has left early through a failed ASSERT.
    StreamServer_Close();
    AudioViaTCP_StopServer();
    StreamServer_SetOwnerWindow(nullptr, 0);
    std::memset(&UConfig.WebStreams, 0, sizeof UConfig.WebStreams);
  }
  platform::net::MessageWindow window{[](unsigned message, uintptr_t socket, intptr_t word) {
    if (message == AUDIO_VIA_TCP_MSG) {
      AudioViaTCP_OnSocketEvent(static_cast<int>(socket), static_cast<uint32_t>(word));
    }
  }};
};

TEST_F(StreamServerFeed, TcpStartsTheAudioViaTcpServerAndHttpDoesNot) {
  const int port = FreePort();
  UConfig.WebStreams.AudioStreamServerPort = port;
  UConfig.WebStreams.AudioStreamServerProtocol = 7;
  // The total before the call is the index of the next line to be logged, so lines from earlier
  // tests do not matter.
  const int64_t first = StreamServerLog_Total();
  ASSERT_EQ(StreamServer_Open(), 1);
  EXPECT_EQ(UConfig.WebStreams.Options & 0x400, 0x400);
  EXPECT_EQ(AudioViaTCP_IsRunning(), 1);
  EXPECT_EQ(AudioViaTCP_GetPort(), port);
  // The first 22 characters are the log's own prefix in front of the message.
  EXPECT_STREQ(StreamServerLog_Line(first) + 22, "Opened output stream 'feeder' for the server");
  EXPECT_EQ(StreamOutputs_State.feed.GetConnectionState(), 2);
  StreamServer_Close();
  AudioViaTCP_StopServer();
  // Closing brings the feed from 2, sending, back to 0, passive.
  EXPECT_EQ(StreamOutputs_State.feed.GetConnectionState(), 0);

  UConfig.WebStreams.AudioStreamServerProtocol = 1;
  // Also shows that the same feed object can be opened again after its context was freed.
  ASSERT_EQ(StreamServer_Open(), 1);
  EXPECT_EQ(AudioViaTCP_IsRunning(), 0);
}

// The recorder's blocks through its peer into the feed, fetched by curl as _audiostream.ogg from
// the built-in server; ogginfo reads what curl got.
TEST_F(StreamServerFeed, RecorderBlocksReachAnHttpClient) {
  // Declared before the server, so the folder outlives it: locals are destroyed in reverse order.
  platform::files::TempFolder folder;
  ServerForTest server(folder.path());
  HttpSrv_SetApplication(AnalyserWeb_Application());
  StreamOutputs_RegisterWithPeers();
  UConfig.WebStreams.AudioStreamServerProtocol = 1;
  UConfig.WebStreams.Options = 0x40;  // time stamps
  ASSERT_EQ(StreamServer_Open(), 1);
  ASSERT_EQ(SOUND_Peers.StreamServerIsOpen(), 1);
  const int channels = GetRecorderChannelCount();
  const std::vector<float> block = MakeSines(2400, channels, 48000, 1000.0, 0.5);
  int64_t written = 0;
  // Sends one block of 2400 samples and moves its time stamp on by the samples already written. At
  // 48000 samples a second each block lasts 0.05 s, so the second one is stamped 1700000000.05.
  auto feed = [&] {
    T_ChunkInfo ci = MakeBlockInfo(2400, channels, 48000);
    ci.ValidityFlags = 0x1E;
    ci.UnixDateAndTime = 1700000000.0L + written / 48000.0L;
    EXPECT_EQ(SOUND_Peers.StreamServerWrite(block.data(), 2400, channels, &ci), 1);
    written += 2400;
  };
  feed();
  const std::string path = folder.file("served.ogg");
  // The live stream has no end of its own, so curl is told to stop after two seconds. What it has
  // received by then is the file under test.
  ChildProcess curl({"curl", "-s", "--max-time", "2", "-o", path, server.url("/_audiostream.ogg")});
  // The condition does the feeding as well: each time it is evaluated another block is written, so
  // that curl finds new data while events are handled.
  platform::testing::RunEventsUntil(
      [&] {
        feed();
        return !curl.running();
      },
      10000);
  // Tells a finished download from a wait that ran out.
  EXPECT_FALSE(curl.running());
  int code = -1;
  const std::string info = RunTool("ogginfo " + ShellQuote(path), &code);
  // The second logical stream is expected because time stamps were switched on through the options
  // above.
  EXPECT_NE(info.find("New logical stream (#2"), std::string::npos) << info;
  EXPECT_NE(info.find("Rate: 48000"), std::string::npos) << info;
  EXPECT_EQ(info.find("ERROR"), std::string::npos) << info;
  // Takes the feed away from the HTTP application before TearDown closes it.
  HttpApp_SetAudioStreamFeed(nullptr);
}

// The log option makes StreamServer_Open pass this path to the feed, and the open must then return
// 0 and leave one line in the server log.
TEST_F(StreamServerFeed, FailedOpenIsLogged) {
  UConfig.WebStreams.AudioStreamServerProtocol = 1;
  // A stream log that cannot be created: the feed does not start.
  UConfig.WebStreams.Options |= 0x04;
  SafeStrCopy(UConfig.WebStreams.OutputAudioLog, "/nonexistent-folder/feed.ogg",
              sizeof UConfig.WebStreams.OutputAudioLog);
  const int64_t first = StreamServerLog_Total();
  EXPECT_EQ(StreamServer_Open(), 0);
  EXPECT_STREQ(StreamServerLog_Line(first) + 22, "Failed to open audio stream ouput server");
}

}  // namespace
