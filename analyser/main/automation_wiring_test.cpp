// The automation inside the running main window: the export writes a line after every waterfall
// line of an analysed sweep, and the main timer's pass runs the periodic action on its grid of a
// fake clock.

#include <QAction>
#include <QCoreApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTextDocument>
#include <QTextEdit>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analyser/automation/command_form.h"
#include "analyser/automation/cond_actions.h"
#include "analyser/automation/export_form.h"
#include "analyser/automation/periodic_action_form.h"
#include "analyser/common/clock_source.h"
#include "analyser/common/widgets/widget_test_support.h"
#include "analyser/main/adapt_config.h"
#include "analyser/main/analysis_input.h"
#include "analyser/main/command_line.h"
#include "analyser/main/analysis_state.h"
#include "analyser/main/automation_wiring.h"
#include "analyser/main/conditional_actions.h"
#include "analyser/main/main_timer_state.h"
#include "analyser/main/main_window.h"
#include "analyser/main/main_window_fixture.h"
#include "analyser/main/specmain_peers.h"
#include "analyser/main/startup_state.h"
#include "analyser/main/window_numbers.h"
#include "analyser/scripting/cli_execute.h"
#include "analyser/scripting/cli_messages.h"
#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/settings/shell_values.h"
#include "analyser/settings/user_config.h"
#include "analyser/streams/playlist/audio_playlist.h"
#include "analyser/testing/test_tools.h"

namespace {

// Runs the real main window without a sound thread and steps its timer by hand, so the tests do
// not depend on real time passing between ticks.
class AutomationInMainWindow : public MainWindowTest {
 protected:
  // Set in the constructor, before SetUp builds the window. The window titles count from 1, so
  // instance 3 appears as "[4]".
  AutomationInMainWindow() { instanceNumber = 3; }
  void SetUp() override {
    // The timer state is global and would otherwise carry over from the test before; it has to be
    // fresh before the base class starts the window.
    MainTimer = T_MainTimerState();
    MainWindowTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it must be checked
    // here before the window is used.
    if (HasFatalFailure()) return;
    QCoreApplication::processEvents();
    Ticks(21);  // the start-up countdown
  }
  void BeforeShow() override {
    // Replaces the creation of the sound thread with a function that starts nothing and returns 0.
    SPECMAIN_Peers.CreateSoundThread = [] { return 0; };
    form->resize(1000, 600);
  }
  void TearDown() override {
    // Done here and not at the end of the tests, because TearDown also runs after a failed ASSERT.
    // Both steps come before the base class takes the window down.
    TIM_SetClockSource(nullptr);
    CloseAudioInputFile();
    MainWindowTest::TearDown();
  }
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) form->Timer1Timer();
  }
  // Reads an interpreter variable by evaluating its name. An evaluation error gives -1, which the
  // tests use as the sign that a counter was never set, so the counters themselves must not reach
  // -1.
  static double Variable(const char* name) {
    T_CLI_Context* context = CLI_GetContext(0, name);
    double value = -1;
    const int error = CLI_EvalDouble(context, &value);
    return error ? -1 : value;
  }
};

