// The time-domain scope's engine: reads both scope buffers in step, converts the samples to
// percent of full scale (or amplitude and phase), runs the trigger, averages per display column
// and fills the display arrays. GUI thread; the window's timer drives it.
#pragma once

#include "analyser/plots/scopes/tds_state.h"
#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_value.h"

// DispBufSamples when above 0, else TDS_GetScreenSamples; at most 200000.
int TDS_GetDisplayBufferSize();
// Plot width x 100 / HorzScalePercent (100 % below 0.01), the fraction dropped.
int TDS_GetScreenSamples();
// 2 in X/Y mode, 1 in vector mode, else NrOfChannels; limited to 1 .. 2.
int TDS_GetChannelsUsed();
// Sets the buffers up again when something they depend on changed (or force); 1 when it did.
int TDS_ApplySettings(int force);
// Display arrays and ring sized and cleared, filters re-created, phases and fill positions 0.
void TDS_ResetBuffers();
// Every averaging filter starts afresh.
void TDS_ClearFilters();
// Channel taps that are not available become usable ones (before presets).
void TDS_CheckTaps();
// One timer tick of acquisition; 1 when a display array was completed.
int TDS_Acquire();
// Arming (state 1) clears autoCount.
void TDS_SetTriggerState(int state);
// Filters and arrays freed, sizes 0 (the window closes).
void TDS_Release();
// The buffer of a channel (0 or 1) that the scope reads.
T_BigBufferRef* TDS_BufferRef(int channel);
// The buffers the scope reads (null: the sound module's buffers 5 and 6).
void TDS_SetBuffers(T_BigBufferRef* channel1, T_BigBufferRef* channel2);
// The interpreter component "tds.".
int TDS_EvaluateFunction(T_CLI_Context* context, T_CLI_Value* value);
