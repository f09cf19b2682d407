// Test support: a station folder of its own with the audalyx program in it and a private
// endpoint folder, programs started there as real processes on the off-screen platform, and
// the Python clients of testdata/ run against them.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/files/temp_folder.h"

class TestStation {
 public:
  TestStation();   // the program linked (or copied) into a fresh folder
  ~TestStation();  // ends every program it started
  TestStation(const TestStation&) = delete;
  TestStation& operator=(const TestStation&) = delete;

  const std::string& folder() const { return station_.path(); }
  std::string file(const std::string& name) const { return station_.file(name); }
  // The endpoint folder the programs use.
  std::string ipc() const { return runtime_.path() + "/audalyx"; }
  std::string runtime() const { return runtime_.path(); }

  // Starts audalyx with the arguments; its standard error goes to a file of its own.
  pid_t start(const std::vector<std::string>& arguments);
  // Waits for the process; its exit status, -1 when it did not exit within the time.
  int wait(pid_t pid, int timeout_ms = 20000);
  // The standard error the process wrote.
  std::string errors(pid_t pid) const;
  // True once an endpoint of that name accepts connections.
  bool waitForEndpoint(const std::string& name, int timeout_ms = 20000) const;
  // Waits until the program at the endpoint has finished its start-up (it answers "CLCF").
  bool waitUntilRunning(const std::string& endpoint, int timeout_ms = 20000) const;
  // Runs a Python script of testdata/ with the endpoint folder and the arguments; its output.
  std::string python(const std::string& script, const std::string& arguments = "",
                     int* exitCode = nullptr) const;

 private:
  platform::files::TempFolder station_;
  platform::files::TempFolder runtime_;
  std::vector<pid_t> started_;
};

// The result text of a "CLCF" request to the endpoint, sent by the Python client.
std::string Evaluate(const TestStation& station, const std::string& endpoint,
                     const std::string& expression);
// A "CLEC" command line for the endpoint, sent by the Python client; true when it was queued.
bool Execute(const TestStation& station, const std::string& endpoint, const std::string& line);
