#include "platform/ipc/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace platform::ipc {

InstanceLock::InstanceLock(InstanceLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), number_(std::exchange(other.number_, -1)) {}

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept {
  if (this != &other) {
    release();
    fd_ = std::exchange(other.fd_, -1);
    number_ = std::exchange(other.number_, -1);
  }
  return *this;
}

bool InstanceLock::take(const std::string& folder, const std::string& prefix, int n) {
  release();
  if (folder.empty()) return false;
  const std::string path = folder + "/" + prefix + std::to_string(n) + ".lock";
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  int r;
  do {
    r = flock(fd, LOCK_EX | LOCK_NB);
  } while (r != 0 && errno == EINTR);
  if (r != 0) {
    close(fd);
    return false;
  }
  fd_ = fd;
  number_ = n;
  return true;
}

int InstanceLock::take_first_free(const std::string& folder, const std::string& prefix, int count) {
  for (int n = 0; n < count; ++n) {
    if (take(folder, prefix, n)) return n;
  }
  return count;
}

void InstanceLock::release() {
  if (fd_ >= 0) close(fd_);  // closing the last descriptor drops the flock
  fd_ = -1;
  number_ = -1;
}

}  // namespace platform::ipc
