// The signal taps of the chain as the circuit shows them: display and short names of tap and
// pair codes, their parsing back, their availability, the list order, the circuit's node names,
// and the lists of taps that the source pickers show.
#pragma once

#include <string>
#include <vector>

inline constexpr int CIRCUIT_TAPS = 25;  // single codes 0 .. 24

// Options of the source lists.
inline constexpr unsigned CIRCUIT_LIST_WITH_NONE = 0x01;  // code 0 is offered
inline constexpr unsigned CIRCUIT_LIST_PAIRS = 0x02;      // combo boxes: stereo pairs too
inline constexpr unsigned CIRCUIT_LIST_RATES = 0x04;      // the tap's nominal rate appended
inline constexpr unsigned CIRCUIT_LIST_CHAIN_ORDER = 0x08;

// "L1=Left Input", "L1+R1 = Input (stereo)" ...; "??" for unknown codes.
const char* Circuit_TapDisplayName(int code);
// "L1", "L1R1", "FFT-in" ...; "??" for unknown codes.
const char* Circuit_TapShortName(int code);
// The code of a short name at the start of a text (a pair for "L1R1"); -1 for null or no match.
int Circuit_TapFromName(const char* text);
// The code of a list entry (a display name, optionally ", rate"): the first code, then pair code,
// whose display name begins with the text up to its first ','; 0 when none.
int Circuit_TapDisplayNameToCode(const char* text);

// The taps in signal-flow order.
extern const int Circuit_TapOrder[CIRCUIT_TAPS];

// A bit per tap code that the chain's present channel counts make available.
unsigned Circuit_GetAvailableTapMask();
// 1 available and the component known; -2 available but no such component; 0 for code 0; -1
// not available.
int Circuit_CheckTap(int code, int component);

// The name of a circuit node (0 .. 26; node 20 and others have none: null).
const char* Circuit_NodeName(int node);

// An entry of a source list and the code it stands for.
struct T_CircuitListEntry {
  std::string Text;
  int Code;
};
// The entries of a source list box (the codes in mask, by options); *selected the index of the
// entry of `current`, -1 none.
std::vector<T_CircuitListEntry> Circuit_FillSourceList(unsigned mask, int current, unsigned options,
                                                       int* selected);
// The same for a combo box, which may also list the stereo pairs (CIRCUIT_LIST_PAIRS).
std::vector<T_CircuitListEntry> Circuit_FillSourceCombo(unsigned mask, int current,
                                                        unsigned options, int* selected);
// Destinations: codes 1 (0 with `withNone`) .. 24 in mask, by display or short name.
std::vector<T_CircuitListEntry> Circuit_FillDestinationCombo(unsigned mask, bool withNone,
                                                             bool longNames, int current,
                                                             int* selected);
