// Command lines and statements: statement sequences, labels, comments, errors with their texts,
// line marks and OnError; the built-in statements, the statement keywords, components named as
// statements and assignments; messages, queued events, exec and the result texts.

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <QTextEdit>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "analyser/common/clock.h"
#include "analyser/common/clock_source.h"
#include "analyser/testing/test_tools.h"
#include "analyser/common/widgets/widget_test_support.h"
#include "analyser/scripting/cli_command_test_support.h"
#include "analyser/scripting/cli_component_table.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_execute.h"
#include "analyser/scripting/cli_lexer.h"
#include "analyser/scripting/cli_messages.h"
#include "analyser/scripting/cli_peers.h"
#include "analyser/scripting/cli_queued_events.h"
#include "analyser/scripting/cli_state.h"
#include "analyser/scripting/cli_variables.h"
#include "analyser/settings/neighbour_types.h"
#include "analyser/settings/user_config.h"
#include "platform/files/scoped_env.h"
#include "platform/files/temp_folder.h"

extern char** environ;

namespace {

constexpr uint32_t I = CLI_TYPE_INT;
constexpr uint32_t F = CLI_TYPE_FLOAT;
constexpr uint32_t S = CLI_TYPE_STRING;

using ExecuteTest = CommandTest;

// The script of the running command window, for goto, labels and OnError.
std::vector<std::string> script;

const char* ScriptLine(T_CLI_Context*, int line) {
  return line >= 0 && line < static_cast<int>(script.size()) ? script[line].c_str() : nullptr;
}

// Runs the line as line `line` of a command window that has the script.
int RunInScript(const std::string& text, int line = 0, T_CLI_Context** used = nullptr) {
  T_CLI_Context* context = CLI_GetContext(CLI_SLOT_SCRIPT, text.c_str());
  context->cmd_window_line = line;
  context->get_line = ScriptLine;
  const int result = CLI_ExecuteLine(context);
  if (used) *used = context;
  context->get_line = nullptr;
  return result;
}

void ExpectVariable(const EvalResult& v, uint32_t type, double number) {
  EXPECT_EQ(v.error, CLI_OK);
  EXPECT_EQ(v.type, type);
  if (type == CLI_TYPE_INT) {
    EXPECT_EQ(v.integer, static_cast<int32_t>(number));
  } else if (type == CLI_TYPE_FLOAT) {
    EXPECT_DOUBLE_EQ(v.number, number);
  }
}

TEST_F(ExecuteTest, StatementsRunUntilTheLineEnds) {
  EXPECT_EQ(Run("a = 1 : b = a + 1 ; c = 3"), CLI_OK);
  ExpectVariable(Variable("a"), I, 1);
  ExpectVariable(Variable("b"), I, 2);
  EXPECT_EQ(Variable("c").error, CLI_ERR_VAR_NOT_FOUND);

  EXPECT_EQ(Run("x = 5 // comment"), CLI_OK);
  ExpectVariable(Variable("x"), I, 5);
  EXPECT_EQ(Run("REM x = 6"), CLI_OK);
  ExpectVariable(Variable("x"), I, 5);
  EXPECT_EQ(Run("x = 1 : REM : x = 2"), CLI_OK);  // only a ':' right behind REM continues
  ExpectVariable(Variable("x"), I, 2);
  EXPECT_EQ(Run("x = 3 : REM x = 4 : x = 5"), CLI_OK);
  ExpectVariable(Variable("x"), I, 3);
  EXPECT_EQ(Run("y := 2.5 : z = \"text\""), CLI_OK);
  ExpectVariable(Variable("y"), F, 2.5);
  EXPECT_EQ(Variable("z").text, "text");
  EXPECT_EQ(Run("; a comment line"), CLI_OK);
  EXPECT_EQ(Run(""), CLI_OK);
  EXPECT_EQ(Run("w = 1 : : w = 2"), CLI_ERR_SYNTAX);  // an empty statement between colons
  ExpectVariable(Variable("w"), I, 1);
}

TEST_F(ExecuteTest, AssignmentsAndTheirErrors) {
  const struct {
    const char* line;
    int result;
  } cases[] = {
      {"foo", CLI_ERR_SYNTAX},    // no keyword and no '='
      {"3 = x", CLI_ERR_SYNTAX},  // a statement that does not begin with a letter
      {"_x = 1", CLI_ERR_SYNTAX},
      {"a == 1", CLI_ERR_SYNTAX},  // a comparison is no assignment
      {"a = 1 +", CLI_ERR_EXPRESSION_TOO_COMPLEX},
      {"a = foo2", CLI_ERR_FUNC_UNKNOWN},
      {"a = (1", CLI_ERR_PARENTHESIS},
  };
  for (const auto& c : cases) EXPECT_EQ(Run(c.line), c.result) << c.line;

  EXPECT_EQ(Run("foo ="), CLI_OK);  // an empty expression leaves the new float 0
  ExpectVariable(Variable("foo"), F, 0.0);
  EXPECT_EQ(Run("s = \"abc\" : s = 2"), CLI_OK);  // the variable takes the result's type
  ExpectVariable(Variable("s"), I, 2);
  EXPECT_EQ(Run("n = 1 : n = n * 10 + n"), CLI_OK);
  ExpectVariable(Variable("n"), I, 11);

  // The 100 variable slots: the 101st name cannot be made.
  for (int i = 0; i < CLI_VARIABLE_SLOTS; i++) Run("v" + std::to_string(i) + " = 1");
  EXPECT_EQ(Run("one_too_many = 1"), CLI_ERR_OUT_OF_MEMORY);
  EXPECT_EQ(Run("v0 = 7"), CLI_OK);  // an existing one still takes values
}

TEST_F(ExecuteTest, IncAndDec) {
  EXPECT_EQ(Run("n = 5 : dec(n)"), CLI_OK);
  ExpectVariable(Variable("n"), I, 4);
  EXPECT_EQ(Run("inc(k)"), CLI_OK);  // created as a float
  ExpectVariable(Variable("k"), F, 1.0);
  EXPECT_EQ(Run("f = 0.5 : inc( f ) : inc(f)"), CLI_OK);
  ExpectVariable(Variable("f"), F, 2.5);
  EXPECT_EQ(Run("big = 2147483647 : inc(big)"), CLI_OK);  // an int wraps in 32 bits
  ExpectVariable(Variable("big"), I, -2147483648.0);
  EXPECT_EQ(Run("t = \"x\" : inc(t)"), CLI_OK);  // a string stays as it is
  EXPECT_EQ(Variable("t").text, "x");
  EXPECT_EQ(Run("inc k"), CLI_ERR_PARENTHESIS);
  EXPECT_EQ(Run("inc(k"), CLI_ERR_PARENTHESIS);
  EXPECT_EQ(Run("dec()"), CLI_ERR_SYNTAX);
  // In an expression the keyword does the same.
  EXPECT_EQ(Run("r = inc(k)"), CLI_OK);
  ExpectVariable(Variable("k"), F, 2.0);
}

TEST_F(ExecuteTest, LabelsAreSkippedAndMarked) {
  EXPECT_EQ(RunInScript("start: print 1", 3), CLI_OK);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "1");
  EXPECT_EQ(gutter.lines[3].flags, CLI_LINE_FLAG_LABEL);
  // Other sources do not mark, and a ':' followed by more than a blank is no label.
  EXPECT_EQ(Run("again: a = 2", CLI_SLOT_EVAL, 4), CLI_OK);
  ExpectVariable(Variable("a"), I, 2);
  EXPECT_EQ(gutter.lines[4].flags, 0);
  EXPECT_EQ(Run("b:=3"), CLI_OK);
  ExpectVariable(Variable("b"), I, 3);
}

