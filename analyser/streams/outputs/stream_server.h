// The stream server feed: the recorder's audio encoded into the server ring of the feed stream
// object, which the built-in HTTP server serves as "_audiostream.ogg"; for the RAW and TCP
// protocols the audio-via-TCP server is started beside it. GUI thread only.
#pragma once

#include <cstdint>

namespace platform::net {
class MessageWindow;
}

// The window that receives the audio-via-TCP server's notifications as `message` (the main
// window routes them to AudioViaTCP_OnSocketEvent).
void StreamServer_SetOwnerWindow(platform::net::MessageWindow* owner, unsigned message);

// Opens the feed (and the audio-via-TCP server for RAW and TCP): 1 when they run.
int StreamServer_Open();
// Closes the feed ("to stop server") and frees its context.
void StreamServer_Close();
// The info callback (user data: the window the lines are for); 0.
int StreamServer_OnInfo(void* window, int kind, const char* text, int value);

struct T_StreamServerStatus {
  bool clientRunning;    // the stream output client holds the output buffer
  bool recorderRunning;  // the recorder holds it
  int countdown;         // -1 when no reconnect countdown runs
  int connectionState;   // of the feed
  long framesRead;
  int64_t framesWritten;
  int clients;  // active audio-stream connections
  int64_t stamps;
};
void StreamServer_StatusText(const T_StreamServerStatus& status, char* text, int size,
                             bool* highlight);
T_StreamServerStatus StreamServer_CurrentStatus();
