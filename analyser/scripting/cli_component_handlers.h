// The component handlers that the interpreter provides for work that lies in other modules (the
// web-stream input, the browser and the program folder, the frequency counter, the edit box,
// the rig control, the receivers' tuning and the PTT port); they reach those modules through
// CLI_Peers. Each has the CLI_ComponentHandler form, the cursor behind its keyword. Requests of
// the HTTP server (slot 16) may not reach outside the program: browse, rct.send, the PTT port's
// outputs and edit give -29 there, rct.freq= and sdr.freq= unless the server's option 0x1000
// allows tuning.
#pragma once

#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_value.h"

inline constexpr int CLI_HTTP_OPTION_REMOTE_TUNING = 0x1000;

int CLI_EvalStreamObject(T_CLI_Context* context, T_CLI_Value* value);
int CLI_EvalSystemObject(T_CLI_Context* context, T_CLI_Value* value);
int CLI_EvalCounterObject(T_CLI_Context* context, T_CLI_Value* value);
int CLI_EditVariable(T_CLI_Context* context, T_CLI_Value* value);
int CLI_EvalRctObject(T_CLI_Context* context, T_CLI_Value* value);
int CLI_EvalSdrObject(T_CLI_Context* context, T_CLI_Value* value);
int CLI_EvalPttPortObject(T_CLI_Context* context, T_CLI_Value* value);

// Registers the seven handlers.
void CLI_RegisterComponentHandlers();

// True when the request may tune: not from the HTTP server, or with its remote-tuning option.
bool CLI_MayTune(const T_CLI_Context* context);
