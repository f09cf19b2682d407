// Web streams as the analysis input, from a small Python server on loopback: a stalled stream
// read without waiting when it is played to a device, the steps of the probe and the open in the
// status window and the stream log, an M3U redirector followed to its first URL, a stream that
// sends only 40 bytes still opened, a redirector to a file path refused, and stream headers
// outside 1..8 channels, 1 Hz..10 MHz or the known sample formats refused.
#include <QProcess>
#include <algorithm>
#include <iterator>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analyser/audio/engine/audio_settings.h"
#include "analyser/audio/engine/sound_module.h"
#include "analyser/common/safe_string.h"
#include "analyser/main/analysis_input.h"
#include "analyser/main/analysis_state.h"
#include "analyser/main/command_line.h"
#include "analyser/settings/device_info_cache.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/user_config.h"
#include "analyser/streams/files/stream_formats.h"
#include "analyser/streams/net/inet_sockets.h"
#include "analyser/streams/net/stream_type.h"
#include "analyser/testing/test_tools.h"
#include "platform/files/temp_folder.h"

namespace {

class StreamInput : public ::testing::Test {
 protected:
  void SetUp() override {
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start("/usr/bin/python3",
                 {QString(STATION_SOURCE_DIR "/analyser/main/testdata/stream_server.py"),
                  QString::fromStdString(folder.path())});
    ASSERT_TRUE(server.waitForReadyRead(10000));
    port = server.readLine().trimmed().toStdString();
    ASSERT_FALSE(port.empty());
    INET_Init();  // the program's start-up: the stream readers' network client
    log.clear();
    dumped.clear();
    AnalysisInputHooks.StreamLog = [](int, const char* text) { log += std::string(text) + "\n"; };
    AnalysisInputHooks.StreamLogBytes = [](const uint8_t* bytes, int count) {
      dumped.emplace_back(reinterpret_cast<const char*>(bytes), count);
    };
  }
  void TearDown() override {
    CloseAudioInputFile();
    AnalysisInputHooks = T_AnalysisInputHooks();
    server.kill();
    server.waitForFinished(5000);
  }
  std::string Url(const std::string& name) const { return "http://127.0.0.1:" + port + "/" + name; }
  // The paths the server was asked for so far.
  std::string Requests() {
    server.waitForReadyRead(200);
    return server.readAll().toStdString();
  }
  // A 500-Hz tone of `seconds` as the Ogg file `name` in the served folder; false when sox or
  // oggenc failed.
  bool MakeOggTone(const std::string& name, int seconds) {
    const std::string wav = folder.file(name + ".wav");
    return RunCommand("sox -n -r 8000 -b 16 " + ShellQuote(wav) + " synth " +
                      std::to_string(seconds) + " sine 500")
                   .exitCode == 0 &&
           RunCommand("oggenc -Q -o " + ShellQuote(folder.file(name)) + " " + ShellQuote(wav))
                   .exitCode == 0;
  }
  bool Open(const std::string& url, int storedType = 0, int mode = FILE_INPUT_ANALYSE) {
    std::strcpy(AudioPlaylist.Entries[0], url.c_str());
    AudioPlaylist.Values[0] = storedType;
    AudioPlaylist.Count = 1;
    AudioPlaylist.CurrentIndex = 0;
    return OpenAudioInputForAnalysis(&AudioPlaylist, mode, 0, 0);
  }

