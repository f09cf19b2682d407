// The HTTP server's transport.
#include "analyser/streams/http/http_server.h"

#include <fcntl.h>
#include <netdb.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "analyser/common/clock.h"
#include "analyser/common/safe_string.h"
#include "analyser/streams/http/http_access.h"
#include "analyser/streams/http/http_application.h"
#include "analyser/streams/http/http_multipart.h"
#include "analyser/streams/http/http_request.h"
#include "analyser/streams/http/http_server_log.h"
#include "analyser/streams/http/http_server_state.h"
#include "analyser/streams/http/http_text.h"
#include "analyser/streams/http/http_websocket.h"
#include "analyser/streams/net/inet_errors.h"
#include "platform/net/async_select.h"
#include "platform/net/socket_error.h"

namespace net = platform::net;

constinit T_HttpSrvState HttpSrv_State;

namespace {

constexpr char kDefaultRoot[] = "/ServerPages";

constexpr T_HttpSrvState& server = HttpSrv_State;

// A scope in which the timer's service must not run.
struct T_Guard {
  T_Guard() { ++server.stats.guard; }
  ~T_Guard() { --server.stats.guard; }
};

double Now() { return TIM_GetCurrentUnixDateAndTime(); }

int64_t TickCountMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool HasBody(const T_HttpConnection* c) {
  return c->file >= 0 || (c->ramResponse && c->ramBuffer != nullptr);
}

void CloseFile(T_HttpConnection* c) {
  if (c->file >= 0) ::close(c->file);
  c->file = -1;
}

// Ends a connection after a failed send or read of its body.
void EndConnection(T_HttpConnection* c) {
  CloseFile(c);
  HttpSrv_CloseConnection(c);
}

// Reads and drops what a socket without connection holds, then closes it.
void DrainAndClose(int socket, size_t bufferSize) {
  char buffer[1024];
  while (net::receive_bytes(socket, buffer, std::min(bufferSize, sizeof buffer)) > 0) {
  }
  net::close_socket(socket);
}

constexpr int kOwnFile = -2;  // OpenFile: a file of the server's own

// Opens the response file for reading: a regular file inside the root directory only, so that a
// request can neither block the GUI thread on a pipe, nor read a folder, nor follow a link out
// of the root. The resolved path holds no link; one put in its place since is not followed.
// The server's own lists and configuration are never opened (kOwnFile), by any name or link.
int OpenFile(const char* path, long* size) {
  std::string inside;
  if (!HttpSrv_ResolveInsideRoot(path, &inside)) return -1;
  if (HttpSrv_IsServerOwnFile(inside.c_str())) return kOwnFile;
  const int file = ::open(inside.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
  if (file < 0) return -1;
  struct stat status {};
  if (fstat(file, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(file);
    return -1;
  }
  *size = static_cast<long>(status.st_size);
  return file;
}

// The body bytes the connection moved: received in an upload, sent in a reply.
uint64_t BodyBytes(const T_HttpConnection* c) {
  return c->state == HTTP_STATE_UPLOAD ? c->bytesReceived : c->bodyBytesSent;
}

bool JudgedByProgress(const T_HttpConnection* c) {
  if (c->state == HTTP_STATE_UPLOAD) return true;
  // A reply only while bytes wait for the client: a stream whose feed is quiet is not slow.
  return c->state == HTTP_STATE_BODY &&
         (c->file >= 0 || (c->ramResponse && c->ramReadPosition < c->ramLength));
}

// Bytes per second over the connection's current window, or -1 while it is not judged or its
// window is younger than `age`.
double ProgressRate(T_HttpConnection* c, double now, double age) {
  if (c->state != c->progressState || c->progressSince == 0.0) {
    c->progressState = c->state;
    c->progressSince = now;
    c->progressMark = BodyBytes(c);
  }
  const double elapsed = now - c->progressSince;
  if (!JudgedByProgress(c) || elapsed < age) return -1.0;
  return static_cast<double>(BodyBytes(c) - c->progressMark) / elapsed;
}

void Evict(T_HttpConnection* c, const char* why) {
  HttpSrv_Log(0x113, "Connection #%d to %s evicted (%s): %llu byte(s) in %.0f s", c->number,
              HttpSrv_IpToText(c->clientAddress), why,
              static_cast<unsigned long long>(BodyBytes(c) - c->progressMark),
              c->now - c->progressSince);
  HttpSrv_CloseConnection(c);
}

// At each full window: a connection that moved too few bytes goes, the others begin a new one.
bool EvictedForProgress(T_HttpConnection* c, double now) {
  const double rate = ProgressRate(c, now, HTTPSRV_PROGRESS_WINDOW_S);
  if (rate >= 0.0 && rate < HTTPSRV_MIN_BYTES_PER_S) {
    Evict(c, c->state == HTTP_STATE_UPLOAD ? "upload too slow" : "reply not taken");
    return true;
  }
  if (now - c->progressSince >= HTTPSRV_PROGRESS_WINDOW_S) c->progressSince = 0.0;
  return false;
}

// Makes room in a full table for a newcomer, so that clients that hold slots without using them
// cannot lock everyone out: a connection that is closing goes first, then the one that has
// waited longest for its request head, then the slowest upload or reply below the minimum rate.
// False when every connection is being served at a fair rate.
bool MakeRoom() {
  const double now = Now();
  T_HttpConnection* closing = nullptr;
  T_HttpConnection* head = nullptr;  // the list is in the order of accept
  T_HttpConnection* slowest = nullptr;
  double slowestRate = HTTPSRV_MIN_BYTES_PER_S;
  for (T_HttpConnection* c = HttpConn_First(); c != nullptr; c = HttpConn_Next(c)) {
    c->now = now;
    if (c->state == HTTP_STATE_CLOSING && closing == nullptr) closing = c;
    if (c->state == HTTP_STATE_NEW && head == nullptr) head = c;
    const double rate = ProgressRate(c, now, HTTPSRV_EVICT_AFTER_S);
    if (rate >= 0.0 && rate < slowestRate) {
      slowest = c;
      slowestRate = rate;
    }
  }
  if (closing != nullptr) {
    HttpSrv_CloseConnection(closing);
  } else if (head != nullptr) {
    HttpSrv_Log(
        0x113,
        "Connection #%d to %s closed to make room for a new one (no request %.0f s after accept)",
        head->number, HttpSrv_IpToText(head->clientAddress), now - head->acceptTime);
    HttpSrv_SendError(head, HTTP_STATUS_UNAVAILABLE);
    HttpSrv_CloseConnection(head);  // the slot is wanted now
  } else if (slowest != nullptr) {
    Evict(slowest, "slow, to make room for a new one");
  } else {
    return false;
  }
  return true;
}

void Accept() {
  net::Ipv4Address peer{};
  uint16_t port = 0;
  const int socket = net::accept_connection(server.stats.listenSocket, &peer, &port);
  if (socket == net::kInvalidSocket) {
    if (net::last_error() != net::kErrorWouldBlock) {
      HttpSrv_LogSocketError("accept() error", net::last_error());
    }
    return;
  }
  if (!net::async_select(socket, server.owner, server.message,
                         net::kEventRead | net::kEventWrite | net::kEventClose)) {
    HttpSrv_LogSocketError("accept() error", net::last_error());
    net::close_socket(socket);  // it would never be heard of again
    return;
  }
  ++server.stats.connectionAttempts;
  uint32_t address;
  std::memcpy(&address, peer.data(), 4);
  if (!HttpSrv_CheckClientAddress(address)) {
    ++server.stats.blockedConnections;
    net::close_socket(socket);
    return;
  }
  if (HttpConn_Count() >= HTTP_MAX_CONNECTIONS && !MakeRoom()) {
    net::close_socket(socket);
    HttpSrv_Log(0x113, "Connection rejected from %s (too many connections)",
                HttpSrv_IpToText(address));
    return;
  }
  T_HttpConnection* c = HttpConn_Create(socket, peer, port);
  if (c == nullptr) {
    net::close_socket(socket);
    HttpSrv_Log(0x113, "Connection #%d rejected from %s (too many connections?)", HttpConn_Count(),
                HttpSrv_IpToText(address));
    return;
  }
  c->acceptTime = c->lastActivity = c->now = Now();
  SafeStrCopy(c->httpVersion, "1.1", sizeof c->httpVersion);
  HttpSrv_Log(0x10, "Connection #%d accepted on socket %d from %s", c->number, socket,
              HttpSrv_IpToText(address));
}

// A fault of the request head that waiting cannot mend, or 0: a NUL byte or a line end without
// its CR among the head's bytes from `from` on, or a head that fills the buffer without ending
// (the request line alone: 414, else 431).
int HeadFault(const char* head, int length, int from, bool ended) {
  for (int i = from; i < length; ++i) {
    if (head[i] == '\0') return HTTP_STATUS_BAD_REQUEST;
    if (head[i] == '\n' && (i == 0 || head[i - 1] != '\r')) return HTTP_STATUS_BAD_REQUEST;
  }
  if (ended || length < HTTP_REQUEST_HEADER_SIZE) return 0;
  return std::strstr(head, "\r\n") == nullptr ? HTTP_STATUS_URI_TOO_LONG
                                              : HTTP_STATUS_HEADER_TOO_LARGE;
}

// Answers a faulty head at once, instead of letting the client wait for the idle time-out.
void RefuseHead(T_HttpConnection* c, int status) {
  if (status == HTTP_STATUS_BAD_REQUEST) {
    HttpSrv_Log(0x113, "Connection #%d from %s: malformed request-header", c->number,
                HttpSrv_IpToText(c->clientAddress));
  } else {
    HttpSrv_LogSocketError("too long request-header", net::kErrorConnectionRefused);
  }
  c->state = HTTP_STATE_ANSWERING;
  HttpSrv_SendErrorAndClose(c, status);
}

void ReadRequestHeader(T_HttpConnection* c) {
  const int before = c->requestHeaderLength;
  const long n = net::receive_bytes(c->socket, c->requestHeader + before,
                                    static_cast<size_t>(HTTP_REQUEST_HEADER_SIZE - before));
  if (n < 0) {
    if (net::last_error() != net::kErrorWouldBlock) {
      HttpSrv_LogSocketError("recv()", net::last_error());
      HttpSrv_CloseConnection(c);
    }
    return;
  }
  HttpSrv_CountReceived(c, n);
  c->requestHeaderLength = std::min(before + static_cast<int>(n), HTTP_REQUEST_HEADER_SIZE);
  c->requestHeader[c->requestHeaderLength] = '\0';
  // The end of the head may stand across two receives; bytes behind it (a body, a pipelined
  // request) are not the head's to judge.
  const char* end = std::strstr(c->requestHeader + std::max(before - 3, 0), "\r\n\r\n");
  const int headLength =
      end != nullptr ? static_cast<int>(end - c->requestHeader) + 4 : c->requestHeaderLength;
  const int fault =
      HeadFault(c->requestHeader, headLength, std::max(before - 1, 0), end != nullptr);
  if (fault != 0) {
    RefuseHead(c, fault);
  } else if (end != nullptr) {
    c->state = HTTP_STATE_ANSWERING;
    HttpSrv_ParseRequest(c, c->requestHeader, c->requestHeaderLength);
  }
}

void ReadUploadBody(T_HttpConnection* c) {
  const long wanted =
      std::min<long>(HTTP_MULTIPART_WINDOW, c->requestContentLength - c->multipart.bodyBytes);
  if (wanted <= 0) return;
  char buffer[HTTP_MULTIPART_WINDOW];
  const long n = net::receive_bytes(c->socket, buffer, static_cast<size_t>(wanted));
  if (n < 0) {
    if (net::last_error() != net::kErrorWouldBlock) {
      HttpSrv_LogSocketError("recv()", net::last_error());
      HttpSrv_CloseConnection(c);
    }
    return;
  }
  if (n == 0) return;
  HttpSrv_CountReceived(c, n);
  HttpSrv_ContinueUpload(c, buffer, static_cast<int>(n));
}

void ReadWebSocket(T_HttpConnection* c) {
  if (c->wsReceiveFill >= HTTP_WS_BUFFER_SIZE) {
    HttpSrv_LogSocketError("receive buffer exhausted", net::kErrorConnectionRefused);
    HttpSrv_CloseConnection(c);
    return;
  }
  const long n = net::receive_bytes(c->socket, c->wsReceive + c->wsReceiveFill,
                                    static_cast<size_t>(HTTP_WS_BUFFER_SIZE - c->wsReceiveFill));
  if (n < 0) {
    if (net::last_error() != net::kErrorWouldBlock) {
      HttpSrv_LogSocketError("recv()", net::last_error());
      HttpSrv_CloseConnection(c);
    }
    return;
  }
  if (n == 0) return;
  HttpSrv_CountReceived(c, n);
  c->wsReceiveFill += static_cast<int>(n);
  const int socket = c->socket;
  const int consumed = HttpSrv_WsParseFrames(c, c->wsReceive, c->wsReceiveFill);
  if (HttpConn_FindBySocket(socket) != c) return;  // the frames ended the connection
  std::memmove(c->wsReceive, c->wsReceive + consumed,
               static_cast<size_t>(c->wsReceiveFill - consumed));
  c->wsReceiveFill -= consumed;
}

// A closing connection reads and drops what comes, until the client closes.
void DropInput(T_HttpConnection* c) {
  char buffer[4096];
  long n;
  while ((n = net::receive_bytes(c->socket, buffer, sizeof buffer)) > 0) {
    HttpSrv_CountReceived(c, n);
  }
  if (n == 0 || net::last_error() != net::kErrorWouldBlock) HttpSrv_CloseConnection(c);
}

void OnRead(int socket) {
  T_HttpConnection* c = HttpConn_FindBySocket(socket);
  if (c == nullptr) {
    DrainAndClose(socket, 256);
    return;
  }
  c->now = c->lastActivity = Now();
  switch (c->state) {
    case HTTP_STATE_NEW:
      ReadRequestHeader(c);
      break;
    case HTTP_STATE_CLOSING:
      DropInput(c);
      break;
    case HTTP_STATE_UPLOAD:
      ReadUploadBody(c);
      break;
    case HTTP_STATE_WEBSOCKET:
      ReadWebSocket(c);
      break;
    default:
      break;  // the data waits in the socket
  }
}

void OnWrite(int socket) {
  T_HttpConnection* c = HttpConn_FindBySocket(socket);
  if (c == nullptr) {
    DrainAndClose(socket, 1024);
    return;
  }
  c->now = c->lastActivity = Now();
  if (c->state == HTTP_STATE_CLOSING) return;  // everything is sent
  if (c->wsSendFill > 0) {
    const long sent = net::send_bytes(socket, c->wsSend, static_cast<size_t>(c->wsSendFill));
    if (sent < 0) {
      if (net::last_error() == net::kErrorWouldBlock) {
        HttpSrv_Log(0x103, "send() 'would block' after FD_WRITE ?!");
      } else {
        HttpSrv_LogSocketError("send()", net::last_error());
      }
      return;
    }
    HttpSrv_CountSent(c, sent);
    std::memmove(c->wsSend, c->wsSend + sent, static_cast<size_t>(c->wsSendFill - sent));
    c->wsSendFill -= static_cast<int>(sent);
  } else if (HasBody(c) || c->responseHeaderSent < c->responseHeaderLength) {
    HttpSrv_SendMore(c);
  }
}

void OnClose(int socket, int error) {
  T_HttpConnection* c = HttpConn_FindBySocket(socket);
  if (c == nullptr) {
    net::close_socket(socket);
    return;
  }
  if (c->connectionBits & HTTP_CONNECTION_KEEP_ALIVE) {
    char text[80];
    std::snprintf(text, sizeof text, "Socket %d closed by remote client despite KEEP_ALIVE",
                  socket);
    HttpSrv_LogSocketError(text, error);
  }
  HttpSrv_CloseConnection(c);
}

void ContinueSending(T_HttpConnection* c) {
  if (HasBody(c)) {
    HttpSrv_SendMore(c);
  } else {
    c->sendPending = 0;
  }
}

// Idle for too long, or still without its whole request head at the deadline: a client that
// trickles its head byte by byte keeps the connection from idling, but not past the deadline.
bool TimedOut(const T_HttpConnection* c, double now) {
  if (c->lastActivity + HTTPSRV_IDLE_TIMEOUT_S < now) return true;
  return c->state == HTTP_STATE_NEW && c->acceptTime + HTTPSRV_HEAD_DEADLINE_S < now;
}

void HandleTimeout(T_HttpConnection* c) {
  const int status = HttpApp_TimeoutQuery(c);
  HttpSrv_Log(0x113, "Connection #%d to %s closed due to timeout (%ld min after accept)", c->number,
              HttpSrv_IpToText(c->clientAddress),
              static_cast<long>((c->now - c->acceptTime) / 60.0));
  HttpSrv_SendErrorAndClose(c, status);
}

// Sends the unsent part of the response header; false when the connection ended or the header
// is not out yet.
bool SendHeader(T_HttpConnection* c) {
  if (c->responseHeaderSent < c->responseHeaderLength) {
    const long sent =
        net::send_bytes(c->socket, c->responseHeader + c->responseHeaderSent,
                        static_cast<size_t>(c->responseHeaderLength - c->responseHeaderSent));
    if (sent < 0 && net::last_error() != net::kErrorWouldBlock) {
      HttpSrv_LogSocketError("send()", net::last_error());
      EndConnection(c);
      return false;
    }
    if (sent > 0) {
      c->responseHeaderSent += static_cast<int>(sent);
      HttpSrv_CountSent(c, sent);
    }
    if (c->responseHeaderSent < c->responseHeaderLength) return false;
    if (c->audioStream) {
      HttpSrv_Log(0x80, "Connection #%d sent response header[%d]=\"%s\"", c->number,
                  c->responseHeaderLength, c->responseHeader);
    }
    if (c->connectionBits & HTTP_CONNECTION_UPGRADE) {
      c->state = HTTP_STATE_WEBSOCKET;
      HttpApp_OnWebSocketOpen(c);
      return false;
    }
    c->state = HTTP_STATE_BODY;
    if (c->method == HTTP_METHOD_HEAD) {
      CloseFile(c);
      HttpSrv_CloseAfterReply(c);  // a HEAD answer is the header alone
      return false;
    }
  }
  return c->state == 4 || c->state == HTTP_STATE_BODY || c->state == 7;
}

// One chunk of the body into `buffer`: the bytes read, or -1 after a failed read ended the
// connection.
long ReadChunk(T_HttpConnection* c, uint8_t* buffer, int chunk) {
  if (c->file >= 0) {
    const long n = ::read(c->file, buffer, static_cast<size_t>(chunk));
    if (n >= 0) return n;
    HttpSrv_Log(0x103, "File-read error: %d", errno);
  } else {
    int got = 0;
    if (HttpConn_RamFileRead(c, buffer, chunk, &got)) return got;
    HttpSrv_Log(0x103, "Could not read from RAM-'file'");
  }
  HttpSrv_SendError(c, HTTP_STATUS_SERVER_ERROR);
  EndConnection(c);
  return -1;
}

}  // namespace

const T_HttpServerStats& HttpSrv_GetStats() { return server.stats; }

void HttpSrv_SetOptions(unsigned options, int bandwidthLimit) {
  server.stats.options = options;
  server.stats.bandwidthLimit = bandwidthLimit;
}

bool HttpSrv_StartOnPort(int port, net::MessageWindow* owner, const char* rootDirectory,
                         unsigned message) {
  server.owner = owner;
  server.message = message;
  SafeStrCopy(server.stats.rootDirectory,
              rootDirectory != nullptr && rootDirectory[0] != '\0' ? rootDirectory : kDefaultRoot,
              sizeof server.stats.rootDirectory);
  const int socket = net::create_socket(net::SocketType::stream);
  if (socket == net::kInvalidSocket) {
    HttpSrv_LogSocketError("Could not create listen socket", net::last_error());
    return false;
  }
  if (port == 0) {
    const servent* service = getservbyname("http", "tcp");
    port = service != nullptr ? ntohs(static_cast<uint16_t>(service->s_port)) : 80;
  }
  net::set_reuse_address(socket);  // a restart finds the port free at once
  // Notifications are asked for last: the socket layer learns that a socket listens when it
  // starts watching it.
  const char* failure = nullptr;
  if (!net::bind_socket(socket, nullptr, static_cast<uint16_t>(port))) {
    failure = "bind() error";
  } else if (!net::listen_socket(socket, 5)) {
    failure = "listen() error";
  } else if (!net::async_select(
                 socket, owner, message,
                 net::kEventRead | net::kEventWrite | net::kEventAccept | net::kEventClose)) {
    failure = "WSAAsyncSelect() error";
  }
  if (failure != nullptr) {
    HttpSrv_LogSocketError(failure, net::last_error());
    net::close_socket(socket);
    return false;
  }
  server.stats.listenSocket = socket;
  HttpSrv_Log(0x201, "HTTP Server Started: %s on port %d", net::own_host_name().c_str(), port);
  return true;
}

void HttpSrv_Stop() {
  if (server.stats.listenSocket >= 0) net::close_socket(server.stats.listenSocket);
  server.stats.listenSocket = -1;
  for (T_HttpConnection* c = HttpConn_First(); c != nullptr; c = HttpConn_Next(c)) {
    net::close_socket(c->socket);
    CloseFile(c);
  }
  HttpConn_DeleteAll();
  HttpSrv_Log(0x200, "Server Stopped");
}

int HttpSrv_GetListenPort() {
  return server.stats.listenSocket >= 0 ? net::local_port(server.stats.listenSocket) : -1;
}

void HttpSrv_OnSocketMessage(int socket, uint32_t eventWord) {
  T_Guard guard;
  ++server.stats.serviceCalls;
  const unsigned event = net::event_of(eventWord);
  switch (event) {
    case net::kEventRead:
      OnRead(socket);
      break;
    case net::kEventWrite:
      OnWrite(socket);
      break;
    case net::kEventAccept:
      Accept();
      break;
    case net::kEventClose:
      OnClose(socket, net::error_of(eventWord));
      break;
    default:
      ++server.stats.otherEvents;
      server.stats.lastOtherEvent = event;
      break;
  }
}

void HttpSrv_OnTimer(double now) {
  if (server.stats.guard > 0) {
    ++server.stats.skippedTimerCalls;
    return;
  }
  T_Guard guard;
  ++server.stats.serviceCalls;
  // The sockets first: serving one connection may end others (the web receiver drops clients),
  // so each is looked up again before it is served.
  int sockets[HTTP_MAX_CONNECTIONS];
  int count = 0;
  for (T_HttpConnection* c = HttpConn_First(); c != nullptr && count < HTTP_MAX_CONNECTIONS;
       c = HttpConn_Next(c)) {
    sockets[count++] = c->socket;
  }
  for (int i = 0; i < count; ++i) {
    T_HttpConnection* c = HttpConn_FindBySocket(sockets[i]);
    if (c == nullptr) continue;
    c->now = now;
    if (c->state == HTTP_STATE_CLOSING) {
      if (c->closingSince + HTTPSRV_LINGER_S < now) HttpSrv_CloseConnection(c);
      continue;
    }
    if (c->sendPending) {
      ContinueSending(c);
    } else if (c->wsSendFill == 0) {
      HttpApp_WebSocketTick(c);
    }
    if (HttpConn_FindBySocket(sockets[i]) != c || EvictedForProgress(c, now)) continue;
    if (TimedOut(c, now)) HandleTimeout(c);
  }
}

int HttpSrv_Notify(int event, T_HttpConnection* connection) {
  switch (event) {
    case HTTP_EVENT_REQUEST:
    case HTTP_EVENT_UPLOAD_DONE:
    case HTTP_EVENT_CLOSING:
      return HttpApp_OnEvent(connection, event);
    case HTTP_EVENT_RESPONSE_200:
      HttpSrv_LogRequest(0, connection);
      return 0;
    case HTTP_EVENT_NOT_FOUND:
      HttpSrv_LogRequest(404, connection);
      return 0;
    default:
      return 0;
  }
}

const char* HttpSrv_StatusName(int status) {
  static constexpr const char* kNames[] = {"OK",
                                           "created",
                                           "accepted",
                                           "NoContent",
                                           "MovedPerm",
                                           "MovedPerm",
                                           "NotModified",
                                           "bad request",
                                           "unauthorized",
                                           "forbidden",
                                           "not found",
                                           "server error",
                                           "not implemented",
                                           "bad gateway",
                                           "unavailable",
                                           nullptr,
                                           "Switching Protocols",
                                           "insufficient storage",
                                           "long poll",
                                           nullptr,
                                           "you're blocked",
                                           "not my business",
                                           "method not allowed",
                                           "URI too long",
                                           "header too large"};
  const int count = static_cast<int>(sizeof kNames / sizeof kNames[0]);
  const char* name = status >= 0 && status < count ? kNames[status] : nullptr;
  return name != nullptr ? name : "unknown status";
}

bool HttpSrv_IsSuccess(int status) { return status >= 0 && status <= 2; }

bool HttpSrv_GetConnection(int n, int* count, T_HttpConnection** connection) {
  *count = 0;
  if (connection != nullptr) *connection = nullptr;
  int index = 0;
  for (T_HttpConnection* c = HttpConn_First(); c != nullptr && index < 100;
       c = HttpConn_Next(c), ++index) {
    const bool stream = c->ramResponse && c->openEnded && c->audioStream;
    if (n < 0) {
      *count += stream ? 1 : 0;
    } else if (index == n) {
      *count = stream ? 1 : 0;
      if (connection != nullptr) *connection = c;
      break;
    }
  }
  return *count > 0;
}

bool HttpSrv_FormatPeerAddress(const T_HttpConnection* connection, char* buffer, int size) {
  if (size <= 16) return false;
  std::snprintf(buffer, static_cast<size_t>(size), "%s:%u",
                HttpSrv_IpToText(connection->clientAddress), connection->peerPort);
  return true;
}

const char* HttpSrv_IpToText(uint32_t address) {
  thread_local char text[16];
  std::snprintf(text, sizeof text, "%d.%d.%d.%d", address & 0xFF, (address >> 8) & 0xFF,
                (address >> 16) & 0xFF, address >> 24);
  return text;
}

void HttpSrv_StartResponse(T_HttpConnection* c) {
  c->filePosition = 0;
  if (c->ramResponse && c->ramBuffer != nullptr) {
    c->responseLength = c->openEnded ? 0 : c->ramLength;
  } else {
    c->ramResponse = 0;
    long size = 0;
    c->file = OpenFile(c->localPath, &size);
    if (c->file == kOwnFile) {
      c->file = -1;
      HttpSrv_Log(0x103, "Connection #%d from %s refused the server's own file %s", c->number,
                  HttpSrv_IpToText(c->clientAddress), c->localPath);
      HttpSrv_SendErrorAndClose(c, HTTP_STATUS_FORBIDDEN);
      return;
    }
    if (c->file < 0) {
      HttpSrv_Notify(HTTP_EVENT_NOT_FOUND, c);
      HttpSrv_SendErrorAndClose(c, HTTP_STATUS_NOT_FOUND);
      return;
    }
    c->responseLength = size;
  }
  char* cursor = HttpSrv_ResetResponseHeader(c);
  char* limit = c->responseHeader + HTTP_RESPONSE_HEADER_SIZE;
  HttpSrv_AppendFormat(&cursor, limit, "HTTP/%s 200 OK\r\nContent-Type: %s\r\n", c->httpVersion,
                       HttpSrv_MimeType(c->contentKind));
  if (!c->openEnded) HttpSrv_AppendContentLength(&cursor, limit, c->responseLength);
  // Every response ends its connection, and says so.
  HttpSrv_AppendText(&cursor, limit, "Connection: close\r\n\r\n");
  HttpSrv_FinishResponseHeader(c);
  HttpSrv_Notify(HTTP_EVENT_RESPONSE_200, c);
  HttpSrv_SendMore(c);
}

void HttpSrv_SendMore(T_HttpConnection* c) {
  const int limitKBps = server.stats.bandwidthLimit;
  const int budget = limitKBps < 1 ? 0 : std::max(limitKBps * 1024 / 20, 64);
  if (!SendHeader(c)) return;
  if (c->file >= 0 && c->filePosition != 0) lseek(c->file, c->filePosition, SEEK_SET);
  long sentNow = 0;
  for (;;) {
    const int chunk = budget > 0 && budget < HTTPSRV_CHUNK_SIZE ? budget : HTTPSRV_CHUNK_SIZE;
    uint8_t buffer[HTTPSRV_CHUNK_SIZE];
    const long n = ReadChunk(c, buffer, chunk);
    if (n < 0) return;
    bool last = false;
    if (n < chunk) {
      if (c->openEnded) {
        c->sendPending = 1;  // more comes later
      } else {
        last = true;
      }
    }
    if (n == 0 && !last) return;
    long sent = 0;
    if (n > 0) {
      sent = net::send_bytes(c->socket, buffer, static_cast<size_t>(n));
      if (sent < 0) {
        if (net::last_error() != net::kErrorWouldBlock) {
          HttpSrv_LogSocketError("send()", net::last_error());
          EndConnection(c);
          return;
        }
        sent = 0;
      }
      c->filePosition += sent;
      c->bodyBytesSent += static_cast<uint32_t>(sent);
      HttpSrv_CountSent(c, sent);
      sentNow += sent;
      if (sent < n) {
        // The rest goes with the next write notification: a RAM file steps back, a file is
        // sought to its position.
        if (c->file < 0) c->ramReadPosition -= static_cast<int>(n - sent);
        return;
      }
    }
    if (last) {
      CloseFile(c);
      HttpSrv_CloseAfterReply(c);  // every response ends its connection
      return;
    }
    if (budget > 0 && sentNow >= budget) {
      c->sendPending = 1;
      return;
    }
  }
}

void HttpSrv_CloseConnection(T_HttpConnection* c) {
  const double seconds = (TickCountMs() - c->acceptTicks) * 0.001;
  HttpSrv_Log(0x10, "Connection #%d closed, socket %d, ti=%.1f s, rcvd=%ld, sent=%ld byte.",
              c->number, c->socket, seconds, static_cast<long>(c->bytesReceived),
              static_cast<long>(c->allBytesSent));
  c->sendPending = 0;
  if (c->notifyOnClose) {
    c->notifyOnClose = 0;
    HttpSrv_Notify(HTTP_EVENT_CLOSING, c);
  }
  net::close_socket(c->socket);
  CloseFile(c);
  if (c->notifyWebReceiverOnClose) {
    c->notifyWebReceiverOnClose = 0;
    HttpApp_OnConnectionClosed(c);
  }
  HttpConn_Delete(c);
}

void HttpSrv_CloseAfterReply(T_HttpConnection* c) {
  char next;
  if (c->state == HTTP_STATE_CLOSING) return;
  if (net::peek_bytes(c->socket, &next, 1) <= 0 || !net::shutdown_sending(c->socket)) {
    HttpSrv_CloseConnection(c);
    return;
  }
  CloseFile(c);
  c->sendPending = 0;
  c->state = HTTP_STATE_CLOSING;
  c->closingSince = Now();
  DropInput(c);
}

void HttpSrv_LogSocketError(const char* text, int error) {
  const unsigned category = error == 0 || error == 10036 || error == 10054 ? 0x102 : 0x103;
  HttpSrv_Log(category, "%s : %s", text, WSOCK_ErrorText(error));
}

void HttpSrv_CountSent(T_HttpConnection* connection, long bytes) {
  if (bytes <= 0) return;
  connection->allBytesSent += static_cast<uint64_t>(bytes);
  server.stats.bytesSent += static_cast<uint64_t>(bytes);
}

void HttpSrv_CountReceived(T_HttpConnection* connection, long bytes) {
  if (bytes <= 0) return;
  connection->bytesReceived += static_cast<uint32_t>(bytes);
  server.stats.bytesReceived += static_cast<uint64_t>(bytes);
}
