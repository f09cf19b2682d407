#include "analyser/settings/settings_command.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>

#include "analyser/settings/settings_test_support.h"

extern char** environ;

namespace {

using Words = std::vector<std::string>;

TEST(SettingsCommand, WordsAndQuotedParts)
{
  EXPECT_EQ(CFG_CommandToArguments("feedwell -r 48000"), (Words{"feedwell", "-r", "48000"}));
  EXPECT_EQ(CFG_CommandToArguments("  \"/opt/my tools/plot\"\t\"a b\" \"\" x\"y z\"w "),
            (Words{"/opt/my tools/plot", "a b", "", "xy zw"}));
  EXPECT_EQ(CFG_CommandToArguments("C:\\tools\\x.exe /start"), (Words{"C:\\tools\\x.exe", "/start"}));
  EXPECT_EQ(CFG_CommandToArguments(""), Words{});
  EXPECT_EQ(CFG_CommandToArguments(nullptr), Words{});
  EXPECT_EQ(CFG_CommandToArguments("\"unclosed part"), Words{"unclosed part"});
}

// A stored command with shell syntax starts exactly one program, which receives that syntax as
// plain arguments.
TEST(SettingsCommand, ShellSyntaxArrivesAsPlainArguments)
{
  SettingsTestState state;
  const std::string marker = state.File("ran");
  const std::string out = state.File("args");
  const std::string command = "/usr/bin/printf %s| 'a;b' ; touch " + marker + " $(touch " + marker +
                              ") `touch " + marker + "` > " + out;
  const Words words = CFG_CommandToArguments(command.c_str());
  std::vector<char*> argv;
  for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t child = 0;
  ASSERT_EQ(posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_EQ(std::fopen(marker.c_str(), "r"), nullptr);  // nothing else ran
  std::ifstream printed(out);
  const std::string text((std::istreambuf_iterator<char>(printed)), {});
  std::string expected;  // printf repeats its format "%s|" for every further argument
  for (size_t i = 2; i < words.size(); ++i) expected += words[i] + "|";
  EXPECT_EQ(text, expected);
  EXPECT_EQ(words.size(), 12u);
  EXPECT_EQ(words[2], "'a;b'");
  EXPECT_EQ(words[10], ">");
}

}  // namespace
