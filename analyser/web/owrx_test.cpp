// The web receiver against a python3 WebSocket client written here (RFC 6455, with an IMA ADPCM
// decoder of its own): the greeting, the setup message, SET answered, a tone fed by the sound
// thread's hook decoded from the audio frames, and spectrum lines peaking at the tone's column.
// Also: frames by the samples available, the eleventh address, refused WebSockets, the
// supervision, and the template pages against golden files.
#include "analyser/web/owrx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <QObject>
#include <QTimer>
#include <atomic>
#include <filesystem>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "analyser/common/clock.h"
#include "analyser/display/display_peers.h"
#include "analyser/display/display_settings.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/user_config.h"
#include "analyser/signal/chunk_info.h"
#include "analyser/spectrum/spectrum_buffer.h"
#include "analyser/spectrum/spectrum_record.h"
#include "analyser/streams/http/http_access.h"
#include "analyser/streams/http/http_application.h"
#include "analyser/streams/http/http_connection.h"
#include "analyser/streams/http/http_server.h"
#include "analyser/streams/http/http_server_log.h"
#include "analyser/streams/http/http_test_support.h"
#include "analyser/streams/net/net_test_support.h"
#include "analyser/streams/web/audio_stream_page.h"
#include "analyser/testing/test_tools.h"
#include "analyser/web/http_app.h"
#include "analyser/web/http_app_state.h"
#include "analyser/web/web_peers.h"
#include "analyser/web/owrx_state.h"
#include "analyser/web/owrx_template.h"
#include "analyser/web/web_registration.h"
#include "platform/files/temp_folder.h"

namespace {

using platform::files::TempFolder;

constexpr int kToneBin = 300;  // of 1024 bins, 10 Hz apart
constexpr float kToneLevel = -20.0f;
constexpr float kFloorLevel = -80.0f;

// The WebSocket client: loads the template (which makes the client record), opens the socket,
// says hello, sends SET, and collects audio and spectrum frames. It prints the greeting, the
// setup message, the answer to SET, the tone's frequency and SNR decoded from the audio, and the
// column, level and neighbourhood of the spectrum line's peak.
const char kClient[] = R"(
import base64, math, os, socket, struct, sys, time, urllib.request
port, setup_only = int(sys.argv[1]), len(sys.argv) > 2
page = urllib.request.urlopen('http://127.0.0.1:%d/index.wrx' % port, timeout=10).read().decode()
print('page', page.strip())
s = socket.create_connection(('127.0.0.1', port), timeout=10)
key = base64.b64encode(os.urandom(16)).decode()
s.sendall(('GET /ws/ HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n'
           'Sec-WebSocket-Key: %s\r\nSec-WebSocket-Version: 13\r\n\r\n' % key).encode())
buf = b''
while b'\r\n\r\n' not in buf:
    buf += s.recv(4096)
head, buf = buf.split(b'\r\n\r\n', 1)
print('status', head.split(b'\r\n')[0].decode())
def frame():
    global buf
    while True:
        if len(buf) >= 2:
            n, at = buf[1] & 0x7F, 2
            if n == 126 and len(buf) >= 4:
                n, at = struct.unpack('>H', buf[2:4])[0], 4
            if n < 126 or at == 4:
                if len(buf) >= at + n:
                    op, payload, buf = buf[0], buf[at:at + n], buf[at + n:]
                    return op, payload
        d = s.recv(65536)
        if not d: raise SystemExit('closed')
        buf += d
def send(text):
    data, mask = text.encode(), os.urandom(4)
    s.sendall(bytes([0x81, 0x80 | len(data)]) + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(data)))
STEPS = [7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 19, 21, 23, 25, 28, 31, 34, 37, 41, 45, 50, 55, 60,
  66, 73, 80, 88, 97, 107, 118, 130, 143, 157, 173, 190, 209, 230, 253, 279, 307, 337, 371, 408,
  449, 494, 544, 598, 658, 724, 796, 876, 963, 1060, 1166, 1282, 1411, 1552, 1707, 1878, 2066,
  2272, 2499, 2749, 3024, 3327, 3660, 4026, 4428, 4871, 5358, 5894, 6484, 7132, 7845, 8630, 9493,
  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767]
