// The socket functions and the stream client against python3 servers on loopback: requests,
// response headers, raw TCP, sends, failures, and the audio file facade reading http:// and
// tcp:// streams.
#include "analyser/streams/net/inet_client.h"

#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "analyser/testing/test_tools.h"
#include "analyser/streams/files/any_audio_file_io.h"
#include "analyser/streams/net/inet_base64.h"
#include "analyser/streams/net/inet_errors.h"
#include "analyser/streams/net/inet_sockets.h"
#include "analyser/streams/net/net_test_support.h"
#include "analyser/streams/files/streams_test_support.h"
#include "platform/files/temp_folder.h"

namespace {

using platform::files::TempFolder;

// One connection: for "http" it reads the request header first; then it sends the parts
// (base64, or "@" and a file name), `gap` seconds apart, half-closes, and reports the request
// and the number of bytes that came after it.
const char kCannedServer[] = R"(
import base64, socket, sys, time
mode, gap = sys.argv[1], float(sys.argv[3])
parts = [open(p[1:], 'rb').read() if p.startswith('@') else base64.b64decode(p)
         for p in sys.argv[2].split(',') if p]
s = socket.socket(); s.bind(('127.0.0.1', 0)); s.listen(1)
print('port', s.getsockname()[1], flush=True)
c, _ = s.accept()
request = b''
while mode == 'http' and b'\r\n\r\n' not in request:
    d = c.recv(4096)
    if not d: break
    request += d
for i, p in enumerate(parts):
    if i and gap: time.sleep(gap)
    c.sendall(p)
c.shutdown(socket.SHUT_WR)
c.settimeout(5)
rest = b''
try:
    while True:
        d = c.recv(65536)
        if not d: break
        rest += d
except OSError:
    pass
print('request', request.hex())
print('received', len(rest))
)";

// The output room of twice the text plus 16 exceeds what the encoder asks for, and the last
// argument 0 keeps line breaks out. Base64 has no comma in its alphabet, so the server script can
// split the joined parts on commas.
std::string Base64(const std::string& text) {
  std::vector<char> out(text.size() * 2 + 16);
  const int n =
      INET_Base64Encode(reinterpret_cast<const unsigned char*>(text.data()),
                        static_cast<int>(text.size()), out.data(), static_cast<int>(out.size()), 0);
  return std::string(out.data(), static_cast<size_t>(n));
}

// The order of the two members matters: the process has to be running before the port can be read
// from its output. The script prints the port only after listen, so a client may connect as soon
// as the constructor is done.
struct Canned {
  ChildProcess server;
  int port;
  Canned(const char* mode, const std::vector<std::string>& parts, double gap = 0.0)
      : server(PythonCommand(kCannedServer, {mode, Join(parts), std::to_string(gap)})),
        port(server.read_port(5000)) {}
  // An empty list gives an empty argument, which the script turns into no parts at all: it then
  // sends nothing and half-closes right after the accept (for "http", after the request).
  static std::string Join(const std::vector<std::string>& parts) {
    std::string joined;
    for (const std::string& part : parts) joined += (joined.empty() ? "" : ",") + part;
    return joined;
  }
  // Without a path the URL ends at the port, with no slash, which is how the test of the default
  // path "/" gets its input.
  std::string Url(const std::string& scheme, const std::string& path = "") const {
    return scheme + "://127.0.0.1:" + std::to_string(port) + path;
  }
  // The request the server saw, as text, once it has ended.
  std::string Request() {
    // The script goes on reading until the client closes its socket, so a test closes the client
    // first. Otherwise the script ends through its own 5 second receive time-out, which still fits
    // into these 8 seconds.
    EXPECT_TRUE(server.wait(8000));
    const std::string& out = server.output();
    const size_t at = out.find("request ");
    if (at == std::string::npos) return "";
    std::string hex = out.substr(at + 8, out.find('\n', at) - at - 8), text;
    // Two hex digits give one character, so "474554" becomes "GET". The script prints hex so that
    // the line ends inside the request cannot break up its output line.
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
      text += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    }
    return text;
  }
  // Gives -1 when the script printed no count, so a failed server differs from a peer that got 0
  // bytes. In "raw" mode the script reads no request, so this counts everything the client sent.
  int ReceivedAfterRequest() {
    EXPECT_TRUE(server.wait(8000));
    const size_t at = server.output().find("received ");
    return at == std::string::npos ? -1 : std::atoi(server.output().c_str() + at + 9);
  }
};

