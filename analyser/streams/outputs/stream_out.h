// The stream output client: the recorder's audio sent to a remote server (or written to a file)
// through the client stream object, set up from a small configuration file ("server",
// "password", "quality", "format") and the settings of section WEB_STREAMS. GUI thread only.
#pragma once

#include <cstdint>

// The keys of a stream configuration file.
struct T_StreamOutConfig {
  char server[256];   // URL or file name; empty: none configured
  char password[81];  // kept with the stream object, never sent, logged or shown
  float quality;      // Vorbis quality, 0.5 by default
  int fileType;       // 3 Ogg/Vorbis, 7 non-compressed, 8 VT_BLOCKs
  int sampleFormat;   // of a non-compressed stream: int16 (6)
};

// Reads the configuration file (a relative name counts from the data-files folder): 1, or 0
// when it cannot be opened (the record then holds the defaults).
int StreamOut_ReadConfig(const char* path, T_StreamOutConfig* config);

// Opens the client stream as configured: 1 when the output is open.
int StreamOut_Start();
// Closes the client stream ("to stop client") and frees its context.
void StreamOut_Stop();
// The info callback (user data: the window the lines are for); 0.
int StreamOut_OnInfo(void* window, int kind, const char* text, int value);
// A line of the recorder service for the window's log, as an error line; 0.
int StreamOut_Log(const char* text);

// What the status field shows, and whether on the highlight colour.
struct T_StreamOutStatus {
  bool serverRunning;    // option 0x400: the server holds the output buffer
  bool recorderRunning;  // the recorder holds it
  int countdown;         // seconds until the reconnect, -1 when none runs
  int connectionState;   // C_VorbisFileIO::GetConnectionState
  long framesRead;
  int64_t framesWritten;
  int bitRate;  // bit/s
  int sendWaitPeakMs;
  int64_t stamps;  // time stamps sent
};
void StreamOut_StatusText(const T_StreamOutStatus& status, char* text, int size, bool* highlight);
// The status of the client stream now.
T_StreamOutStatus StreamOut_CurrentStatus();
