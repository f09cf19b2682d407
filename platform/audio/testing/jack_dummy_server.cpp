#include "jack_dummy_server.h"

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>
#include <vector>

#include "jack_client.h"

extern char** environ;

namespace platform::testing {
namespace {

using namespace std::chrono_literals;

// jackd is started with posix_spawn rather than QProcess: QProcess runs its child in the test's
// own memory until the exec (vfork), where the child's calls reach ThreadSanitizer's interceptors
// as if the test's main thread made them and spoil what it knows of that thread's locks; every
// hand-over of the main thread through a lock or an atomic is then reported as a race.
pid_t Spawn(std::vector<std::string> Args, int OutputFd) {
  std::vector<char*> argv;
  for (std::string& arg : Args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, OutputFd, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, OutputFd, STDERR_FILENO);
  pid_t pid = -1;
  const int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return started == 0 ? pid : -1;
}

// Whether this process may run threads in real time (SCHED_FIFO). Then jackd runs its cycles so
// and makes its clients' process threads real-time too: they keep the server's pace on a
// machine loaded with ordinary work, where a server of ordinary threads loses cycles.
bool RealTimeAllowed() {
  bool allowed = false;
  std::thread probe([&allowed] {
    sched_param param{};
    param.sched_priority = sched_get_priority_min(SCHED_FIFO);
    allowed = pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0;
  });
  probe.join();
  return allowed;
}

}  // namespace

TJackDummyServer::TJackDummyServer(int Rate, int Period, int Inputs, int Outputs)
    : LockFd(open("/tmp/station_test_jackd.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0666)) {
  if (LockFd < 0 || flock(LockFd, LOCK_EX) != 0) throw std::runtime_error("no JACK test lock");
  static std::atomic<int> serial{0};
  ServerName = "station_test_" + std::to_string(getpid()) + "_" + std::to_string(++serial);
  char outputName[] = "/tmp/station_test_jackd_XXXXXX";
  OutputFd = mkostemp(outputName, O_CLOEXEC);
  if (OutputFd >= 0) unlink(outputName);
  // A temporary server ends when its last client leaves, so a test that crashes takes its server
  // with it: Keeper stays connected while the server lives.
  if (OutputFd >= 0) {
    Server =
        Spawn({"jackd", RealTimeAllowed() ? "--realtime" : "--no-realtime", "--temporary", "-n",
               ServerName, "-d", "dummy", "-r", std::to_string(Rate), "-p", std::to_string(Period),
               "-C", std::to_string(Inputs), "-P", std::to_string(Outputs)},
              OutputFd);
  }
  if (Server < 0) {
    if (OutputFd >= 0) close(OutputFd);
    close(LockFd);
    throw std::runtime_error("jackd does not start");
  }
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  std::string error;
  while (!(Keeper = TJackClient::Open(ServerName, "keeper", error))) {
    if (!Running() || std::chrono::steady_clock::now() > deadline) {
      Stop();
      const std::string output = Output();
      close(OutputFd);
      close(LockFd);
      throw std::runtime_error("jackd " + ServerName + " does not answer: " + output);
    }
    std::this_thread::sleep_for(20ms);
  }
  setenv("JACK_DEFAULT_SERVER", ServerName.c_str(), 1);
}

TJackDummyServer::~TJackDummyServer() {
  unsetenv("JACK_DEFAULT_SERVER");
  Keeper.reset();  // the server ends with its last client
  Stop();
  close(OutputFd);
  close(LockFd);  // the next test's server may start
}

// Reaps the server once it has ended, so that no later signal can reach another process.
bool TJackDummyServer::Running() {
  if (Server > 0 && waitpid(Server, nullptr, WNOHANG) != 0) Server = -1;
  return Server > 0;
}

void TJackDummyServer::Stop() {
  if (!Running()) return;
  kill(Server, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (Running()) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(Server, SIGKILL);
      waitpid(Server, nullptr, 0);
      Server = -1;
      return;
    }
    std::this_thread::sleep_for(10ms);
  }
}

std::string TJackDummyServer::Output() const {
  std::string text;
  char chunk[4096];
  for (off_t at = 0;;) {
    const ssize_t n = pread(OutputFd, chunk, sizeof chunk, at);
    if (n <= 0) break;
    text.append(chunk, static_cast<size_t>(n));
    at += n;
  }
  return text;
}

}  // namespace platform::testing
