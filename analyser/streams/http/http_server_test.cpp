// The HTTP server's transport on loopback, driven by curl and python3's http.client, urllib and
// raw sockets: files, HEAD, index pages, errors, refused paths and links, header limits, the
// connection table and clients that trickle their heads, the bandwidth budget, idle time-outs
// and stopping.
#include "analyser/streams/http/http_server.h"

#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "analyser/common/clock.h"
#include "analyser/testing/test_tools.h"
#include "analyser/streams/http/http_connection.h"
#include "analyser/streams/http/http_request.h"
#include "analyser/streams/http/http_server_log.h"
#include "analyser/streams/http/http_test_support.h"
#include "analyser/streams/net/net_test_support.h"
#include "event_wait.h"
#include "platform/files/temp_folder.h"
#include "platform/net/socket_calls.h"

namespace {

using namespace std::string_literals;

namespace net = platform::net;
using platform::files::TempFolder;
using platform::testing::RunEventsUntil;

// Sends the chunks (hex, or "@file" for the bytes of a file) to the port, `gap` seconds apart,
// then reads until the server closes and prints "reply <hex>" (or "reset" when the server reset
// the connection).
const char kRawClient[] = R"(
import socket, sys, time
port, gap = int(sys.argv[1]), float(sys.argv[2])
s = socket.create_connection(('127.0.0.1', port), timeout=10)
for i, chunk in enumerate(sys.argv[3:]):
    if i and gap: time.sleep(gap)
    s.sendall(open(chunk[1:], 'rb').read() if chunk[0] == '@' else bytes.fromhex(chunk))
reply = b''
try:
    while True:
        d = s.recv(65536)
        if not d: break
        reply += d
    print('reply', reply.hex())
except ConnectionResetError:
    print('reset', reply.hex())
)";

std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char c : bytes) {
    hex += digits[c >> 4];
    hex += digits[c & 15];
  }
  return hex;
}

std::string Unhex(const std::string& hex) {
  std::string bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  }
  return bytes;
}

class HttpServerTest : public ::testing::Test {
 protected:
  HttpServerTest() : root_(folder_.file("root")) {
    platform::testing::EnsureApplication();
    RunCommand("mkdir " + ShellQuote(root_));
  }

  void Start(bool ticking = true) { server_ = std::make_unique<ServerForTest>(root_, ticking); }
  void Put(const std::string& name, const std::string& bytes) {
    WriteWholeFile(root_ + "/" + name, bytes);
  }

  CommandResult Curl(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"curl", "-s", "-S", "--max-time", "10"});
    return ServeWhile(arguments);
  }

  // What the server answered to raw request bytes sent in pieces; `reset` tells whether the
  // server reset the connection instead of closing it.
  std::string Raw(const std::vector<std::string>& pieces, double gap = 0.0, bool* reset = nullptr) {
    std::vector<std::string> arguments{std::to_string(server_->port()), std::to_string(gap)};
    int files = 0;
    for (const std::string& piece : pieces) {
      if (piece.size() < 10000) {
        arguments.push_back(Hex(piece));
        continue;
      }
      // A long piece goes by file: an argument may not hold it.
      const std::string path = folder_.file("piece" + std::to_string(files++));
      WriteWholeFile(path, piece);
      arguments.push_back("@" + path);
    }
    const CommandResult result = ServeWhile(PythonCommand(kRawClient, arguments));
    const size_t at = result.output.find(' ');
    if (reset != nullptr) *reset = result.output.rfind("reset", 0) == 0;
    return at == std::string::npos
               ? "no reply: " + result.output
               : Unhex(result.output.substr(at + 1, result.output.find('\n') - at - 1));
  }

  TempFolder folder_;
  std::string root_;
  std::unique_ptr<ServerForTest> server_;
};