// One callback call. The text is held as a string of its own, so it stays readable after the
// callback has returned.
struct Line {
  int kind;
  std::string text;
  int value;
};

// The user data is the address of the vector that the Client constructor passed to
// INET_InitClient. The kind is stored as it came, including the progress bit.
int Collect(void* userData, T_InetClient*, int kind, const char* text, int value) {
  static_cast<std::vector<Line>*>(userData)->push_back({kind, text, value});
  return 0;
}

// A stream client on the heap, since its send queue alone takes 512 KiB, with a log of its
// callback lines. The callback holds the address of `lines`, so the object must stay where it was
// built; the unique_ptr and the declared destructor rule out copies and moves.
struct Client {
  std::vector<Line> lines;
  std::unique_ptr<T_InetClient> client = std::make_unique<T_InetClient>();
  Client() { EXPECT_EQ(INET_InitClient(client.get(), Collect, &lines), 0); }
  // Runs while both members still exist, so the lines reported during the close can still be
  // appended. A test that closed the client itself makes this a second close.
  ~Client() { INET_CloseClient(client.get(), "end of test"); }
  T_InetClient* operator->() { return client.get(); }
  T_InetClient* get() { return client.get(); }
  // Searches every line since the client was made, whatever its kind, so a match may stem from an
  // earlier open on the same client.
  bool Logged(const std::string& part) const {
    for (const Line& line : lines) {
      if (line.text.find(part) != std::string::npos) return true;
    }
    return false;
  }
  // Collects data until the peer's close is noticed, a read fails or 1000 reads are done. A read
  // that times out gives 0 and the loop goes on. Bytes delivered by the same call that sets
  // connectionLost are kept, because the flag is tested only before the next read.
  std::string ReadAll() {
    std::string data;
    uint8_t buffer[4096];
    for (int i = 0; i < 1000 && !client->connectionLost; ++i) {
      const int n = INET_ReadFromClient(client.get(), 2000, 0, buffer, sizeof buffer, nullptr);
      if (n < 0) break;
      data.append(reinterpret_cast<char*>(buffer), static_cast<size_t>(n));
    }
    return data;
  }
};

TEST(InetErrors, NumbersMapToProgramCodesAndTexts) {
  // Several socket error numbers share one program code: 10054 and 10061 both give 2183. The
  // mapping returns positive codes, while the stream client returns them negated.
  const int mapped[][2] = {{10009, 2180}, {10057, 2180}, {10022, 2192}, {10035, 2186},
                           {10047, 2182}, {10048, 2189}, {10054, 2183}, {10061, 2183},
                           {10053, 2184}, {10065, 2187}, {11001, 2187}, {10013, 2190}};
  for (const auto& m : mapped) EXPECT_EQ(INET_MapWinsockError(m[0]), m[1]) << m[0];
  EXPECT_STREQ(INET_WinsockErrorText(10061), "Connection refused");
  EXPECT_STREQ(INET_WinsockErrorText(11004), "valid name but no data");
  // The two text functions differ for 0: this one calls it no error, the other treats it as an
  // unknown number.
  EXPECT_STREQ(WSOCK_ErrorText(0), "no error");
  EXPECT_STREQ(INET_WinsockErrorText(0), "Other WINSOCK error, code 0");
  const char* first = WSOCK_ErrorText(12345);
  EXPECT_STREQ(first, "Other WINSOCK error, code 12345");
  WSOCK_ErrorText(777);
  EXPECT_STREQ(first, "Other WINSOCK error, code 777") << "one buffer, overwritten";
}

// An address outside 224 to 239 in its first byte gives 0, an ordinary multicast group 1, and the
// special groups a negative number each. Callers therefore have to compare with 1: a plain truth
// test would take the special groups too.
TEST(InetSockets, StartUpSelfTestAndAddressClasses) {
  EXPECT_EQ(INET_Init(), 1);
  struct T_Case {
    uint8_t address[4];
    int result;
  } const cases[] = {{{224, 0, 0, 251}, -5}, {{224, 0, 1, 1}, -6},   {{239, 255, 0, 1}, 1},
                     {{240, 0, 0, 1}, 0},    {{224, 0, 0, 0}, -1},   {{224, 0, 0, 102}, -2},
                     {{224, 0, 0, 22}, -3},  {{224, 0, 0, 107}, -4}, {{224, 0, 0, 77}, 1},
                     {{192, 168, 1, 1}, 0}};
  for (const T_Case& c : cases) EXPECT_EQ(INET_IsMulticastAddress(c.address), c.result);
  uint8_t address[4] = {};
  EXPECT_EQ(INET_ResolveHost("10.1.2.3", address), 1);
  EXPECT_EQ(address[0], 10);
  EXPECT_EQ(address[3], 3);
  EXPECT_EQ(INET_ResolveHost("localhost", address), 1);
  EXPECT_EQ(address[0], 127);
  // The top-level name "invalid" is reserved and never resolves, so this lookup fails on any
  // network.
  EXPECT_EQ(INET_ResolveHost("no-such-host.invalid", address), 0);
}