std::vector<std::string> Lines(const std::string& path) {
  // Binary mode keeps the "\r" of each line visible to the comparisons; getline removes just the
  // "\n". A file that cannot be opened gives an empty list.
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST_F(AutomationInMainWindow, TheExportWritesALinePerLineOfTheAnalysedSweep) {
  const std::string wav = data.file("sweep.wav");
  // Makes a sweep of 4 seconds from 300 to 3000 Hz. It needs the sox program, and without the file
  // the rest has no meaning, hence the ASSERT.
  ASSERT_EQ(
      RunCommand("sox -n -r 48000 -b 16 " + ShellQuote(wav) + " synth 4 sine 300:3000 vol 0.5")
          .exitCode,
      0);
  UConfig.Fft[0].ConnectSpectrumTo = 1;
  UConfig.Fft[0].Params[0].NrOfSamples = 4096;
  UConfig.Fft[0].Params[0].WindowFunc = 2;
  UConfig.Fft[0].Params[0].PhysicalUnit = 9;
  UConfig.Display[0].SpectrumActive = 1;
  UConfig.Display[0].WaterScrollEnabled = 1;
  UConfig.Display[0].WaterScrollInterval = 0.1;
  UConfig.WaveAnalysis.WaveAnalysisSp = 1;
  T_ExpressionExportConfig& e = UConfig.ExpressionExport;
  const std::string file = data.file("lines.txt");
  std::snprintf(e.FileName, sizeof e.FileName, "%s", file.c_str());
  e.NrOfColumns = 1;
  // 9 is the tab character. With a single column no separator appears in the expected lines.
  e.SeparatorChr = 9;
  std::snprintf(e.Columns[0].Title, sizeof e.Columns[0].Title, "Spectra");
  std::snprintf(e.Columns[0].Exprs, sizeof e.Columns[0].Exprs, "spectra");
  std::snprintf(e.Columns[0].Format, sizeof e.Columns[0].Format, "###0");
  e.Columns[0].Flags = 0;
  // The counter goes up after each spectrum and is also the exported column, so a skipped or
  // doubled line shows up as a wrong number. The first data line is expected to be 1, not 0.
  std::snprintf(e.CmdAfterSpectrum, sizeof e.CmdAfterSpectrum, "inc(spectra)");
  e.UsePreciseInterval = 0;
  e.PwrFailSafe = 1;
  e.Active = 1;
  // The ticks let the timer's pass take up the changed settings before the file is opened.
  RequestAdaptConfig();
  Ticks(2);
  std::strcpy(AudioPlaylist.Entries[0], wav.c_str());
  AudioPlaylist.Count = 1;
  AudioPlaylist.CurrentIndex = 0;
  // The line counter may already have moved during start-up, so the test works with the
  // difference.
  const int64_t linesBefore = Analysis.llLinesMade;
  ASSERT_TRUE(OpenAudioInputForAnalysis(&AudioPlaylist, FILE_INPUT_ANALYSE, 1, 0));
  // The limit of 5000 ticks keeps a stuck analysis from hanging the test.
  int ticks = 0;
  while (Analysis.iFileInputMode == FILE_INPUT_ANALYSE && ++ticks < 5000) form->Timer1Timer();
  e.Active = 0;

  // A header, then one line per waterfall line the pass made, counting 1, 2, 3 ...
  const std::vector<std::string> lines = Lines(file);
  const int64_t made = Analysis.llLinesMade - linesBefore;
  // Without a minimum, a pass that made no lines could satisfy the comparisons below with only the
  // header.
  ASSERT_GT(made, 20);
  // The extra line is the header: 40 waterfall lines must give 41 lines in the file.
  ASSERT_EQ(static_cast<int64_t>(lines.size()), made + 1);
  EXPECT_EQ(lines[0], "Spectra\r");
  for (size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(lines[i], std::to_string(i) + "\r");
}

// The current time of the fake clock in nanoseconds. It moves only when a test adds to it, so the
// tests must set it before installing the clock.
int64_t fakeNow_ns = 0;
const T_ClockSource kFakeClock = {
    [] { return fakeNow_ns; },
    [] { return fakeNow_ns; },
    [] { return int64_t{1000000000}; },
    [](int64_t) { return 0; },
};

TEST_F(AutomationInMainWindow, ThePassRunsThePeriodicActionOnItsGridOfTheClock) {
  // The large number is a midnight in UTC, a multiple of 86400. The sum is formed in int64_t, as
  // the product with 1000000000 would not fit in 32 bits.
  fakeNow_ns = int64_t{1930262400 + 12 * 3600 + 5} * 1000000000;  // 12:00:05 UTC
  TIM_SetClockSource(&kFakeClock);
  T_PeriodicActionConfig& p = UConfig.PeriodicActions;
  // Clears all lines and options first, so that only the two actions below can run.
  std::memset(&p, 0, sizeof p);
  p.TimeInterval = 60;
  p.TimerActive = 1;
  std::snprintf(p.Actions[0], sizeof p.Actions[0], "inc(pa_runs)");
  // Gives the seconds within the minute. A result of 0 shows that the line was run with the full
  // minute as its time.
  std::snprintf(p.Actions[1], sizeof p.Actions[1], "pa_second=now-60*int(now/60)");
  // Keeps schedule entries from running next to the periodic action.
  UConfig.Schedule.Enabled = 0;
  // Ten minutes of 50 ms ticks: the line runs at 12:01:00 and every minute after.
  for (int i = 0; i < 600 * 20; ++i) {
    fakeNow_ns += 50000000;
    form->Timer1Timer();
  }
  // The full minutes from 12:01 to 12:10 are ten; the start itself must not count as a run.
  EXPECT_EQ(Variable("pa_runs"), 10.0);
  EXPECT_EQ(Variable("pa_second"), 0.0) << "the line sees the due time as now";
}

// Rows count from 0, while the messages to the user count lines from 1. Longer texts are cut to
// the given sizes.
void Row(int row, const char* condition, const char* reaction) {
  std::snprintf(UConfig.ConditionalActions.If[row], 256, "%s", condition);
  std::snprintf(UConfig.ConditionalActions.Then[row], 2048, "%s", reaction);
}

// The window's debugger over the runner: a breakpoint stops before its reaction, Step runs it and
// stops at the next true row, Continue runs the rest; while paused conditions are evaluated but
// no reaction runs.
TEST_F(AutomationInMainWindow, TheDebuggerStepsAndContinuesTheRunner) {
  // Assigned in place, so the pointers that CondActionsView holds into this object stay valid.
  CondActions = T_CondActionsState();
  std::memset(&UConfig.ConditionalActions, 0, sizeof UConfig.ConditionalActions);
  // Static, because the hook is a lambda without captures and could not reach an ordinary local
  // variable.
  static std::string shown;
  // Stands in for a visible window, so the messages can be checked without opening one.
  CondActionsHooks.WindowVisible = [] { return true; };
  CondActionsHooks.ShowResult = [](const char* text, int) { shown = text; };
  Row(1, "1", "inc(r1)");
  Row(4, "1", "inc(r4)");
  Row(6, "0", "inc(r6)");
  Row(8, "1", "inc(r8)");
  CondActions.Breakpoint[4] = 1;
  RunConditionalActions();
  EXPECT_EQ(shown, "Conditional actions hit breakpoint in line 5");
  EXPECT_EQ(Variable("r1"), 1.0);
  EXPECT_EQ(Variable("r4"), -1.0) << "stopped before the reaction";
  EXPECT_EQ(*CondActionsView.stopRow, 4);

  // Row 6 is false at this point, so the step runs row 4 and passes over row 6 to stop at row 8.
  CondActions_SingleStep();
  RunConditionalActions();
  EXPECT_EQ(Variable("r4"), 1.0);
  EXPECT_EQ(*CondActionsView.lastStepRow, 4);
  EXPECT_EQ(*CondActionsView.stopRow, 8) << "the next true row";
  EXPECT_EQ(Variable("r8"), -1.0);

  // Paused: the conditions go on being evaluated, no reaction runs.
  Row(6, "1", "inc(r6)");
  RunConditionalActions();
  // The flag shows that the new condition was evaluated, while the untouched counters show that no
  // reaction followed.
  EXPECT_EQ(CondActions.Flags[6] & CONDACT_TRUE, CONDACT_TRUE);
  EXPECT_EQ(Variable("r6"), -1.0);
  EXPECT_EQ(Variable("r1"), 1.0);

  const T_CondResult r = CondActions_PauseContinue();
  EXPECT_EQ(r.text, "Conditional actions continue after breakpoint in line 9");
  // The first run after continuing finishes the stopped row 8. The second starts at the top again,
  // so r1 reaches 2 and the breakpoint still set in row 4 stops it.
  RunConditionalActions();
  EXPECT_EQ(Variable("r8"), 1.0) << "the stopped row first";
  RunConditionalActions();
  EXPECT_EQ(Variable("r1"), 2.0);
  EXPECT_EQ(Variable("r4"), 1.0) << "its breakpoint stops the run again";
  EXPECT_EQ(*CondActionsView.stopRow, 4);
  EXPECT_EQ(*CondActionsView.paused, 1);
  // Removes the test's hooks, which would otherwise still report a visible window to later code.
  CondActionsHooks = T_CondActionsHooks();
}

// The command window exists hidden from the start and keeps the reports; window number 8 and the
// View menu's item show it.
TEST_F(AutomationInMainWindow, TheCommandWindowTakesReportsAndOpensByNumberAndMenu) {
  TCommandForm* window = TCommandForm::Existing();
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(window->windowTitle(), "Audalyx Command Window [4]");
  // Printed while the window is hidden and looked for after it is shown, which proves that the log
  // does not depend on visibility.
  CLI_PrintMessage(0, 0, "report while hidden");
  EXPECT_EQ(GetWindowState(WINDOW_COMMAND) & WINDOW_VISIBLE, 0);
  EXPECT_EQ(ShowWindowByNumber(WINDOW_COMMAND, 1), 1);
  QCoreApplication::processEvents();
  EXPECT_NE(GetWindowState(WINDOW_COMMAND) & WINDOW_VISIBLE, 0);
  EXPECT_TRUE(window->Ed_Messages->toPlainText().contains("report while hidden"));
  EXPECT_EQ(CloseWindowByNumber(WINDOW_COMMAND), 1);
  EXPECT_FALSE(window->isVisible());
  // The window was only closed, not destroyed, so the menu item shows the same object again.
  form->findChild<QAction*>("Menu_ViewCmdInterpreter")->trigger();
  EXPECT_TRUE(window->isVisible());
  form->findChild<QAction*>("MI_FftExpt")->trigger();
  ASSERT_NE(TExportForm::Existing(), nullptr);
  // The two menu items open the same window on different pages: index 2 for the spectrum, 0 for
  // the calculated data.
  EXPECT_EQ(TExportForm::Existing()->PageControl->currentIndex(), 2);
  form->findChild<QAction*>("MI_CalcExpt")->trigger();
  EXPECT_EQ(TExportForm::Existing()->PageControl->currentIndex(), 0);
  EXPECT_TRUE(TExportForm::Existing()->isVisible());
}

// Window 9 and the Components menu open the periodic-actions window on its page; while it is
// visible it shows the display time of the main timer's pass.
TEST_F(AutomationInMainWindow, ThePeriodicActionsWindowOpensByNumberAndMenuAndShowsTheTime) {
  // Stands for 09:05:07 in UTC.
  fakeNow_ns = int64_t{1930262400 + 9 * 3600 + 5 * 60 + 7} * 1000000000;
  TIM_SetClockSource(&kFakeClock);
  EXPECT_EQ(ShowWindowByNumber(WINDOW_PERIODIC_ACTIONS, 1), 1);
  TPeriodicActionForm* window = TPeriodicActionForm::Existing();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  form->findChild<QAction*>("Menu_CondActions")->trigger();
  EXPECT_EQ(window->PageControl->currentWidget()->objectName(), "TS_CondActions");
  // One more second changes the displayed second, which makes the next timer pass send the window
  // 09:05:08.
  fakeNow_ns += 1000000000;
  form->Timer1Timer();
  EXPECT_EQ(window->Lab_PA_CurrentTime->text(), "09:05:08");
  // A script switches the periodic action: the visible window's box and interval follow.
  T_CLI_Context* context = CLI_GetContext(CLI_SLOT_SCRIPT, "periodic.start(600)");
  EXPECT_EQ(CLI_ExecuteLine(context), 0);
  EXPECT_TRUE(window->Chk_TimerActive->isChecked());
  // The 600 seconds given to the script command appear as ten minutes.
  EXPECT_EQ(window->Ed_Interval->text(), "00:10:00");
  context = CLI_GetContext(CLI_SLOT_SCRIPT, "periodic.stop");
  EXPECT_EQ(CLI_ExecuteLine(context), 0);
  EXPECT_FALSE(window->Chk_TimerActive->isChecked());
  // The settings keep its visibility and place; restoring them shows and closes it.
  SaveWindowStatesToConfig();
  EXPECT_EQ(UConfig.PeriodicActionForm.Visible, 1);
  EXPECT_EQ(UConfig.CommandForm.Visible, 0);
  // Both values are the opposite of what is on screen, so restoring has to close one window and
  // show the other.
  UConfig.PeriodicActionForm.Visible = 0;
  UConfig.CommandForm.Visible = 1;
  RestoreWindowStatesFromConfig();
  EXPECT_FALSE(window->isVisible());
  EXPECT_TRUE(TCommandForm::Existing()->isVisible());
  // The window is already hidden here; closing it again still reports success because it exists.
  EXPECT_EQ(CloseWindowByNumber(WINDOW_PERIODIC_ACTIONS), 1);
  EXPECT_EQ(GetWindowState(WINDOW_PERIODIC_ACTIONS) & WINDOW_VISIBLE, 0);
}

}  // namespace
