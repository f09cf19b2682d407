#include "analyser/common/test_child_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/files/temp_folder.h"

extern char** environ;

namespace {

std::string ReadFile(const std::filesystem::path& path, bool* exists) {
  std::ifstream in(path, std::ios::binary);
  *exists = static_cast<bool>(in);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace

ChildRun RunHeapAndLogChild(const std::string& scenario, int count,
                            const std::string& existingLog) {
  platform::files::TempFolder folder;
  std::filesystem::path logFile = folder.file("debug_run_log.txt");
  std::filesystem::path errFile = folder.file("stderr.txt");
  if (!existingLog.empty()) std::ofstream(logFile, std::ios::binary) << existingLog;

  std::string scenarioText = scenario;
  std::string countText = std::to_string(count);
  std::string logText = logFile.string();
  char* argv[] = {const_cast<char*>(HEAP_AND_LOG_CHILD), scenarioText.data(), logText.data(),
                  countText.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ChildRun run;
  pid_t pid = 0;
  if (posix_spawn(&pid, HEAP_AND_LOG_CHILD, &actions, nullptr, argv, environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  run.log = ReadFile(logFile, &run.logExists);
  bool errExists = false;
  run.stderrText = ReadFile(errFile, &errExists);
  return run;
}

std::vector<std::string> SplitCrLfLines(const std::string& text, bool* unterminated) {
  std::vector<std::string> lines;
  size_t start = 0;
  *unterminated = false;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      *unterminated = true;
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}
