// The watch tests' fixture: a fresh interpreter with "wv" and "plot", a data-files folder of
// the test's own, an injected clock and an empty watch state.
#pragma once

#include <cstdint>
#include <string>

#include "analyser/plots/watch/watch_state.h"
#include "analyser/scripting/cli_test_support.h"
#include "analyser/settings/settings_test_support.h"

// Pixels of a colour (0x00BBGGRR) in the rectangle of the bitmap.
int CountColour(const T_Bitmap& bitmap, const T_PlotRect& r, uint32_t colour);

// Entry n of the settings: title, expression and format.
void SetEntry(int n, const char* title, const char* expr, const char* format = "###0.0##");

class WatchTest : public InterpreterTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // The rows from the settings, evaluated once.
  void Load();
  // 10 ms ticks of the injected clock until `seconds` passed; gives the number of steps.
  int Tick(double seconds);
  const std::string& Result(int n) { return Watch.rows[n + 1].cells[WATCH_COL_RESULT]; }

  SettingsTestState settings;

 public:
  static int64_t clock_ns;  // the injected clock, ns since 1970
};