TEST_F(ExecuteTest, FailingCommandWindowLineIsReportedAndMarked) {
  SetClock(1699920000.0 + 3 * 3600 + 4 * 60 + 5);  // 2023-11-14 03:04:05 UTC
  UConfig.Interpreter.MsgDisplay = 1;
  gutter.lines[6].flags = 0x100;  // a flag of the window that the line keeps
  EXPECT_EQ(Run("a = 1 : foo bar : a = 2", CLI_SLOT_SCRIPT, 6), CLI_ERR_SYNTAX);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0],
            "03:04:05 Error: syntax error  near \"foo bar : a = 2\" in cmd window line 7");
  EXPECT_STREQ(CLI_LastErrorText, "Error: syntax error  near \"foo bar : a = 2\"");
  ExpectVariable(Variable("a"), I, 1);  // no statement runs behind the failure
  EXPECT_EQ(gutter.lines[6].flags, 0x100 | CLI_LINE_FLAG_FAILED);
  EXPECT_EQ(gutter.lines[6].value, CLI_ERR_SYNTAX);

  // A handler's own text stays; without the display bits nothing is printed, but the line is
  // marked all the same.
  messages.clear();
  EXPECT_EQ(Run("p = peak(#15, 100)", CLI_SLOT_SCRIPT, 2), CLI_ERR_ARRAY_INDEX);
  EXPECT_EQ(messages[0], "03:04:05 Error: illegal spectrum channel (#5) in cmd window line 3");
  UConfig.Interpreter.MsgDisplay = 4;
  messages.clear();
  EXPECT_EQ(Run("foo", CLI_SLOT_SCRIPT, 8), CLI_ERR_SYNTAX);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(gutter.lines[8].value, CLI_ERR_SYNTAX);

  // Other sources are not reported; a conditional action and a macro name their place.
  UConfig.Interpreter.MsgDisplay = 2;
  EXPECT_EQ(Run("foo", CLI_SLOT_EVAL, 1), CLI_ERR_SYNTAX);
  EXPECT_TRUE(messages.empty());
  T_CLI_Context* context = CLI_GetContext(CLI_SLOT_SCRIPT, "x = (");
  context->cond_action_line = 11;
  CLI_ExecuteLine(context);
  context = CLI_GetContext(CLI_SLOT_SCRIPT, "x = (");
  CLI_ExecuteLine(context);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0],
            "03:04:05 Error: missing parenthesis  near \"x = (\" in cond action line 12");
  EXPECT_EQ(messages[1], "03:04:05 Error: missing parenthesis  near \"x = (\" in macro line");
}

