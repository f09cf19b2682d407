// The watch plotter's stepping, its plot history and the scrolling into the past: plain
// functions over the module state, driven by the window (and by tests) with the time.
#pragma once

#include <string>

#include "analyser/plots/watch/watch_state.h"

// What a step does besides appending: the window draws and exports; empty entries do nothing.
struct T_WatchStepHooks {
  void (*Draw)() = nullptr;
  int (*ExportNewestRecord)() = nullptr;
  void (*RefreshControls)() = nullptr;
  void (*RefreshExportControls)() = nullptr;
  void (*ShowRunState)(bool running) = nullptr;
};
extern T_WatchStepHooks WatchStepHooks;

// The step driver (now: Unix seconds). Gives true when a step was due.
bool Watch_OnNewData(double now);
// The step and periodic-export interval starts anew: the next new data makes a step.
void Watch_ResetExportTimer();
// Appends pendingRecord (time now) to the history and starts the next interval with the live
// values.
void Watch_AppendRecord(double now);
// The slot of the oldest record in view.
int Watch_FirstVisibleSlot();
// Opens the plot file (a bare name lies in the data-files folder) with the channel and slot
// counts of the two edit texts, or a memory ring when the file cannot be used.
void Watch_OpenHistory(const std::string& path, const std::string& maxSamples,
                       const std::string& maxChannels);
// "Erase data memory": releases the history, deletes the plot file (a failure is logged) and
// opens it anew, empty.
void Watch_EraseData(const std::string& name, const std::string& maxSamples,
                     const std::string& maxChannels);
// The size of a plot file of the two edit texts ("-> filesize=... KB ..."); each flag tells
// whether its edit asks for too much (above 1000000 slots or 100 channels, or negative).
std::string Watch_FileSizeText(const std::string& maxSamples, const std::string& maxChannels,
                               bool* samplesTooLarge, bool* channelsTooLarge);
// Writes the header of a plot file back and releases the history.
void Watch_ReleaseHistory();
// Releases the history as the window closes or the program ends. A plot file that holds no
// record is removed: a window that was only opened leaves no file of some megabytes behind,
// while a file with records keeps them for the next run.
void Watch_CloseHistory();
// The history closed, at program start.
void Watch_ResetPlotHistory();
// The plot channel n (channel 0 outside 0 .. 99).
const T_PlotChannel* WatchPlot_GetChannelInfo(int n);
// The record of a time: the values being collected when it is at or after the newest record,
// else the history's record found for the time. 1 or 0.
int WatchPlot_GetRecordAtTime(double time, T_PlotRecord* record);
// The full path of a plot or export file name (analyser text; bare names lie in the data-files
// folder).
std::string Watch_DataFilePath(const std::string& name);
// The "Change plot file name" command with the chosen name: false, and the history unchanged,
// when the file exists, is not empty and does not begin as a plot file does.
bool Watch_ChangePlotFileName(const std::string& name, const std::string& maxSamples,
                              const std::string& maxChannels);
