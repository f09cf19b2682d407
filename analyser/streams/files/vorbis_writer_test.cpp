// The stream writer's outputs beside files: the server ring that HTTP clients take pages from
// (joined early and late, checked by ogginfo, oggdec and numpy), its cursor rules, and URL
// outputs to an independent raw TCP listener (socat) and an HTTP listener (python3) that takes
// the GET.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "analyser/streams/files/streams_test_support.h"
#include "analyser/streams/files/vorbis_file_io.h"
#include "analyser/streams/net/inet_client.h"
#include "analyser/streams/net/net_test_support.h"
#include "analyser/testing/test_tools.h"
#include "platform/files/temp_folder.h"

namespace {

using platform::files::TempFolder;

constexpr long double kStart = 1700000000.5L;
constexpr int kRate = 48000;
constexpr int kBlock = 4800;

T_ChunkInfo TimedBlock(int frames, int channels, int64_t first) {
  T_ChunkInfo info = MakeBlockInfo(frames, channels, kRate);
  info.ValidityFlags = 0x1E;
  info.UnixDateAndTime = kStart + static_cast<long double>(first) / kRate;
  return info;
}

// Writes blocks [from, to) of a 1 kHz tone on every channel.
void WriteTone(C_VorbisFileIO& writer, int channels, int fromBlock, int toBlock) {
  const std::vector<float> tone = MakeSines(kBlock * toBlock, 1, kRate, 1000.0, 0.5);
  std::vector<float> frames(static_cast<size_t>(kBlock) * channels);
  for (int b = fromBlock; b < toBlock; ++b) {
    for (int i = 0; i < kBlock; ++i) {
      for (int c = 0; c < channels; ++c) frames[i * channels + c] = tone[b * kBlock + i];
    }
    T_ChunkInfo info = TimedBlock(kBlock, channels, static_cast<int64_t>(b) * kBlock);
    ASSERT_EQ(writer.WriteSamples(frames.data(), &info), kBlock) << writer.GetLastErrorText();
  }
}

// A client of the ring: the header pages, then every page it can take.
struct RingClient {
  std::string bytes;
  int64_t cursor = 0;
  void Join(C_VorbisFileIO& feed) {
    std::vector<uint8_t> buffer(65536);
    const int n = feed.GetStreamHeaders(buffer.data(), static_cast<int>(buffer.size()), &cursor);
    ASSERT_GT(n, 0);
    bytes.append(reinterpret_cast<const char*>(buffer.data()), static_cast<size_t>(n));
  }
  void Take(C_VorbisFileIO& feed) {
    std::vector<uint8_t> buffer(65536);
    for (int n; (n = feed.GetPages(buffer.data(), 65536, &cursor)) > 0;) {
      bytes.append(reinterpret_cast<const char*>(buffer.data()), static_cast<size_t>(n));
    }
  }
};

std::string Store(const TempFolder& folder, const std::string& name, const std::string& bytes) {
  const std::string path = folder.file(name);
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// Frequency of the strongest line of a file that oggdec decodes.
std::string DecodedTone(const TempFolder& folder, const std::string& ogg) {
  const std::string wav = folder.file(ogg.substr(ogg.rfind('/') + 1) + ".wav");
  int code = -1;
  RunTool("oggdec -Q -o " + ShellQuote(wav) + " " + ShellQuote(ogg), &code);
  EXPECT_EQ(code, 0);
  const std::string program =
      "import sys, wave, numpy as np\n"
      "w = wave.open(sys.argv[1])\n"
      "a = np.frombuffer(w.readframes(w.getnframes()), np.int16).reshape(-1, w.getnchannels())\n"
      "x = a[:, 0].astype(float)[2048:]\n"
      "n = len(x)\n"
      "s = np.abs(np.fft.rfft(x * np.hanning(n)))\n"
      "k = int(np.argmax(s))\n"
      "d = 0.5 * (s[k - 1] - s[k + 1]) / (s[k - 1] - 2 * s[k] + s[k + 1])\n"
      "f = (k + d) * w.getframerate() / n\n"
      "print(w.getframerate(), w.getnchannels(), abs(f - 1000.0) <= 1.0, n > 24000)\n";
  return RunPython(program, ShellQuote(wav));
}

// ogginfo's verdict. A stream taken from a live feed has no end-of-stream pages, and one joined
// late misses the pages before it: ogginfo warns of that and of nothing else.
void ExpectTwoLogicalStreams(const std::string& path, bool cut = false, bool joinedLate = false) {
  int code = -1;
  const std::string info = RunTool("ogginfo " + ShellQuote(path), &code);
  EXPECT_NE(info.find("New logical stream (#2"), std::string::npos) << info;
  EXPECT_NE(info.find("Vorbis headers parsed"), std::string::npos) << info;
  EXPECT_EQ(info.find("ERROR"), std::string::npos) << info;
  if (!cut) {
    EXPECT_EQ(code, 0) << info;
    return;
  }
  std::istringstream lines(info);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("WARNING", 0) != 0) continue;
    const bool expected = line.find("EOS not set") != std::string::npos ||
                          (joinedLate && (line.find("sequence number gap") != std::string::npos ||
                                          line.find("discontinuity") != std::string::npos));
    EXPECT_TRUE(expected) << line;
  }
}

