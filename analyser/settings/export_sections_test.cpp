// GPS, interpreter, exports, macro buttons and popup-menu entries.
#include <gtest/gtest.h>

#include <string>

#include "analyser/common/safe_string.h"
#include "analyser/settings/macro_buttons.h"
#include "analyser/settings/settings_file.h"
#include "analyser/settings/settings_test_support.h"
#include "analyser/settings/user_config.h"

namespace {

TEST(ExportSections, NumberOfColumnsAndTheirTexts) {
  struct Case {
    const char* Count;
    int32_t Columns;
  };
  for (const Case& c : {Case{"0", 1}, Case{"99", 40}, Case{"", 5}, Case{"7", 7}}) {
    SettingsTestState state;
    std::string text = std::string("[EXPORT_FORMAT]\r\nNrOfColumns=") + c.Count + "\r\n";
    for (int n = 0; n < CFG_EXPORT_COLUMNS; ++n) text += "Exprs" + std::to_string(n) + "=e\r\n";
    ASSERT_EQ(LoadUserText(state, text), CFG_LOAD_DONE);
    const T_ExpressionExportConfig& x = UConfig.ExpressionExport;
    EXPECT_EQ(x.NrOfColumns, c.Columns) << c.Count;
    for (int n = 0; n < CFG_EXPORT_COLUMNS; ++n) {
      EXPECT_STREQ(x.Columns[n].Exprs, n < c.Columns ? "e" : "") << c.Count << " " << n;
    }
    T_MemIniFile saved = SaveUser(state);
    EXPECT_TRUE(saved.ValueExists("EXPORT_FORMAT", "Flags" + std::to_string(c.Columns - 1)));
    EXPECT_FALSE(saved.ValueExists("EXPORT_FORMAT", "Title" + std::to_string(c.Columns)));
  }
  SettingsTestState state;
  ASSERT_EQ(
      LoadUserText(state, "[EXPORT_FORMAT]\r\nNrOfColumns=9\r\nTitle5=" + Digits(30) +
                              "\r\nExprs5=" + Digits(100) + "\r\nFormat5=" + Digits(40) + "\r\n"),
      CFG_LOAD_DONE);
  const T_ExportColumn* columns = UConfig.ExpressionExport.Columns;
  EXPECT_EQ(std::string(columns[5].Title), Digits(19));
  EXPECT_EQ(std::string(columns[5].Exprs), Digits(79));
  EXPECT_EQ(std::string(columns[5].Format), Digits(31));
  EXPECT_STREQ(columns[7].Title, "Col7");
  EXPECT_STREQ(columns[7].Format, "###0.#");
  EXPECT_STREQ(UConfig.ExpressionExport.FileName, "test.txt");
  EXPECT_STREQ(UConfig.ExpressionExport.FileName2, "expt2.txt");
  EXPECT_EQ(UConfig.ExpressionExport.PwrFailSafe, 1);
  EXPECT_EQ(UConfig.ExpressionExport.SeparatorChr, 9);
}

TEST(ExportSections, DefaultsOfTheFftExportAndTheInterpreter) {
  SettingsTestState state;
  UConfig.FftExport.FftExportMaxNrBins = 5;
  UConfig.Interpreter.MsgDisplay = 63;
  UConfig.ExpressionExport.NextWriteTime = 1700000000.5;
  ASSERT_EQ(LoadUserText(state, "[GPS_RECEIVER]\r\nOptions=518\r\n"), CFG_LOAD_DONE);
  EXPECT_EQ(UConfig.FftExport.FftExportMaxNrBins, 1024);
  EXPECT_EQ(UConfig.FftExport.FftExportSeparator, 9);
  EXPECT_EQ(UConfig.Interpreter.MsgDisplay, 15);
  EXPECT_EQ(UConfig.Gps.Options, 0x206);
  EXPECT_EQ(UConfig.ExpressionExport.NextWriteTime, 1700000000.5);
  EXPECT_EQ(SaveUser(state).ReadString("EXPORT", "NextWriteTime", ""), "1700000000.5");
}

TEST(MacroButtons, OnlyDefinedButtonsAreSaved) {
  SettingsTestState state;
  T_MacroButton& capture = MacroButtons[0];
  EXPECT_STREQ(capture.Exprs, "\"Capture now\"");
  EXPECT_STREQ(MacroButtons[15].Exprs, "\"Button #16\"");
  EXPECT_EQ(MacroButtons[15].Options, 3);
  MacroButtons[4] = T_MacroButton{};
  SafeStrCopy(MacroButtons[9].Commands, "sp.pause=1", 256);
  MacroButtons[9].Exprs[0] = '\0';
  MacroButtons[9].Hotkey = 120;
  T_MemIniFile saved = SaveUser(state);
  EXPECT_FALSE(saved.ValueExists("MACRO_BUTTONS", "Exprs4"));
  EXPECT_FALSE(saved.ValueExists("MACRO_BUTTONS", "Options4"));
  EXPECT_EQ(saved.ReadString("MACRO_BUTTONS", "Commands9", ""), "sp.pause=1");
  EXPECT_EQ(saved.ReadString("MACRO_BUTTONS", "Hotkey9", ""), "120");
  EXPECT_EQ(saved.ReadString("MACRO_BUTTONS", "Exprs0", ""), "\"Capture now\"");

  SafeStrCopy(MacroButtons[4].Exprs, "\"kept\"", 256);
  ASSERT_EQ(LoadUserText(state, "[MACRO_BUTTONS]\r\nOptions3=8\r\nExprs2=\"x\"\r\n"),
            CFG_LOAD_DONE);
  EXPECT_STREQ(MacroButtons[4].Exprs, "\"kept\"");
  EXPECT_EQ(MacroButtons[3].Options, 9);
  EXPECT_EQ(MacroButtons[2].Options, 3);
  EXPECT_STREQ(MacroButtons[2].Exprs, "\"x\"");

  // A button emptied after a save is gone from the file at the next save.
  MacroButtons[9] = T_MacroButton{};
  ASSERT_EQ(CFG_SaveSettings(saved.FileName().c_str(), CFG_MASK_USER), 0);
  SafeStrCopy(MacroButtons[9].Exprs, "\"before\"", 256);
  ASSERT_EQ(LoadUserFile(saved), CFG_LOAD_DONE);
  EXPECT_STREQ(MacroButtons[9].Commands, "");
  EXPECT_STREQ(MacroButtons[9].Exprs, "\"before\"");
}

TEST(MacroButtons, MenuEntries) {
  SettingsTestState state;
  UserMenuItems[2].Options = 5;
  ASSERT_EQ(LoadUserText(state, "[USER_MENU_ITEMS]\r\nOptions2=1\r\nCommands4=cfg.load\r\n"),
            CFG_LOAD_DONE);
  EXPECT_EQ(UserMenuItems[2].Options, 5);
  EXPECT_STREQ(UserMenuItems[0].Exprs,
               "\"user-defineable entry: use 'Options', 'Customize Menus'\"");
  EXPECT_STREQ(UserMenuItems[4].Commands, "cfg.load");
  T_MemIniFile saved = SaveUser(state);
  for (int n = 0; n < CFG_USER_MENU_ITEMS; ++n) {
    EXPECT_TRUE(saved.ValueExists("USER_MENU_ITEMS", "Options" + std::to_string(n)));
    EXPECT_TRUE(saved.ValueExists("USER_MENU_ITEMS", "Hotkey" + std::to_string(n)));
  }
  EXPECT_EQ(saved.ReadString("USER_MENU_ITEMS", "Options2", ""), "5");
}

}  // namespace
