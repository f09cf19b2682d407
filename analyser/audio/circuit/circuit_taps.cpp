/*
 * Holds the names of the signal taps, works out which taps the configured channel counts provide,
 * and builds the entries for the source and destination pickers. The name tables are indexed by
 * tap code, and a stereo pair is its left tap's code with 0x100 added. The list builders walk the
 * codes, keep those in the caller's mask, and report the position of the current code in the
 * finished list. A chosen entry's text can be parsed back to its code, so the display texts and
 * the parsers must be changed together.
 */
#include "analyser/audio/circuit/circuit_taps.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "analyser/audio/circuit/circuit_params.h"
#include "analyser/audio/engine/chain_sample_rates.h"
#include "analyser/common/unit_format.h"
#include "analyser/settings/user_config.h"

namespace {

// The position is the tap code. Most texts start with the short name followed by '=', which lets
// Circuit_TapFromName read a code from a list entry; "Decimated FFT Input" does not.
constexpr const char* kDisplay[CIRCUIT_TAPS] = {"-- (none) --",
                                                "L1=Left Input",
                                                "R1=Right Input",
                                                "L5=Left Output",
                                                "R5=Right Output",
                                                "L2=Left Blackbox1",
                                                "R2=Right Blackbox1",
                                                "L3=Left Mixer",
                                                "R3=Right Mixer",
                                                "L4=Left Filter",
                                                "R4=Right Filter",
                                                "L0=ADC L (direct)",
                                                "R0=ADC R (direct)",
                                                "L6=DAC (resampled)",
                                                "R6=DAC (resampled)",
                                                "Decimated FFT Input",
                                                "X0=3rd input (raw)",
                                                "Y0=4th input (raw)",
                                                "??",
                                                "X1=3rd input (res)",
                                                "Y1=4th input (res)",
                                                "??",
                                                "X6=3rd output",
                                                "Y6=4th output",
                                                "??"};
constexpr const char* kShort[CIRCUIT_TAPS] = {
    "-",  "L1", "R1",     "L5", "R5", "L2", "R2", "L3", "R3", "L4", "R4", "L0", "R0",
    "L6", "R6", "FFT-in", "X0", "Y0", "Z0", "X1", "Y1", "Z1", "X6", "Y6", "Z6"};

struct Pair {
  int code;
  const char* display;
  const char* shortName;
};
// The low byte is the left tap's code: 0x103 is L5 (3) with the pair flag.
constexpr Pair kPairs[] = {
    {0x101, "L1+R1 = Input (stereo)", "L1R1"},     {0x103, "L5+R5 = Output (stereo)", "L5R5"},
    {0x105, "L2+R2 = Blackbox1 (stereo)", "L2R2"}, {0x107, "L3+R3 = Mixer (stereo)", "L3R3"},
    {0x109, "L4+R4 = Filter (stereo)", "L4R4"},    {0x10B, "L0+R0 = ADC (stereo)", "L0R0"},
    {0x10D, "L6+R6 = DAC (stereo)", "L6R6"}};

const Pair* FindPair(int code) {
  for (const Pair& p : kPairs)
    if (p.code == code) return &p;
  return nullptr;
}

bool SingleUsable(int code) { return static_cast<unsigned char>(kDisplay[code][0]) >= '!'; }
bool PairUsable(const char* name) {
  return static_cast<unsigned char>(name[0]) >= '!' && name[0] != '?';
}

unsigned OrderedBit(unsigned mask, int code) { return (mask >> code) & 1u; }

// The codes to walk, in number or chain order.
std::vector<int> Walk(unsigned options) {
  std::vector<int> codes;
  // Both orders yield the same 25 codes. Code 0 comes first in number order and last in chain
  // order.
  for (int i = 0; i < CIRCUIT_TAPS; ++i)
    codes.push_back((options & CIRCUIT_LIST_CHAIN_ORDER) != 0 ? Circuit_TapOrder[i] : i);
  return codes;
}

// The low byte drops the pair flag, so a pair is given the rate of its left tap: 0x103 asks for
// code 3.
double TapRate(int code) { return SOUND_GetNominalSampleRate(static_cast<uint8_t>(code & 0xFF)); }

std::string ListText(int code, unsigned options, bool padded) {
  std::string text = kDisplay[code];
  if ((options & CIRCUIT_LIST_RATES) == 0) return text;
  const double rate = TapRate(code);
  char buf[64];
  // Above 2000 the rate is shown in whole kS/s, rounded: 44100 becomes "44 kS/s".
  if (rate > 2000.0) {
    const int k = static_cast<int>(std::lround(rate / 1000.0));
    // Padding lines the rates up in a column: "L1=Left Input" has 13 characters and gets 5 blanks.
    // This form has no comma, so Circuit_TapDisplayNameToCode cannot cut the rate off; the first
    // two characters still give the tap.
    if (padded) {
      while (text.size() < 18) text += ' ';
      std::snprintf(buf, sizeof buf, " %d kS/s", k);
    } else {
      std::snprintf(buf, sizeof buf, ", %d kS/s", k);
    }
    return text + buf;
  }
  // Rates of 2000 or less, zero included, take this form, with the comma even in the padded list.
  UTL_FormatValueWithUnit(buf, 12, 4 | UNIT_FORMAT_BLANK, UNIT_S_per_s, rate);
  return text + ", " + buf;
}

std::vector<T_CircuitListEntry> Singles(unsigned mask, int current, unsigned options, bool padded,
                                        int* selected) {
  // Circuit_GetAvailableTapMask never sets bit 0, so the "none" entry has to be added to the mask
  // here.
  if ((options & CIRCUIT_LIST_WITH_NONE) != 0) mask |= 1u;
  std::vector<T_CircuitListEntry> out;
  *selected = -1;
  for (int code : Walk(options)) {
    if (OrderedBit(mask, code) == 0 || !SingleUsable(code)) continue;
    // The index is taken before the entry is appended, so it is the entry's own position. With the
    // codes 0, 1 and 3 listed in number order, a current code of 3 gives 2.
    if (code == current) *selected = static_cast<int>(out.size());
    out.push_back({ListText(code, options, padded), code});
  }
  return out;
}

}  // namespace

