// The run-time state of the FFT export: its file and what was written into it. Not saved; the
// options live in UConfig.FftExport.
#pragma once

#include <cstdint>

struct T_FftExportState {
  int fd;                 // -1: closed
  char fileName[256];     // the evaluated file name
  int64_t size;           // bytes in the file
  int limitReached;       // the size limit closed the file
  int writeFailureShown;  // a failed write was reported since the last good one
  int openFailureShown;   // a failed open was reported since the file last opened
};

extern T_FftExportState FFTEXPORT_State;
