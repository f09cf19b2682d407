/*
 * Serves a listening Unix socket from the Qt event loop: one notifier watches the listener and one
 * watches each accepted connection. A new connection is checked for its user, given an id and
 * stored; when its socket becomes readable, the waiting frames are read in turn and passed to the
 * handler, and sends get a result frame back. Callbacks carry the id, not a pointer, and look the
 * client up again, so a dropped connection is simply not found. A table under a mutex, shared by
 * the process, lets a sender find an endpoint of its own thread without using the socket.
 */
#include "platform/ipc/endpoint.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/ipc/connection.h"
#include "platform/ipc/endpoint_folder.h"
#include "platform/ipc/window_handles.h"

namespace platform::ipc {

struct Endpoint::Client {
  // Declared before the notifier so that it is destroyed after it: the descriptor must stay open
  // while Qt watches it.
  std::unique_ptr<Connection> connection;
  std::unique_ptr<QSocketNotifier> notifier;
};

namespace {

constexpr int kBacklog = 64;

struct LocalEndpoint {
  Endpoint* endpoint;
  std::thread::id thread;
  pid_t process;  // a forked child sees the table but serves none of its endpoints
};

// The endpoints this process serves, by socket path (any thread may look them up).
std::mutex local_mutex;
// Hold local_mutex for as long as the map or an iterator into it is used.
std::map<std::string, LocalEndpoint>& LocalEndpoints() {
  static std::map<std::string, LocalEndpoint> endpoints;
  return endpoints;
}

// Gives back a listening descriptor that the caller owns, or -1 with the socket closed. The copy
// into the address has no length check of its own: the path must come from EndpointPath, which
// limits it.
int Listen(const std::string& path, std::string* error) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.data(), path.size());
  const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    if (error) *error = std::strerror(errno);
    return -1;
  }
  const auto* a = reinterpret_cast<const sockaddr*>(&address);
  int r = bind(fd, a, sizeof address);
  if (r != 0 && errno == EADDRINUSE) {
    // A socket file that nobody listens on any more is left from a program that ended.
    if (Connection::Open(path, 200) != nullptr) {
      if (error) *error = "endpoint " + path + " is in use";
      close(fd);
      return -1;
    }
    // bind does not replace an existing file, so the old one has to go before the second try.
    unlink(path.c_str());
    r = bind(fd, a, sizeof address);
  }
  if (r != 0) {
    if (error) *error = std::strerror(errno);
    close(fd);
    return -1;
  }
  if (listen(fd, kBacklog) != 0) {
    if (error) *error = std::strerror(errno);
    close(fd);
    // bind has already created the socket file, which closing the descriptor does not remove.
    unlink(path.c_str());
    return -1;
  }
  return fd;
}

}  // namespace

std::unique_ptr<Endpoint> Endpoint::Open(const std::string& folder, const std::string& name,
                                         Handler handler, std::string* error) {
  const std::string path = EndpointPath(folder, name);
  if (path.empty()) {
    if (error) *error = "no endpoint name " + name + " in " + folder;
    return nullptr;
  }
  const int listener = Listen(path, error);
  if (listener < 0) return nullptr;
  // The constructor is private, which rules out make_unique. The new object takes over the
  // listener.
  return std::unique_ptr<Endpoint>(new Endpoint(name, path, listener, std::move(handler)));
}

Endpoint::Endpoint(std::string name, std::string path, int listener, Handler handler)
    : name_(std::move(name)),
      path_(std::move(path)),
      listener_(listener),
      handler_(std::move(handler)) {
  handle_ = HandleOfPath(path_);
  notifier_ = std::make_unique<QSocketNotifier>(listener_, QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { accept_clients(); });
  std::lock_guard lock(local_mutex);
  // Records the constructing thread, where the notifier also lives; FindLocalEndpoint gives the
  // endpoint to that thread alone.
  LocalEndpoints()[path_] = {this, std::this_thread::get_id(), getpid()};
}