TEST(InetSockets, ConnectsInTheBackgroundAndPollsForConnectAndData) {
  // Starts at -1 so that the 0 expected below proves that the call wrote it.
  int error = -1;
  const int listener = INET_CreateSocket(INET_SOCKET_STREAM, &error);
  ASSERT_GE(listener, 0);
  EXPECT_EQ(error, 0);
  // Port 0 lets the system choose a free port, which is then read back; a fixed number could
  // collide with another program.
  ASSERT_EQ(INET_BindToPort(listener, 0), 0);
  const int port = INET_GetLocalPort(listener);
  ASSERT_GT(port, 0);
  ASSERT_EQ(listen(listener, 2), 0);
  const int second = INET_CreateSocket(INET_SOCKET_STREAM, nullptr);
  EXPECT_EQ(INET_BindToPort(second, port), 2189) << "address already in use";
  close(second);

  const int client = INET_CreateOverlappedSocket(INET_SOCKET_STREAM, &error);
  const uint8_t loopback[4] = {127, 0, 0, 1};
  const int started = INET_ConnectEx(client, loopback, port);
  // A connect on a non-blocking socket may finish at once on loopback or be still under way
  // (2186), so both results are right.
  EXPECT_TRUE(started == 0 || started == 2186) << started;
  int ready = 0;
  // Waits at most about a second, 200 rounds of 5 ms. A result of 0 means that the connect is
  // still pending; success and failure both end the loop.
  for (int i = 0; i < 200 && ready == 0; ++i) {
    ready = INET_WaitForConnect(client);
    usleep(5000);
  }
  EXPECT_EQ(ready, 1);
  const int server = accept(listener, nullptr, nullptr);
  EXPECT_EQ(INET_WaitForReadable(server), 0);
  ASSERT_EQ(write(client, "x", 1), 1);
  usleep(20000);
  EXPECT_EQ(INET_WaitForReadable(server), 1);
  for (int s : {client, server, listener}) close(s);

  // A port nobody listens on.
  const int refused = INET_CreateOverlappedSocket(INET_SOCKET_STREAM, nullptr);
  // The listener was closed just above, so its port now refuses connections. Here too the answer
  // may come at once or only through the wait.
  const int result = INET_ConnectEx(refused, loopback, port);
  if (result == 2186) {
    // `ready` still holds 1 from the first connection, but the condition assigns it before
    // comparing, so the old value cannot end the loop.
    for (int i = 0; i < 200 && (ready = INET_WaitForConnect(refused)) == 0; ++i) usleep(5000);
    // The wait reports a failure as a negative code, whereas the connect call gives the same code
    // as a positive number.
    EXPECT_EQ(ready, -2183);
  } else {
    EXPECT_EQ(result, 2183);
  }
  close(refused);
}

