/*
 * Puts a size-limited tmpfs over a temporary folder, so that a test meets real write errors.
 * mount() hands out an object only once the file system is in place, fill() and make_room() work
 * through one filler file on it, and the destructor detaches the mount before the folder below is
 * removed.
 */
#include "platform/files/small_disk.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace platform::files {
namespace {

constexpr const char* kFiller = "filler";

std::string error_text(const std::string& what) { return what + ": " + std::strerror(errno); }

}  // namespace

std::unique_ptr<SmallDisk> SmallDisk::mount(size_t bytes, std::string& why) {
  std::unique_ptr<SmallDisk> disk(new SmallDisk);
  const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
  if (::mount("tmpfs", disk->path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
    why = error_text("cannot mount a tmpfs on " + disk->path() + " (a full disk needs root)");
    return nullptr;
  }
  return disk;
}

// This body runs before folder_ is destroyed, so the removal meets the bare folder and not the
// mounted disk.
SmallDisk::~SmallDisk() { ::umount2(path().c_str(), MNT_DETACH); }

void SmallDisk::fill() {
  const std::string filler = file(kFiller);
  int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) throw std::runtime_error(error_text("cannot make " + filler));
  // Halving the chunk after each refusal takes the last partial page as well.
  const std::vector<char> zeros(1 << 16, 0);
  for (size_t chunk = zeros.size(); chunk > 0;) {
    const ssize_t n = ::write(fd, zeros.data(), chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != ENOSPC) {
      ::close(fd);
      throw std::runtime_error(error_text("cannot fill " + path()));
    }
    // A partial write keeps the chunk size; refusals take it from 65536 down to 1 and then 0,
    // which ends the loop.
    if (n <= 0) chunk /= 2;
  }
  ::close(fd);
}

void SmallDisk::make_room() { ::unlink(file(kFiller).c_str()); }

void SmallDisk::set_read_only(bool read_only) {
  // A remount replaces the mount's flags, so nosuid and nodev are given again.
  const unsigned long flags = MS_REMOUNT | MS_NOSUID | MS_NODEV | (read_only ? MS_RDONLY : 0);
  if (::mount(nullptr, path().c_str(), nullptr, flags, nullptr) != 0) {
    throw std::runtime_error(error_text("cannot remount " + path()));
  }
}

}  // namespace platform::files
