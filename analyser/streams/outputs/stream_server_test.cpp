// The stream server feed: its status texts, and its start with the audio-via-TCP server for the
// TCP protocol and without it for HTTP.
#include "analyser/streams/outputs/stream_server.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "analyser/audio/engine/audio_via_tcp.h"
#include "analyser/settings/sample_rates.h"
#include "analyser/settings/user_config.h"
#include "analyser/streams/http/http_test_support.h"
#include "analyser/streams/outputs/stream_outputs_state.h"
#include "analyser/web/stream_server_log.h"
#include "event_wait.h"
#include "platform/net/message_window.h"

namespace {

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
  StreamServer_StatusText({false, false, -1, 2, 0, 2500, 3, 1}, text, sizeof text, &highlight);
  EXPECT_NE(std::string(text).find(" kSamples buffered, 3 client(s),  1 timestamp(s), "),
            std::string::npos)
      << text;
  EXPECT_FALSE(highlight);
}

class StreamServerFeed : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::testing::EnsureApplication();
    std::memset(&UConfig.WebStreams, 0, sizeof UConfig.WebStreams);
    CFG_SetNominalSampleRate(48000);
    StreamServer_SetOwnerWindow(&window, AUDIO_VIA_TCP_MSG);
  }
  void TearDown() override {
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
  const int64_t first = StreamServerLog_Total();
  ASSERT_EQ(StreamServer_Open(), 1);
  EXPECT_EQ(UConfig.WebStreams.Options & 0x400, 0x400);
  EXPECT_EQ(AudioViaTCP_IsRunning(), 1);
  EXPECT_EQ(AudioViaTCP_GetPort(), port);
  EXPECT_STREQ(StreamServerLog_Line(first) + 22, "Opened output stream 'feeder' for the server");
  EXPECT_EQ(StreamOutputs_State.feed.GetConnectionState(), 2);
  StreamServer_Close();
  AudioViaTCP_StopServer();
  EXPECT_EQ(StreamOutputs_State.feed.GetConnectionState(), 0);

  UConfig.WebStreams.AudioStreamServerProtocol = 1;
  ASSERT_EQ(StreamServer_Open(), 1);
  EXPECT_EQ(AudioViaTCP_IsRunning(), 0);
}

TEST_F(StreamServerFeed, FailedOpenIsLogged) {
  UConfig.WebStreams.AudioStreamServerProtocol = 1;
  CFG_SetNominalSampleRate(0);
  const int64_t first = StreamServerLog_Total();
  EXPECT_EQ(StreamServer_Open(), 0);
  EXPECT_STREQ(StreamServerLog_Line(first) + 22, "Failed to open audio stream ouput server");
}

}  // namespace
