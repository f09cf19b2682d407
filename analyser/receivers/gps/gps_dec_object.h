// The interpreter object "gps_dec" (also "dpg"): its member "time" gives the Unix time of the
// last GPS fix. Read-only.
#pragma once

struct T_CLI_Context;
struct T_CLI_Value;

int EvalGpsDecObject(T_CLI_Context* context, T_CLI_Value* value);

// Registers the object with the interpreter and the decoder's position with the sound thread.
void GpsDec_RegisterWithPeers();
