// Remote control of the outside SpectraVue program through its registered message
// "SpectraVueExtMsg": the interpreter object "svc." sends values and commands (posted to every
// endpoint), SpectraVue's notifications (code with bit 31) update the values kept here.
#pragma once

#include <cstdint>

#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_value.h"

inline constexpr int SVC_VALUES = 8;

struct T_SvcState {
  uint32_t uiMsg = 0;  // the registered message number; 0 before SVC_Init
  int32_t Values[SVC_VALUES] = {};
};
extern T_SvcState SvcState;

void SVC_Init();
// Posts (code, value) to every endpoint; 1 when it could be posted.
int SVC_PostCommand(int code, int value);
// A notification: with bit 31 of wParam, codes 80, 96, 112, 113, 128 store lParam. Gives 0.
int SVC_OnMessage(uint64_t wParam, int64_t lParam);
// The interpreter's handler of the component "svc".
int EvalSvcObject(T_CLI_Context* context, T_CLI_Value* value);
