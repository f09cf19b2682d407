/*
 * Checks the unit conversions against expectations worked out in double with std::log10: single
 * values in both directions, power ratios against the amplitudes they belong to, sample blocks,
 * decibel offsets and the unit parser. The conversions read a process-wide calibration, so a test
 * that needs particular volts and ohms holds a Calibration object for as long as they must apply.
 * Tests without one rely on the defaults of 1 V and 600 ohms. Exact comparisons mark results that
 * must not be rounded, tolerances those that pass through a logarithm or a root.
 */
#include "analyser/common/units.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Calibration of a test, restored afterwards.
class Calibration {
 public:
  // Takes effect at once for the whole process, so a second object in the same scope replaces the
  // first one's values.
  Calibration(double volts, double ohms) {
    AdcFullScaleInputVoltage = volts;
    AdcInputImpedance = ohms;
  }
  // Writes the defaults, not the values found on construction. After an inner object ends, an
  // outer one still alive no longer has its calibration in force.
  ~Calibration() {
    AdcFullScaleInputVoltage = 1.0;
    AdcInputImpedance = 600.0;
  }
};

TEST(Units, NamesOfTheKinds) {
  EXPECT_STREQ(UTL_GetUnitName(UNIT_V_NRM, 0), "");
  EXPECT_STREQ(UTL_GetUnitName(UNIT_PERCENT, 0), "%");
  EXPECT_STREQ(UTL_GetUnitName(UNIT_P_FS, 0), "Wn");
  EXPECT_STREQ(UTL_GetUnitName(UNIT_dBfs, 0), "dB");
  EXPECT_STREQ(UTL_GetUnitName(UNIT_dBfs, 1), "dBfs");
  // The hex escape ends before the V because V is no hex digit; a letter from A to F there would
  // be taken into the escape.
  EXPECT_STREQ(UTL_GetUnitName(UNIT_dBuV, 1), "dB\xB5V");
  EXPECT_STREQ(UTL_GetUnitName(UNIT_deg, 0), "\xB0");
  EXPECT_STREQ(UTL_GetUnitName(UNIT_TIME_s, 0), "s");
  EXPECT_STREQ(UTL_GetUnitName(UNIT_S_per_s, 0), "S/s");
  for (int kind : {0, 6, 7, 13, 14, 15, 21, 99}) EXPECT_STREQ(UTL_GetUnitName(kind, 1), "?");
  EXPECT_STREQ(UTL_GetUnitName(-1, 0), "");
  EXPECT_STREQ(UTL_GetUnitName(-2, 0), "");
}

TEST(Units, AmplitudeConversionsAndTheirInverses) {
  // With 2 V and 50 ohms, v = 0.3 is 0.6 V and 0.36 / 50 = 7.2 mW. One milliwatt into 50 ohms is
  // sqrt(0.05) V, which gives about 8.57 dBm. UNIT_dB includes the full-scale voltage (-4.44)
  // while UNIT_dBfs does not (-10.46). Kind 42 is UNIT_dBV + 32 and must stay unknown here, since
  // only the offset function reduces the kind modulo 32.
  Calibration calibration(2.0, 50.0);
  const double v = 0.3;
  struct Case {
    int kind;
    double value;
  } cases[] = {
      {UNIT_V_NRM, v},
      {UNIT_PERCENT, 30.0},
      {UNIT_V, 0.6},
      {UNIT_P_NRM, 0.36 / 50.0},
      {UNIT_P_FS, 0.09},
      {UNIT_dB, 20 * std::log10(0.6)},
      {UNIT_dBfs, 20 * std::log10(0.3)},
      {UNIT_dBV, 20 * std::log10(0.6)},
      {UNIT_dBuV, 20 * std::log10(0.6e6)},
      {UNIT_dBm, 20 * std::log10(0.6 / std::sqrt(0.05))},
      {UNIT_Hz, v},
      {42, v},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(UTL_NormalizedToUnit(v, c.kind), c.value, 1e-12) << c.kind;
    EXPECT_NEAR(UTL_UnitToNormalized(c.value, c.kind), v, 1e-12) << c.kind;
  }
  // The sign has to survive the square root: -7.2 mW stands for -0.6 V, which is -0.3 of 2 V.
  EXPECT_NEAR(UTL_UnitToNormalized(-0.36 / 50.0, UNIT_P_NRM), -v, 1e-12);
  EXPECT_NEAR(UTL_ConvertUnit(0.6, UNIT_V, UNIT_PERCENT), 30.0, 1e-12);
  // Compared exactly, so converting a unit to itself may not lose a last bit to the power and the
  // logarithm.
  EXPECT_EQ(UTL_ConvertUnit(7.0, UNIT_dBm, UNIT_dBm), 7.0);
}

