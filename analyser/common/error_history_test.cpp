/*
 * Checks the message log from the caller's side: stamps, cuts, lost lines, the request for the
 * error page, the copy in the debug run log and the requests to the debug window. The log is one
 * state for the whole process, so tests that read lines drain it first, and a test that expects a
 * date must stamp a UTC day other than the last one. Run log output is produced in a forked child,
 * which keeps it out of the test process.
 */
#include "analyser/common/error_history.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "analyser/common/calendar.h"
#include "analyser/common/debug_run_log.h"
#include "analyser/common/debug_window_requests.h"
#include "analyser/testing/test_tools.h"
#include "analyser/common/tracked_heap.h"
#include "platform/files/temp_folder.h"

namespace {

struct Line {
  int level;
  std::string text;
};

// Empties the ring through the public reader, which also reports and clears a pending count of
// lost lines.
std::vector<Line> Drain() {
  std::vector<Line> lines;
  T_ErrorHistoryEntry entry;
  while (ErrorHistory_GetNextEntry(&entry)) lines.push_back({entry.level, entry.text});
  return lines;
}

double At(int year, int month, int day, int hour, int minute, double second) {
  return UTL_CalendarToUnixSeconds(year, month, day, hour, minute, second);
}

TEST(ErrorHistory, StampCarriesTheDateOnlyWhenTheUtcDayChanged) {
  Drain();
  ErrorHistory_AddMessage(5, 0, At(2031, 5, 6, 7, 8, 9), "first of the day");
  ErrorHistory_AddMessage(10, 0, At(2031, 5, 6, 23, 59, 59), "same day");
  // Lines without a stamp leave the stored day alone, so the stamped line after them still gets
  // the short form.
  ErrorHistory_AddMessage(5, 0, 0, "no stamp");
  ErrorHistory_AddMessage(5, 0, -2, "no stamp either");
  ErrorHistory_AddMessage(20, 0, At(2031, 5, 6, 12, 0, 0), "still the same day");
  // Days are compared for being different, not later, so going back to May 5 writes the date as
  // well.
  ErrorHistory_AddMessage(5, 0, At(2031, 5, 5, 22, 0, 0), "an older day");
  ErrorHistory_AddMessage(50, 0, At(2031, 5, 5, 22, 0, 1), "that day again");
  // Midnight belongs to the new day. Level 7 has no named constant and must pass through
  // unchanged.
  ErrorHistory_AddMessage(7, 0, At(2031, 5, 7, 0, 0, 0), "%s %d%%", "formatted", 5);
  std::vector<Line> lines = Drain();
  ASSERT_EQ(lines.size(), 8u);
  const char* expected[] = {"2031-05-06 07:08:09 first of the day",
                            "23:59:59 same day",
                            "no stamp",
                            "no stamp either",
                            "12:00:00 still the same day",
                            "2031-05-05 22:00:00 an older day",
                            "22:00:01 that day again",
                            "2031-05-07 00:00:00 formatted 5%"};
  int levels[] = {5, 10, 5, 5, 20, 5, 50, 7};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(lines[i].text, expected[i]);
    EXPECT_EQ(lines[i].level, levels[i]);
  }
}

TEST(ErrorHistory, NowIsTheClockReading) {
  Drain();
  // Without this the stored day could be today's, and the next stamp would lack its date.
  ErrorHistory_AddMessage(5, 0, At(2001, 1, 1, 0, 0, 0), "set the stamp day far back");
  ErrorHistory_AddMessage(5, 0, -1, "now");
  std::vector<Line> lines = Drain();
  ASSERT_EQ(lines.size(), 2u);
  // "YYYY-MM-DD hh:mm:ss now" of the present day: a new day against 2001.
  ASSERT_EQ(lines[1].text.size(), 23u);
  int year = std::stoi(lines[1].text.substr(0, 4));
  EXPECT_GE(year, 2024);
  EXPECT_EQ(lines[1].text.substr(19), " now");
}

