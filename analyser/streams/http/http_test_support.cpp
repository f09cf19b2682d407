#include "analyser/streams/http/http_test_support.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "analyser/common/clock.h"
#include "analyser/streams/http/http_access.h"
#include "analyser/streams/http/http_application.h"
#include "analyser/streams/http/http_connection.h"
#include "analyser/streams/http/http_server.h"
#include "analyser/streams/http/http_server_log.h"
#include "analyser/streams/net/net_test_support.h"
#include "event_wait.h"
#include "platform/files/temp_folder.h"
#include "platform/net/socket_calls.h"

namespace net = platform::net;

int FreePort() {
  const int probe = net::create_socket(net::SocketType::stream);
  const net::Ipv4Address loopback{127, 0, 0, 1};
  net::bind_socket(probe, &loopback, 0);
  const int port = net::local_port(probe);
  net::close_socket(probe);
  return port;
}

ServerForTest::ServerForTest(const std::string& root, bool ticking)
    : window_([](unsigned message, uintptr_t socket, intptr_t word) {
        if (message == HTTPSRV_MSG) {
          HttpSrv_OnSocketMessage(static_cast<int>(socket), static_cast<uint32_t>(word));
        } else if (message == net::kTimerMessage) {
          HttpSrv_OnTimer(TIM_GetCurrentUnixDateAndTime());
        }
      }),
      port_(FreePort()) {
  platform::testing::EnsureApplication();
  HttpSrv_LogClear();
  EXPECT_TRUE(HttpSrv_StartOnPort(port_, &window_, root.c_str(), HTTPSRV_MSG));
  EXPECT_EQ(HttpSrv_GetListenPort(), port_);
  if (ticking) window_.set_timer(1, 10);
}

ServerForTest::~ServerForTest() {
  HttpSrv_Stop();
  HttpSrv_SetApplication(nullptr);
  HttpSrv_SetOptions(0, 0);
  AutoBlacklist_Clear();
  IpBlock_Clear();
}

std::string ServerForTest::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

PairedConnection::PairedConnection() {
  int ends[2];
  socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends);
  socket = ends[0];
  peer = ends[1];
  fcntl(peer, F_SETFL, O_NONBLOCK);
  connection = HttpConn_Create(socket, {10, 1, 2, 3}, 4321);
}

PairedConnection::~PairedConnection() {
  if (open()) {
    ::close(socket);
    HttpConn_Delete(connection);
  }
  ::close(peer);
}

bool PairedConnection::open() const { return HttpConn_FindBySocket(socket) == connection; }

std::string PairedConnection::received() {
  std::string bytes;
  char buffer[4096];
  long n;
  while ((n = read(peer, buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<size_t>(n));
  return bytes;
}

bool ServerLogged(const std::string& text) {
  for (int i = 0; i < HttpSrv_LogCount(); ++i) {
    if (std::string(HttpSrv_LogLine(i)->text).find(text) != std::string::npos) return true;
  }
  return false;
}

CommandResult ServeWhile(const std::vector<std::string>& arguments, int timeoutMs) {
  ChildProcess child(arguments);
  platform::testing::RunEventsUntil([&] { return !child.running(); }, timeoutMs);
  CommandResult result;
  result.exitCode = child.running() ? -1 : child.exit_code();
  result.output = child.output();
  return result;
}

namespace {

const char kHogs[] = R"(
import os, socket, sys, time
port, big, done = int(sys.argv[1]), sys.argv[2], sys.argv[3]
def connect(request):
    s = socket.create_connection(('127.0.0.1', port), timeout=5)
    s.sendall(request)
    return s
streams = [connect(b'GET /_audiostream.ogg HTTP/1.1\r\n\r\n') for i in range(20)]
status = [s.recv(12)[9:12].decode() for s in streams]
print('streams', status.count('200'), 'refused', status.count('503'))
upload = (b'POST /up HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=b0undary\r\n'
          b'Content-Length: 100000\r\n\r\n--b0undary\r\n')
hogs = [connect(upload) for i in range(20)]
hogs += [connect(('GET %s HTTP/1.1\r\n\r\n' % big).encode()) for i in range(20)]
print('ready', flush=True)
while not os.path.exists(done): time.sleep(0.01)
)";

}  // namespace

std::string RunWhileHogsHold(TTestClock* clock, int port, const std::string& bigPath,
                             const std::function<void()>& whileHeld) {
  platform::files::TempFolder folder;
  const std::string done = folder.file("done");
  ChildProcess hogs(PythonCommand(kHogs, {std::to_string(port), bigPath, done}));
  platform::testing::RunEventsUntil(
      [&] { return !hogs.running() || hogs.output().find("ready\n") != std::string::npos; }, 20000);
  EXPECT_NE(hogs.output().find("ready\n"), std::string::npos) << hogs.output();
  clock->advance(2.0);
  whileHeld();
  WriteWholeFile(done, "");
  platform::testing::RunEventsUntil([&] { return !hogs.running(); }, 20000);
  return hogs.output();
}
