// A ring of log lines between a stream object's info callback and the window timer that shows
// them (one line a tick). A line that finds the ring full is dropped. GUI thread only.
#pragma once

inline constexpr int STREAM_RING_LINES = 64;
inline constexpr int STREAM_RING_TEXT = 255;  // NUL included

struct T_StreamInfoRing {
  char lines[STREAM_RING_LINES][STREAM_RING_TEXT];
  int head;   // next line to take
  int count;  // lines waiting
};

void StreamRing_Clear(T_StreamInfoRing* ring);
// False when the ring was full.
bool StreamRing_Push(T_StreamInfoRing* ring, const char* text);
// The oldest waiting line into `text` (size bytes); false when none waits.
bool StreamRing_Pop(T_StreamInfoRing* ring, char* text, int size);