TEST_F(ExecuteTest, OnErrorHandlesFailures) {
  UConfig.Interpreter.MsgDisplay = 1;
  script = {"OnError handled = 1", "foo"};
  EXPECT_EQ(RunInScript(script[0], 0), CLI_OK);
  EXPECT_EQ(RunInScript(script[1], 1), CLI_RESULT_HANDLED);
  ExpectVariable(Variable("handled"), I, 1);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("in cmd window line 2 (handled by OnError)"), std::string::npos);

  // The statement stays registered for the slot across lines and resets.
  messages.clear();
  T_CLI_Context* context = nullptr;
  EXPECT_EQ(RunInScript("OnError bar", 0, &context), CLI_OK);
  EXPECT_STREQ(context->on_error, "bar");
  EXPECT_EQ(RunInScript("foo", 1), CLI_ERR_SYNTAX);
  EXPECT_NE(messages[0].find("(not handled by OnError)"), std::string::npos);
  // Without the script's lines (get_line) OnError is not used.
  EXPECT_EQ(Run("foo"), CLI_ERR_SYNTAX);
  // At most 79 characters are kept.
  RunInScript("OnError " + std::string(100, 'x'), 0, &context);
  EXPECT_EQ(std::strlen(context->on_error), 79u);
  context->on_error[0] = '\0';
}

