/*
 * Keeps text lines in a circular queue: a push writes behind the waiting lines without moving
 * head, a pop takes the line at head, and count alone tells empty from full.
 */
#include "analyser/streams/outputs/stream_info_ring.h"

#include "analyser/common/safe_string.h"

void StreamRing_Clear(T_StreamInfoRing* ring) { ring->head = ring->count = 0; }

bool StreamRing_Push(T_StreamInfoRing* ring, const char* text) {
  if (ring->count >= STREAM_RING_LINES) return false;
  // With head 62 and count 3 the line goes to index 65 % 64 = 1.
  SafeStrCopy(ring->lines[(ring->head + ring->count) % STREAM_RING_LINES], text, STREAM_RING_TEXT);
  ++ring->count;
  return true;
}

bool StreamRing_Pop(T_StreamInfoRing* ring, char* text, int size) {
  if (ring->count <= 0) return false;
  SafeStrCopy(text, ring->lines[ring->head], size);
  ring->head = (ring->head + 1) % STREAM_RING_LINES;
  --ring->count;
  return true;
}
