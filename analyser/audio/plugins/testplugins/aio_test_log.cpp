/*
 * Collects the lines and samples that the test libraries report, under one lock, so that they may
 * write from other threads while a test reads copies.
 */
#include "analyser/audio/plugins/testplugins/aio_test_log.h"

#include <mutex>

namespace {

std::mutex g_lock;
std::vector<std::string> g_lines;
std::vector<float> g_written;

}  // namespace

extern "C" void AioTestLog_Add(const char* line) {
  std::lock_guard<std::mutex> hold(g_lock);
  g_lines.emplace_back(line);
}

// The count is in floats, not frames: 700 stereo frames come as 1400.
extern "C" void AioTestLog_Samples(const float* values, int count) {
  std::lock_guard<std::mutex> hold(g_lock);
  g_written.insert(g_written.end(), values, values + count);
}

void AioTestLog_Clear() {
  std::lock_guard<std::mutex> hold(g_lock);
  g_lines.clear();
  g_written.clear();
}

std::vector<std::string> AioTestLog_Lines() {
  std::lock_guard<std::mutex> hold(g_lock);
  return g_lines;
}

std::vector<float> AioTestLog_Written() {
  std::lock_guard<std::mutex> hold(g_lock);
  return g_written;
}

std::vector<std::string> AioTestLog_LinesStartingWith(const std::string& prefix) {
  std::vector<std::string> found;
  // The lock is taken inside AioTestLog_Lines; holding it here too would deadlock.
  for (const std::string& line : AioTestLog_Lines()) {
    if (line.rfind(prefix, 0) == 0) found.push_back(line);
  }
  return found;
}
