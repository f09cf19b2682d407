#include "analyser/common/debug_run_log.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "analyser/common/test_child_run.h"
#include "analyser/common/tracked_heap.h"

namespace {

// "hh:mm:ss.t " at the start of a line.
bool HasTimePrefix(const std::string& line) {
  const char* shape = "99:99:99.9 ";
  if (line.size() < 11) return false;
  for (int i = 0; i < 11; ++i) {
    bool digit = line[i] >= '0' && line[i] <= '9';
    if (shape[i] == '9' ? !digit : line[i] != shape[i]) return false;
  }
  return true;
}

std::vector<std::string> WholeLines(const ChildRun& run) {
  bool unterminated = false;
  std::vector<std::string> lines = SplitCrLfLines(run.log, &unterminated);
  EXPECT_FALSE(unterminated) << "the last line lacks its CR LF";
  for (const std::string& line : lines) {
    EXPECT_TRUE(HasTimePrefix(line)) << line;
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
  }
  return lines;
}

TEST(DebugRunLog, LinesCarryTheUtcTimeOfDayInTenths) {
  ChildRun run = RunHeapAndLogChild("fixed-time");
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  std::vector<std::string> lines = WholeLines(run);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "12:34:56.7 Logfile created on 2023-12-24 12:34:56 UTC");
  EXPECT_EQ(lines[1], "12:34:56.7 at a fixed time");
}

TEST(DebugRunLog, StartReplacesAnOldFile) {
  ChildRun run = RunHeapAndLogChild("fixed-time", 0, "old line of an earlier run\r\n");
  std::vector<std::string> lines = WholeLines(run);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "12:34:56.7 Logfile created on 2023-12-24 12:34:56 UTC");
  EXPECT_EQ(run.log.find("earlier run"), std::string::npos);
}

TEST(DebugRunLog, LongTextIsCutAndStillEndsWithCrLf) {
  ChildRun run = RunHeapAndLogChild("long-line");
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  std::vector<std::string> lines = WholeLines(run);
  ASSERT_GE(lines.size(), 3u);
  // Prefix, text, CR, LF and the NUL fill the 1024 bytes of the line buffer.
  EXPECT_EQ(lines[1].size(), 1021u);
  EXPECT_EQ(lines[1].substr(11), std::string(1010, 'x'));
  EXPECT_EQ(lines[2].substr(11), "after the long line");
}

TEST(DebugRunLog, LinesBeforeInitAreLost) {
  ChildRun run = RunHeapAndLogChild("before-init");
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  std::vector<std::string> lines = WholeLines(run);
  ASSERT_GE(lines.size(), 1u);
  EXPECT_EQ(lines[0].substr(11), "kept");
  EXPECT_EQ(run.log.find("lost"), std::string::npos);
  EXPECT_EQ(run.log.find("Logfile created"), std::string::npos);
}

TEST(DebugRunLog, EveryLineWrittenBeforeACrashIsInTheFile) {
  ChildRun run = RunHeapAndLogChild("abort", 300);
  EXPECT_EQ(run.signal, SIGABRT);
  std::vector<std::string> lines = WholeLines(run);
  ASSERT_EQ(lines.size(), 301u);
  for (int i = 0; i < 300; ++i) {
    EXPECT_EQ(lines[i + 1].substr(11), "line " + std::to_string(i) + " before the crash");
  }
}

TEST(DebugRunLogThreads, EightWritersFillExactly2001WholeLines) {
  ChildRun run = RunHeapAndLogChild("threads");
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  std::vector<std::string> lines = WholeLines(run);
  ASSERT_EQ(lines.size(), 2001u);
  EXPECT_EQ(lines[0].substr(11, 19), "Logfile created on ");
  for (size_t i = 1; i < lines.size(); ++i) {
    int thread = -1, line = -1;
    char rest = 0;
    EXPECT_EQ(std::sscanf(lines[i].c_str() + 11, "thread %d line %d%c", &thread, &line, &rest), 2)
        << lines[i];
    EXPECT_TRUE(thread >= 0 && thread < 8 && line >= 0 && line < 1000) << lines[i];
  }
}

TEST(DebugRunLog, WithoutAFileLinesStillReachTheDebuggerOutput) {
  UTL_Init();
  ASSERT_FALSE(DEBUG_IsLogfileActive());
  UseOutputDebugString = 1;
  testing::internal::CaptureStderr();
  DEBUG_Printf("to the debugger %d%%", 42);
  std::string output = testing::internal::GetCapturedStderr();
  UseOutputDebugString = 0;
  EXPECT_TRUE(HasTimePrefix(output)) << output;
  EXPECT_EQ(output.substr(11), "to the debugger 42%\n");
}

}  // namespace
