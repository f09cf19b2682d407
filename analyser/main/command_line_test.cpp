// The command-line parser, argument by argument, from the start-up and from other instances.
#include "analyser/main/command_line.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analyser/common/error_history.h"
#include "analyser/main/startup_state.h"
#include "analyser/scripting/cli_messages.h"
#include "analyser/scripting/cli_test_support.h"
#include "analyser/settings/shell_values.h"

namespace {

// File-level storage, because SetMainCaption is a plain function pointer and its lambda can't
// capture anything. Both vectors grow together: titles[i] is the flag that came with captions[i].
std::vector<std::string> captions;
std::vector<int> titles;

// Gives each test a fresh CmdLine, an empty playlist and default settings file names, on top of
// the interpreter set-up of the base class. ApplyMainGeometry and CaptionFixedByScript stay null,
// so geometry changes the fields alone and no script holds the caption.
class CommandLine : public InterpreterTest {
 protected:
  void SetUp() override {
    InterpreterTest::SetUp();
    CmdLine = T_CommandLineState();
    std::memset(&AudioPlaylist, 0, sizeof AudioPlaylist);
    CFG_SetInstanceFileNames(0);
    // Titles are refused unless the main form exists and the program is not terminating, so both
    // flags are set for the title test.
    StartupState.fMainFormCreated = 1;
    StartupState.fTerminating = 0;
    captions.clear();
    titles.clear();
    CmdLine.SetMainCaption = [](const char* text, int alsoTitles) {
      captions.push_back(text);
      titles.push_back(alsoTitles);
    };
    T_ErrorHistoryEntry entry;
    // Drains messages left by earlier tests; NextLogLine then returns the ones this test causes,
    // oldest first.
    while (ErrorHistory_GetNextEntry(&entry)) {
    }
  }
  static std::string Eval(const char* text) {
    char result[256];
    CLI_EvalToResultText(text, result, sizeof result);
    return result;
  }
  static std::string NextLogLine() {
    T_ErrorHistoryEntry entry;
    return ErrorHistory_GetNextEntry(&entry) ? entry.text : "";
  }
};

TEST_F(CommandLine, AudioFilesAndStreamsFillThePlaylist) {
  CommandLine_BeginPass();
  // The old count equals the expected one by design of the numbers below, so the comparisons of
  // the entries are what prove that the list was restarted.
  AudioPlaylist.Count = 3;  // left from an earlier pass: emptied before the first new entry
  ParseCommandLine(CMDLINE_AT_STARTUP, 1, "\"/home/me/my recording.WAV\"");
  // Taken for its "http:" prefix, which is compared without regard to case.
  ParseCommandLine(CMDLINE_AT_STARTUP, 2, "HTTP://radio.example/stream");
  ParseCommandLine(CMDLINE_AT_STARTUP, 3, "b.ogg");
  ParseCommandLine(CMDLINE_AT_STARTUP, 4, "picture.jpg");
  ParseCommandLine(CMDLINE_AT_STARTUP, 5, "noextension");
  ASSERT_EQ(AudioPlaylist.Count, 3);
  EXPECT_STREQ(AudioPlaylist.Entries[0], "/home/me/my recording.WAV");
  EXPECT_STREQ(AudioPlaylist.Entries[1], "HTTP://radio.example/stream");
  EXPECT_STREQ(AudioPlaylist.Entries[2], "b.ogg");
  EXPECT_EQ(AudioPlaylist.CurrentIndex, 0);
  EXPECT_EQ(CmdLine.fPlaylistFromCommandLine, 1);
}

TEST_F(CommandLine, SwitchesSetTheirRequests) {
  ParseCommandLine(CMDLINE_AT_STARTUP, 1, "/nomenu");
  // A backslash introduces a switch just as a slash does.
  ParseCommandLine(CMDLINE_AT_STARTUP, 2, "\\quit");
  ParseCommandLine(CMDLINE_AT_STARTUP, 3, "/debug");
  ParseCommandLine(CMDLINE_AT_STARTUP, 4, "/si");
  EXPECT_EQ(CmdLine.fNoMenuRequest, 1);
  EXPECT_EQ(CmdLine.fQuitRequest, 1);
  EXPECT_EQ(CmdLine.iQueuedCommands, 0) << "/debug and /si belong to the program entry";
  ParseCommandLine(CMDLINE_AT_STARTUP, 5, "/w");
  EXPECT_EQ(CmdLine.iWaitIndex, 6);
}

TEST_F(CommandLine, InterpreterCommandsAreQueuedAtStartAndRunLater) {
  // Queues "y0=0" to "y7=7" without their slash; the line for y8 finds all 8 slots taken.
  for (int i = 0; i < 9; ++i) {
    const std::string command = "/y" + std::to_string(i) + "=" + std::to_string(i);
    ParseCommandLine(CMDLINE_AT_STARTUP, i + 1, command.c_str());
  }
  // A "cfg." argument needs no slash but shares the same queue, so it is dropped as well.
  ParseCommandLine(CMDLINE_AT_STARTUP, 10, "cfg.anything=1");
  EXPECT_EQ(CmdLine.iQueuedCommands, 8) << "a ninth command is dropped";
  EXPECT_STREQ(CmdLine.szQueuedCommands[0], "y0=0");
  EXPECT_EQ(Eval("y0"), "ERROR: 'y0' is unknown") << "nothing runs before the queue does";
  CommandLine_RunQueuedCommands();
  EXPECT_EQ(CmdLine.iQueuedCommands, 0);
  EXPECT_EQ(Eval("y7"), "7");
  EXPECT_EQ(Eval("y8"), "ERROR: 'y8' is unknown");

  // The run above emptied the queue, so this line goes to slot 0. Without its slash it has 102
  // characters, of which 79 fit beside the terminating zero.
  const std::string longCommand = "/z=" + std::string(100, '1');
  ParseCommandLine(CMDLINE_AT_STARTUP, 1, longCommand.c_str());
  EXPECT_EQ(std::strlen(CmdLine.szQueuedCommands[0]), 79u) << "queued lines are cut";

  ParseCommandLine(CMDLINE_FROM_MESSAGE, 1, "/v=5");
  EXPECT_EQ(Eval("v"), "5") << "a forwarded command runs at once";
}

TEST_F(CommandLine, TitlesAndGeometry) {
  ParseCommandLine(CMDLINE_AT_STARTUP, 1, "T=abcd");
  EXPECT_TRUE(captions.empty()) << "four characters are too few";
  // Lower case changes the caption alone and passes 0; upper case also stores the instance title
  // and passes 1. That gives the expected flags {0, 1}.
  ParseCommandLine(CMDLINE_AT_STARTUP, 1, "t=Receiver B");
  ParseCommandLine(CMDLINE_AT_STARTUP, 2, "\"T=Station North\"");
  ASSERT_EQ(captions.size(), 2u);
  EXPECT_EQ(captions[1], "Station North");
  EXPECT_EQ(titles, (std::vector<int>{0, 1}));
  EXPECT_STREQ(CmdLine.szInstanceTitle, "Station North");
  // From here on a title is still recognised but no longer reaches the caption hook, so the count
  // stays at 2.
  StartupState.fTerminating = 1;
  ParseCommandLine(CMDLINE_FROM_MESSAGE, 1, "T=Too late now");
  EXPECT_EQ(captions.size(), 2u);

  ParseCommandLine(CMDLINE_AT_STARTUP, 1, "width=640");
  ParseCommandLine(CMDLINE_AT_STARTUP, 2, "left=-20");
  EXPECT_EQ(CmdLine.iWidth, 640);
  EXPECT_EQ(CmdLine.iLeft, -20);
  // A key that was not given keeps its unset mark, so it can be told from a real coordinate such
  // as -20.
  EXPECT_EQ(CmdLine.iTop, CMDLINE_GEOMETRY_UNSET);
}

TEST_F(CommandLine, SettingsFilesOnlyFromTheOwnCommandLine) {
  ParseCommandLine(CMDLINE_FROM_MESSAGE, 1, "m=/tmp/evil.ini");
  ParseCommandLine(CMDLINE_FROM_MESSAGE, 2, "u=/tmp/evil.ini");
  // Starts with a slash but is recognised as a path, because "tmp" is followed by another slash.
  // It therefore reaches the extension test and not the interpreter.
  ParseCommandLine(CMDLINE_FROM_MESSAGE, 3, "/tmp/evil.usr");
  EXPECT_STREQ(SettingsFileNames.Machine, "MCONFIG.INI");
  EXPECT_STREQ(CFG_UserFileName(), "SETTINGS.INI");
  EXPECT_NE(NextLogLine().find("Ignored 'm=/tmp/evil.ini' from another program"),
            std::string::npos);
  EXPECT_NE(NextLogLine().find("Ignored 'u=/tmp/evil.ini'"), std::string::npos);
  EXPECT_NE(NextLogLine().find("Ignored '/tmp/evil.usr'"), std::string::npos);

  ParseCommandLine(CMDLINE_AT_STARTUP, 1, "m=mine.ini");
  ParseCommandLine(CMDLINE_AT_STARTUP, 2, "night.usr");
  EXPECT_STREQ(SettingsFileNames.Machine, "mine.ini");
  EXPECT_STREQ(CFG_UserFileName(), "night.usr");
}

TEST_F(CommandLine, EmptyAndOverlongArgumentsAreIgnored) {
  ParseCommandLine(CMDLINE_AT_STARTUP, 1, "");
  // Two quotes pass the first length test and are empty only after unquoting, which the second
  // test catches.
  ParseCommandLine(CMDLINE_AT_STARTUP, 1, "\"\"");
  // With the slash this makes 256 characters, one above the limit; the argument of 255 below is
  // the longest one accepted.
  const std::string tooLong = "/" + std::string(255, 'a');
  ParseCommandLine(CMDLINE_AT_STARTUP, 1, tooLong.c_str());
  EXPECT_EQ(CmdLine.iQueuedCommands, 0);
  const std::string longest = "/" + std::string(254, 'a');
  ParseCommandLine(CMDLINE_AT_STARTUP, 1, longest.c_str());
  EXPECT_EQ(CmdLine.iQueuedCommands, 1);
}

}  // namespace
