// The server's log ring.
#include "analyser/streams/http/http_server_log.h"

#include <cstdarg>
#include <cstdio>

#include "analyser/common/clock.h"
#include "analyser/common/safe_string.h"
#include "analyser/streams/http/http_server_state.h"

namespace {

// The ring lives in the shared server state: logWriteIndex is the next slot to write, and
// logFilled grows to HTTPSRV_LOG_LINES, after which each new line replaces the oldest.
constexpr T_HttpSrvState& srv = HttpSrv_State;

}  // namespace

void HttpSrv_Log(unsigned category, const char* format, ...) {
  char text[2048];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  for (char* p = text; *p != '\0'; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    // Line breaks stay; a tab or each byte of a UTF-8 sequence becomes one byte 167.
    if (c != '\r' && c != '\n' && (c < 32 || c > 127)) *p = static_cast<char>(167);
  }
  T_HttpLogLine& line = srv.logLines[srv.logWriteIndex];
  SafeStrCopy(line.text, text, sizeof line.text);
  line.category = category;
  line.time = TIM_GetCurrentUnixDateAndTime();
  srv.logWriteIndex = (srv.logWriteIndex + 1) % HTTPSRV_LOG_LINES;
  if (srv.logFilled < HTTPSRV_LOG_LINES) ++srv.logFilled;
}

int HttpSrv_LogCount() { return srv.logFilled; }

const T_HttpLogLine* HttpSrv_LogLine(int i) {
  if (i < 0 || i >= srv.logFilled) return nullptr;
  // Adding the size keeps % from going negative: with 100 slots, write index 3 and 100 filled, the
  // oldest is 3.
  const int oldest = (srv.logWriteIndex - srv.logFilled + HTTPSRV_LOG_LINES) % HTTPSRV_LOG_LINES;
  return &srv.logLines[(oldest + i) % HTTPSRV_LOG_LINES];
}

void HttpSrv_LogClear() { srv.logWriteIndex = srv.logFilled = 0; }
