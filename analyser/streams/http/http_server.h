// The built-in HTTP/1.1 server: it runs in the GUI thread on socket notifications delivered to
// an owner window (which routes its message to HttpSrv_OnSocketMessage) and on the main timer's
// tick (HttpSrv_OnTimer). This module is the transport: start and stop, accepting with the
// access checks (http_access.h), reading requests (http_request.h parses them), sending response
// headers and bodies from files or RAM files within a bandwidth limit per client, WebSocket
// receive and send (http_websocket.h), uploads (http_multipart.h), idle time-outs, statistics
// and the event log (http_server_log.h). It asks the application what to answer through
// HttpSrv_Notify (http_application.h).
#pragma once

#include <cstdint>

#include "analyser/streams/http/http_connection.h"
#include "platform/net/message_window.h"

inline constexpr unsigned HTTPSRV_MSG = platform::net::kUserMessage + 125;  // 1149
inline constexpr double HTTPSRV_IDLE_TIMEOUT_S = 60.0;
// A request head must be complete this long after its connection was accepted, however often its
// bytes keep the connection from idling.
inline constexpr double HTTPSRV_HEAD_DEADLINE_S = 60.0;
inline constexpr int HTTPSRV_CHUNK_SIZE = 4096;
// A connection closed while its client still sends is drained this long before it is closed, so
// that the client reads the reply instead of a reset.
inline constexpr double HTTPSRV_LINGER_S = 2.0;
// An upload body or a reply that moves fewer bytes than this per second over a window of
// HTTPSRV_PROGRESS_WINDOW_S is closed: a client that trickles or never reads holds a slot
// without using it. A reply is judged while it has bytes waiting to go.
inline constexpr double HTTPSRV_PROGRESS_WINDOW_S = 10.0;
inline constexpr double HTTPSRV_MIN_BYTES_PER_S = 256.0;
// When the table is full, a slow one of these goes for a newcomer once its window is this old.
inline constexpr double HTTPSRV_EVICT_AFTER_S = 1.0;
// Slots that open-ended streams (the audio stream) cannot take, kept for pages and the web
// receiver.
inline constexpr int HTTP_RESERVED_SLOTS = 6;
inline constexpr int HTTP_MAX_STREAM_CONNECTIONS = HTTP_MAX_CONNECTIONS - HTTP_RESERVED_SLOTS;
// Upload bodies are read up to their announced length, which may not exceed this.
inline constexpr long HTTPSRV_MAX_UPLOAD_BYTES = 16L * 1024 * 1024;

// Option bits (machine settings, section "HTTP_SERVER", key "Options").
inline constexpr unsigned HTTPSRV_OPT_ENABLED = 0x1;
inline constexpr unsigned HTTPSRV_OPT_TIME_STAMPS = 0x40;
inline constexpr unsigned HTTPSRV_OPT_VERBOSE = 0x80;
inline constexpr unsigned HTTPSRV_OPT_FILE_REQUESTS = 0x100;
inline constexpr unsigned HTTPSRV_OPT_CONNECTIONS = 0x200;
inline constexpr unsigned HTTPSRV_OPT_WEB_RECEIVER_LOG = 0x800;
inline constexpr unsigned HTTPSRV_OPT_REMOTE_RADIO = 0x1000;
inline constexpr unsigned HTTPSRV_OPT_INTERPRETER_PAGES = 0x2000;

// Events of HttpSrv_Notify.
inline constexpr int HTTP_EVENT_REQUEST = 2;       // request complete: what to answer?
inline constexpr int HTTP_EVENT_UPLOAD_DONE = 3;   // an upload's closing boundary came
inline constexpr int HTTP_EVENT_RESPONSE_200 = 4;  // a 200 response starts (logged)
inline constexpr int HTTP_EVENT_NOT_FOUND = 5;     // the file is missing (logged)
inline constexpr int HTTP_EVENT_CLOSING = 6;

