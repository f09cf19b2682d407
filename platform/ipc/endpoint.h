// A receiving endpoint of the message layer: the socket file <folder>/<name>, served on the
// thread that opened it (which runs a Qt event loop). Each frame that arrives goes to the
// handler; a send is answered at once with the handler's result. Connections of other users are
// closed unread.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/ipc/frame.h"

class QSocketNotifier;

namespace platform::ipc {

class Connection;

// Names one connection of an endpoint (never reused); 0 is a delivery inside the process.
using ConnectionId = uint64_t;

class Endpoint {
 public:
  using Handler = std::function<int64_t(const Message& message, ConnectionId from)>;

  // Listens as `name` in `folder`; null when the name is taken by a running endpoint or the
  // socket cannot be made (the reason in `error` when given). A socket file left by a program
  // that ended is replaced.
  static std::unique_ptr<Endpoint> Open(const std::string& folder, const std::string& name,
                                        Handler handler, std::string* error = nullptr);
  ~Endpoint();  // closes every connection and removes the socket file
  Endpoint(const Endpoint&) = delete;
  Endpoint& operator=(const Endpoint&) = delete;

  const std::string& name() const { return name_; }
  const std::string& path() const { return path_; }
  // The window handle of the endpoint (see protocol.md).
  intptr_t handle() const { return handle_; }

  // Posts a frame back to the client of a connection; false when that connection is gone.
  bool post(ConnectionId connection, const Message& message);
  // Called with a connection's id after its client closed it or it was dropped.
  void set_closed_handler(std::function<void(ConnectionId)> handler);
  // Called with the user id of a refused connection.
  void set_refused_handler(std::function<void(uid_t)> handler);

  // Gives the message to the handler now, as a frame from inside the process would.
  int64_t deliver(const Message& message) { return handler_(message, 0); }

 private:
  struct Client;
  Endpoint(std::string name, std::string path, int listener, Handler handler);
  void accept_clients();
  void serve(ConnectionId id);
  void drop(ConnectionId id);

  std::string name_;
  std::string path_;
  int listener_;
  intptr_t handle_ = 0;
  Handler handler_;
  std::function<void(ConnectionId)> closed_;
  std::function<void(uid_t)> refused_;
  std::unique_ptr<QSocketNotifier> notifier_;
  std::map<ConnectionId, std::shared_ptr<Client>> clients_;
  ConnectionId next_id_ = 1;
};

// The open endpoint of this process at `path` when the calling thread serves it, else null; a
// send to it is delivered directly instead of through its socket.
Endpoint* FindLocalEndpoint(const std::string& path);

}  // namespace platform::ipc
