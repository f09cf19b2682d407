// The watch plotter's text export and import, the capture of its chart, and the interpreter
// component "plot". GUI thread.
#pragma once

#include <string>

#include "analyser/plots/plot_text.h"
#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_value.h"

// TextExportFlags bit values.
inline constexpr int WATCH_EXPORT_VISIBLE = 1;
inline constexpr int WATCH_EXPORT_MIN = 2;
inline constexpr int WATCH_EXPORT_MAX = 4;
inline constexpr int WATCH_EXPORT_AVG = 8;

// What the window offers to the component: its geometry (which: 0 left, 1 top, 2 width,
// 3 height); empty entries leave the window alone and read 0.
struct T_WatchWindowHooks {
  int (*Get)(int which) = nullptr;
  void (*Set)(int which, int value) = nullptr;
};
extern T_WatchWindowHooks WatchWindowHooks;

// The values to export from TextExportFlags (the maximum alone, and its bit added, when none is
// chosen).
int Watch_ExportValueFlags();
// The periodic export of the record just appended (appends a line; creates the file only when
// it is absent), its time in `timeFormat` (the export tab's field as it stands). 1 written, 0
// failed or no file name.
int Watch_ExportNewestRecord(const char* timeFormat);
// The menu export after its dialogs: to `name` (time tags expanded), with TextExportFlags.
int Watch_ExportToTextFile(const std::string& name, const char* timeFormat);
// The menu import after its dialog; gives the text of the message box.
std::string Watch_ImportTextFile(const std::string& name, const std::string& timeColumn,
                                 const char* timeFormat);
// Saves the chart (JPEG quality 0 .. 100, by the name's extension): 0 saved, -3 failed.
int Watch_CaptureToFile(const std::string& path, int quality);
// The interpreter component "plot".
int Watch_EvaluatePlotterFunction(T_CLI_Context* context, T_CLI_Value* value);
