// The input plug-in host with the test plug-in of the tree (MP3 through libmpg123 in its own
// thread): a lame MP3 of a sox tone read through the audio file facade (rate, channels, length,
// frequency), the ring's rules, the host's answers to the plug-in, the enabled list, extension
// matching, and what is refused.
#include "analyser/streams/files/wph_host.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "analyser/streams/files/any_audio_file_io.h"
#include "analyser/streams/files/streams_test_support.h"
#include "analyser/streams/files/wph_io_plugin.h"
#include "analyser/testing/test_tools.h"
#include "platform/files/temp_folder.h"

namespace {

struct WphPluginThreads : ::testing::Test {
  void SetUp() override {
    WPH_SetProgramFolder(WPH_TEST_PROGRAM_FOLDER);
    ASSERT_EQ(WPH_RegisterHostWindow(), 1);
    WPH_SetEnabledPlugins("in_mpg123.so");
    ASSERT_EQ(WPH_ScanInputPlugins(), 0);
  }
  void TearDown() override {
    for (T_WphPlugin& p : WPH_State.plugins) WPH_UnloadInputPlugin(&p);
    WPH_DestroyHostWindow();
  }
  // A lame MP3 of a sox tone: its path; the wave's length by soxi in *seconds.
  std::string MakeMp3(double* seconds) {
    int code = -1;
    const std::string wav = folder.file("tone.wav"), mp3 = folder.file("tone.mp3");
    RunTool("sox -n -r 44100 -c 1 -b 16 " + ShellQuote(wav) + " synth 2.5 sine 1000 vol 0.5",
            &code);
    EXPECT_EQ(code, 0);
    RunTool("lame --quiet " + ShellQuote(wav) + " " + ShellQuote(mp3), &code);
    EXPECT_EQ(code, 0);
    *seconds = std::stod(RunTool("soxi -D " + ShellQuote(wav), &code));
    return mp3;
  }
  platform::files::TempFolder folder;
};

TEST_F(WphPluginThreads, Mp3OfASoxToneThroughTheFacade) {
  double seconds = 0.0;
  const std::string mp3 = MakeMp3(&seconds);
  C_AnyAudioFileIO reader;
  char info[200];
  ASSERT_EQ(reader.InOpen(mp3.c_str(), 0, 0, info, sizeof info), 1);
  EXPECT_EQ(reader.GetFileType(), 9);
  EXPECT_EQ(reader.GetSampleRate(), 44100.0);
  EXPECT_EQ(reader.GetNrChannels(), 1);
  EXPECT_EQ(reader.GetBitsPerSample(), 16);
  EXPECT_NEAR(reader.GetParameterByID(5) / 44100.0, seconds, 0.05);  // the plug-in's length
  std::vector<float> samples, block(4096);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (;;) {
    T_ChunkInfo chunk;
    ChunkInfo_Init(&chunk);
    const int n = reader.ReadSampleBlocks(0, 4096, block.data(), nullptr, &chunk, nullptr, 0);
    if (n < 0 || std::chrono::steady_clock::now() > deadline) break;
    if (n == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));  // still decoding
    samples.insert(samples.end(), block.begin(), block.begin() + std::max(n, 0));
  }
  // Every point of the file, the tail included.
  EXPECT_NEAR(samples.size() / 44100.0, seconds, 0.05);
  EXPECT_EQ(reader.GetParameterByID(4), static_cast<int>(samples.size()));
  int crossings = 0;
  for (size_t i = 4411; i < 4411 + 44100; ++i)
    crossings += (samples[i - 1] < 0) != (samples[i] < 0);
  EXPECT_NEAR(crossings / 2.0, 1000.0, 1.0);
  float peak = 0;
  for (float v : samples) peak = std::max(peak, std::fabs(v));
  EXPECT_NEAR(peak, 0.5, 0.05);
  EXPECT_EQ(reader.CloseFile(nullptr), 1);
}

// A station whose settings enable no plug-in: the MP3 is refused with the plug-in that would
// decode it and where it is enabled; once enabled, the same file opens.
TEST_F(WphPluginThreads, AnMp3ForAPluginNotEnabledNamesItAndItsSetting) {
  double seconds = 0.0;
  const std::string mp3 = MakeMp3(&seconds);
  for (T_WphPlugin& p : WPH_State.plugins) WPH_UnloadInputPlugin(&p);
  WPH_SetEnabledPlugins("");
  C_AnyAudioFileIO reader;
  ASSERT_EQ(reader.InOpen(mp3.c_str(), 0, 0, nullptr, 0), 0);
  char error[84];
  reader.GetLastErrorText(error, sizeof error);
  EXPECT_STREQ(error,
               "in_mpg123.so is not enabled: Options > Winamp plugins (AllowedWinampPlugins)");
  WPH_SetEnabledPlugins("in_mpg123.so");
  ASSERT_EQ(reader.InOpen(mp3.c_str(), 0, 0, nullptr, 0), 1);
  EXPECT_EQ(reader.CloseFile(nullptr), 1);
}

