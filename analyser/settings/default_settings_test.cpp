// The built-in defaults: the files they give, and that a start-up reading those files over the
// defaults changes nothing.
#include "analyser/settings/default_settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "analyser/common/units.h"
#include "analyser/settings/digimode_config.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/neighbour_types.h"
#include "analyser/settings/settings_file.h"
#include "analyser/settings/settings_test_support.h"
#include "analyser/settings/shell_values.h"
#include "analyser/settings/user_config.h"

namespace {

constexpr uint8_t MachineMask = CFG_MASK_MACHINE | CFG_MASK_RECENT_FILES;  // 9
constexpr uint8_t UserMask = CFG_MASK_USER | 4 | CFG_MASK_WINDOWS;         // 22

TEST(DefaultSettings, GoldenFilesOfTheDefaults) {
  SettingsTestState state;
  CFG_SetMachineDefaults();
  ASSERT_EQ(CFG_SaveSettings("MCONFIG.INI", MachineMask), 0);
  ASSERT_EQ(CFG_SaveSettings("SETTINGS.INI", UserMask), 0);
  ExpectGoldenText(ReviewedText(state, state.File("MCONFIG.INI")), "defaults/MCONFIG.INI");
  ExpectGoldenText(ReviewedText(state, state.File("SETTINGS.INI")), "defaults/SETTINGS.INI");
  for (const char* file : {"MCONFIG.INI", "SETTINGS.INI"}) {
    const std::string parsed = ParseWithConfigParser(state.File(file));
    EXPECT_EQ(parsed.find("ERROR"), std::string::npos) << parsed.substr(0, 300);
  }
}

// The start-up: defaults, then the files read over them. Files saved from the defaults give the
// defaults back exactly: all three checksums and every byte of both records.
TEST(DefaultSettings, StartUpFromFilesOfTheDefaultsKeepsEveryChecksum) {
  SettingsTestState state;
  CFG_SetMachineDefaults();
  ASSERT_EQ(CFG_SaveSettings("MCONFIG.INI", MachineMask), 0);
  ASSERT_EQ(CFG_SaveSettings("SETTINGS.INI", UserMask), 0);
  const uint16_t machine = CFG_MachineConfigChecksum;
  const uint16_t user = CFG_UserConfigChecksum;
  const uint16_t names = CFG_StoredDeviceNamesChecksum;
  auto defaults = std::make_unique<T_UserConfig>(UConfig);
  const T_MachineConfig machineDefaults = MConfig;

  CFG_SetMachineDefaults();
  ASSERT_EQ(CFG_LoadSettings("SETTINGS.INI", CFG_MASK_LAYOUT), CFG_LOAD_DONE);
  ASSERT_EQ(CFG_LoadSettings("MCONFIG.INI", MachineMask), CFG_LOAD_DONE);
  ASSERT_EQ(CFG_LoadSettings("SETTINGS.INI", UserMask), CFG_LOAD_DONE);
  EXPECT_EQ(CFG_MachineConfigChecksum, machine);
  EXPECT_EQ(CFG_UserConfigChecksum, user);
  EXPECT_EQ(CFG_StoredDeviceNamesChecksum, names);
  EXPECT_EQ(CFG_MachineChecksum(), machine);
  EXPECT_EQ(CFG_UserChecksum(), user);
  EXPECT_EQ(DifferingKeys(machineDefaults, *defaults, MConfig, UConfig), "");
}

TEST(DefaultSettings, EdgeCasesOfTheUserDefaults) {
  SettingsTestState state;
  CFG_UpdateRequest = CFG_UPDATE_ALL;
  UConfig.GuardEnd = 0;
  CFG_SetMachineDefaults();
  EXPECT_EQ(CFG_UpdateRequest.load(), 0u);
  EXPECT_EQ(UConfig.GuardStart, CFG_USER_GUARD_START);
  EXPECT_EQ(UConfig.GuardEnd, CFG_USER_GUARD_END);
  EXPECT_EQ(UConfig.SampleRate, 11025);
  for (const T_FftConfig& fft : UConfig.Fft) {
    EXPECT_EQ(fft.Same4AllChnls, 1);
    for (const T_FftParams& channel : fft.Params) {
      EXPECT_EQ(channel.NrOfSamples, 8192);
      EXPECT_EQ(channel.RateDivisor, 1);
      EXPECT_EQ(channel.WindowFunc, 2);
      EXPECT_EQ(channel.PhysicalUnit, UNIT_dB);  // the display's dBfs is set again to dB
    }
  }
  EXPECT_EQ(UConfig.Fft[0].ConnectSpectrumTo, 1);
  EXPECT_EQ(UConfig.Fft[1].ConnectSpectrumTo, 2);
  const T_SpectrumDisplayConfig& display = UConfig.Display[0];
  EXPECT_EQ(display.Channels[0].FreqMin, 0);
  EXPECT_EQ(display.Channels[0].FreqMax, 5000);
  EXPECT_EQ(display.Channels[0].AmplMin, -120);
  EXPECT_EQ(display.Channels[0].AmplMax, 0);
  EXPECT_EQ(display.WaterScrollInterval, 0.3);
  EXPECT_STREQ(UConfig.MenuText, "Default settings");
  EXPECT_EQ(UConfig.GeneratorFSliderMax, 5512);
  EXPECT_STREQ(UConfig.UserCursorExpr1, "str(\"hh:mm:ss.s\",cursor.spectrum.time.local)");
  // The correlogram's ranges stand in its own display part, where the display reads them.
  const T_SpectrumChannelDisplay& correlogram = display.Channels[CFG_CORRELOGRAM_PART];
  EXPECT_EQ(correlogram.FreqMin, -0.1);
  EXPECT_EQ(correlogram.AmplMax, 10.0);
  EXPECT_EQ(display.Channels[2].AmplMin, -120);
  // Analyser 2 shows the same, switched off.
  EXPECT_EQ(UConfig.Display[1].SpectrumActive, 0);
  EXPECT_EQ(UConfig.Display[1].Channels[0].FreqMax, 5000);
  EXPECT_EQ(UConfig.Display[1].SpectrumPenColor[3], 0x800000);
  // The copies of the first filter, black box and digital-mode channel.
  EXPECT_EQ(UConfig.FftFilter[0].FftFilterOptions, 0x8000);
  EXPECT_EQ(UConfig.FftFilter[1].FftFilterOptions, 0);
  EXPECT_EQ(UConfig.FftFilter[1].NotchRanges[4].End, 5500);
  EXPECT_EQ(UConfig.Blackbox[3].FeedbackGain, 0.9);
  EXPECT_EQ(DigimodeConfig[3].ModulatorDest1, 3);
  EXPECT_EQ(DigimodeConfig[3].ScopeHorzOpt, 4);
  for (int g = 0; g < GENERATOR_COUNT; ++g) EXPECT_EQ(GeneratorParamsChanged[g].load(), 1);
  // Windows reset to "let the window choose", their visibility kept.
  EXPECT_EQ(UConfig.ConfigWindow.Left, -1);
  EXPECT_EQ(UConfig.GeneratorForm.FormStyle, -1);
  EXPECT_EQ(UConfig.FilterControlForm.Visible, 0);
  EXPECT_EQ(UConfig.MainWindow.Left, 0);
  // Only 4 of the 12 schedule entries in use are set; every entry is off until it has a time.
  EXPECT_EQ(UConfig.Schedule.Entries[0].Time, 79200);
  EXPECT_EQ(UConfig.Schedule.Entries[4].Time, -1);
  EXPECT_EQ(UConfig.Schedule.Entries[49].Time, -1);
  EXPECT_STREQ(UConfig.Schedule.Entries[4].ActionCmd, "");
  // Paths in the data-files folder.
  const std::string folder = state.Folder().path();
  EXPECT_EQ(std::string(MConfig.WebPageDir), folder + "/server_pages");
  EXPECT_EQ(std::string(UConfig.Capture.SequenceName), folder + "/screenshots/capt");
  EXPECT_EQ(std::string(UConfig.SpectrumRefFileName), folder + "/spectrum.ref");
  EXPECT_STREQ(UConfig.Display[0].Channels[5].WaterColorPalette, "palettes/sunrise.pal");
  EXPECT_EQ(std::string(UConfig.Interpreter.CommandFileName),
            folder + "/command_files/testcmd.txt");
  InstanceNumber = 2;
  CFG_SetDefaultSettings(0, 0, 0);
  EXPECT_EQ(std::string(UConfig.Interpreter.CommandFileName),
            folder + "/command_files/testcmd2.txt");
}

// Preset 0 clears what an earlier preset or load left; the machine part stays.
TEST(DefaultSettings, FactorySettingsClearTheUserPartOnly) {
  SettingsTestState state;
  CFG_SetMachineDefaults();
  auto defaults = std::make_unique<T_UserConfig>(UConfig);
  std::strcpy(MConfig.AudioInputDeviceOrDriver, "hw:1,0");
  MConfig.HttpPortNr = 8080;
  std::strcpy(UConfig.WebStreams.URLHistory[3], "http://radio.example/live");
  UConfig.FreqMarkers[7].Color = 1;
  CFG_SetDefaultSettings(13, 96000, 0);
  CFG_SetDefaultSettings(0, 0, 0);
  EXPECT_EQ(std::memcmp(&UConfig, defaults.get(), sizeof(UConfig)), 0);
  EXPECT_STREQ(MConfig.AudioInputDeviceOrDriver, "hw:1,0");
  EXPECT_EQ(MConfig.HttpPortNr, 8080);
}

}  // namespace
