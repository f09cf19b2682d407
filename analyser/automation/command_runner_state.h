// The command window's link to the interpreter's goto: the runner whose script is being run and
// the buffer of the script line last handed out.
#pragma once

class CommandRunner;

struct T_CommandRunnerState {
  CommandRunner* active;  // the runner of the line last started; null before any
  char line[256];         // CmdWin_GetScriptLine's result, overwritten by every call
};

extern T_CommandRunnerState CMDWIN_State;
