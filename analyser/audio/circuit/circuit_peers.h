// What the circuit model asks of the circuit window, which fills these entries when it is made.
// An empty entry gives the neutral answer written beside it.
#pragma once

#include <string>
#include <vector>

#include "analyser/audio/circuit/circuit_taps.h"

struct T_CircuitPeers {
  // Creates the circuit window when needed and shows it; false when it cannot. Empty: false.
  bool (*ShowCircuitWindow)() = nullptr;
  // The list-box dialog over the circuit window: caption, label, help topic, the entries and the
  // one selected (-1 none). 1 on OK with the chosen entry's text; 0 when cancelled or when no
  // dialog could be made. Empty: 0.
  int (*RunListBox)(const char* caption, const char* label, int helpTopic,
                    const std::vector<T_CircuitListEntry>& entries, int selected,
                    std::string* chosen) = nullptr;
};
extern T_CircuitPeers Circuit_Peers;
