// The predefined digital modes: each entry fills the configuration dialog's values (nothing
// reaches the channel before OK or Apply) and says what it wants of the main window. GUI thread.
#pragma once

#include <string>
#include <vector>

#include "analyser/digimodes/windows/terminal_dialog_values.h"

struct T_PresetResult {
  std::string status;             // for the dialog's status bar (may be empty)
  int offer_dot_time = 0;         // slow modes: offer the main window a matching preset for this n
  bool apply_pmt_preset = false;  // parallel MT Hell: quick preset 2 around the TX centre
};

struct T_DigimodePreset {
  const char* caption;  // the menu item
  T_PresetResult (*apply)(T_DialogValues& values);
};
// The menu in order, submenus flattened.
const std::vector<T_DigimodePreset>& Digimode_Presets();
// The entry by its caption, or null.
const T_DigimodePreset* Digimode_FindPreset(const std::string& caption);

// Whether the main window suits the dot time n as it stands, and the quick preset it would get
// (0 for no offer): rate is the input's nominal rate, bin the first analyser's resolution (Hz),
// orientation the display orientation, scroll the waterfall scroll time (s).
int Digimode_MainPresetFor(int n, double rate, double bin, int orientation, double scroll,
                           bool* suited);
