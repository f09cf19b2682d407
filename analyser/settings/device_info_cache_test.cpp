/*
 * Exercises the cache through its public functions against a real file: entries go into the shared
 * table, are saved, compared byte for byte with the expected text and loaded back. The fixture
 * makes the folder the file lives in, so a test can also plant its own file text, leave the file
 * out or block its place. Results are read from the global table and its modified flag, which
 * updates, loads and the tests themselves all change, so the order of calls within a test matters.
 */
#include "analyser/settings/device_info_cache.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

#include "analyser/common/safe_string.h"
#include "analyser/settings/settings_paths.h"
#include "analyser/settings/settings_test_support.h"
#include "platform/files/shared_file.h"

namespace {

using platform::files::read_whole_file;
using platform::files::write_file_atomically;

// Spelled out separately from the writer's own text, so a change to the written header makes the
// golden comparisons fail.
constexpr const char* Header =
    "// Audio Stream- and Device- Info saved by Audalyx.\r\n"
    "// Format: Stream URL or device name, sampling rate, channels, device type, I/Q info.\r\n"
    "// One line per device.  No need for bloated XML.  This file can safely be deleted.\r\n";

T_AudioDeviceInfo Info(const std::string& name, double rate, int channels = 2, int type = -5,
                       int iq = 0) {
  T_AudioDeviceInfo info{};
  SafeStrCopy(info.Name, name.c_str(), sizeof(info.Name));
  info.SampleRate = rate;
  info.Channels = channels;
  info.DeviceType = type;
  info.IQInfo = iq;
  return info;
}

class DeviceInfoCache : public ::testing::Test {
 protected:
  // mkdir fails if the folder already exists; a failed assertion here also keeps the test body
  // from running.
  void SetUp() override { ASSERT_EQ(::mkdir(state.File("configurations").c_str(), 0700), 0); }
  std::string CacheFile() const { return state.File("configurations/audio_stream_info_cache.txt"); }
  SettingsTestState state;
};

TEST_F(DeviceInfoCache, SavedFileIsTheGoldenText) {
  const T_AudioDeviceInfo a = Info("http://radio.example:8000/live", 44100, 2, -5, 0);
  // A third of a million has no finite decimal form. The file carries 12 significant digits, so
  // 333333.333333 is what must come back.
  const T_AudioDeviceInfo b = Info("tcp://sdr:1234", 1.0 / 3.0 * 1e6, 2, -8, 2);
  CFG_UpdateDeviceInfoCache(&a);
  CFG_UpdateDeviceInfoCache(&b);
  EXPECT_STREQ(CFG_DeviceInfoCacheFileName(), CacheFile().c_str());
  CFG_SaveDeviceInfoCache();
  EXPECT_EQ(read_whole_file(CacheFile()), std::string(Header) +
                                              "\"http://radio.example:8000/live\",44100,2,-5,0\r\n"
                                              "\"tcp://sdr:1234\",333333.333333,2,-8,2\r\n");
  ASSERT_TRUE(CFG_LoadDeviceInfoCache());
  EXPECT_EQ(CFG_DeviceInfoCacheModified, 0);
  const T_AudioDeviceInfo* back = CFG_FindDeviceInfo("tcp://sdr:1234");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->SampleRate, 333333.333333);
  EXPECT_EQ(back->DeviceType, -8);
  EXPECT_EQ(back->IQInfo, 2);
  EXPECT_STREQ(CFG_DeviceInfoCache[0].Name, "http://radio.example:8000/live");
}

TEST_F(DeviceInfoCache, LoadSkipsCommentsAndBadLinesAndStopsAtOneHundred) {
  // Each of these lines starts with a slash, so no entry is counted and the load reports false.
  write_file_atomically(CacheFile(), Header);
  EXPECT_FALSE(CFG_LoadDeviceInfoCache());
  EXPECT_EQ(CFG_DeviceInfoCache[0].Name[0], '\0');

  // The first line has no quoted name and is dropped. "short" takes index 0, and the empty name
  // still counts as an entry at index 1, so dev0 lands at index 2 and dev97 at index 99.
  std::string text = std::string(Header) + "no quotes,1,2,3,4\n  \"short\",8000\n\"\",5\n";
  for (int i = 0; i < 120; ++i) text += "\"dev" + std::to_string(i) + "\",48000,1,-7,0\r\n";
  write_file_atomically(CacheFile(), text);
  ASSERT_TRUE(CFG_LoadDeviceInfoCache());
  EXPECT_STREQ(CFG_DeviceInfoCache[0].Name, "short");
  EXPECT_EQ(CFG_DeviceInfoCache[0].SampleRate, 8000);
  EXPECT_EQ(CFG_DeviceInfoCache[0].Channels, 0);
  EXPECT_EQ(CFG_DeviceInfoCache[0].DeviceType, 0);
  EXPECT_EQ(CFG_DeviceInfoCache[0].IQInfo, 0);
  EXPECT_STREQ(CFG_DeviceInfoCache[99].Name, "dev97");  // 100 entries read, the rest not
  EXPECT_EQ(CFG_FindDeviceInfo("dev98"), nullptr);
}

