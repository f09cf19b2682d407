// Helpers of the network tests: independent programs (curl, python3 servers and clients) run as
// child processes beside the test, so the test's own event loop or client keeps running while
// they work.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

class ChildProcess {
 public:
  // Starts the program (arguments[0], searched in PATH) with its standard output and error
  // going to a pipe the test reads.
  explicit ChildProcess(const std::vector<std::string>& arguments);
  // Kills the child when it still runs and reaps it.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Collects what the child wrote so far; false once it has ended (and all its output is read).
  bool running();
  // Waits without an event loop until the child ended; false when it still runs after the time.
  bool wait(int timeoutMs);
  // Waits (without an event loop) for a line "port N" in the output; N, or -1 after the time.
  int read_port(int timeoutMs);
  const std::string& output() const { return output_; }
  int exit_code() const { return exitCode_; }

 private:
  void collect();
  pid_t pid_ = -1;
  int pipe_ = -1;
  std::string output_;
  int exitCode_ = -1;
};

// A python3 program (Debian's) run with arguments.
std::vector<std::string> PythonCommand(const std::string& program,
                                       const std::vector<std::string>& arguments = {});
