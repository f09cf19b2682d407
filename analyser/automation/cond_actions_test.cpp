/*
 * These tests run the conditional-actions table through its text file, its debugger buttons and
 * its interpreter commands. A fixture gives each test a zeroed table and points the global
 * CondActionsView at a debugger state of its own, so what the code under test writes there can be
 * read back from d_. The file tests write rows, read them into a second table and compare both.
 * The others call the button functions or send "ca." lines through the interpreter and look at d_,
 * UConfig and the count of initialising events. Globals changed on the way are put back after each
 * test.
 */
#include "analyser/automation/cond_actions.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "analyser/automation/cond_actions_test_support.h"
#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/scripting/cli_execute.h"
#include "analyser/scripting/cli_peers.h"
#include "analyser/scripting/cli_state.h"
#include "analyser/settings/user_config.h"
#include "platform/files/temp_folder.h"

namespace {

std::string Fixture(const char* name) {
  return std::string(STATION_SOURCE_DIR) + "/analyser/automation/testdata/" + name;
}

// Binary mode keeps the line ends as they are on disk, so comparing two results compares bytes. A
// file that cannot be opened reads as empty text.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

int initialising = 0;  // the initialising events the runner raised

class CondActionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The settings are global and a test may change them, so a full copy is kept here and TearDown
    // copies it back.
    saved_ = std::make_unique<T_UserConfig>(UConfig);
    table_ = std::make_unique<T_ConditionalActionsConfig>();
    std::memset(table_.get(), 0, sizeof *table_);
    CLI_Peers = T_CLI_Peers{};
    CLI_RegisterCommandParts();
    CondActions_RegisterComponent();
    CLI_Init();
    d_.Attach();
    // The lambda captures nothing, so it can only count in a variable of static lifetime; the
    // counter is therefore set to 0 again for each test.
    CondActionsView.RaiseInitialising = [] { ++initialising; };
    initialising = 0;
  }
  void TearDown() override {
    CLI_Exit();
    // The view still points into d_, which is destroyed with the fixture, so it is replaced before
    // those pointers dangle.
    CondActionsView = T_CondActionsView{};
    CondActions_Peers = T_CondActions_Peers{};
    std::memcpy(&UConfig, saved_.get(), sizeof UConfig);
  }
  // Sends one line through the script slot and returns the interpreter's code: 0 on success, an
  // error code such as CLI_ERR_FUNC_FAILED otherwise.
  static int Run(const char* line) {
    T_CLI_Context* context = CLI_GetContext(CLI_SLOT_SCRIPT, line);
    return CLI_ExecuteLine(context);
  }
  // Rows count from 0 here, while messages to the user count from 1. Longer texts are cut to 255
  // and 2047 characters.
  void Row(int row, const char* condition, const char* reaction) {
    std::snprintf(table_->If[row], 256, "%s", condition);
    std::snprintf(table_->Then[row], 2048, "%s", reaction);
  }

  platform::files::TempFolder folder_;
  std::unique_ptr<T_UserConfig> saved_;
  std::unique_ptr<T_ConditionalActionsConfig> table_;
  T_TestCondDebugger d_;
};

// Rows 3 and 7 and a reaction without a condition are written in row order; reading the file
// fills rows 0, 1 and 2, and writing those again gives the same bytes.
TEST_F(CondActionsTest, ExportedFileIsTheFixtureAndReadsBackIntoTheFirstRows) {
  Row(3, "new_spectrum && peak_a(500,2500)>-40", "capture");
  Row(7, "a>1", "print(a)");
  Row(9, "", "inc(orphan)");
  const std::string path = folder_.path() + "/ca.txt";
  std::string error;
  ASSERT_TRUE(CondActions_WriteFile(path.c_str(), *table_, &error)) << error;
  EXPECT_EQ(ReadFile(path), ReadFile(Fixture("cond_actions_export.txt")));

  auto read = std::make_unique<T_ConditionalActionsConfig>();
  std::memset(read.get(), 0, sizeof *read);
  // Row 150 lies far behind the three rows of the file, so it only becomes empty if the import
  // clears the rows it does not fill.
  std::snprintf(read->If[150], 256, "stale");
  ASSERT_TRUE(CondActions_ReadFile(path.c_str(), read.get(), nullptr));
  EXPECT_STREQ(read->If[0], "new_spectrum && peak_a(500,2500)>-40");
  EXPECT_STREQ(read->Then[0], "capture");
  EXPECT_STREQ(read->If[1], "a>1");
  EXPECT_STREQ(read->If[2], "");
  EXPECT_STREQ(read->Then[2], "inc(orphan)");
  EXPECT_STREQ(read->If[150], "") << "the rest is emptied";
  const std::string again = folder_.path() + "/again.txt";
  ASSERT_TRUE(CondActions_WriteFile(again.c_str(), *read, &error));
  EXPECT_EQ(ReadFile(again), ReadFile(path));

  EXPECT_FALSE(
      CondActions_WriteFile((folder_.path() + "/no/such/ca.txt").c_str(), *table_, &error));
  EXPECT_FALSE(error.empty()) << "the reason is given";
  EXPECT_FALSE(
      CondActions_ReadFile((folder_.path() + "/missing.txt").c_str(), read.get(), nullptr));
  EXPECT_STREQ(read->Then[0], "capture") << "a missing file changes nothing";
}

