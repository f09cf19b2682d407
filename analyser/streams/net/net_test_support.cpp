/*
 * Runs a program as a child process and gathers its standard output and error through one
 * non-blocking pipe. Every look at the child goes through running(), which drains the pipe and
 * reaps the child once it ends; wait() and read_port() poll it every 2 ms until a deadline. An
 * exit code of -1 stands for "not reaped", and the destructor relies on it.
 */
#include "analyser/streams/net/net_test_support.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <regex>
#include <thread>

extern char** environ;

ChildProcess::ChildProcess(const std::vector<std::string>& arguments) {
  int ends[2];
  // Close-on-exec keeps the two original descriptors out of the program; the copies that dup2
  // makes as 1 and 2 do not inherit the flag and stay open.
  if (pipe2(ends, O_CLOEXEC) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
  posix_spawn_file_actions_adddup2(&actions, ends[1], 2);
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  if (posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
  // The parent gives up its write end, otherwise the pipe would never report its end after the
  // child is gone.
  close(ends[1]);
  pipe_ = ends[0];
  fcntl(pipe_, F_SETFL, O_NONBLOCK);
}

ChildProcess::~ChildProcess() {
  // A child already reaped must not be signalled, since the system may have given its pid to
  // another process.
  if (pid_ > 0 && exitCode_ == -1) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (pipe_ >= 0) close(pipe_);
}

void ChildProcess::collect() {
  char buffer[4096];
  long n;
  while (pipe_ >= 0 && (n = read(pipe_, buffer, sizeof buffer)) > 0) {
    output_.append(buffer, static_cast<size_t>(n));
  }
}

bool ChildProcess::running() {
  collect();
  if (pid_ <= 0 || exitCode_ != -1) return false;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
  // Death by a signal is reported the way shells do it: SIGKILL (9) gives 137.
  exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  collect();  // the child is gone; what it wrote is all in the pipe now
  return false;
}

bool ChildProcess::wait(int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (running()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

int ChildProcess::read_port(int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  static const std::regex portLine(R"(port (\d+))");
  for (;;) {
    // The state is taken before the search, so a child that prints its port and ends at once is
    // still searched a last time.
    const bool alive = running();
    std::smatch match;
    if (std::regex_search(output_, match, portLine)) return std::atoi(match[1].str().c_str());
    if (!alive || std::chrono::steady_clock::now() > end) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

std::vector<std::string> PythonCommand(const std::string& program,
                                       const std::vector<std::string>& arguments) {
  // With -u Python does not buffer its output, so a "port N" line reaches the pipe at once.
  std::vector<std::string> command{"/usr/bin/python3", "-u", "-c", program};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return command;
}
