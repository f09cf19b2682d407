/*
 * Checks the user-defined menu entries against real files in the folder that SettingsTestState
 * provides. A test fills the global table UserMenuEntries through Define or from a file, calls the
 * load, save or find function, and then looks at the table or at the file that was written.
 * InstanceNumber decides which file is read and written, so tests of later instances set it before
 * the call. The table belongs to the whole process, which is why the fixture zeroes it before and
 * after each test.
 */
#include "analyser/settings/user_menus.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "analyser/common/debug_run_log.h"
#include "analyser/common/safe_string.h"
#include "analyser/common/tracked_heap.h"
#include "analyser/settings/mem_ini_file.h"
#include "analyser/settings/settings_test_support.h"
#include "analyser/settings/shell_values.h"
#include "analyser/settings/user_config.h"
#include "platform/files/shared_file.h"

namespace {

using platform::files::read_whole_file;
using platform::files::write_file_atomically;

class UserMenus : public ::testing::Test {
 protected:
  void SetUp() override { std::memset(UserMenuEntries, 0, sizeof(UserMenuEntries)); }
  void TearDown() override { std::memset(UserMenuEntries, 0, sizeof(UserMenuEntries)); }

  // The limits are one below the array sizes of T_UserMenuEntry (65, 256, 256), so a long text
  // cannot run past its field.
  void Define(int n, const char* menuText, const char* infoText, const char* fileName) {
    SafeStrCopy(UserMenuEntries[n].MenuText, menuText, 64);
    SafeStrCopy(UserMenuEntries[n].InfoText, infoText, 255);
    SafeStrCopy(UserMenuEntries[n].Filename, fileName, 255);
  }

  // GoogleTest builds a new fixture object for each test, so this state exists before SetUp runs
  // and until TearDown is done.
  SettingsTestState state_;
};

// Section(4, "Sferics", "sferics.usr") gives "[USER_MENU4]" with the info text "about Sferics";
// the checks on InfoText rely on that wording.
std::string Section(int n, const char* menuText, const char* fileName) {
  return "[USER_MENU" + std::to_string(n) + "]\r\nMenuText=" + menuText + "\r\nInfoText=about " +
         menuText + "\r\nFilename=" + fileName + "\r\n";
}

// The number in the name is the instance plus one, and the first instance has none: 0 gives no
// number, 1 gives 2, 2 gives 3.
TEST_F(UserMenus, FileNamesOfTheInstances) {
  const std::string folder = state_.Folder().path() + "/";
  EXPECT_EQ(CFG_UserMenuFileName(0), folder + "Audalyx_UserDefinedMenus.ini");
  EXPECT_EQ(CFG_UserMenuFileName(1), folder + "Audalyx_UserDefinedMenus2.ini");
  EXPECT_EQ(CFG_UserMenuFileName(2), folder + "Audalyx_UserDefinedMenus3.ini");
}

// The third instance reads its own file, else the first instance's; it always saves its own.
TEST_F(UserMenus, InstanceFilesWithFallback) {
  // Only the first instance's file is written here, so instance 2 has to fall back on it.
  write_file_atomically(
      CFG_UserMenuFileName(0),
      Section(0, "Meteors", "configurations/meteors.usr") + Section(4, "Sferics", "sferics.usr"));
  InstanceNumber = 2;
  CFG_LoadUserMenus();
  EXPECT_STREQ(UserMenuEntries[0].MenuText, "Meteors");
  EXPECT_STREQ(UserMenuEntries[0].InfoText, "about Meteors");
  EXPECT_STREQ(UserMenuEntries[4].Filename, "sferics.usr");

  // Joins the entries 0 and 4 that came from the first instance's file; the save then writes all
  // three to the third file.
  Define(1, "Night", "", "night.usr");
  ASSERT_EQ(CFG_SaveUserMenus(), 0);
  const T_MemIniFile own(CFG_UserMenuFileName(2));
  EXPECT_EQ(own.ReadString("USER_MENU1", "Filename", ""), "night.usr");
  EXPECT_EQ(own.ReadString("USER_MENU0", "MenuText", ""), "Meteors");
  // Loading from the first instance's file must not make the save go there too.
  EXPECT_FALSE(T_MemIniFile(CFG_UserMenuFileName(0)).SectionExists("USER_MENU1"));

  write_file_atomically(CFG_UserMenuFileName(2), Section(0, "Own", "own.usr"));
  // Entries that a file lacks keep their old text, so without this "Sferics" would still stand in
  // entry 4 and hide whether the first file was read as well.
  std::memset(UserMenuEntries, 0, sizeof(UserMenuEntries));
  CFG_LoadUserMenus();
  EXPECT_STREQ(UserMenuEntries[0].MenuText, "Own");
  // The first file still defines entry 4; an empty text shows that the two files are not merged.
  EXPECT_STREQ(UserMenuEntries[4].MenuText, "");
}

// The missing file of an instance is named in the debug run log (a child process: the run log
// belongs to the process).
TEST_F(UserMenus, MissingFileIsNamedInTheRunLog) {
  const std::string log = state_.File("debug_run_log.txt");
  InstanceNumber = 1;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    UTL_Init();
    DEBUG_StartLogfile(log.c_str());
    CFG_LoadUserMenus();
    // Leaves without the exit handlers and destructors that the child inherited from the test
    // program. Buffered output is not flushed either, so the log text has to be written out by
    // then.
    _exit(0);
  }
  int status = 0;
  // The log is read only after the child has ended; WIFEXITED then tells a normal end from a crash
  // by a signal.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  const std::string text = read_whole_file(log);
  EXPECT_NE(
      text.find(" Quick Settings menu items in " + CFG_UserMenuFileName(1) + " not found !\r\n"),
      std::string::npos)
      << text;
}

