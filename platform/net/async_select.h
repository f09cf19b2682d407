// Socket notifications as window messages, in place of the sockets interface's asynchronous
// select: after async_select(socket, window, message, events) the window receives
// (message, socket, event word) on its thread whenever one of the asked events happens. The low
// 16 bits of the event word are the event, the high 16 bits an error number (socket_error.h),
// 0 when there is none. Readiness comes from QSocketNotifier; the socket is made non-blocking.
//
// Each event is reported once and comes again only after the call it waits for, so a handler
// that leaves data in the socket is not called in a loop:
//   kEventRead     data waits; again after the next receive_bytes() while data still waits
//   kEventAccept   a connection waits at a listener; again after the next accept_connection()
//   kEventWrite    the socket can send: once when it is connected (at async_select for a socket
//                  that already is), then after a send_bytes() that would have blocked or
//                  that sent only part of its bytes
//   kEventConnect  a connect_socket() that was in progress ended (error half: why it failed)
//   kEventClose    the peer closed (error 0) or the connection broke (its error)
// Sockets under notification belong to the window's thread; close them with close_socket().
#pragma once

#include <cstdint>

namespace platform::net {

class MessageWindow;

inline constexpr unsigned kEventRead = 0x01;
inline constexpr unsigned kEventWrite = 0x02;
inline constexpr unsigned kEventAccept = 0x08;
inline constexpr unsigned kEventConnect = 0x10;
inline constexpr unsigned kEventClose = 0x20;

constexpr uint32_t make_event_word(unsigned event, int error) {
  return (static_cast<uint32_t>(error) << 16) | (event & 0xFFFF);
}
constexpr unsigned event_of(uint32_t word) { return word & 0xFFFF; }
constexpr int error_of(uint32_t word) { return static_cast<int>(word >> 16); }

// Starts (or changes) the notifications of the socket; a null window or no events end them.
// False with last_error() set when the socket cannot be switched to non-blocking.
bool async_select(int socket, MessageWindow* window, unsigned message, unsigned events);

}  // namespace platform::net
