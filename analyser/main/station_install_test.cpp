// The analyser's part of a station as the install rules lay it out: the folders a fresh station
// writes into exist and take files, every frequency list that the defaults name is there and
// reads without a complaint, and the MP3 plug-in is in the plug-in folder.
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "analyser/common/error_history.h"
#include "analyser/settings/preset_blocks.h"
#include "analyser/settings/shell_values.h"
#include "analyser/settings/user_config.h"
#include "analyser/spectrum/freq_list.h"
#include "analyser/spectrum/freq_list_file.h"
#include "analyser/testing/test_tools.h"
#include "platform/files/temp_folder.h"

namespace {

namespace fs = std::filesystem;

class StationInstall : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* script : {MAIN_INSTALL_SCRIPT, FILES_INSTALL_SCRIPT}) {
      const CommandResult r = RunCommand(std::string(CMAKE_COMMAND) + " -DCMAKE_INSTALL_PREFIX=" +
                                         ShellQuote(station.path()) + " -P " + ShellQuote(script));
      ASSERT_EQ(r.exitCode, 0) << r.output;
    }
  }
  std::string Program(const std::string& name) const { return station.path() + "/Audalyx/" + name; }
  platform::files::TempFolder station;
};

TEST_F(StationInstall, TheFoldersAFreshStationWritesIntoAreThere) {
  for (const char* folder : {"screenshots", "server_pages", "logfiles", "configurations",
                             "command_files", "waveforms", "conditional_actions"}) {
    SCOPED_TRACE(folder);
    EXPECT_TRUE(fs::is_directory(Program(folder)));
    EXPECT_EQ(::access(Program(folder).c_str(), W_OK), 0);
  }
}

// The MP3 decoder lies in the plug-in folder that the host scans below the program folder.
TEST_F(StationInstall, TheMp3PluginIsInThePluginFolder) {
  const std::string plugin = Program("winamp/Plugins/in_mpg123.so");
  ASSERT_TRUE(fs::is_regular_file(plugin));
  const CommandResult symbols = RunCommand("nm -D --defined-only " + ShellQuote(plugin));
  EXPECT_NE(symbols.output.find("winampGetInModule2"), std::string::npos) << symbols.output;
}

TEST_F(StationInstall, TheDefaultFrequencyListsAreInstalledAndRead) {
  auto defaults = std::make_unique<T_UserConfig>();
  CFG_SetUserDefaults(*defaults);
  const std::string kept = DataFilesFolder;
  std::snprintf(DataFilesFolder, sizeof DataFilesFolder, "%s", Program("").c_str());
  T_ErrorHistoryEntry entry;
  while (ErrorHistory_GetNextEntry(&entry)) {
  }
  const int entries = FreqList_LoadFiles(defaults->FrequencyListFile);
  std::string complaints;
  while (ErrorHistory_GetNextEntry(&entry)) complaints += std::string(entry.text) + "\n";
  EXPECT_EQ(complaints, "") << defaults->FrequencyListFile;
  EXPECT_GT(entries, 0);
  const T_FreqListEntry* first = FreqList_GetFirst();
  ASSERT_NE(first, nullptr);
  EXPECT_GT(first->frequency, 1e6) << "kHz columns are read as Hz";
  FreqList_Free();
  std::snprintf(DataFilesFolder, sizeof DataFilesFolder, "%s", kept.c_str());
}

}  // namespace
