#include "platform/serial/pty_pair.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

extern char** environ;

namespace platform::serial::testing {

PtyPair::PtyPair(std::string link_a, std::string link_b)
    : link_a_(std::move(link_a)), link_b_(std::move(link_b)) {
  const std::string a = "pty,raw,echo=0,link=" + link_a_;
  const std::string b = "pty,raw,echo=0,link=" + link_b_;
  char* argv[] = {const_cast<char*>("socat"), const_cast<char*>(a.c_str()),
                  const_cast<char*>(b.c_str()), nullptr};
  if (::posix_spawnp(&pid_, "socat", nullptr, nullptr, argv, environ) != 0) {
    pid_ = 0;
    return;
  }
  for (int i = 0; i < 500 && !ready_; ++i) {
    ready_ = ::access(link_a_.c_str(), F_OK) == 0 && ::access(link_b_.c_str(), F_OK) == 0;
    if (!ready_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // socat makes the links before it starts relaying; a short pause lets it reach its loop.
  if (ready_) std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

PtyPair::~PtyPair() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  ::waitpid(pid_, nullptr, 0);
}

}  // namespace platform::serial::testing
