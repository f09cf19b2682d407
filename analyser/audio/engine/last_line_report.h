// The last-source-line trackers that the report of a stuck sound thread prints. Each module
// registers the address of its own tracker (an int it sets to the line it passed); a tracker not
// registered prints 0. The sound module's own tracker is "AudioThd".
#pragma once

#include <atomic>

enum T_LineTracker : int {
  LINE_AUDIO_THD,
  LINE_AUDIO_50MS,
  LINE_SOUND,
  LINE_MMSYSTEM,
  LINE_ASIO,
  LINE_ASIO_WRAPPER,
  LINE_ASIO_CALLBACK,
  LINE_SPEC_MAIN,
  LINE_SPEC_DISP,
  LINE_RESAMPLE,
  LINE_RESAMPLE_SUBS,
  LINE_FILTERKIT,
  LINE_FFT_FILT,
  LINE_SDR_USB,
  LINE_SDR_TCP,
  LINE_SDR_FIFO,
  LINE_SR_CALIB,
  LINE_CIRCUIT_W,
  LINE_PERSEUS,
  LINE_PERSEUS_USB,
  LINE_TRACKERS
};

extern std::atomic<int> SOUND_LastLine;
#define SOUND_PASSED_LINE() SOUND_LastLine.store(__LINE__, std::memory_order_relaxed)

void SOUND_RegisterLineTracker(int tracker, const std::atomic<int>* line);
// The value of a tracker; 0 when none is registered.
int SOUND_LineOf(int tracker);

// Writes "Last known sourcecode line numbers :" and one line per module group to the debug run
// log.
void PrintLastLineReport();