INDEX = [-1, -1, -1, -1, 2, 4, 6, 8]
class Decoder:
    def __init__(self): self.p, self.i = 0, 0
    def nibble(self, c):
        step = STEPS[self.i]
        d = step >> 3
        if c & 1: d += step >> 2
        if c & 2: d += step >> 1
        if c & 4: d += step
        self.p = max(-32768, min(32767, self.p - d if c & 8 else self.p + d))
        self.i = max(0, min(88, self.i + INDEX[c & 7]))
        return self.p
    def bytes(self, data):
        out = []
        for b in data: out += [self.nibble(b & 15), self.nibble(b >> 4)]
        return out
op, greeting = frame()
print('greeting', hex(op), greeting.decode())
send('SERVER DE CLIENT client=test type=receiver')
audio, lines, answer, setup = Decoder(), [], None, None
samples = []
# Audio and lines are counted from one second after the setup on, for three seconds.
arrivals = {'AUD ': [], 'FFT ': []}
begin = None
while setup is None or answer is None or time.monotonic() < begin + 4.0:
    op, p = frame()
    now = time.monotonic()
    if p.startswith(b'MSG ') and b'setup' in p:
        setup = p.decode()
        begin = now
        if setup_only: print('setup', setup); raise SystemExit(0)
        send('SET output_rate=12000 mod=am low_cut=-4000 high_cut=4000')
    elif p.startswith(b'MSG mod='): answer = p.decode()
    elif p.startswith(b'AUD '): samples += audio.bytes(p[4:])
    elif p.startswith(b'FFT '): lines.append(Decoder().bytes(p[4:])[10:])
    if begin is not None and now >= begin + 1.0 and p[:4] in (b'AUD ', b'FFT '):
        arrivals[p[:4].decode()].append(now)
print('setup', setup)
print('answer', answer)
t = arrivals['AUD ']
print('audio %.0f samples/s' % (512 * (len(t) - 1) / (t[-1] - t[0])))
t = arrivals['FFT ']
print('lines %.1f per s' % ((len(t) - 1) / (t[-1] - t[0])))
x = samples[4096:4096 + 12000]  # one second behind the decimator's start
crossings = [i + x[i] / (x[i] - x[i + 1]) for i in range(len(x) - 1) if x[i] <= 0 < x[i + 1]]
f = (len(crossings) - 1) * 12000 / (crossings[-1] - crossings[0])
c = [math.cos(2 * math.pi * f * i / 12000) for i in range(len(x))]
q = [math.sin(2 * math.pi * f * i / 12000) for i in range(len(x))]
a = 2 * sum(u * v for u, v in zip(x, c)) / len(x)
b = 2 * sum(u * v for u, v in zip(x, q)) / len(x)
residual = sum((u - a * v - b * w) ** 2 for u, v, w in zip(x, c, q)) / len(x)
print('tone %.2f snr %.1f' % (f, 10 * math.log10((a * a + b * b) / 2 / residual)))
line = lines[0]
peak = max(range(len(line)), key=lambda j: line[j])
print('line %d values, peak at %d level %.1f, floor %.1f' % (len(line), peak, line[peak] / 100,
      sorted(line)[len(line) // 2] / 100))
)";

// The IMA ADPCM payloads behind "AUD " in what the engine sent (server frames are unmasked).
int CountAudioFrames(const std::string& bytes) {
  int count = 0;
  size_t at = 0;
  while (at + 2 <= bytes.size()) {
    size_t n = static_cast<unsigned char>(bytes[at + 1]) & 0x7F;
    size_t head = 2;
    if (n == 126) {
      n = (static_cast<unsigned char>(bytes[at + 2]) << 8) |
          static_cast<unsigned char>(bytes[at + 3]);
      head = 4;
    }
    if (bytes.compare(at + head, 4, "AUD ") == 0 && n == 260) ++count;
    at += head + n;
  }
  return count;
}

T_ChunkInfo Chunk(int points, double rate) {
  T_ChunkInfo ci{};
  ChunkInfo_Init(&ci);
  ci.NrSamplePoints = points;
  ci.NrChannels = 1;
  ci.PrecSamplingRate = rate;
  ci.MaxSamplePoints = points;
  return ci;
}

void StoreToneSpectrum(CSpectrumBuffer* buffer) {
  T_SPECTRUM* spectrum = NewSpectrum(SPEC_DT_FLOAT_ARRAY, 1, 1024);
  spectrum->dblBinWidth_Hz = 10.0;
  spectrum->iScaleUnit = 8;  // dB
  // A peak that falls off by 3 dB per bin, as a windowed FFT shows a tone.
  for (int b = 0; b < 1024; ++b) {
    const float rise = std::max(0.0f, (kToneLevel - kFloorLevel) - 3.0f * std::abs(b - kToneBin));
    SpectrumFloats(spectrum)[b] = kFloorLevel + rise;
  }
  buffer->AddSpectrum(spectrum);
  DeleteSpectrum(&spectrum);
}

class OwrxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OWRX_Reset();
    for (T_OwrxUserKeyword& entry : OWRX_UserKeywords) entry = T_OwrxUserKeyword{};
    buffer_.Allocate(SPEC_BUFFER_MIN_RAM, nullptr, SPEC_DT_FLOAT_ARRAY, 1024, 0, 0);
    SPECDISP_Peers.SpectrumBuffer = &buffer_;
    std::snprintf(MConfig.ServerHostnameOrPublicIP, sizeof MConfig.ServerHostnameOrPublicIP,
                  "127.0.0.1");
  }
  void TearDown() override {
    server_.reset();
    SPECDISP_Peers.SpectrumBuffer = nullptr;
    OWRX_Reset();
  }
  void Start() {
    server_ = std::make_unique<ServerForTest>(root_.path());
    HttpSrv_SetApplication(HttpApp_AnalyserApplication());
  }
  std::string Golden(const std::string& name) {
    return ReadWholeFile(std::string(STATION_SOURCE_DIR) + "/analyser/web/testdata/" + name);
  }

  TempFolder root_;
  CSpectrumBuffer buffer_;
  std::unique_ptr<ServerForTest> server_;
};

