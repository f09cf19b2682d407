#include "platform/files/shared_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>

namespace platform::files {
namespace {

[[noreturn]] void fail(const char* what, const std::string& path) {
  throw std::system_error(errno, std::generic_category(), std::string(what) + " \"" + path + "\"");
}

// Closes the descriptor on every way out, which also drops its lock.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

int open_or_throw(const std::string& path, int flags, mode_t mode = 0) {
  int fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
  if (fd < 0) fail("Cannot open", path);
  return fd;
}

// Takes the lock without blocking, trying again after a pause; false when every try met
// another holder.
bool lock_with_retry(int fd, int operation, const LockRetry& retry, const std::string& path) {
  for (int attempt = 0; attempt < retry.attempts; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(retry.pause);
    if (::flock(fd, operation | LOCK_NB) == 0) return true;
    if (errno != EWOULDBLOCK && errno != EINTR) fail("Cannot lock", path);
  }
  return false;
}

std::string read_all(int fd, const std::string& path) {
  std::string bytes;
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail("Cannot read", path);
    if (n == 0) return bytes;
    bytes.append(buffer, static_cast<size_t>(n));
  }
}

void write_all(int fd, std::string_view bytes, const std::string& path) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail("Cannot write", path);
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

off_t file_length(int fd, const std::string& path) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) fail("Cannot read the length of", path);
  return info.st_size;
}

// What the file of `length` bytes needs before an append so that its last line is ended: nothing,
// LF after a lone CR, else CR LF.
std::string line_end_missing(int fd, off_t length, const std::string& path) {
  char last = 0;
  ssize_t n;
  do {
    n = ::pread(fd, &last, 1, length - 1);
  } while (n < 0 && errno == EINTR);
  if (n != 1) fail("Cannot read", path);
  if (last == '\n') return "";
  return last == '\r' ? "\n" : "\r\n";
}

// Takes back what a failed write left of itself; the error reported is the write's. Should the
// cut fail too, the fragment is ended by the next append's line end.
void cut_back(int fd, off_t length) {
  while (::ftruncate(fd, length) != 0 && errno == EINTR) {
  }
}

}  // namespace

bool file_locked(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  Fd file(fd);
  return ::flock(file.get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
}

std::optional<std::string> read_shared(const std::string& path, LockRetry retry) {
  Fd file(open_or_throw(path, O_RDONLY));
  if (!lock_with_retry(file.get(), LOCK_SH, retry, path)) return std::nullopt;
  return read_all(file.get(), path);
}

bool append_locked(const std::string& path, std::string_view text, bool create, LockRetry retry,
                   std::string_view header) {
  int flags = O_RDWR | O_APPEND | (create ? O_CREAT : 0);
  Fd file(open_or_throw(path, flags, 0644));
  if (!lock_with_retry(file.get(), LOCK_EX, retry, path)) return false;
  // Taken under the lock: no other writer can change the length until the file is closed.
  const off_t length = file_length(file.get(), path);
  std::string bytes;
  if (length == 0) {
    bytes = header;
  } else if (!text.empty()) {
    bytes = line_end_missing(file.get(), length, path);
  }
  bytes += text;
  try {
    write_all(file.get(), bytes, path);
  } catch (const std::system_error&) {
    cut_back(file.get(), length);
    throw;
  }
  if (::close(file.release()) != 0) fail("Cannot write", path);
  return true;
}

std::string read_whole_file(const std::string& path) {
  Fd file(open_or_throw(path, O_RDONLY));
  return read_all(file.get(), path);
}

void write_file_atomically(const std::string& path, std::string_view bytes, unsigned mode) {
  size_t slash = path.rfind('/');
  std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string temporary = folder + "/." + base + ".XXXXXX";
  int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) fail("Cannot create a file in", folder);
  try {
    Fd file(fd);
    write_all(file.get(), bytes, temporary);
    if (::fchmod(file.get(), static_cast<mode_t>(mode)) != 0)
      fail("Cannot set the mode of", temporary);
    if (::fsync(file.get()) != 0) fail("Cannot write", temporary);
    if (::close(file.release()) != 0) fail("Cannot write", temporary);
    if (::rename(temporary.c_str(), path.c_str()) != 0) fail("Cannot replace", path);
  } catch (...) {
    ::unlink(temporary.c_str());
    throw;
  }
}

}  // namespace platform::files
