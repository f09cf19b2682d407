// The server's log ring.
#include "analyser/streams/http/http_server_log.h"

#include <cstdarg>
#include <cstdio>

#include "analyser/common/clock.h"
#include "analyser/common/safe_string.h"

namespace {

T_HttpLogLine lines[HTTPSRV_LOG_LINES];
int writeIndex = 0;
int filled = 0;

}  // namespace

void HttpSrv_Log(unsigned category, const char* format, ...) {
  char text[2048];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  for (char* p = text; *p != '\0'; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (c != '\r' && c != '\n' && (c < 32 || c > 127)) *p = static_cast<char>(167);
  }
  T_HttpLogLine& line = lines[writeIndex];
  SafeStrCopy(line.text, text, sizeof line.text);
  line.category = category;
  line.time = TIM_GetCurrentUnixDateAndTime();
  writeIndex = (writeIndex + 1) % HTTPSRV_LOG_LINES;
  if (filled < HTTPSRV_LOG_LINES) ++filled;
}

int HttpSrv_LogCount() { return filled; }

const T_HttpLogLine* HttpSrv_LogLine(int i) {
  if (i < 0 || i >= filled) return nullptr;
  const int oldest = (writeIndex - filled + HTTPSRV_LOG_LINES) % HTTPSRV_LOG_LINES;
  return &lines[(oldest + i) % HTTPSRV_LOG_LINES];
}

void HttpSrv_LogClear() { writeIndex = filled = 0; }
