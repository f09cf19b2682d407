// Tap codes and their short names, both ways.
#include "analyser/audio/circuit/circuit_taps.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks both directions for the 25 single codes and the seven stereo pairs, for example 259 =
// 0x103 = "L5R5".
TEST(CircuitTapNames, EveryCodeHasItsNameAndEveryNameItsCode) {
  const char* names[] = {"-",  "L1", "R1", "L5", "R5", "L2", "R2",     "L3", "R3",
                         "L4", "R4", "L0", "R0", "L6", "R6", "FFT-in", "X0", "Y0",
                         "Z0", "X1", "Y1", "Z1", "X6", "Y6", "Z6"};
  for (int code = 0; code < 25; ++code) {
    SCOPED_TRACE(code);
    EXPECT_STREQ(Circuit_TapShortName(code), names[code]);
    EXPECT_EQ(Circuit_TapFromName(names[code]), code);
  }
  const struct {
    int code;
    const char* name;
  } pairs[] = {{257, "L1R1"}, {259, "L5R5"}, {261, "L2R2"}, {263, "L3R3"},
               {265, "L4R4"}, {267, "L0R0"}, {269, "L6R6"}};
  for (const auto& p : pairs) {
    EXPECT_STREQ(Circuit_TapShortName(p.code), p.name);
    EXPECT_EQ(Circuit_TapFromName(p.name), p.code);
  }
}

TEST(CircuitTapNames, CodesAndTextsOutsideTheTable) {
  // 256 is the pair flag on code 0, while 258 and 270 carry it on the right taps R1 and R6, which
  // name no pair.
  for (int code : {-1, 25, 256, 258, 270, 0x1FF}) EXPECT_STREQ(Circuit_TapShortName(code), "??");
  // Two characters are enough for "FF", and case matters, so "l1" fails. "L1R2" stays the single
  // tap 1 because its digits differ, while "X0Y0" shows that 'Y' also forms a pair.
  const struct {
    const char* text;
    int code;
  } cases[] = {
      {nullptr, -1},        {"", -1},    {"Q1", -1}, {"-x", -1}, {"FF", 15}, {"L1xy", 1},
      {"X0Y0", 16 | 0x100}, {"L1R2", 1}, {"R5", 4},  {"l1", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text ? c.text : "null");
    EXPECT_EQ(Circuit_TapFromName(c.text), c.code);
  }
}

}  // namespace