TEST(ErrorHistory, FullRingCountsTheLostLinesAndReportsThemWhereTheyWentMissing) {
  Drain();
  for (int i = 1; i <= 64; ++i) ErrorHistory_AddMessage(5, 0, 0, "line %d", i);
  T_ErrorHistoryEntry entry;
  ASSERT_EQ(ErrorHistory_GetNextEntry(&entry), 1);
  EXPECT_STREQ(entry.text, "line 1");
  ErrorHistory_AddMessage(5, 0, 0, "line 65");  // one slot is free again
  ErrorHistory_AddMessage(5, 0, 0, "line 66");  // lost
  ErrorHistory_AddMessage(5, 0, 0, "line 67");  // lost
  std::vector<Line> lines = Drain();
  ASSERT_EQ(lines.size(), 62u + 1 + 1 + 1);
  for (int i = 0; i < 62; ++i) EXPECT_EQ(lines[i].text, "line " + std::to_string(i + 2));
  EXPECT_EQ(lines[62].text, "1 message(s) lost: the message log was full");
  EXPECT_EQ(lines[62].level, ERROR_LEVEL_WARNING);
  EXPECT_EQ(lines[63].text, "line 65");
  EXPECT_EQ(lines[64].text, "2 message(s) lost: the message log was full");
  EXPECT_TRUE(Drain().empty());
}

TEST(ErrorHistory, LongLineIsCutToTheSlot) {
  Drain();
  std::string text(600, 'x');
  ErrorHistory_AddMessage(5, 0, 0, "%s", text.c_str());
  std::vector<Line> lines = Drain();
  ASSERT_EQ(lines.size(), 1u);
  // 600 characters are cut to 511 when the line is formatted and to 510 when it is stored.
  EXPECT_EQ(lines[0].text, std::string(510, 'x'));
}

TEST(ErrorHistory, ErrorsAskForTheErrorPageWhenThatIsWanted) {
  struct Case {
    int autoOpen;
    int level;
    bool fillRing;
    int request;
  } cases[] = {{1, 20, false, 1}, {1, 50, true, 1}, {1, 10, false, 0}, {0, 20, false, 0}};
  for (const Case& c : cases) {
    Drain();
    // After 63 fillers no slot is free, so the level 50 line itself is lost; its request must come
    // all the same.
    if (c.fillRing) {
      for (int i = 0; i < 63; ++i) ErrorHistory_AddMessage(5, 0, 0, "filler");
    }
    AutoOpenErrorWindow = c.autoOpen;
    // Cleared for each case, because ErrorHistory_AddMessage sets the request but does not reset
    // it.
    ErrorHistory_OpenRequest = 0;
    ErrorHistory_AddMessage(c.level, 0, 0, "trouble");
    EXPECT_EQ(ErrorHistory_OpenRequest.load(), c.request) << c.level << " " << c.autoOpen;
  }
  // Puts back the default, no request and an empty ring for the tests that follow.
  AutoOpenErrorWindow = 1;
  ErrorHistory_OpenRequest = 0;
  Drain();
}

// Runs the body in a child process whose debug run log is `log` (the run log is process state).
void InChildWithRunLog(const std::string& log, void (*body)()) {
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    UTL_Init();
    DEBUG_StartLogfile(log.c_str());
    body();
    // Ends the child here, without returning into the test framework or running the exit handlers
    // inherited from the parent.
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A child killed by a signal, as after a crash in the body, fails here.
  ASSERT_TRUE(WIFEXITED(status));
}