// The header takes 50 bytes, so with 3000 body bytes the response cannot fit into the 1024 byte
// header buffer. At most 974 body bytes can arrive there; the rest is read from the socket. The
// 100 bytes from the open and the 2900 read later must join without a gap or a repeat.
TEST(InetClient, HttpGetReadsTheHeaderAndTheFirstDataAndTheRestAfterIt) {
  const std::string body(3000, 'b');
  Canned server("http",
                {Base64("HTTP/1.0 200 OK\r\ncontent-type: audio/ogg\r\nX: y\r\n\r\n" + body)});
  Client client;
  uint8_t buffer[100];
  const int n =
      OpenAndRead(client.get(), server.Url("http").c_str(), 2000, 0, buffer, sizeof buffer);
  EXPECT_EQ(n, 100);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 100), body.substr(0, 100));
  EXPECT_EQ(client->state, INET_STATE_STREAMING);
  EXPECT_EQ(client->httpStatus, 200u);
  EXPECT_EQ(client->httpMajor, 1u);
  EXPECT_EQ(client->httpMinor, 0u);
  // Field names are case-insensitive in HTTP: a lower-case one still gives the type.
  EXPECT_STREQ(client->contentType, "audio/ogg");
  EXPECT_EQ(client.ReadAll(), body.substr(100));
  EXPECT_EQ(client->connectionLost, 1);
  // Closing comes before asking for the request, because the server script ends only when it sees
  // the client's end of the connection.
  INET_CloseClient(client.get(), nullptr);
  // An http URL without a path asks for "/" and sends nothing but the request line.
  EXPECT_EQ(server.Request(), "GET / HTTP/1.0\r\n\r\n");
  EXPECT_TRUE(client.Logged("GET / HTTP/1.0"));
  EXPECT_TRUE(client.Logged("Connected to 127.0.0.1 within"));
  bool headerLine = false;
  // The kind is compared as a whole, so a header line with the progress bit added would not count.
  for (const Line& line : client.lines) headerLine |= line.kind == INET_LINE_HEADER;
  EXPECT_TRUE(headerLine);
}

// A 404 does not make the open fail: it returns 0 and the client is streaming, with the error page
// as its data. Whoever opens a stream has to look at httpStatus.
TEST(InetClient, HeaderOnlyOpenWithoutBufferLeavesTheDataForTheFirstRead) {
  Canned server("http",
                {Base64("HTTP/1.1 404 Not Found\r\nContent-Type: text/html\r\n\r\nmissing")});
  Client client;
  EXPECT_EQ(OpenAndRead(client.get(), server.Url("http", "/a/b.ogg").c_str(), 2000,
                        INET_OPEN_HEADER_ONLY, nullptr, 0),
            0);
  EXPECT_EQ(client->state, INET_STATE_STREAMING);
  EXPECT_EQ(client->httpStatus, 404u);
  EXPECT_EQ(client->httpMinor, 1u);
  EXPECT_STREQ(client->contentType, "text/html");
  EXPECT_EQ(client.ReadAll(), "missing");
  INET_CloseClient(client.get(), nullptr);
  EXPECT_EQ(server.Request(), "GET /a/b.ogg HTTP/1.0\r\n\r\n");
  EXPECT_TRUE(client.Logged("successful"));
}

// The first packet lacks the blank line that ends a header; the second brings it half a second
// later, well inside the 2000 ms. The open nevertheless returns 0 after the first packet and the
// client stays in the state that awaits the header, so a result of 0 has to be judged together
// with the state.
TEST(InetClient, AHeaderSplitOverTwoPacketsEndsTheWaitAfterTheFirst) {
  Canned server("http", {Base64("HTTP/1.0 200 OK\r\n"), Base64("\r\ndata")}, 0.5);
  Client client;
  uint8_t buffer[16];
  EXPECT_EQ(
      OpenAndRead(client.get(), server.Url("http", "/x").c_str(), 2000, 0, buffer, sizeof buffer),
      0);
  EXPECT_EQ(client->state, INET_STATE_REQUEST_SENT);
}

// The header-only flag has no effect of its own here: a raw connection has no response header, so
// the open is complete once connected.
TEST(InetClient, RawTcpSendsNothingAndStreamsAtOnce) {
  Canned server("raw", {Base64("raw stream bytes")});
  Client client;
  EXPECT_EQ(
      OpenAndRead(client.get(), server.Url("tcp").c_str(), 2000, INET_OPEN_HEADER_ONLY, nullptr, 0),
      0);
  EXPECT_EQ(client->state, INET_STATE_STREAMING);
  EXPECT_EQ(client->kind, 7);
  EXPECT_EQ(client.ReadAll(), "raw stream bytes");
  INET_CloseClient(client.get(), "done");
  EXPECT_EQ(server.ReceivedAfterRequest(), 0);
  EXPECT_TRUE(client.Logged("Closing socket connection done"));
}