TEST(StreamServerRing, EarlyAndLateClientsGetStreamsThatOthersDecode) {
  TempFolder folder;
  C_VorbisFileIO feed;
  ASSERT_EQ(feed.OutOpen(nullptr, VORBIS_OPT_TIMESTAMPS, 2, kRate, 0.5f, 0.0), 1)
      << feed.GetLastErrorText();
  EXPECT_EQ(feed.IsOutputOpen(), 1);
  RingClient early, late;
  WriteTone(feed, 2, 0, 1);  // the headers come with the first timed block
  early.Join(feed);
  for (int b = 1; b < 50; ++b) {
    WriteTone(feed, 2, b, b + 1);
    early.Take(feed);
    if (b == 25) late.Join(feed);
    if (b >= 25) late.Take(feed);
  }
  feed.CloseFile(nullptr);
  for (const RingClient* client : {&early, &late}) {
    const std::string path =
        Store(folder, client == &early ? "early.ogg" : "late.ogg", client->bytes);
    ExpectTwoLogicalStreams(path, true, client == &late);
    EXPECT_EQ(DecodedTone(folder, path), "48000 2 True True\n") << path;
  }
}

TEST(StreamServerRing, CursorRules) {
  C_VorbisFileIO feed;
  ASSERT_EQ(feed.OutOpen(nullptr, 0, 1, kRate, 0.5f, 0.0), 1);
  WriteTone(feed, 1, 0, 1400);  // far more than the ring keeps
  int64_t newest = 0;
  std::vector<uint8_t> buffer(65536);
  EXPECT_GT(feed.GetStreamHeaders(buffer.data(), 65536, &newest), 0);
  ASSERT_GT(newest, 64);
  EXPECT_EQ(feed.GetStreamHeaders(buffer.data(), 10, &newest), 0);  // does not fit
  EXPECT_EQ(feed.CountPagesFrom(newest), 1);
  EXPECT_LE(feed.CountPagesFrom(0), 64);
  struct Case {
    int64_t cursor;
    int64_t after;
    bool gets;
  } cases[] = {
      {newest + 2, newest, false},      // ahead of the stream: back to the newest page
      {newest + 1, newest + 1, false},  // the next page: waits for it
      {newest, newest + 1, true},       // the newest page
      {1, newest, false},               // a header page, long gone from the ring
  };
  for (const Case& c : cases) {
    int64_t cursor = c.cursor;
    const int n = feed.GetPages(buffer.data(), 65536, &cursor);
    EXPECT_EQ(n > 0, c.gets) << c.cursor;
    EXPECT_EQ(cursor, c.after) << c.cursor;
  }
  // An old page still held: the pages from it up to the newest, in one call.
  int64_t cursor = newest - 5;
  EXPECT_EQ(feed.CountPagesFrom(cursor), 6);
  EXPECT_GT(feed.GetPages(buffer.data(), 65536, &cursor), 0);
  EXPECT_EQ(cursor, newest + 1);
}

