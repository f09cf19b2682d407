// The HTTP/TCP stream client.
#include "analyser/streams/net/inet_client.h"

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <thread>

#include "analyser/common/clock.h"
#include "analyser/common/safe_string.h"
#include "analyser/common/string_compare.h"
#include "analyser/streams/net/inet_errors.h"
#include "analyser/streams/net/inet_sockets.h"
#include "analyser/streams/net/inet_url.h"
#include "analyser/streams/net/stream_type.h"
#include "platform/net/socket_calls.h"
#include "platform/net/socket_error.h"

namespace net = platform::net;

namespace {

constexpr int kMaxUrlLength = 511;
// Bounds the calls to send in one INET_SendToClient. With a pause of 20 ms after a blocked try, a
// call sleeps 400 ms at most, however large its maxWaitMs is.
constexpr int kSendAttempts = 20;
constexpr int kSendPauseMs = 20;
constexpr int kReadStepMs = 10;

// Both marks, at the head and the tail of the record, are set by INET_InitClient. A record that
// was never set up, or whose ends were overwritten, fails the test.
bool IsValid(const T_InetClient* client) {
  return client->headMagic == INET_CLIENT_HEAD_MAGIC && client->tailMagic == INET_CLIENT_TAIL_MAGIC;
}

// Share of the time limit used, in percent: 2500 of 10000 ms gives 25. Without a positive limit it
// is 0, which also avoids the division by zero.
int Progress(int64_t elapsedMs, int timeoutMs) {
  return timeoutMs > 0 ? static_cast<int>(elapsedMs * 100 / timeoutMs) : 0;
}

const char* ErrorText(int number) { return INET_WinsockErrorText(number); }

// Ends a failed open: closes the socket and gives -2180.
int FailOpen(T_InetClient* client, int kind, const char* format, const char* argument,
             const char* detail) {
  // The format is given two strings whatever the message is, so callers with fewer end their
  // format in an extra %s and pass "". Callers fetch the socket error text as an argument, before
  // close_socket could change the last error.
  INET_ClientPrintf(client, kind, 0, format, argument, detail);
  net::close_socket(client->socket);
  client->socket = -1;
  client->state = INET_STATE_CLOSED;
  return -INET_ERR_SOCKET_NOT_OPEN;
}

// Connects the client's socket (steps 4 to 6 of an open): 0, or -2180.
int Connect(T_InetClient* client, const T_UrlParts& parts, int timeoutMs) {
  client->network = 1;
  client->socket = net::create_socket(net::SocketType::stream);
  // The platform's invalid value is replaced by -1, because the rest of the client tells an open
  // socket by socket >= 0.
  if (client->socket == net::kInvalidSocket) {
    INET_ClientPrintf(client, INET_LINE_PROGRESS + INET_LINE_ERROR, 0, "Failed to create socket");
    client->socket = -1;
    return -INET_ERR_SOCKET_NOT_OPEN;
  }
  uint8_t address[4];
  if (!INET_ResolveHost(parts.host, address)) {
    return FailOpen(client, INET_LINE_PROGRESS + INET_LINE_ERROR, "gethostbyname(%s) failed%s",
                    parts.host, "");
  }
  // A URL without a port gets 80, whatever its kind.
  const int port = parts.port > 0 ? parts.port : 80;
  INET_ClientPrintf(client, INET_LINE_PROGRESS, 0, "Trying to connect host %s", parts.host);
  if (!net::set_non_blocking(client->socket, true)) {
    return FailOpen(client, INET_LINE_ERROR, "Failed to make socket non-blocking : %s%s",
                    ErrorText(net::last_error()), "");
  }
  // Started after the name lookup, so neither the reported connect time nor the time limit covers
  // the lookup.
  int64_t stopwatch;
  TIM_StartStopwatch(&stopwatch);
  const net::Ipv4Address target{address[0], address[1], address[2], address[3]};
  if (net::connect_socket(client->socket, target, static_cast<uint16_t>(port)) ==
      net::ConnectResult::failed) {
    return FailOpen(client, INET_LINE_PROGRESS + INET_LINE_ERROR,
                    "Non-blocking connect() failed immediately : %s%s",
                    ErrorText(net::last_error()), "");
  }
  // Rounds the limit up to whole seconds: 1500 ms waits up to 2000, 1000 stays 1000, and 0 does
  // not wait.
  const int waitMs = (timeoutMs + 999) / 1000 * 1000;
  bool errorSeen = false;
  const int ready = net::wait_socket(client->socket, false, true, waitMs, &errorSeen);
  // A non-blocking connect that fails also makes the socket ready, so readiness alone does not
  // mean success; the pending error tells the two apart.
  const int pending = ready > 0 ? net::pending_error(client->socket) : 0;
  if (ready == 0) {
    return FailOpen(client, INET_LINE_PROGRESS + INET_LINE_ERROR,
                    "Non-blocking connect() timed out%s%s", "", "");
  }
  if (ready < 0 || pending != 0) {
    return FailOpen(client, INET_LINE_PROGRESS + INET_LINE_ERROR, "Failed to connect %s : %s",
                    parts.host, ErrorText(ready < 0 ? net::last_error() : pending));
  }
  if (errorSeen) {
    return FailOpen(client, INET_LINE_PROGRESS + INET_LINE_ERROR,
                    "Freshly connected socket not ready to 'write' - closing.%s%s", "", "");
  }
  INET_ClientPrintf(client, INET_LINE_PROGRESS, 0, "Connected to %s within %d ms .", parts.host,
                    static_cast<int>(TIM_ReadStopwatch_ms(&stopwatch)));
  client->connectionLost = 0;
  client->state = INET_STATE_CONNECTED;
  return 0;
}

// Adds the leading slash when the path lacks one: "live" is requested as "GET /live", and a null
// path as "GET /". The state moves on only when the whole request was taken, and ReadResponse runs
// only in that state.
void SendRequest(T_InetClient* client, const char* path) {
  char request[kMaxUrlLength + 32];
  std::snprintf(request, sizeof request, "GET %s%s HTTP/1.0\r\n\r\n",
                path != nullptr && path[0] == '/' ? "" : "/", path != nullptr ? path : "");
  const long length = static_cast<long>(std::strlen(request));
  const long sent = net::send_bytes(client->socket, request, static_cast<size_t>(length));
  if (sent == length) {
    client->bytesSent += static_cast<int>(sent);
    client->state = INET_STATE_REQUEST_SENT;
    INET_ClientPrintf(client, INET_LINE_TEXT, 1, "%s", request);
  } else {
    INET_ClientPrintf(client, INET_LINE_PROGRESS + INET_LINE_ERROR, 0,
                      "Failed to send GET-request");
  }
}

// Receives the response header (step 8 of an open); gives the bytes read into the buffer.
int ReadResponse(T_InetClient* client, int timeoutMs, int flags, uint8_t* buffer, int size) {
  // A limit below 10 ms is raised to 10, the length of one wait step, so even a limit of 0 gives
  // the server a moment to answer.
  timeoutMs = std::max(timeoutMs, 10);
  int64_t stopwatch;
  TIM_StartStopwatch(&stopwatch);
  INET_ClientPrintf(client, INET_LINE_PROGRESS, 0, "Waiting for reception of first data");
  bool dataSeen = false;
  while (client->state == INET_STATE_REQUEST_SENT && client->socket >= 0) {
    // The header gathers in client->header over several receives. If the buffer fills up without a
    // blank line, the header cannot be completed and the wait ends.
    const int room = INET_CLIENT_HEADER_SIZE - client->headerFill;
    if (room <= 0) {
      INET_ClientPrintf(client, INET_LINE_PROGRESS + INET_LINE_ERROR, 0,
                        "Response header longer than %d bytes", INET_CLIENT_HEADER_SIZE);
      return 0;
    }
    const long n = net::receive_bytes(client->socket, client->header + client->headerFill,
                                      static_cast<size_t>(room));
    const int64_t elapsed = TIM_ReadStopwatch_ms(&stopwatch);
    if (n > 0) {
      dataSeen = true;
      client->headerFill += static_cast<int>(n);
      client->bytesReceived += static_cast<int>(n);
      INET_ClientPrintf(client, INET_LINE_PROGRESS, Progress(elapsed, timeoutMs),
                        "Receiving response.. %d bytes", static_cast<int>(n));
      // Changes the state to streaming once the blank line has arrived; until then the loop goes
      // on receiving behind what it has.
      INET_ParseResponseHeader(client);
      if (client->state != INET_STATE_STREAMING) continue;
      // Body bytes that came with the header stay in client->header, where a later
      // INET_ReadFromClient finds them.
      if ((flags & INET_OPEN_HEADER_ONLY) || buffer == nullptr || size <= 0) return 0;
      // The read starts its own stopwatch, so the body gets the full limit again after the header.
      // A negative result becomes 0, because the open itself has succeeded.
      return std::max(INET_ReadFromClient(client, timeoutMs, flags, buffer, size, nullptr), 0);
    }
    if (n == 0) {
      client->connectionLost = 1;
      break;  // the server closed before the header was complete
    }
    if (net::last_error() != net::kErrorWouldBlock) {
      INET_ClientPrintf(client, INET_LINE_PROGRESS + INET_LINE_ERROR, net::last_error(),
                        "Error from recv: %s", ErrorText(net::last_error()));
      break;
    }
    if (dataSeen) break;
    if (elapsed > timeoutMs) {
      INET_ClientPrintf(client, INET_LINE_PROGRESS + INET_LINE_ERROR, 100,
                        "Timed out (%d ms) waiting for response", timeoutMs);
      break;
    }
    // Sleeps until data arrives or 10 ms have passed, so the loop does not spin on a silent
    // socket.
    net::wait_socket(client->socket, true, false, kReadStepMs);
  }
  return 0;
}

}  // namespace

