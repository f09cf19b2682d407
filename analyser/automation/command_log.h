// The command window's message log: the last 5000 lines, kept also while the window is hidden
// or its output is paused, and the script line that a message names. GUI thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

inline constexpr int CMDLOG_MAX_LINES = 5000;

class CommandLog {
 public:
  void Add(const std::string& line);
  void Clear();
  // The lines not yet handed to the window, oldest first; they count as shown afterwards. Empty
  // while paused.
  std::deque<std::string> TakeNew();
  void SetPaused(bool paused) { paused_ = paused; }
  bool paused() const { return paused_; }
  const std::deque<std::string>& lines() const { return lines_; }

 private:
  std::deque<std::string> lines_;
  int64_t added_ = 0;  // lines ever added
  int64_t taken_ = 0;  // of them handed to the window
  bool paused_ = false;
};

// The script line (from 0) that a message of a failed command-window line names ("... in cmd
// window line 12"), or -1.
int CommandLog_ErrorLine(const std::string& message);
