/*
 * Opens an export target for appending without waiting, and writes a block in a loop that resumes
 * after partial writes and signals.
 */
#include "analyser/automation/output_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

T_OutputFile OutputFile_Open(const char* name) {
  T_OutputFile file{-1, false, 0};
  // With O_NONBLOCK a pipe without a reader fails here at once and does not hold up the caller.
  file.fd = ::open(name, O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
  if (file.fd < 0) return file;
  struct stat info {};
  file.diskFile = ::fstat(file.fd, &info) == 0 && S_ISREG(info.st_mode);
  file.size = file.diskFile ? info.st_size : 0;
  return file;
}

ssize_t OutputFile_WriteWhole(int fd, const std::string& bytes) {
  ::flock(fd, LOCK_EX);
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      ::flock(fd, LOCK_UN);
      // Unlocking may change errno, which the caller needs.
      errno = error;
      return done == 0 ? -1 : static_cast<ssize_t>(done);
    }
    done += static_cast<size_t>(n);
  }
  ::flock(fd, LOCK_UN);
  return static_cast<ssize_t>(done);
}
