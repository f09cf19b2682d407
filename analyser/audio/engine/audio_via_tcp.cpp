/*
 * Runs a small TCP server driven by socket notifications, with its whole state in one global
 * structure. Starting it opens a listening socket and asks for events to be sent to the given
 * window; those events must then be passed to AudioViaTCP_OnSocketEvent, which accepts, reads or
 * closes. An accepted connection occupies a slot of a fixed table, and its first data is answered
 * with a short HTML page, after which the connection is closed. A slot in the message state
 * instead feeds its bytes to the parser, which is given the packet callback. Nothing here locks,
 * so the calls must not overlap across threads.
 */
#include "analyser/audio/engine/audio_via_tcp.h"

#include <sys/socket.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "analyser/common/clock.h"
#include "analyser/common/ip_address.h"
#include "analyser/common/string_compare.h"
#include "analyser/streams/net/inet_errors.h"
#include "platform/net/async_select.h"
#include "platform/net/socket_calls.h"
#include "platform/net/socket_error.h"

namespace net = platform::net;

namespace {

constexpr int kRequestBufferSize = 2048;
constexpr int kReceiveChunk = 4096;

// A listenSocket of -1 means that the server is stopped, and a client whose socket is -1 marks a
// free slot. Both tests are used throughout, so a closed socket must be replaced by -1 at once.
struct T_Server {
  int listenSocket = -1;
  net::MessageWindow* window = nullptr;
  unsigned message = 0;
  T_AudioViaTcpPacketCallback packetCallback = nullptr;
  T_AudioViaTcpLogCallback logCallback = nullptr;
  int reentry = 0;  // notification handler running
  T_AudioViaTcpClient clients[AUDIO_VIA_TCP_SLOTS];
  uint8_t payload[AUDIO_VIA_TCP_MAX_PAYLOAD];  // shared: one notification is handled at a time
};

T_Server g_server;

void FreeSlot(T_AudioViaTcpClient& c) { c = {}; }

// Free slots hold -1 themselves, so without the second test a search for -1 would return a free
// slot as if it were a connection.
T_AudioViaTcpClient* FindSlot(int socket) {
  for (T_AudioViaTcpClient& c : g_server.clients) {
    if (c.socket == socket && socket != -1) return &c;
  }
  return nullptr;
}

// The log line comes first because it needs the socket number and counters that FreeSlot wipes.
// After the return the slot may be given to another connection, so callers must not go on using
// it.
void CloseSlot(T_AudioViaTcpClient& c) {
  AudioViaTCP_Log("Closing socket %d, ti=%.1f s, rcvd=%ld, sent=%ld byte.", c.socket,
                  static_cast<double>(TIM_ReadStopwatch_ms(&c.acceptStopwatch)) * 0.001,
                  c.bytesReceived, c.bytesSent);
  c.serviceFlag = false;
  // The request has been read, so the close ends the connection in order and the page that was
  // just sent reaches the client.
  net::shutdown_sending(c.socket);
  net::close_socket(c.socket);
  FreeSlot(c);
}

// snprintf returns the length it wanted to write, not what fitted. The markup takes 22 characters,
// so a title may have at most 137; the longest one used here has 46 and gives n = 68.
void SendPage(T_AudioViaTcpClient& c, const char* title) {
  char page[160];
  const int n = std::snprintf(page, sizeof page, "<body><h1>%s</h1></body>", title);
  const long sent = net::send_bytes(c.socket, page, static_cast<size_t>(n));
  if (sent > 0) c.bytesSent += sent;
  if (sent < 0 && net::last_error() != net::kErrorWouldBlock) {
    AudioViaTCP_LogSocketError("send()@SendError()", net::last_error());
  }
}

void Accept() {
  net::Ipv4Address peer{};
  const int s = net::accept_connection(g_server.listenSocket, &peer, nullptr);
  if (s == net::kInvalidSocket) {
    if (net::last_error() != net::kErrorWouldBlock)
      AudioViaTCP_LogSocketError("accept() error", net::last_error());
    return;
  }
  // Events are requested before a slot is sought; both failure paths below close the socket, as no
  // slot owns it yet.
  if (!net::async_select(s, g_server.window, g_server.message,
                         net::kEventRead | net::kEventWrite | net::kEventClose)) {
    AudioViaTCP_LogSocketError("accept() error", net::last_error());
    net::close_socket(s);
    return;
  }
  char peerText[32];
  IP_FormatAddress(peer.data(), peerText, sizeof peerText);
  T_AudioViaTcpClient* slot = nullptr;
  for (T_AudioViaTcpClient& c : g_server.clients) {
    if (c.socket == -1) {
      slot = &c;
      break;
    }
  }
  if (slot == nullptr) {
    net::close_socket(s);
    AudioViaTCP_Log("Connection rejected from %s (too many connections)", peerText);
    return;
  }
  // The slot is cleared before it is filled, so counters and request state of an earlier
  // connection do not carry over.
  FreeSlot(*slot);
  slot->socket = s;
  TIM_StartStopwatch(&slot->acceptStopwatch);
  AudioViaTCP_InitParser(&slot->parser, g_server.payload);
  AudioViaTCP_Log("Connection accepted on socket %d from %s", s, peerText);
}

void AnswerRequest(T_AudioViaTcpClient& c, const char* request) {
  // The order of the two GET tests does not matter: "GET_AUDIO" and "GET " differ in their fourth
  // character. A request such as "GET /index" therefore reaches the second branch.
  if (StrNICompare(request, "GET_AUDIO", 9) == 0) {
    c.requestState = AUDIO_VIA_TCP_GET_AUDIO;
    AudioViaTCP_Log("AudioViaTCP accepted GET_AUDIO request");
    SendPage(c, "404 Not Found");
  } else if (StrNICompare(request, "GET ", 4) == 0) {
    SendPage(c, "400 Bad Request - this is not an HTTP server !");
    AudioViaTCP_Log("AudioViaTCP rejected GET-request");
  } else {
    SendPage(c, "501 Not Implemented");
    AudioViaTCP_Log("AudioViaTCP rejected unknown request");
  }
  CloseSlot(c);
}

// False when the slot was closed.
bool ReceiveOrClose(T_AudioViaTcpClient& c, void* buffer, int size, long* received) {
  *received = net::receive_bytes(c.socket, buffer, static_cast<size_t>(size));
  // Zero bytes also count as success and leave the slot open; the close notification frees it
  // later. When the call would block, true is returned with *received negative, so callers must
  // check the count as well.
  if (*received >= 0) {
    c.bytesReceived += *received;
    return true;
  }
  if (net::last_error() == net::kErrorWouldBlock) return true;
  AudioViaTCP_LogSocketError("recv()", net::last_error());
  CloseSlot(c);
  return false;
}

void ReceiveMessages(T_AudioViaTcpClient& c) {
  // One static buffer serves all clients, since each chunk is parsed before the next receive
  // overwrites it.
  static uint8_t chunk[kReceiveChunk];
  for (;;) {
    long n = 0;
    // The loop reads until nothing is left. If 10000 bytes are waiting and each receive fills the
    // buffer, the chunks are 4096, 4096 and 1808 bytes, and the next receive ends the loop. The
    // slot may already be closed when this returns.
    if (!ReceiveOrClose(c, chunk, sizeof chunk, &n) || n <= 0) return;
    AudioViaTCP_ParseBytes(&c.parser, chunk, static_cast<int>(n), g_server.packetCallback);
  }
}

void Read(int socket) {
  T_AudioViaTcpClient* c = FindSlot(socket);
  // A notification can name a socket that has no slot. Its waiting data is read away and the
  // socket closed, without touching the table.
  if (c == nullptr) {
    char drain[256];
    while (net::receive_bytes(socket, drain, sizeof drain) > 0) {
    }
    net::close_socket(socket);
    return;
  }
  if (c->requestState == AUDIO_VIA_TCP_MESSAGES) {
    ReceiveMessages(*c);
    return;
  }
  char request[kRequestBufferSize] = {};
  long n = 0;
  // At most 2047 bytes are read into the zeroed buffer, so the text stays zero-terminated for the
  // comparisons.
  if (!ReceiveOrClose(*c, request, kRequestBufferSize - 1, &n)) return;
  if (c->requestState == AUDIO_VIA_TCP_WAITING && n > 0) AnswerRequest(*c, request);
}

void CloseSocket(int socket) {
  if (T_AudioViaTcpClient* c = FindSlot(socket)) CloseSlot(*c);
}

}  // namespace

