// "_audiostream.ogg" on the built-in server: a 1 kHz tone fed in real time, fetched by curl from
// the start and by a second curl that joins late; ogginfo, oggdec and numpy judge what they got.
// The stream server log follows the connections.
#include "analyser/streams/web/audio_stream_page.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "analyser/streams/files/streams_test_support.h"
#include "analyser/streams/files/vorbis_file_io.h"
#include "analyser/streams/http/http_server.h"
#include "analyser/streams/http/http_application.h"
#include "analyser/streams/http/http_test_support.h"
#include "analyser/streams/net/net_test_support.h"
#include "analyser/testing/test_tools.h"
#include "analyser/streams/web/analyser_web.h"
#include "analyser/streams/web/stream_server_log.h"
#include "event_wait.h"
#include "platform/files/temp_folder.h"

namespace {

using platform::files::TempFolder;
using Clock = std::chrono::steady_clock;

constexpr int kRate = 48000;
constexpr int kBlock = 2400;  // 50 ms

// Feeds the tone into the feed as time passes, in 50 ms blocks with valid time.
struct ToneFeeder {
  C_VorbisFileIO& feed;
  Clock::time_point start = Clock::now();
  int64_t written = 0;
  std::vector<float> frames = std::vector<float>(2 * kBlock);
  void Catch_up() {
    const double due = std::chrono::duration<double>(Clock::now() - start).count() * kRate;
    while (written + kBlock <= due) {
      for (int i = 0; i < kBlock; ++i) {
        const float v =
            static_cast<float>(0.5 * std::sin(2 * M_PI * 1000.0 * (written + i) / kRate));
        frames[2 * i] = frames[2 * i + 1] = v;
      }
      T_ChunkInfo info = MakeBlockInfo(kBlock, 2, kRate);
      info.ValidityFlags = 0x1E;
      info.UnixDateAndTime = 1700000000.0L + static_cast<long double>(written) / kRate;
      EXPECT_EQ(feed.WriteSamples(frames.data(), &info), kBlock);
      written += kBlock;
    }
  }
};

std::string OgginfoWarnings(const std::string& path, int* code) {
  const std::string info = RunTool("ogginfo " + ShellQuote(path), code);
  EXPECT_NE(info.find("New logical stream (#2"), std::string::npos) << info;
  EXPECT_NE(info.find("Vorbis headers parsed"), std::string::npos) << info;
  EXPECT_EQ(info.find("ERROR"), std::string::npos) << info;
  std::string warnings;
  std::istringstream lines(info);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("WARNING", 0) == 0) warnings += line + "\n";
  }
  return warnings;
}

std::string Tone(const std::string& ogg) {
  const std::string wav = ogg + ".wav";
  int code = -1;
  RunTool("oggdec -Q -o " + ShellQuote(wav) + " " + ShellQuote(ogg), &code);
  EXPECT_EQ(code, 0);
  const std::string program =
      "import sys, wave, numpy as np\n"
      "w = wave.open(sys.argv[1])\n"
      "a = np.frombuffer(w.readframes(w.getnframes()), np.int16).reshape(-1, w.getnchannels())\n"
      "x = a[:, 0].astype(float)[2048:]\n"
      "s = np.abs(np.fft.rfft(x * np.hanning(len(x))))\n"
      "k = int(np.argmax(s))\n"
      "d = 0.5 * (s[k - 1] - s[k + 1]) / (s[k - 1] - 2 * s[k] + s[k + 1])\n"
      "f = (k + d) * w.getframerate() / len(x)\n"
      "print(w.getframerate(), w.getnchannels(), abs(f - 1000.0) <= 1.0, len(x) > 48000)\n";
  return RunPython(program, ShellQuote(wav));
}

TEST(AudioStreamPage, CurlFetchesTheToneFromTheStartAndWhenJoiningLate) {
  TempFolder folder;
  ServerForTest server(folder.path());
  HttpSrv_SetApplication(AnalyserWeb_Application());
  C_VorbisFileIO feed;
  // Opened with the card's nominal rate while the tap carries 48 kS/s: the stream announces the
  // rate of its samples.
  ASSERT_EQ(feed.OutOpen(nullptr, VORBIS_OPT_TIMESTAMPS, 2, 11025, 0.5f, 0.0), 1);
  HttpApp_SetAudioStreamFeed(&feed);
  StreamServerLog_Clear();
  const int64_t firstLine = StreamServerLog_Total();
  ToneFeeder feeder{feed};
  feeder.Catch_up();
  platform::testing::RunEventsFor(100);
  feeder.Catch_up();

  const std::string early = folder.file("early.ogg"), late = folder.file("late.ogg");
  ChildProcess first(
      {"curl", "-s", "--max-time", "5", "-o", early, server.url("/_audiostream.ogg")});
  ChildProcess* second = nullptr;
  const Clock::time_point begin = Clock::now();
  platform::testing::RunEventsUntil(
      [&] {
        feeder.Catch_up();
        if (second == nullptr && Clock::now() - begin > std::chrono::milliseconds(2000)) {
          second = new ChildProcess(
              {"curl", "-s", "--max-time", "3", "-o", late, server.url("/_audiostream.ogg")});
        }
        const bool firstDone = !first.running();
        return firstDone && second != nullptr && !second->running();
      },
      15000);
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(first.running());
  EXPECT_FALSE(second->running());
  delete second;
  platform::testing::RunEventsFor(200);  // the server sees both clients go
  HttpApp_SetAudioStreamFeed(nullptr);
  feed.CloseFile(nullptr);

  for (const std::string& path : {early, late}) {
    int code = -1;
    const std::string warnings = OgginfoWarnings(path, &code);
    // A live stream has no end, and a late client misses the pages before it joined.
    std::istringstream lines(warnings);
    for (std::string line; std::getline(lines, line);) {
      const bool expected =
          line.find("EOS not set") != std::string::npos ||
          (path == late && (line.find("sequence number gap") != std::string::npos ||
                            line.find("discontinuity") != std::string::npos));
      EXPECT_TRUE(expected) << path << ": " << line;
    }
    EXPECT_EQ(Tone(path), "48000 2 True True\n") << path;
  }
  std::string log;
  for (int64_t n = firstLine; n < StreamServerLog_Total(); ++n)
    log += StreamServerLog_Line(n) + std::string("\n");
  EXPECT_NE(log.find("initial headers ok, 48000 samples/sec"), std::string::npos) << log;
  EXPECT_NE(log.find("Disconnected from 127.0.0.1:"), std::string::npos) << log;
  EXPECT_NE(log.find("Byte sent"), std::string::npos) << log;
}