// Leaves the table first, so that no lookup finds an endpoint that is being taken down. The
// notifier goes before its descriptor is closed. Clients still connected are closed without a call
// to the closed handler.
Endpoint::~Endpoint() {
  {
    std::lock_guard lock(local_mutex);
    LocalEndpoints().erase(path_);
  }
  notifier_.reset();
  clients_.clear();
  close(listener_);
  unlink(path_.c_str());
}

void Endpoint::set_closed_handler(std::function<void(ConnectionId)> handler) {
  closed_ = std::move(handler);
}

void Endpoint::set_refused_handler(std::function<void(uid_t)> handler) {
  refused_ = std::move(handler);
}

// Takes the whole queue in one go; the listener does not block, so an empty queue ends the loop
// with an error from accept4.
void Endpoint::accept_clients() {
  for (;;) {
    const int fd = accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;
    auto connection = std::make_unique<Connection>(fd);
    const uid_t peer = connection->peer_uid();
    // An unreadable user id arrives as -1 and is refused here as well.
    if (peer != geteuid()) {
      connection.reset();  // closed before anything of it is read
      if (refused_) refused_(peer);
      continue;
    }
    const ConnectionId id = next_id_++;
    auto client = std::make_shared<Client>();
    client->connection = std::move(connection);
    client->notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(client->notifier.get(), &QSocketNotifier::activated,
                     [this, id] { serve(id); });
    clients_[id] = std::move(client);
  }
}

void Endpoint::serve(ConnectionId id) {
  // The handler may close this connection or others: the client is held while it is served.
  for (;;) {
    // Looked up afresh on each turn, because the handler may have run code that removed this
    // client since the last one.
    const auto it = clients_.find(id);
    if (it == clients_.end()) return;
    const std::shared_ptr<Client> client = it->second;
    bool closed = false;
    const std::optional<Frame> frame = client->connection->read(0, &closed);
    if (closed) {
      drop(id);
      return;
    }
    if (!frame) {
      // Nothing (more) waiting, or a malformed packet that was skipped: look again only when
      // the socket says there is more.
      pollfd p{client->connection->fd(), POLLIN, 0};
      if (poll(&p, 1, 0) <= 0) return;
      continue;
    }
    if (frame->kind == FrameKind::result) continue;  // no sends go out on this connection
    const int64_t result = handler_(frame->message, id);
    // Posts get no answer. A send is answered only if the handler left its connection in the map.
    if (frame->kind == FrameKind::send && clients_.count(id) != 0) {
      Frame answer;
      answer.kind = FrameKind::result;
      // The client matches answers by this number: a send with serial 7 gets a result with serial
      // 7, and the handler's value in lparam.
      answer.serial = frame->serial;
      answer.message.message = frame->message.message;
      answer.message.lparam = result;
      answer.message.sender = name_;
      // Does not wait for room, so a client that stops reading cannot hold up the event loop.
      client->connection->write(answer, 0);
    }
  }
}

void Endpoint::drop(ConnectionId id) {
  // The entry is gone before the handler runs, so a post to this id from inside it returns false.
  // A second drop of the same id reports nothing.
  if (clients_.erase(id) != 0 && closed_) closed_(id);
}

bool Endpoint::post(ConnectionId id, const Message& message) {
  const auto it = clients_.find(id);
  if (it == clients_.end()) return false;
  Frame frame;
  frame.kind = FrameKind::post;
  frame.message = message;
  // Replaces whatever sender the caller filled in, so the client sees this endpoint's own name.
  frame.message.sender = name_;
  return it->second->connection->write(frame, 0);
}

Endpoint* FindLocalEndpoint(const std::string& path) {
  std::lock_guard lock(local_mutex);
  const auto it = LocalEndpoints().find(path);
  // The process id is needed besides the thread id, since after a fork the child's copy of the
  // table may hold a matching thread id.
  if (it == LocalEndpoints().end() || it->second.thread != std::this_thread::get_id() ||
      it->second.process != getpid()) {
    return nullptr;
  }
  return it->second.endpoint;
}

}  // namespace platform::ipc
