// The direction finder and the time-domain scope.
#include <gtest/gtest.h>

#include <string>

#include "analyser/settings/neighbour_types.h"
#include "analyser/settings/settings_file.h"
#include "analyser/settings/settings_test_support.h"
#include "analyser/settings/user_config.h"

namespace {

// Each row sets both limits of channel 1. The marks and values beyond them turn into -100 and 100,
// and the values just inside are kept.
TEST(ScopeSections, VerticalRangeLimits) {
  struct Case {
    const char* Min;
    const char* Max;
    double WantedMin;
    double WantedMax;
  };
  const Case cases[] = {
      {"-32000", "32000", -100, 100},
      {"-31999", "31999.9", -31999, 31999.9},
      {"-1e9", "1e9", -100, 100},
      {"x", "x", -2, 2},  // unparsable: the values held
  };
  for (const Case& c : cases) {
    // Built anew in the loop, so no row sees the limits left by the one before.
    SettingsTestState state;
    // Values that differ from the replacements, so the unparsable row can tell "kept" from
    // "reset".
    UConfig.TDScope.Channels[1].AmplMin = -2;
    UConfig.TDScope.Channels[1].AmplMax = 2;
    ASSERT_EQ(LoadUserText(state, std::string("[TDScope_Chn1]\r\nAmplMin=") + c.Min +
                                      "\r\nAmplMax=" + c.Max + "\r\n"),
              CFG_LOAD_DONE);
    EXPECT_EQ(UConfig.TDScope.Channels[1].AmplMin, c.WantedMin) << c.Min;
    EXPECT_EQ(UConfig.TDScope.Channels[1].AmplMax, c.WantedMax) << c.Max;
  }
}

TEST(ScopeSections, FixedDefaultsAndTheSharedOscillatorKey) {
  SettingsTestState state;
  T_TDScopeConfig& s = UConfig.TDScope;
  // Starts from values unlike the defaults; otherwise the checks below would pass even if loading
  // changed nothing.
  s.Channels[0].ZeroDecibelValue = 5;
  s.Channels[1].PenColor = 1;
  s.SameLoForPhaseMeters = 0;
  s.GridVisible = 1;
  s.TriggerSyncTime = 0.07499;
  // The key stands in the first channel's section, where it has no effect; the keys checked below
  // are all missing from this text.
  ASSERT_EQ(LoadUserText(state, "[TDScope_Chn0]\r\nSameLoForPhaseMeters=1\r\n"), CFG_LOAD_DONE);
  EXPECT_EQ(s.Channels[0].ZeroDecibelValue, 100);
  EXPECT_EQ(s.Channels[0].PenColor, 0x0000FF);
  EXPECT_EQ(s.Channels[0].PhzColor, 0x00FF00);
  EXPECT_EQ(s.Channels[1].PenColor, 0xFF7F7F);
  EXPECT_EQ(s.Channels[1].PhzColor, 0xFF00FF);
  EXPECT_EQ(s.SameLoForPhaseMeters, 0);
  EXPECT_EQ(s.GridVisible, 0);
  EXPECT_EQ(s.ScaleColor, 0xCFCFCF);
  EXPECT_EQ(s.HorzScalePercent, 100);
  // No fixed default is attached here, so the held value survives the load.
  EXPECT_EQ(s.TriggerSyncTime, 0.07499);
  EXPECT_EQ(UConfig.TDScopeWindow.Left, CFG_NOT_SET);
  s.SameLoForPhaseMeters = 1;
  T_MemIniFile saved = SaveUser(state);
  // Saving follows the same rule as loading: only the last channel's section has the shared key.
  EXPECT_FALSE(saved.ValueExists("TDScope_Chn0", "SameLoForPhaseMeters"));
  EXPECT_EQ(saved.ReadString("TDScope_Chn1", "SameLoForPhaseMeters", ""), "1");
  EXPECT_TRUE(saved.ValueExists("TDScope", "FormStyle"));
  ASSERT_EQ(LoadUserText(state, "[TDScope_Chn1]\r\nSameLoForPhaseMeters=1\r\n"), CFG_LOAD_DONE);
  EXPECT_EQ(s.SameLoForPhaseMeters, 1);
}

// Shows how float fields pass through text, and which of them are reset when their key is missing.
TEST(DirectionFinder, SinglePrecisionValuesAndDefaults) {
  SettingsTestState state;
  EXPECT_EQ(RdfSettings.NullPowerCorr, 0.5f);  // as the module starts
  EXPECT_EQ(RdfSettings.IntensitySource, 2);
  // Set so that its return to 0 is visible after loading.
  RdfSettings.ExtraColourSat = 0.3f;
  ASSERT_EQ(
      LoadUserText(state, "[ColorDF]\r\nNullDirection=45.7\r\nCalibFile=" + Digits(300) + "\r\n"),
      CFG_LOAD_DONE);
  EXPECT_EQ(RdfSettings.NullDirection, 45.7f);
  EXPECT_EQ(RdfSettings.ExtraColourSat, 0.0f);
  EXPECT_EQ(RdfSettings.NullPowerCorr, 0.5f);
  EXPECT_EQ(RdfSettings.Null_H_E_Weight, 1.0f);
  // The 300 characters are cut to the key's limit of 254.
  EXPECT_EQ(std::string(RdfSettings.CalibFile), Digits(254));
  T_MemIniFile saved = SaveUser(state);
  // The nearest float to 45.7 is about 45.70000076, and the saved text shows it with 12
  // significant digits. 0.5 is exact in binary and stays short.
  EXPECT_EQ(saved.ReadString("ColorDF", "NullDirection", ""), "45.7000007629");
  EXPECT_EQ(saved.ReadString("ColorDF", "NullPowerCorr", ""), "0.5");
}

}  // namespace
