#include "datatool/color_ini.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "datatool/test_support.h"
#include "datatool/text.h"
#include "platform/files/shared_file.h"
#include "platform/files/temp_folder.h"

namespace varigon {
namespace {

using platform::files::TempFolder;
using testing::expand_golden;
using testing::same_bytes;

// A fixed name keeps the expected files independent of the computer that runs the test.
constexpr const char* kOs = "Linux 6.1.0-test";

// Each test gets its own tool folder with a real "source" folder inside, because the load refuses
// folders that do not exist. `settings` starts with both folders set to the tool folder, so a
// source folder read from a file can be told from one merely kept.
class VarigonColorIni : public ::testing::Test {
 protected:
  VarigonColorIni() {
    std::filesystem::create_directory(source_folder());
    settings.tool_folder = settings.source_folder = tool.path();
    settings.os = kOs;
  }
  std::string source_folder() const { return tool.file("source"); }
  // The golden file with this test's folders in it.
  std::string expected(const std::string& name) {
    // The temporary path differs from run to run, so the golden text holds marks that are replaced
    // here. The "expected-" prefix keeps the copy apart from the COLOR.INI under test.
    std::string path = tool.file("expected-" + name);
    expand_golden(name, path, {{"@TOOL@", tool.path()}, {"@SOURCE@", source_folder()}});
    return path;
  }
  std::string ini() const { return color_ini_path(tool.path()); }