TEST_F(HttpServerTest, CurlGetsFilesAndHeadersAndTheIndexPages) {
  std::string big(300000, '\0');
  std::mt19937 random(7);
  for (char& c : big) c = static_cast<char>(random());
  Put("page.html", "<html>hello</html>");
  Put("big.bin", big);
  Put("index.wrx", "receiver page");
  Start();

  CommandResult page = Curl({"-i", server_->url("/page.html")});
  EXPECT_EQ(page.exitCode, 0) << page.output;
  EXPECT_NE(page.output.find("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: "
                             "18\r\nConnection: close\r\n\r\n"
                             "<html>hello</html>"),
            std::string::npos)
      << page.output;
  EXPECT_TRUE(ServerLogged("reads " + root_ + "/page.html"));

  // A body far larger than a socket buffer arrives whole and unchanged.
  const std::string out = folder_.file("big.out");
  EXPECT_EQ(Curl({"-o", out, server_->url("/big.bin")}).exitCode, 0);
  EXPECT_EQ(ReadWholeFile(out), big);

  CommandResult head = Curl({"-I", server_->url("/page.html")});
  EXPECT_EQ(head.exitCode, 0) << head.output;
  EXPECT_NE(head.output.find("Content-Length: 18"), std::string::npos) << head.output;
  EXPECT_EQ(head.output.find("hello"), std::string::npos) << head.output;
  EXPECT_TRUE(ServerLogged("wants 'HEAD' for "));

  // The root path falls back from index.html to the web-receiver page.
  CommandResult index = Curl({"-i", server_->url("/")});
  EXPECT_NE(index.output.find("Content-Type: text/html\r\nContent-Length: 13\r\nConnection: "
                              "close\r\n\r\nreceiver page"),
            std::string::npos)
      << index.output;
  RunEventsUntil([] { return HttpConn_Count() == 0; }, 2000);
  EXPECT_EQ(HttpConn_Count(), 0);  // every response ends its connection
}

TEST_F(HttpServerTest, ASlowReaderGetsAFileLargerThanTheSocketBuffersWhole) {
  Put("large.bin", std::string(3000000, 'L'));
  Start();
  const char program[] = R"(
import socket, sys, time
s = socket.socket()
s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 32768)
s.settimeout(10)
s.connect(('127.0.0.1', int(sys.argv[1])))
s.sendall(b'GET /large.bin HTTP/1.1\r\n\r\n')
time.sleep(0.3)
reply = b''
while True:
    d = s.recv(65536)
    if not d: break
    reply += d
body = reply.split(b'\r\n\r\n', 1)[1]
print('body', len(body), body.count(b'L'))
)";
  const CommandResult result =
      ServeWhile(PythonCommand(program, {std::to_string(server_->port())}));
  EXPECT_EQ(result.exitCode, 0) << result.output;
  EXPECT_EQ(result.output, "body 3000000 3000000\n");
}

TEST_F(HttpServerTest, PythonClientsGetPagesAndTheNotFoundAnswer) {
  Put("data.json", "{\"a\": 1}");
  Start();
  const char program[] = R"(
import http.client, sys, urllib.request, urllib.error
port = int(sys.argv[1])
c = http.client.HTTPConnection('127.0.0.1', port, timeout=10)
c.request('GET', '/data.json')
r = c.getresponse()
print('get', r.status, r.getheader('Content-Type'), r.read().decode())
c = http.client.HTTPConnection('127.0.0.1', port, timeout=10)
c.request('HEAD', '/data.json')
r = c.getresponse()
print('head', r.status, r.getheader('Content-Length'), len(r.read()))
print('urllib', urllib.request.urlopen('http://127.0.0.1:%d/data.json' % port, timeout=10).read().decode())
try:
    urllib.request.urlopen('http://127.0.0.1:%d/missing.txt' % port, timeout=10)
except urllib.error.HTTPError as e:
    print('missing', e.code, e.read().decode())
)";
  const CommandResult result =
      ServeWhile(PythonCommand(program, {std::to_string(server_->port())}));
  EXPECT_EQ(result.exitCode, 0) << result.output;
  EXPECT_NE(result.output.find("get 200 application/json {\"a\": 1}"), std::string::npos)
      << result.output;
  EXPECT_NE(result.output.find("head 200 8 0"), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("urllib {\"a\": 1}"), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("missing 404 <body><h1>404 Not Found</h1></body>"),
            std::string::npos)
      << result.output;
  EXPECT_TRUE(ServerLogged("404 - " + root_ + "/missing.txt"));
}

