#include "platform/process/program_start.h"

#include <spawn.h>
#include <sys/wait.h>

#include <thread>

extern char** environ;

namespace platform::process {

bool start_program(const std::vector<std::string>& arguments) {
  if (arguments.empty() || arguments[0].empty()) return false;
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  // The child gets a session of its own, so it does not end with the terminal of this program.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  pid_t pid = 0;
  // glibc reports a program that cannot be executed as the result, not only through the child.
  int result = ::posix_spawnp(&pid, argv[0], nullptr, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  if (result != 0) return false;
  std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
  return true;
}

bool open_with_desktop(const std::string& file_or_url) {
  return start_program({"xdg-open", file_or_url});
}

}  // namespace platform::process
