#include "analyser/receivers/sdr/ad6620_params.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "analyser/settings/receiver_rates.h"
#include "analyser/testing/test_tools.h"
#include "platform/files/temp_folder.h"

namespace {

TEST(Ad6620Presets, DecimationsScalesAndQuotedTaps) {
  struct Case {
    int preset, total, cic2Scale, cic5Scale;
  };
  const Case cases[] = {
      {13, 340, 5, 16},  // CIC2 M = 10, CIC5 M = 17
      {8, 116, 0, 20},   // CIC2 M = 2, CIC5 M = 29
      {1, 8192, 6, 20},  // M = 16 and 32: the largest scales
      {12, 16, 0, 5},    // CIC5 M = 4
  };
  for (const Case& c : cases) {
    C6620Params p;
    p.LoadPreset(c.preset);
    EXPECT_EQ(p.TotalDecimation, c.total) << c.preset;
    EXPECT_EQ(p.Cic2Scale, c.cic2Scale) << c.preset;
    EXPECT_EQ(p.Cic5Scale, c.cic5Scale) << c.preset;
  }
  const int32_t preset12[16] = {-30,    -9364, 2158,   31085,  -12771, -83607, 42342, 292332,
                                292332, 42342, -83607, -12771, 31085,  2158,   -9364, -30};
  C6620Params p;
  p.LoadPreset(12);
  ASSERT_EQ(p.Taps, 16);
  for (int k = 0; k < 16; ++k) EXPECT_EQ(p.Coefficients[k], preset12[k]) << k;
  p.LoadPreset(1);
  const int32_t begin[6] = {672, -502, 442, -232, 228, -117};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(p.Coefficients[k], begin[k]) << k;
  EXPECT_EQ(p.Coefficients[127], 26359);
  EXPECT_EQ(p.Coefficients[128], 26359);
  for (int k = 0; k < 256; ++k) EXPECT_LE(p.Coefficients[k], 26359) << k;
}

TEST(Ad6620Presets, EveryPresetMatchesTheRateTableAndPresetTwoSharesPresetOne) {
  for (int index = 0; index <= 12; ++index) {
    C6620Params p;
    p.LoadPreset(index + 1);
    EXPECT_EQ(p.Cic2Decimation * p.Cic5Decimation * p.RcfDecimation, p.TotalDecimation);
    EXPECT_DOUBLE_EQ(66666667.0 / p.TotalDecimation, SDR14_SampleRateForIndex(index)) << index;
  }
  C6620Params one, two;
  one.LoadPreset(1);
  two.LoadPreset(2);
  for (int k = 0; k < 256; ++k) EXPECT_EQ(one.Coefficients[k], two.Coefficients[k]);
  C6620Params fresh;  // construction loads preset 5 with both dithers on
  EXPECT_EQ(fresh.TotalDecimation, 600);
  EXPECT_EQ(fresh.PhaseDither + fresh.AmplitudeDither, 2);
}

// The presets as the control loads them, checked by scipy: symmetric, DC sum, decimations and
// scales, the whole chain flat within 0.5 dB to half the bandwidth, and the attenuation of what
// folds into the passband (printed for the record).
TEST(Ad6620Presets, ScipyFindsEveryPresetSound) {
  platform::files::TempFolder folder;
  const std::string dump = folder.file("presets.txt");
  {
    std::ofstream out(dump);
    for (int preset = 1; preset <= 13; ++preset) {
      C6620Params p;
      p.LoadPreset(preset);
      out << preset << ' ' << p.Bandwidth << ' ' << p.Cic2Decimation << ' ' << p.Cic2Scale << ' '
          << p.Cic5Decimation << ' ' << p.Cic5Scale << ' ' << p.RcfDecimation << ' ' << p.Taps
          << ' ' << p.TotalDecimation;
      for (int k = 0; k < p.Taps; ++k) out << ' ' << p.Coefficients[k];
      out << '\n';
    }
  }
  const CommandResult r = RunCommand("/usr/bin/python3 " STATION_SOURCE_DIR
                                     "/analyser/receivers/sdr/testdata/check_ad6620_presets.py " +
                                     ShellQuote(dump));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::istringstream lines(r.output);
  std::string line;
  int checked = 0;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    int preset = 0;
    std::string verdict;
    fields >> preset >> verdict;
    EXPECT_EQ(verdict, "ok") << line;
    ++checked;
    std::printf("preset %s\n", line.c_str());  // flat range (Hz) and alias attenuation (dB)
  }
  EXPECT_EQ(checked, 13) << r.output;
}

}  // namespace