// Application status codes (also the codes of HttpSrv_SendError).
inline constexpr int HTTP_STATUS_OK = 0;
inline constexpr int HTTP_STATUS_CREATED = 1;
inline constexpr int HTTP_STATUS_ACCEPTED = 2;
inline constexpr int HTTP_STATUS_BAD_REQUEST = 7;
inline constexpr int HTTP_STATUS_FORBIDDEN = 9;
inline constexpr int HTTP_STATUS_NOT_FOUND = 10;
inline constexpr int HTTP_STATUS_SERVER_ERROR = 11;
inline constexpr int HTTP_STATUS_NOT_IMPLEMENTED = 12;
inline constexpr int HTTP_STATUS_UNAVAILABLE = 14;
inline constexpr int HTTP_STATUS_TIMEOUT = 15;
inline constexpr int HTTP_STATUS_SWITCHING = 16;
inline constexpr int HTTP_STATUS_INSUFFICIENT_STORAGE = 17;
inline constexpr int HTTP_STATUS_BLACKLISTED = 20;
inline constexpr int HTTP_STATUS_NOT_MY_BUSINESS = 21;
inline constexpr int HTTP_STATUS_METHOD_NOT_ALLOWED = 22;
inline constexpr int HTTP_STATUS_URI_TOO_LONG = 23;
inline constexpr int HTTP_STATUS_HEADER_TOO_LARGE = 24;

// The server's counters since it started, and its working copies of the settings.
struct T_HttpServerStats {
  int listenSocket;
  char rootDirectory[256];
  long connectionAttempts;
  long blockedConnections;
  uint64_t bytesSent;
  uint64_t bytesReceived;
  int guard;  // socket messages or timer calls being handled
  long skippedTimerCalls;
  long otherEvents;  // notifications of an unknown kind
  unsigned lastOtherEvent;
  uint32_t lastDeniedAddress;
  unsigned options;      // HTTPSRV_OPT_...
  int bandwidthLimit;    // kB/s per client; below 1 no limit
  int64_t serviceCalls;  // socket messages and timer calls handled so far
};

const T_HttpServerStats& HttpSrv_GetStats();
// Takes the settings "Options" and "BandwidthLimit" (start-up and the window's Apply).
void HttpSrv_SetOptions(unsigned options, int bandwidthLimit);

// Starts listening on the port (0: the port of the "http" service, else 80) with notifications
// to the owner window as `message`; the root directory (at most 255 characters, empty:
// "/ServerPages") holds the pages. False, with the reason in the log, when it cannot listen.
bool HttpSrv_StartOnPort(int port, platform::net::MessageWindow* owner, const char* rootDirectory,
                         unsigned message);
// Closes every socket and file and frees every connection without telling anyone.
void HttpSrv_Stop();
// The port being listened on, or -1.
int HttpSrv_GetListenPort();

// A socket notification: the socket and the event word (async_select.h).
void HttpSrv_OnSocketMessage(int socket, uint32_t eventWord);
// The main timer's tick (now: UTC Unix seconds): rate-limited sending, WebSocket service, idle
// time-outs and the deadline of request heads.
void HttpSrv_OnTimer(double now);

// Tells the application (events 2, 3, 6: its status) or logs (4, 5: 0).
int HttpSrv_Notify(int event, T_HttpConnection* connection);
const char* HttpSrv_StatusName(int status);
bool HttpSrv_IsSuccess(int status);

// Connections that serve an open-ended RAM stream: for n < 0 their number; for n >= 0 whether
// the n-th connection serves one (1 or 0) and that connection. True when the count is > 0.
bool HttpSrv_GetConnection(int n, int* count, T_HttpConnection** connection);
// "a.b.c.d:port" of the peer; false when size <= 16.
bool HttpSrv_FormatPeerAddress(const T_HttpConnection* connection, char* buffer, int size);
// "%d.%d.%d.%d" from the lowest byte up, in a buffer of the calling thread.
const char* HttpSrv_IpToText(uint32_t address);

// The engine's steps that the request, upload and WebSocket code call.
void HttpSrv_StartResponse(T_HttpConnection* connection);
void HttpSrv_SendMore(T_HttpConnection* connection);
void HttpSrv_CloseConnection(T_HttpConnection* connection);
// Ends a connection whose reply was sent: at once when the client sent nothing more; else the
// sending side is shut and what still comes is read and dropped until the client closes or
// HTTPSRV_LINGER_S pass (a closing socket with unread input would reset the reply away).
void HttpSrv_CloseAfterReply(T_HttpConnection* connection);
// "%s : %s" with the error's text; category 0x102 for 0, 10036 and 10054, else 0x103.
void HttpSrv_LogSocketError(const char* text, int error);
// Counts bytes the connection sent or received in the server's totals too.
void HttpSrv_CountSent(T_HttpConnection* connection, long bytes);
void HttpSrv_CountReceived(T_HttpConnection* connection, long bytes);