TEST_F(HttpServerTest, UnknownMethodsAndParentStepsAreRefused) {
  Put("page.html", "inside");
  WriteWholeFile(folder_.file("secret.txt"), "outside the root");
  Start();
  struct Case {
    std::vector<std::string> curl;
    const char* status;
  };
  const Case cases[] = {
      {{"-X", "BREW", server_->url("/page.html")}, "501 Not Implemented"},
      {{"--path-as-is", server_->url("/../secret.txt")}, "400 Bad Request"},
      {{"--path-as-is", server_->url("/sub/../../secret.txt")}, "400 Bad Request"},
      {{"-X", "PUT", "--path-as-is", server_->url("/../secret.txt")}, "400 Bad Request"},
      {{server_->url("/page.html?back=..")}, "400 Bad Request"},
      // Encoded steps are not decoded into the path: they name a file that is not there.
      {{"--path-as-is", server_->url("/%2e%2e/secret.txt")}, "404 Not Found"},
      {{"--path-as-is", server_->url("/%2E%2E%2Fsecret.txt")}, "404 Not Found"},
      // An absolute path names a file inside the root.
      {{"--path-as-is", server_->url("/" + folder_.file("secret.txt"))}, "404 Not Found"},
  };
  for (const Case& test : cases) {
    std::vector<std::string> arguments{"-i"};
    arguments.insert(arguments.end(), test.curl.begin(), test.curl.end());
    const CommandResult result = Curl(arguments);
    EXPECT_NE(result.output.find(std::string("HTTP/1.1 ") + test.status), std::string::npos)
        << test.curl.back() << "\n"
        << result.output;
    EXPECT_NE(result.output.find(std::string("<body><h1>") + test.status + "</h1></body>"),
              std::string::npos)
        << result.output;
    EXPECT_EQ(result.output.find("outside the root"), std::string::npos) << result.output;
  }
  EXPECT_TRUE(ServerLogged("Unsupported 'method'"));

  // Backslashes are separators too, and a quoted path is checked whole.
  for (const std::string& request :
       std::vector<std::string>{"GET /..\\secret.txt HTTP/1.1\r\n\r\n",
                                "GET \"/" + std::string(600, 'a') + "/..\" HTTP/1.1\r\n\r\n",
                                "get /page.html HTTP/1.1\r\n\r\n"}) {
    const std::string reply = Raw({request});
    EXPECT_EQ(reply.find("inside"), std::string::npos) << reply;
    EXPECT_EQ(reply.find("outside"), std::string::npos) << reply;
    EXPECT_EQ(reply.rfind("HTTP/1.1 ", 0), 0u) << reply;
  }
}

TEST_F(HttpServerTest, HeadersSplitOverPacketsAreAssembledAndOverlongOnesEndTheConnection) {
  Put("page.txt", "split");
  Start();
  const std::string reply = Raw({"GET /pa", "ge.txt HTTP/1.1\r\nHost: x\r", "\n\r\n"}, 0.05);
  EXPECT_NE(
      reply.find("Content-Type: text/plain\r\nContent-Length: 5\r\nConnection: close\r\n\r\nsplit"),
      std::string::npos)
      << reply;

  const std::string overlong = Raw({"GET /page.txt HTTP/1.1\r\nX-Long: " + std::string(3000, 'a')});
  EXPECT_EQ(overlong.find("split"), std::string::npos);
  EXPECT_TRUE(ServerLogged("too long request-header"));
  RunEventsUntil([] { return HttpConn_Count() == 0; }, 2000);
  EXPECT_EQ(HttpConn_Count(), 0);
}