TEST(InetClient, SendsAndQueuedSendsReachThePeer) {
  // With no parts the server half-closes its sending side at once but goes on receiving, so the
  // client can still send.
  Canned server("raw", {});
  Client client;
  ASSERT_EQ(OpenAndRead(client.get(), server.Url("rawtcp").c_str(), 2000, 0, nullptr, 0), 0);
  const std::vector<uint8_t> block(100000, 0x5A);
  EXPECT_EQ(INET_SendToClient(client.get(), 1000, 0, block.data(), 1000), 1000);
  EXPECT_EQ(INET_SendQueued(client.get(), 0, INET_SEND_QUEUE_ONLY, block.data(), 2000), 2000);
  // 2000 bytes are a little under 2 KiB and are rounded up to 2.
  EXPECT_EQ(INET_GetSendQueueKBytes(client.get()), 2);
  // Returns the length of its own block, 3000, although 5000 bytes leave with the 2000 queued
  // before.
  EXPECT_EQ(INET_SendQueued(client.get(), 1000, 0, block.data(), 3000), 3000);
  EXPECT_EQ(client->sendQueueFill, 0);
  INET_CloseClient(client.get(), nullptr);
  // 1000 sent directly, 2000 queued and 3000 with the last call.
  EXPECT_EQ(server.ReceivedAfterRequest(), 6000);

  // The queue refuses a block that would make it reach its size.
  client->sendQueueFill = INET_CLIENT_QUEUE_SIZE - 1000;
  // The fill is 523288, so 1000 more would make exactly 524288 and are refused, while 999 bring it
  // to 524287 and are taken.
  EXPECT_EQ(INET_QueueForSend(client.get(), block.data(), 1000), 0);
  EXPECT_EQ(INET_QueueForSend(client.get(), block.data(), 999), 1);
  // The queue has no room for this byte either, which alone would give 0; the missing socket
  // decides the result.
  EXPECT_EQ(INET_SendQueued(client.get(), 0, 0, block.data(), 1), -2180) << "no socket";
}

TEST(InetClient, OpenFailuresGiveTheirCodesAndLines) {
  Client client;
  EXPECT_EQ(OpenAndRead(nullptr, "http://x/", 100, 0, nullptr, 0), -2164);
  // The prefix has 9 characters, so the URL has 512, one more than the longest that is accepted.
  EXPECT_EQ(
      OpenAndRead(client.get(), ("http://h/" + std::string(503, 'p')).c_str(), 100, 0, nullptr, 0),
      -1);
  EXPECT_EQ(OpenAndRead(client.get(), "http:///nohost", 100, 0, nullptr, 0), -2182);
  // A name without a scheme also gives 0, the result of a good open without a buffer. Only
  // `network` and `socket` tell the two apart.
  EXPECT_EQ(OpenAndRead(client.get(), "//host/plain/name.ogg", 100, 0, nullptr, 0), 0);
  EXPECT_EQ(client->network, 0);
  EXPECT_EQ(client->socket, -1);
  int port;
  {
    // Borrows a port the system has just handed out, then lets the server go, so that the connect
    // below meets a port without a listener.
    Canned gone("raw", {});
    port = gone.port;
  }  // its listener is closed now
  const std::string url = "tcp://127.0.0.1:" + std::to_string(port);
  // The same client has been through several opens by now; a failed one leaves it fit for the
  // next. The code is the same for a refused connection and an unknown host, so the cause is found
  // only in the callback lines.
  EXPECT_EQ(OpenAndRead(client.get(), url.c_str(), 500, 0, nullptr, 0), -2180);
  EXPECT_TRUE(client.Logged("Connection refused"));
  EXPECT_EQ(client->socket, -1);
  EXPECT_EQ(OpenAndRead(client.get(), "http://no-such-host.invalid/", 500, 0, nullptr, 0), -2180);
  EXPECT_TRUE(client.Logged("gethostbyname(no-such-host.invalid) failed"));
  EXPECT_EQ(INET_ReadFromClient(client.get(), 10, 0, nullptr, 0, nullptr), -2180);
}

// What the facade reads from `url`; nothing, with the reason in *error, when it cannot open it.
std::vector<float> ReadStream(const std::string& url, int hint, std::string* error = nullptr) {
  C_AnyAudioFileIO reader;
  char info[200];
  if (reader.InOpen(url.c_str(), hint, 0, info, sizeof info) != 1) {
    char text[200];
    reader.GetLastErrorText(text, sizeof text);
    if (error != nullptr) *error = text;
    return {};
  }
  // The block has room for 480 samples of one channel, so this helper suits mono streams only.
  // Forty rounds bound it to 19200 samples, four times what the test files hold.
  std::vector<float> samples, block(480);
  for (int k = 0; k < 40; ++k) {
    T_ChunkInfo chunk;
    ChunkInfo_Init(&chunk);
    const int n = reader.ReadSampleBlocks(0, 480, block.data(), nullptr, &chunk, nullptr, 0);
    // The end of the stream and a read error look alike here, so the callers check how many
    // samples they got.
    if (n <= 0) break;
    samples.insert(samples.end(), block.begin(), block.begin() + n);
  }
  return samples;
}