TEST_F(DeviceInfoCache, NameWithAQuoteIsWrittenAsItIsAndReadBackCut) {
  // Quotes are not escaped on writing. The reader ends the name at the second quote, finds "h"
  // where a comma should be, and leaves the remaining fields 0.
  const T_AudioDeviceInfo a = Info("say \"hi\" stream", 8000, 1, -5, 0);
  CFG_UpdateDeviceInfoCache(&a);
  CFG_SaveDeviceInfoCache();
  EXPECT_EQ(read_whole_file(CacheFile()),
            std::string(Header) + "\"say \"hi\" stream\",8000,1,-5,0\r\n");
  ASSERT_TRUE(CFG_LoadDeviceInfoCache());
  EXPECT_STREQ(CFG_DeviceInfoCache[0].Name, "say ");
  EXPECT_EQ(CFG_DeviceInfoCache[0].SampleRate, 0);
}

TEST_F(DeviceInfoCache, MissingFileGivesAnEmptyTable) {
  // Filled beforehand to show that a load clears the table even when there is no file.
  const T_AudioDeviceInfo a = Info("x", 1);
  CFG_UpdateDeviceInfoCache(&a);
  EXPECT_FALSE(CFG_LoadDeviceInfoCache());
  EXPECT_EQ(CFG_FindDeviceInfo("x"), nullptr);
}

TEST_F(DeviceInfoCache, UpdatesReplaceOrAppendAndTheOldestGoes) {
  for (int i = 0; i < 100; ++i) {
    const T_AudioDeviceInfo info = Info("stream" + std::to_string(i), 8000 + i);
    CFG_UpdateDeviceInfoCache(&info);
  }
  EXPECT_STREQ(CFG_DeviceInfoCache[0].Name, "stream0");
  // The 101st name meets a full table: stream0 is dropped and the others move down by one.
  const T_AudioDeviceInfo newest = Info("stream100", 1);
  CFG_UpdateDeviceInfoCache(&newest);
  EXPECT_EQ(CFG_FindDeviceInfo("stream0"), nullptr);
  EXPECT_STREQ(CFG_DeviceInfoCache[0].Name, "stream1");
  EXPECT_STREQ(CFG_DeviceInfoCache[99].Name, "stream100");

  CFG_DeviceInfoCacheModified = 0;
  // Equal in every field to the entry made above (8000 + 50), so nothing counts as modified; one
  // changed channel count does.
  const T_AudioDeviceInfo same = Info("stream50", 8050);
  CFG_UpdateDeviceInfoCache(&same);
  EXPECT_EQ(CFG_DeviceInfoCacheModified, 0);
  const T_AudioDeviceInfo changed = Info("stream50", 8050, 1);
  CFG_UpdateDeviceInfoCache(&changed);
  EXPECT_EQ(CFG_DeviceInfoCacheModified, 1);
  EXPECT_EQ(CFG_FindDeviceInfo("stream50")->Channels, 1);
  EXPECT_EQ(CFG_FindDeviceInfo("STREAM50"), nullptr);  // letter case counts
  CFG_UpdateDeviceInfoCache(nullptr);
}

TEST_F(DeviceInfoCache, UnwritableFileLeavesEverythingAsItWas) {
  const T_AudioDeviceInfo a = Info("x", 1);
  CFG_UpdateDeviceInfoCache(&a);
  // A folder cannot be opened for writing as a file, so the save has to give up at its first step.
  ASSERT_EQ(::mkdir(CacheFile().c_str(), 0700), 0);  // a folder in the file's place
  CFG_SaveDeviceInfoCache();
  struct stat info {};
  ASSERT_EQ(::stat(CacheFile().c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
}

}  // namespace
