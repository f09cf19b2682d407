// The client that opens an audio stream from a server: a connect with a time-out, an HTTP/1.0
// GET for http URLs (nothing for raw TCP), the response header, then reads with time-outs and
// queued writes for the stream readers and writers. Its socket is non-blocking and every wait is
// a poll in steps of at most 10 ms, so the thread that owns the client (one at a time) never
// waits longer than it asked. Progress and errors go to the owner's callback as text lines.
#pragma once

#include <cstdint>

inline constexpr uint32_t INET_CLIENT_HEAD_MAGIC = 0x17724538;
inline constexpr uint32_t INET_CLIENT_TAIL_MAGIC = 0x98696044;
inline constexpr int INET_CLIENT_HEADER_SIZE = 1024;
inline constexpr int INET_CLIENT_QUEUE_SIZE = 524288;

// Client states.
inline constexpr int INET_STATE_CLOSED = 0;
inline constexpr int INET_STATE_CONNECTED = 1;
inline constexpr int INET_STATE_REQUEST_SENT = 2;  // GET sent, response header awaited
inline constexpr int INET_STATE_STREAMING = 3;     // header taken, or a raw TCP connection

// Callback kinds; + INET_LINE_PROGRESS marks progress and diagnostic lines.
inline constexpr int INET_LINE_TEXT = 0;  // the request that was sent (value 1)
inline constexpr int INET_LINE_ERROR = 1;
inline constexpr int INET_LINE_HEADER = 2;  // the response header (value: its length)
inline constexpr int INET_LINE_PROGRESS = 8;

// Flags of OpenAndRead and INET_ReadFromClient.
inline constexpr int INET_OPEN_HEADER_ONLY = 1;  // return once the response header is complete
inline constexpr int INET_READ_FILL = 2;         // wait on after data came, until full or time up
inline constexpr int INET_SEND_QUEUE_ONLY = 0x10;

struct T_InetClient;
// (user data, client, kind, text, value) -> ignored.
using T_InetClientCallback = int (*)(void* userData, T_InetClient* client, int kind,
                                     const char* text, int value);

struct T_InetClient {
  uint32_t headMagic;
  int network;  // 1 while the opened name is a URL (it has a scheme prefix)
  int socket;   // -1 when none
  uint8_t header[INET_CLIENT_HEADER_SIZE];  // the response header and the data that came with it
  int headerFill;
  uint8_t sendQueue[INET_CLIENT_QUEUE_SIZE];
  int sendQueueFill;
  int sendWaitPeakMs;  // rises to the latest wait, decays by 1 per send call without one
  int sendWaitMaxMs;   // the longest wait; its reader resets it
  int wouldBlock;      // a receive found no data
  int selectWarned;    // a too short wait was reported
  int connectionLost;
  int kind;  // connection kind of the URL (inet_url.h)
  int bytesReceived;
  int bytesSent;
  int dataBytesRead;  // bytes handed to the reader (the response header not counted)
  int state;          // INET_STATE_...
  unsigned httpStatus, httpMajor, httpMinor;
  char contentType[81];
  T_InetClientCallback callback;
  void* userData;
  uint32_t tailMagic;
};

// Clears the client and sets its magics and callback: 0, or 2164 for a null client.
int INET_InitClient(T_InetClient* client, T_InetClientCallback callback, void* userData);

// Formats a line (at most 255 characters) for the callback, when there is one.
void INET_ClientPrintf(T_InetClient* client, int kind, int value, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// Connects to the URL (1 .. 511 characters) within `timeoutMs` and, for http, sends the GET.
// With a buffer, or with INET_OPEN_HEADER_ONLY, the response header is read and parsed
// (Content-Type, status) and, with a buffer and without that flag, the first data is read into
// it. The bytes placed in the buffer (0 without one) or -2164 null client, -1 bad URL length,
// -2182 no host, -2180 any connection failure. A name without scheme prefix opens nothing (0).
int OpenAndRead(T_InetClient* client, const char* url, int timeoutMs, int flags, uint8_t* buffer,
                int size);

// Reads up to `size` bytes within `timeoutMs` (the data that came with the header first); with
// INET_READ_FILL it waits on after data came until the buffer is full or the time is up. The
// milliseconds spent go to *waitedMs (added when it holds a positive value). The bytes read, or
// -2180 without a socket. A peer that closed sets connectionLost.
int INET_ReadFromClient(T_InetClient* client, int timeoutMs, int flags, uint8_t* buffer, int size,
                        int* waitedMs);

// Sends within `maxWaitMs` (at most 20 tries, 20 ms apart while the socket is full): the bytes
// sent, or a negative code after which the socket is closed and connectionLost set.
int INET_SendToClient(T_InetClient* client, int maxWaitMs, int flags, const uint8_t* data,
                      int length);
// Appends to the send queue when it stays below its size: 1, else 0.
int INET_QueueForSend(T_InetClient* client, const uint8_t* data, int length);
// Queues the block and sends what the queue holds (INET_SEND_QUEUE_ONLY: only queues): the
// block's length when it was queued, 0 when it found no room, or a negative code.
int INET_SendQueued(T_InetClient* client, int maxWaitMs, int flags, const uint8_t* data,
                    int length);
// KiB waiting in the send queue, rounded up.
int INET_GetSendQueueKBytes(const T_InetClient* client);

// Takes the response header out of the header buffer when it is complete: status, version and
// Content-Type, the header to the callback, state 3.
void INET_ParseResponseHeader(T_InetClient* client);
// Waits up to `ms` for data: 1 readable, 0 not, -2180 after a failed wait or a socket error
// (the socket is then closed and connectionLost set).
int INET_WaitClientReadable(T_InetClient* client, int ms);
// Closes the socket (the reason, when given, goes to the callback) and empties the buffers.
void INET_CloseClient(T_InetClient* client, const char* reason);

// Makes OpenAndRead the opener of network sources of the audio file facade
// (stream_byte_source.h). INET_Init calls it.
void INET_RegisterStreamClient();