TEST(AudioStreamPage, ClientBeforeTheHeadersIsToldToWait) {
  TempFolder folder;
  ServerForTest server(folder.path());
  HttpSrv_SetApplication(AnalyserWeb_Application());
  C_VorbisFileIO feed;
  ASSERT_EQ(feed.OutOpen(nullptr, VORBIS_OPT_TIMESTAMPS, 1, kRate, 0.5f, 0.0), 1);
  HttpApp_SetAudioStreamFeed(&feed);
  const int64_t firstLine = StreamServerLog_Total();
  const CommandResult got = ServeWhile({"curl", "-s", "--max-time", "1", "-o",
                                        folder.file("none.ogg"), server.url("/_AudioStream.ogg")},
                                       8000);
  ASSERT_GT(StreamServerLog_Total(), firstLine);
  EXPECT_NE(std::string(StreamServerLog_Line(firstLine)).find("initial headers n/a, pse wait"),
            std::string::npos);
  EXPECT_EQ(got.exitCode, 28) << got.output;  // the stream has no end: curl's time ran out
  EXPECT_EQ(HttpApp_GetStreamPagesPending(nullptr), 0);
  HttpApp_SetAudioStreamFeed(nullptr);
}

// Hostile clients at once (20 stream listeners, 20 uploads that never go on, 20 downloads of a
// large file never read): streams take at most the slots left to them, the others are kept for
// pages, and once the server's clock has moved on curl gets a page at once: the slowest hog goes
// for it.
TEST(AudioStreamPage, StreamsLeaveSlotsForPagesAndHogsGoForThem) {
  TempFolder folder;
  WriteWholeFile(folder.file("page.html"), "the page");
  WriteWholeFile(folder.file("big.bin"), std::string(64 << 20, 'b'));
  TTestClock clock(1.7e9);
  ServerForTest server(folder.path());
  HttpSrv_SetApplication(AnalyserWeb_Application());
  C_VorbisFileIO feed;
  ASSERT_EQ(feed.OutOpen(nullptr, 0, 1, kRate, 0.5f, 0.0), 1);
  HttpApp_SetAudioStreamFeed(&feed);
  CommandResult page;
  Clock::duration took{};
  const std::string hogs = RunWhileHogsHold(&clock, server.port(), "/big.bin", [&] {
    const Clock::time_point begin = Clock::now();
    page = ServeWhile({"curl", "-s", "--max-time", "10", server.url("/page.html")});
    took = Clock::now() - begin;
  });
  EXPECT_NE(hogs.find("streams 14 refused 6\n"), std::string::npos) << hogs;
  EXPECT_EQ(page.output, "the page");
  EXPECT_LT(took, std::chrono::seconds(2));
  EXPECT_TRUE(ServerLogged("evicted (slow, to make room for a new one)"));
  EXPECT_TRUE(ServerLogged("AudioStreamServer: refused 127.0.0.1:"));
  HttpApp_SetAudioStreamFeed(nullptr);
}

TEST(StreamServerLog, KeepsTheLatestLinesWithTheirTime) {
  StreamServerLog_Clear();
  const int64_t first = StreamServerLog_Total();
  for (int i = 0; i < 510; ++i) StreamServerLog_Add("line %d", i);
  EXPECT_EQ(StreamServerLog_Line(first + 9), nullptr);  // pushed out
  const std::string kept = StreamServerLog_Line(first + 10);
  EXPECT_EQ(kept.substr(kept.size() - 8), " line 10");
  EXPECT_EQ(kept[4], '-');
  EXPECT_EQ(kept.size(), std::string("YYYY-MM-DD hh:mm:ss.s line 10").size());
  EXPECT_EQ(StreamServerLog_Line(first + 510), nullptr);
  StreamServerLog_Clear();
  EXPECT_EQ(StreamServerLog_Line(first + 509), nullptr);
}

}  // namespace
