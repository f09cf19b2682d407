// The web-stream panel off-screen: received bytes as text or hex, the log extension that follows
// the stream, the history switch, the options and their hints, credentials kept out of history
// and log, and the status of a stream that python's http.server serves (an oggenc file of a sox
// tone), read through the audio file facade; the panel deleted with its main window.
#include "analyser/streams/windows/webstream_form.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <cmath>
#include <cstring>
#include <vector>

#include "analyser/common/safe_string.h"
#include "analyser/common/widgets/widget_test_support.h"
#include "analyser/settings/user_config.h"
#include "analyser/streams/files/any_audio_file_io.h"
#include "analyser/streams/files/streams_test_support.h"
#include "analyser/streams/net/inet_sockets.h"
#include "analyser/streams/net/net_test_support.h"
#include "analyser/streams/windows/webstream_texts.h"
#include "analyser/testing/test_tools.h"
#include "platform/files/temp_folder.h"

namespace {

struct WebstreamFormTest : WidgetApplication, ::testing::Test {
  WebstreamFormTest() {
    std::memset(&UConfig.WebStreams, 0, sizeof UConfig.WebStreams);
    Webstream_State = T_WebstreamPanelState{};
    Webstream_ShowPanel();
  }
  ~WebstreamFormTest() override {
    delete Webstream_State.panel;
    Webstream_State = T_WebstreamPanelState{};
    std::memset(&UConfig.WebStreams, 0, sizeof UConfig.WebStreams);
  }
  template <typename T>
  T* Find(const char* name) {
    T* widget = Webstream_State.panel->findChild<T*>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  QString Log() { return Find<QPlainTextEdit>("EventLog")->toPlainText(); }
};

TEST_F(WebstreamFormTest, TwoControlBytesAreTextThreeAHexDump) {
  std::vector<uint8_t> bytes(30, 'a');
  bytes[5] = 0x01;
  bytes[9] = '\n';
  bytes[17] = 0x02;
  bool hex = true;
  std::vector<std::string> lines = Webstream_ReceivedLines(bytes.data(), 30, &hex);
  EXPECT_FALSE(hex);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "aaaaaaaa");  // the control byte is dropped
  EXPECT_EQ(lines[1], std::string(19, 'a'));
  bytes[20] = 0xFF;
  lines = Webstream_ReceivedLines(bytes.data(), 30, &hex);
  EXPECT_TRUE(hex);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].substr(0, 24), "0000: 61 61 61 61 61 01 ");
  EXPECT_EQ(lines[0].size(), 55u + 16u);
  EXPECT_EQ(lines[0].substr(55), "aaaaa.aaa.aaaaaa");
  EXPECT_EQ(lines[1].substr(0, 6), "0010: ");
  Webstream_LogReceivedText(bytes.data(), 30);
  EXPECT_NE(Log().indexOf("0010: 61 02 61 61 FF"), -1) << Log().toStdString();
}

TEST_F(WebstreamFormTest, DatLogBecomesOggAndIsStored) {
  char name[256] = "/data/stream_log.dat";
  EXPECT_TRUE(Webstream_AdaptLogExtension(name, sizeof name, 3));
  EXPECT_STREQ(name, "/data/stream_log.ogg");
  EXPECT_FALSE(Webstream_AdaptLogExtension(name, sizeof name, 3));
  EXPECT_TRUE(Webstream_AdaptLogExtension(name, sizeof name, 7));
  EXPECT_STREQ(name, "/data/stream_log.dat");
  char none[256] = "/data/log";
  EXPECT_FALSE(Webstream_AdaptLogExtension(none, sizeof none, 3));
}

TEST_F(WebstreamFormTest, HistorySwitchOptionsAndCredentials) {
  for (int i = 0; i < 10; ++i) {
    SafeStrCopy(UConfig.WebStreams.URLHistory[i], ("http://h" + std::to_string(i)).c_str(), 256);
  }
  UConfig.WebStreams.SaveURLHistory = 1;
  Webstream_State.panel->FormShow();
  EXPECT_EQ(Find<QComboBox>("URL")->count(), 10);
  Find<QCheckBox>("History")->click();  // unchecked and applied
  for (const auto& entry : UConfig.WebStreams.URLHistory) EXPECT_STREQ(entry, "");
  EXPECT_EQ(UConfig.WebStreams.SaveURLHistory, 0);
  QCheckBox* atStart = Find<QCheckBox>("ConnectAtStart");
  EXPECT_EQ(atStart->toolTip(),
            "automatically connect this client to the remote server when Audalyx starts");
  atStart->click();
  EXPECT_EQ(UConfig.WebStreams.Options & 0x2000, 0x2000);

  Find<QCheckBox>("History")->click();  // on again
  Find<QComboBox>("URL")->setCurrentText("http://me:s3cret@127.0.0.1:8000/live.ogg");
  Webstream_State.panel->StoreSettings();
  EXPECT_STREQ(UConfig.WebStreams.AnalysedStream, "http://me:s3cret@127.0.0.1:8000/live.ogg");
  bool found = false;
  for (const auto& entry : UConfig.WebStreams.URLHistory) {
    EXPECT_EQ(std::strstr(entry, "s3cret"), nullptr) << entry;
    found |= std::strcmp(entry, "http://127.0.0.1:8000/live.ogg") == 0;
  }
  EXPECT_TRUE(found);
  Webstream_LogPrintf(8, "Opening %s now", UConfig.WebStreams.AnalysedStream);
  EXPECT_NE(Log().indexOf("Opening http://127.0.0.1:8000/live.ogg now"), -1) << Log().toStdString();
  EXPECT_EQ(Log().indexOf("s3cret"), -1);
}

