#include "jack_dummy_server.h"

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <utility>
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

// jackd on the dummy back-end under Name, at Rate with periods of Period frames, with Inputs
// capture and Outputs playback ports.
std::vector<std::string> ServerCommand(const std::string& Name, int Rate, int Period, int Inputs,
                                       int Outputs) {
  const char* realTime = RealTimeAllowed() ? "--realtime" : "--no-realtime";
  std::vector<std::string> command{"jackd", realTime, "--temporary", "-n", Name, "-d", "dummy"};
  const std::pair<const char*, int> options[] = {
      {"-r", Rate}, {"-p", Period}, {"-C", Inputs}, {"-P", Outputs}};
  for (const auto& [option, value] : options) {
    command.push_back(option);
    command.push_back(std::to_string(value));
  }
  return command;
}

// The lock of this user's test servers, held (blocking) until the descriptor is closed; -1 with
// the reason in Error. Each user has a lock of their own (the uid in its name), so no user's file
// stands in another's way; a file of that name that is not this user's is refused.
int TakeLock(std::string& Error) {
  const std::string path = "/tmp/station_test_jackd_" + std::to_string(geteuid()) + ".lock";
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  struct stat status;
  if (fd < 0 || fstat(fd, &status) != 0) {
    Error = path + ": " + std::strerror(errno);
  } else if (status.st_uid != geteuid()) {
    Error = path + ": owned by another user";
  } else if (flock(fd, LOCK_EX) != 0) {
    Error = path + ": " + std::strerror(errno);
  } else {
    return fd;
  }
  if (fd >= 0) close(fd);
  return -1;
}

}  // namespace

TJackDummyServer::TJackDummyServer(int Rate, int Period, int Inputs, int Outputs) {
  std::string failure;
  LockFd = TakeLock(failure);
  if (LockFd < 0) throw std::runtime_error("no JACK test lock " + failure);
  static std::atomic<int> serial{0};
  ServerName = "station_test_" + std::to_string(getpid()) + "_" + std::to_string(++serial);
  char outputName[] = "/tmp/station_test_jackd_XXXXXX";
  OutputFd = mkostemp(outputName, O_CLOEXEC);
  if (OutputFd >= 0) unlink(outputName);
  // A temporary server ends when its last client leaves, so a test that crashes takes its server
  // with it: Keeper stays connected while the server lives.
  const std::vector<std::string> command = ServerCommand(ServerName, Rate, Period, Inputs, Outputs);
  // The registry of servers has room for a few and is shared by every user of the machine: while
  // the servers of others fill it, jackd ends at once, and is started again once there is room.
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (!StartServer(command, failure)) {
    if (failure.find("Too many servers already active") == std::string::npos ||
        std::chrono::steady_clock::now() > deadline) {
      if (OutputFd >= 0) close(OutputFd);
      close(LockFd);
      throw std::runtime_error(failure);
    }
    std::this_thread::sleep_for(100ms);
  }
  setenv("JACK_DEFAULT_SERVER", ServerName.c_str(), 1);
}

bool TJackDummyServer::StartServer(const std::vector<std::string>& Command, std::string& Failure) {
  if (OutputFd < 0 || ftruncate(OutputFd, 0) != 0 || lseek(OutputFd, 0, SEEK_SET) != 0 ||
      (Server = Spawn(Command, OutputFd)) < 0) {
    Failure = "jackd does not start";
    return false;
  }
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  std::string error;
  while (!(Keeper = TJackClient::Open(ServerName, "keeper", error))) {
    if (!Running() || std::chrono::steady_clock::now() > deadline) {
      Stop();
      Failure = "jackd " + ServerName + " does not answer: " + Output();
      return false;
    }
    std::this_thread::sleep_for(20ms);
  }
  return true;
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
