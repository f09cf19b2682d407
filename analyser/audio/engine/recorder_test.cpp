// The recorder: file names from the pattern, and a triggered recording of a tone burst whose
// length sox measures, with its side file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <string>

#include "analyser/audio/device/sound_transports.h"
#include "analyser/audio/engine/chain_taps.h"
#include "analyser/audio/engine/fake_audio_host.h"
#include "analyser/audio/engine/recorder.h"
#include "analyser/audio/engine/sound_peers.h"
#include "analyser/audio/engine/sound_state.h"
#include "analyser/audio/engine/sound_thread_test_support.h"
#include "analyser/common/safe_string.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/shell_values.h"
#include "analyser/settings/user_config.h"
#include "platform/files/temp_folder.h"

namespace {

using Recorder = SoundThreadTest;

void Touch(const std::string& path) { std::ofstream(path) << "x"; }

TEST_F(Recorder, FileNamesFromThePattern) {
  platform::files::TempFolder folder;
  const struct {
    const char* pattern;
    int mode;
    const char* existing;
    const char* expected;
    int indexAfter;
  } cases[] = {
      {"rec_nnnn.wav", 0, nullptr, "rec_0007.wav", 7},
      {"rec_nnnn.wav", 0, "rec_0007.wav", "rec_0008.wav", 8},
      {"rec_###.ogg", 0, nullptr, "rec_007.ogg", 7},
      {"rec.wav", 0, nullptr, "rec.wav", 7},            // no run of n or #: as it is
      {"rec_nnnn.wav", 1, nullptr, "rec_nnnn.wav", 7},  // appending: the name unchanged
  };
  for (const auto& c : cases) {
    if (c.existing != nullptr) Touch(folder.file(c.existing));
    UConfig.WaveSave.FileIndex = 7;
    UConfig.WaveSave.TrigRecorderFileMode = c.mode;
    SafeStrCopy(UConfig.WaveSave.TrigRecorderFile, folder.file(c.pattern).c_str(),
                sizeof UConfig.WaveSave.TrigRecorderFile);
    char path[512];
    ASSERT_EQ(GetNextRecordingFileName(1.7e9, path, sizeof path), 1);
    EXPECT_EQ(std::string(path), folder.file(c.expected)) << c.pattern;
    EXPECT_EQ(UConfig.WaveSave.FileIndex, c.indexAfter) << c.pattern;
    if (c.existing != nullptr) std::remove(folder.file(c.existing).c_str());
  }
  // A relative pattern lies in the data-files folder.
  UConfig.WaveSave.TrigRecorderFileMode = 2;
  SafeStrCopy(UConfig.WaveSave.TrigRecorderFile, "rec.wav",
              sizeof UConfig.WaveSave.TrigRecorderFile);
  char kept[256];
  SafeStrCopy(kept, DataFilesFolder, sizeof kept);
  SafeStrCopy(DataFilesFolder, folder.path().c_str(), sizeof DataFilesFolder);
  char path[512];
  GetNextRecordingFileName(1.7e9, path, sizeof path);
  EXPECT_EQ(std::string(path), folder.file("rec.wav"));
  SafeStrCopy(DataFilesFolder, kept, sizeof DataFilesFolder);
}

TEST_F(Recorder, StatusWithoutTriggeredRecording) {
  UConfig.WaveSave.Flags = 0;
  EXPECT_EQ(GetRecorderStatus(), 5);
  EXPECT_STREQ(GetRecorderStatusText(nullptr), "Not enabled.");
  EXPECT_STREQ(GetRecorderStateName(4), "postTrig");
  EXPECT_STREQ(GetRecorderStateName(9), "illegal");
  EXPECT_EQ(GetRecorderSourceListIndex(TAP_L0), 16);
  EXPECT_EQ(GetRecorderSourceListIndex(TAP_L6), -1);
}

// Silence, a one-second burst at 0.8 of full scale, silence: the level trigger fires during the
// burst, and the file holds the pre-trigger time, the burst and the post-trigger time.
float Burst(int64_t frame) {
  const double t = frame / 48000.0;
  return t >= 3.0 && t < 4.0
             ? static_cast<float>(0.8 * std::sin(2.0 * std::numbers::pi * 1000.0 * t))
             : 0.0f;
}

TEST_F(Recorder, ATriggeredRecordingHoldsPreActiveAndPostTime) {
  platform::files::TempFolder folder;
  FakeAudioHost::Reset();
  FakeAudioHost::Install();
  FakeAudioHost::signal = Burst;
  FakeAudioHost::window = 4096;  // a block ahead of the main timer: it sees the trigger in time
  PlainRunSettings();
  SafeStrCopy(MConfig.AudioInputDeviceOrDriver, "fake.so", sizeof MConfig.AudioInputDeviceOrDriver);
  SafeStrCopy(MConfig.AudioOutputDeviceOrDriver, "fake.so",
              sizeof MConfig.AudioOutputDeviceOrDriver);
  UConfig.Circuit.TrigSource = TAP_L1;
  UConfig.Circuit.TrigPolarity = 0;
  UConfig.Circuit.TrigLevel = 0.0;
  UConfig.Circuit.TrigHysteresis = 100.0;  // fires on +-50 % of full scale
  UConfig.Circuit.TrigTimerIntvl = 0.0;
  UConfig.WaveSave.Source = TAP_L1;
  UConfig.WaveSave.Flags = 3;  // triggered, by the chain's trigger time stamps
  UConfig.WaveSave.PreTrigSeconds = 1.0;
  UConfig.WaveSave.PostTrigSeconds = 2.0;
  UConfig.WaveSave.BitsPerSample = 16;
  UConfig.WaveSave.TrigRecorderFileMode = 0;
  UConfig.WaveSave.FileIndex = 7;
  SafeStrCopy(UConfig.WaveSave.TrigRecorderFile, folder.file("rec_nnnn.wav").c_str(),
              sizeof UConfig.WaveSave.TrigRecorderFile);
  Touch(folder.file("rec_0007.wav"));  // taken: the recording goes to the next free number
  // The side file carries the recorder's info text as the file's comment.
  UConfig.WaveSave.WriteAuxFile = 1;
  UConfig.Gps.PosEmitInterval = 1;
  UConfig.Gps.ExportColumnSeparator = ';';
  SOUND_Peers.RecorderInfoText = [] { return "burst test"; };
  // The input runs at most a block ahead of what the recorder has taken (or, while it waits for a
  // trigger, of its buffer's newest point), as it would in real time against 10-ms ticks.
  m_OnTick = [] {
    const int64_t newest = SoundModule.Chain.Recorder.GetTotalSampleCount();
    FakeAudioHost::Consumed(GetRecorderStatus() == 1 ? newest : SoundModule.Rec.ReadIndex.load());
  };
  Start([] { ASSERT_GT(PrepareWaveFileOutput(0), 0.0); });
  const std::string wav = folder.file("rec_0008.wav");
  ASSERT_TRUE(RunUntil([] { return SoundModule.Rec.State.load() >= REC_BEGIN; }));
  ASSERT_TRUE(RunUntil([] { return SoundModule.Rec.State.load() == REC_PRE_TRIG; }));
  FakeAudioHost::Release();
  Stop();
  EXPECT_EQ(RunTool("soxi -r " + wav), "48000\n");
  const double seconds = std::stod(RunTool("soxi -D " + wav));
  EXPECT_NEAR(seconds, 1.0 + 1.0 + 2.0, 0.25);
  SOUND_Peers.RecorderInfoText = nullptr;
  std::ifstream aux(folder.file("rec_0008.aux"));
  std::string first, columns;
  std::getline(aux, first);
  std::getline(aux, columns);
  EXPECT_EQ(columns, ";sample_nr;unix_date_sec;latitude_d;longitude_d;h_m_asl;sp_kmhburst test\r");
  // The burst lies about one pre-trigger second after the file's start (the start is taken from the
  // newest point when the main timer sees the trigger).
  const std::string stats = RunTool("sox " + wav + " -n trim 0 0.75 stat 2>&1");
  EXPECT_NE(stats.find("Maximum amplitude:     0.000000"), std::string::npos) << stats;
  const std::string burst = RunTool("sox " + wav + " -n trim 1.1 0.8 stat 2>&1");
  EXPECT_NE(burst.find("Maximum amplitude:     0.79"), std::string::npos) << burst;
  CSound_SetPluginHost(nullptr);
}

}  // namespace