TEST_F(ExecuteTest, GotoFindsLabels) {
  script = {"a = 1", "  there: b = 2", "there:x", "there: c = 3", "there:"};
  T_CLI_Context* context = nullptr;
  EXPECT_EQ(RunInScript("goto there", 0, &context), CLI_RESULT_GOTO);
  EXPECT_EQ(context->goto_line, 3);  // no leading blanks; ':' then a blank or the end
  context->get_line = ScriptLine;
  EXPECT_EQ(CLI_FindLabel(context, "there"), 3);
  EXPECT_EQ(CLI_FindLabel(context, "a"), -1);
  context->get_line = nullptr;
  EXPECT_EQ(CLI_FindLabel(context, "there"), -1);  // without the script
  EXPECT_EQ(RunInScript("goto nowhere"), CLI_ERR_LABEL_NOT_FOUND);
  EXPECT_EQ(RunInScript("goto"), CLI_ERR_LABEL_NOT_FOUND);
  script = {"7up: a = 1"};
  EXPECT_EQ(RunInScript("goto 7up"), CLI_RESULT_GOTO);  // a label may begin with a digit
  EXPECT_EQ(RunInScript("goto _x"), CLI_ERR_LABEL_NOT_FOUND);
}

TEST_F(ExecuteTest, PrintWritesItsList) {
  EXPECT_EQ(Run("print 1, \"a\"; 2.5"), CLI_OK);
  EXPECT_EQ(Run("print(1, 2) : print \"tab\\there\""), CLI_OK);
  EXPECT_EQ(Run("print"), CLI_OK);
  ASSERT_EQ(messages.size(), 4u);
  EXPECT_EQ(messages[0], "1 a2.5");
  EXPECT_EQ(messages[1], "1 2");
  EXPECT_EQ(messages[2], "tab\there");  // escapes are read in print lists
  EXPECT_EQ(messages[3], "");
  EXPECT_EQ(Run("print foo"), CLI_ERR_FUNC_UNKNOWN);
  EXPECT_EQ(Run("print 1 2"), CLI_ERR_SYNTAX);
  const std::string half = "\"" + std::string(200, 'x') + "\"";
  EXPECT_EQ(Run("print " + half + ", " + half), CLI_ERR_STRING_TOO_LONG);  // 255 at most
  // Without the command window the texts are dropped.
  CLI_Peers.AddMessageLine = nullptr;
  EXPECT_EQ(Run("print 1"), CLI_OK);
}

TEST_F(ExecuteTest, StatementsOfOtherModules) {
  static int enbCalls;
  static int timerCalls;
  static std::string timerRest;
  enbCalls = timerCalls = 0;
  CLI_Peers.EvalEnbObject = [](T_CLI_Context* c, T_CLI_Value* v) {
    enbCalls++;
    if (v) CLI_SetFloatValue(v, 12.5);
    c->cursor += std::strlen(c->cursor);
    return 0;
  };
  CLI_Peers.ScriptTimersEval = [](T_CLI_Context* c, T_CLI_Value*) {
    timerCalls++;
    timerRest = c->cursor;
    c->cursor += std::strlen(c->cursor);
    return 0;
  };
  EXPECT_EQ(Run("enb.tv = 3"), CLI_OK);
  EXPECT_EQ(Run("timer2.start(5)"), CLI_OK);
  EXPECT_EQ(timerRest, "2.start(5)");  // the handler reads the timer's digit
  EXPECT_EQ(Run("e = enb.tv"), CLI_OK);
  ExpectVariable(Variable("e"), F, 12.5);
  EXPECT_EQ(enbCalls, 2);
  EXPECT_EQ(timerCalls, 1);
  EXPECT_EQ(Run("event(1)"), CLI_ERR_COMPONENT_UNKNOWN);  // the flag words are not there

  static int componentCalls;
  componentCalls = 0;
  CLI_RegisterHandler(CLI_HANDLER_SPECTRUM, [](T_CLI_Context* c, T_CLI_Value* v) {
    componentCalls += v ? 100 : 1;
    c->cursor += std::strlen(c->cursor);
    return 0;
  });
  EXPECT_EQ(Run("sp.ampl = 3"), CLI_OK);
  EXPECT_EQ(Run("spectrum.ampl = 3"), CLI_OK);
  EXPECT_EQ(componentCalls, 2);  // as statements: without a value
  EXPECT_EQ(Run("wave.x = 1"), CLI_ERR_COMPONENT_UNKNOWN);
}

