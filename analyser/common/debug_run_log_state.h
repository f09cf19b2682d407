// The debug run log's whole state (debug_run_log.h).
#pragma once

#include <atomic>
#include <mutex>

struct T_DebugRunLogState {
  // Guarded by lock, which also keeps lines from interleaving.
  char fileName[256] = "";  // empty, or starting with a blank or below: no log file
  int lineCount = 0;        // lines written to the file since it was started
  std::mutex lock;

  std::atomic<bool> active{false};           // a log file is set
  std::atomic<int> useOutputDebugString{0};  // lines also go to the debugger output
};

extern T_DebugRunLogState DEBUG_RunLogState;
