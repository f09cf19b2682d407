// The direct file analysis's feed: before each FFT block the analysed file is read straight into
// the big sample buffers of the FFT inputs (the sound thread does not write them in that mode).
// GUI thread.
#pragma once

#include <cstdint>

// True when channel 0's buffer holds neededFrames frames from startIndex on, or when at least
// one block was read. Reads at most 4096 values at a time and stops after 20 ms.
bool FeedFftInputFromFile(int64_t startIndex, int neededFrames, int framesPerRead);
