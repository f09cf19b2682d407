// The VFO edit's text and its digit stepping, for the SDR-IQ's ranges (30 MHz typed, 33333333 Hz
// stepped) and the Perseus's (40 MHz, 40000000 Hz).
#include "analyser/receivers/sdr/vfo_digit_step.h"

#include <gtest/gtest.h>

namespace {

struct StepCase {
  const char* text;
  int caret;
  int key;
  double maxTypedMHz;
  long maxHz;
  long hz;            // -1: consumed, nothing changed
  const char* shown;  // the new text
  int newCaret;
};

TEST(VfoDigitStep, StepsTheDigitRightOfTheCaret) {
  const double vfo = 7000000;  // used when the text is no frequency in range
  const StepCase cases[] = {
      // between 4 and 5: tens of hertz, the caret stays before that digit
      {"10.123456", 7, VFO_KEY_UP, 30, 33333333, 10123466, "10.123466", 7},
      {"10.123456", 7, VFO_KEY_DOWN, 30, 33333333, 10123446, "10.123446", 7},
      // just before the point: 100 kHz, the caret goes behind the point before that digit
      {"10.123456", 2, VFO_KEY_UP, 30, 33333333, 10223456, "10.223456", 3},
      {"10.123456", 3, VFO_KEY_UP, 30, 33333333, 10223456, "10.223456", 3},
      {"10.123456", 1, VFO_KEY_UP, 30, 33333333, 11123456, "11.123456", 1},
      {"10.123456", 0, VFO_KEY_DOWN, 30, 33333333, 123456, " 0.123456", 0},
      // at the end: one hertz
      {"10.123456", 9, VFO_KEY_UP, 30, 33333333, 10123457, "10.123457", 8},
      {" 9.999999", 9, VFO_KEY_UP, 30, 33333333, 10000000, "10.000000", 8},
      // steps that leave the range change nothing
      {"30.000000", 0, VFO_KEY_UP, 30, 33333333, -1, "", 0},
      {" 0.000000", 9, VFO_KEY_DOWN, 30, 33333333, -1, "", 0},
      {"39.500000", 1, VFO_KEY_UP, 40, 40000000, -1, "", 0},
      {"33.000000", 1, VFO_KEY_UP, 40, 40000000, 34000000, "34.000000", 1},
      // a text outside the typed range starts from the VFO frequency
      {"45.000000", 7, VFO_KEY_UP, 30, 33333333, 7000010, " 7.000010", 7},
      {"35.000000", 1, VFO_KEY_UP, 40, 40000000, 36000000, "36.000000", 1},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " caret " + std::to_string(c.caret));
    T_VfoStep step;
    ASSERT_TRUE(VfoDigitStep(c.text, c.caret, c.key, vfo, c.maxTypedMHz, c.maxHz, &step));
    EXPECT_EQ(step.text, c.shown);
    if (c.hz < 0) continue;
    EXPECT_EQ(step.hz, c.hz);
    EXPECT_EQ(step.caret, c.newCaret);
  }
}

TEST(VfoDigitStep, OtherKeysAreNotConsumed) {
  T_VfoStep step;
  for (const int key : {13, 37, 39, 33})
    EXPECT_FALSE(VfoDigitStep("10.123456", 7, key, 7e6, 30, 33333333, &step)) << key;
}

TEST(VfoDigitStep, TextAndTypedFrequencies) {
  EXPECT_EQ(VfoText(10123456), "10.123456");
  EXPECT_EQ(VfoText(7000000), " 7.000000");
  EXPECT_EQ(VfoText(0), " 0.000000");
  const struct {
    const char* text;
    double maxMHz;
    long hz;
  } typed[] = {{"10.123456", 30, 10123456}, {" 7.0000005", 30, 7000001}, {"30", 30, 30000000},
               {"30.000001", 30, -1},       {"40", 40, 40000000},        {"-1", 40, -1}};
  for (const auto& t : typed) EXPECT_EQ(VfoTextToHz(t.text, t.maxMHz), t.hz) << t.text;
}

}  // namespace
