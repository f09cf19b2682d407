// Requests per second of the analyser's pages on loopback: eight client threads each fetch a page
// over a new connection per request while the benchmark's thread runs the event loop that serves
// them. Pages: a static 1 kB file, a template page of the web receiver and a one-spectrum
// "_fft_expt.json". Then the GUI thread under four answers of 1000 spectra of 4096 bins (about
// 50 MB each): how long a static page waits meanwhile, and the longest period of a 10 ms timer
// standing for the main timer (the main window's Timer1) that serves the HTTP server.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "analyser/common/clock.h"
#include "analyser/display/display_peers.h"
#include "analyser/spectrum/spectrum_buffer.h"
#include "analyser/spectrum/spectrum_record.h"
#include "analyser/streams/http/http_application.h"
#include "analyser/streams/http/http_server.h"
#include "analyser/web/http_app.h"
#include "analyser/web/owrx.h"
#include "platform/files/temp_folder.h"
#include "platform/net/message_window.h"
#include "platform/net/socket_calls.h"

namespace {

namespace net = platform::net;

constexpr unsigned kBatchDone = net::kUserMessage + 1;
constexpr int kClients = 8;

// One request over a new connection; true when a 200 answer came back. `bytes` gets the reply's
// size.
bool Fetch(int port, const std::string& path, size_t* bytes = nullptr) {
  const int s = net::create_socket(net::SocketType::stream);
  if (net::connect_socket(s, {127, 0, 0, 1}, static_cast<uint16_t>(port)) !=
      net::ConnectResult::connected) {
    net::close_socket(s);
    return false;
  }
  const std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  net::send_bytes(s, request.data(), static_cast<int>(request.size()));
  std::string reply;
  char buffer[4096];
  long n;
  while ((n = net::receive_bytes(s, buffer, sizeof buffer)) > 0) {
    reply.append(buffer, static_cast<size_t>(n));
  }
  net::close_socket(s);
  if (bytes != nullptr) *bytes = reply.size();
  return reply.rfind("HTTP/1.1 200 OK", 0) == 0;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  if (FILE* file = std::fopen(path.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  }
}

// The analyser's pages served from a temporary root on a free loopback port, with the spectrum
// buffer given; the benchmark's thread runs `loop` until every client thread said Done().
class BenchServer {
 public:
  BenchServer(const std::string& root, CSpectrumBuffer* buffer)
      : window_([this](unsigned message, uintptr_t socket, intptr_t word) {
          if (message == HTTPSRV_MSG) {
            HttpSrv_OnSocketMessage(static_cast<int>(socket), static_cast<uint32_t>(word));
          }
          if (message == kBatchDone && running.load() == 0) loop.quit();
        }) {
    SPECDISP_Peers.SpectrumBuffer = buffer;
    HttpSrv_SetApplication(HttpApp_AnalyserApplication());
    const int probe = net::create_socket(net::SocketType::stream);
    const net::Ipv4Address loopback{127, 0, 0, 1};
    net::bind_socket(probe, &loopback, 0);
    port = net::local_port(probe);
    net::close_socket(probe);
    started = HttpSrv_StartOnPort(port, &window_, root.c_str(), HTTPSRV_MSG);
  }
  ~BenchServer() {
    HttpSrv_Stop();
    HttpSrv_SetApplication(nullptr);
    SPECDISP_Peers.SpectrumBuffer = nullptr;
    OWRX_Reset();
  }
  // A client thread's end.
  void Done() {
    --running;
    window_.post(kBatchDone, 0, 0);
  }

  QEventLoop loop;
  std::atomic<int> running{0};
  int port = 0;
  bool started = false;

 private:
  net::MessageWindow window_;
};

void EnsureApplication() {
  static int argc = 1;
  static char name[] = "bench";
  static char* argv[] = {name, nullptr};
  if (QCoreApplication::instance() == nullptr) new QCoreApplication(argc, argv);
}

void PageRequests(benchmark::State& state, const char* path) {
  EnsureApplication();
  platform::files::TempFolder folder;
  WriteFile(folder.file("page.html"), std::string(1024, 'p'));
  WriteFile(folder.file("index.wrx"),
            "<title>%[RX_TITLE]</title>" + std::string(900, 't') + "%[START_MOD] %[WS_URL]");
  CSpectrumBuffer buffer;
  buffer.Allocate(SPEC_BUFFER_MIN_RAM, nullptr, SPEC_DT_FLOAT_ARRAY, 256, 0, 0);
  T_SPECTRUM* spectrum = NewSpectrum(SPEC_DT_FLOAT_ARRAY, 1, 256);
  spectrum->dblBinWidth_Hz = 10.0;
  buffer.AddSpectrum(spectrum);
  DeleteSpectrum(&spectrum);
  BenchServer server(folder.path(), &buffer);
  if (!server.started) {
    state.SkipWithError("the server did not start");
    return;
  }
  std::atomic<long> failed{0};
  const int perClient = static_cast<int>(state.range(0)) / kClients;
  for (auto _ : state) {
    server.running = kClients;
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c) {
      clients.emplace_back([&] {
        for (int i = 0; i < perClient; ++i) {
          if (!Fetch(server.port, path)) ++failed;
        }
        server.Done();
      });
    }
    server.loop.exec();
    for (std::thread& client : clients) client.join();
  }
  if (failed > 0) state.SkipWithError("requests failed");
  state.counters["requests_per_s"] = benchmark::Counter(
      static_cast<double>(state.iterations() * perClient * kClients), benchmark::Counter::kIsRate);
}

void LargeJsonWhileServing(benchmark::State& state) {
  EnsureApplication();
  platform::files::TempFolder folder;
  WriteFile(folder.file("page.html"), std::string(1024, 'p'));
  CSpectrumBuffer buffer;
  buffer.Allocate(int64_t{64} << 20, nullptr, SPEC_DT_FLOAT_ARRAY, 4096, 0, 0);
  for (int k = 0; k < 1000; ++k) {
    T_SPECTRUM* spectrum = NewSpectrum(SPEC_DT_FLOAT_ARRAY, 1, 4096);
    spectrum->dblBinWidth_Hz = 5.0;
    for (int b = 0; b < 4096; ++b) SpectrumFloats(spectrum)[b] = -80.0f + 0.001f * (b + k);
    buffer.AddSpectrum(spectrum);
    DeleteSpectrum(&spectrum);
  }
  BenchServer server(folder.path(), &buffer);
  if (!server.started) {
    state.SkipWithError("the server did not start");
    return;
  }
  // The main timer's stand-in: it serves the HTTP server as the main timer does, and its
  // longest period shows how long anything held the GUI thread.
  using Clock = std::chrono::steady_clock;
  double longestPeriodMs = 0;
  Clock::time_point lastTick = Clock::now();
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    const Clock::time_point now = Clock::now();
    longestPeriodMs = std::max(longestPeriodMs,
                               std::chrono::duration<double, std::milli>(now - lastTick).count());
    lastTick = now;
    HttpSrv_OnTimer(TIM_GetCurrentUnixDateAndTime());
  });
  std::vector<double> pageMs;
  std::atomic<long> failed{0};
  std::atomic<size_t> jsonBytes{0};
  double seconds = 0;
  for (auto _ : state) {
    server.running = 5;
    std::atomic<int> answering{4};
    std::vector<std::thread> clients;
    const Clock::time_point begin = Clock::now();
    for (int c = 0; c < 4; ++c) {
      clients.emplace_back([&] {
        size_t bytes = 0;
        if (!Fetch(server.port, "/_fft_expt.json?i1=oldest&i2=latest", &bytes)) ++failed;
        jsonBytes += bytes;
        --answering;
        server.Done();
      });
    }
    clients.emplace_back([&] {  // a static page now and then while the answers are built
      while (answering.load() > 0) {
        const Clock::time_point start = Clock::now();
        if (!Fetch(server.port, "/page.html")) ++failed;
        pageMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      server.Done();
    });
    lastTick = Clock::now();
    timer.start(10);
    server.loop.exec();
    timer.stop();
    for (std::thread& client : clients) client.join();
    seconds += std::chrono::duration<double>(Clock::now() - begin).count();
  }
  if (failed > 0 || pageMs.empty()) state.SkipWithError("requests failed");
  std::sort(pageMs.begin(), pageMs.end());
  state.counters["page_ms_median"] = pageMs.empty() ? 0 : pageMs[pageMs.size() / 2];
  state.counters["page_ms_max"] = pageMs.empty() ? 0 : pageMs.back();
  state.counters["pages"] = static_cast<double>(pageMs.size());
  state.counters["timer_period_ms_max"] = longestPeriodMs;
  state.counters["json_MB_per_s"] = static_cast<double>(jsonBytes) / 1e6 / seconds;
  state.counters["json_MB_each"] = static_cast<double>(jsonBytes) / 4e6 / state.iterations();
}

BENCHMARK_CAPTURE(PageRequests, static_page, "/page.html")
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK_CAPTURE(PageRequests, template_page, "/index.wrx")
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK_CAPTURE(PageRequests, one_spectrum_json, "/_fft_expt.json")
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(LargeJsonWhileServing)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