// Clears the whole record, so it must not be called on a client with an open socket: the number
// would be forgotten without a close. The socket is set to -1 afterwards because 0 counts as an
// open one.
int INET_InitClient(T_InetClient* client, T_InetClientCallback callback, void* userData) {
  if (client == nullptr) return INET_ERR_ILLEGAL_PARAMETER;
  std::memset(client, 0, sizeof *client);
  client->headMagic = INET_CLIENT_HEAD_MAGIC;
  client->tailMagic = INET_CLIENT_TAIL_MAGIC;
  client->socket = -1;
  client->callback = callback;
  client->userData = userData;
  return 0;
}

// Without a callback nothing is formatted. Longer texts are cut to 255 characters, and the text
// lives on this stack frame, so a callback that wants to keep it must copy it.
void INET_ClientPrintf(T_InetClient* client, int kind, int value, const char* format, ...) {
  if (client == nullptr || client->callback == nullptr) return;
  char text[256];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  client->callback(client->userData, client, kind, text, value);
}

// Opens the URL and, if asked, reads the first bytes. The result is the number of bytes put into
// the buffer, or a negative value when the URL is unusable or the connection fails.
int OpenAndRead(T_InetClient* client, const char* url, int timeoutMs, int flags, uint8_t* buffer,
                int size) {
  if (client == nullptr) return -INET_ERR_ILLEGAL_PARAMETER;
  // Setting up the record here gives it no callback, so such a client reports no messages. A valid
  // client keeps its callback and user data through a re-open.
  if (!IsValid(client)) {
    INET_InitClient(client, nullptr, nullptr);  // a record never set up: nothing in it is trusted
  } else if (client->socket >= 0) {
    INET_CloseClient(client, "before re-opening");
  }
  const int length = url != nullptr ? static_cast<int>(std::strlen(url)) : 0;
  // A null or empty URL and one of more than 511 characters give -1, before the counters of the
  // last connection are reset.
  if (length < 1 || length > kMaxUrlLength) return -1;
  char copy[kMaxUrlLength + 1];
  SafeStrCopy(copy, url, sizeof copy);
  T_UrlParts parts;
  INET_SplitURL(copy, &parts);
  if (parts.host == nullptr || parts.host[0] == '\0') return -INET_ERR_BAD_URL;
  client->kind = parts.kind;
  client->state = client->headerFill = client->bytesReceived = client->bytesSent = 0;
  client->dataBytesRead = 0;
  client->httpStatus = client->httpMajor = client->httpMinor = 0;
  client->contentType[0] = '\0';
  // Without a scheme prefix no socket is opened; with network at 0, INET_SendToClient later sends
  // nothing.
  if (!INET_HasSchemePrefix(url)) {
    client->network = client->connectionLost = 0;
    return 0;
  }
  if (const int failed = Connect(client, parts, timeoutMs); failed < 0) return failed;
  if (client->kind == INET_KIND_HTTP) {
    SendRequest(client, parts.path);
  } else if (client->kind == INET_KIND_RAW || client->kind == INET_KIND_TCP) {
    client->state = INET_STATE_STREAMING;
  }
  int result = 0;
  // With INET_OPEN_HEADER_ONLY the response is awaited even when no buffer is given.
  const bool wantResponse = (buffer != nullptr && size > 0) || (flags & INET_OPEN_HEADER_ONLY);
  if (wantResponse && client->state == INET_STATE_REQUEST_SENT) {
    result = ReadResponse(client, timeoutMs, flags, buffer, size);
  } else if (buffer != nullptr && size > 0 && client->state == INET_STATE_STREAMING &&
             !(flags & INET_OPEN_HEADER_ONLY)) {
    result = std::max(INET_ReadFromClient(client, timeoutMs, flags, buffer, size, nullptr), 0);
  }
  if (buffer == nullptr) {
    INET_ClientPrintf(client, INET_LINE_PROGRESS, 0, "OpenAndRead(\"%s\") successful", url);
  } else {
    INET_ClientPrintf(client, INET_LINE_PROGRESS, 0,
                      "OpenAndRead(\"%s\") returns %d bytes, wanted: %d, %d ms .", url, result,
                      size, timeoutMs);
  }
  return result;
}

