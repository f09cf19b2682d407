/*
 * Pins down the text parsing, bit lists, clamping, window placement, folder paths and start-up
 * file names of the settings code by exact expected values. Most checks run from tables of cases,
 * and the input is printed with a failure so that the failing row can be found. Tests that change
 * shared globals such as DataFilesFolder, InstanceNumber or SettingsFileNames first create a
 * SettingsTestState, which resets them before and after the test. Within such a test the calls
 * build on each other, so their order matters.
 */
#include "analyser/settings/settings_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "analyser/common/safe_string.h"
#include "analyser/settings/settings_paths.h"
#include "analyser/settings/settings_test_support.h"
#include "analyser/settings/shell_values.h"
#include "analyser/settings/window_placement.h"
#include "platform/files/shared_file.h"

namespace {

// The fallback -7 is the result of no valid row, so a rejected text can't be mistaken for a parsed
// one. Text with anything left over after the number is rejected as a whole: "1.5x" gives -7 and
// not 1.5, and "0x10" gives neither 0 nor 16.
TEST(SettingsHelpers, TextToFloatWithFallback) {
  struct Case {
    const char* text;
    double expected;
  };
  for (const Case& c :
       {Case{"1.5", 1.5}, Case{"", -7}, Case{"abc", -7}, Case{"1,5", -7}, Case{" -2.25 ", -2.25},
        Case{"+3", 3}, Case{"1e3", 1000}, Case{".5", 0.5}, Case{"nan", -7}, Case{"inf", -7},
        Case{"-", -7}, Case{"1.5x", -7}, Case{"0x10", -7}}) {
    EXPECT_EQ(CFG_StrToFloatDef(c.text, -7), c.expected) << c.text;
  }
  // A null text counts as empty and gives the fallback.
  EXPECT_EQ(CFG_StrToFloatDef(nullptr, 4), 4);
}

TEST(SettingsHelpers, BitListsBothWays) {
  // Bits 0, 1 and 4 are set, and each is listed as its position plus one.
  EXPECT_EQ(CFG_BitsToList(0b10011), "1,2,5");
  EXPECT_EQ(CFG_BitsToList(0), "");
  const std::string all = CFG_BitsToList(0xFFFFFFFFu);
  // Nine one-digit numbers, 23 two-digit numbers and 31 commas make 9 + 46 + 31 = 86 characters.
  EXPECT_EQ(all.size(), 86u);
  EXPECT_EQ(all.substr(all.size() - 3), ",32");
  EXPECT_EQ(CFG_ListToBits(all.c_str()), 0xFFFFFFFFu);
  struct Case {
    const char* text;
    uint32_t bits;
  };
  // In "3-4" the "-" ends the list, so only 3 counts. "33,1" and "99999999999,2" show that a
  // number out of range, even one too large for 32 bits, sets nothing but doesn't stop the numbers
  // after it.
  for (const Case& c :
       {Case{"1, 2,  5", 0b10011}, Case{" ,3", 0b100}, Case{"3-4", 0b100}, Case{"0", 0},
        Case{"", 0}, Case{"33,1", 1}, Case{"32", 0x80000000u}, Case{"99999999999,2", 2}}) {
    EXPECT_EQ(CFG_ListToBits(c.text), c.bits) << c.text;
  }
  // At most 32 numbers count, zeros included.
  std::string zeros;
  for (int i = 0; i < 32; ++i) zeros += "0,";
  // The "1" is the 33rd number here, so its bit stays clear.
  EXPECT_EQ(CFG_ListToBits((zeros + "1").c_str()), 0u);
}

TEST(SettingsHelpers, SetOrClearBitsAndClamps) {
  int32_t flags = 0b0101;
  EXPECT_EQ(CFG_SetOrClearBits(true, flags, 0b0010), 0b0111);
  EXPECT_EQ(CFG_SetOrClearBits(false, flags, 0b0100), 0b0011);
  int32_t value = 5;
  // With crossed bounds the upper one wins: 5 is raised to 10 and then lowered to 8.
  CFG_Clamp(value, 10, 8);
  EXPECT_EQ(value, 8);
  value = 9;
  CFG_Clamp(value, 1, 4);
  EXPECT_EQ(value, 4);
  int32_t x = 2000, y = -50;
  CFG_ClampToScreen(x, y);
  // The corner stays 24 pixels inside the right edge at 1279, while a negative y is simply raised
  // to 0.
  EXPECT_EQ(x, 1279 - 24);
  EXPECT_EQ(y, 0);
  // Source 2 directly follows source 1, which adds 0x100. Neither 0 after 1 nor 5 after 3 is the
  // next number, so those pairs give the in-phase source alone.
  EXPECT_EQ(CFG_PackPortPair(1, 2), 0x101);
  EXPECT_EQ(CFG_PackPortPair(1, 0), 1);
  EXPECT_EQ(CFG_PackPortPair(3, 5), 3);
}

TEST(SettingsHelpers, WindowPlacementOnTheDesktop) {
  SettingsTestState state;
  struct Case {
    int instance;
    int32_t left, top, width, height;
    int32_t wantLeft, wantTop, wantWidth, wantHeight;
  };
  for (const Case& c : {
           // The desktop spans 0 to 1279 and 0 to 767. An unset position starts at 100, 200, and
           // instance 2 is shifted 16 pixels right and 16 up. At the edges a strip stays
           // reachable: left -2000 with width 400 becomes -379, which leaves 21 pixels in view,
           // and left 3000 becomes 1259. When the size is unset as well, nothing is filled in.
           Case{0, CFG_NOT_SET, CFG_NOT_SET, 400, 300, 100, 200, 400, 300},
           Case{2, CFG_NOT_SET, CFG_NOT_SET, 400, 300, 116, 184, 400, 300},
           Case{0, 10, 10, 5000, 300, 10, 10, 1279, 300},
           Case{0, -2000, 10, 400, 300, -379, 10, 400, 300},
           Case{0, 10, 2000, 400, 300, 10, 757, 400, 300},
           Case{0, 10, -100, 400, 300, 10, -29, 400, 300},
           Case{0, 3000, 10, 400, 5, 1259, 10, 400, 20},
           Case{0, CFG_NOT_SET, CFG_NOT_SET, CFG_NOT_SET, CFG_NOT_SET, CFG_NOT_SET, CFG_NOT_SET,
                CFG_NOT_SET, CFG_NOT_SET},
       }) {
    InstanceNumber = c.instance;
    int32_t left = c.left, top = c.top, width = c.width, height = c.height;
    CFG_ApplyWindowPlacement(left, top, width, height, nullptr);
    EXPECT_EQ(left, c.wantLeft) << c.left;
    EXPECT_EQ(top, c.wantTop) << c.top;
    EXPECT_EQ(width, c.wantWidth) << c.width;
    EXPECT_EQ(height, c.wantHeight) << c.height;
  }
  // With a window, what is not stored comes from the window, and the window takes the result.
  InstanceNumber = 0;
  T_WindowGeometry window{30, 40, 500, 10};
  // Left is marked as not set, and a width or height of 0 is taken from the window too. The
  // window's own height of 10 is then raised to the minimum of 20, while the stored top of 50 wins
  // over the window's 40.
  int32_t left = CFG_NOT_SET, top = 50, width = 0, height = 0;
  CFG_ApplyWindowPlacement(left, top, width, height, &window);
  EXPECT_EQ(left, 30);
  EXPECT_EQ(width, 500);
  EXPECT_EQ(height, 20);
  EXPECT_EQ(window.Left, 30);
  EXPECT_EQ(window.Top, 50);
  EXPECT_EQ(window.Width, 500);
  EXPECT_EQ(window.Height, 20);
}

TEST(SettingsPaths, SubfoldersOfTheDataFilesFolder) {
  SettingsTestState state;
  SafeStrCopy(DataFilesFolder, "/srv/data", sizeof(DataFilesFolder));
  const char* first = CFG_GetSubdirPath("palettes");
  EXPECT_STREQ(first, "/srv/data/palettes/");
  SafeStrCopy(DataFilesFolder, "/srv/data/", sizeof(DataFilesFolder));
  EXPECT_STREQ(CFG_GetSubdirPath(nullptr), "/srv/data/");
  EXPECT_STREQ(CFG_GetSubdirPath(""), "/srv/data/");
  EXPECT_STREQ(CFG_GetSubdirPath("logfiles/"), "/srv/data/logfiles/");
  EXPECT_STREQ(first, "/srv/data/palettes/");  // still valid after three further calls
  const char* fifth = CFG_GetSubdirPath("screenshots");
  // Compares the addresses: the text behind `first` has now been replaced by the screenshots path.
  EXPECT_EQ(fifth, first);  // the fifth call reuses the first call's buffer
  char palette[256];
  CFG_PaletteFileName(palette, sizeof(palette), "sunset");
  EXPECT_STREQ(palette, "/srv/data/palettes/sunset.pal");
  // An over-long folder is cut to 244 characters, the result stays terminated.
  std::memset(DataFilesFolder, 'x', 255);
  DataFilesFolder[255] = '\0';
  const char* cut = CFG_GetSubdirPath("command_files");
  EXPECT_LE(std::strlen(cut), 255u);
  // The folder's 244 characters fill indexes 0 to 243, so the separator has to stand at index 244.
  EXPECT_EQ(std::string(cut).substr(244, 1), "/");
}

TEST(SettingsPaths, PathsRelativeToTheDataFilesFolder) {
  SettingsTestState state;
  SafeStrCopy(DataFilesFolder, "/home/op/station/Audalyx", sizeof(DataFilesFolder));
  struct Case {
    const char* file;
    const char* relative;
  };
  // The folder has four parts. "/etc/blue.pal" shares none of them and needs four "../", while
  // "/home/op/station/other" shares three and needs one. The last row shows that a leading "\"
  // also makes a path absolute and that the result is written with "/".
  for (const Case& c : {Case{"/home/op/station/Audalyx/palettes/blue.pal", "palettes/blue.pal"},
                        Case{"/home/op/station/other/blue.pal", "../other/blue.pal"},
                        Case{"/home/op/station/Audalyx/blue.pal", "blue.pal"},
                        Case{"/etc/blue.pal", "../../../../etc/blue.pal"},
                        Case{"palettes/blue.pal", "palettes/blue.pal"},
                        Case{"\\home\\op\\station\\Audalyx\\x\\y.pal", "x/y.pal"}}) {
    EXPECT_STREQ(CFG_PathInProgramDir(c.file), c.relative) << c.file;
  }
}

TEST(ShellValues, DataFilesFolderFromTheProgramFolder) {
  SettingsTestState state;
  // Without data_file_paths.txt the program folder itself is taken and the result is 0; a
  // data_files line found in the file gives 1.
  EXPECT_EQ(CFG_InitDataFilesFolder(state.Folder().path().c_str()), 0);
  EXPECT_EQ(std::string(DataFilesFolder), state.Folder().path());
  platform::files::write_file_atomically(state.File("data_file_paths.txt"),
                                         "# where the data lives\r\n  data_files =   /srv/audalyx "
                                         "data\r\nother=1\r\n");
  EXPECT_EQ(CFG_InitDataFilesFolder(state.Folder().path().c_str()), 1);
  // Blanks around the key and before the value are dropped along with the line end, but the blank
  // inside the value stays.
  EXPECT_STREQ(DataFilesFolder, "/srv/audalyx data");
  platform::files::write_file_atomically(state.File("data_file_paths.txt"),
                                         "data_files=/first\nfile_info=x\n"
                                         "\tdata_files = /second\nData_files=/wrong case\n");
  EXPECT_EQ(CFG_InitDataFilesFolder(state.Folder().path().c_str()), 1);
  // "Data_files" comes later still but doesn't count, since the key is matched by case.
  EXPECT_STREQ(DataFilesFolder, "/second") << "the last data_files line wins";
}

TEST(ShellValues, SettingsFileNamesPerInstanceAndFromTheCommandLine) {
  SettingsTestState state;
  CFG_SetInstanceFileNames(0);
  EXPECT_STREQ(SettingsFileNames.Machine, "MCONFIG.INI");
  EXPECT_STREQ(SettingsFileNames.User, "SETTINGS.INI");
  CFG_SetInstanceFileNames(1);
  EXPECT_STREQ(SettingsFileNames.Machine, "MCONFIG2.INI");
  // "SETTINGS" gives up its last letter to the instance number, so the name keeps eight characters
  // before the dot.
  EXPECT_STREQ(SettingsFileNames.User, "SETTING2.INI");
  EXPECT_STREQ(CFG_UserFileName(), "SETTING2.INI");
  EXPECT_EQ(CFG_TakeSettingsFileArgument("m=mine.ini"), 1);
  EXPECT_STREQ(SettingsFileNames.Machine, "mine.ini");
  EXPECT_EQ(CFG_TakeSettingsFileArgument("night.usr"), 1);
  EXPECT_STREQ(CFG_UserFileName(), "night.usr");
  EXPECT_EQ(CFG_TakeSettingsFileArgument("u=day.ini"), 1);
  EXPECT_STREQ(SettingsFileNames.Profile, "day.ini");
  // A result of 0 means that the argument names no settings file. ".usr" is refused because no
  // name stands before the extension.
  EXPECT_EQ(CFG_TakeSettingsFileArgument("/si"), 0);
  EXPECT_EQ(CFG_TakeSettingsFileArgument(".usr"), 0);
}

}  // namespace
