/*
 * Keeps a file locked from a child process for as long as a pipe's write end stays open here. The
 * constructor spawns the child with the read end as its standard input, then polls the file until
 * the lock shows. Closing the write end gives `cat` its end of file, and the lock goes when the
 * child ends.
 */
#include "platform/files/lock_holder.h"

#include <chrono>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/file.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace platform::files {
namespace {

// True when the peer's lock keeps us from taking the same kind of lock.
bool held_by_peer(const std::string& path, bool exclusive) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // A file that does not exist yet counts as not held, and the constructor's loop asks again.
  if (fd < 0) return false;
  // A shared holder only blocks exclusive locks; an exclusive holder blocks both.
  bool blocked = ::flock(fd, (exclusive ? LOCK_SH : LOCK_EX) | LOCK_NB) != 0;
  ::close(fd);
  return blocked;
}

}  // namespace

LockHolder::LockHolder(const std::string& path, bool exclusive) {
  int pipe_fds[2];
  // Close-on-exec keeps the write end out of the child; with a copy of it, `cat` would never see
  // the end of its input.
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[0], STDIN_FILENO);
  std::string mode = exclusive ? "-x" : "-s";
  char* argv[] = {const_cast<char*>("flock"), mode.data(), const_cast<char*>(path.c_str()),
                  const_cast<char*>("cat"), nullptr};
  int rc = ::posix_spawnp(&pid_, "flock", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe_fds[0]);
  release_fd_ = pipe_fds[1];
  if (rc != 0) {
    // No child exists, so release() must only close the pipe and not wait.
    pid_ = -1;
    release();
    throw std::runtime_error("cannot start flock(1)");
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!held_by_peer(path, exclusive)) {
    if (std::chrono::steady_clock::now() > deadline) {
      release();
      throw std::runtime_error("flock(1) did not take the lock on " + path);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

LockHolder::~LockHolder() { release(); }

void LockHolder::release() {
  // Closed before the wait below, which would otherwise never return.
  if (release_fd_ >= 0) ::close(release_fd_);
  release_fd_ = -1;
  if (pid_ > 0) {
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  pid_ = -1;
}

}  // namespace platform::files