TEST(Units, ValuesNamedByTheirUse) {
  EXPECT_DOUBLE_EQ(UTL_UnitToNormalized(50, UNIT_PERCENT), 0.5);
  EXPECT_DOUBLE_EQ(UTL_NormalizedToUnit(0.5, UNIT_PERCENT), 50);
  // The floor differs by function: -200 for the unit conversions, -300 for UTL_ValueToDecibel.
  EXPECT_EQ(UTL_NormalizedToUnit(0, UNIT_dBfs), -200);
  EXPECT_EQ(UTL_NormalizedToUnit(-1, UNIT_dBm), -200);
  EXPECT_EQ(UTL_ValueToDecibel(0), -300);
  EXPECT_DOUBLE_EQ(UTL_ValueToDecibel(10), 20);
  EXPECT_DOUBLE_EQ(UTL_DecibelToValue(-20), 0.1);
  // At the default calibration 1 mW into 600 ohms is sqrt(0.6) = 0.775 V, so full scale lies 2.218
  // dB above it. The literal in the second check holds independently of the formula.
  EXPECT_NEAR(UTL_NormalizedToUnit(1, UNIT_dBm), 20 * std::log10(1 / std::sqrt(0.6)), 1e-12);
  EXPECT_NEAR(UTL_NormalizedToUnit(1, UNIT_dBm), 2.218, 0.001);
}

TEST(Units, PowerRatiosMeanTheSameLevelAsTheirAmplitude) {
  // A full scale of 0 is included because both paths must treat it alike in decibels; volts are
  // compared only for a positive full scale.
  for (double vfs : {1.0, 0.25, 3.5, 0.0}) {
    Calibration calibration(vfs, 600.0);
    for (double v : {1.0, 0.01, 3e-6}) {
      double p = v * v;
      // dBµV read through the power path and through the amplitude path agree.
      EXPECT_NEAR(UTL_PowerToUnit(p, UNIT_dBuV), UTL_NormalizedToUnit(v, UNIT_dBuV), 1e-9)
          << vfs << " " << v;
      EXPECT_NEAR(UTL_PowerToUnit(p, UNIT_dBfs), UTL_NormalizedToUnit(v, UNIT_dBfs), 1e-9);
      EXPECT_NEAR(UTL_PowerToUnit(p, UNIT_PERCENT), UTL_NormalizedToUnit(v, UNIT_PERCENT), 1e-9);
      EXPECT_NEAR(UTL_PowerToUnit(p, UNIT_P_FS), UTL_NormalizedToUnit(v, UNIT_P_FS), 1e-15);
      if (vfs > 0) {
        EXPECT_NEAR(UTL_PowerToUnit(p, UNIT_V), UTL_NormalizedToUnit(v, UNIT_V), 1e-12);
      }
    }
  }
  EXPECT_DOUBLE_EQ(UTL_PowerToUnit(0, UNIT_dB), -1000);  // held at 1e-100
  EXPECT_DOUBLE_EQ(UTL_PowerToUnit(1e300, UNIT_P_FS), 1e100);
  // Comparisons with NaN are false, so a clamp made of two less-than tests would let it through;
  // the lower bound is expected instead.
  EXPECT_DOUBLE_EQ(UTL_PowerToUnit(NAN, UNIT_P_FS), 1e-100);
  EXPECT_DOUBLE_EQ(UTL_PowerToUnit(4, UNIT_Hz), 2);
}

TEST(Units, SampleBlocksInPlace) {
  Calibration calibration(0.5, 600.0);
  std::vector<float> samples{1.0f, 0.1f, 0.0f, -0.5f};
  // Source and destination are the same array, so each sample must be read before its place is
  // overwritten. At 0.5 V the sample 0.1 becomes 20 log(0.05), about -26.02.
  UTL_ConvertSampleBlock(UNIT_dB, 4, samples.data(), samples.data());
  EXPECT_NEAR(samples[0], 20 * std::log10(0.5), 1e-5);
  EXPECT_NEAR(samples[1], 20 * std::log10(0.05), 1e-5);
  EXPECT_EQ(samples[2], -600.0f);
  EXPECT_EQ(samples[3], -600.0f);

  std::vector<float> source{0.5f, 0.0f}, out(2);
  // This kind ignores the 0.5 V calibration, and its floor is -200 instead of the -600 of UNIT_dB.
  UTL_ConvertSampleBlock(UNIT_dBfs, 2, source.data(), out.data());
  EXPECT_NEAR(out[0], 20 * std::log10(0.5), 1e-5);
  EXPECT_EQ(out[1], -200.0f);
  UTL_ConvertSampleBlock(UNIT_PERCENT, 2, source.data(), out.data());
  EXPECT_FLOAT_EQ(out[0], 50.0f);
  UTL_ConvertSampleBlock(UNIT_Hz, 2, source.data(), out.data());
  EXPECT_EQ(out, source);

  // Overrides `calibration` until the end of the test. Taken literally, 1e-40 V would put the
  // sample 0.5 near -806 dB instead of -6.02.
  Calibration tiny(1e-40, 600.0);
  UTL_ConvertSampleBlock(UNIT_dB, 1, source.data(), out.data());
  EXPECT_NEAR(out[0], 20 * std::log10(0.5), 1e-5);  // a full scale that small counts as 1
}