// Returns 1 when the server listens and 0 on failure, in which case listenSocket stays -1. The
// callbacks are stored before the socket is created, so that failures in the steps below already
// reach the new log callback.
int AudioViaTCP_Start(int port, int /*reserved*/, net::MessageWindow* window, unsigned message,
                      T_AudioViaTcpPacketCallback packetCallback,
                      T_AudioViaTcpLogCallback logCallback) {
  // A server that still runs gives up its sockets first, so a second start leaks none.
  if (g_server.listenSocket != -1) net::close_socket(g_server.listenSocket);
  g_server.listenSocket = -1;
  for (T_AudioViaTcpClient& c : g_server.clients) {
    if (c.socket != -1) net::close_socket(c.socket);
    FreeSlot(c);
  }
  g_server.window = window;
  g_server.message = message;
  g_server.packetCallback = packetCallback;
  g_server.logCallback = logCallback;
  g_server.reentry = 0;
  const int s = net::create_socket(net::SocketType::stream);
  if (s == net::kInvalidSocket) {
    AudioViaTCP_LogSocketError("Could not create listen socket", net::last_error());
    return 0;
  }
  // Notifications follow what the socket is when they are asked for, so it listens first.
  const char* failedStep = nullptr;
  if (!net::set_reuse_address(s) || !net::bind_socket(s, nullptr, static_cast<uint16_t>(port))) {
    failedStep = "bind() error";
  } else if (!net::listen_socket(s, SOMAXCONN)) {
    failedStep = "listen() error";
  } else if (!net::async_select(
                 s, window, message,
                 net::kEventRead | net::kEventWrite | net::kEventAccept | net::kEventClose)) {
    failedStep = "WSAAsyncSelect() error";
  }
  if (failedStep) {
    AudioViaTCP_LogSocketError(failedStep, net::last_error());
    net::close_socket(s);
    g_server.listenSocket = -1;
    return 0;
  }
  g_server.listenSocket = s;
  AudioViaTCP_Log("Started Audio-via-TCP Server on %s:%d", net::own_host_name().c_str(),
                  net::local_port(s));
  return 1;
}

