// The POSIX calls behind the socket layer.
#include "platform/net/socket_calls.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/net/async_select_hooks.h"
#include "platform/net/socket_error.h"

namespace platform::net {

namespace {

// Wraps the POSIX calls so that a failure leaves a translated number in last_error(), and tells
// the notification layer of each accept, receive, connect under way, blocked or short send, and
// close. Calling POSIX directly on a socket under notification would bypass these hooks and leave
// its events un-armed. errno must be translated or saved before anything else can change it; that
// is why some calls copy it ahead of a hook. fail() returns false so that a bool call can end in
// `|| fail()`.
bool fail() {
  set_last_error(error_from_errno(errno));
  return false;
}

// The port is converted to network order, but the address bytes are copied as they stand: first
// octet first already is network order.
sockaddr_in make_address(const Ipv4Address* address, uint16_t port) {
  sockaddr_in socket_address{};
  socket_address.sin_family = AF_INET;
  socket_address.sin_port = htons(port);
  if (address != nullptr) {
    std::memcpy(&socket_address.sin_addr, address->data(), 4);
  } else {
    socket_address.sin_addr.s_addr = htonl(INADDR_ANY);
  }
  return socket_address;
}

void split_address(const sockaddr_in& socket_address, Ipv4Address* address, uint16_t* port) {
  if (address != nullptr) std::memcpy(address->data(), &socket_address.sin_addr, 4);
  if (port != nullptr) *port = ntohs(socket_address.sin_port);
}

// A descriptor whose flags cannot be read counts as blocking.
bool is_non_blocking(int socket) {
  const int flags = fcntl(socket, F_GETFL);
  return flags >= 0 && (flags & O_NONBLOCK) != 0;
}

}  // namespace

int create_socket(SocketType type) {
  const int kind = type == SocketType::stream ? SOCK_STREAM : SOCK_DGRAM;
  const int protocol = type == SocketType::stream ? IPPROTO_TCP : IPPROTO_UDP;
  const int socket = ::socket(AF_INET, kind | SOCK_CLOEXEC, protocol);
  if (socket < 0) fail();
  return socket < 0 ? kInvalidSocket : socket;
}

bool set_non_blocking(int socket, bool non_blocking) {
  const int flags = fcntl(socket, F_GETFL);
  if (flags < 0) return fail();
  // Changes the one flag and keeps the others, since F_SETFL replaces the whole set.
  const int wanted = non_blocking ? flags | O_NONBLOCK : flags & ~O_NONBLOCK;
  return fcntl(socket, F_SETFL, wanted) == 0 || fail();
}

bool set_reuse_address(int socket) {
  const int on = 1;
  return setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) == 0 || fail();
}

bool bind_socket(int socket, const Ipv4Address* address, uint16_t port) {
  const sockaddr_in socket_address = make_address(address, port);
  return bind(socket, reinterpret_cast<const sockaddr*>(&socket_address), sizeof socket_address) ==
             0 ||
         fail();
}

bool listen_socket(int socket, int backlog) { return listen(socket, backlog) == 0 || fail(); }

int accept_connection(int listener, Ipv4Address* peer, uint16_t* peer_port) {
  sockaddr_in socket_address{};
  socklen_t length = sizeof socket_address;
  // On Linux an accepted socket does not inherit O_NONBLOCK from its listener, so the listener's
  // mode is read and passed on.
  const int flags = SOCK_CLOEXEC | (is_non_blocking(listener) ? SOCK_NONBLOCK : 0);
  const int socket =
      accept4(listener, reinterpret_cast<sockaddr*>(&socket_address), &length, flags);
  // Saved because the hook may change errno. The hook runs after a failed accept as well.
  const int saved = errno;
  detail::note_accept_called(listener);
  if (socket < 0) {
    set_last_error(error_from_errno(saved));
    return kInvalidSocket;
  }
  split_address(socket_address, peer, peer_port);
  return socket;
}