// Must stay a permutation of 0 .. 24: a code left out would vanish from the lists in chain order,
// and a repeated one would be listed twice.
const int Circuit_TapOrder[CIRCUIT_TAPS] = {11, 12, 16, 17, 18, 1,  2,  19, 20, 21, 5,  6, 7,
                                            8,  9,  10, 3,  4,  13, 14, 22, 23, 24, 15, 0};

const char* Circuit_TapDisplayName(int code) {
  if (code >= 0 && code < CIRCUIT_TAPS) return kDisplay[code];
  const Pair* p = FindPair(code);
  return p != nullptr ? p->display : "??";
}

const char* Circuit_TapShortName(int code) {
  if (code >= 0 && code < CIRCUIT_TAPS) return kShort[code];
  const Pair* p = FindPair(code);
  return p != nullptr ? p->shortName : "??";
}

int Circuit_TapFromName(const char* text) {
  if (text == nullptr) return -1;
  for (int code = 0; code < CIRCUIT_TAPS; ++code) {
    const char* name = kShort[code];
    // Code 0 is matched on the whole text. For the others text[1] is read only once text[0] is
    // known not to be the terminator, so an empty text is not read past its end.
    const bool match = code == 0 ? text[0] == '-' && text[1] == '\0'
                                 : text[0] == name[0] && text[0] != '\0' && text[1] == name[1];
    if (!match) continue;
    if (code != 0 && (text[2] == 'R' || text[2] == 'Y') && text[3] == text[1]) return code | 0x100;
    return code;
  }
  return -1;
}

int Circuit_TapDisplayNameToCode(const char* text) {
  char head[81];
  // Null becomes an empty text, which matches code 0 at once. Texts longer than 80 characters are
  // cut.
  std::snprintf(head, sizeof head, "%s", text != nullptr ? text : "");
  if (char* comma = std::strchr(head, ',')) *comma = '\0';
  const size_t n = std::strlen(head);
  // The comparison covers only the length of the given text, so a short text takes the first
  // match: "L1" gives 1, and only "L1+" or more reaches the pair 0x101.
  for (int code = 0; code < CIRCUIT_TAPS; ++code)
    if (std::strncmp(kDisplay[code], head, n) == 0) return code;
  for (const Pair& p : kPairs)
    if (std::strncmp(p.display, head, n) == 0) return p.code;
  return 0;
}