// Does nothing until the blank line is in the buffer, so it can be called after every receive.
// Then it notes version, status and content type, reports the header text and leaves the bytes
// behind it at the front of client->header.
void INET_ParseResponseHeader(T_InetClient* client) {
  int end = -1;
  // The end is the index behind the blank line, written as LF LF or LF CR LF. For "A", CR LF CR
  // LF, "B" the LF at index 2 gives end = 5, the place of "B".
  for (int i = 0; i + 1 < client->headerFill && end < 0; ++i) {
    if (client->header[i] != '\n') continue;
    if (client->header[i + 1] == '\n')
      end = i + 2;
    else if (client->header[i + 1] == '\r' && i + 2 < client->headerFill &&
             client->header[i + 2] == '\n')
      end = i + 3;
  }
  if (end < 0) return;
  char* text = reinterpret_cast<char*>(client->header);
  // Overwrites the last LF of the blank line, so the string functions below stop before the body.
  text[end - 1] = '\0';
  for (char* line = text; line != nullptr && *line != '\0';) {
    char* next = std::strchr(line, '\n');
    const char* p = line;
    while (*p == ' ' || *p == '\t') ++p;
    // "HTTP/1.1 200 OK" gives 1, 1 and 200. Without a line that starts this way the three values
    // stay 0, as OpenAndRead set them.
    if (std::strncmp(p, "HTTP/", 5) == 0) {
      p += 5;
      if (*p >= '0' && *p <= '9') client->httpMajor = static_cast<unsigned>(*p++ - '0');
      if (*p == '.') ++p;
      if (*p >= '0' && *p <= '9') client->httpMinor = static_cast<unsigned>(*p++ - '0');
      while (*p == ' ') ++p;
      unsigned status = 0;
      for (int digit = 0; digit < 3 && *p >= '0' && *p <= '9'; ++digit) {
        status = status * 10 + static_cast<unsigned>(*p++ - '0');
      }
      client->httpStatus = status;
    } else if (StrNICompare(p, "Content-Type:", 13) == 0) {
      // Field names are compared without regard to case, as HTTP defines them.
      p += 13;
      while (*p == ' ' || *p == '\t') ++p;
      // The value ends at the line's end or after 80 characters, so the CR does not get into the
      // content type.
      int n = 0;
      while (n < 80 && p[n] != '\0' && p[n] != '\r' && p[n] != '\n') ++n;
      SafeStrNCopy(client->contentType, sizeof client->contentType, p, n);
    }
    line = next != nullptr ? next + 1 : nullptr;
  }
  // Must come before the memmove, because the text still lies in the buffer that the move
  // overwrites.
  INET_ClientPrintf(client, INET_LINE_HEADER, end, "%s", text);
  std::memmove(client->header, client->header + end, static_cast<size_t>(client->headerFill - end));
  client->headerFill -= end;
  client->state = INET_STATE_STREAMING;
}