  platform::files::TempFolder folder;
  QProcess server;
  std::string port;
  static std::string log;
  static std::vector<std::string> dumped;  // what went to the log as received bytes
};
std::string StreamInput::log;
std::vector<std::string> StreamInput::dumped;

TEST_F(StreamInput, AnM3uRedirectorIsFollowedToItsFirstUrl) {
  ASSERT_TRUE(MakeOggTone("sweep.ogg", 2));
  // More than 64 bytes, so that the probe reads it as a playlist.
  WriteWholeFile(folder.file("list.m3u"), Url("sweep.ogg") + "\r\n" + Url("second.ogg") + "\r\n" +
                                              Url("third.ogg") + "\r\n");
  ASSERT_TRUE(Open(Url("list.m3u"))) << log;
  EXPECT_EQ(std::string(SoundModule.InputFile.GetFileNamePtr()), Url("sweep.ogg"));
  EXPECT_EQ(Analysis.iFileChannels, 1);
  EXPECT_EQ(Analysis.dblFileSampleRate, 8000);
  EXPECT_NE(log.find("is just an M3U redirector"), std::string::npos) << log;
  const std::string asked = Requests();
  EXPECT_NE(asked.find("/list.m3u"), std::string::npos) << asked;
  EXPECT_NE(asked.find("/sweep.ogg"), std::string::npos) << asked;
  EXPECT_EQ(asked.find("/second.ogg"), std::string::npos) << asked;
}

// The status window follows the probe and the open, the probe's network client reports into
// the stream log (and its errors into the message log), and the window is hidden at the end;
// a server that is not there is told by the client.
TEST_F(StreamInput, TheProbesClientAndTheStatusWindowTellEachStep) {
  static std::vector<std::string> shown;
  shown.clear();
  AnalysisInputHooks.ShowStatus = [](const char* text, int) { shown.emplace_back(text); };
  T_StreamInfoRecord record{};
  record.sync = STREAM_INFO_SYNC;
  record.recordSize = sizeof record;
  record.recordType = STREAM_INFO_TYPE;
  record.block.magic = VT_BLOCK_MAGIC;
  record.block.flags = VT_FORMAT_INT16;
  record.block.blockSize = 256;
  record.block.channels = 1;
  record.block.sampleRate = 8000;
  record.block.rateFactor = 1.0;
  WriteWholeFile(
      folder.file("blocks"),
      std::string(reinterpret_cast<const char*>(&record), sizeof record) + std::string(512, '\0'));
  ASSERT_TRUE(Open(Url("blocks"))) << log;
  EXPECT_NE(log.find("Trying to connect host 127.0.0.1"), std::string::npos) << log;
  const auto at = [](const std::string& text) {
    return std::find(shown.begin(), shown.end(), text) - shown.begin();
  };
  const long steps[] = {at("Trying to detect type"), at("Initialising client"),
                        at("Trying to open stream"), at("Opening stream without logfile")};
  for (size_t i = 0; i < std::size(steps); ++i) {
    EXPECT_LT(steps[i], static_cast<long>(shown.size())) << i;
    if (i > 0) {
      EXPECT_GT(steps[i], steps[i - 1]) << i;
    }
  }
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back(), "") << "hidden at the end";
  log.clear();
  EXPECT_FALSE(Open("http://127.0.0.1:1/nothing"));
  EXPECT_NE(log.find("Web client couldn't open 'http://127.0.0.1:1/nothing'."), std::string::npos)
      << log;
  EXPECT_NE(log.find("Failed to connect 127.0.0.1 : "), std::string::npos) << log;
}

// Analysed and played to a device, a stream that stalls is read without waiting (the sound
// thread keeps its pace and fills in silence); the direct analysis waits for its samples.
TEST_F(StreamInput, AStreamPlayedToADeviceIsReadWithoutWaiting) {
  ASSERT_TRUE(MakeOggTone("tone-stall.ogg", 4));
  SafeStrCopy(MConfig.AudioOutputDeviceOrDriver, "default",
              sizeof MConfig.AudioOutputDeviceOrDriver);
  ASSERT_EQ(GetFileInputOpenMode(), 2) << "the output goes to a device";
  for (const auto& [mode, waits] :
       {std::pair{FILE_INPUT_ANALYSE_AND_PLAY, false}, std::pair{FILE_INPUT_ANALYSE, true}}) {
    SCOPED_TRACE(mode);
    ASSERT_TRUE(Open(Url("tone-stall.ogg"), 0, mode)) << log;
    std::vector<float> samples(4000);
    int got = 1, reads = 0;
    for (; got > 0 && reads < 20; ++reads) {
      T_ChunkInfo info;
      ChunkInfo_Init(&info);
      got = SoundModule.InputFile.ReadSampleBlocks(0, 4000, samples.data(), nullptr, &info, nullptr,
                                                   0);
    }
    ASSERT_EQ(got, 0) << "the stream stalls after its four seconds";
    const int waited = SoundModule.InputFile.GetParameterByID(22);
    if (waits) {
      EXPECT_GE(waited, 400) << "the read waited for samples";
    } else {
      EXPECT_LT(waited, 100) << "the read came back at once";
    }
    CloseAudioInputFile();
  }
  MConfig.AudioOutputDeviceOrDriver[0] = '\0';
}

// A playlist entry's stored type leads the probe of a URL whose name tells nothing.
TEST_F(StreamInput, AStoredPlaylistTypeLeadsTheProbeOfANameWithoutExtension) {
  ASSERT_TRUE(MakeOggTone("tone.ogg", 2));
  WriteWholeFile(folder.file("radio"), Url("tone.ogg") + "\r\n" + std::string(80, '#') + "\r\n");
  ASSERT_TRUE(Open(Url("radio"), AUDIO_FILE_TYPE_PLAYLIST)) << log;
  EXPECT_EQ(std::string(SoundModule.InputFile.GetFileNamePtr()), Url("tone.ogg"));
  EXPECT_NE(log.find("is just an M3U redirector"), std::string::npos) << log;
}

// Bytes of no known format: the log shows them after the probe and, when the open fails, the
// problem with the first 512 of them.
TEST_F(StreamInput, AStreamOfUnknownBytesIsDumpedIntoTheLogWhenItCannotBeOpened) {
  std::string noise;
  for (int i = 0; i < 700; ++i) noise += static_cast<char>((i * 37 + 11) & 0xFF);
  WriteWholeFile(folder.file("noise.bin"), noise);
  EXPECT_FALSE(Open(Url("noise.bin"))) << log;
  EXPECT_NE(log.find("Could not detect format from received bytes; dump below:"), std::string::npos)
      << log;
  EXPECT_NE(log.find("Problem:\r\nCould not open \"" + Url("noise.bin") + "\"\r for analysis."),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("Dump of the initial bytes below (700 bytes received, 512 bytes displayed) :"),
            std::string::npos)
      << log;
  ASSERT_EQ(dumped.size(), 2u);
  EXPECT_EQ(dumped[0], noise);
  EXPECT_EQ(dumped[1], noise.substr(0, 512));
}

