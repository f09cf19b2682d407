/*
 * Gives a test its own folder with the program in it, starts it there by fork and exec, and talks
 * to it through short Python clients. start() notes each pid until wait() has reaped it, and the
 * destructor kills whatever is left, so a test that stops early leaves no program running. A test
 * calls waitUntilRunning before Evaluate or Execute, which both run a client script through
 * python() and quote their text for the shell.
 */
#include "program_test_support.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "analyser/testing/test_tools.h"

namespace {

std::string TestData(const std::string& name) {
  return std::string(STATION_SOURCE_DIR) + "/analyser/main/testdata/" + name;
}

}  // namespace

TestStation::TestStation() {
  const std::string program = file("audalyx");
  // A hard link needs no copying but works only within one file system; otherwise the program is
  // copied.
  if (link(AUDALYX_BINARY, program.c_str()) != 0) {
    std::filesystem::copy_file(AUDALYX_BINARY, program);
    chmod(program.c_str(), 0755);
  }
  chmod(runtime_.path().c_str(), 0700);
}

TestStation::~TestStation() {
  // wait() has removed the pids it reaped, whose numbers may meanwhile belong to other processes.
  for (const pid_t pid : started_) {
    if (kill(pid, SIGKILL) == 0) waitpid(pid, nullptr, 0);
  }
}

pid_t TestStation::start(const std::vector<std::string>& arguments) {
  const pid_t pid = fork();
  if (pid == 0) {
    // The child's own pid is the number fork gives the parent, so errors(pid) finds this file.
    const std::string errors = file("stderr." + std::to_string(getpid()));
    const int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, 2);
    setenv("XDG_RUNTIME_DIR", runtime_.path().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
    const std::string program = file("audalyx");
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // The tests find the settings files and the log in this folder.
    chdir(folder().c_str());
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  started_.push_back(pid);
  return pid;
}

int TestStation::wait(pid_t pid, int timeout_ms) {
  for (int waited = 0; waited < timeout_ms; waited += 20) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      std::erase(started_, pid);
      // A death by signal is reported as a shell does it: SIGKILL gives 128 + 9 = 137.
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return -1;
}

std::string TestStation::errors(pid_t pid) const {
  return ReadWholeFile(file("stderr." + std::to_string(pid)));
}

bool TestStation::waitForEndpoint(const std::string& name, int timeout_ms) const {
  for (int waited = 0; waited < timeout_ms; waited += 50) {
    int code = 1;
    python("endpoint_running.py", name, &code);
    if (code == 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

bool TestStation::waitUntilRunning(const std::string& endpoint, int timeout_ms) const {
  if (!waitForEndpoint(endpoint, timeout_ms)) return false;
  // An endpoint may accept connections before the start-up is done, so a trivial expression is
  // sent until its answer comes. Each of the two waits has its own timeout_ms.
  for (int waited = 0; waited < timeout_ms; waited += 100) {
    if (Evaluate(*this, endpoint, "1") == "1") return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

std::string TestStation::python(const std::string& script, const std::string& arguments,
                                int* exitCode) const {
  const CommandResult result =
      RunCommand("PYTHONPATH=" + ShellQuote(TestData("")) + " /usr/bin/python3 " +
                 ShellQuote(TestData(script)) + " " + ShellQuote(ipc()) + " " + arguments);
  if (exitCode) *exitCode = result.exitCode;
  return result.output;
}

std::string Evaluate(const TestStation& station, const std::string& endpoint,
                     const std::string& expression) {
  std::string out = station.python("evaluate.py", endpoint + " " + ShellQuote(expression));
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

bool Execute(const TestStation& station, const std::string& endpoint, const std::string& line) {
  int code = 1;
  station.python("execute.py", endpoint + " " + ShellQuote(line), &code);
  return code == 0;
}