ConnectResult connect_socket(int socket, const Ipv4Address& address, uint16_t port) {
  const sockaddr_in socket_address = make_address(&address, port);
  int result;
  // Only a blocking socket repeats an interrupted connect; a non-blocking one leaves the loop with
  // EINTR still in errno.
  do {
    result =
        connect(socket, reinterpret_cast<const sockaddr*>(&socket_address), sizeof socket_address);
  } while (result != 0 && errno == EINTR && !is_non_blocking(socket));
  if (result == 0) {
    detail::note_connect_started(socket, true);
    return ConnectResult::connected;
  }
  // EINTR gets here only for a non-blocking socket and counts as in progress too. last_error() is
  // then the would-block number, not the 10036 that EINPROGRESS translates to.
  if (errno == EINPROGRESS || errno == EINTR) {
    set_last_error(kErrorWouldBlock);
    detail::note_connect_started(socket, false);
    return ConnectResult::in_progress;
  }
  fail();
  return ConnectResult::failed;
}

long send_bytes(int socket, const void* data, size_t length) {
  long sent;
  do {
    // MSG_NOSIGNAL turns a send into a broken connection into an EPIPE error; the SIGPIPE it would
    // otherwise raise ends the process by default.
    sent = send(socket, data, length, MSG_NOSIGNAL);
  } while (sent < 0 && errno == EINTR);
  if (sent < 0) {
    const int saved = errno;
    if (saved == EAGAIN || saved == EWOULDBLOCK) detail::note_send_blocked(socket);
    set_last_error(error_from_errno(saved));
  } else if (static_cast<size_t>(sent) < length) {
    // A short send filled the socket: the next one would block, so the caller waits for the
    // write notification as after a send that blocked.
    detail::note_send_blocked(socket);
  }
  // May be less than asked: if 40000 of 100003 bytes were taken, the caller still has to send the
  // other 60003.
  return sent;
}

long receive_bytes(int socket, void* buffer, size_t size) {
  long received;
  do {
    received = recv(socket, buffer, size, 0);
  } while (received < 0 && errno == EINTR);
  const int saved = errno;
  // Called whatever the result, so a receive that found nothing or met the peer's close re-arms as
  // well.
  detail::note_receive_called(socket);
  if (received < 0) set_last_error(error_from_errno(saved));
  return received;
}

long receive_from(int socket, void* buffer, size_t size, Ipv4Address* from, uint16_t* from_port) {
  sockaddr_in sender{};
  socklen_t length = sizeof sender;
  long received;
  do {
    // recvfrom() overwrites the length with the size of the sender's address, so each attempt has
    // to start from the full size.
    length = sizeof sender;
    received = recvfrom(socket, buffer, size, 0, reinterpret_cast<sockaddr*>(&sender), &length);
  } while (received < 0 && errno == EINTR);
  const int saved = errno;
  detail::note_receive_called(socket);
  if (received < 0) {
    set_last_error(error_from_errno(saved));
    return received;
  }
  split_address(sender, from, from_port);
  return received;
}

long peek_bytes(int socket, void* buffer, size_t size) {
  long received;
  do {
    // MSG_DONTWAIT keeps a peek from waiting even on a blocking socket. No hook is called, so
    // peeking does not re-arm the read notification.
    received = recv(socket, buffer, size, MSG_PEEK | MSG_DONTWAIT);
  } while (received < 0 && errno == EINTR);
  if (received < 0) fail();
  return received;
}

bool shutdown_sending(int socket) { return shutdown(socket, SHUT_WR) == 0 || fail(); }

bool close_socket(int socket) {
  if (socket < 0) {
    set_last_error(kErrorNotSocket);
    return false;
  }
  // Must come before the close: once closed, the number can be given to a new socket in another
  // thread, whose notifications would then be forgotten instead.
  detail::forget_socket(socket);
  return ::close(socket) == 0 || fail();
}

int local_port(int socket) {
  sockaddr_in socket_address{};
  socklen_t length = sizeof socket_address;
  if (getsockname(socket, reinterpret_cast<sockaddr*>(&socket_address), &length) != 0) {
    fail();
    return -1;
  }
  return ntohs(socket_address.sin_port);
}