// Gives 1 when there is something to read, 0 when the time has passed, and -2180 when the socket
// is not open or had to be closed here.
int INET_WaitClientReadable(T_InetClient* client, int ms) {
  if (client->socket < 0) return -INET_ERR_SOCKET_NOT_OPEN;
  int64_t stopwatch;
  TIM_StartStopwatch(&stopwatch);
  bool errorSeen = false;
  const int ready = net::wait_socket(client->socket, true, false, ms, &errorSeen);
  const char* reason = nullptr;
  if (ready < 0) {
    reason = "after 'select()' failed";
  } else if (errorSeen && net::pending_error(client->socket) != 0) {
    reason = "after an 'Exceptional' socket error";
  }
  if (reason != nullptr) {
    INET_CloseClient(client, reason);
    client->connectionLost = 1;
    return -INET_ERR_SOCKET_NOT_OPEN;
  }
  if (ready > 0) return 1;
  const int waited = static_cast<int>(TIM_ReadStopwatch_ms(&stopwatch));
  // Reports a wait that ended more than 20 ms early, once per client: 70 of 100 ms is reported, 80
  // is not. Waits of 20 ms or less, such as the 10 ms read steps, cannot trigger it.
  if (waited + 20 < ms && !client->selectWarned) {
    client->selectWarned = 1;
    INET_ClientPrintf(client, INET_LINE_PROGRESS + INET_LINE_ERROR, 0,
                      "select() should have waited %d ms, but only waited %d ms.", ms, waited);
  }
  return 0;
}

