/*
 * Keeps a bounded queue of lines beside two running totals, whose difference tells how many lines
 * the window still lacks.
 */
#include "analyser/automation/command_log.h"

#include <algorithm>
#include <cstdlib>

void CommandLog::Add(const std::string& line) {
  lines_.push_back(line);
  if (lines_.size() > static_cast<size_t>(CMDLOG_MAX_LINES)) lines_.pop_front();
  ++added_;
}

void CommandLog::Clear() {
  lines_.clear();
  taken_ = added_;
}

std::deque<std::string> CommandLog::TakeNew() {
  if (paused_) return {};
  // Lines dropped before they were taken are skipped: 6000 added with none taken gives the newest
  // 5000.
  const int64_t waiting = std::min<int64_t>(added_ - taken_, static_cast<int64_t>(lines_.size()));
  taken_ = added_;
  return std::deque<std::string>(lines_.end() - waiting, lines_.end());
}

int CommandLog_ErrorLine(const std::string& message) {
  static const char kMarker[] = "in cmd window line ";
  const size_t at = message.rfind(kMarker);
  if (at == std::string::npos) return -1;
  const char* digits = message.c_str() + at + sizeof kMarker - 1;
  char* end = nullptr;
  const long line = std::strtol(digits, &end, 10);
  return end != digits && line >= 1 ? static_cast<int>(line - 1) : -1;
}