// Every exponent of the normal floats with many mantissas, as blocks whose length is no multiple
// of the four or eight values converted at once, against 20 log10(s * scale) in double: within
// three float steps of the larger of the logarithm's and the scale's decibels. Subnormal values
// near the double's decibels, infinity as infinity, and what is not above the floor as "nothing".
TEST(Units, DecibelBlocksFollowTheDoubleLogarithmOverTheFloatRange) {
  std::vector<float> values;
  // Runs from the smallest normal float up to, but not including, the bit pattern of infinity. The
  // step is odd and about an eighth of an exponent's 2^23 patterns, so the low mantissa bits vary
  // as well.
  for (uint32_t bits = 0x00800000; bits < 0x7F800000; bits += 0x000F4243) {
    float s;
    std::memcpy(&s, &bits, sizeof s);
    values.push_back(s);
  }
  // Around 1 the logarithm crosses zero, where the allowed error shrinks with the result and is
  // hardest to meet.
  values.push_back(1.0f);
  values.push_back(std::nextafter(1.0f, 2.0f));
  values.push_back(std::nextafter(1.0f, 0.0f));
  const struct {
    int kind;
    double volts;
    double scale;
    float floor;  // values not above it give -600 dB
  } kinds[] = {
      {UNIT_dBfs, 1.0, 1.0, 0.0f}, {UNIT_dB, 0.5, 0.5, 1e-30f}, {UNIT_dBV, 3.7, 3.7, 0.0f}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.kind);
    Calibration calibration(k.volts, 600.0);
    // The first two lengths are 2134 and 2133, leaving 6 and 5 values over after groups of eight,
    // 2 and 1 after groups of four. Length 3 never fills a group.
    for (const size_t length : {values.size(), values.size() - 1, size_t{3}}) {
      std::vector<float> out(length);
      UTL_ConvertSampleBlock(k.kind, static_cast<int>(length), values.data(), out.data());
      const double offset = std::fabs(20 * std::log10(k.scale));
      int wrong = 0;
      for (size_t i = 0; i < length; ++i) {
        if (!(values[i] > k.floor)) {
          // Counts each mismatch but prints only the first five per block; the count is checked
          // after the loop.
          if (out[i] != -600.0f && ++wrong <= 5) ADD_FAILURE() << values[i] << ": " << out[i];
          continue;
        }
        // The product is formed in double, so 3.7 times a value near the largest float does not
        // overflow.
        const double exact = 20 * std::log10(values[i] * k.scale);
        // The tolerance follows the larger term because the two can cancel: 2 at a scale of 0.5
        // gives 0 dB from +6.02 and -6.02, and each term carries its own rounding.
        const double larger = std::max(std::fabs(20 * std::log10(double{values[i]})), offset);
        const double step =
            std::nextafter(static_cast<float>(larger), INFINITY) - static_cast<float>(larger);
        // For exactly 1 at scale 1 the float step is next to nothing, so 1e-30 keeps the bound
        // above zero.
        if (std::fabs(out[i] - exact) > 3 * step + 1e-30 && ++wrong <= 5)
          ADD_FAILURE() << values[i] << ": " << out[i] << " instead of " << exact;
      }
      EXPECT_EQ(wrong, 0);
    }
  }
  float subnormal = 0;
  // A zero exponent field makes this a subnormal, about 1.04e-40 or -799.6 dB.
  const uint32_t subnormalBits = 0x00012345;
  std::memcpy(&subnormal, &subnormalBits, sizeof subnormal);
  // The subnormal stands both in the first group and as the ninth value, which is left over after
  // groups of four or eight.
  std::vector<float> unusual{1.0f, subnormal, INFINITY, NAN, -0.0f, -2.0f, 0.0f, 4.0f, subnormal};
  std::vector<float> out(unusual.size());
  UTL_ConvertSampleBlock(UNIT_dBfs, static_cast<int>(unusual.size()), unusual.data(), out.data());
  const double deepest = 20 * std::log10(double{subnormal});
  EXPECT_NEAR(out[1], deepest, 1e-4);
  EXPECT_NEAR(out[8], deepest, 1e-4);
  EXPECT_NEAR(out[7], 20 * std::log10(4.0), 1e-5);
  // Entries 1, 7 and 8 come from the result itself, as the tolerance checks above cover them; the
  // rest must match exactly.
  const std::vector<float> dBfs{0.0f, out[1], INFINITY, -200, -200, -200, -200, out[7], out[8]};
  EXPECT_EQ(out, dBfs) << "1, infinity, and -200 dB for NaN and what is not above 0";
  // The calibration is back at 1 V here, so this kind differs from UNIT_dBfs only in its floor,
  // which the subnormal falls under.
  UTL_ConvertSampleBlock(UNIT_dB, static_cast<int>(unusual.size()), unusual.data(), unusual.data());
  const std::vector<float> dB{0.0f, -600, INFINITY, -600, -600, -600, -600, out[7], -600};
  EXPECT_EQ(unusual, dB) << "in place, with the floor of 1e-30";
}