TEST_F(ExecuteTest, LineAndModuleKeywords) {
  const struct {
    int condLine;
    int cmdLine;
    double line;
    const char* module;
  } cases[] = {
      {-1, -1, -1, "unknown"},
      {-1, 4, 5, "Command Window"},
      {7, 4, 7, "Conditional Actions"},
  };
  for (const auto& c : cases) {
    T_CLI_Context* context = CLI_GetContext(CLI_SLOT_SCRIPT, "l = __LINE__ : m = __MODULE__");
    context->cond_action_line = c.condLine;
    context->cmd_window_line = c.cmdLine;
    EXPECT_EQ(CLI_ExecuteLine(context), CLI_OK);
    ExpectVariable(Variable("l"), I, c.line);
    EXPECT_EQ(Variable("m").text, c.module);
  }
  EXPECT_EQ(Run("__LINE__"), CLI_OK);  // as a statement it does nothing
}

TEST_F(ExecuteTest, QueuedEvents) {
  SetClock(2000.0);
  EXPECT_EQ(Run("queue_event(now + 5, 0)"), CLI_OK);
  EXPECT_EQ(CLI_State.queuedEventTimes[0], 2005.0);
  EXPECT_EQ(Run("queue_event(2005, 0)"), CLI_OK);  // the same time is not queued twice
  EXPECT_EQ(CLI_State.queuedEventTimes[1], 0.0);
  EXPECT_EQ(Run("q = queued_event"), CLI_OK);
  ExpectVariable(Variable("q"), I, 0);
  SetClock(2005.0);
  EXPECT_EQ(Run("q = queued_event : r = queued_event"), CLI_OK);
  ExpectVariable(Variable("q"), I, 1);
  ExpectVariable(Variable("r"), I, 0);

  for (int i = 0; i < CLI_QUEUED_EVENTS + 2; i++)
    EXPECT_EQ(Run("queue_event(" + std::to_string(3000 + i) + ", 0.5)"), CLI_OK);
  EXPECT_EQ(CLI_State.queuedEventTimes[CLI_QUEUED_EVENTS - 1],
            3009.0);  // the last ones are dropped
  // A time is not queued while the one t2 before it still is (a repeating event).
  SetClock(4000.0);
  EXPECT_EQ(CLI_TakeDueQueuedEvent(), 1);
  EXPECT_EQ(Run("queue_event(5010, 10) : queue_event(5020, 10) : queue_event(5030, 10)"), CLI_OK);
  EXPECT_EQ(CLI_State.queuedEventTimes[0], 5010.0);
  EXPECT_EQ(CLI_State.queuedEventTimes[1], 5030.0);
  const struct {
    const char* line;
    int result;
  } errors[] = {
      {"queue_event 1, 2", CLI_ERR_PARENTHESIS},
      {"queue_event(1; 2)", CLI_ERR_ARG_MISSING},
      {"queue_event(1, 2", CLI_ERR_PARENTHESIS},
      {"queue_event(foo, 2)", CLI_ERR_FUNC_UNKNOWN},
  };
  for (const auto& c : errors) EXPECT_EQ(Run(c.line), c.result) << c.line;
}

