// The watch list: evaluates every entry in context slot 12, formats the results, keeps the live
// values and collects each channel's minimum, maximum and average between two plotter steps.
#pragma once

#include "analyser/plots/watch/watch_state.h"
#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_value.h"

// Live values 0, units -1, the plot's defaults, an empty pending record.
void WatchList_Init();
// Fills the rows from the entries of the settings (title, expression, format, scale range).
void WatchList_LoadFromSettings();
// Stores the rows into the entries of the settings (with their byte limits).
void WatchList_SaveToSettings();
// Evaluates every entry; rebuild sets the headers and the row count again.
void WatchList_UpdateResults(bool rebuild);
// names[n] of the plot from entry n's title ('@': a string expression).
void WatchList_UpdateChannelName(int n);
// The first of the first nChannels channels named "date", "time" or "date_time" (any case), -1.
int Watch_FindTimeChannel();
// The interpreter component "wv": reads and sets live values by entry title.
int Watch_EvaluateWvFunction(T_CLI_Context* context, T_CLI_Value* value);
// Renumbers the "Nr" column after rows were moved and evaluates again.
void WatchList_RowsMoved();
