// What the calibration window asks of the modules above it (the circuit window's tap lists, the
// configuration dialog, the main window's start-up line) and of the chain (the periodic averager
// of the reconstructed pulse). The main window fills the entries at start-up; an entry left empty
// gives the neutral behaviour written beside it.
#pragma once

class QComboBox;
struct T_PeriodicAverager;

struct T_SRCalibWindowPeers {
  // Fills a source list with the taps of the mask and selects the tap (Circuit_FillSourceCombo).
  // Empty: the list stays empty.
  void (*FillSourceCombo)(QComboBox* box, int tapMask, int selectedTap) = nullptr;
  // The tap a source list entry names (Circuit_TapFromName), -1 for none. Empty: the tap of the
  // setting stays.
  int (*TapFromName)(const char* name) = nullptr;
  // Opens the configuration dialog on its page "Audio I/O". Empty: nothing happens.
  void (*ShowConfigAudioIo)() = nullptr;
  // The periodic averager that rebuilds the GPS pulse for its subtraction. Empty (or null): no
  // reconstructed pulse is drawn and its restart does nothing.
  T_PeriodicAverager* (*PulseAverager)() = nullptr;
  // A line on the start-up status line. Empty: not shown.
  void (*ShowStartupText)(const char* text) = nullptr;
};
extern T_SRCalibWindowPeers SRCalibWindowPeers;
