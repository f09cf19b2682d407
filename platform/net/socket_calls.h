// IPv4 sockets over the POSIX calls, in the form the analyser's socket code expects: a socket is
// an int (kInvalidSocket when there is none), every failure leaves its number in last_error()
// (socket_error.h), sends never raise SIGPIPE, and waits use poll(), so they work for any
// descriptor number and never block longer than asked. Sockets are blocking when made; worker
// threads may use them so, the GUI thread switches them to non-blocking (async_select.h).
// Every call may be made from any thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::net {

inline constexpr int kInvalidSocket = -1;

using Ipv4Address = std::array<uint8_t, 4>;  // first octet first

enum class SocketType { stream, datagram };

// A new IPv4 socket (TCP for streams, UDP for datagrams), close-on-exec; kInvalidSocket on failure.
int create_socket(SocketType type);
bool set_non_blocking(int socket, bool non_blocking);
bool set_reuse_address(int socket);

// Binds to the address (null: any local address) and port (0: one the system chooses).
bool bind_socket(int socket, const Ipv4Address* address, uint16_t port);
bool listen_socket(int socket, int backlog);

// The next waiting connection (non-blocking like the listener), with the peer's address and port
// when asked; kInvalidSocket when none waits (last error 10035) or on failure.
int accept_connection(int listener, Ipv4Address* peer, uint16_t* peer_port);

enum class ConnectResult { connected, in_progress, failed };
ConnectResult connect_socket(int socket, const Ipv4Address& address, uint16_t port);

// Bytes sent or received (a receive of 0: the peer closed), -1 on failure (10035 when the socket
// is non-blocking and nothing could be moved). peek_bytes leaves the bytes in the socket.
long send_bytes(int socket, const void* data, size_t length);
long receive_bytes(int socket, void* buffer, size_t size);
long peek_bytes(int socket, void* buffer, size_t size);
// receive_bytes that also gives the sender's address and port (datagrams).
long receive_from(int socket, void* buffer, size_t size, Ipv4Address* from, uint16_t* from_port);
bool shutdown_sending(int socket);

// Closes the socket and ends its notifications (async_select.h). False when it was not open.
bool close_socket(int socket);

// The port the socket is bound to, or -1.
int local_port(int socket);
bool peer_address(int socket, Ipv4Address* address, uint16_t* port);
// The address and port the socket is bound to (after a connect: the local end of the route).
bool local_address(int socket, Ipv4Address* address, uint16_t* port);

// The socket's pending error (SO_ERROR) in the layer's numbering; 0 when none.
int pending_error(int socket);

// Waits until the socket is readable or writable (as asked) or the time (ms, 0 = poll) is up:
// 1 ready, 0 time up, -1 on failure. `error_seen` (when given) tells whether the socket reported
// an error or a hang-up.
int wait_socket(int socket, bool for_reading, bool for_writing, int timeout_ms,
                bool* error_seen = nullptr);

bool join_multicast_group(int socket, const Ipv4Address& group);

// The IPv4 addresses of a host name, at most `limit` of them, in the resolver's order; empty
// with last_error() set when the name has none.
std::vector<Ipv4Address> resolve_host(const std::string& name, size_t limit);

// The machine's host name; empty with last_error() set on failure.
std::string own_host_name();

}  // namespace platform::net
