/*
 * Puts the watch list and plotter into a known state before each test and drives them on a clock
 * that moves only when a test moves it. The plotter's state and the settings are globals that
 * outlive a test, so SetUp resets them. Tests then fill entries, load them and advance time with
 * Tick.
 */
#include "analyser/plots/watch/watch_test_support.h"

#include <cmath>
#include <cstdio>

#include "analyser/common/clock.h"
#include "analyser/common/clock_source.h"
#include "analyser/plots/plot_test_support.h"
#include "analyser/plots/watch/watch_export.h"
#include "analyser/plots/watch/watch_list.h"
#include "analyser/plots/watch/watch_plotter.h"
#include "analyser/scripting/cli_component_table.h"
#include "analyser/settings/user_config.h"

int64_t WatchTest::clock_ns = 0;

namespace {
int64_t ReadTestClock() { return WatchTest::clock_ns; }
int64_t CounterFrequency() { return 1000000000; }
const T_ClockSource kTestClock{ReadTestClock, ReadTestClock, CounterFrequency, nullptr};
}  // namespace

// The right and bottom edges are exclusive: a rectangle from row to row + 1 counts one pixel row,
// and an empty one gives 0.
int CountColour(const T_Bitmap& bitmap, const T_PlotRect& r, uint32_t colour) {
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) n += PixelColour(bitmap, x, y) == colour ? 1 : 0;
  return n;
}

// Writes only to the settings, cutting texts that exceed their fields; Load() then brings them
// into the list and evaluates it.
void SetEntry(int n, const char* title, const char* expr, const char* format) {
  T_WatchChannel& e = UConfig.Watch.Channels[n];
  std::snprintf(e.Title, sizeof e.Title, "%s", title);
  std::snprintf(e.Expr, sizeof e.Expr, "%s", expr);
  std::snprintf(e.Form, sizeof e.Form, "%s", format);
  e.ShowWhat = 7;
  e.PenDisplayStyle = 2;
  e.PenWidth = 1;
}

void WatchTest::SetUp() {
  InterpreterTest::SetUp();
  CLI_RegisterHandler(CLI_HANDLER_WATCH, Watch_EvaluateWvFunction);
  CLI_RegisterHandler(CLI_HANDLER_PLOT, Watch_EvaluatePlotterFunction);
  clock_ns = int64_t{1700000000} * 1000000000;
  TIM_SetClockSource(&kTestClock);
  Watch_ReleaseHistory();
  Watch_ResetPlotHistory();
  WatchList_Init();
  Watch.stepInterval = 1.0;
  Watch.lastStepTime = 0.0;
  Watch.newestRecordTime = 0.0;
  Watch.pastPercent = 0;
  Watch.selectedChannel = 0;
  Watch.curveWidth = 500;
  Watch.plot.nChannels = 6;
  Watch.windowClosed = true;
  Watch.chart = T_Bitmap();
  UConfig.Watch.Running = 1;
  UConfig.Watch.ColumnSeparator = 9;
  WatchStepHooks = T_WatchStepHooks{};
}

void WatchTest::TearDown() {
  Watch_ReleaseHistory();
  WatchStepHooks = T_WatchStepHooks{};
  TIM_SetClockSource(nullptr);
  InterpreterTest::TearDown();
}

void WatchTest::Load() {
  WatchList_LoadFromSettings();
  WatchList_UpdateResults(true);
}

// Advances in 10 ms ticks and returns how many of them made a step. Rounding keeps the tick count
// exact: 0.99 s gives 99 ticks even if the product falls just below 99.
int WatchTest::Tick(double seconds) {
  int steps = 0;
  for (long i = 0; i < std::lround(seconds * 100); ++i) {
    clock_ns += 10000000;
    if (Watch_OnNewData(TIM_GetCurrentUTC_sec())) ++steps;
  }
  return steps;
}
