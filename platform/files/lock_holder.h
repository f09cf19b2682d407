// Test support: another process that holds a flock() on a file until it is released, so tests
// can show how a program behaves while a peer has a shared file in use. It runs util-linux's
// flock(1) around `cat`, which waits on a pipe that release() closes.
#pragma once

#include <string>
#include <sys/types.h>

namespace platform::files {

class LockHolder {
 public:
  // Starts the holder and returns once it has the lock (exclusive or shared). Throws
  // std::runtime_error when it does not get the lock within five seconds.
  LockHolder(const std::string& path, bool exclusive);
  ~LockHolder();
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

  // Lets the holder end and waits for it; the lock is free afterwards.
  void release();

 private:
  pid_t pid_ = -1;       // flock(1)
  int release_fd_ = -1;  // write end of the pipe that keeps `cat` waiting
};

}  // namespace platform::files