unsigned Circuit_GetAvailableTapMask() {
  const T_SoundThreadConfig& s = UConfig.SoundThread;
  unsigned mask = 0;
  // The left taps are there with any channel count. One channel without ChainBothChannels gives
  // 0x2AAA, and with the right taps added it is 0x7FFE. Bit 15, the FFT input, is not set by any
  // branch.
  for (int code : {1, 3, 5, 7, 9, 11, 13}) mask |= 1u << code;
  if (s.ADC_Channels >= 2 || s.ChainBothChannels != 0)
    for (int code : {2, 4, 6, 8, 10, 12, 14}) mask |= 1u << code;
  // The limits add up: five ADC channels pass all three tests and bring the taps 16 to 21.
  if (s.ADC_Channels >= 3) mask |= (1u << 16) | (1u << 19);
  if (s.ADC_Channels >= 4) mask |= (1u << 17) | (1u << 20);
  if (s.ADC_Channels >= 5) mask |= (1u << 18) | (1u << 21);
  if (s.DAC_Channels >= 3) mask |= 1u << 22;
  if (s.DAC_Channels >= 4) mask |= 1u << 23;
  if (s.DAC_Channels >= 5) mask |= 1u << 24;
  return mask;
}

int Circuit_CheckTap(int code, int component) {
  if (code == 0) return 0;
  // Only the left tap of a pair is checked. A negative code fails as well: -1 becomes 255, which
  // is above the last tap.
  const int single = code & 0xFF;
  if (single >= CIRCUIT_TAPS || ((Circuit_GetAvailableTapMask() >> single) & 1u) == 0) return -1;
  // Reached only for an available tap, so an unavailable tap with an unknown component returns -1,
  // not -2.
  return Circuit_FindParam(component) != nullptr ? 1 : -2;
}

const char* Circuit_NodeName(int node) {
  // Node numbers are not tap codes: node 2 is L2, while tap 2 is R1.
  static const struct {
    int node;
    const char* name;
  } kNodes[] = {{0, "L1"},           {1, "R1"},           {2, "L2"},           {3, "R2"},
                {4, "L3"},           {5, "R3"},           {6, "L4"},           {7, "R4"},
                {8, "L5"},           {9, "R5"},           {10, "L6"},          {11, "R6"},
                {16, "L0"},          {17, "R0"},          {18, "X0"},          {19, "Y0"},
                {12, "X1"},          {13, "Y1"},          {14, "X6"},          {15, "Y6"},
                {21, "FFT-in"},      {22, "DSP near L1"}, {23, "DSP near R1"}, {24, "DSP near L4"},
                {25, "DSP near R4"}, {26, "Audio Rec"}};
  for (const auto& n : kNodes)
    if (n.node == node) return n.name;
  return nullptr;
}

std::vector<T_CircuitListEntry> Circuit_FillSourceList(unsigned mask, int current, unsigned options,
                                                       int* selected) {
  // CIRCUIT_LIST_PAIRS has no effect here; only the combo box adds pairs.
  return Singles(mask, current, options, true, selected);
}

std::vector<T_CircuitListEntry> Circuit_FillSourceCombo(unsigned mask, int current,
                                                        unsigned options, int* selected) {
  std::vector<T_CircuitListEntry> out = Singles(mask, current, options, false, selected);
  if ((options & CIRCUIT_LIST_PAIRS) == 0) return out;
  // Pairs follow all the singles, in chain order too, and need only their left tap in the mask.
  for (const Pair& p : kPairs) {
    const int left = p.code & 0xFF;
    if (((mask >> left) & 1u) == 0 || !PairUsable(p.display)) continue;
    std::string text = p.display;
    if ((options & CIRCUIT_LIST_RATES) != 0)
      text += ", " + std::to_string(static_cast<int>(TapRate(left) / 1000.0)) + " kS/s";
    // A pair code matches no single entry, so *selected is still -1 from Singles until its pair is
    // found here.
    if (p.code == current) *selected = static_cast<int>(out.size());
    out.push_back({text, p.code});
  }
  return out;
}

std::vector<T_CircuitListEntry> Circuit_FillDestinationCombo(unsigned mask, bool withNone,
                                                             bool longNames, int current,
                                                             int* selected) {
  std::vector<T_CircuitListEntry> out;
  *selected = -1;
  for (int code = withNone ? 0 : 1; code < CIRCUIT_TAPS; ++code) {
    // With withNone, code 0 is listed even when its mask bit is clear; without it the loop starts
    // at 1 and bit 0 is ignored.
    if (((mask >> code) & 1u) == 0 && !(withNone && code == 0)) continue;
    if (code == current) *selected = static_cast<int>(out.size());
    out.push_back({longNames ? kDisplay[code] : kShort[code], code});
  }
  return out;
}
