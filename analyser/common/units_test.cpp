#include "analyser/common/units.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Calibration of a test, restored afterwards.
class Calibration {
 public:
  Calibration(double volts, double ohms) {
    AdcFullScaleInputVoltage = volts;
    AdcInputImpedance = ohms;
  }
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
  EXPECT_STREQ(UTL_GetUnitName(UNIT_dBuV, 1), "dB\xB5V");
  EXPECT_STREQ(UTL_GetUnitName(UNIT_deg, 0), "\xB0");
  EXPECT_STREQ(UTL_GetUnitName(UNIT_TIME_s, 0), "s");
  EXPECT_STREQ(UTL_GetUnitName(UNIT_S_per_s, 0), "S/s");
  for (int kind : {0, 6, 7, 13, 14, 15, 21, 99}) EXPECT_STREQ(UTL_GetUnitName(kind, 1), "?");
  EXPECT_STREQ(UTL_GetUnitName(-1, 0), "");
  EXPECT_STREQ(UTL_GetUnitName(-2, 0), "");
}

TEST(Units, AmplitudeConversionsAndTheirInverses) {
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
  EXPECT_NEAR(UTL_UnitToNormalized(-0.36 / 50.0, UNIT_P_NRM), -v, 1e-12);
  EXPECT_NEAR(UTL_ConvertUnit(0.6, UNIT_V, UNIT_PERCENT), 30.0, 1e-12);
  EXPECT_EQ(UTL_ConvertUnit(7.0, UNIT_dBm, UNIT_dBm), 7.0);
}

TEST(Units, ValuesNamedByTheirUse) {
  EXPECT_DOUBLE_EQ(UTL_UnitToNormalized(50, UNIT_PERCENT), 0.5);
  EXPECT_DOUBLE_EQ(UTL_NormalizedToUnit(0.5, UNIT_PERCENT), 50);
  EXPECT_EQ(UTL_NormalizedToUnit(0, UNIT_dBfs), -200);
  EXPECT_EQ(UTL_NormalizedToUnit(-1, UNIT_dBm), -200);
  EXPECT_EQ(UTL_ValueToDecibel(0), -300);
  EXPECT_DOUBLE_EQ(UTL_ValueToDecibel(10), 20);
  EXPECT_DOUBLE_EQ(UTL_DecibelToValue(-20), 0.1);
  EXPECT_NEAR(UTL_NormalizedToUnit(1, UNIT_dBm), 20 * std::log10(1 / std::sqrt(0.6)), 1e-12);
  EXPECT_NEAR(UTL_NormalizedToUnit(1, UNIT_dBm), 2.218, 0.001);
}

TEST(Units, PowerRatiosMeanTheSameLevelAsTheirAmplitude) {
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
  EXPECT_DOUBLE_EQ(UTL_PowerToUnit(NAN, UNIT_P_FS), 1e-100);
  EXPECT_DOUBLE_EQ(UTL_PowerToUnit(4, UNIT_Hz), 2);
}

TEST(Units, SampleBlocksInPlace) {
  Calibration calibration(0.5, 600.0);
  std::vector<float> samples{1.0f, 0.1f, 0.0f, -0.5f};
  UTL_ConvertSampleBlock(UNIT_dB, 4, samples.data(), samples.data());
  EXPECT_NEAR(samples[0], 20 * std::log10(0.5), 1e-5);
  EXPECT_NEAR(samples[1], 20 * std::log10(0.05), 1e-5);
  EXPECT_EQ(samples[2], -600.0f);
  EXPECT_EQ(samples[3], -600.0f);

  std::vector<float> source{0.5f, 0.0f}, out(2);
  UTL_ConvertSampleBlock(UNIT_dBfs, 2, source.data(), out.data());
  EXPECT_NEAR(out[0], 20 * std::log10(0.5), 1e-5);
  EXPECT_EQ(out[1], -200.0f);
  UTL_ConvertSampleBlock(UNIT_PERCENT, 2, source.data(), out.data());
  EXPECT_FLOAT_EQ(out[0], 50.0f);
  UTL_ConvertSampleBlock(UNIT_Hz, 2, source.data(), out.data());
  EXPECT_EQ(out, source);

  Calibration tiny(1e-40, 600.0);
  UTL_ConvertSampleBlock(UNIT_dB, 1, source.data(), out.data());
  EXPECT_NEAR(out[0], 20 * std::log10(0.5), 1e-5);  // a full scale that small counts as 1
}

TEST(Units, DecibelOffsets) {
  Calibration calibration(2.0, 50.0);
  EXPECT_NEAR(UTL_GetDecibelOffsetOfUnit(UNIT_dBV), 20 * std::log10(2.0), 1e-12);
  EXPECT_NEAR(UTL_GetDecibelOffsetOfUnit(UNIT_dBuV + 32), 20 * std::log10(2e6), 1e-12);
  EXPECT_NEAR(UTL_GetDecibelOffsetOfUnit(UNIT_dBm), 20 * std::log10(2 / std::sqrt(0.05)), 1e-12);
  EXPECT_EQ(UTL_GetDecibelOffsetOfUnit(UNIT_dB), 0);
  EXPECT_EQ(UTL_GetDecibelOffsetOfUnit(UNIT_dBfs), 0);
  Calibration other(1.0, 600.0);  // a new calibration is seen at once
  EXPECT_NEAR(UTL_GetDecibelOffsetOfUnit(UNIT_dBV), 0, 1e-12);
}

TEST(Units, ParserOfPrefixesAndUnits) {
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
    double factor = 0;
    EXPECT_EQ(UTL_ParseUnitWithPrefix(&p, &factor), c.kind) << c.text;
    EXPECT_EQ(factor, c.factor) << c.text;
    EXPECT_EQ(p - c.text, c.consumed) << c.text;
  }
  const char* p = "kHz";
  EXPECT_EQ(UTL_ParseUnitWithPrefix(&p, nullptr), UNIT_Hz);
}

}  // namespace
