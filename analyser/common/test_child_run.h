// Test helper: runs the heap-and-log child program in a fresh temporary folder and reads back the
// run log it left.
#pragma once

#include <string>
#include <vector>

struct ChildRun {
  int exitCode = -1;  // the child's exit status, -1 when it did not exit normally
  int signal = 0;     // the signal that ended it, 0 when it exited
  std::string log;    // the bytes of the run log file ("" when there is none)
  bool logExists = false;
  std::string stderrText;
};

// Runs `scenario` (with an optional count) and waits for the child; `existingLog`, when given,
// is written to the log file before the child starts.
ChildRun RunHeapAndLogChild(const std::string& scenario, int count = 0,
                            const std::string& existingLog = "");

// The lines of a CR LF text; every line must end with CR LF, a rest without it is returned last
// with `unterminated` set.
std::vector<std::string> SplitCrLfLines(const std::string& text, bool* unterminated);