TEST_F(OwrxTest, ThreadsFeedTheRingWhileAPythonClientGetsSetupAudioAndSpectra) {
  StoreToneSpectrum(&buffer_);
  WriteWholeFile(root_.file("index.wrx"), "id=%[CLIENT_ID]\n");
  Start();
  // The sound thread's part, in real time once the client record exists: a 1 kHz tone at
  // 44.1 kS/s (no whole decimation ratio gives the 12000 S/s the client asks for), 2205 points a
  // block, and a spectrum every 40 ms, faster than the waterfall's 10 lines a second.
  std::atomic<bool> stop{false};
  std::thread sound([&] {
    constexpr double kRate = 44100.0;
    const int points = 2205;
    std::vector<float> block(points);
    long n = 0;
    int64_t spectra = 0;
    std::chrono::steady_clock::time_point start{};
    while (!stop.load()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));  // the card's pace
      if (OWRX_ClientCount() == 0) continue;
      if (start == std::chrono::steady_clock::time_point{})
        start = std::chrono::steady_clock::now();
      const double elapsed =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      while (n + points <= elapsed * kRate) {
        for (int i = 0; i < points; ++i, ++n) {
          block[i] = 0.5f * static_cast<float>(std::sin(2 * M_PI * 1000.0 * n / kRate));
        }
        const T_ChunkInfo ci = Chunk(points, kRate);
        OWRX_FeedAudio(block.data(), &ci);
      }
      for (; spectra < elapsed * 25.0; ++spectra) StoreToneSpectrum(&buffer_);
    }
  });
  const CommandResult run =
      ServeWhile(PythonCommand(kClient, {std::to_string(server_->port())}), 60000);
  stop = true;
  sound.join();
  ASSERT_EQ(run.exitCode, 0) << run.output;
  char id[33];
  OWRX_ClientIdOf(0x0100007F, id);
  const std::string& out = run.output;
  EXPECT_NE(out.find("page id=" + std::string(id)), std::string::npos) << out;
  EXPECT_NE(out.find("status HTTP/1.1 101"), std::string::npos) << out;
  EXPECT_NE(out.find("greeting 0x82 CLIENT DE SERVER openwebrx.py"), std::string::npos) << out;
  // A display of 1024 bins is announced as lines of 502 points over its whole span.
  EXPECT_NE(out.find("setup MSG spectrum_center_freq=5115 spectrum_bandwidth=10230 "
                     "fft_size=502 fft_fps=10 "),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("audio_compression=adpcm fft_compression=adpcm max_clients=10 setup"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("answer MSG mod=am low_cut=-4000 high_cut=4000 audio_offs=0 vfo_freq="),
            std::string::npos)
      << out;
  double tone = 0, snr = 0;
  ASSERT_EQ(std::sscanf(out.c_str() + out.find("tone "), "tone %lf snr %lf", &tone, &snr), 2);
  EXPECT_NEAR(tone, 1000.0, 1.0) << out;
  EXPECT_GT(snr, 20.0) << out;
  int values = 0, peak = 0;
  double level = 0, floor = 0;
  ASSERT_EQ(std::sscanf(out.c_str() + out.find("line "),
                        "line %d values, peak at %d level %lf, floor %lf", &values, &peak, &level,
                        &floor),
            4)
      << out;
  EXPECT_EQ(values, 502);
  // The peak stands where the announced grid puts the tone's frequency (bin 300: 3000 Hz).
  const double step = 10230.0 / (values - 1);
  EXPECT_NEAR(5115 - 10230 / 2 + peak * step, kToneBin * 10.0, step) << out;
  EXPECT_NEAR(level, kToneLevel, 3.0);  // the coarser grid's steep sides cost ADPCM a little
  double audioRate = 0, linesPerSecond = 0;
  ASSERT_EQ(std::sscanf(out.c_str() + out.find("audio "), "audio %lf", &audioRate), 1) << out;
  ASSERT_EQ(std::sscanf(out.c_str() + out.find("lines "), "lines %lf", &linesPerSecond), 1);
  EXPECT_NEAR(audioRate, 12000.0, 600.0) << out;  // the rate the client asked for
  EXPECT_NEAR(linesPerSecond, 10.0, 2.0) << out;  // the announced fft_fps
  EXPECT_NEAR(floor, kFloorLevel, 2.0);
  const T_OwrxClient* client = OWRX_FindClient(0x0100007F);
  ASSERT_NE(client, nullptr);
  EXPECT_EQ(client->modulation, 2);
  EXPECT_EQ(client->changedByClient, 1);
}