// Heads the server cannot serve are answered at once with their status, and the connection is
// closed without a reset, however much the client still sends; so are the methods it does not
// serve. Pipelined requests behind the first are not dropped silently: the reply says that the
// connection closes, and it closes in order.
TEST_F(HttpServerTest, FaultyHeadsAndMethodsAreAnsweredAtOnceAndPipelinesCloseCleanly) {
  Put("page.html", "the page");
  Start();
  struct Case {
    std::string request;
    const char* status;
  };
  const Case cases[] = {
      {"GET /page.html HTTP/1.1\r\nHost: a\0b\r\n\r\n"s, "400 Bad Request"},  // a NUL inside
      {"GET /page.html\0 HTTP/1.1\r\n\r\n"s, "400 Bad Request"},
      {"GET /page.html HTTP/1.1\nHost: a\n\n", "400 Bad Request"},
      {"GET /page.html HTTP/1.1\r\nHost: a\n\r\n", "400 Bad Request"},
      {"GET /page.html HTTP/1.1\r\nX-Big: " + std::string(100000, 'b') + "\r\n\r\n",
       "431 Request Header Fields Too Large"},
      {"GET /" + std::string(1000000, 'u') + " HTTP/1.1\r\n\r\n", "414 URI Too Long"},
      {"OPTIONS /page.html HTTP/1.1\r\n\r\n", "405 Method Not Allowed"},
      {"PUT /page.html HTTP/1.1\r\nContent-Length: 5\r\n\r\nhello", "405 Method Not Allowed"},
      {"DELETE /page.html HTTP/1.1\r\n\r\n", "405 Method Not Allowed"},
  };
  for (const Case& test : cases) {
    const std::string shown = test.request.substr(0, 40);
    bool reset = true;
    const auto begin = std::chrono::steady_clock::now();
    const std::string reply = Raw({test.request}, 0.0, &reset);
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(5)) << shown;
    EXPECT_EQ(reply.rfind(std::string("HTTP/1.1 ") + test.status + "\r\n", 0), 0u) << shown << "\n"
                                                                                   << reply;
    EXPECT_NE(reply.find("Connection: close\r\n"), std::string::npos) << reply;
    EXPECT_EQ(reply.find("the page"), std::string::npos) << shown;
    EXPECT_FALSE(reset) << shown;
    if (std::string(test.status).starts_with("405")) {
      EXPECT_NE(reply.find("Allow: GET, HEAD, POST\r\n"), std::string::npos) << reply;
    }
  }
  EXPECT_EQ(ReadWholeFile(root_ + "/page.html"), "the page");  // DELETE deleted nothing
  EXPECT_TRUE(ServerLogged("malformed request-header"));

  // Two requests in one packet, and two followed by much more: one reply that says it closes.
  const std::string get = "GET /page.html HTTP/1.1\r\nHost: a\r\n\r\n";
  for (const std::string& pipeline : {get + get, get + get + std::string(300000, 'x')}) {
    bool reset = true;
    const std::string reply = Raw({pipeline}, 0.0, &reset);
    EXPECT_EQ(reply.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << reply.substr(0, 200);
    EXPECT_NE(reply.find("Connection: close\r\n\r\nthe page"), std::string::npos);
    EXPECT_EQ(reply.find("HTTP/1.1", 1), std::string::npos) << reply;
    EXPECT_FALSE(reset);
  }
  RunEventsUntil([] { return HttpConn_Count() == 0; }, 5000);
  EXPECT_EQ(HttpConn_Count(), 0);
}

// Everything a client received until the server closed it.
std::string ReceiveUntilClosed(int client) {
  std::string bytes;
  char buffer[1024];
  long n = 1;
  while (n > 0 && net::wait_socket(client, true, false, 2000) == 1) {
    n = net::receive_bytes(client, buffer, sizeof buffer);
    if (n > 0) bytes.append(buffer, static_cast<size_t>(n));
  }
  return bytes;
}

// Clients that begin a request head and trickle it on, one byte each time, without ever ending
// it; the server's clock (TTestClock) moves between their bytes.
class SlowClients {
 public:
  ~SlowClients() {
    for (const Client& client : clients_) net::close_socket(client.socket);
  }
  void Open(int port) {
    const int socket = net::create_socket(net::SocketType::stream);
    net::set_non_blocking(socket, true);
    net::connect_socket(socket, {127, 0, 0, 1}, static_cast<uint16_t>(port));
    clients_.push_back({socket, "", false, 0});
  }
  // Moves the clock by `gap` seconds, `rounds` times, and each time one more byte comes from every
  // client still connected, all of them received by the server before the next step.
  void Trickle(TTestClock* clock, double gap, int rounds) {
    static const std::string kHead = "GET /page.html HTTP/1.1\r\nX-Slow: " + std::string(100, 'a');
    for (int r = 0; r < rounds; ++r) {
      clock->advance(gap);
      Poll();
      const uint64_t before = HttpSrv_GetStats().bytesReceived;
      uint64_t sent = 0;
      for (Client& client : clients_) {
        if (!client.closed && net::send_bytes(client.socket, &kHead[client.sent], 1) == 1) {
          ++client.sent;
          ++sent;
        }
      }
      RunEventsUntil([&] { return HttpSrv_GetStats().bytesReceived == before + sent; }, 3000);
    }
  }
  // Reads what came for every client; a client whose connection the server closed is marked.
  void Poll() {
    for (Client& client : clients_) {
      char buffer[1024];
      long n;
      while (!client.closed &&
             (n = net::receive_bytes(client.socket, buffer, sizeof buffer)) >= 0) {
        client.received.append(buffer, static_cast<size_t>(n));
        client.closed = n == 0;
      }
    }
  }
  bool closed(int i) const { return clients_[i].closed; }
  const std::string& received(int i) const { return clients_[i].received; }