// The log callback is cleared last so that the final line still gets out. Calling this on a
// stopped server closes nothing.
void AudioViaTCP_StopServer() {
  g_server.packetCallback = nullptr;
  if (g_server.listenSocket != -1) net::close_socket(g_server.listenSocket);
  g_server.listenSocket = -1;
  for (T_AudioViaTcpClient& c : g_server.clients) {
    if (c.socket != -1) net::close_socket(c.socket);
    FreeSlot(c);
  }
  AudioViaTCP_Log("Audio-via-TCP Server Stopped");
  g_server.logCallback = nullptr;
}

int AudioViaTCP_IsRunning() { return g_server.listenSocket != -1 ? 1 : 0; }

// The port is asked of the socket itself, so after a start with port 0 this gives the one the
// system chose. The result is -1 while stopped.
int AudioViaTCP_GetPort() {
  return g_server.listenSocket != -1 ? net::local_port(g_server.listenSocket) : -1;
}

// The counter is raised for the whole handling, callbacks included, and every case must leave
// through the decrement at the end. An early return would keep AudioViaTCP_OnTimer locked out
// until the next start.
void AudioViaTCP_OnSocketEvent(int socket, uint32_t eventWord) {
  ++g_server.reentry;
  switch (net::event_of(eventWord)) {
    case net::kEventAccept:
      Accept();
      break;
    case net::kEventRead:
      Read(socket);
      break;
    case net::kEventWrite:
      break;  // nothing is ever queued for a client
    case net::kEventClose:
      CloseSocket(socket);
      break;
    default:
      break;
  }
  --g_server.reentry;
}

void AudioViaTCP_OnSocketEvent2(uintptr_t /*first*/, intptr_t /*second*/) {}

void AudioViaTCP_OnTimer() {
  // A timer call that arrives from within a notification handler leaves the slots alone, as the
  // handler may be changing them.
  if (g_server.reentry != 0) return;
  for (T_AudioViaTcpClient& c : g_server.clients) {
    if (c.socket != -1) c.serviceFlag = false;
  }
}

void AudioViaTCP_Init() {}

// Gives the live table, free slots included, so entries change as notifications are handled.
const T_AudioViaTcpClient* AudioViaTCP_Clients() { return g_server.clients; }

// Does nothing without a callback. Longer lines are cut to the buffer, which lives only during the
// call, so a callback that keeps the text must copy it.
void AudioViaTCP_Log(const char* format, ...) {
  if (g_server.logCallback == nullptr) return;
  char line[AUDIO_VIA_TCP_LOG_LINE];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(line, sizeof line, format, arguments);
  va_end(arguments);
  g_server.logCallback(line);
}

void AudioViaTCP_LogSocketError(const char* text, int errorCode) {
  AudioViaTCP_Log("%s : %s", text, WSOCK_ErrorText(errorCode));
}
