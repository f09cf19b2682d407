// The audio-via-TCP server: a TCP listener with up to 10 client connections, served on the GUI
// thread from socket notifications at the owner window. A client sends one request line:
// "GET_AUDIO" (any letter case) is acknowledged in the log and answered "404 Not Found", as the
// stream itself is not served; an HTTP "GET " is refused (this is no HTTP server), anything else
// is refused as not implemented. Every answer is a short page, and the connection closes after
// it. No request moves a connection to receiving audio messages (request state 2), so what a
// client can do is limited to those three answers; the message reader for that state stays ready
// (audio_via_tcp_parser.h).
//
// The owner routes AUDIO_VIA_TCP_MSG (socket, event word) to AudioViaTCP_OnSocketEvent and
// AUDIO_VIA_TCP_MSG2 to AudioViaTCP_OnSocketEvent2, calls AudioViaTCP_OnTimer from its timer and
// stops the server at exit. GUI thread only, except the feeder (audio_via_tcp_feeder.h).
#pragma once

#include <cstdint>

#include "analyser/audio/engine/audio_via_tcp_parser.h"
#include "platform/net/message_window.h"

inline constexpr unsigned AUDIO_VIA_TCP_MSG = platform::net::kUserMessage + 127;
inline constexpr unsigned AUDIO_VIA_TCP_MSG2 = platform::net::kUserMessage + 128;
inline constexpr int AUDIO_VIA_TCP_SLOTS = 10;
inline constexpr int AUDIO_VIA_TCP_LOG_LINE = 384;  // bytes of a log line, NUL included

// Receives each log line of the server.
using T_AudioViaTcpLogCallback = void (*)(const char* line);

// Request states of a connection.
inline constexpr int AUDIO_VIA_TCP_WAITING = 0;
inline constexpr int AUDIO_VIA_TCP_GET_AUDIO = 1;
inline constexpr int AUDIO_VIA_TCP_MESSAGES = 2;

struct T_AudioViaTcpClient {
  int socket = -1;               // -1: free slot
  int requestState = 0;          // AUDIO_VIA_TCP_...
  T_AudioViaTcpParser parser{};  // of request state 2
  bool serviceFlag = false;      // cleared by the timer service and on close
  int64_t acceptStopwatch = 0;   // high-resolution counter at the accept
  long bytesReceived = 0;
  long bytesSent = 0;
};

// Listens on `port` of every local address (0: one the system chooses) with notifications as
// `message` to `window`. `reserved` is not used. Both callbacks may be null. 1 listening, 0 failed
// (logged).
int AudioViaTCP_Start(int port, int reserved, platform::net::MessageWindow* window,
                      unsigned message, T_AudioViaTcpPacketCallback packetCallback,
                      T_AudioViaTcpLogCallback logCallback);
// Closes the listener and every connection and logs "Audio-via-TCP Server Stopped".
void AudioViaTCP_StopServer();
int AudioViaTCP_IsRunning();
// The port the listener is bound to, or -1 when the server is not running.
int AudioViaTCP_GetPort();

void AudioViaTCP_OnSocketEvent(int socket, uint32_t eventWord);
void AudioViaTCP_OnSocketEvent2(uintptr_t first, intptr_t second);  // nothing to do
void AudioViaTCP_OnTimer();
void AudioViaTCP_Init();  // start-up hook of the main window; nothing to do

// The connection slots, for the server window and the tests.
const T_AudioViaTcpClient* AudioViaTCP_Clients();

// One log line (at most 383 characters) to the log callback; without one it is dropped.
void AudioViaTCP_Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// "<text> : <the socket error's text>".
void AudioViaTCP_LogSocketError(const char* text, int errorCode);