TEST_F(WphPluginThreads, NoOutputWithinTwoSecondsFailsTheOpen) {
  const std::string junk = folder.file("junk.mp3");
  std::FILE* f = std::fopen(junk.c_str(), "wb");
  std::fputs("no MPEG audio in here", f);
  std::fclose(f);
  C_WPH_IO_Plugin reader;
  EXPECT_EQ(reader.InOpen(junk.c_str()), 0);
  EXPECT_NE(std::string(reader.GetLastErrorText()).find("no output"), std::string::npos);
  uint8_t buffer[16];
  EXPECT_EQ(reader.ReadRawBytes(buffer, 16), -1);
}

TEST_F(WphPluginThreads, HostAnswersAndLists) {
  T_WphPlugin* plugin = WPH_FindPluginForExtension("MP3X");  // begins with "mp3", any case
  ASSERT_NE(plugin, nullptr);
  EXPECT_STREQ(plugin->fileName, "in_mpg123.so");
  EXPECT_EQ(WPH_FindPluginForExtension("ogg"), nullptr);
  ASSERT_NE(plugin->module, nullptr);  // enabled: stays loaded; its high version bits accepted
  WPH_HostRecord* host = plugin->module->host;
  EXPECT_EQ(host->Query(host, 0, 0), 20481);
  EXPECT_STREQ(reinterpret_cast<const char*>(host->Query(host, 0, 334)), "WinampPlugins.ini");
  EXPECT_EQ(host->Query(host, 0, 243), 1);
  EXPECT_STREQ(WPH_State.title, "MPEG audio") << "the plug-in's title while no file plays";
  EXPECT_EQ(host->Query(host, 0, 12345), 1);
  EXPECT_EQ(plugin->module->DspDoSamples(nullptr, 77, 16, 2, 44100), 77);
  plugin->module->SetInfo(128, 44, 1, 1);
  EXPECT_EQ(WPH_State.bitRate, 128000);
  EXPECT_STREQ(WPH_GetEnabledPlugins(), "in_mpg123.so");
  WPH_SetEnabledPlugins("in_mpg");  // six characters enable nothing
  EXPECT_EQ(plugin->enabled, 0);
  EXPECT_STREQ(WPH_GetEnabledPlugins(), "");
  WPH_SetEnabledPlugins("in_mpg1");
  EXPECT_EQ(plugin->enabled, 1);
  // Only the plug-in folder is ever searched.
  EXPECT_EQ(WPH_LoadInputPlugin("/usr/lib/x86_64-linux-gnu/libmpg123.so.0", nullptr),
            WPH_ERR_NOT_FOUND);
  EXPECT_EQ(WPH_LoadInputPlugin("in_absent.so", nullptr), WPH_ERR_NOT_FOUND);
  EXPECT_EQ(WPH_LoadInputPlugin(nullptr, nullptr), WPH_ERR_NO_NAME);
}

TEST_F(WphPluginThreads, RingRefusesWholeWritesAndGivesWholeFrames) {
  WPH_OutModule& out = WPH_State.output;
  WPH_RingClear();
  EXPECT_EQ(out.CanWrite(), static_cast<int>(WPH_RING_SIZE - 1));
  std::vector<char> bytes(WPH_RING_SIZE, 7);
  EXPECT_EQ(out.Write(bytes.data(), static_cast<int>(WPH_RING_SIZE)), 1);  // one byte too many
  EXPECT_EQ(WPH_RingFill(), 0u);
  EXPECT_EQ(out.Write(bytes.data(), 5), 0);
  EXPECT_EQ(WPH_RingFill(), 5u);
  uint8_t taken[8];
  WPH_RingTake(taken, 5);
  EXPECT_EQ(taken[4], 7);
  EXPECT_EQ(out.Write(bytes.data(), static_cast<int>(WPH_RING_SIZE - 1)), 0);  // wraps
  EXPECT_EQ(out.CanWrite(), 0);
  WPH_RingClear();
}

}  // namespace