// While hostile clients hold the server (stream listeners, uploads that never go on, downloads
// never read), a browser still loads the web receiver's page and gets its setup message: streams
// cannot take the slots kept for pages and the web receiver, and slow hogs go for them.
TEST_F(OwrxTest, TheWebReceiverConnectsWhileHogsHoldTheServer) {
  WriteWholeFile(root_.file("index.wrx"), "id=%[CLIENT_ID]\n");
  WriteWholeFile(root_.file("big.bin"), std::string(32 << 20, 'b'));
  TTestClock clock(1.7e9);
  Start();
  HttpApp_Peers.AudioStreamPage = HttpApp_AudioStreamPage;
  CommandResult receiver;
  const std::string hogs = RunWhileHogsHold(&clock, server_->port(), "/big.bin", [&] {
    receiver = ServeWhile(PythonCommand(kClient, {std::to_string(server_->port()), "setup"}));
  });
  HttpApp_Peers.AudioStreamPage = nullptr;
  EXPECT_NE(hogs.find("streams 14 refused 6\n"), std::string::npos) << hogs;
  EXPECT_EQ(receiver.exitCode, 0) << receiver.output;
  EXPECT_NE(receiver.output.find("greeting 0x82 CLIENT DE SERVER openwebrx.py"), std::string::npos)
      << receiver.output;
  EXPECT_NE(receiver.output.find("setup MSG spectrum_center_freq="), std::string::npos)
      << receiver.output;
}

