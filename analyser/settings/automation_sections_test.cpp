// Periodic actions and captures, the schedule and the conditional actions.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "analyser/common/safe_string.h"
#include "analyser/settings/settings_file.h"
#include "analyser/settings/settings_test_support.h"
#include "analyser/settings/user_config.h"
#include "platform/files/shared_file.h"

namespace {

TEST(ScheduleSections, AtMostFiftyEntries) {
  SettingsTestState state;
  for (T_ScheduleEntry& entry : UConfig.Schedule.Entries) entry.Time = -1;
  std::string text =
      "[SCHEDULE]\r\nNumEvents=80\r\n[SCHEDULE3]\r\n[SCHEDULE49]\r\nTime=3600\r\n"
      "ActionCmd=periodic\r\n[SCHEDULE50]\r\nTime=7\r\n";
  ASSERT_EQ(LoadUserText(state, text), CFG_LOAD_DONE);
  const T_ScheduleConfig& s = UConfig.Schedule;
  EXPECT_EQ(s.NumEvents, 50);
  EXPECT_STREQ(s.Entries[3].ActionCmd, "capture");
  EXPECT_EQ(s.Entries[3].Time, -1);  // no "Time": the entry's own
  EXPECT_EQ(s.Entries[49].Time, 3600);
  EXPECT_STREQ(s.Entries[49].ActionCmd, "periodic");
  T_MemIniFile saved = SaveUser(state);
  EXPECT_EQ(saved.ReadString("SCHEDULE", "NumEvents", ""), "50");
  for (int i = 0; i < 50; ++i) EXPECT_TRUE(saved.SectionExists("SCHEDULE" + std::to_string(i)));
  EXPECT_FALSE(saved.SectionExists("SCHEDULE50"));

  // The saver also lowers a count above the limit in the record.
  UConfig.Schedule.NumEvents = 77;
  EXPECT_EQ(SaveUser(state).ReadString("SCHEDULE", "NumEvents", ""), "50");
  EXPECT_EQ(UConfig.Schedule.NumEvents, 50);
}

TEST(ScheduleSections, NegativeCountHasNoEntries) {
  SettingsTestState state;
  UConfig.Schedule.Entries[0].Time = 100;
  ASSERT_EQ(LoadUserText(state, "[SCHEDULE]\r\nNumEvents=-3\r\n[SCHEDULE0]\r\nTime=5\r\n"),
            CFG_LOAD_DONE);
  EXPECT_EQ(UConfig.Schedule.NumEvents, -3);
  EXPECT_EQ(UConfig.Schedule.Entries[0].Time, 100);
  EXPECT_FALSE(SaveUser(state).SectionExists("SCHEDULE0"));
  ASSERT_EQ(LoadUserText(state, "[CAPTURE]\r\n"), CFG_LOAD_DONE);
  EXPECT_EQ(UConfig.Schedule.NumEvents, 12);
}

TEST(CaptureSections, WholeSecondsNumberedActionsAndInfoTexts) {
  SettingsTestState state;
  T_PeriodicActionConfig& p = UConfig.PeriodicActions;
  p.Time_From = 79200;
  p.Time_To = 21600;
  p.TimeInterval = 0.5;
  SafeStrCopy(p.Actions[0], "capture", 2048);
  SafeStrCopy(p.Actions[1], "export", 2048);
  SafeStrCopy(UConfig.Capture.InfoDef[2], "\"Freq\"", 256);
  T_MemIniFile saved = SaveUser(state);
  EXPECT_EQ(saved.ReadString("CAPTURE", "Time_From", ""), "79200");
  EXPECT_EQ(saved.ReadString("CAPTURE", "Time_To", ""), "21600");
  EXPECT_EQ(saved.ReadString("CAPTURE", "TimeInterval", ""), "0");
  EXPECT_EQ(saved.ReadString("CAPTURE", "PeriodicAction", ""), "capture");
  EXPECT_EQ(saved.ReadString("CAPTURE", "PeriodicAction2", ""), "export");
  EXPECT_TRUE(saved.ValueExists("CAPTURE", "PeriodicAction20"));
  EXPECT_FALSE(saved.ValueExists("CAPTURE", "PeriodicAction1"));
  EXPECT_FALSE(saved.ValueExists("CAPTURE", "PeriodicAction21"));
  EXPECT_TRUE(saved.ValueExists("CAPTURE", "Macro39"));
  EXPECT_TRUE(saved.ValueExists("CAPTURE", "InfoDef9"));

  p.Time_From = 1.75;
  ASSERT_EQ(LoadUserText(state,
                         "[CAPTURE]\r\nTime_To=3600\r\nInfoDef2=$abc\r\nInfoDef3=$\r\n"
                         "InfoStk=x\r\nPeriodicAction3=sp.pause=1\r\n"),
            CFG_LOAD_DONE);
  EXPECT_EQ(p.Time_From, 1);  // the record's time cut to whole seconds
  EXPECT_EQ(p.Time_To, 3600);
  EXPECT_STREQ(p.Actions[2], "sp.pause=1");
  EXPECT_STREQ(UConfig.Capture.InfoDef[2], "abc");
  EXPECT_STREQ(UConfig.Capture.InfoDef[3], "");
  EXPECT_EQ(UConfig.Capture.InfoStk, 1);
  EXPECT_EQ(UConfig.Capture.UseJpegFormat, 1);
  EXPECT_EQ(SaveUser(state).ReadString("CAPTURE", "InfoDef2", ""), "abc");
}

TEST(CaptureSections, TextLimits) {
  SettingsTestState state;
  const std::string text = Digits(3000);
  ASSERT_EQ(LoadUserText(state, "[CAPTURE]\r\nPeriodicAction=" + text + "\r\nInfoDef0=" + text +
                                    "\r\nSequenceName=" + text + "\r\nMacro39=" + text + "\r\n"),
            CFG_LOAD_DONE);
  EXPECT_EQ(std::string(UConfig.PeriodicActions.Actions[0]), text.substr(0, 2046));
  EXPECT_EQ(std::string(UConfig.Capture.InfoDef[0]), text.substr(0, 255));
  EXPECT_EQ(std::string(UConfig.Capture.SequenceName), text.substr(0, 255));
  EXPECT_EQ(std::string(UConfig.Capture.Macros[39]), text.substr(0, 254));
}

TEST(ConditionalActions, LimitsOfTheTable) {
  SettingsTestState state;
  ASSERT_EQ(LoadUserText(state, "[CONDITIONAL_ACTIONS]\r\nEvalIntv=10\r\nIF17=" + Digits(300) +
                                    "\r\nTHEN17=" + Digits(3000) + "\r\n"),
            CFG_LOAD_DONE);
  const T_ConditionalActionsConfig& a = UConfig.ConditionalActions;
  EXPECT_EQ(a.EvalIntv, 50);
  EXPECT_EQ(a.Active, 0);
  EXPECT_EQ(std::string(a.If[17]), Digits(254));
  EXPECT_EQ(std::string(a.Then[17]), Digits(2046));
  ASSERT_EQ(LoadUserText(state, "[CONDITIONAL_ACTIONS]\r\n"), CFG_LOAD_DONE);
  EXPECT_EQ(a.EvalIntv, 200);
  EXPECT_STREQ(a.If[17], "");
}

// Every pair of conditions and reactions at its greatest length, in 8-bit text, comes back.
TEST(ConditionalActions, TwoHundredFullPairsRoundTrip) {
  SettingsTestState state;
  T_ConditionalActionsConfig& a = UConfig.ConditionalActions;
  a.Active = 3;
  a.EvalIntv = 250;
  for (int i = 0; i < CFG_CONDITIONAL_ACTIONS; ++i) {
    for (int k = 0; k < 254; ++k) a.If[i][k] = static_cast<char>(0x21 + (i + k) % 0xDE);
    a.If[i][254] = '\0';
    for (int k = 0; k < 2046; ++k) a.Then[i][k] = static_cast<char>(0x20 + (i * 7 + k) % 0xDF);
    a.Then[i][2046] = '\0';
  }
  SafeStrCopy(a.WatchExpression, "peak_f(500,2500),noise_n(500,2500)", 256);
  const auto saved = std::make_unique<T_ConditionalActionsConfig>(a);
  T_MemIniFile file = SaveUser(state);
  EXPECT_EQ(file.ReadString("CONDITIONAL_ACTIONS", "THEN199", "").size(), 2046u);
  std::memset(&a, 0, sizeof(a));
  ASSERT_EQ(LoadUserFile(file), CFG_LOAD_DONE);
  EXPECT_EQ(std::memcmp(&a, saved.get(), sizeof(a)), 0);
  const std::string text = platform::files::read_whole_file(file.FileName());
  EXPECT_LT(text.find("\r\nIF0="), text.find("\r\nTHEN0="));
  EXPECT_LT(text.find("\r\nTHEN0="), text.find("\r\nIF1="));
  EXPECT_LT(text.find("\r\nTHEN199="), text.find("\r\nWatchExpression="));
  EXPECT_EQ(ParseWithConfigParser(file.FileName()).find("ERROR"), std::string::npos);
}

}  // namespace
