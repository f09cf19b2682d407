/*
 * Puts a byte buffer into a named file in a folder that is made once and shared by later calls,
 * and aborts when that fails.
 */
#include "platform/files/fuzz_input.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/files/temp_folder.h"

namespace platform::files {

const std::string& fuzz_folder() {
  static const TempFolder folder;
  return folder.path();
}

std::string write_fuzz_input(const std::string& name, const uint8_t* data, size_t size) {
  const std::string path = fuzz_folder() + "/" + name;
  // Truncating matters when a name is reused: 3 bytes written over 10 must not keep the old last
  // 7.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) std::abort();  // the fuzzer's own folder: nothing to fuzz without it
  for (size_t done = 0; done < size;) {
    const ssize_t written = ::write(fd, data + done, size - done);
    // Zero counts as failure too, as the loop would otherwise never advance.
    if (written <= 0) std::abort();
    done += static_cast<size_t>(written);
  }
  ::close(fd);
  return path;
}

}  // namespace platform::files