bool local_address(int socket, Ipv4Address* address, uint16_t* port) {
  sockaddr_in socket_address{};
  socklen_t length = sizeof socket_address;
  if (getsockname(socket, reinterpret_cast<sockaddr*>(&socket_address), &length) != 0) {
    fail();
    return false;
  }
  split_address(socket_address, address, port);
  return true;
}

bool peer_address(int socket, Ipv4Address* address, uint16_t* port) {
  sockaddr_in socket_address{};
  socklen_t length = sizeof socket_address;
  if (getpeername(socket, reinterpret_cast<sockaddr*>(&socket_address), &length) != 0) {
    return fail();
  }
  split_address(socket_address, address, port);
  return true;
}

int pending_error(int socket) {
  int error = 0;
  socklen_t length = sizeof error;
  // Reading SO_ERROR also clears it, so a second call returns 0 unless a new error has come up. If
  // the query itself fails, its errno is reported in place of a pending error.
  if (getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
  return error_from_errno(error);
}

int wait_socket(int socket, bool for_reading, bool for_writing, int timeout_ms, bool* error_seen) {
  pollfd entry{socket, static_cast<short>((for_reading ? POLLIN : 0) | (for_writing ? POLLOUT : 0)),
               0};
  if (error_seen != nullptr) *error_seen = false;
  // poll() takes a negative time as no limit, so it is turned into 0, a look without waiting.
  const int result = poll(&entry, 1, timeout_ms < 0 ? 0 : timeout_ms);
  if (result < 0) {
    fail();
    return -1;
  }
  if (result == 0) return 0;
  // poll() reports these conditions unasked, so a result of 1 can mean an error or hang-up on a
  // socket that is not readable or writable.
  if (error_seen != nullptr) *error_seen = (entry.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0;
  // poll() itself succeeded, so errno says nothing about the descriptor and the number is set
  // directly.
  if (entry.revents & POLLNVAL) {
    set_last_error(kErrorNotSocket);
    return -1;
  }
  return 1;
}

bool join_multicast_group(int socket, const Ipv4Address& group) {
  ip_mreq request{};
  std::memcpy(&request.imr_multiaddr, group.data(), 4);
  // Leaves the choice of interface to the system.
  request.imr_interface.s_addr = htonl(INADDR_ANY);
  return setsockopt(socket, IPPROTO_IP, IP_ADD_MEMBERSHIP, &request, sizeof request) == 0 || fail();
}

std::vector<Ipv4Address> resolve_host(const std::string& name, size_t limit) {
  std::vector<Ipv4Address> addresses;
  addrinfo hints{};
  // Asking for AF_INET only is what makes the cast to sockaddr_in below valid. The socket type
  // keeps the resolver from listing an address once for each type.
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const int result = getaddrinfo(name.c_str(), nullptr, &hints, &found);
  if (result != 0) {
    set_last_error(error_from_lookup(result));
    return addresses;
  }
  // The limit counts distinct addresses: with a limit of 2, the results A, A, B give A and B. A
  // limit of 0 gives an empty list and kErrorNoData even for a name that resolves.
  for (const addrinfo* entry = found; entry != nullptr && addresses.size() < limit;
       entry = entry->ai_next) {
    Ipv4Address address;
    split_address(*reinterpret_cast<const sockaddr_in*>(entry->ai_addr), &address, nullptr);
    bool seen = false;
    for (const Ipv4Address& known : addresses) seen = seen || known == address;
    if (!seen) addresses.push_back(address);
  }
  freeaddrinfo(found);
  if (addresses.empty()) set_last_error(kErrorNoData);
  return addresses;
}

std::string own_host_name() {
  char name[HOST_NAME_MAX + 1] = "";
  if (gethostname(name, sizeof name) != 0) {
    fail();
    return {};
  }
  // gethostname() may leave a name that was cut off without a terminator.
  name[HOST_NAME_MAX] = '\0';
  return name;
}

}  // namespace platform::net