TEST_F(OwrxTest, AudioFramesGoOutOnlyForWhole512Samples) {
  PairedConnection pair;
  char id[33];
  ASSERT_NE(OWRX_AddClient(pair.connection, id), nullptr);
  std::vector<float> samples(1024, 0.25f);
  T_ChunkInfo ci = Chunk(511, 12000.0);  // ratio 1: written as they come
  OWRX_FeedAudio(samples.data(), &ci);
  OWRX_ServiceClient(pair.connection);
  EXPECT_EQ(CountAudioFrames(pair.received()), 0);
  ci = Chunk(513, 12000.0);
  OWRX_FeedAudio(samples.data(), &ci);
  OWRX_ServiceClient(pair.connection);
  EXPECT_EQ(CountAudioFrames(pair.received()), 2);
  EXPECT_EQ(OWRX_State.clients[0].audioReadPosition, 1024);
  // Values beyond full scale are clamped, not wrapped.
  samples.assign(4, 1.5f);
  samples[1] = -1.5f;
  ci = Chunk(4, 12000.0);
  OWRX_FeedAudio(samples.data(), &ci);
  EXPECT_EQ(OWRX_State.audioRing[1024].load(), 32767);
  EXPECT_EQ(OWRX_State.audioRing[1025].load(), -32768);
}

TEST_F(OwrxTest, SetNeedsABlankAndChangesOnlyWhatDiffers) {
  PairedConnection pair;
  char id[33];
  T_OwrxClient* client = OWRX_AddClient(pair.connection, id);
  ASSERT_NE(client, nullptr);
  EXPECT_EQ(OWRX_ParseSetCommand(client, "mod=am low_cut=-4000 high_cut=4000"), 0);
  EXPECT_EQ(client->modulation, 1);
  EXPECT_EQ(client->changedByClient, 0);
  client->idleMinutes = 7;
  EXPECT_EQ(OWRX_ParseSetCommand(client, " mod=am low_cut=-4000\thigh_cut=4000 output_rate=24000"),
            4);
  EXPECT_EQ(client->modulation, 2);
  EXPECT_EQ(client->lowCut, -4000);
  EXPECT_EQ(client->highCut, 4000);
  EXPECT_EQ(client->outputRate, 24000);
  EXPECT_EQ(client->changedByClient, 1);
  EXPECT_EQ(client->idleMinutes, 0);
  EXPECT_EQ(OWRX_State.audioTargetRate.load(), 24000);
}

TEST_F(OwrxTest, TheEleventhAddressGetsNoSlotAndAnUnknownWebSocketIsRefused) {
  WriteWholeFile(root_.file("index.wrx"), "[%[CLIENT_ID]]");
  Start();
  std::vector<std::string> ids;
  for (int host = 2; host <= 12; ++host) {
    const std::string address = "127.0.0." + std::to_string(host);
    ids.push_back(ServeWhile({"curl", "-s", "--max-time", "10", "--interface", address,
                              server_->url("/index.wrx")})
                      .output);
  }
  for (int i = 0; i < 10; ++i) EXPECT_EQ(ids[i].size(), 34u) << ids[i];
  EXPECT_EQ(ids[10], "[]");
  EXPECT_EQ(OWRX_CountClients(), 10);
  // The same address again: the same id.
  EXPECT_EQ(ServeWhile({"curl", "-s", "--max-time", "10", "--interface", "127.0.0.2",
                        server_->url("/index.wrx")})
                .output,
            ids[0]);
  // A WebSocket from an address that never loaded a template is refused before the upgrade, and
  // at once, instead of 101 and silence.
  const char program[] = R"(
import socket, sys
s = socket.create_connection(('127.0.0.1', int(sys.argv[1])), timeout=3)
s.sendall(b'GET /ws/ HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n'
          b'Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n')
data = b''
try:
    while True:
        d = s.recv(4096)
        if not d: break
        data += d
except socket.timeout:
    pass
head, _, rest = data.partition(b'\r\n\r\n')
print(head.split(b'\r\n')[0].decode(), len(rest))
)";
  const CommandResult refused =
      ServeWhile(PythonCommand(program, {std::to_string(server_->port())}));
  EXPECT_EQ(refused.output, "HTTP/1.1 403 Forbidden 35\n");
  EXPECT_TRUE(ServerLogged("hasn't loaded our Javascript"));
}

