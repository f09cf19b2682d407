// Command lines: statements separated by ':', with an optional label in front and a comment
// (';' or "//") behind. CLI_ExecuteLine runs a line from the context's cursor, reports a failing
// line of the command window with its line number and runs the slot's OnError statement;
// CLI_ExecuteStatement runs one statement: a statement keyword, a built-in statement, a component
// named as a statement, or the assignment of an expression to a user variable.
#pragma once

#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_value.h"

// Results of a statement besides 0 and the negative error codes.
inline constexpr int CLI_RESULT_GOTO = 2;     // goto chose a new line: the context's goto_line
inline constexpr int CLI_RESULT_HANDLED = 3;  // an error was handled by the OnError statement

// Gutter flags of the command window's lines.
inline constexpr int CLI_LINE_FLAG_LABEL = 0x4;
inline constexpr int CLI_LINE_FLAG_FAILED = 0x10;

// Runs the line at the cursor (of the command-window line cmd_window_line, when that is 0 or
// more); gives the result of the last statement run. Statements run while each gives 0 and a
// ':' follows; REM ends the line (unless a ':' follows it directly).
int CLI_ExecuteLine(T_CLI_Context* context);

// string_mode 2 and the arguments x, y and z, then CLI_ExecuteLine.
int CLI_ExecWithXYZ(T_CLI_Context* context, double x, double y, double z);

// One statement at the cursor: 0, an error, CLI_RESULT_GOTO; -1 for a statement that begins
// with anything but a letter, 0 for an empty one.
int CLI_ExecuteStatement(T_CLI_Context* context);

// A statement keyword (CLI_STMT_...) as a statement (null value) or in an expression: enb, event
// and timerN go to their modules' handlers (-7 without them), inc and dec to
// CLI_IncDecVariable, __LINE__ and __MODULE__ give the line and the source being run.
int CLI_EvalStatementKind(int kind, T_CLI_Context* context, T_CLI_Value* value);

// inc(name) and dec(name): '(' and ')' are required (-9), the variable is created as a float
// when it does not exist (-1 without a name); an int or float variable changes by the step.
int CLI_IncDecVariable(T_CLI_Context* context, int step);

// The index of the first line of the running script (get_line) that begins with the name,
// directly followed by ':' and a character of code 32 or less; -1 when there is none.
int CLI_FindLabel(T_CLI_Context* context, const char* name);

// exec(command line): starts the program with the words of the line as its arguments, without a
// shell and without waiting for it. -5 without '(', -9 without ')', -20 with the system's reason
// in CLI_LastErrorText when it cannot be started; from the HTTP server's slot nothing is started.
int CLI_ExecCommand(T_CLI_Context* context);