// Gives the bytes left behind the header first, then what the socket has. A result of 0 can mean
// that no data came in time or that the peer closed; connectionLost tells of the close.
int INET_ReadFromClient(T_InetClient* client, int timeoutMs, int flags, uint8_t* buffer, int size,
                        int* waitedMs) {
  if (client == nullptr || client->socket < 0) return -INET_ERR_SOCKET_NOT_OPEN;
  if (buffer == nullptr || size <= 0) return 0;
  int64_t stopwatch;
  TIM_StartStopwatch(&stopwatch);
  const bool firstBytes = client->dataBytesRead == 0;
  int got = 0;
  // While the request is still unanswered, client->header holds an unfinished response header,
  // which must not be handed out as data.
  if (client->network && client->state != INET_STATE_REQUEST_SENT && client->headerFill > 0) {
    got = std::min(size, client->headerFill);
    std::memcpy(buffer, client->header, static_cast<size_t>(got));
    std::memmove(client->header, client->header + got,
                 static_cast<size_t>(client->headerFill - got));
    client->headerFill -= got;
  }
  while (got < size && TIM_ReadStopwatch_ms(&stopwatch) <= timeoutMs) {
    const long n =
        net::receive_bytes(client->socket, buffer + got, static_cast<size_t>(size - got));
    if (n > 0) {
      got += static_cast<int>(n);
      client->bytesReceived += static_cast<int>(n);
      continue;
    }
    if (n == 0) {
      client->connectionLost = 1;  // the peer closed: nothing more will come
      break;
    }
    client->wouldBlock = 1;
    if (net::last_error() != net::kErrorWouldBlock) {
      INET_ClientPrintf(client, INET_LINE_PROGRESS + INET_LINE_ERROR, net::last_error(),
                        "Error from recv: %s", ErrorText(net::last_error()));
      break;
    }
    // Without INET_READ_FILL the first data ends the read as soon as the socket runs dry; with it
    // the loop waits on for a full buffer. A limit of 0 or less does not wait at all.
    if ((got > 0 && !(flags & INET_READ_FILL)) || timeoutMs <= 0) break;
    // A failed wait has already closed the client, but the bytes gathered so far are still
    // returned.
    if (INET_WaitClientReadable(client, kReadStepMs) < 0) break;
  }
  // Terminates short reads for callers that treat the data as text. The NUL is not counted, and a
  // full buffer has none.
  if (got < size) buffer[got] = 0;
  client->dataBytesRead += got;
  const int elapsed = static_cast<int>(TIM_ReadStopwatch_ms(&stopwatch));
  // Adds to a positive figure, so a caller can sum up several reads: 30 on entry and 12 ms here
  // give 42.
  if (waitedMs != nullptr) *waitedMs = *waitedMs > 0 ? *waitedMs + elapsed : elapsed;
  if (firstBytes && got > 0) {
    INET_ClientPrintf(client, INET_LINE_PROGRESS, 0, "Received first %d bytes after %d ms .", got,
                      elapsed);
  }
  return got;
}