  TempFolder tool;
  ColorSettings settings;
};

TEST_F(VarigonColorIni, NewFileReadsBackAsNoInternetAndSavesNoInternetTwice) {
  write_default_color_ini(tool.path(), kOs);
  EXPECT_TRUE(same_bytes(ini(), expected("color_new.ini")));
  // Nine pairs of key and value make 18 lines.
  EXPECT_EQ(split_lines(platform::files::read_whole_file(ini())).size(), 18u);

  settings.connection = Connection::Dsl;  // as if a button had been checked before
  // The blank connection type alone would leave Dsl in place; it is the blank transfer step that
  // switches to NoInternet.
  EXPECT_TRUE(load_color_ini(tool.path(), settings).empty());
  EXPECT_EQ(settings.connection, Connection::NoInternet);
  EXPECT_EQ(settings.client_appli, " ");
  EXPECT_FALSE(settings.save_jpg_every_day);
  EXPECT_FALSE(settings.distant);
  EXPECT_EQ(settings.tool_folder, tool.path());
  // Saving spells out "NO INTERNET" on both lines that were blank, so the result is compared with
  // a second golden file.
  save_color_ini(settings);
  EXPECT_TRUE(same_bytes(ini(), expected("color_new_saved.ini")));
}

TEST_F(VarigonColorIni, MissingFileIsCreatedByTheLoad) {
  EXPECT_TRUE(load_color_ini(tool.path(), settings).empty());
  EXPECT_TRUE(same_bytes(ini(), expected("color_new.ini")));
}

// The daily step writes one more line, the hour; every later key must still read back.
TEST_F(VarigonColorIni, DailyAndHourlyFilesReadAndWriteBackByteForByte) {
  struct Case {
    const char* golden;
    Connection connection;
    TransferStep step;
    size_t lines;
  };
  // The daily file has 18 lines plus the hour, 19 in all.
  for (const Case& c : {Case{"color_daily.ini", Connection::Dsl, TransferStep::Daily, 19},
                        Case{"color_hourly.ini", Connection::Modem, TransferStep::Hourly, 18}}) {
    SCOPED_TRACE(c.golden);
    std::string file = expected(c.golden);
    std::filesystem::copy_file(file, ini(), std::filesystem::copy_options::overwrite_existing);
    // A copy for each case, so that values read from the first file cannot make the second one
    // pass.
    ColorSettings read = settings;
    EXPECT_TRUE(load_color_ini(tool.path(), read).empty());
    EXPECT_EQ(read.language, "FR");
    EXPECT_EQ(read.source_folder, source_folder());
    EXPECT_TRUE(read.distant);
    EXPECT_EQ(read.connection, c.connection);
    EXPECT_EQ(read.transfer_step, c.step);
    // The hourly file has no hour line, so the starting value 0 is kept.
    EXPECT_EQ(read.transfer_hour, c.step == TransferStep::Daily ? 7 : 0);
    EXPECT_EQ(read.client_appli, "Kovantis (QVT) file");
    EXPECT_EQ(read.jpg_every_day, "YES");
    EXPECT_TRUE(read.save_jpg_every_day);
    EXPECT_EQ(read.os, kOs);
    EXPECT_EQ(split_lines(platform::files::read_whole_file(ini())).size(), c.lines);
    // With the old file gone, the comparison below can only succeed on what the save wrote.
    std::filesystem::remove(ini());
    save_color_ini(read);
    EXPECT_TRUE(same_bytes(ini(), file));
  }
}

// The settings ask for a daily transfer at 7, yet both lines must say "NO INTERNET" and no hour
// may follow, or the reader would take the hour for a key line.
TEST_F(VarigonColorIni, NoInternetOverridesTheStepAndDropsTheHourLine) {
  settings.connection = Connection::NoInternet;
  settings.transfer_step = TransferStep::Daily;
  settings.transfer_hour = 7;
  settings.client_appli = "Audalyx";
  save_color_ini(settings);
  Lines lines = split_lines(platform::files::read_whole_file(ini()));
  ASSERT_EQ(lines.size(), 18u);
  EXPECT_EQ(lines[9], "NO INTERNET");
  EXPECT_EQ(lines[11], "NO INTERNET");
  // A fresh object has " " as client_appli and an empty os, so the values checked below must come
  // from the file.
  ColorSettings read;
  read.tool_folder = read.source_folder = tool.path();
  load_color_ini(tool.path(), read);
  EXPECT_EQ(read.connection, Connection::NoInternet);
  EXPECT_EQ(read.client_appli, "Audalyx");
  EXPECT_EQ(read.os, kOs);
}

// The starting values differ from those in the file: Modem must survive the unknown "ISDN", while
// SixHours must give way to the daily step.
TEST_F(VarigonColorIni, UnknownValuesLeaveTheButtonsAsTheyWere) {
  Lines lines = split_lines(platform::files::read_whole_file(expected("color_daily.ini")));
  lines[9] = "ISDN";      // connection type
  lines[11] = " daily ";  // trimmed and upper-cased, still the daily step
  lines[12] = "7h";       // a damaged hour: midnight, and the keys after it still read
  platform::files::write_file_atomically(ini(), crlf_text(lines));
  settings.connection = Connection::Modem;
  settings.transfer_step = TransferStep::SixHours;
  load_color_ini(tool.path(), settings);
  EXPECT_EQ(settings.connection, Connection::Modem);
  EXPECT_EQ(settings.transfer_step, TransferStep::Daily);
  EXPECT_EQ(settings.transfer_hour, 0);
  EXPECT_EQ(settings.client_appli, "Kovantis (QVT) file");
  EXPECT_EQ(settings.os, kOs);
}

// A COLOR.INI from another computer (or edited by hand) must not send the tool's files to a
// folder that is not the user's.
TEST_F(VarigonColorIni, FoldersNamedByTheFileMustExistAndBelongToTheUser) {
  std::string foreign = tool.file("foreign");
  std::filesystem::create_directory(foreign);
  // Only root can give a folder away; elsewhere that case is left out.
  bool given_away = ::chown(foreign.c_str(), ::geteuid() + 1, static_cast<gid_t>(-1)) == 0;
  struct Case {
    std::string folder;
    bool taken;
  };
  // The second case loses its trailing slash and so equals the first. "source" is refused although
  // the tool folder holds a folder of that name, and the last path exists but is a file.
  std::vector<Case> cases = {{source_folder(), true},
                             {source_folder() + "/", true},
                             {tool.file("missing"), false},
                             {"C:\\Program Files\\Varigon", false},
                             {"source", false},
                             {tool.file("COLOR.INI"), false}};
  if (given_away) cases.push_back({foreign, false});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    // Written anew in each round, so no case starts from the folder lines of the one before.
    write_default_color_ini(tool.path(), kOs);
    Lines lines = split_lines(platform::files::read_whole_file(ini()));
    // Both folder keys get the same value, so a refusal must give two notices, one for each key.
    lines[3] = lines[5] = c.folder;
    platform::files::write_file_atomically(ini(), crlf_text(lines));
    ColorSettings read = settings;
    std::vector<std::string> notices = load_color_ini(tool.path(), read);
    // A refused folder leaves the one held before, which in `read` is the tool folder for both
    // fields.
    std::string expected_folder = c.taken ? source_folder() : tool.path();
    EXPECT_EQ(read.tool_folder, expected_folder);
    EXPECT_EQ(read.source_folder, expected_folder);
    EXPECT_EQ(notices.size(), c.taken ? 0u : 2u);
  }
}

}  // namespace
}  // namespace varigon
