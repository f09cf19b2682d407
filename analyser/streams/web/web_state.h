// The analyser's HTTP application: its one state record. GUI thread only.
#pragma once

#include <cstdint>

class C_VorbisFileIO;

inline constexpr int STREAM_SERVER_LOG_LINES = 500;
inline constexpr int STREAM_SERVER_LOG_TEXT = 1024;  // NUL included

struct T_WebState {
  // The feed whose server ring the audio-stream page serves; null while there is none.
  C_VorbisFileIO* audioFeed = nullptr;

  // The stream server event log: a ring of the latest lines.
  char logLines[STREAM_SERVER_LOG_LINES][STREAM_SERVER_LOG_TEXT] = {};
  int logWriteIndex = 0;
  int logCount = 0;      // lines held, at most STREAM_SERVER_LOG_LINES
  int64_t logTotal = 0;  // lines added since start, for readers that follow the log
};

extern T_WebState Web_State;