TEST_F(OwrxTest, SupervisionDropsSilentClientsAndForgetsClosedOnes) {
  TTestClock clock(1.7e9);
  PairedConnection pair;
  char id[33];
  T_OwrxClient* client = OWRX_AddClient(pair.connection, id);
  ASSERT_NE(client, nullptr);
  for (int i = 0; i < 5; ++i) {
    clock.advance(11.0);
    OWRX_Supervise();
  }
  EXPECT_EQ(client->state, OWRX_OPENED_ROOT);  // 55 s idle
  EXPECT_TRUE(ServerLogged("loads slowly (since 55 seconds)"));
  clock.advance(11.0);
  OWRX_Supervise();
  EXPECT_EQ(client->state, OWRX_PASSIVE);
  EXPECT_FALSE(pair.open());
  EXPECT_NE(pair.received().find("504"), std::string::npos);
  EXPECT_EQ(OWRX_ClientCount(), 0);
}

TEST_F(OwrxTest, TheMainTimerTunesToAClientsRequestOnEvery32ndTick) {
  TTestClock clock(1.7e9);
  PairedConnection pair;
  char id[33];
  T_OwrxClient* client = OWRX_AddClient(pair.connection, id);
  ASSERT_NE(client, nullptr);
  static std::vector<double> tuned;
  tuned.clear();
  OWRX_Peers.SetVfoFrequency = [](double hz) { tuned.push_back(hz); };
  const T_HttpServerStats before = HttpSrv_GetStats();
  HttpSrv_SetOptions(before.options | HTTPSRV_OPT_REMOTE_RADIO, before.bandwidthLimit);
  client->vfoHz = 7'100'000;
  client->vfoRequestPending = 1;
  HttpApp_State.mainTimerTicks = 0;
  for (int tick = 1; tick < 32; ++tick) HttpApp_OnMainTimer(1.7e9);
  EXPECT_TRUE(tuned.empty());
  EXPECT_EQ(client->vfoRequestPending, 1);
  HttpApp_OnMainTimer(1.7e9);
  EXPECT_EQ(tuned, std::vector<double>{7'100'000.0});
  EXPECT_EQ(client->vfoRequestPending, 0);
  OWRX_Peers.SetVfoFrequency = nullptr;
  HttpSrv_SetOptions(before.options, before.bandwidthLimit);
}

TEST_F(OwrxTest, TemplatesAgainstGoldenFiles) {
  WriteWholeFile(root_.file("page.wrx"), Golden("page.wrx"));
  std::snprintf(OWRX_UserKeywords[0].keyword, OWRX_KEYWORD_SIZE, "RX_TITLE");
  std::snprintf(OWRX_UserKeywords[0].text, OWRX_TEXT_SIZE, "Meteor station");
  std::snprintf(OWRX_UserKeywords[1].keyword, OWRX_KEYWORD_SIZE, "START_MOD");
  std::snprintf(OWRX_UserKeywords[1].text, OWRX_TEXT_SIZE, "fm");
  std::snprintf(OWRX_UserKeywords[2].keyword, OWRX_KEYWORD_SIZE, "MY_NOTE");
  std::snprintf(OWRX_UserKeywords[2].text, OWRX_TEXT_SIZE, "hello <b>listener</b>");
  std::snprintf(OWRX_UserKeywords[3].keyword, OWRX_KEYWORD_SIZE, "CLIENT_ID2");
  std::snprintf(OWRX_UserKeywords[3].text, OWRX_TEXT_SIZE, "never");
  Start();
  std::string expected = Golden("page.html");
  char id[33];
  OWRX_ClientIdOf(0x0100007F, id);
  expected.replace(expected.find("$ID"), 3, id);
  expected.replace(expected.find("$PORT"), 5, std::to_string(server_->port()));
  EXPECT_EQ(ServeWhile({"curl", "-s", "--max-time", "10", server_->url("/page.wrx")}).output,
            expected);
  // A parent step in the path is refused before any page.
  EXPECT_EQ(ServeWhile({"curl", "-s", "--path-as-is", "-o", "/dev/null", "-w", "%{http_code}",
                        server_->url("/../x.wrx")})
                .output,
            "400");
}

