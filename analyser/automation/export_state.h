// The run-time state of the expression export: the two files, the column values and their
// formatted results. Not saved; the definition lives in UConfig.ExpressionExport.
#pragma once

#include <cstdint>

#include "analyser/settings/automation_settings.h"

inline constexpr int EXPORT_FILES = 2;
inline constexpr int EXPORT_RESULT_SIZE = 256;  // 255 characters of a formatted result

struct T_ExportFile {
  int fd;                // -1: closed
  int couldNotCreate;    // the last open failed; retried at the next due line
  int channel;           // a serial port or a pipe, not a disk file
  int64_t size;          // bytes in the file (0 for a channel)
  int64_t droppedLines;  // lines a channel could not take at once
};

struct T_ExportState {
  T_ExportFile files[EXPORT_FILES];
  double values[CFG_EXPORT_COLUMNS];
  int failed[CFG_EXPORT_COLUMNS];         // the column's expression failed at the last evaluation
  int failureLogged[CFG_EXPORT_COLUMNS];  // its failure was reported since it last succeeded
  char results[CFG_EXPORT_COLUMNS][EXPORT_RESULT_SIZE];
  int resultsToShow;  // new results for the window
};

extern T_ExportState EXPORT_State;
