// The last-source-line trackers that the report of a stuck sound thread prints. Each module
// registers the address of its own tracker (an int it sets to the line it passed); a tracker not
// registered prints 0. The sound module's own tracker is "AudioThd".
#pragma once

#include <atomic>

#include "analyser/audio/engine/sound_state.h"

#define SOUND_PASSED_LINE() SoundModule.LastLine.store(__LINE__, std::memory_order_relaxed)

void SOUND_RegisterLineTracker(int tracker, const std::atomic<int>* line);
// The value of a tracker; 0 when none is registered.
int SOUND_LineOf(int tracker);

// Writes "Last known sourcecode line numbers :" and one line per module group to the debug run
// log.
void PrintLastLineReport();
