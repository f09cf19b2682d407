// The integrity check and the conditions of the conditional actions.
#include "analyser/main/guards_and_hooks.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analyser/common/error_history.h"
#include "analyser/scripting/cli_test_support.h"
#include "analyser/settings/user_config.h"

namespace {

std::vector<std::string> LogLines() {
  std::vector<std::string> lines;
  T_ErrorHistoryEntry entry;
  while (ErrorHistory_GetNextEntry(&entry)) lines.emplace_back(entry.text);
  return lines;
}

class Guards : public InterpreterTest {
 protected:
  void SetUp() override {
    InterpreterTest::SetUp();
    LogLines();
    SpecMainGuards.iIntegrityFailures = 0;
    SpecMainGuards.iCondErrorMessages = 0;
    UConfig.GuardStart = CFG_USER_GUARD_START;
    UConfig.GuardEnd = CFG_USER_GUARD_END;
    UConfig.Display[0].AutoScrollSpeed = 0;
  }
};

TEST_F(Guards, ADamagedGuardWordIsRepairedAndReportedOnce) {
  CheckIntegrity('m', 10);
  EXPECT_TRUE(LogLines().empty());
  UConfig.GuardEnd = 0;
  CheckIntegrity('m', 11);
  EXPECT_EQ(UConfig.GuardEnd, CFG_USER_GUARD_END);
  const std::vector<std::string> lines = LogLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("PANIC: Integrity check failed, module 'm', line 11 !"),
            std::string::npos);
  UConfig.GuardStart = 7;
  UConfig.Display[0].AutoScrollSpeed = 5;
  CheckIntegrity('m', 12);
  EXPECT_EQ(SpecMainGuards.iIntegrityFailures, 3);
  EXPECT_TRUE(LogLines().empty()) << "one PANIC line a run";
}

TEST_F(Guards, AFailingConditionIsReportedOncePerRunOfFailures) {
  int32_t options = 0;
  EXPECT_FALSE(SpecMain_EvalConditionalActionCondition(0, "nosuchfunction(1)", &options));
  EXPECT_EQ(options & 16, 16);
  std::vector<std::string> lines = LogLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("Error in Conditional Actions[0]: "), std::string::npos);
  EXPECT_NE(lines[0].find(" in condition[1]"), std::string::npos) << lines[0];
  EXPECT_FALSE(SpecMain_EvalConditionalActionCondition(0, "nosuchfunction(1)", &options));
  EXPECT_TRUE(LogLines().empty()) << "still failing: nothing more";
  EXPECT_TRUE(SpecMain_EvalConditionalActionCondition(0, "1+1", &options));
  EXPECT_EQ(options & 16, 0);
  EXPECT_FALSE(SpecMain_EvalConditionalActionCondition(0, "0", &options));

  for (int i = 0; i < 25; ++i) {
    int32_t fresh = 0;
    SpecMain_EvalConditionalActionCondition(i, "nosuchfunction(2)", &fresh);
  }
  lines = LogLines();
  EXPECT_EQ(lines.size(), 20u) << "19 more errors and the note that no more are shown";
  EXPECT_NE(lines.back().find("Won't show more errors"), std::string::npos);
  EXPECT_EQ(SpecMain_IsSoundcardInput(-1), 1);
  EXPECT_EQ(SpecMain_IsSoundcardInput(-2), 0);
  EXPECT_EQ(SpecMain_IsSoundcardInput(-3), 0);
}

}  // namespace
