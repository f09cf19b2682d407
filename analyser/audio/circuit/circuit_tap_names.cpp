/*
 * Translates between tap codes and short names with two constant tables, one indexed by the code
 * and one searched for the stereo pairs. Parsing looks only at the first two characters to find
 * the tap and at the next two to recognise a pair.
 */
#include "analyser/audio/circuit/circuit_tap_names.h"

namespace {

constexpr int kTaps = 25;

// The position is the tap code, so reordering the names would change the meaning of codes.
constexpr const char* kNames[kTaps] = {
    "-",  "L1", "R1",     "L5", "R5", "L2", "R2", "L3", "R3", "L4", "R4", "L0", "R0",
    "L6", "R6", "FFT-in", "X0", "Y0", "Z0", "X1", "Y1", "Z1", "X6", "Y6", "Z6",
};

struct T_PairName {
  int code;
  const char* name;
};

constexpr T_PairName kPairs[] = {
    {1 | CIRCUIT_TAP_PAIR, "L1R1"},  {3 | CIRCUIT_TAP_PAIR, "L5R5"},
    {5 | CIRCUIT_TAP_PAIR, "L2R2"},  {7 | CIRCUIT_TAP_PAIR, "L3R3"},
    {9 | CIRCUIT_TAP_PAIR, "L4R4"},  {11 | CIRCUIT_TAP_PAIR, "L0R0"},
    {13 | CIRCUIT_TAP_PAIR, "L6R6"},
};

bool Matches(const char* text, const char* name) {
  if (text[0] != name[0]) return false;
  // The one-character name "-" must match the whole text, so "-x" is refused.
  if (name[1] == '\0') return text[1] == '\0';
  return text[1] == name[1];
}

}  // namespace

const char* Circuit_TapShortName(int code) {
  if (code >= 0 && code < kTaps) return kNames[code];
  for (const T_PairName& pair : kPairs) {
    if (pair.code == code) return pair.name;
  }
  return "??";
}

int Circuit_TapFromName(const char* text) {
  if (text == nullptr) return -1;
  for (int code = 0; code < kTaps; ++code) {
    if (!Matches(text, kNames[code])) continue;
    // Only the first two characters were compared: the third and fourth may follow.
    const bool pair = text[1] != '\0' && (text[2] == 'R' || text[2] == 'Y') && text[3] == text[1];
    return pair ? code | CIRCUIT_TAP_PAIR : code;
  }
  return -1;
}
