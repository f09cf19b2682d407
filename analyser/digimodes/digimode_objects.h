// The interpreter objects `digimode` ("di") and `dgps`: scripts read and set the parameters of
// digital-mode channel 0, read its received text and send text; and read the differential GPS
// corrections of a channel's RTCM decoder. Assignments change the channel under its lock. A
// request of the HTTP server (slot 16) may not transmit, switch the channel or tune it (-29).
#pragma once

#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_value.h"

int EvalDigimodeObject(T_CLI_Context* context, T_CLI_Value* value);
int EvalDgpsObject(T_CLI_Context* context, T_CLI_Value* value);

// Registers both handlers with the interpreter.
void Digimode_RegisterWithInterpreter();