TEST_F(ExecuteTest, SimpleStatements) {
  static int beeps;
  static int terminates;
  static std::vector<int> tones;
  beeps = terminates = 0;
  tones.clear();
  CLI_Peers.Beep = [] { beeps++; };
  CLI_Peers.RequestTerminate = [] { terminates++; };
  CLI_Peers.SoundTone = [](int f) { tones.push_back(f); };
  EXPECT_EQ(Run("click : terminate"), CLI_OK);
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(terminates, 1);
  EXPECT_EQ(Run("sound(440.7, 1.5)"), CLI_OK);
  EXPECT_EQ(CLI_State.soundDuration_ms, 1500);
  EXPECT_EQ(Run("sound 1000"), CLI_OK);
  EXPECT_EQ(CLI_State.soundDuration_ms, 1500);  // without seconds the duration stays
  EXPECT_EQ(tones, (std::vector<int>{440, 1000}));
  EXPECT_EQ(Run("sound(\"a\")"), CLI_ERR_TYPE_CONFLICT);

  EXPECT_EQ(Run("rdf_angle_offset = 30 + 5"), CLI_OK);
  EXPECT_EQ(RdfSettings.AngleOffset, 35);
  EXPECT_EQ(Run("rdf_angle_offset := -12.7"), CLI_OK);
  EXPECT_EQ(RdfSettings.AngleOffset, -12);
  EXPECT_EQ(Run("rdf_angle_offset 30"), CLI_ERR_SYNTAX);
  EXPECT_EQ(Run("rdf_angle_offset = \"a\""), CLI_ERR_TYPE_CONFLICT);
  EXPECT_EQ(Run("rdf_angle_offset = foo"), CLI_ERR_FUNC_UNKNOWN);
  EXPECT_EQ(RdfSettings.AngleOffset, -12);
  RdfSettings.AngleOffset = 0;
}

TEST_F(ExecuteTest, SetSystemTime) {
  static std::vector<int64_t> set;
  set.clear();
  static const T_ClockSource clock = {
      [] { return int64_t{1000} * 1000000000; },
      [] { return int64_t{0}; },
      [] { return int64_t{0}; },
      [](int64_t ns) {
        set.push_back(ns);
        return 1;
      },
  };
  TIM_SetClockSource(&clock);
  TIM_SystemClockSettingEnabled = 1;
  EXPECT_EQ(Run("SetSystemTime(1700000000.25)"), CLI_OK);
  ASSERT_EQ(set.size(), 1u);
  EXPECT_EQ(set[0], 1700000000250000000LL);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(Run("SetSystemTime(\"a\")"), CLI_ERR_TYPE_CONFLICT);

  // Refused (setting the clock is off): reported, but no error of the line; at most 100 times.
  TIM_SystemClockSettingEnabled = 0;
  for (int i = 0; i < 120; i++) EXPECT_EQ(Run("SetSystemTime(now)"), CLI_OK);
  ASSERT_FALSE(messages.empty());
  EXPECT_LE(messages.size(), 200u);
  EXPECT_NE(messages[0].find("SetSystemTime could not set date and time !"), std::string::npos);
  EXPECT_NE(messages[1].find("Running the program 'as admin' may fix this."), std::string::npos);
  messages.clear();
  EXPECT_EQ(Run("SetSystemTime(now)"), CLI_OK);
  EXPECT_TRUE(messages.empty());
}

