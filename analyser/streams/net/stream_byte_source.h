// Where the stream reader gets its bytes when they do not come from a file: a network client
// (the stream client fills one in when it connects), or bytes in memory. A plain record of
// function pointers, so any transport can stand behind it.
#pragma once

#include <cstdint>

inline constexpr int STREAM_READ_FILL = 2;  // read flag: go on waiting until the buffer is full

struct T_StreamByteSource {
  void* context;
  // Reads up to `length` bytes, waiting at most `timeoutMs` for them (0: take what is there);
  // with STREAM_READ_FILL it goes on waiting after data came until the buffer is full or the
  // time is up. Milliseconds spent waiting are added to *waitedMs when given. The number of
  // bytes, 0 when none came, or a negative program code (ErrorCodeToText) on failure.
  int (*read)(void* context, uint8_t* buffer, int length, int timeoutMs, int flags, int* waitedMs);
  // Ends the connection; the reason (or null) goes to the source's own log.
  void (*close)(void* context, const char* reason);
  int connectionLost;    // set by the source when its peer went away; the owner may set or clear it
  char contentType[81];  // the Content-Type the peer announced, empty when none
};

// Opens a URL (time-out in ms) and fills the source; 0 or more on success, else a negative
// program code. The stream client registers one; without it every URL fails with -2191.
using T_StreamUrlOpener = int (*)(const char* url, int timeoutMs, T_StreamByteSource* source);

void StreamSource_SetUrlOpener(T_StreamUrlOpener opener);
int StreamSource_OpenUrl(const char* url, int timeoutMs, T_StreamByteSource* source);

// Bytes in memory, handed out at most `chunkSize` at a time (0: all that is asked for), as a
// network connection delivers them in packets; the end of the bytes reads as "none came".
struct T_MemoryByteSource {
  const uint8_t* bytes;
  int64_t length;
  int64_t position;
  int chunkSize;
  int closed;
};

void StreamSource_InitMemory(T_StreamByteSource* source, T_MemoryByteSource* memory,
                             const uint8_t* bytes, int64_t length, int chunkSize);