 private:
  struct Client {
    int socket;
    std::string received;
    bool closed;
    size_t sent;  // bytes of the head
  };
  std::vector<Client> clients_;
};

TEST_F(HttpServerTest, AFullTableClosesTheOldestUnfinishedHeadForANewcomerAndStoppingSendsNothing) {
  Start();
  std::vector<int> clients;
  const long attempts = HttpSrv_GetStats().connectionAttempts;  // counted since the program started
  for (int i = 0; i < HTTP_MAX_CONNECTIONS + 1; ++i) {
    const int client = net::create_socket(net::SocketType::stream);
    net::set_non_blocking(client, true);
    net::connect_socket(client, {127, 0, 0, 1}, static_cast<uint16_t>(server_->port()));
    clients.push_back(client);
    const int expected = std::min(i + 1, HTTP_MAX_CONNECTIONS);
    RunEventsUntil(
        [&] {
          return HttpConn_Count() == expected &&
                 HttpSrv_GetStats().connectionAttempts == attempts + i + 1;
        },
        3000);
  }
  EXPECT_EQ(HttpConn_Count(), HTTP_MAX_CONNECTIONS);
  EXPECT_EQ(HttpConn_Peak(), HTTP_MAX_CONNECTIONS);
  EXPECT_EQ(HttpSrv_GetStats().connectionAttempts, attempts + HTTP_MAX_CONNECTIONS + 1);
  // The first client, which had sent no request, gave its place to the 21st.
  EXPECT_NE(ReceiveUntilClosed(clients[0]).find("<body><h1>503 Service Unavailable</h1></body>"),
            std::string::npos);
  EXPECT_TRUE(ServerLogged("to 127.0.0.1 closed to make room for a new one (no request"));
  EXPECT_FALSE(ServerLogged("too many connections"));

  HttpSrv_Stop();
  EXPECT_EQ(HttpConn_Count(), 0);
  EXPECT_TRUE(ServerLogged("Server Stopped"));
  for (size_t i = 1; i < clients.size(); ++i) {
    EXPECT_EQ(ReceiveUntilClosed(clients[i]), "");  // closed, nothing sent
  }
  for (int client : clients) net::close_socket(client);
}

TEST_F(HttpServerTest, ATableOfConnectionsBeingServedRefusesTheTwentyFirst) {
  Start(false);
  std::vector<std::unique_ptr<PairedConnection>> served;
  for (int i = 0; i < HTTP_MAX_CONNECTIONS; ++i) {
    served.push_back(std::make_unique<PairedConnection>());
    served.back()->connection->state = i % 2 == 0 ? HTTP_STATE_BODY : HTTP_STATE_WEBSOCKET;
  }
  const long attempts = HttpSrv_GetStats().connectionAttempts;
  const int client = net::create_socket(net::SocketType::stream);
  net::connect_socket(client, {127, 0, 0, 1}, static_cast<uint16_t>(server_->port()));
  RunEventsUntil([&] { return HttpSrv_GetStats().connectionAttempts == attempts + 1; }, 3000);
  EXPECT_EQ(ReceiveUntilClosed(client), "");  // closed at once without a reply
  EXPECT_TRUE(ServerLogged("Connection rejected from 127.0.0.1 (too many connections)"));
  EXPECT_EQ(HttpConn_Count(), HTTP_MAX_CONNECTIONS);
  for (const auto& paired : served) EXPECT_TRUE(paired->open());
  net::close_socket(client);
}