TEST_F(ExecuteTest, SendGoesToOtherWindows) {
  struct Sent {
    std::string windowClass;
    long handle;
    std::string type;
    std::string text;
  };
  static std::vector<Sent> sent;
  static int answer;
  sent.clear();
  answer = 0;
  CLI_Peers.SendIpcMessage = [](const char* windowClass, long handle, const char* type,
                                const char* text) {
    sent.push_back({windowClass ? windowClass : "(none)", handle, type, text});
    return answer;
  };
  EXPECT_EQ(Run("send(\"TAudalyx\", \"x=\", 1 + 1)"), CLI_OK);
  EXPECT_EQ(Run("send 12345, \"hi\""), CLI_OK);
  EXPECT_EQ(Run("send(99.9, \"a\";\"b\")"), CLI_OK);
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0].windowClass, "TAudalyx");
  EXPECT_EQ(sent[0].type, "CLEC");
  EXPECT_EQ(sent[0].text, "x= 2");
  EXPECT_EQ(sent[1].windowClass, "(none)");
  EXPECT_EQ(sent[1].handle, 12345);
  EXPECT_EQ(sent[2].handle, 99);
  EXPECT_EQ(sent[2].text, "ab");
  EXPECT_TRUE(messages.empty());

  answer = -26;
  EXPECT_EQ(Run("send(\"Other\", 1) : send(7, 1) : send(7.5, 1)"), CLI_OK);
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_NE(messages[0].find("Failed to send message to window-class \"Other\""),
            std::string::npos);
  EXPECT_NE(messages[1].find("Failed to send message to window-handle #7"), std::string::npos);
  EXPECT_NE(messages[2].find("Failed to send message to (float) window-handle #7"),
            std::string::npos);
  EXPECT_EQ(Run("send(\"Other\")"), CLI_ERR_ARG_MISSING);
  EXPECT_EQ(Run("send(foo, 1)"), CLI_ERR_FUNC_UNKNOWN);

  messages.clear();
  sent.clear();
  EXPECT_EQ(Run("send(\"TAudalyx\", 1)", CLI_SLOT_REMOTE), CLI_ERR_REMOTE_DENIED);
  EXPECT_TRUE(sent.empty());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("Remote call to \"send\" forbidden"), std::string::npos);
}

