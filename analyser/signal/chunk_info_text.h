// The one-line text form of a block record, as stored in audio files and side files:
// "sr=48000 rf=10100000.000000000 ut=... glat=... glon=... masl=... kmh=...".
#pragma once

#include "analyser/signal/chunk_info.h"

// Writes the text form into buffer (cleared first). 0 and nothing written when the
// buffer is null or not larger than 80 bytes; a text longer than the buffer is cut.
int ChunkInfo_ToText(char* buffer, int bufferSize, const T_ChunkInfo* record);

// Reads keys of the text form at *cursor into the record; other fields keep their
// values, unknown lower-case keys are skipped. Leaves *cursor where parsing stopped.
// 0 when the cursor, the text or the record is null, else 1.
int ChunkInfo_FromText(const char** cursor, T_ChunkInfo* record);
