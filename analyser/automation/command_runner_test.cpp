#include "analyser/automation/command_runner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analyser/common/widgets/edit_gutter.h"
#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/scripting/cli_peers.h"
#include "analyser/scripting/cli_state.h"

namespace {

double Variable(const char* name) {
  T_CLI_Context* context = CLI_GetContext(0, name);
  double value = -1;
  const int error = CLI_EvalDouble(context, &value);
  CLI_ReleaseContext(context);
  return error ? -1 : value;
}

class CommandRunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CLI_Peers = T_CLI_Peers{};
    CLI_Peers.CommandGutter = &gutter;
    CLI_RegisterCommandParts();
    CLI_Init();
    EdGutter_Init(&gutter, nullptr, nullptr);
    runner.SetShown(true);
  }
  void TearDown() override {
    CLI_Exit();
    CLI_Peers = T_CLI_Peers{};
  }

  std::vector<std::string> script;
  std::vector<int> carets;
  T_EdGutter gutter{};
  CommandRunner runner{
      {[this] { return static_cast<int>(script.size()); }, [this](int n) { return script[n]; },
       [this](int n) { carets.push_back(n); }},
      &gutter};
};

// Run starts line 1 at once, each tick runs one more line, the tick after the last ends the run.
TEST_F(CommandRunnerTest, RunsOneLinePerTickAndStopsAfterTheLast) {
  script = {"a=1", "b=2", "c=3"};
  runner.Run();
  EXPECT_EQ(Variable("a"), 1);
  EXPECT_EQ(Variable("b"), -1);
  runner.Tick();
  EXPECT_EQ(runner.caption(), "Commands : RUNNING in line 3");
  runner.Tick();
  EXPECT_EQ(Variable("c"), 3);
  EXPECT_TRUE(runner.running());
  runner.Tick();
  EXPECT_FALSE(runner.running());
  EXPECT_EQ(runner.caption(), "Commands : STOPPED in line 3");
  EXPECT_EQ(gutter.currentLine, 3);  // the arrow moves on to the next line
}

TEST_F(CommandRunnerTest, FailingLineStopsTheRunWithItsGutterMark) {
  script = {"a=1", "no_such_function(", "c=3"};
  runner.Run();
  runner.Tick();
  runner.Tick();
  EXPECT_FALSE(runner.running());
  EXPECT_EQ(runner.caption(), "Commands : STOPPED in line 2");
  EXPECT_LT(gutter.lines[1].value, 0);  // the triangle carries the error code
  EXPECT_EQ(gutter.lines[0].value, 0);
  EXPECT_EQ(Variable("c"), -1);
  EXPECT_EQ(carets.back(), 1);
}

// A hidden window holds the run where it stands; shown again it continues with the next line.
TEST_F(CommandRunnerTest, HiddenWindowPausesTheRun) {
  script = {"inc(n)", "inc(n)", "inc(n)"};
  runner.Run();
  runner.SetShown(false);
  for (int i = 0; i < 5; i++) runner.Tick();
  EXPECT_EQ(Variable("n"), 1);
  EXPECT_TRUE(runner.running());
  EXPECT_EQ(CmdWin_GetScriptLine(nullptr, 0), nullptr);
  runner.SetShown(true);
  runner.Tick();
  EXPECT_EQ(Variable("n"), 2);
}

// Labels: only identifiers in the first column followed by ':' and a blank or the end, 1 to 39
// characters, the first six of the script.
TEST_F(CommandRunnerTest, CollectsTheFirstSixLabels) {
  script = {"loop: inc(n)",
            " indented: x=1",
            std::string(40, 'a') + ": x=1",
            std::string(39, 'b') + ":",
            "glued:x=1",
            "l3:\tx=1",
            "l4: x=1",
            "l5: x=1",
            "l6: x=1",
            "l7: x=1"};
  const auto captions = runner.CollectLabels();
  EXPECT_EQ(captions[0], "loop\t (line 1)");
  EXPECT_EQ(captions[1], std::string(39, 'b') + "\t (line 4)");
  EXPECT_EQ(captions[2], "l3\t (line 6)");
  EXPECT_EQ(captions[5], "l6\t (line 9)");
  EXPECT_EQ(runner.labelLine(0), 0);
  EXPECT_EQ(runner.labelLine(5), 8);

  script = {"x=1"};
  EXPECT_EQ(runner.CollectLabels()[0], "<no label>");
  EXPECT_EQ(runner.labelLine(0), -1);
}

// A goto back to the label keeps the script running, one line per tick, until Stop.
TEST_F(CommandRunnerTest, RunFromLabelLoopsUntilStopped) {
  script = {"inc(skipped)", "loop: inc(n)", "goto loop"};
  runner.CollectLabels();
  runner.RunFromLabel(0);
  for (int i = 0; i < 20; i++) runner.Tick();
  EXPECT_TRUE(runner.running());
  EXPECT_EQ(Variable("n"), 11);
  EXPECT_EQ(Variable("skipped"), -1);  // line 1 never ran
  runner.Stop();
  runner.Tick();
  EXPECT_FALSE(runner.running());
  EXPECT_EQ(Variable("n"), 11);
}

// A single step on the last line moves behind the end; the same caret runs it again.
TEST_F(CommandRunnerTest, SingleStepRunsTheCaretsLine) {
  script = {"a=1", "inc(n)"};
  runner.StepFrom(1);
  EXPECT_EQ(runner.nextLine(), 2);
  EXPECT_EQ(runner.currentLine(), -1);
  runner.StepFrom(1);
  EXPECT_EQ(Variable("n"), 2);
  EXPECT_FALSE(runner.running());
  runner.Tick();
  EXPECT_EQ(runner.caption(), "Commands");

  script = {"no_such_function("};
  runner.StepFrom(0);
  EXPECT_EQ(runner.currentLine(), 0);
  runner.Tick();
  EXPECT_EQ(runner.caption(), "Commands : STOPPED in line 1");
}

}  // namespace
