// The watch window and its plotter.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "analyser/settings/settings_file.h"
#include "analyser/settings/settings_test_support.h"
#include "analyser/settings/shell_values.h"
#include "analyser/settings/user_config.h"

namespace {

// The file names a single channel title, so every other text of the list has to come from the
// defaults.
TEST(WatchSections, DefaultChannelsOfAFileWithoutAList) {
  SettingsTestState state;
  // Index 50 lies beyond the seven default rows; the old title must give way to an empty text.
  std::strcpy(UConfig.Watch.Channels[50].Title, "old");
  ASSERT_EQ(LoadUserText(state, "[WatchList]\r\nTitle5=" + Digits(50) + "\r\n"), CFG_LOAD_DONE);
  const T_WatchChannel* c = UConfig.Watch.Channels;
  EXPECT_STREQ(c[0].Title, "Noise");
  EXPECT_STREQ(c[0].Expr, "noise_n(500,1000)");
  EXPECT_STREQ(c[2].Form, "###0.0##");
  EXPECT_STREQ(c[6].Title, "Peak3_Freq");
  EXPECT_STREQ(c[6].MaxV, "2700");
  EXPECT_EQ(std::string(c[4].Title), Digits(38));  // "Title5"
  EXPECT_STREQ(c[7].Expr, "");
  EXPECT_STREQ(c[50].Title, "");
  EXPECT_EQ(UConfig.Watch.ColWidth[4], -1);
  T_MemIniFile saved = SaveUser(state);
  // Empty channel texts are written too, up to channel 100, and the numbering starts at 1.
  EXPECT_TRUE(saved.ValueExists("WatchList", "MaxV100"));
  EXPECT_FALSE(saved.ValueExists("WatchList", "Title0"));
}

TEST(WatchSections, PenKeysOnlyWhenTheyDifferFromTheirDefaults) {
  SettingsTestState state;
  EXPECT_EQ(CFG_WatchChannelColour(0), 255);
  EXPECT_EQ(CFG_WatchChannelColour(29), 255);  // channel 30
  // The bytes of 0xFF3F3F from the lowest up: 63, 63 and 255.
  EXPECT_EQ(CFG_WatchChannelColour(2), 63 + 256 * 63 + 65536 * 255);
  EXPECT_EQ(CFG_WatchChannelColour(28), 255 + 256 * 63 + 65536 * 255);
  // The numbers in the keys are one above the index: PenWidth12 sets channel index 11 and is
  // clamped from 9 to 6, PenWidth13 sets index 12 and is raised from 0 to 1.
  ASSERT_EQ(LoadUserText(state, "[WatchHistoryPlotter]\r\nPenWidth12=9\r\nPenWidth13=0\r\n"),
            CFG_LOAD_DONE);
  T_WatchChannel* c = UConfig.Watch.Channels;
  EXPECT_EQ(c[11].PenWidth, 6);
  EXPECT_EQ(c[12].PenWidth, 1);
  EXPECT_EQ(c[29].PenColor, 255);
  EXPECT_EQ(c[29].ShowWhat, 7);
  EXPECT_EQ(c[29].PenDisplayStyle, 2);
  // 0x123456 is 1193046 in decimal, the form in which the file stores it.
  c[40].PenColor = 0x123456;
  c[41].ShowWhat = 4;
  T_MemIniFile saved = SaveUser(state);
  EXPECT_EQ(saved.ReadString("WatchHistoryPlotter", "PenWidth12", ""), "6");
  // The width was raised to 1 on loading, which is the default, so the key is not written.
  EXPECT_FALSE(saved.ValueExists("WatchHistoryPlotter", "PenWidth13"));
  EXPECT_FALSE(saved.ValueExists("WatchHistoryPlotter", "PenColor30"));
  EXPECT_EQ(saved.ReadString("WatchHistoryPlotter", "PenColor41", ""), "1193046");
  EXPECT_EQ(saved.ReadString("WatchHistoryPlotter", "ShowWhat42", ""), "4");
  EXPECT_FALSE(saved.ValueExists("WatchHistoryPlotter", "PenDisplayStyle1"));
  // Set back to its default, a pen key leaves the file.
  c[11].PenWidth = 1;
  // Saves over the file that still holds PenWidth12=6, so the key has to be removed and not merely
  // skipped. The file is then read anew, as the object "saved" was filled before this save.
  ASSERT_EQ(CFG_SaveSettings(saved.FileName().c_str(), CFG_MASK_USER), 0);
  EXPECT_FALSE(T_MemIniFile(saved.FileName()).ValueExists("WatchHistoryPlotter", "PenWidth12"));
}

TEST(WatchSections, PlotFilesOfEveryInstance) {
  struct Case {
    int Instance;
    const char* Stored;
    const char* Name;
  };
  // Covers a missing key, names in upper and mixed case, the last digit that is replaced (5) and
  // the first that is not (6), a name of the user's own, and instances with two digits.
  const Case cases[] = {
      {0, nullptr, "plotter0.tmp"},        {2, "PLOTTER0.TMP", "PLOTTER2.TMP"},
      {2, "plotter5.tmp", "plotter2.tmp"}, {2, "plotter6.tmp", "plotter6.tmp"},
      {2, "myplot.tmp", "myplot.tmp"},     {12, "plotter0.tmp", "plotter12.tmp"},
      {12, nullptr, "plotter12.tmp"},      {39, "Plotter3.tmp", "Plotter39.tmp"},
  };
  for (const Case& c : cases) {
    SettingsTestState state;
    // Set before loading, since both the default names and the replaced digit come from it.
    InstanceNumber = c.Instance;
    std::string text = "[WatchHistoryMemory]\r\n";
    if (c.Stored) text += std::string("PlotFileName=") + c.Stored + "\r\n";
    ASSERT_EQ(LoadUserText(state, text), CFG_LOAD_DONE);
    EXPECT_STREQ(UConfig.Watch.PlotFileName, c.Name)
        << c.Instance << " " << (c.Stored ? c.Stored : "-");
    if (!c.Stored) {
      EXPECT_EQ(std::string(UConfig.Watch.PlotExportName),
                "pltexpt" + std::to_string(c.Instance) + ".tmp");
    }
  }
}

TEST(WatchSections, PlotterDefaults) {
  SettingsTestState state;
  // Both values differ from what a fresh load would give: AxisAssign has a default and returns to
  // 1, while Flags has none and must stay 4.
  UConfig.Watch.AxisAssign[7] = -1;
  UConfig.Watch.Flags = 4;
  ASSERT_EQ(LoadUserText(state, "[WatchWindow]\r\nLeft=20\r\n"), CFG_LOAD_DONE);
  const T_WatchConfig& w = UConfig.Watch;
  EXPECT_EQ(UConfig.WatchWindow.Left, 20);
  // The section gives only Left, so Top must read as not set.
  EXPECT_EQ(UConfig.WatchWindow.Top, CFG_NOT_SET);
  EXPECT_EQ(w.Flags, 4);
  EXPECT_EQ(w.PlotMaxSamples, 2000);
  EXPECT_EQ(w.PlotMaxChannels, 6);
  EXPECT_STREQ(w.PlotExportTimeFormat, "YYYY-MM-DD hh:mm:ss");
  EXPECT_STREQ(w.CaptureFileName, "plot.jpg");
  EXPECT_STREQ(w.LargeInterval, "2*60");
  EXPECT_EQ(w.GridColor, 13619151);
  EXPECT_EQ(w.LabelColor, 16777215);
  EXPECT_EQ(w.LegendPos, 4);
  EXPECT_STREQ(w.VertAxisFontName, "Arial");
  EXPECT_EQ(w.AxisAssign[7], 1);
  EXPECT_EQ(w.SecPerStep, 1);
}

}  // namespace
