#include "analyser/streams/outputs/stream_outputs_state.h"

T_StreamOutputsState StreamOutputs_State;