bool WaitForFile(const std::string& path) {
  for (int i = 0; i < 500; i++) {
    struct stat status;
    if (stat(path.c_str(), &status) == 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST_F(ExecuteTest, ExecStartsProgramsWithoutAShell) {
  // Quotes keep a word together; shell characters mean nothing.
  const std::string line = "touch \\\"" + data.file("a b") + "\\\" " + data.file("c;d|e");
  EXPECT_EQ(Run("exec(\"" + line + "\")"), CLI_OK);
  EXPECT_TRUE(WaitForFile(data.file("a b")));
  EXPECT_TRUE(WaitForFile(data.file("c;d|e")));

  {
    // A PATH of the test's own: an inherited one may hold folders this user may not search.
    const platform::files::TempFolder programs;
    const platform::files::ScopedEnv path("PATH", programs.path().c_str());
    EXPECT_EQ(Run("exec(\"no_such_program_here x\")"), CLI_ERR_EXEC_FAILED);
    EXPECT_STREQ(CLI_LastErrorText, "No such file or directory");
  }
  EXPECT_EQ(Run("exec(\"" + data.path() + "\")"), CLI_ERR_EXEC_FAILED);  // a folder
  EXPECT_STREQ(CLI_LastErrorText, "Permission denied");
  EXPECT_EQ(Run("exec(\"\")"), CLI_ERR_EXEC_FAILED);
  EXPECT_EQ(Run("exec \"touch x\""), CLI_ERR_ARG_MISSING);
  EXPECT_EQ(Run("exec(\"touch x\""), CLI_ERR_PARENTHESIS);

  // The HTTP server's requests start nothing, and say nothing about it.
  EXPECT_EQ(Run("exec(\"touch " + data.file("remote") + "\")", CLI_SLOT_REMOTE), CLI_OK);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  struct stat status;
  EXPECT_NE(stat(data.file("remote").c_str(), &status), 0);
}

// The reason the system's own program start gives for `program` with the PATH in force, "" when
// it starts.
std::string SystemReason(const std::string& program) {
  std::vector<char*> argv{const_cast<char*>(program.c_str()), nullptr};
  pid_t pid = 0;
  const int result = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
  if (result != 0) return std::strerror(result);
  waitpid(pid, nullptr, 0);
  return "";
}

TEST_F(ExecuteTest, ExecGivesTheReasonTheSystemGivesForAProgramNotFound) {
  // PATH folders: an empty one, one where the program may not be run, one this user may not
  // search (root may).
  const platform::files::TempFolder folders;
  for (const char* folder : {"empty", "plain", "closed"})
    ASSERT_EQ(mkdir(folders.file(folder).c_str(), 0755), 0);
  WriteWholeFile(folders.file("plain/no_such_program_here"), "#!/bin/sh\n");
  ASSERT_EQ(chmod(folders.file("closed").c_str(), 0), 0);
  const std::vector<std::vector<std::string>> paths = {
      {"empty"}, {"plain"}, {"closed"}, {"closed", "empty"}, {"empty", "plain"}};
  for (const std::vector<std::string>& names : paths) {
    std::string path;
    for (const std::string& name : names) path += (path.empty() ? "" : ":") + folders.file(name);
    SCOPED_TRACE(path);
    const platform::files::ScopedEnv scoped("PATH", path.c_str());
    const std::string reason = SystemReason("no_such_program_here");
    ASSERT_NE(reason, "");
    EXPECT_EQ(Run("exec(\"no_such_program_here\")"), CLI_ERR_EXEC_FAILED);
    EXPECT_EQ(CLI_LastErrorText, reason);
  }
  chmod(folders.file("closed").c_str(), 0755);  // so that the folder can be removed
}

TEST_F(ExecuteTest, ExecWithXYZ) {
  T_CLI_Context* context = CLI_GetContext(11, "r = x + y * z : s = \"a\\tb\"");
  context->string_mode = CLI_STRING_ESCAPES;
  EXPECT_EQ(CLI_ExecWithXYZ(context, 1, 2, 3), CLI_OK);
  ExpectVariable(Variable("r"), F, 7.0);
  EXPECT_EQ(Variable("s").text, "a\\tb");  // string mode 2: only \" and \\ are escapes
}

TEST_F(ExecuteTest, ResultTexts) {
  const struct {
    const char* text;
    int error;
    const char* result;
  } cases[] = {
      {"1 + 1", CLI_OK, "2"},
      {"1.0 / 3", CLI_OK, "0.333333333333"},
      {"2.5e20", CLI_OK, "2.5e+20"},
      {"\"ab\" + \"c\"", CLI_OK, "abc"},
      {"", CLI_OK, "<VOID result>"},
      {"foo", CLI_ERR_FUNC_UNKNOWN, "ERROR: 'foo' is unknown"},
      {"1 / 0", CLI_ERR_DIV_BY_ZERO, "ERROR: divide by zero"},
  };
  for (const auto& c : cases) {
    char result[64];
    EXPECT_EQ(CLI_EvalToResultText(c.text, result, sizeof result), c.error) << c.text;
    EXPECT_STREQ(result, c.result) << c.text;
  }
  char small[6];
  CLI_EvalToResultText("\"abcdefgh\"", small, sizeof small);
  EXPECT_STREQ(small, "abcde");
}

TEST_F(ExecuteTest, MessagesAreStampedAndCut) {
  SetClock(86400.0 * 20000 + 23 * 3600 + 59 * 60 + 58.9);
  CLI_PrintTimestamped(13, 0, "value %d", 42);
  CLI_PrintTimestamped(13, 0, "%s", std::string(400, 'y').c_str());
  CLI_PrintMessage(13, 0, "%s", std::string(3000, 'z').c_str());
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[0], "23:59:58 value 42");
  EXPECT_EQ(messages[1].size(), 300u);
  EXPECT_EQ(messages[2].size(), 2047u);
}

TEST_F(ExecuteTest, EditorLines) {
  EnsureWidgetApplication();
  QTextEdit edit;
  edit.setPlainText("first line\n\n" + QString(300, 'x'));
  char text[300] = "unchanged";
  EXPECT_EQ(CLI_GetEditLineText(&edit, 0, text, sizeof text), 1);
  EXPECT_STREQ(text, "first line");
  EXPECT_EQ(CLI_GetEditLineText(&edit, 1, text, sizeof text), 0);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(CLI_GetEditLineText(&edit, 2, text, sizeof text), 1);
  EXPECT_EQ(std::strlen(text), 255u);
  EXPECT_EQ(CLI_GetEditLineText(&edit, 9, text, sizeof text), 0);
  EXPECT_EQ(CLI_GetEditLineText(nullptr, 0, text, sizeof text), 0);
}

}  // namespace