// Writes 4800 mono samples as ten blocks of 480. The file is closed before the function returns,
// so a server started afterwards finds it complete.
std::vector<float> WriteStreamFile(const std::string& path, int hint) {
  const std::vector<float> samples = MakeSines(4800, 1, 48000.0, 750.0, 0.5);
  T_ChunkInfo first = MakeBlockInfo(480, 1, 48000.0);
  first.ValidityFlags = 0x1E;
  first.UnixDateAndTime = 1700000000.0L;
  C_AnyAudioFileIO writer;
  EXPECT_EQ(writer.OutOpen(path.c_str(), hint, 0, 0, 16, 1, &first, 0.0, 9), 1);
  for (int k = 0; k < 10; ++k) {
    T_ChunkInfo info = first;
    // Each block starts 480 / 48000 = 0.01 s after the one before, so the time stamps run on
    // without a gap.
    info.UnixDateAndTime = first.UnixDateAndTime + k * 0.01L;
    EXPECT_EQ(writer.WriteSamples(samples.data() + k * 480, &info, nullptr), 480);
  }
  writer.CloseFile(nullptr);
  return samples;
}

// The range is not checked against the sizes: both vectors must hold at least `to` samples, which
// the callers assert first.
double WorstDifference(const std::vector<float>& a, const std::vector<float>& b, size_t from,
                       size_t to) {
  double worst = 0.0;
  for (size_t i = from; i < to; ++i) worst = std::max(worst, std::fabs(double{a[i]} - b[i]));
  return worst;
}

TEST(InetClient, TheFacadeReadsAnOggStreamFromPythonsHttpServer) {
  // INET_Init also registers OpenAndRead with the facade, which needs it as the opener for network
  // names.
  ASSERT_EQ(INET_Init(), 1);
  TempFolder folder;
  const std::vector<float> written = WriteStreamFile(folder.file("a.ogg"), 0);
  // Port 0 again leaves the choice to the system, and -u switches off Python's output buffering,
  // so the line with the port arrives while the server is running.
  ChildProcess server({"/usr/bin/python3", "-u", "-m", "http.server", "0", "--bind", "127.0.0.1",
                       "--directory", folder.path()});
  const int port = server.read_port(5000);
  ASSERT_GT(port, 0) << server.output();
  const std::vector<float> read =
      ReadStream("http://127.0.0.1:" + std::to_string(port) + "/a.ogg", 0);
  // Has to stop the test when the stream is short, because the comparison reads up to sample 4300.
  // Samples before 500 and after 4300 are left out of it.
  ASSERT_GE(read.size(), 4300u);
  EXPECT_LT(WorstDifference(read, written, 500, 4300), 0.05);
  std::string error;
  // The facade refuses the 404 that OpenAndRead itself lets through.
  EXPECT_TRUE(
      ReadStream("http://127.0.0.1:" + std::to_string(port) + "/missing.ogg", 0, &error).empty());
  EXPECT_NE(error.find("Couldn't open URL"), std::string::npos) << error;
}

TEST(InetClient, TheFacadeReadsANonCompressedStreamFromAPythonTcpServer) {
  ASSERT_EQ(INET_Init(), 1);
  TempFolder folder;
  const std::string path = folder.file("a.dat");
  const std::vector<float> written = WriteStreamFile(path, 7);
  // The @ makes the script send the bytes of the file instead of decoding the argument. The path
  // must not contain a comma, since the script splits its parts there.
  Canned server("raw", {"@" + path});
  // A tcp URL carries no file name, so the reader is given the same hint 7 as the writer.
  const std::vector<float> read = ReadStream(server.Url("tcp"), 7);
  ASSERT_EQ(read.size(), written.size());
  // The limit is 0.0000625, 800 times tighter than for the Ogg stream, and it covers every sample
  // from the first to the last.
  EXPECT_LT(WorstDifference(read, written, 0, written.size()), 1.0 / 16000);
}

}  // namespace