TEST(ErrorHistory, RunLogGetsTheMessageWithoutStampAndUninterpreted) {
  platform::files::TempFolder folder;
  std::string log = folder.file("debug_run_log.txt");
  // The body is a plain function pointer, so this lambda can capture nothing; the log's name is
  // passed separately.
  InChildWithRunLog(log, [] {
    ErrorHistory_AddMessage(5, 0, At(2031, 5, 6, 7, 8, 9), "%s", "100% %d %s");
    // An empty message adds no line to the run log, so four lines are expected below and not five.
    ErrorHistory_AddMessage(5, 0, At(2031, 5, 6, 7, 8, 9), "%s", "");
    std::string text(600, 'y');
    // The first message has set the stamp day, so this stamp is the short one of 9 characters.
    ErrorHistory_AddMessage(5, 0, At(2031, 5, 6, 7, 8, 10), "%s", text.c_str());
    ErrorHistory_AddMessage(5, 0, 0, "last");
  });
  std::string bytes = ReadWholeFile(log);
  std::vector<std::string> lines;
  for (size_t start = 0, end; (end = bytes.find("\r\n", start)) != std::string::npos;
       start = end + 2) {
    lines.push_back(bytes.substr(start, end - start));
  }
  ASSERT_EQ(lines.size(), 4u) << bytes;  // "Logfile created", three messages
  // The first 11 characters of a run log line are not part of the message and are skipped.
  EXPECT_EQ(lines[1].substr(11), "100% %d %s");
  // The formatted line is cut at 511 characters, its stamp "hh:mm:ss " included.
  EXPECT_EQ(lines[2].substr(11), std::string(511 - 9, 'y'));
  EXPECT_EQ(lines[3].substr(11), "last");
}

// Unlike the run log, the ring keeps an empty message; the blank that ends the stamp remains. No
// other test stamps May 8, so the date must appear.
TEST(ErrorHistory, EmptyMessageIsStoredWithItsStamp) {
  Drain();
  ErrorHistory_AddMessage(5, 0, At(2031, 5, 8, 1, 2, 3), "%s", "");
  std::vector<Line> lines = Drain();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].text, "2031-05-08 01:02:03 ");
}

// Records the calls that get through to the window, in their order. The functions are static, so
// they can be handed over without an object.
struct FakeDebugWindow {
  static inline std::vector<std::string> calls;
  static int ShowPage(int page) {
    calls.push_back("show " + std::to_string(page));
    return 1;
  }
  static int IsPageShown(int page) {
    calls.push_back("shown " + std::to_string(page));
    return page == 1;
  }
  static int FindAndSelect(const char* text) {
    calls.push_back(std::string("find ") + text);
    return 1;
  }
};

TEST(ErrorHistory, DebugWindowRequestsReachTheWindowOnceItServesThem) {
  EXPECT_EQ(DebugWindow_ShowPage(1), 0);  // no window to create yet
  EXPECT_EQ(DebugWindow_IsPageShown(1), 0);
  EXPECT_EQ(ErrorHistory_FindAndSelect("x"), 0);

  // Static, so that the table stays valid for as long as its address is registered.
  static const T_DebugWindowService service{FakeDebugWindow::ShowPage, FakeDebugWindow::IsPageShown,
                                            FakeDebugWindow::FindAndSelect};
  DebugWindow_SetService(&service);
  FakeDebugWindow::calls.clear();
  EXPECT_EQ(DebugWindow_ShowPage(7), 1);  // shown, page left as it is
  EXPECT_EQ(DebugWindow_IsPageShown(1), 1);
  // Answered without asking the window: the calls compared below contain "shown 1" but no "shown
  // 7".
  EXPECT_EQ(DebugWindow_IsPageShown(7), 0);
  // A null text gives 0 and does not reach the window either.
  EXPECT_EQ(ErrorHistory_FindAndSelect(nullptr), 0);
  EXPECT_EQ(ErrorHistory_FindAndSelect("needle"), 1);
  // Withdrawn before the checks, so that later requests no longer reach the fake.
  DebugWindow_SetService(nullptr);
  EXPECT_EQ(FakeDebugWindow::calls, (std::vector<std::string>{"show 7", "shown 1", "find needle"}));
  EXPECT_EQ(DebugWindow_ShowPage(1), 0);
}

}  // namespace