TEST(Units, DecibelOffsets) {
  Calibration calibration(2.0, 50.0);
  EXPECT_NEAR(UTL_GetDecibelOffsetOfUnit(UNIT_dBV), 20 * std::log10(2.0), 1e-12);
  // Kind 43 is reduced to 11; 2 V are 2e6 microvolts, about 126.02 dB.
  EXPECT_NEAR(UTL_GetDecibelOffsetOfUnit(UNIT_dBuV + 32), 20 * std::log10(2e6), 1e-12);
  EXPECT_NEAR(UTL_GetDecibelOffsetOfUnit(UNIT_dBm), 20 * std::log10(2 / std::sqrt(0.05)), 1e-12);
  EXPECT_EQ(UTL_GetDecibelOffsetOfUnit(UNIT_dB), 0);
  EXPECT_EQ(UTL_GetDecibelOffsetOfUnit(UNIT_dBfs), 0);
  Calibration other(1.0, 600.0);  // a new calibration is seen at once
  EXPECT_NEAR(UTL_GetDecibelOffsetOfUnit(UNIT_dBV), 0, 1e-12);
}

TEST(Units, ParserOfPrefixesAndUnits) {
  // `consumed` counts bytes from the start of the text, blanks and prefix included. A prefix
  // without a unit is still taken: "pF" gives kind 1 with factor 1e-12 and stops before the F.
  struct Case {
    const char* text;
    int kind;
    double factor;
    int consumed;
  } cases[] = {
      {"kHz", UNIT_Hz, 1e3, 3},
      {"dBuV", UNIT_dBuV, 1, 4},
      {"mV", UNIT_V, 1e-3, 2},
      {"x", UNIT_V_NRM, 1, 0},
      {"  %", UNIT_PERCENT, 1, 3},
      {"MWn", UNIT_P_FS, 1e6, 3},
      {"W", UNIT_P_NRM, 1, 1},
      {"dBfs", UNIT_dBfs, 1, 4},
      {"dBf", UNIT_dBfs, 1, 3},
      {"dBFS", UNIT_dBfs, 1, 4},
      {"dBV", UNIT_dBV, 1, 3},
      {"dBm", UNIT_dBm, 1, 3},
      {"dB\xB5V", UNIT_dBuV, 1, 4},
      {"dBu", UNIT_dBuV, 1, 3},
      {"dB ", UNIT_dB, 1, 2},
      {"ms", UNIT_s, 1e-3, 2},
      {"\xB0", UNIT_deg, 1, 1},
      {"S/s", UNIT_S_per_s, 1, 3},
      {"kS/s", UNIT_S_per_s, 1e3, 4},
      {"S/S", UNIT_S_per_s, 1, 3},
      {"Sx", 0, 1, 0},
      {"Hx", 0, 1, 0},
      {"dx", 0, 1, 1},
      {"?", 0, 1, 1},
      {"pF", UNIT_V_NRM, 1e-12, 1},
      {"T", UNIT_V_NRM, 1e12, 1},
      {"GHz", UNIT_Hz, 1e9, 3},
      {"nV", UNIT_V, 1e-9, 2},
      {"uV", UNIT_V, 1e-6, 2},
      {"fs", UNIT_s, 1e-15, 2},
  };
  for (const Case& c : cases) {
    const char* p = c.text;
    // Starts at 0 so that a missing prefix is seen to store 1.
    double factor = 0;
    EXPECT_EQ(UTL_ParseUnitWithPrefix(&p, &factor), c.kind) << c.text;
    EXPECT_EQ(factor, c.factor) << c.text;
    EXPECT_EQ(p - c.text, c.consumed) << c.text;
  }
  const char* p = "kHz";
  EXPECT_EQ(UTL_ParseUnitWithPrefix(&p, nullptr), UNIT_Hz);
}

}  // namespace