TEST_F(HttpServerTest, ClientsThatTrickleTheirHeadsLockNobodyOutAndEndAtTheDeadline) {
  Put("page.html", "inside");
  TTestClock clock(1.8e9);
  Start();
  const long attempts = HttpSrv_GetStats().connectionAttempts;
  SlowClients slow;
  for (int i = 0; i < HTTP_MAX_CONNECTIONS; ++i) {
    slow.Open(server_->port());
    ASSERT_TRUE(RunEventsUntil([&] { return HttpConn_Count() == i + 1; }, 3000));
  }
  // A byte every 5 s from each: none of them is ever idle for the 60 s of the idle time-out.
  slow.Trickle(&clock, 5.0, 6);
  EXPECT_EQ(HttpConn_Count(), HTTP_MAX_CONNECTIONS);

  // A normal GET into the full table gets its page: the oldest unfinished head makes room.
  const CommandResult page = Curl({"-i", server_->url("/page.html")});
  EXPECT_EQ(page.exitCode, 0) << page.output;
  EXPECT_NE(page.output.find("HTTP/1.1 200 OK\r\n"), std::string::npos) << page.output;
  EXPECT_NE(page.output.find("\r\n\r\ninside"), std::string::npos) << page.output;
  slow.Poll();
  EXPECT_TRUE(slow.closed(0));
  EXPECT_NE(slow.received(0).find("503 Service Unavailable"), std::string::npos)
      << slow.received(0);
  for (int i = 1; i < HTTP_MAX_CONNECTIONS; ++i) EXPECT_FALSE(slow.closed(i)) << i;
  EXPECT_TRUE(ServerLogged(
      "to 127.0.0.1 closed to make room for a new one (no request 30 s after accept)"));
  EXPECT_EQ(HttpConn_Peak(), HTTP_MAX_CONNECTIONS);

  // The rest keep trickling; their heads end at the deadline, 60 s after accept, and not before.
  slow.Trickle(&clock, 5.0, 6);
  EXPECT_EQ(HttpConn_Count(), HTTP_MAX_CONNECTIONS - 1);
  clock.advance(5.0);  // 5 s after their last bytes, 65 s after accept
  EXPECT_TRUE(RunEventsUntil([] { return HttpConn_Count() == 0; }, 3000));
  slow.Poll();
  for (int i = 1; i < HTTP_MAX_CONNECTIONS; ++i) {
    EXPECT_TRUE(slow.closed(i)) << i;
    EXPECT_NE(slow.received(i).find("504 Server Timeout"), std::string::npos)
        << i << slow.received(i);
  }
  EXPECT_TRUE(ServerLogged("to 127.0.0.1 closed due to timeout (1 min after accept)"));
  EXPECT_EQ(HttpSrv_GetStats().connectionAttempts, attempts + HTTP_MAX_CONNECTIONS + 1);
}

TEST_F(HttpServerTest, LinksAreFollowedOnlyWhileTheyStayInsideTheRoot) {
  Put("page.html", "inside");
  RunCommand("mkdir " + ShellQuote(root_ + "/sub") + " " + ShellQuote(root_ + "2"));
  Put("sub/note.txt", "linked inside");
  WriteWholeFile(folder_.file("secret.txt"), "outside the root");
  WriteWholeFile(root_ + "2/secret.txt",
                 "outside the root");  // beside it, the root's name a prefix
  const std::pair<std::string, const char*> links[] = {
      {"/etc", "etclink"},
      {folder_.path(), "up"},
      {folder_.file("secret.txt"), "secret.txt"},
      {"../secret.txt", "relative.txt"},
      {"../root2", "sibling"},
      {"sub/../../secret.txt", "stepping.txt"},
      {"sub", "inlink"},
      {"sub/note.txt", "note.txt"},
      {root_ + "/sub/note.txt", "absolute.txt"},
      {"missing.txt", "dangling.txt"},
  };
  for (const auto& [target, name] : links) {
    ASSERT_EQ(symlink(target.c_str(), (root_ + "/" + name).c_str()), 0) << name;
  }
  Start();
  struct Case {
    const char* path;
    const char* reply;  // what the answer holds
  };
  const Case cases[] = {
      {"/etclink/passwd", "404 Not Found"},
      {"/up/secret.txt", "404 Not Found"},
      {"/secret.txt", "404 Not Found"},
      {"/relative.txt", "404 Not Found"},
      {"/sibling/secret.txt", "404 Not Found"},
      {"/stepping.txt", "404 Not Found"},
      {"/dangling.txt", "404 Not Found"},
      {"/inlink/note.txt", "200 OK"},
      {"/note.txt", "200 OK"},
      {"/absolute.txt", "200 OK"},
      {"/page.html", "200 OK"},
  };
  for (const Case& test : cases) {
    const CommandResult result = Curl({"-i", server_->url(test.path)});
    EXPECT_NE(result.output.find(std::string("HTTP/1.1 ") + test.reply + "\r\n"), std::string::npos)
        << test.path << "\n"
        << result.output;
    EXPECT_EQ(result.output.find("outside the root"), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("root:"), std::string::npos) << result.output;
  }
  EXPECT_TRUE(ServerLogged("404 - " + root_ + "/etclink/passwd"));

  // A root reached through a link serves what lies inside it, and only that.
  const std::string rootLink = folder_.file("rootlink");
  ASSERT_EQ(symlink(root_.c_str(), rootLink.c_str()), 0);
  server_.reset();
  server_ = std::make_unique<ServerForTest>(rootLink);
  EXPECT_NE(Curl({"-i", server_->url("/inlink/note.txt")}).output.find("\r\n\r\nlinked inside"),
            std::string::npos);
  EXPECT_NE(Curl({"-i", server_->url("/etclink/passwd")}).output.find("404 Not Found"),
            std::string::npos);
}

