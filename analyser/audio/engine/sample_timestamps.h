// A ring of the last 256 sample time stamps (UTC, extended precision) that the chain pushes and
// the GUI thread searches, and the GPS position of a block record.
#pragma once

#include "analyser/signal/chunk_info.h"
#include "analyser/audio/engine/sound_state.h"

// Sound thread: stores t unless it equals the last stamp stored.
void PushSampleTimestamp(long double t);
// Any thread: the smallest stamp later than t + 1 us, or -1 when there is none.
long double FindTimestampAfter(long double t);
// The largest stamp stored, -1 when the ring is empty.
long double GetNewestSampleTimestamp();
// Empties the ring (every entry -1).
void ClearSampleTimestamps();

// The GPS decoder's position into the record's GPS fields; without a fix the start position of
// the settings (GPS_RECEIVER InitialLat_asec / InitialLon_asec). The decoder's answer: non-zero
// when the position came from the receiver.
int ChunkInfo_SetGpsPosition(T_ChunkInfo* ci);
