// One connected SOCK_SEQPACKET socket of the message layer: whole frames out and in, with time
// limits. The client side of a send and the receiving side of an endpoint both use it.
#pragma once

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/ipc/frame.h"

namespace platform::ipc {

class Connection {
 public:
  // Connects to the endpoint socket at `path`, waiting at most `timeout_ms` for a place in its
  // queue; null when nothing listens there (the reason in `error` when given).
  static std::unique_ptr<Connection> Open(const std::string& path, int timeout_ms,
                                          std::string* error = nullptr);
  // Takes over an accepted socket.
  explicit Connection(int fd);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  int fd() const { return fd_; }
  // The user id of the process at the other end (SO_PEERCRED); -1 when it cannot be read.
  uid_t peer_uid() const;

  // Writes the frame as one packet, waiting at most `timeout_ms` for room (0: not at all).
  bool write(const Frame& frame, int timeout_ms);
  // The next frame, waiting at most `timeout_ms` (0: only what is there). Empty on timeout, on a
  // malformed packet (skipped) and when the other end closed (`closed` is then set).
  std::optional<Frame> read(int timeout_ms, bool* closed = nullptr);

 private:
  int fd_;
};

}  // namespace platform::ipc
