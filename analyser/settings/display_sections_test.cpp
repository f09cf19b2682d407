// The displays of the two analysers, the frequency markers and the reference spectrum.
#include <gtest/gtest.h>

#include <string>

#include "analyser/common/safe_string.h"
#include "analyser/settings/neighbour_types.h"
#include "analyser/settings/settings_file.h"
#include "analyser/settings/settings_test_support.h"
#include "analyser/settings/shell_values.h"
#include "analyser/settings/user_config.h"

namespace {

TEST(DisplaySections, ScrollIntervalOfOldFiles) {
  struct Case {
    const char* Keys;
    double Interval;
  };
  const Case cases[] = {
      {"WaterScrollTime=500\r\n", 0.5},
      {"WaterScrollTime=500\r\nWaterScrollInterval=2\r\n", 2},
      {"WaterScrollTime=0\r\n", 0.3},
      {"WaterScrollTime=-20\r\n", 0.3},
      {"", 0.3},
  };
  for (const Case& c : cases) {
    SettingsTestState state;
    UConfig.Display[1].WaterScrollInterval = 0.3;
    ASSERT_EQ(LoadUserText(state, std::string("[DISPLAY2]\r\n") + c.Keys), CFG_LOAD_DONE);
    EXPECT_EQ(UConfig.Display[1].WaterScrollInterval, c.Interval) << c.Keys;
  }
  SettingsTestState state;
  EXPECT_FALSE(SaveUser(state).ValueExists("DISPLAY", "WaterScrollTime"));
}

TEST(DisplaySections, RemoteSpectrumAndItsRigControlOption) {
  struct Case {
    const char* Keys;
    int32_t FlagsBefore;
    int32_t Source1;
    int32_t Flags;
  };
  const Case cases[] = {
      {"", 0, 0, 0},
      {"[GENERAL]\r\nRigControlFlags=2\r\n", 0, 1, 2},
      {"[DISPLAY]\r\nSpectrumSource2=1\r\n", 0, 0, 2},
      {"[DISPLAY]\r\nSpectrumSource=1\r\n[GENERAL]\r\nRigControlFlags=5\r\n", 0, 1, 7},
      {"[DISPLAY2]\r\nSpectrumSource=1\r\n", 0, 0, 0},  // analyser 2 does not count
  };
  for (const Case& c : cases) {
    SettingsTestState state;
    UConfig.Display[0].Channels[0].SpectrumSource = 1;  // a missing key gives 0
    ASSERT_EQ(LoadUserText(state, c.Keys), CFG_LOAD_DONE);
    EXPECT_EQ(UConfig.Display[0].Channels[0].SpectrumSource, c.Source1) << c.Keys;
    EXPECT_EQ(UConfig.RigControlFlags, c.Flags) << c.Keys;
  }
}

TEST(DisplaySections, CursorKeysOfTheFirstDisplayOnly) {
  SettingsTestState state;
  UConfig.ReadCursorMode = 2;
  UConfig.ReadCursorOpts = 0x28;
  SafeStrCopy(UConfig.UserCursorExpr1, "str(\"hh:mm\",cursor.spectrum.time.local)", 256);
  PeakDetCursorFreq = 1234.5;
  T_MemIniFile saved = SaveUser(state);
  for (const char* section : {"DISPLAY", "DISPLAY2"}) {
    EXPECT_EQ(saved.ReadString(section, "ReadCursorMode", ""), "2");
    EXPECT_EQ(saved.ReadString(section, "PeakDetCursorFreq", ""), "1234.5");
  }
  ASSERT_EQ(LoadUserText(state,
                         "[DISPLAY]\r\nReadCursorMode=1\r\nPeakDetCursorFreq=700\r\n"
                         "[DISPLAY2]\r\nReadCursorMode=0\r\nReadCursorOpts=4\r\n"
                         "PeakDetCursorFreq=9\r\nUserCursorExpr1=x\r\n"),
            CFG_LOAD_DONE);
  EXPECT_EQ(UConfig.ReadCursorMode, 1);
  EXPECT_EQ(UConfig.ReadCursorOpts, 0x28);
  EXPECT_EQ(PeakDetCursorFreq, 700);
  EXPECT_STREQ(UConfig.UserCursorExpr1, "str(\"hh:mm\",cursor.spectrum.time.local)");
}

TEST(DisplaySections, ChannelRecordsAndTheCorrelogram) {
  SettingsTestState state;
  T_SpectrumDisplayConfig& d = UConfig.Display[0];
  d.Channels[2].VisualAGCRef = -60;
  d.Channels[3].ColorPalContrast = 90;
  d.Channels[CFG_CORRELOGRAM_PART].FreqMin = -0.1;
  d.Channels[CFG_CORRELOGRAM_PART].FreqMax = 0.1;
  d.Channels[CFG_CORRELOGRAM_PART].AmplMin = -1;
  d.Channels[CFG_CORRELOGRAM_PART].AmplMax = 10;
  T_MemIniFile saved = SaveUser(state);
  EXPECT_EQ(saved.ReadString("DISPLAY", "CorrelatorLagMin", ""), "-0.1");
  EXPECT_EQ(saved.ReadString("DISPLAY", "CorrelatorAmplMax", ""), "10");
  EXPECT_EQ(saved.ReadString("DISPLAY", "CorrelAmplMin", ""), "-1");
  EXPECT_EQ(saved.ReadString("DISPLAY", "CorrelAmplMax", ""), "10");
  EXPECT_EQ(saved.ReadString("DISPLAY", "ColorPalContrast4", ""), "90");
  EXPECT_EQ(saved.ReadString("DISPLAY", "VisualAGCRef6", ""), "0");
  ASSERT_EQ(LoadUserText(state,
                         "[DISPLAY]\r\nCorrelatorLagMin=-0.5\r\nCorrelatorAmplMax=20\r\n"
                         "CorrelAmplMin=-99\r\nColorPalContrast4=80\r\n"),
            CFG_LOAD_DONE);
  // The display takes the correlogram's ranges from its own channel record, the fifth.
  EXPECT_EQ(d.Channels[CFG_CORRELOGRAM_PART].FreqMin, -0.5);
  EXPECT_EQ(d.Channels[CFG_CORRELOGRAM_PART].FreqMax, 0.1);
  EXPECT_EQ(d.Channels[CFG_CORRELOGRAM_PART].AmplMin, -1);  // "CorrelAmplMin" is not read
  EXPECT_EQ(d.Channels[CFG_CORRELOGRAM_PART].AmplMax, 20);
  EXPECT_EQ(d.Channels[2].FreqMin, 0);
  EXPECT_EQ(d.Channels[2].VisualAGCRef, -100);  // missing "VisualAGCRef3"
  EXPECT_EQ(d.Channels[3].ColorPalContrast, 80);
}

TEST(DisplaySections, TextLengthsFontsAndRelativePalettes) {
  SettingsTestState state;
  const std::string text = Digits(300);
  ASSERT_EQ(LoadUserText(state, "[DISPLAY]\r\nScaleFontName=" + text + "\r\nUserTimeLabel=" + text +
                                    "\r\nTimeGridSource=" + text +
                                    "\r\nWaterColorPalette5=" + text + "\r\n"),
            CFG_LOAD_DONE);
  const T_SpectrumDisplayConfig& d = UConfig.Display[0];
  EXPECT_EQ(std::string(d.ScaleFontName), text.substr(0, 39));
  EXPECT_EQ(std::string(d.UserTimeLabel), text.substr(0, 79));
  EXPECT_EQ(std::string(d.TimeGridSource), text.substr(0, 79));
  EXPECT_EQ(std::string(d.Channels[4].WaterColorPalette), text.substr(0, 254));
  EXPECT_STREQ(d.WaterLabelFontName, "Arial");
  EXPECT_STREQ(UConfig.Display[1].ScaleFontName, "Courier New");
  EXPECT_EQ(UConfig.Display[1].TDFontSize, 9);
  EXPECT_EQ(UConfig.Display[1].SpecGraphArea, 100);

  const std::string palette = std::string(DataFilesFolder) + "/palettes/sunrise.pal";
  SafeStrCopy(UConfig.Display[1].Channels[1].WaterColorPalette, palette.c_str(), 256);
  UConfig.UseRelativePaths = 1;
  EXPECT_EQ(SaveUser(state).ReadString("DISPLAY2", "WaterColorPalette2", ""),
            "palettes/sunrise.pal");
  UConfig.UseRelativePaths = 0;
  EXPECT_EQ(SaveUser(state).ReadString("DISPLAY2", "WaterColorPalette2", ""), palette);
}

TEST(FreqMarkers, DefaultsOfAFileWithoutMarkers) {
  SettingsTestState state;
  SafeStrCopy(UConfig.FreqMarkers[5].Type, "sw", 256);
  FreqMarkerState[5].CurrentPosition = 800;
  ASSERT_EQ(LoadUserText(state, "[FREQ_MARKERS]\r\n"), CFG_LOAD_DONE);
  EXPECT_EQ(UConfig.FreqMarkersHidden, 0);
  for (int n = 0; n < CFG_FREQ_MARKERS; ++n) {
    const T_FreqMarker& marker = UConfig.FreqMarkers[n];
    EXPECT_EQ(std::string(marker.Name), "#" + std::to_string(n + 1));
    EXPECT_STREQ(marker.Type, "");
    EXPECT_EQ(marker.Color, CFG_MarkerColours[n]);
    EXPECT_EQ(FreqMarkerState[n].CurrentPosition, 0);
    EXPECT_EQ(FreqMarkerState[n].Changed, 1);
  }
  EXPECT_EQ(CFG_MarkerColours[0], 0x0000FF);
  EXPECT_EQ(CFG_MarkerColours[39], 0xCFCFFF);
  T_MemIniFile saved = SaveUser(state);
  for (int n = 0; n < CFG_FREQ_MARKERS; ++n) {
    const std::string i = std::to_string(n);
    EXPECT_EQ(saved.ReadString("FREQ_MARKERS", "Name" + i, ""), "#" + std::to_string(n + 1));
    EXPECT_TRUE(saved.ValueExists("FREQ_MARKERS", "Color" + i));
    EXPECT_FALSE(saved.ValueExists("FREQ_MARKERS", "CurrValue" + i));
    EXPECT_FALSE(saved.ValueExists("FREQ_MARKERS", "SetProc" + i));
  }
}

TEST(FreqMarkers, PositionsAndConditionalKeys) {
  SettingsTestState state;
  T_FreqMarker* m = UConfig.FreqMarkers;
  SafeStrCopy(m[0].Name, "decoder", 256);
  SafeStrCopy(m[0].SetProc, "digimode.decoder.afc.freq=x", 256);
  SafeStrCopy(m[0].GetFunc, "digimode.decoder.afc.freq", 256);
  FreqMarkerState[0].CurrentPosition = 1500;
  SafeStrCopy(m[1].Name, "beacon", 256);
  FreqMarkerState[1].CurrentPosition = 1012.25;
  SafeStrCopy(m[2].Name, "zero", 256);
  SafeStrCopy(m[2].InfoStr, "\"carrier\"", 256);
  T_MemIniFile saved = SaveUser(state);
  EXPECT_EQ(saved.ReadString("FREQ_MARKERS", "GetFunc0", ""), "digimode.decoder.afc.freq");
  EXPECT_FALSE(saved.ValueExists("FREQ_MARKERS", "CurrValue0"));
  EXPECT_EQ(saved.ReadString("FREQ_MARKERS", "CurrValue1", ""), "1012.25");
  EXPECT_FALSE(saved.ValueExists("FREQ_MARKERS", "CurrValue2"));
  EXPECT_EQ(saved.ReadString("FREQ_MARKERS", "InfoStr2", ""), "\"carrier\"");
  // An unused marker keeps only its empty name, and stays unused.
  EXPECT_TRUE(saved.ValueExists("FREQ_MARKERS", "Name3"));
  EXPECT_EQ(saved.ReadString("FREQ_MARKERS", "Name3", "x"), "");
  EXPECT_FALSE(saved.ValueExists("FREQ_MARKERS", "Color3"));

  FreqMarkerState[1] = {5, 6, 0};
  ASSERT_EQ(LoadUserFile(saved), CFG_LOAD_DONE);
  EXPECT_EQ(FreqMarkerState[1].CurrentPosition, 1012.25);
  EXPECT_EQ(FreqMarkerState[1].RequestedPosition, 1012.25);
  EXPECT_EQ(FreqMarkerState[1].Changed, 1);
  EXPECT_EQ(FreqMarkerState[0].CurrentPosition, 0);
  EXPECT_EQ(FreqMarkerState[2].CurrentPosition, 0);
  EXPECT_STREQ(m[3].Name, "");

  ASSERT_EQ(LoadUserText(state, "[FREQ_MARKERS]\r\nName7=x\r\nCurrValue7=12,5\r\n"), CFG_LOAD_DONE);
  EXPECT_EQ(FreqMarkerState[7].CurrentPosition, 0);
}

// A marker the user has taken out, or a text emptied, must not come back from the file.
TEST(FreqMarkers, EmptiedMarkerLeavesTheFile) {
  SettingsTestState state;
  T_FreqMarker* m = UConfig.FreqMarkers;
  SafeStrCopy(m[4].Name, "ndb", 256);
  SafeStrCopy(m[4].SetProc, "x=1", 256);
  FreqMarkerState[4].CurrentPosition = 400;
  T_MemIniFile saved = SaveUser(state);
  m[4].SetProc[0] = '\0';
  FreqMarkerState[4].CurrentPosition = 0;
  ASSERT_EQ(CFG_SaveSettings(saved.FileName().c_str(), CFG_MASK_USER), 0);
  ASSERT_EQ(LoadUserFile(saved), CFG_LOAD_DONE);
  EXPECT_STREQ(m[4].SetProc, "");
  EXPECT_EQ(FreqMarkerState[4].CurrentPosition, 0);
  m[4].Name[0] = '\0';
  ASSERT_EQ(CFG_SaveSettings(saved.FileName().c_str(), CFG_MASK_USER), 0);
  EXPECT_EQ(T_MemIniFile(saved.FileName()).ReadString("FREQ_MARKERS", "Name4", "x"), "");
  EXPECT_FALSE(T_MemIniFile(saved.FileName()).ValueExists("FREQ_MARKERS", "Color4"));
  ASSERT_EQ(LoadUserFile(saved), CFG_LOAD_DONE);
  EXPECT_STREQ(m[4].Name, "");
}

TEST(SpectrumReference, KeysAndLength) {
  SettingsTestState state;
  UConfig.SpectrumRefColor = 0xFF7F7F;
  UConfig.SpectrumRefVisible = 1;
  ASSERT_EQ(LoadUserText(state, "[SPECTRUM_REF]\r\nFileName=" + Digits(300) + "\r\nSubtract=1\r\n"),
            CFG_LOAD_DONE);
  EXPECT_EQ(std::string(UConfig.SpectrumRefFileName), Digits(254));
  EXPECT_EQ(UConfig.SpectrumRefColor, 0xFF7F7F);
  EXPECT_EQ(UConfig.SpectrumRefVisible, 1);
  EXPECT_EQ(UConfig.SpectrumRefSubtract, 1);
  EXPECT_EQ(SaveUser(state).ReadString("SPECTRUM_REF", "Color", ""), "16744319");
}

}  // namespace