TEST_F(OwrxTest, TheConfigurationFileKeepsQuotesTabsAndBackslashes) {
  const std::string texts[] = {"say \"hi\"", "a\tb", "c:\\dir\\", "plain"};
  for (int i = 0; i < 4; ++i) {
    std::snprintf(OWRX_UserKeywords[i].keyword, OWRX_KEYWORD_SIZE, "KEY_%d", i);
    std::snprintf(OWRX_UserKeywords[i].text, OWRX_TEXT_SIZE, "%s", texts[i].c_str());
  }
  const std::string path = root_.file("qx_webrx_config.txt");
  ASSERT_TRUE(OWRX_SaveConfig(path.c_str()));
  const std::string file = ReadWholeFile(path);
  EXPECT_NE(file.find("[WRX_KEYWORDS]\r\nKEY_0 = \"say \\\"hi\\\"\"\r\n"), std::string::npos)
      << file;
  for (T_OwrxUserKeyword& entry : OWRX_UserKeywords) entry = T_OwrxUserKeyword{};
  EXPECT_EQ(OWRX_LoadConfig(path.c_str()), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(std::string(OWRX_UserKeywords[i].keyword), "KEY_" + std::to_string(i));
    EXPECT_EQ(std::string(OWRX_UserKeywords[i].text), texts[i]);
  }
}

// Windows-1252 texts whose bytes look like UTF-8 sequences (the reader drops those), the euro
// sign and an undefined position come back from the file; it holds ASCII only.
TEST_F(OwrxTest, TheConfigurationFileKeepsEveryWindows1252Character) {
  const std::string texts[] = {"\xE9\x92t\xE9", "\xC3\xAB", "5 \x80", "\x81\xFF",
                               "\xF0\x9F\x98\x80"};
  for (int i = 0; i < 5; ++i) {
    std::snprintf(OWRX_UserKeywords[i].keyword, OWRX_KEYWORD_SIZE, "KEY_%d", i);
    std::snprintf(OWRX_UserKeywords[i].text, OWRX_TEXT_SIZE, "%s", texts[i].c_str());
  }
  const std::string path = root_.file("qx_webrx_config.txt");
  ASSERT_TRUE(OWRX_SaveConfig(path.c_str()));
  const std::string file = ReadWholeFile(path);
  EXPECT_NE(file.find("KEY_2 = \"5 \\u20AC\"\r\n"), std::string::npos) << file;
  EXPECT_TRUE(std::all_of(file.begin(), file.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x80;
  })) << file;
  for (T_OwrxUserKeyword& entry : OWRX_UserKeywords) entry = T_OwrxUserKeyword{};
  EXPECT_EQ(OWRX_LoadConfig(path.c_str()), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(std::string(OWRX_UserKeywords[i].text), texts[i]) << i;
}

