/*
 * Feeds a reader through a named pipe whose descriptor here stays open until Close(), so pauses
 * between writes do not look like the end of the file.
 */
#include "fifo_feed.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace platform::testing {

TFifoFeed::TFifoFeed() : FifoPath(Dir.path().toStdString() + "/feed.fifo") {
  if (!Dir.isValid() || mkfifo(FifoPath.c_str(), 0600) != 0) {
    throw std::runtime_error("cannot make the FIFO " + FifoPath);
  }
  Fd = open(FifoPath.c_str(), O_RDWR | O_CLOEXEC);
  if (Fd < 0) throw std::runtime_error("cannot open the FIFO " + FifoPath);
}

TFifoFeed::~TFifoFeed() { Close(); }

void TFifoFeed::Write(const std::vector<uint8_t>& Bytes) {
  size_t done = 0;
  while (done < Bytes.size()) {
    const ssize_t n = write(Fd, Bytes.data() + done, Bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw std::runtime_error("cannot write the FIFO " + FifoPath);
    // A write may take only part of the bytes; the next one goes on from there.
    done += static_cast<size_t>(n);
  }
}

void TFifoFeed::Close() {
  if (Fd >= 0) close(Fd);
  // Lets the destructor run after an explicit Close() without closing the descriptor number twice.
  Fd = -1;
}

}  // namespace platform::testing
