#include "platform/process/process_list.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>

#include "platform/files/temp_folder.h"

extern char** environ;

namespace platform::process {
namespace {

// Runs a copy of sleep(1) under a name of our own, so the name is sure to be unique.
class NamedSleeper {
 public:
  explicit NamedSleeper(const std::string& path) {
    std::filesystem::copy_file("/bin/sleep", path);
    char* argv[] = {const_cast<char*>(path.c_str()), const_cast<char*>("30"), nullptr};
    EXPECT_EQ(::posix_spawn(&pid_, path.c_str(), nullptr, nullptr, argv, environ), 0);
  }
  ~NamedSleeper() { stop(); }
  void stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
};

TEST(PlatformProcessList, FindsARunningProgramByNameOrPathInAnyCase) {
  files::TempFolder folder;
  std::string path = folder.file("Audalyx-" + std::to_string(::getpid()));
  std::string name = path.substr(path.rfind('/') + 1);
  EXPECT_FALSE(process_running(name));
  NamedSleeper sleeper(path);
  EXPECT_TRUE(process_running(name));
  EXPECT_TRUE(process_running("audalyx-" + std::to_string(::getpid())));
  EXPECT_TRUE(process_running(path));
  EXPECT_FALSE(process_running(name + ".exe"));
  EXPECT_FALSE(process_running(name.substr(1)));
  sleeper.stop();
  EXPECT_FALSE(process_running(name));
}

}  // namespace
}  // namespace platform::process
