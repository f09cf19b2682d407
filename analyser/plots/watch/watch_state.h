// The watch list and its plotter: one state record for the whole module, GUI thread only. Other
// parts of the program read liveValues and the plot records without a lock.
#pragma once

#include <cstdint>
#include <string>

#include "analyser/common/bitmap.h"
#include "analyser/plots/plot_descriptor.h"
#include "analyser/plots/plot_history.h"
#include "analyser/plots/plot_sample.h"
#include "analyser/plots/plot_sample_array.h"

inline constexpr int WATCH_CHANNELS = 100;
inline constexpr int WATCH_EVAL_SLOT = 12;

// Columns of the watch list.
enum T_WatchColumn : int {
  WATCH_COL_NR,
  WATCH_COL_TITLE,
  WATCH_COL_EXPR,
  WATCH_COL_RESULT,
  WATCH_COL_FORMAT,
  WATCH_COL_MIN,
  WATCH_COL_MAX,
  WATCH_COLUMNS
};

// One row of the list as the grid shows it (row r from 1 is entry r - 1).
struct T_WatchRow {
  std::string cells[WATCH_COLUMNS];
};

struct T_WatchState {
  double liveValues[WATCH_CHANNELS] = {};  // newest numeric result of each entry
  int32_t liveUnits[WATCH_CHANNELS] = {};  // result_unit of each entry; -1 none
  T_PlotRecord pendingRecord{};            // min, max, avg of each channel since the last step
  T_Plot plot{};
  double stepInterval = 1.0;  // seconds per plotter step
  double lastStepTime = 0.0;
  double avgCount = 0.0;                // evaluations averaged into pendingRecord
  T_WatchRow rows[WATCH_CHANNELS + 1];  // row 0 holds the headers
  int rowCount = 0;                     // grid rows, headers included
  int selectedChannel = 0;
  int busy = 0;
  bool headersSet = false;
  bool settingsChanged = false;
  bool forceUpdate = false;
  bool redrawNeeded = false;
  bool refreshControls = false;
  bool refreshExportControls = true;
  // The plotter.
  T_PlotHistory history{};
  std::string historyFile;  // the plot file the history lives in; empty for a memory ring
  double newestRecordTime = 0.0;
  int pastPercent = 0;
  bool windowClosed = true;
  int curveWidth = 0;         // pixels of the curve area (one record a column)
  int runningShown = -1;      // the run state the menu and tab show (1 running); -1 none yet
  int newSpectrum = 0;        // new-spectrum flags seen at this update
  CPlotSampleArray drawRow;   // the one-row array each record is drawn from
  T_Bitmap chart;             // the chart as drawn last (captures copy it); null before the first
  int64_t drawStopwatch = 0;  // restarted after every drawing
  // The cursor read-outs.
  int cursorMode = 0;  // 0 off, 1 normal, 2 tracking, 3 gradient
  int lastMouseX = 0, lastMouseY = 0;
  bool gradientActive = false;  // the first point of a gradient is set
  bool readoutRedraw = false;   // a read-out point moved: the chart should be drawn again
  int gradientChannel = 0, gradientDiagram = 0;
  double gradientTime1 = 0.0, gradientValue1 = 0.0;  // the first point (clicked)
  double gradientTime2 = 0.0, gradientValue2 = 0.0;  // the second point (under the mouse)
};

extern T_WatchState Watch;
