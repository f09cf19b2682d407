// The interpreter object `wave`: the audio file player and the recorder. wave.fname_in,
// wave.play, wave.pause, wave.record, wave.recorded_kByte, wave.rd_info, wave.wr_info,
// wave.wr_info_header and wave.stop; without the main window every name gives -3.
#pragma once

#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_value.h"

// The handler (CLI_ComponentHandler form); the cursor stands behind "wave" and its point.
int EvalWaveObject(T_CLI_Context* context, T_CLI_Value* value);