// The test page in headless Chromium: the keywords substituted, the greeting and the setup
// received, audio and spectrum frames counted, the spectrum painted into the canvas, and the
// interpreter page answering inside the iframe only while it is allowed.
TEST_F(OwrxTest, ThreadsChromiumRunsTheTestPage) {
  if (RunCommand("command -v chromium").exitCode != 0) GTEST_SKIP() << "no chromium";
  StoreToneSpectrum(&buffer_);
  for (const char* name : {"webrx_test.wrx", "webrx_test.js"}) {
    WriteWholeFile(root_.file(name), Golden(name));
  }
  std::snprintf(OWRX_UserKeywords[0].keyword, OWRX_KEYWORD_SIZE, "RX_TITLE");
  std::snprintf(OWRX_UserKeywords[0].text, OWRX_TEXT_SIZE, "Test receiver");
  // The page's load event waits for an image that a helper answers after 3 s, so the page runs
  // that long in real time before Chromium dumps or shoots it (three page loads).
  const int delayPort = FreePort();
  std::snprintf(OWRX_UserKeywords[1].keyword, OWRX_KEYWORD_SIZE, "LOAD_DELAY_URL");
  std::snprintf(OWRX_UserKeywords[1].text, OWRX_TEXT_SIZE, "http://127.0.0.1:%d/x.png", delayPort);
  const char delayer[] = R"(
import socket, sys, time
server = socket.socket()
server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
server.bind(('127.0.0.1', int(sys.argv[1])))
server.listen(4)
server.settimeout(90)
for _ in range(3):
    c, _ = server.accept()
    c.recv(4096)
    time.sleep(3)
    c.sendall(b'HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n')
    c.close()
)";
  std::thread delay([&] {
    std::string command = "python3 -c " + ShellQuote(delayer) + " " + std::to_string(delayPort);
    RunCommand(command);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  Start();
  std::atomic<bool> stop{false};
  std::thread sound([&] {
    std::vector<float> block(960, 0.0f);  // 20 ms: about real time, as a sound card delivers
    while (!stop.load()) {
      if (OWRX_ClientCount() > 0) {
        const T_ChunkInfo ci = Chunk(960, 48000.0);
        OWRX_FeedAudio(block.data(), &ci);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  // Spectra keep coming while the page runs, so its canvas fills.
  QTimer spectra;
  QObject::connect(&spectra, &QTimer::timeout, [&] { StoreToneSpectrum(&buffer_); });
  spectra.start(20);
  const std::string shot = root_.file("shot.png");
  const auto Chromium = [&](const std::vector<std::string>& what) {
    std::vector<std::string> arguments{"chromium",
                                       "--headless",
                                       "--no-sandbox",
                                       "--disable-gpu",
                                       "--virtual-time-budget=1000",
                                       "--window-size=600,300"};
    arguments.insert(arguments.end(), what.begin(), what.end());
    arguments.push_back(server_->url("/webrx_test.wrx"));
    return ServeWhile(arguments, 60000);
  };
  HttpSrv_SetOptions(HTTPSRV_OPT_INTERPRETER_PAGES, 0);
  const std::string dom = Chromium({"--dump-dom"}).output;
  const CommandResult screenshot = Chromium({"--screenshot=" + shot});
  HttpSrv_SetOptions(0, 0);
  OWRX_Reset();
  const std::string off = Chromium({"--dump-dom"}).output;
  spectra.stop();
  stop = true;
  sound.join();
  delay.join();
  EXPECT_NE(dom.find("<title>Test receiver</title>"), std::string::npos) << dom;
  // A display of 1024 bins: lines of 502 points over the whole span.
  EXPECT_NE(dom.find("<div id=\"start\">ssb 0 502</div>"), std::string::npos) << dom;
  EXPECT_NE(dom.find("<div id=\"greeting\">CLIENT DE SERVER openwebrx.py</div>"), std::string::npos)
      << dom;
  EXPECT_NE(dom.find("fft_size=502"), std::string::npos) << dom;
  int aud = 0, fft = 0;
  std::sscanf(dom.c_str() + dom.find("<div id=\"aud\">"), "<div id=\"aud\">%d", &aud);
  std::sscanf(dom.c_str() + dom.find("<div id=\"fftcount\">"), "<div id=\"fftcount\">%d", &fft);
  EXPECT_GT(aud, 0) << dom;
  EXPECT_GT(fft, 0) << dom;
  EXPECT_NE(dom.find("<div id=\"ifunc\">x=3</div>"), std::string::npos) << dom;
  EXPECT_NE(off.find("<div id=\"ifunc\">none</div>"), std::string::npos) << off;
  // The tone's column is brighter than its surroundings in the canvas rows painted.
  ASSERT_TRUE(std::filesystem::exists(shot)) << screenshot.output;
  const auto Grey = [&](int x, int y) {
    const CommandResult pixel =
        RunCommand("convert " + shot + " -crop 1x1+" + std::to_string(x) + "+" + std::to_string(y) +
                   " -format '%[fx:int(255*r)]' info:");
    return std::atoi(pixel.output.c_str());
  };
  // The tone's column: its frequency on the grid of 502 points over the 10230 Hz span.
  const int tone = static_cast<int>(std::lround(kToneBin * 10.0 / (10230.0 / 501)));
  EXPECT_GT(Grey(tone, 0), Grey(tone - 40, 0) + 60);
  EXPECT_GT(Grey(tone, 0), Grey(tone + 40, 0) + 60);
}

}  // namespace
