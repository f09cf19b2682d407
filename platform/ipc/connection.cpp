/*
 * Carries whole frames over a connected Unix packet socket, one frame to a packet, so no stream
 * has to be reassembled. A client connects while its socket still blocks, so that the send timeout
 * can bound the connect; after that the socket is non-blocking and waits go through poll. Sending
 * encodes first and then hands over the packet; receiving fills a buffer of the thread and decodes
 * from it. Both start again when a signal interrupts them.
 */
#include "platform/ipc/connection.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace platform::ipc {
namespace {

// Room for the largest frame in the sender's buffer, whatever the system's default.
constexpr int kSocketBuffer = 2 * static_cast<int>(kMaxFrameSize);

// True also when poll reports an error or hang-up instead of the wanted event; the send or receive
// that follows then finds out which.
bool WaitFor(int fd, short events, int timeout_ms) {
  pollfd p{fd, events, 0};
  int r;
  do {
    r = poll(&p, 1, timeout_ms);
  } while (r < 0 && errno == EINTR);
  return r > 0;
}

}  // namespace

std::unique_ptr<Connection> Connection::Open(const std::string& path, int timeout_ms,
                                             std::string* error) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The strict limit keeps one zero byte of the cleared address behind the path: with Linux's
  // 108-byte field, 107 characters are the most.
  if (path.empty() || path.size() >= sizeof address.sun_path) {
    if (error) *error = "no endpoint";
    return nullptr;
  }
  std::memcpy(address.sun_path, path.data(), path.size());
  const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    if (error) *error = std::strerror(errno);
    return nullptr;
  }
  setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &kSocketBuffer, sizeof kSocketBuffer);
  // A blocking connect waits for room in the listener's queue at most this long.
  timeval limit{timeout_ms / 1000, (timeout_ms % 1000) * 1000};
  // Must come before connect. 1500 ms, for example, becomes 1 s and 500000 microseconds.
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  int r;
  do {
    r = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  } while (r < 0 && errno == EINTR);
  if (r != 0) {
    if (error) *error = std::strerror(errno);
    close(fd);
    return nullptr;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  return std::make_unique<Connection>(fd);
}

// Owns the descriptor from here on. Accepted sockets never pass through Open, so the buffer size
// and the non-blocking mode are set here too.
Connection::Connection(int fd) : fd_(fd) {
  setsockopt(fd_, SOL_SOCKET, SO_SNDBUF, &kSocketBuffer, sizeof kSocketBuffer);
  fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
}

Connection::~Connection() {
  if (fd_ >= 0) close(fd_);
}

uid_t Connection::peer_uid() const {
  ucred credentials{};
  socklen_t size = sizeof credentials;
  if (getsockopt(fd_, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) {
    // As an unsigned uid_t this is the largest value, so a comparison with a real user id fails.
    return static_cast<uid_t>(-1);
  }
  return credentials.uid;
}

bool Connection::write(const Frame& frame, int timeout_ms) {
  const std::vector<uint8_t> packet = EncodeFrame(frame);
  if (packet.empty()) return false;
  for (;;) {
    const ssize_t n = send(fd_, packet.data(), packet.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n == static_cast<ssize_t>(packet.size())) return true;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN && timeout_ms > 0 && WaitFor(fd_, POLLOUT, timeout_ms)) {
      timeout_ms = 0;  // one wait for room, then the frame goes or fails
      continue;
    }
    return false;
  }
}

std::optional<Frame> Connection::read(int timeout_ms, bool* closed) {
  if (closed) *closed = false;
  // Shared by the connections of a thread; a later read may overwrite it because DecodeFrame
  // copies what it keeps.
  static thread_local std::vector<uint8_t> buffer(kMaxFrameSize + 1);
  if (timeout_ms > 0 && !WaitFor(fd_, POLLIN, timeout_ms)) return std::nullopt;
  for (;;) {
    iovec part{buffer.data(), buffer.size()};
    msghdr header{};
    header.msg_iov = &part;
    header.msg_iovlen = 1;
    const ssize_t n = recvmsg(fd_, &header, MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // EAGAIN only means that nothing is waiting; other errors count as a closed connection.
      if (errno != EAGAIN && closed) *closed = true;
      return std::nullopt;
    }
    if (n == 0) {
      if (closed) *closed = true;
      return std::nullopt;
    }
    if (header.msg_flags & MSG_TRUNC) return std::nullopt;  // larger than any frame: skipped
    return DecodeFrame(buffer.data(), static_cast<size_t>(n));
  }
}

}  // namespace platform::ipc