TEST_F(WebstreamFormTest, StatusOfAStreamFromPythonsServer) {
  ASSERT_EQ(INET_Init(), 1);
  platform::files::TempFolder folder;
  int code = -1;
  RunTool("sox -n -r 22050 -c 1 -b 16 " + ShellQuote(folder.file("tone.wav")) +
              " synth 3 sine 1000 vol 0.5",
          &code);
  ASSERT_EQ(code, 0);
  RunTool("oggenc -Q -o " + ShellQuote(folder.file("tone.ogg")) + " " +
              ShellQuote(folder.file("tone.wav")),
          &code);
  ASSERT_EQ(code, 0);
  const std::string info = RunTool("ogginfo " + ShellQuote(folder.file("tone.ogg")), &code);
  ASSERT_NE(info.find("Rate: 22050"), std::string::npos) << info;
  ASSERT_NE(info.find("Channels: 1"), std::string::npos) << info;
  ChildProcess server({"/usr/bin/python3", "-u", "-m", "http.server", "0", "--bind", "127.0.0.1",
                       "--directory", folder.path()});
  const int port = server.read_port(5000);
  ASSERT_GT(port, 0) << server.output();
  C_AnyAudioFileIO stream;
  const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/tone.ogg";
  char text[200];
  ASSERT_EQ(stream.InOpen(url.c_str(), 0, 0, text, sizeof text), 1);
  std::vector<float> samples, block(2205);
  for (int k = 0; k < 30; ++k) {
    T_ChunkInfo chunk;
    ChunkInfo_Init(&chunk);
    const int n = stream.ReadSampleBlocks(0, 2205, block.data(), nullptr, &chunk, nullptr, 0);
    if (n <= 0) break;
    samples.insert(samples.end(), block.begin(), block.begin() + n);
  }
  EXPECT_EQ(stream.GetSampleRate(), 22050.0);
  EXPECT_EQ(stream.GetNrChannels(), 1);
  ASSERT_GT(samples.size(), 22050u);
  // The tone's frequency from its zero crossings over a second.
  int crossings = 0;
  for (size_t i = 1000; i < 1000 + 22050; ++i)
    crossings += (samples[i - 1] < 0) != (samples[i] < 0);
  EXPECT_NEAR(crossings / 2.0, 1000.0, 2.0);
  Webstream_UpdateStatus(stream);
  const std::string status = Find<QLabel>("Status")->text().toStdString();
  EXPECT_NE(status.find(" read, "), std::string::npos) << status;
  EXPECT_NE(status.find(" kBit/s, 22050 S/s, 1 chns"), std::string::npos) << status;
  stream.CloseFile(nullptr);
}

TEST_F(WebstreamFormTest, StartAndStopFlags) {
  Find<QCheckBox>("KeepOpen")->click();
  Webstream_State.panel->Btn_StopClick();
  EXPECT_TRUE(Webstream_State.stopRequested);
  EXPECT_EQ(Webstream_State.clientState, 2);
  EXPECT_EQ(Find<QLabel>("Status")->text(), "Stopping..");
  EXPECT_TRUE(Webstream_IsPanelVisible());
  Webstream_State.panel->Btn_StartClick();
  EXPECT_FALSE(Webstream_State.stopRequested);
  EXPECT_EQ(Webstream_State.clientState, 1);
  EXPECT_EQ(Find<QLabel>("Status")->text(), "Starting..");
  Find<QComboBox>("Format")->setCurrentIndex(4);
  Webstream_State.panel->StoreSettings();
  EXPECT_EQ(UConfig.WebStreams.StreamFormat, 7);
  SavePicture(Webstream_State.panel->grab().toImage(), "webstream_form");
}

// The panel owned by the main window goes with it; the stream logic that goes on logging and
// setting the status then finds no panel, and the next show makes a new one.
TEST_F(WebstreamFormTest, ThePanelGoesWithItsMainWindow) {
  delete Webstream_State.panel;
  auto* mainWindow = new QWidget;
  Webstream_ShowPanel(mainWindow);
  ASSERT_TRUE(Webstream_State.panel);
  EXPECT_EQ(Webstream_State.panel->parentWidget(), mainWindow);
  EXPECT_TRUE(Webstream_IsPanelVisible());
  delete mainWindow;
  EXPECT_FALSE(Webstream_State.panel);
  EXPECT_FALSE(Webstream_IsPanelVisible());
  Webstream_LogPrintf(0, "%s", "after the main window");
  const uint8_t bytes[] = {'o', 'k', '\n'};
  Webstream_LogReceivedText(bytes, 3);
  Webstream_SetStatus(2);
  Webstream_ClosePanel();
  Webstream_ShowPanel();
  ASSERT_TRUE(Webstream_State.panel);
  EXPECT_FALSE(Log().contains("after the main window"));
}

}  // namespace