TEST(StreamServerRing, RefusesWhatItCannotServe) {
  C_VorbisFileIO feed;
  feed.SetParameterByID(1, 7);
  EXPECT_EQ(feed.OutOpen(nullptr, 0, 1, kRate, 0.5f, 0.0), 0);
  EXPECT_EQ(feed.IsOutputOpen(), 0);
  EXPECT_NE(std::string(feed.GetLastErrorText()), "");

  // A stream log that cannot be created closes the output.
  C_VorbisFileIO logged;
  logged.SetStreamLogFile("/nonexistent-folder/log.ogg");
  EXPECT_EQ(logged.OutOpen(nullptr, 0, 1, kRate, 0.5f, 0.0), 0);
  EXPECT_EQ(logged.IsOutputOpen(), 0);
  EXPECT_EQ(std::string(logged.GetLastErrorText()), "Couldn't create stream log");
}

// Writes `seconds` of a 1500 Hz tone in blocks whose record says `rate`, timed from `first`.
int64_t WriteToneAtRate(C_VorbisFileIO& writer, double rate, double seconds, int64_t first) {
  const int block = static_cast<int>(rate / 10);
  const int frames = static_cast<int>(rate * seconds);
  const std::vector<float> tone = MakeSines(frames, 1, rate, 1500.0, 0.5);
  for (int start = 0; start + block <= frames; start += block) {
    T_ChunkInfo info = MakeBlockInfo(block, 1, rate);
    info.ValidityFlags = 0x1E;
    info.UnixDateAndTime = kStart + static_cast<long double>(first + start) / rate;
    EXPECT_EQ(writer.WriteSamples(tone.data() + start, &info), block) << writer.GetLastErrorText();
  }
  return first + frames;
}

// The rates ogginfo announces for the Vorbis streams of a file, in order ("48000 24000").
std::string AnnouncedRates(const std::string& path) {
  int code = -1;
  const std::string info = RunTool("ogginfo " + ShellQuote(path), &code);
  EXPECT_EQ(info.find("ERROR"), std::string::npos) << info;
  std::string rates;
  std::istringstream lines(info);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("Rate: ", 0) == 0) rates += (rates.empty() ? "" : " ") + line.substr(6);
  }
  return rates;
}

// An output opened with another rate than its blocks carry (the card's nominal rate while a
// 48 kS/s file is analysed) codes at the blocks' rate; a rate that changes later begins a new
// chained stream with its own headers. Files and the server ring alike.
TEST(StreamWriterRate, FollowsTheRateOfItsBlocks) {
  TempFolder folder;
  struct Case {
    const char* name;
    bool server;
    double secondRate;  // 0: no change
    const char* rates;
  } cases[] = {
      {"file.ogg", false, 0.0, "48000"},
      {"ring.ogg", true, 0.0, "48000"},
      {"changed.ogg", false, 24000.0, "48000 24000"},
      {"ring-changed.ogg", true, 24000.0, "48000 24000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder.file(c.name);
    C_VorbisFileIO writer;
    ASSERT_EQ(writer.OutOpen(c.server ? nullptr : path.c_str(), VORBIS_OPT_TIMESTAMPS, 1, 11025,
                             0.5f, 0.0),
              1)
        << writer.GetLastErrorText();
    RingClient listener;
    int64_t frames = WriteToneAtRate(writer, 48000.0, 0.1, 0);
    EXPECT_EQ(writer.GetSampleRate(), 48000.0);
    if (c.server) listener.Join(writer);
    frames = WriteToneAtRate(writer, 48000.0, 2.0, frames);
    if (c.server) listener.Take(writer);
    if (c.secondRate > 0.0) {
      WriteToneAtRate(writer, c.secondRate, 2.0, 0);
      EXPECT_EQ(writer.GetSampleRate(), c.secondRate);
      if (c.server) listener.Take(writer);
    }
    writer.CloseFile(nullptr);
    if (c.server) Store(folder, c.name, listener.bytes);
    EXPECT_EQ(AnnouncedRates(path), c.rates);
    const T_SoxTone sox = SoxRateAndTone(path);  // the first stream
    EXPECT_EQ(sox.rate, 48000);
    EXPECT_NEAR(sox.frequency, 1500.0, 1.0);
  }
}

// A port that was free a moment ago on 127.0.0.1.
int FreePort() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
  close(s);
  return ntohs(address.sin_port);
}

