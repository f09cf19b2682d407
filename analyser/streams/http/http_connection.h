// One connection of the built-in HTTP server, the list of all connections, and the connection's
// RAM file (a growing byte buffer that a page fills and the engine sends). GUI thread only.
#pragma once

#include <cstdint>

#include "platform/net/socket_calls.h"

inline constexpr int HTTP_MAX_CONNECTIONS = 20;
inline constexpr int HTTP_PATH_SIZE = 512;   // request and local path, NUL included
inline constexpr int HTTP_QUERY_SIZE = 254;  // 253 characters of decoded parameters
inline constexpr int HTTP_REQUEST_HEADER_SIZE = 2048;
inline constexpr int HTTP_RESPONSE_HEADER_SIZE = 1024;
inline constexpr int HTTP_WS_BUFFER_SIZE = 2048;
inline constexpr int HTTP_UPLOAD_FILES = 20;
inline constexpr int HTTP_MULTIPART_WINDOW = 1024;
inline constexpr int HTTP_MULTIPART_MARKER_SIZE = 84;  // CR LF "--" boundary, 83 characters

// Request methods.
inline constexpr int HTTP_METHOD_NONE = -1;
inline constexpr int HTTP_METHOD_GET = 0;
inline constexpr int HTTP_METHOD_POST = 1;
inline constexpr int HTTP_METHOD_PUT = 2;
inline constexpr int HTTP_METHOD_DELETE = 4;
inline constexpr int HTTP_METHOD_OPTIONS = 5;
inline constexpr int HTTP_METHOD_HEAD = 6;

// Connection states.
inline constexpr int HTTP_STATE_NEW = 0;        // reading the request header
inline constexpr int HTTP_STATE_ANSWERING = 2;  // header complete, being answered
inline constexpr int HTTP_STATE_UPLOAD = 3;     // multipart upload in progress
inline constexpr int HTTP_STATE_BODY = 6;       // sending a response body
inline constexpr int HTTP_STATE_WEBSOCKET = 9;
inline constexpr int HTTP_STATE_CLOSING = 10;  // reply sent, sending side shut, input dropped

// Bits of the Connection and Upgrade headers.
inline constexpr unsigned HTTP_CONNECTION_KEEP_ALIVE = 0x1;
inline constexpr unsigned HTTP_CONNECTION_CLOSE = 0x2;
inline constexpr unsigned HTTP_CONNECTION_UPGRADE = 0x4;
inline constexpr unsigned HTTP_UPGRADE_WEBSOCKET = 0x1;
inline constexpr unsigned HTTP_UPGRADE_TLS = 0x2;
inline constexpr unsigned HTTP_UPGRADE_H2C = 0x4;

// Where the multipart parser of an upload stands.
struct T_MultipartState {
  int state;              // 0 stopped, 1 request header lines, 2 part data, 3 part header
  int requestLinePassed;  // the request line in front of the header lines is behind us
  char window[HTTP_MULTIPART_WINDOW + 1];  // the bytes being looked at, kept NUL-terminated
  int fill;
  char marker[HTTP_MULTIPART_MARKER_SIZE];  // CR LF "--" boundary
  int markerLength;                         // 0: no boundary known yet
  uint32_t requestContentType;              // content-type bit of the request
  uint32_t partContentType;                 // of the current part
  int disposition;                          // 1 "form-data", 2 "attachment"
  long contentLength;                       // of the request, -1 when none
  long bodyBytes;  // body bytes the parser was given (behind the request header)
};

struct T_HttpConnection;
// Called before each read of an open-ended RAM response; false ends the stream.
using T_HttpRefill = bool (*)(T_HttpConnection* connection);