// The longest rows the table holds come back whole from an export: a condition of 254
// characters (the export's blank before ")" is not part of it) and a reaction of 2047, also
// behind the longest condition.
TEST_F(CondActionsTest, TheLongestRowsComeBackFromAnExport) {
  const std::string longest(254, 'c');
  // The frame print("") takes 9 characters, 7 before the text and 2 behind it, so 2038 letters
  // bring the reaction to exactly 2047.
  const std::string reaction = "print(\"" + std::string(2047 - 9, 'r') + "\")";
  ASSERT_EQ(reaction.size(), 2047u);
  Row(0, longest.c_str(), "x=1");
  Row(1, "a>1", reaction.c_str());
  Row(2, longest.c_str(), reaction.c_str());
  // 253 letters and a blank make 254 characters. The import may take off only the one blank that
  // the export adds, or this row would come back shorter.
  Row(3, (std::string(253, 'd') + " ").c_str(), "y=2");  // a blank of its own at the end
  const std::string path = folder_.path() + "/long.txt";
  std::string error;
  ASSERT_TRUE(CondActions_WriteFile(path.c_str(), *table_, &error)) << error;
  auto read = std::make_unique<T_ConditionalActionsConfig>();
  std::vector<std::string> warnings;
  ASSERT_TRUE(CondActions_ReadFile(path.c_str(), read.get(), &warnings));
  // The text behind << is evaluated only when the expectation fails, so warnings[0] is not touched
  // while the list is empty.
  EXPECT_TRUE(warnings.empty()) << warnings[0];
  for (int r = 0; r < 4; r++) {
    EXPECT_STREQ(read->If[r], table_->If[r]) << r;
    EXPECT_STREQ(read->Then[r], table_->Then[r]) << r;
  }
}

TEST_F(CondActionsTest, ImportTakesConditionAndReactionApartByTheNesting) {
  std::vector<std::string> warnings;
  ASSERT_TRUE(
      CondActions_ReadFile(Fixture("cond_actions_import.txt").c_str(), table_.get(), &warnings));
  // The fourth row has a bracket inside quotes, which must not close the condition. The fifth had
  // too long a condition: it is emptied, but its reaction stays in the same row. The last, empty
  // pair shows that nothing follows the sixth row.
  const struct {
    const char* condition;
    const char* reaction;
  } rows[] = {
      {"a>1", "print(a)"}, {"a>1", "print(a)"}, {"f(x)", ""}, {"str(\"a)\",1)==\"1\"", "b=2"},
      {"", "too_long=1"},  {"m[2]>0", "c=3"},   {"", ""}};
  for (int r = 0; r < 7; r++) {
    EXPECT_STREQ(table_->If[r], rows[r].condition) << r;
    EXPECT_STREQ(table_->Then[r], rows[r].reaction) << r;
  }
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0], "Condition of row 5 longer than 254 characters: left empty");
}

TEST_F(CondActionsTest, DebuggerButtonsAndTheTestOfARow) {
  T_CondResult r = CondActions_PauseContinue();
  EXPECT_EQ(r.text, "Conditional actions PAUSED");
  EXPECT_EQ(r.colour, CONDACT_YELLOW);
  EXPECT_EQ(d_.paused, 1);
  d_.stopRow = 4;
  r = CondActions_PauseContinue();
  EXPECT_EQ(r.text, "Conditional actions continue after breakpoint in line 5");
  EXPECT_EQ(r.colour, CONDACT_BUTTON_FACE);
  EXPECT_EQ(d_.paused, 0);
  EXPECT_EQ(d_.resultState, CONDACT_RESULT_DEBUGGER);
  CondActions_SingleStep();
  EXPECT_EQ(d_.stepRequested, 1);
  EXPECT_EQ(d_.paused, 1);
  EXPECT_EQ(d_.stopRow, -1);
  CondActions_Init();
  EXPECT_EQ(d_.paused + d_.stepRequested, 0);
  EXPECT_EQ(initialising, 1);

  Row(0, "1", "tested=1");
  // The open bracket makes the condition fail, yet the reaction is still run and reported: testing
  // a row does not make the reaction depend on its condition.
  Row(1, "nosuch(", "tested2=1");
  r = CondActions_TestRow(*table_, 0);
  EXPECT_EQ(r.text, "CLI successful");
  EXPECT_EQ(d_.resultState, CONDACT_RESULT_TEST);
  r = CondActions_TestRow(*table_, 1);
  EXPECT_EQ(r.text.rfind("Condition: ", 0), 0u) << r.text;
  EXPECT_NE(r.text.find("; Reaction: CLI successful"), std::string::npos) << r.text;
  EXPECT_EQ(r.colour, CONDACT_LIGHT_RED);
  EXPECT_EQ(d_.resultState, CONDACT_RESULT_TEST) << "a finished test";
}

TEST_F(CondActionsTest, TheCaComponent) {
  static int windowSet;
  windowSet = 0;
  CondActions_Peers.CallingOptionsSet = [](int active) { windowSet = active; };
  // Active 2 already counts as running, so "ca.start" neither changes it to 1 nor raises the
  // initialising event. From 0 it does both and tells the window.
  UConfig.ConditionalActions.Active = 2;
  EXPECT_EQ(Run("ca.start"), 0);
  EXPECT_EQ(UConfig.ConditionalActions.Active, 2) << "on FFT only: unchanged";
  EXPECT_EQ(initialising, 0);
  UConfig.ConditionalActions.Active = 0;
  EXPECT_EQ(Run("ca.start"), 0);
  EXPECT_EQ(UConfig.ConditionalActions.Active, 1);
  EXPECT_EQ(windowSet, 1);
  EXPECT_EQ(initialising, 1);
  EXPECT_EQ(Run("ca.stop"), 0);
  EXPECT_EQ(d_.paused, 1);
  EXPECT_EQ(Run("ca.init"), 0);
  EXPECT_EQ(initialising, 2);
  EXPECT_EQ(Run("ca.halt"), CLI_ERR_FUNC_FAILED);
}

}  // namespace