// Clients that hold slots without using them: uploads that trickle, downloads never read. They
// connect without waiting (the server runs in the test's thread) and send their requests as
// the event loop lets the server accept them.
class Hogs {
 public:
  ~Hogs() {
    for (const Hog& hog : hogs_) net::close_socket(hog.socket);
  }
  void Open(int port, const std::string& request) {
    const int socket = net::create_socket(net::SocketType::stream);
    net::set_non_blocking(socket, true);
    net::connect_socket(socket, {127, 0, 0, 1}, static_cast<uint16_t>(port));
    hogs_.push_back({socket, request});
  }
  // Sends what each still has to send; true when all requests are out.
  bool Send() {
    bool all = true;
    for (Hog& hog : hogs_) {
      const long n = hog.unsent.empty()
                         ? 0
                         : net::send_bytes(hog.socket, hog.unsent.data(), hog.unsent.size());
      if (n > 0) hog.unsent.erase(0, static_cast<size_t>(n));
      all = all && hog.unsent.empty();
    }
    return all;
  }
  void Trickle() {
    for (const Hog& hog : hogs_) net::send_bytes(hog.socket, "x", 1);
  }

 private:
  struct Hog {
    int socket;
    std::string unsent;
  };
  std::vector<Hog> hogs_;
};

const char kSlowUpload[] =
    "POST /up HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=b0undary\r\n"
    "Content-Length: 100000\r\n\r\n--b0undary\r\nContent-Disposition: form-data; name=\"f\"; "
    "filename=\"f.txt\"\r\n\r\nsome data";

int CountIn(int state) {
  int n = 0;
  for (T_HttpConnection* c = HttpConn_First(); c != nullptr; c = HttpConn_Next(c))
    n += c->state == state;
  return n;
}

// Uploads that trickle a byte now and then, and downloads whose client never reads, are closed
// once a window passes in which they moved too few bytes; each eviction is logged.
TEST_F(HttpServerTest, UploadsAndRepliesThatDoNotProgressAreEvicted) {
  Put("big.bin", std::string(16 << 20, 'b'));
  TTestClock clock(1.7e9);
  Start();
  Hogs hogs;
  for (int i = 0; i < 3; ++i) {
    hogs.Open(server_->port(), kSlowUpload);
    hogs.Open(server_->port(), "GET /big.bin HTTP/1.1\r\n\r\n");
  }
  RunEventsUntil(
      [&] {
        return hogs.Send() && CountIn(HTTP_STATE_UPLOAD) == 3 && CountIn(HTTP_STATE_BODY) == 3;
      },
      5000);
  ASSERT_EQ(HttpConn_Count(), 6);
  // Each trickled byte is activity, so the idle time-out never comes; the rate decides.
  for (int step = 0; step < 8 && HttpConn_Count() > 0; ++step) {
    clock.advance(4.0);
    hogs.Trickle();
    RunEventsUntil([] { return HttpConn_Count() == 0; }, 300);
  }
  EXPECT_EQ(HttpConn_Count(), 0);
  EXPECT_TRUE(ServerLogged("evicted (upload too slow)"));
  EXPECT_TRUE(ServerLogged("evicted (reply not taken)"));
  EXPECT_FALSE(ServerLogged("closed due to timeout"));
}