// Sends as much as the socket takes within the wait and gives the bytes sent, which may be fewer
// than length. After a socket error the client is closed and the negative error is returned, even
// if part of the data had gone out.
int INET_SendToClient(T_InetClient* client, int maxWaitMs, int /*flags*/, const uint8_t* data,
                      int length) {
  const bool streamKind = client->kind == INET_KIND_HTTP || client->kind == INET_KIND_RAW ||
                          client->kind == INET_KIND_TCP;
  if (!client->network || !streamKind || data == nullptr || length <= 0) return 0;
  if (client->socket < 0) return -INET_ERR_SOCKET_NOT_OPEN;
  int sent = 0, waited = 0, result = 0;
  for (int attempt = 0; attempt < kSendAttempts && sent < length; ++attempt) {
    const long n = net::send_bytes(client->socket, data + sent, static_cast<size_t>(length - sent));
    if (n >= 0) {
      sent += static_cast<int>(n);
      client->bytesSent += static_cast<int>(n);
      continue;
    }
    const int error = net::last_error();
    if (error == net::kErrorWouldBlock) {
      if (maxWaitMs <= 0) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(kSendPauseMs));
      waited += kSendPauseMs;
      // The limit is tested after the pause, so it is passed by up to one step: with maxWaitMs at
      // 50 the pauses add up to 60 ms.
      if (waited >= maxWaitMs) break;
      continue;
    }
    if (error == net::kErrorConnectionAborted) {
      INET_ClientPrintf(client, INET_LINE_PROGRESS + INET_LINE_ERROR, error,
                        "Error in send: Connection aborted.");
      result = -INET_ERR_CONNECTION_ABORTED;
      INET_CloseClient(client, "after 'WSAECONNABORTED'");
    } else if (error == net::kErrorConnectionReset) {
      INET_ClientPrintf(client, INET_LINE_PROGRESS + INET_LINE_ERROR, error,
                        "Error in send: Connection reset (by remote host). Closing socket.");
      result = -INET_ERR_CONNECTION_RESET;
      INET_CloseClient(client, "after 'WSAECONNRESET'");
    } else {
      INET_ClientPrintf(client, INET_LINE_PROGRESS + INET_LINE_ERROR, error,
                        "Error from send: %s . Closing socket.", ErrorText(error));
      result = -INET_ERR_CONNECTION_ABORTED;
      INET_CloseClient(client, "after some error");
    }
    client->connectionLost = 1;
    break;
  }
  // The peak jumps to a longer wait at once and otherwise falls by 1 per call, so it shows recent
  // congestion; sendWaitMaxMs keeps the longest wait.
  if (waited > client->sendWaitPeakMs) {
    client->sendWaitPeakMs = waited;
  } else if (client->sendWaitPeakMs > 0) {
    --client->sendWaitPeakMs;
  }
  client->sendWaitMaxMs = std::max(client->sendWaitMaxMs, waited);
  return result < 0 ? result : sent;
}

