// The stream server's event log.
#include "analyser/streams/web/stream_server_log.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "analyser/common/clock.h"
#include "analyser/common/date_time_format.h"
#include "analyser/streams/web/web_state.h"

// The write index stays where it is: line n is always held in slot n % STREAM_SERVER_LOG_LINES.
void StreamServerLog_Clear() { Web_State.logCount = 0; }

void StreamServerLog_Add(const char* format, ...) {
  // The time goes into the slot first and the text behind it. The 22 characters of the prefix
  // leave 1002 of the 1024 bytes, NUL included; longer text is cut.
  char* line = Web_State.logLines[Web_State.logWriteIndex];
  UTL_FormatDateAndTime("YYYY-MM-DD hh:mm:ss.s ", TIM_GetCurrentUnixDateAndTime(), line);
  const size_t prefix = std::strlen(line);
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(line + prefix, STREAM_SERVER_LOG_TEXT - prefix, format, arguments);
  va_end(arguments);
  Web_State.logWriteIndex = (Web_State.logWriteIndex + 1) % STREAM_SERVER_LOG_LINES;
  if (Web_State.logCount < STREAM_SERVER_LOG_LINES) ++Web_State.logCount;
  ++Web_State.logTotal;
}

int64_t StreamServerLog_Total() { return Web_State.logTotal; }

const char* StreamServerLog_Line(int64_t n) {
  if (n < 0 || n >= Web_State.logTotal || n < Web_State.logTotal - Web_State.logCount) {
    return nullptr;
  }
  return Web_State.logLines[n % STREAM_SERVER_LOG_LINES];
}
