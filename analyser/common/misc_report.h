// The "Misc" report of the debug window: the audio device, the buffers that feed the analyser's
// FFT, the spectrum buffer and the settings files, one line per fact, each ended by CR LF.
#pragma once

#include <string>

#include "analyser/common/debug_sources.h"

// What the report reads of the settings.
struct T_MiscReportSettings {
  int activeChannels = 0;                  // connected channel inputs of the first analyser
  int fftLength[DEBUG_FFT_CHANNELS] = {};  // FFT length of each channel of the first analyser
  int oneFile = 0;                         // both parts of the settings in the user file
  std::string machineFile, userFile;       // the file names (the user file: profile or user)
};

// The whole report; `now` is the UTC time that the ages of the samples count from.
std::string DebugReport_Misc(const T_DebugSources& sources, const T_MiscReportSettings& settings,
                             double now);