// Takes the whole block or nothing, so a block is not cut in the queue. A block that would fill
// the last byte is refused as well.
int INET_QueueForSend(T_InetClient* client, const uint8_t* data, int length) {
  if (data == nullptr || length < 0 || client->sendQueueFill + length >= INET_CLIENT_QUEUE_SIZE) {
    return 0;
  }
  std::memcpy(client->sendQueue + client->sendQueueFill, data, static_cast<size_t>(length));
  client->sendQueueFill += length;
  return 1;
}

int INET_SendQueued(T_InetClient* client, int maxWaitMs, int flags, const uint8_t* data,
                    int length) {
  if (client->socket < 0) return -INET_ERR_SOCKET_NOT_OPEN;
  // New data goes behind the bytes still waiting, which keeps the stream in order. If it does not
  // fit, it is tried again after sending has made room.
  bool queued = INET_QueueForSend(client, data, length) != 0;
  if (flags & INET_SEND_QUEUE_ONLY) return queued ? length : 0;
  const int sent =
      INET_SendToClient(client, maxWaitMs, flags, client->sendQueue, client->sendQueueFill);
  if (sent < 0) return sent;
  // Moves the unsent rest to the front, where the next call starts.
  std::memmove(client->sendQueue, client->sendQueue + sent,
               static_cast<size_t>(client->sendQueueFill - sent));
  client->sendQueueFill -= sent;
  if (!queued) queued = INET_QueueForSend(client, data, length) != 0;
  // The result tells whether the block was accepted, not how much was sent; with 0 the caller
  // still has the data and may offer it again.
  return queued ? length : 0;
}

int INET_GetSendQueueKBytes(const T_InetClient* client) {
  // Rounds up: 1 byte and 1024 bytes both give 1, 1025 gives 2, and an empty queue 0.
  return (client->sendQueueFill + 1023) / 1024;
}

void INET_CloseClient(T_InetClient* client, const char* reason) {
  if (client == nullptr) return;
  if (client->socket >= 0) {
    // Holds 200 characters of the reason, so the message with its fixed words fits the 256 bytes
    // of INET_ClientPrintf.
    char shortReason[201];
    SafeStrCopy(shortReason, reason != nullptr ? reason : "", sizeof shortReason);
    INET_ClientPrintf(client, INET_LINE_PROGRESS, 0, "Closing socket connection%s%s",
                      reason != nullptr ? " " : "", shortReason);
    net::close_socket(client->socket);
    client->socket = -1;
  }
  // Drops unsent and unread bytes even if the socket was closed before, so they cannot get into
  // the next connection. The state and connectionLost are left alone; callers that lost the
  // connection set the latter themselves.
  client->sendQueueFill = 0;
  client->headerFill = 0;
}
