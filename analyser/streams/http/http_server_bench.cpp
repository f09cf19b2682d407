// Requests per second of the built-in HTTP server on loopback: a client thread fetches a small
// page (1 kB) over a new connection for every request, as browsers reach the analyser's pages,
// while the benchmark's thread runs the event loop that serves it.
#include <benchmark/benchmark.h>

#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <atomic>
#include <cstdio>
#include <semaphore>
#include <string>
#include <thread>

#include "analyser/streams/http/http_server.h"
#include "platform/files/temp_folder.h"
#include "platform/net/message_window.h"
#include "platform/net/socket_calls.h"

namespace {

namespace net = platform::net;

// The benchmark's thread and a client thread take turns, one request at a time: the semaphore
// starts a fetch, and a message posted to the window ends the event loop's run. The server's
// socket notifications arrive through the same window, so the server only answers while that loop
// runs.
constexpr unsigned kRequestDone = net::kUserMessage + 1;
constexpr size_t kPageSize = 1024;

// One request over a new connection; true when the whole page came back.
bool FetchPage(int port) {
  const int s = net::create_socket(net::SocketType::stream);
  if (net::connect_socket(s, {127, 0, 0, 1}, static_cast<uint16_t>(port)) !=
      net::ConnectResult::connected) {
    net::close_socket(s);
    return false;
  }
  const char request[] = "GET /page.html HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  net::send_bytes(s, request, sizeof request - 1);
  std::string reply;
  char buffer[4096];
  long n;
  // The reply's end is the server closing the connection; no length header is read. While the
  // connection stays open, this loop and the iteration waiting for it go on.
  while ((n = net::receive_bytes(s, buffer, sizeof buffer)) > 0)
    reply.append(buffer, static_cast<size_t>(n));
  net::close_socket(s);
  const size_t body = reply.find("\r\n\r\n");
  // The 4 is the blank line's own length: if it starts at offset 100, a whole reply has 1128
  // bytes, as 1128 - 100 - 4 = 1024.
  return reply.rfind("HTTP/1.1 200 OK", 0) == 0 && body != std::string::npos &&
         reply.size() - body - 4 == kPageSize;
}

void SmallPageRequests(benchmark::State& state) {
  static int argc = 1;
  static char name[] = "bench";
  static char* argv[] = {name, nullptr};
  // The library may call this function several times, but Qt allows one application object, so it
  // is made once and kept. Qt holds references to argc and argv, hence the statics.
  if (QCoreApplication::instance() == nullptr) new QCoreApplication(argc, argv);

  platform::files::TempFolder folder;
  if (FILE* page = std::fopen(folder.file("page.html").c_str(), "wb")) {
    std::fwrite(std::string(kPageSize, 'p').data(), 1, kPageSize, page);
    std::fclose(page);
  }
  QEventLoop loop;
  net::MessageWindow window([&](unsigned message, uintptr_t socket, intptr_t word) {
    if (message == HTTPSRV_MSG)
      HttpSrv_OnSocketMessage(static_cast<int>(socket), static_cast<uint32_t>(word));
    if (message == kRequestDone) loop.quit();
  });
  const int probe = net::create_socket(net::SocketType::stream);
  const net::Ipv4Address loopback{127, 0, 0, 1};
  // Port 0 lets the system pick a free port; the probe is closed so that the server can bind it.
  net::bind_socket(probe, &loopback, 0);
  const int port = net::local_port(probe);
  net::close_socket(probe);
  if (!HttpSrv_StartOnPort(port, &window, folder.path().c_str(), HTTPSRV_MSG)) {
    state.SkipWithError("the server did not start");
    return;
  }

  std::binary_semaphore go(0);
  std::atomic<bool> stop{false};
  std::atomic<long> failed{0};
  std::thread client([&] {
    for (;;) {
      go.acquire();
      if (stop) return;
      if (!FetchPage(port)) ++failed;
      // Posted after a failed fetch too, otherwise loop.exec() would not return.
      window.post(kRequestDone, 0, 0);
    }
  });
  for (auto _ : state) {
    go.release();
    loop.exec();
  }
  // Set before the release, so that the woken client sees it and leaves without another fetch.
  stop = true;
  go.release();
  client.join();
  HttpSrv_Stop();
  if (failed > 0) state.SkipWithError("requests failed");
  state.counters["requests_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// Wall time counts because this thread sleeps in the event loop while the client works.
BENCHMARK(SmallPageRequests)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(2.0);

}  // namespace