// A table full of uploads that do not progress still takes a newcomer: the slowest goes.
TEST_F(HttpServerTest, AFullTableOfSlowUploadsMakesRoomForAPage) {
  Put("page.html", "the page");
  TTestClock clock(1.7e9);
  Start();
  Hogs hogs;
  for (int i = 0; i < HTTP_MAX_CONNECTIONS; ++i) hogs.Open(server_->port(), kSlowUpload);
  RunEventsUntil([&] { return hogs.Send() && CountIn(HTTP_STATE_UPLOAD) == HTTP_MAX_CONNECTIONS; },
                 5000);
  ASSERT_EQ(CountIn(HTTP_STATE_UPLOAD), HTTP_MAX_CONNECTIONS);
  HttpSrv_OnTimer(TIM_GetCurrentUnixDateAndTime());  // their windows begin
  clock.advance(2.0);
  const auto begin = std::chrono::steady_clock::now();
  EXPECT_EQ(Curl({server_->url("/page.html")}).output, "the page");
  EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(2));
  EXPECT_TRUE(ServerLogged("evicted (slow, to make room for a new one)"));
}

// A connection over a socket pair with a file response of 1000 bytes.
struct FileResponse {
  explicit FileResponse(const std::string& path) {
    WriteWholeFile(path, std::string(1000, 'x'));
    T_HttpConnection* c = paired.connection;
    c->acceptTime = c->lastActivity = c->now = TIM_GetCurrentUnixDateAndTime();
    snprintf(c->localPath, sizeof c->localPath, "%s", path.c_str());
    c->contentKind = HTTP_KIND_TEXT;
    HttpSrv_StartResponse(c);
  }
  size_t BodyBytes() {
    all += paired.received();
    const size_t end = all.find("\r\n\r\n");
    return end == std::string::npos ? 0 : all.size() - end - 4;
  }
  PairedConnection paired;
  std::string all;
};

TEST_F(HttpServerTest, TheBandwidthLimitSpreadsABodyOverTimerTicks) {
  Start(false);
  HttpSrv_SetOptions(0, 1);  // 1 kB/s: 51 bytes a call, raised to 64
  FileResponse limited(root_ + "/limited.txt");
  EXPECT_EQ(limited.BodyBytes(), 64u);
  EXPECT_TRUE(limited.paired.connection->sendPending);
  const double now = TIM_GetCurrentUnixDateAndTime();
  HttpSrv_OnTimer(now);
  EXPECT_EQ(limited.BodyBytes(), 128u);
  for (int i = 0; i < 20 && limited.paired.open(); ++i) HttpSrv_OnTimer(now);
  EXPECT_EQ(limited.BodyBytes(), 1000u);
  EXPECT_FALSE(limited.paired.open());

  HttpSrv_SetOptions(0, 0);
  FileResponse free(root_ + "/free.txt");
  EXPECT_EQ(free.BodyBytes(), 1000u);
  EXPECT_FALSE(free.paired.open());
}

TEST_F(HttpServerTest, IdleConnectionsTimeOutAndVanishedFilesAreNotFound) {
  Start(false);
  PairedConnection idle;
  T_HttpConnection* c = idle.connection;
  const double now = TIM_GetCurrentUnixDateAndTime();
  c->acceptTime = c->lastActivity = now - 100;
  HttpSrv_OnTimer(now - 100 + 59);
  EXPECT_TRUE(idle.open());
  HttpSrv_OnTimer(now);
  EXPECT_FALSE(idle.open());
  EXPECT_NE(idle.received().find("<body><h1>504 Server Timeout</h1></body>"), std::string::npos);
  EXPECT_TRUE(ServerLogged("to 10.1.2.3 closed due to timeout (1 min after accept)"));

  PairedConnection vanished;
  vanished.connection->lastActivity = now;
  snprintf(vanished.connection->localPath, sizeof vanished.connection->localPath, "%s",
           folder_.file("gone.html").c_str());
  HttpSrv_StartResponse(vanished.connection);
  EXPECT_FALSE(vanished.open());
  EXPECT_NE(vanished.received().find("404 Not Found"), std::string::npos);
  EXPECT_TRUE(ServerLogged("404 - " + folder_.file("gone.html")));
}

}  // namespace