// Opens the URL, retrying while the listener is not up yet.
int OpenUrl(C_VorbisFileIO& writer, const std::string& url) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (writer.OutOpen(url.c_str(), VORBIS_OPT_TIMESTAMPS, 1, kRate, 0.5f, 0.0) == 1) return 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return 0;
}

void SendToneAndClose(C_VorbisFileIO& writer) {
  WriteTone(writer, 1, 0, 30);
  EXPECT_EQ(writer.GetParameterByID(10), 0);
  EXPECT_EQ(writer.CloseFile("test done"), 1);
}

// Our reader gives the time of every block as it was written.
void ExpectTimestampsReadBack(const std::string& path) {
  C_VorbisFileIO reader;
  ASSERT_EQ(reader.InOpen(path.c_str(), VORBIS_OPT_TIMESTAMPS), 1) << reader.GetLastErrorText();
  std::vector<float> samples(kBlock);
  int64_t frames = 0;
  int timed = 0;
  for (;;) {
    T_ChunkInfo info;
    ChunkInfo_Init(&info);
    const int n = reader.ReadSampleBlocks(kBlock, samples.data(), nullptr, &info);
    if (n <= 0) break;
    if (info.ValidityFlags & 0x08) {
      EXPECT_NEAR(static_cast<double>(info.UnixDateAndTime - (kStart + frames / 48000.0L)), 0.0,
                  1e-6);
      ++timed;
    }
    frames += n;
  }
  EXPECT_GE(frames, 29 * kBlock);
  EXPECT_GT(timed, 0);
}

TEST(StreamUrlOutput, RawTcpToSocat) {
  TempFolder folder;
  const std::string path = folder.file("socat.ogg");
  const int port = FreePort();
  ChildProcess socat(
      {"socat", "-u", "TCP-LISTEN:" + std::to_string(port) + ",bind=127.0.0.1", "CREATE:" + path});
  C_VorbisFileIO writer;
  ASSERT_EQ(OpenUrl(writer, "tcp://127.0.0.1:" + std::to_string(port)), 1)
      << writer.GetLastErrorText();
  SendToneAndClose(writer);
  ASSERT_TRUE(socat.wait(8000));
  ExpectTwoLogicalStreams(path);
  EXPECT_EQ(DecodedTone(folder, path), "48000 1 True True\n");
  ExpectTimestampsReadBack(path);
}

// Takes one connection, writes the request head (up to the empty line) to argv[1] and the rest
// to argv[2], answering nothing.
constexpr const char* kHttpListener = R"(
import socket, sys
s = socket.socket()
s.bind(('127.0.0.1', 0))
s.listen(1)
print('port', s.getsockname()[1], flush=True)
c, _ = s.accept()
data = b''
while True:
    chunk = c.recv(65536)
    if not chunk:
        break
    data += chunk
head, _, body = data.partition(b'\r\n\r\n')
open(sys.argv[1], 'wb').write(head)
open(sys.argv[2], 'wb').write(body)
)";

TEST(StreamUrlOutput, HttpSendsTheGetThenTheAudio) {
  TempFolder folder;
  const std::string head = folder.file("head.txt"), path = folder.file("http.ogg");
  ChildProcess listener(PythonCommand(kHttpListener, {head, path}));
  const int port = listener.read_port(5000);
  ASSERT_GT(port, 0);
  C_VorbisFileIO writer;
  ASSERT_EQ(OpenUrl(writer, "http://127.0.0.1:" + std::to_string(port) + "/feed.ogg"), 1)
      << writer.GetLastErrorText();
  SendToneAndClose(writer);
  ASSERT_TRUE(listener.wait(8000)) << listener.output();
  std::ifstream request(head);
  std::string line;
  std::getline(request, line);
  EXPECT_EQ(line.rfind("GET /feed.ogg HTTP/1.", 0), 0u) << line;
  ExpectTwoLogicalStreams(path);
  EXPECT_EQ(DecodedTone(folder, path), "48000 1 True True\n");
  ExpectTimestampsReadBack(path);
}

}  // namespace