TEST_F(UserMenus, KeysTheFileLacksKeepTheEntries) {
  // Entry 2 meets a section with only a file name, entry 3 one whose texts are all too long: 100
  // digits are cut to 63, 300 to 254.
  Define(2, "Kept", "old info", "kept.usr");
  Define(3, "Three", "three's info", "three.usr");
  write_file_atomically(CFG_UserMenuFileName(0),
                        "[USER_MENU2]\r\nFilename=new.usr\r\n"
                        "[USER_MENU3]\r\nMenuText=" +
                            Digits(100) + "\r\nInfoText=" + Digits(300) +
                            "\r\nFilename=" + Digits(300) + "\r\n");
  CFG_LoadUserMenus();
  EXPECT_STREQ(UserMenuEntries[2].MenuText, "Kept");
  EXPECT_STREQ(UserMenuEntries[2].InfoText, "");  // a missing info text reads as empty
  EXPECT_STREQ(UserMenuEntries[2].Filename, "new.usr");
  EXPECT_EQ(std::string(UserMenuEntries[3].MenuText), Digits(63));
  EXPECT_EQ(std::string(UserMenuEntries[3].InfoText), Digits(254));
  EXPECT_EQ(std::string(UserMenuEntries[3].Filename), Digits(254));

  // Without any file every entry stays as it was.
  std::remove(CFG_UserMenuFileName(0).c_str());
  // The load above emptied the info text; it is set again to show that a missing file, unlike a
  // missing key, leaves it alone.
  Define(2, "Kept", "old info", "kept.usr");
  CFG_LoadUserMenus();
  EXPECT_STREQ(UserMenuEntries[2].InfoText, "old info");
  EXPECT_STREQ(UserMenuEntries[2].Filename, "kept.usr");
}

TEST_F(UserMenus, OnlyEntriesWithVisibleNamesAreSaved) {
  write_file_atomically(CFG_UserMenuFileName(0),
                        "; kept comment\r\n" + Section(5, "Old", "old.usr") + "[OTHER]\r\nx=1\r\n");
  Define(0, "Meteors", "the meteor set-up", "configurations/meteors.usr");
  Define(1, "", "no menu text", "empty.usr");
  // Here the menu text is fine, but the file name begins with a blank, which is enough to keep the
  // entry out.
  Define(2, "Blank", "", " blank.usr");
  Define(3, "No file", "", "");
  Define(5, " Old", "leading blank", "old.usr");
  // V is no hex digit, so the escape ends after B5 and the text is two characters long.
  Define(6, "\xB5V", "", "micro.usr");  // begins beyond code 127
  ASSERT_EQ(CFG_SaveUserMenus(), 0);
  const std::string path = CFG_UserMenuFileName(0);
  const T_MemIniFile saved(path);
  EXPECT_EQ(saved.ReadString("ABOUT", "Info1", ""),
            "User-defined content for Audalyx's \"Quick Settings\" menu");
  EXPECT_EQ(saved.ReadString("ABOUT", "Info3", ""), "Details in the manual, html/usermenu.htm !");
  // Info2 carries the build date, so it is compared only after the date has been replaced by a
  // fixed mark.
  EXPECT_EQ(WithoutBuildDate(read_whole_file(path)).find("Info2=<date>\r\n") != std::string::npos,
            true);
  EXPECT_EQ(saved.ReadString("USER_MENU0", "InfoText", ""), "the meteor set-up");
  for (const char* section : {"USER_MENU1", "USER_MENU2", "USER_MENU3", "USER_MENU6"}) {
    EXPECT_FALSE(saved.SectionExists(section)) << section;
  }
  EXPECT_EQ(saved.ReadString("USER_MENU5", "MenuText", ""), "Old");  // left as it was
  EXPECT_EQ(saved.ReadString("OTHER", "x", ""), "1");
  // rfind with position 0 can match only at the very start, so the comment must still be the first
  // line.
  EXPECT_EQ(read_whole_file(path).rfind("; kept comment\r\n", 0), 0u);
  const std::string parsed = ParseWithConfigParser(path);
  EXPECT_NE(parsed.find("[USER_MENU0] Filename=configurations/meteors.usr"), std::string::npos)
      << parsed;
}

TEST_F(UserMenus, CurrentSettingsFindTheirEntry) {
  // The empty entry 0 would match an empty settings name if empty texts counted; the check further
  // down expects -1.
  Define(0, "", "", "");
  Define(1, "\xB5V-Meter", "", "a.usr");
  // Entries 2 and 3 differ only in letter case, so both match "METEOR scatter" and the lower
  // number wins.
  Define(2, "Meteor Scatter", "", "ms.usr");
  Define(3, "meteor scatter", "", "ms2.usr");
  std::strcpy(UConfig.MenuText, "METEOR scatter");
  EXPECT_EQ(CFG_FindUserMenuByName(), 2);
  std::strcpy(UConfig.MenuText, "\xB5V-Meter");  // not a text the menu can name
  EXPECT_EQ(CFG_FindUserMenuByName(), -1);
  std::strcpy(UConfig.MenuText, "");
  EXPECT_EQ(CFG_FindUserMenuByName(), -1);
  // The whole text has to match; the beginning of "Meteor Scatter" is not enough.
  std::strcpy(UConfig.MenuText, "Meteor");
  EXPECT_EQ(CFG_FindUserMenuByName(), -1);
}

}  // namespace
