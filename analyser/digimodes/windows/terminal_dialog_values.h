// The configuration dialog's controls as values, without the dialog: each control (named as in
// the dialog) holds its text (edit fields), its item index ("-1" for none: combo boxes and radio
// groups) or "0"/"1" (check boxes). Loading fills them from a channel's settings, storing writes
// them back; the predefined modes fill them too. GUI thread.
#pragma once

#include <map>
#include <string>
#include <vector>

using T_DialogValues = std::map<std::string, std::string>;

// A control of the dialog: its page, its kind and, for a list, its items in index order.
struct T_DialogControl {
  const char* name;
  const char* page;  // "Basic", "Advanced", "Rx/Tx Switching", "Tuning Scope", "Decoder Specific"
  char kind;         // 'c' combo box, 'e' edit field, 'k' check box, 'r' radio (two buttons)
  const char* caption;
  std::vector<const char*> items;
};
const std::vector<T_DialogControl>& TerminalDialog_Controls();

// The values of the channel's settings (and the global transmit settings the dialog shows).
T_DialogValues TerminalDialog_Load(int channel);
// Writes the values into the channel's settings. False only when the encoding was to be guessed:
// it is replaced by "Differential" (Varicode) or "None (one-to-one)" in `values` as well.
bool TerminalDialog_Store(int channel, T_DialogValues& values);
