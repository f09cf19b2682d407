/*
 * Tests PROCESS.INI and OBSERVER.INI through real files in a temporary folder made afresh for each
 * test that needs one. Saved layouts are compared byte for byte with golden files, and
 * hand-written lines probe how damaged, short or unusual values are read. StartUpLimits alone
 * works without a file, on the settings in memory.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "datatool/observer_ini.h"
#include "datatool/process_ini.h"
#include "datatool/test_support.h"
#include "datatool/text.h"
#include "platform/files/shared_file.h"
#include "platform/files/temp_folder.h"

namespace varigon {
namespace {

using platform::files::TempFolder;
using testing::golden;
using testing::same_bytes;

// Joins the lines with CR LF, the line ends the tool itself writes, so tests can state a file's
// content as a plain list.
void write_lines(const std::string& path, const Lines& lines) {
  platform::files::write_file_atomically(path, crlf_text(lines));
}

TEST(VarigonProcessIni, NewFileResetAndSaveKeepTheirLayout) {
  TempFolder tool;
  write_default_process_ini(tool.path());
  EXPECT_TRUE(same_bytes(process_ini_path(tool.path()), golden("process_new.ini")));

  ProcessSettings read;
  load_process_ini(tool.path(), read);
  EXPECT_EQ(read, ProcessSettings{});
  // Turns the "U" of a new file into "N", which is why the file saved next is compared with a
  // different golden file from the first.
  normalise_process_settings(read);
  save_process_ini(tool.path(), read);
  EXPECT_TRUE(same_bytes(process_ini_path(tool.path()), golden("process_started.ini")));

  // `read` holds "N" as its process by now, so finding "U" again below shows that the reset
  // rewrote the file and the load took it from there.
  reset_process_ini(tool.path(), 37);
  load_process_ini(tool.path(), read);
  EXPECT_EQ(read.echo_height, 37);
  EXPECT_EQ(read.process, "U");
  EXPECT_EQ(read.autorun, "N");
}

TEST(VarigonProcessIni, ValuesAreReadAsTheyStandExceptTheSwitches) {
  TempFolder tool;
  write_lines(
      process_ini_path(tool.path()),
      {"[HROFFT Original Count]", "y", "[Echo heigt]", " 9 ", "[CP File]", " Y ", "[Log File]", "N",
       "[Process]", "QVT File", "[Autorun]", "Y", "[NF]", "QVT", "[WH]", "646x361"});
  ProcessSettings read;
  // Differs from the default "N", so the check below can tell a value left alone from one set back
  // to its default.
  read.hrofft_original_count = "Y";
  load_process_ini(tool.path(), read);
  EXPECT_EQ(read.hrofft_original_count, "Y") << "only exactly Y or N is taken";
  // The blanks around " 9 " and " Y " are trimmed before the values are taken.
  EXPECT_EQ(read.echo_height, 9);
  EXPECT_EQ(read.cp_file, "Y");
  EXPECT_EQ(read.process, "QVT File");
  EXPECT_EQ(read.autorun, "Y");
  EXPECT_EQ(read.nf, "QVT");
  EXPECT_EQ(read.wh, "646x361");
}

TEST(VarigonProcessIni, DamagedEchoHeightTakesTheDefaultAndTheRestIsRead) {
  TempFolder tool;
  write_lines(
      process_ini_path(tool.path()),
      {"[HROFFT Original Count]", "Y", "[Echo heigt]", "1 2", "[CP File]", "Y", "[Log File]", "Y",
       "[Process]", "HROFFT", "[Autorun]", "Y"});  // the last two pairs are missing
  ProcessSettings read;
  // Starts as something other than empty, so the last check proves that the load overwrites it
  // even when its line is missing.
  read.nf = "old";
  load_process_ini(tool.path(), read);
  // "1 2" is not a whole number, so 12 is taken; the pairs after it still land in their own fields
  // because the reader has moved on by exactly one pair.
  EXPECT_EQ(read.echo_height, kDefaultEchoHeight);
  EXPECT_EQ(read.log_file, "Y");
  EXPECT_EQ(read.process, "HROFFT");
  EXPECT_EQ(read.nf, "") << "a line missing at the end reads as empty";
}

TEST(VarigonProcessIni, StartUpLimits) {
  struct Case {
    int echo_height;
    // `switches` is given to both [CP File] and [Log File]; the held_ fields are what must come
    // out.
    std::string switches, process;
    int held_height;
    std::string held_switches, held_process, held_autorun, held_nf;
  };
  // The rows cover a height below and above the limits, switches that are neither "Y" nor "N", and
  // two unknown modes. "qvt img" is unknown because case counts. Each row starts with autorun "Y"
  // and the tag "tag", so a reset of either shows.
  const Case cases[] = {{2, "Y", "HROFFT Img", 4, "Y", "HROFFT Img", "Y", "tag"},
                        {101, "x", "QVT Img", 100, "N", "QVT Img", "Y", "tag"},
                        {50, "", "U", 50, "N", "N", "N", " "},
                        {12, "N", "qvt img", 12, "N", "N", "N", " "}};
  for (const Case& c : cases) {
    ProcessSettings settings;
    settings.echo_height = c.echo_height;
    settings.cp_file = settings.log_file = c.switches;
    settings.process = c.process;
    settings.autorun = "Y";
    settings.nf = "tag";
    normalise_process_settings(settings);
    EXPECT_EQ(settings.echo_height, c.held_height);
    EXPECT_EQ(settings.cp_file, c.held_switches);
    EXPECT_EQ(settings.log_file, c.held_switches);
    EXPECT_EQ(settings.process, c.held_process);
    EXPECT_EQ(settings.autorun, c.held_autorun);
    EXPECT_EQ(settings.nf, c.held_nf);
  }
}

TEST(VarigonObserverIni, NewFileHas48LinesAndReadsAsItsDefaults) {
  TempFolder tool;
  write_default_observer_ini(tool.path());
  EXPECT_TRUE(same_bytes(observer_ini_path(tool.path()), golden("observer_new.ini")));
  ObserverSettings read;
  load_observer_ini(tool.path(), read);
  EXPECT_EQ(read.name, "NAME");
  EXPECT_EQ(read.country, "-- Select Your Country --");
  EXPECT_EQ(read.remarks, "Computer type ?");
  EXPECT_EQ(read.email_scrambled, "");
}

// A new file (48 lines, [Os] after [E]) and a saved one (50 lines, [Client Appli] first) read
// alike; the name becomes its file-name form and a save writes that form back.
TEST(VarigonObserverIni, TypedFileReadsAndSavesWithTheFileNameForm) {
  TempFolder tool;
  std::filesystem::copy_file(golden("observer_typed.ini"), observer_ini_path(tool.path()));
  ObserverSettings fifty;
  load_observer_ini(tool.path(), fifty);
  EXPECT_EQ(fifty, testing::sample_observer());

  Lines lines = split_lines(platform::files::read_whole_file(golden("observer_typed.ini")));
  // Stops the test here if the count is off, since the erase below relies on these positions
  // existing.
  ASSERT_EQ(lines.size(), 50u);
  // Removes the pair at indices 46 and 47, leaving 48 lines.
  lines.erase(lines.begin() + 46, lines.begin() + 48);  // the layout of a new file
  write_lines(observer_ini_path(tool.path()), lines);
  ObserverSettings forty_eight;
  load_observer_ini(tool.path(), forty_eight);
  EXPECT_EQ(forty_eight, fifty);

  save_observer_ini(tool.path(), fifty, "Kovantis (QVT) file", "Linux 6.1.0-test");
  EXPECT_TRUE(same_bytes(observer_ini_path(tool.path()), golden("observer_saved.ini")));
  ObserverSettings again;
  load_observer_ini(tool.path(), again);
  // The name was already in its file-name form when saved, so converting it a second time must
  // change nothing.
  EXPECT_EQ(again, fifty);
}

TEST(VarigonObserverIni, DerivedValues) {
  TempFolder tool;
  Lines lines = split_lines(platform::files::read_whole_file(golden("observer_new.ini")));
  // Keys stand at even indices and values at odd ones, so 1, 3 and 5 are the first three values.
  lines[1] = " ";  // first name of one blank
  lines[3] = "  Le Roy-Dubois A.  ";
  lines[5] = "";  // no country
  write_lines(observer_ini_path(tool.path()), lines);
  ObserverSettings read;
  load_observer_ini(tool.path(), read);
  EXPECT_EQ(read.first_name, "First Name");
  // The outer blanks are dropped, then each inner blank, the hyphen and the dot become an
  // underscore.
  EXPECT_EQ(read.name, "Le_Roy_Dubois_A_");
  // Spelled with a small "your", unlike the text in a new file, so the two cases can be told
  // apart.
  EXPECT_EQ(read.country, "-- Select your Country --");
}

TEST(VarigonObserverIni, MissingFileIsAnError) {
  TempFolder tool;
  ObserverSettings read;
  // Unlike load_process_ini, this load does not create a file that is missing.
  EXPECT_THROW(load_observer_ini(tool.path(), read), std::system_error);
}

}  // namespace
}  // namespace varigon