TEST_F(StreamInput, AStreamOfFortyBytesIsStillOpened) {
  // A VLF-RX stream by its content type whose server sends only 40 bytes (less than a header).
  T_VtBlock block{};
  block.magic = VT_BLOCK_MAGIC;
  block.flags = VT_FORMAT_INT16;
  block.channels = 1;
  block.sampleRate = 8000;
  WriteWholeFile(folder.file("short.vt"), std::string(reinterpret_cast<const char*>(&block), 40));
  EXPECT_TRUE(Open(Url("short.vt"))) << log;
  EXPECT_NE(log.find("Didn't receive enough bytes to detect the stream format ."),
            std::string::npos)
      << log;
}

TEST_F(StreamInput, ARedirectorToAFilePathIsRefused) {
  WriteWholeFile(folder.file("local.m3u"), "/etc/passwd\r\n" + std::string(80, '#') + "\r\n");
  EXPECT_FALSE(Open(Url("local.m3u")));
  EXPECT_NE(log.find("which is not a network stream"), std::string::npos) << log;
  EXPECT_FALSE(SoundModule.InputFile.IsInputOpen());
}

TEST_F(StreamInput, StreamHeadersOutsideTheirLimitsAreRefused) {
  const struct {
    int format, channels;
    int32_t rate;
    bool accepted;
  } cases[] = {
      {VT_FORMAT_INT16, 2, 48000, true},      {VT_FORMAT_INT16, 8, 1, true},
      {VT_FORMAT_FLOAT32, 1, 10000000, true}, {VT_FORMAT_INT16, 9, 48000, false},
      {VT_FORMAT_INT16, 0, 48000, false},     {VT_FORMAT_INT16, 2, 10000001, false},
      {VT_FORMAT_INT16, 2, 0, false},         {12, 2, 48000, false},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.format) + " " + std::to_string(c.channels) + " " +
                 std::to_string(c.rate));
    T_StreamInfoRecord record{};
    record.sync = STREAM_INFO_SYNC;
    record.recordSize = sizeof record;
    record.recordType = STREAM_INFO_TYPE;
    record.block.magic = VT_BLOCK_MAGIC;
    record.block.flags = static_cast<uint32_t>(c.format);
    record.block.blockSize = 256;
    record.block.channels = static_cast<uint32_t>(c.channels);
    record.block.sampleRate = c.rate;
    record.block.rateFactor = 1.0;
    std::string bytes(reinterpret_cast<const char*>(&record), sizeof record);
    bytes += std::string(512, '\0');  // samples behind the header
    const std::string name = "header" + std::to_string(n++);
    WriteWholeFile(folder.file(name), bytes);
    char url[512];
    std::strcpy(url, Url(name).c_str());
    T_StreamProbe probe;
    probe.type = 11;  // a stream whose type the probe finds
    EXPECT_EQ(ProbeStream(url, sizeof url, &probe), c.accepted) << log;
    if (c.accepted) {
      EXPECT_EQ(probe.channels, c.channels);
      EXPECT_EQ(probe.rate, c.rate);
    }
  }
}

// An opened stream enters the address history and the device cache, and with the log option its
// received stream goes into the log file of the configured pattern at the current UTC.
TEST_F(StreamInput, AnOpenedStreamIsRememberedAndLogsIntoTheFileOfItsPattern) {
  ASSERT_TRUE(MakeOggTone("tone.ogg", 2));
  for (auto& entry : UConfig.WebStreams.URLHistory) entry[0] = '\0';
  UConfig.WebStreams.SaveURLHistory = 1;
  UConfig.WebStreams.Options |= 0x2;
  const std::string pattern = folder.file("in_<YYYY>.ogg");
  std::strcpy(UConfig.WebStreams.InputAudioLog, pattern.c_str());
  ASSERT_TRUE(Open(Url("tone.ogg"))) << log;
  const time_t now = time(nullptr);
  struct tm utc;
  gmtime_r(&now, &utc);
  const std::string logFile = folder.file("in_" + std::to_string(1900 + utc.tm_year) + ".ogg");
  EXPECT_NE(log.find("Opening stream, logfile " + logFile + " ."), std::string::npos) << log;
  EXPECT_EQ(std::string(UConfig.WebStreams.URLHistory[0]), Url("tone.ogg"));
  const T_AudioDeviceInfo* cached = CFG_FindDeviceInfo(Url("tone.ogg").c_str());
  ASSERT_NE(cached, nullptr);
  EXPECT_EQ(cached->SampleRate, 8000);
  EXPECT_EQ(cached->Channels, 1);
  EXPECT_EQ(cached->DeviceType, -5);
  UConfig.WebStreams.Options &= ~0x2;
}

}  // namespace
