// What the plot windows need from higher areas that may not be present: the main window's
// window list and new-spectrum flags, the circuit's taps and their names, and the measured
// frequency offset. An entry left empty gives the neutral answer named beside it.
#pragma once

#include <cstdint>

struct T_PlotsPeers {
  // Shows the application window of that number (the signal-path window is 5); nothing when
  // empty.
  void (*ShowWindowByNumber)(int number) = nullptr;
  // 1 while the window of that number is visible; 0 when empty.
  int (*IsWindowVisible)(int number) = nullptr;
  // Brings the next shown program window to the front; nothing when empty.
  void (*ShowNextWindow)() = nullptr;
  // The main window's new-spectrum flags (bit values 4 and 8) and their clearing; 0 when empty.
  int (*NewSpectrumFlags)() = nullptr;
  void (*ClearNewSpectrumFlags)() = nullptr;
  // The time of the newest main spectrum (Unix s), 0 when none or empty.
  double (*NewestSpectrumTime)() = nullptr;
  // 1 while the main waterfall shows watch channels beside its lines; 0 when empty.
  int (*WaterfallShowsWatchChannels)() = nullptr;
  // 1 when the tap is available with the current configuration; 1 when empty.
  int (*CheckTap)(int tap) = nullptr;
  // The short name of a tap ("L1" ...); "tap<n>" when empty.
  const char* (*TapShortName)(int tap) = nullptr;
  // Sets every bit of the main window's settings-change word; nothing when empty.
  void (*SetAllSettingsChanged)() = nullptr;
  // The frequency offset (Hz) measured by the frequency-offset calibration; 0 when empty.
  double (*FrequencyOffset)() = nullptr;
};

extern T_PlotsPeers PLOTS_Peers;

// The answers of the table, neutral where an entry is empty.
int PLOTS_CheckTap(int tap);
const char* PLOTS_TapShortName(int tap);
double PLOTS_FrequencyOffset();
