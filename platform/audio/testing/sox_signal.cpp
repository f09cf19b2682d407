#include "sox_signal.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace platform::testing {

// sox is started with posix_spawn rather than QProcess: QProcess runs its child in the test's own
// memory until the exec (vfork), where the child's calls reach ThreadSanitizer's interceptors as
// if the test's main thread made them and spoil what it knows of that thread's locks.
std::vector<uint8_t> SoxRaw(const std::string& SoxEffects) {
  // The rate is given to the null input too, so that sox synthesises at 4000 Hz itself; -R makes
  // its noise the same at every run.
  std::vector<std::string> args{"sox", "-q", "-R", "-r", "4000",           "-n", "-r", "4000", "-c",
                                "1",   "-b", "16", "-e", "signed-integer", "-L", "-t", "raw",  "-"};
  std::istringstream effects(SoxEffects);
  for (std::string word; effects >> word;) args.push_back(word);
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("sox failed: no pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  pid_t pid = -1;
  const int started = posix_spawnp(&pid, "sox", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::vector<uint8_t> bytes;
  uint8_t chunk[65536];
  for (ssize_t n; started == 0 && (n = read(out[0], chunk, sizeof chunk)) != 0;) {
    if (n > 0)
      bytes.insert(bytes.end(), chunk, chunk + n);
    else if (errno != EINTR)
      break;
  }
  close(out[0]);
  int status = 0;
  if (started != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    throw std::runtime_error("sox failed: " + SoxEffects);
  }
  return bytes;
}

void WriteFile(const std::string& Path, const std::vector<uint8_t>& Bytes) {
  std::ofstream out(Path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(Bytes.data()),
            static_cast<std::streamsize>(Bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + Path);
}

}  // namespace platform::testing
