/*
 * Runs start_up on real temporary folders and compares what it leaves on disk and in the ToolState
 * with known values. A test first prepares the folder (empty, with settings files of its own, or
 * with something in the way of a step), then starts with the same fixed clock and checks the
 * result, the state and the files. Where a test starts twice, the second start gets a fresh
 * ToolState, so only what is on disk can influence it.
 */
#include "datatool/startup.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "datatool/color_ini.h"
#include "datatool/month_operations.h"
#include "datatool/observer_ini.h"
#include "datatool/process_ini.h"
#include "datatool/test_support.h"
#include "datatool/text.h"
#include "platform/files/shared_file.h"
#include "platform/files/temp_folder.h"
#include "platform/process/system_name.h"

namespace varigon {
namespace {

namespace fs = std::filesystem;
using platform::files::TempFolder;
using testing::golden;
using testing::same_bytes;

// The expected live month 3 and the month count file of 3/2031 follow from this moment, so the
// tests do not depend on the day they run.
const Clock kClock = testing::fixed_clock(2031, 3, 9, 14, 5);

TEST(VarigonStartup, FirstStartMakesFoldersAndSettingsFiles) {
  TempFolder tool;
  ToolState state;
  StartupResult result = start_up(state, tool.path(), kClock);
  // The message is evaluated only when the assertion fails, which is exactly when the optional
  // holds a text to dereference.
  ASSERT_FALSE(result.error) << *result.error;
  EXPECT_TRUE(result.notices.empty());
  EXPECT_FALSE(result.autorun_due);
  for (const char* sub : {"data", "hrofft", "img", "zavl", "log"})
    EXPECT_TRUE(fs::is_directory(tool.file(sub))) << sub;

  std::string expected_color = tool.file("expected-color.ini");
  // The golden file carries fixed texts for the tool folder and the system name. Both differ from
  // one run or machine to the next, so they are filled in before the comparison byte by byte.
  testing::expand_golden(
      "color_new.ini", expected_color,
      {{"@TOOL@", tool.path()}, {"Linux 6.1.0-test", platform::process::system_name()}});
  EXPECT_TRUE(same_bytes(color_ini_path(tool.path()), expected_color));
  EXPECT_TRUE(same_bytes(process_ini_path(tool.path()), golden("process_started.ini")));
  EXPECT_TRUE(same_bytes(observer_ini_path(tool.path()), golden("observer_new.ini")));

  EXPECT_EQ(state.color.tool_folder, tool.path());
  EXPECT_EQ(state.color.source_folder, tool.path());
  EXPECT_EQ(state.process.process, "N") << "the \"U\" of a new file never resumes a live mode";
  EXPECT_EQ(state.observer.name, "NAME");
  EXPECT_FALSE(observer_check(state.observer)) << "only the Observer page is usable";
  EXPECT_EQ(state.clock.year, 2031);
  EXPECT_EQ(state.clock.hour, 14);
  EXPECT_EQ(state.live_month, 3);
  EXPECT_EQ(state.chosen_month, 3);
  EXPECT_EQ(state.chosen_year, 2031);
}

// The same folder is started twice with the same settings. Only the month count file added in
// between turns autorun_due from false to true.
TEST(VarigonStartup, ResumesTheLiveModeWhenTheMonthFileExists) {
  TempFolder tool;
  fs::create_directory(tool.file("zavl"));
  // Names and values alternate line by line. The echo height 200 and the log file "?" are outside
  // what the tool accepts, so the checks below see them replaced by 100 and "N".
  platform::files::write_file_atomically(
      process_ini_path(tool.path()),
      crlf_text({"[HROFFT Original Count]", "Y", "[Echo heigt]", "200", "[CP File]", "Y",
                 "[Log File]", "?", "[Process]", "QVT File", "[Autorun]", "Y", "[NF]", "QVT",
                 "[WH]", " "}));
  ToolState first;
  EXPECT_FALSE(start_up(first, tool.path(), kClock).autorun_due) << "no month count file yet";
  EXPECT_EQ(first.process.echo_height, 100);
  EXPECT_EQ(first.process.hrofft_original_count, "Y");
  EXPECT_EQ(first.process.log_file, "N");
  // Reading the file back from disk, not from the state, shows that the replaced values were also
  // written.
  ProcessSettings saved;
  load_process_ini(tool.path(), saved);
  EXPECT_EQ(saved.echo_height, 100) << "the held values are saved";

  // The path is built from the state the first start loaded. The file is empty: its presence is
  // enough here.
  platform::files::write_file_atomically(month_count_path(first, 3, 2031), "");
  ToolState second;
  StartupResult result = start_up(second, tool.path(), kClock);
  EXPECT_FALSE(result.error);
  EXPECT_TRUE(result.autorun_due);
  EXPECT_EQ(second.process.process, "QVT File");
}

// A COLOR.INI that names another folder of the user moves the tool there: the sub-folders are
// made there and the later PROCESS.INI read comes from there.
TEST(VarigonStartup, ToolFolderNamedByColorIni) {
  TempFolder start, other;
  write_default_color_ini(start.path(), "os");
  Lines color = split_lines(platform::files::read_whole_file(color_ini_path(start.path())));
  // The fourth line of COLOR.INI holds the tool folder. The other lines stay as the default file
  // has them, so nothing else in the file can disturb the start.
  color[3] = other.path();
  platform::files::write_file_atomically(color_ini_path(start.path()), crlf_text(color));
  // The 33 marks this folder's PROCESS.INI; finding it in the state afterwards shows which file
  // was read last.
  reset_process_ini(other.path(), 33);

  ToolState state;
  StartupResult result = start_up(state, start.path(), kClock);
  ASSERT_FALSE(result.error) << *result.error;
  EXPECT_EQ(state.color.tool_folder, other.path());
  EXPECT_TRUE(fs::is_directory(other.file("zavl")));
  EXPECT_FALSE(fs::exists(start.file("zavl")));
  EXPECT_EQ(state.process.echo_height, 33);
  EXPECT_EQ(state.process.process, "N") << "the second read is held to the same limits";
}

// A refused folder does not stop the start: it leaves one notice that quotes the refused text, and
// the sub-folders are made in the start folder.
TEST(VarigonStartup, RefusedToolFolderIsReportedAndTheStartFolderKept) {
  TempFolder start;
  write_default_color_ini(start.path(), "os");
  Lines color = split_lines(platform::files::read_whole_file(color_ini_path(start.path())));
  color[3] = "C:\\Varigon";
  platform::files::write_file_atomically(color_ini_path(start.path()), crlf_text(color));
  ToolState state;
  StartupResult result = start_up(state, start.path(), kClock);
  EXPECT_FALSE(result.error);
  // This has to be an ASSERT, because the next line indexes the first notice.
  ASSERT_EQ(result.notices.size(), 1u);
  EXPECT_NE(result.notices[0].find("C:\\Varigon"), std::string::npos);
  EXPECT_EQ(state.color.tool_folder, start.path());
  EXPECT_TRUE(fs::is_directory(start.file("log")));
}

TEST(VarigonStartup, StopsAtTheFailingStep) {
  TempFolder tool;
  // A plain file with the name of a sub-folder makes that folder impossible to create. "img" comes
  // before it in the order and "log" after it, which the checks below rely on.
  platform::files::write_file_atomically(tool.file("zavl"), "a file in the way");
  ToolState state;
  StartupResult result = start_up(state, tool.path(), kClock);
  // The comparison with an optional also fails when no error is set, so no separate check is
  // needed.
  EXPECT_EQ(result.error, "Unavailable to create /zavl/");
  EXPECT_TRUE(fs::is_directory(tool.file("img")));
  EXPECT_FALSE(fs::exists(tool.file("log"))) << "nothing after the failing folder is made";
  EXPECT_EQ(state.live_month, 0) << "the clock step was not reached";

  TempFolder unreadable;
  fs::create_directory(observer_ini_path(unreadable.path()));  // a folder where the file should be
  ToolState other;
  StartupResult stopped = start_up(other, unreadable.path(), kClock);
  ASSERT_TRUE(stopped.error);
  EXPECT_NE(stopped.error->find("OBSERVER.INI"), std::string::npos) << *stopped.error;
  EXPECT_TRUE(fs::exists(process_ini_path(unreadable.path()))) << "steps before it were done";
}

}  // namespace
}  // namespace varigon
