/*
 * Checks the way of a stored command from its text to a running program: the splitting into words,
 * the lookup in the data folder and in PATH, and the start with its logged failure. Real child
 * processes write their arguments to files, which shows what a program receives and not just what
 * the splitter returns. SettingsTestState supplies the folder in which the tests place their files
 * and helper programs.
 */
#include "analyser/settings/settings_command.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>

#include "analyser/common/error_history.h"
#include "analyser/settings/default_settings.h"
#include "analyser/settings/settings_test_support.h"
#include "analyser/settings/user_config.h"
#include "platform/files/shared_file.h"

extern char** environ;

namespace {

using Words = std::vector<std::string>;

TEST(SettingsCommand, WordsAndQuotedParts) {
  EXPECT_EQ(CFG_CommandToArguments("feedwell -r 48000"), (Words{"feedwell", "-r", "48000"}));
  // Quotes may open and close inside a word: x"y z"w is one word, xy zw. The blanks at both ends
  // give no empty words, whereas "" gives one.
  EXPECT_EQ(CFG_CommandToArguments("  \"/opt/my tools/plot\"\t\"a b\" \"\" x\"y z\"w "),
            (Words{"/opt/my tools/plot", "a b", "", "xy zw"}));
  EXPECT_EQ(CFG_CommandToArguments("C:\\tools\\x.exe /start"),
            (Words{"C:\\tools\\x.exe", "/start"}));
  EXPECT_EQ(CFG_CommandToArguments(""), Words{});
  EXPECT_EQ(CFG_CommandToArguments(nullptr), Words{});
  EXPECT_EQ(CFG_CommandToArguments("\"unclosed part"), Words{"unclosed part"});
}

// A stored command with shell syntax starts exactly one program, which receives that syntax as
// plain arguments.
TEST(SettingsCommand, ShellSyntaxArrivesAsPlainArguments) {
  SettingsTestState state;
  const std::string marker = state.File("ran");
  const std::string out = state.File("args");
  const std::string command = "/usr/bin/printf %s| 'a;b' ; touch " + marker + " $(touch " + marker +
                              ") `touch " + marker + "` > " + out;
  const Words words = CFG_CommandToArguments(command.c_str());
  std::vector<char*> argv;
  // The pointers borrow the text of words, so words must stay unchanged until the spawn is done.
  for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The test itself sends the child's standard output to the file, because the ">" in the command
  // is just another argument.
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t child = 0;
  ASSERT_EQ(posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  // The output is complete only once the child has ended, so the wait comes before the file is
  // read.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_EQ(std::fopen(marker.c_str(), "r"), nullptr);  // nothing else ran
  std::ifstream printed(out);
  const std::string text((std::istreambuf_iterator<char>(printed)), {});
  std::string expected;  // printf repeats its format "%s|" for every further argument
  // Words 0 and 1 are the program and its format, so the printed arguments start at 2. The last of
  // the 12 words, at index 11, is the path in out.
  for (size_t i = 2; i < words.size(); ++i) expected += words[i] + "|";
  EXPECT_EQ(text, expected);
  EXPECT_EQ(words.size(), 12u);
  EXPECT_EQ(words[2], "'a;b'");
  EXPECT_EQ(words[10], ">");
}

bool Exists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

// Waits up to five seconds for a detached child to leave its file.
bool AppearsSoon(const std::string& path) {
  for (int i = 0; i < 500 && !Exists(path); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return Exists(path);
}

// The default helper commands name a program of another system: they stay settings, and are not
// run while no such program exists.
TEST(SettingsCommand, ProgramsThatDoNotExistAreNotRun) {
  SettingsTestState state;
  CFG_SetMachineDefaults();
  for (const char* command :
       {UConfig.AudioFileIo.CmdToStartADCfile, UConfig.AudioFileIo.CmdToStopADCfile}) {
    EXPECT_EQ(CFG_CommandToArguments(command).front(), "Feedwell.exe");
    EXPECT_EQ(CFG_FindCommandProgram("Feedwell.exe"), "");
    // Older entries are drained first, so that the entry fetched after the run is the one this
    // command logged.
    T_ErrorHistoryEntry drained{};
    while (ErrorHistory_GetNextEntry(&drained) > 0) {
    }
    EXPECT_LT(CFG_RunSettingsCommand(command), 0);
    T_ErrorHistoryEntry entry{};
    ASSERT_GT(ErrorHistory_GetNextEntry(&entry), 0);
    EXPECT_NE(std::string(entry.text).find(std::string("Cannot run \"") + command + "\""),
              std::string::npos)
        << entry.text;
  }
  EXPECT_LT(CFG_RunSettingsCommand(""), 0);
  EXPECT_LT(CFG_RunSettingsCommand(nullptr), 0);
  EXPECT_EQ(CFG_FindCommandProgram("sub/missing"), "");
}

// A program beside the settings is found before one of PATH; arguments arrive as they stand.
TEST(SettingsCommand, ProgramsAreFoundInTheDataFolderThenInPath) {
  SettingsTestState state;
  const std::string helper = state.File("helper");
  // The helper writes all its arguments, each followed by "|", to the file named by the first one.
  // That path therefore also leads the expected output.
  const std::string script = "#!/bin/sh\nprintf '%s|' \"$@\" > \"$1\"\n";
  const std::string bin = state.File("bin");
  ASSERT_EQ(::mkdir(bin.c_str(), 0700), 0);
  // The name helper exists in both folders, so the result tells which one is searched first;
  // onlyinpath can be found through PATH alone.
  for (const std::string& path : {helper, bin + "/helper", bin + "/onlyinpath"}) {
    platform::files::write_file_atomically(path, script);
    ASSERT_EQ(::chmod(path.c_str(), 0700), 0);
  }
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", ("/nonexistent::" + bin).c_str(), 1);
  EXPECT_EQ(CFG_FindCommandProgram("helper"), helper);
  EXPECT_EQ(CFG_FindCommandProgram("onlyinpath"), bin + "/onlyinpath");
  // A name with a slash is joined to the data folder as it stands, so the "./" remains in the
  // result.
  EXPECT_EQ(CFG_FindCommandProgram("./helper"), state.Folder().path() + "/./helper");
  EXPECT_EQ(CFG_FindCommandProgram(helper), helper);
  ::setenv("PATH", path.c_str(), 1);
  ASSERT_EQ(::chmod(helper.c_str(), 0600), 0);
  // PATH has been restored by now and no longer lists bin, so the copy there cannot stand in for
  // the blocked helper.
  EXPECT_EQ(CFG_FindCommandProgram("helper"), "");  // not executable
  ASSERT_EQ(::chmod(helper.c_str(), 0700), 0);

  // The blank in the file name makes the quotes in the command matter: without them the path would
  // arrive as two arguments.
  const std::string out = state.File("out file");
  const std::string command = "helper \"" + out + "\" a;b $(x) `y`";
  ASSERT_EQ(CFG_RunSettingsCommand(command.c_str()), 0);
  ASSERT_TRUE(AppearsSoon(out));
  // The shell creates the file before printf fills it, so its appearance does not yet mean that
  // the text is there.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(platform::files::read_whole_file(out), out + "|a;b|$(x)|`y`|");
}

}  // namespace
