// The stream server's event log: the feed's and the audio-stream connections' lines, each
// beginning with the UTC time "YYYY-MM-DD hh:mm:ss.s ", shown by the stream server window.
#pragma once

#include <cstdint>

void StreamServerLog_Clear();
void StreamServerLog_Add(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Lines added since start; line number n (0 the first ever) while it is still held, else null.
int64_t StreamServerLog_Total();
const char* StreamServerLog_Line(int64_t n);