struct T_HttpConnection {
  T_HttpConnection* next;
  char requestPath[HTTP_PATH_SIZE];  // the path token of the request line
  char queryList[HTTP_QUERY_SIZE];   // "name=value" texts, each NUL-terminated, "" at the end
  int paramsWithValue;
  char localPath[HTTP_PATH_SIZE];  // the file the request maps to
  int method;                      // HTTP_METHOD_...
  uint32_t contentKind;            // request Content-Type bit, then the response kind
  long requestContentLength;       // -1 when absent
  long responseLength;             // bytes
  int state;                       // HTTP_STATE_...
  char httpVersion[8];             // for responses: "1.1"
  unsigned connectionBits, upgradeBits;
  int requestHeaderLength;
  char requestHeader[HTTP_REQUEST_HEADER_SIZE + 1];
  int responseHeaderLength, responseHeaderSent;
  char responseHeader[HTTP_RESPONSE_HEADER_SIZE + 1];
  int audioStream;         // the audio stream page's connection
  uint32_t clientAddress;  // IPv4, first octet in the lowest byte
  // Uploads.
  char uploadNames[HTTP_UPLOAD_FILES][HTTP_PATH_SIZE];  // 8.3 names of the files of a form
  int uploadFilesDone;
  int uploadNameUsable;  // the current part has a usable file name
  int uploadFileOpen;    // the sink opened a file for the current part
  int closingBoundarySeen;
  int imageSlot;  // of the screen image page
  // WebSocket buffers; the receive buffer has a spare byte that terminates a payload at its end.
  uint8_t wsReceive[HTTP_WS_BUFFER_SIZE + 1];
  int wsReceiveFill;
  uint8_t wsSend[HTTP_WS_BUFFER_SIZE];
  int wsSendFill;
  double acceptTime, lastActivity, now;  // UTC, Unix seconds
  double closingSince;                   // UTC, Unix seconds: entered HTTP_STATE_CLOSING
  // Progress of an upload body or a reply, judged over windows of time.
  int progressState;      // the state the window was begun in
  double progressSince;   // UTC, Unix seconds: the window's start
  uint64_t progressMark;  // the body bytes moved at that start
  T_MultipartState multipart;
  // RAM file.
  int ramResponse;  // the response comes from the RAM file
  int openEnded;    // no Content-Length: the body goes on while data comes
  uint8_t* ramBuffer;
  int ramSize, ramLength, ramReadPosition;
  T_HttpRefill refill;
  int64_t streamCursor;  // for the refill callback
  // A page that builds its answer in pieces (from its refill callback): where it stands.
  int64_t pieceEnd;      // the last item to write
  double pieceRange[2];  // the page's own bounds of an item (the JSON page: f1, f2)
  int piecesWritten;     // items written so far
  int64_t pieceService;  // the engine's service call of the last piece: one piece per call
  int socket;
  int number;  // 0 .. 999, wrapping
  platform::net::Ipv4Address peerAddress;
  uint16_t peerPort;
  int notifyOnClose;  // the application wants event 6
  int sendPending;    // the body sender spent its budget: more on the next tick
  int notifyWebReceiverOnClose;
  int servesWebReceiver;
  int64_t acceptTicks;  // ms of the system's tick count at accept
  uint32_t bytesReceived;
  uint32_t bodyBytesSent;
  uint64_t allBytesSent;
  int file;              // response file, -1 when none
  int64_t filePosition;  // of the next body byte
};

// A new zero-filled connection at the end of the list, or null (20 exist, or no memory).
T_HttpConnection* HttpConn_Create(int socket, const platform::net::Ipv4Address& peer,
                                  uint16_t peerPort);
T_HttpConnection* HttpConn_FindBySocket(int socket);
T_HttpConnection* HttpConn_First();
T_HttpConnection* HttpConn_Next(const T_HttpConnection* connection);
int HttpConn_Count();
int HttpConn_Peak();
bool HttpConn_IsValid(const T_HttpConnection* connection);
// Unlinks and frees the connection (its RAM file too).
void HttpConn_Delete(T_HttpConnection* connection);
void HttpConn_DeleteAll();

// RAM file.
bool HttpConn_RamFileAlloc(T_HttpConnection* connection, int size);
bool HttpConn_RamFileAppend(T_HttpConnection* connection, const void* data, int n);
bool HttpConn_RamFileAppendText(T_HttpConnection* connection, const char* text);
// The room behind the data: its start (null when full) and size.
uint8_t* HttpConn_RamFileGetWriteSpace(T_HttpConnection* connection, int* size);
void HttpConn_RamFileCommit(T_HttpConnection* connection, int n);
void HttpConn_RamFileCompact(T_HttpConnection* connection);
// Up to n unread bytes after the refill callback; the number in *got. False without a RAM
// response.
bool HttpConn_RamFileRead(T_HttpConnection* connection, void* destination, int n, int* got);
void HttpConn_RamFileFree(T_HttpConnection* connection);
