// The HTTP server's event log: a ring of the latest 500 lines with their category and time,
// shown by the server window.
#pragma once

#include <cstdint>

inline constexpr int HTTPSRV_LOG_LINES = 500;
inline constexpr int HTTPSRV_LOG_TEXT = 1024;  // NUL included

// Category bits; the low 4 bits choose a colour (1 green, 2 yellow, 3 red, 4 magenta, else white).
inline constexpr unsigned HTTPLOG_CONNECTIONS = 0x10;
inline constexpr unsigned HTTPLOG_REQUESTS = 0x20;
inline constexpr unsigned HTTPLOG_WEB_RECEIVER = 0x40;
inline constexpr unsigned HTTPLOG_VERBOSE = 0x80;
inline constexpr unsigned HTTPLOG_FILES = 0x100;
inline constexpr unsigned HTTPLOG_SERVER = 0x200;

struct T_HttpLogLine {
  char text[HTTPSRV_LOG_TEXT];
  unsigned category;
  double time;  // UTC of entry
};

// Formats into 2048 characters, turns every character other than CR, LF and 32..127 into the
// byte 167, and stores the line (cut to 1023 characters).
void HttpSrv_Log(unsigned category, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The number of lines held (at most 500) and line i of them, 0 the oldest.
int HttpSrv_LogCount();
const T_HttpLogLine* HttpSrv_LogLine(int i);
void HttpSrv_LogClear();
