// The sound thread end to end through the real ALSA code path: a file PCM as the capture device
// (a sox-made signal) and another as the playback device, the chain between them, the recorder
// writing a wave file.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "alsa_file_pcm.h"
#include "analyser/audio/engine/audio_messages.h"
#include "analyser/audio/engine/chain_taps.h"
#include "analyser/audio/engine/recorder.h"
#include "analyser/audio/engine/sound_peers.h"
#include "analyser/audio/engine/sound_state.h"
#include "analyser/audio/engine/sound_thread.h"
#include "analyser/audio/engine/sound_thread_test_support.h"
#include "analyser/common/clock.h"
#include "analyser/common/safe_string.h"
#include "analyser/settings/user_config.h"
#include "platform/files/temp_folder.h"

namespace {

using platform::testing::TAlsaFilePcm;

int64_t FileBytes(const std::string& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  return error ? 0 : static_cast<int64_t>(size);
}

int64_t DacPoints(const std::vector<T_DacBlock>& blocks) {
  int64_t n = 0;
  for (const T_DacBlock& b : blocks) n += b.Points;
  return n;
}

// Sets the recorder to write `path` unchanged from the tap pair L1+R1, started before the thread
// runs so that it holds the input from its first sample.
void RecordInput(const std::string& path) {
  UConfig.WaveSave.Source = TAP_L1 | TAP_PAIR;
  UConfig.WaveSave.Flags = 0;
  UConfig.WaveSave.Downsampled = 0;
  UConfig.WaveSave.BitsPerSample = 16;
  UConfig.WaveSave.TrigRecorderFileMode = 2;
  SafeStrCopy(UConfig.WaveSave.TrigRecorderFile, path.c_str(),
              sizeof UConfig.WaveSave.TrigRecorderFile);
}

// The first index from which b repeats a (at least `length` values); -1 when none.
int64_t OffsetOf(const std::vector<int16_t>& a, const std::vector<int16_t>& b, size_t length) {
  for (size_t off = 0; off + length <= b.size() && off < 65536; off += 2) {
    if (std::equal(a.begin(), a.begin() + static_cast<long>(length),
                   b.begin() + static_cast<long>(off))) {
      return static_cast<int64_t>(off);
    }
  }
  return -1;
}

TEST_F(SoundThreadTest, WithTheStagesOffPlaybackAndRecordingEqualTheInput) {
  platform::files::TempFolder folder;
  // Two seconds: the recorder's buffer (three) holds them even if the main timer took none before
  // the end.
  const std::vector<int16_t> input =
      SoxSignal(folder.path(), 48000, 2, "synth 2 sine 440 sine 1000 vol 0.45");
  ASSERT_EQ(input.size(), 2u * 96000);
  TAlsaFilePcm alsa(BytesOf(input));
  PlainRunSettings();
  const std::string wav = folder.file("rec.wav");
  RecordInput(wav);
  Start([] {
    ASSERT_GT(PrepareWaveFileOutput(0), 0.0);
    ASSERT_EQ(OpenRecordingFile(TIM_GetCurrentUnixDateAndTime()), 1);
  });
  ASSERT_TRUE(RunUntil([this] { return DacPoints(Blocks()) >= 96000 + 3 * 4096; }));
  // The playback device writes its file from a thread of its own: wait until it holds the input.
  const std::string playback = alsa.PlaybackFile();
  ASSERT_TRUE(RunUntil([&] { return FileBytes(playback) >= 4 * (96000 + 2 * 4096); }));
  ASSERT_EQ(SOUND_TerminateAndDeleteThread(), 1);
  ServiceRecorderAndStreamOutput();
  UConfig.WaveSave.Source = 0;
  ClearRecorderTriggerIfIdle(1);
  ServiceRecorderAndStreamOutput();  // not writing: the file is closed
  Stop();

  // The DAC tap carries the input unchanged; the playback device got every input sample once, in
  // order, unchanged.
  const std::vector<float> dac = DacLeft();
  ASSERT_GE(dac.size(), 96000u);
  for (size_t i = 0; i < 96000; ++i) ASSERT_EQ(dac[i], input[2 * i] / 32768.0f) << i;
  const std::vector<int16_t>& expected = input;
  const std::vector<int16_t> played = ReadRaw16(alsa.PlaybackFile());
  const int64_t offset = OffsetOf(expected, played, 48000);
  ASSERT_GE(offset, 0) << "the input does not appear in the playback file";
  ASSERT_GE(played.size(), offset + expected.size());
  const auto mismatch = std::mismatch(expected.begin(), expected.end(), played.begin() + offset);
  EXPECT_TRUE(mismatch.first == expected.end())
      << "offset " << offset << ", first difference at " << (mismatch.first - expected.begin())
      << " of " << expected.size();

  // The recording holds the input from its first sample, unchanged: decoded by sox.
  EXPECT_NE(RunTool("soxi -r " + wav).find("48000"), std::string::npos);
  EXPECT_NE(RunTool("soxi -c " + wav).find("2"), std::string::npos);
  RunTool("sox " + wav + " -t raw -e signed -b 16 " + folder.file("rec.raw"));
  const std::vector<int16_t> recorded = ReadRaw16(folder.file("rec.raw"));
  ASSERT_GE(recorded.size(), input.size());
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), recorded.begin()))
      << "reinits " << SoundModule.Audio.ReinitMessages << " updates "
      << SoundModule.Audio.UpdateMessages << " first " << recorded[0] << " " << recorded[2]
      << " offset " << OffsetOf(expected, recorded, 4096);

  // Block records: sample indices without a gap; UTC = the previous block's + N / fs, except where
  // the device reported input lost (2112): the sampling clock then starts again at the arrival.
  // (The file PCM delivers faster than real time, so its ring reports full buffers.)
  const std::vector<T_DacBlock> blocks = Blocks();
  ASSERT_GE(DacPoints(blocks), 96000 + 3 * 4096);  // what the run waited for, in 27 blocks or more
  EXPECT_EQ(blocks[0].SampleIndex, 0);
  int64_t n = 0;
  int resyncs = 0;
  for (size_t i = 0; i < blocks.size(); ++i) {
    const T_DacBlock& b = blocks[i];
    ASSERT_EQ(b.SampleIndex, n);
    EXPECT_EQ(b.Rate, 48000.0);
    if (i > 0) {
      const double step = static_cast<double>(b.Utc - blocks[i - 1].Utc);
      if (std::fabs(step - blocks[i - 1].Points / 48000.0) > 1e-9) ++resyncs;
    }
    n += b.Points;
  }
  EXPECT_LE(resyncs, SoundModule.Thread.Overflow2112Blocks.load());
}

// The receiving program of the audio messages: the endpoint its window has while it runs (0
// none), the look-ups of its name and the messages it took, per endpoint.
struct T_CopydataSink {
  static constexpr intptr_t kOwn = 7;
  std::thread::id guiThread;
  std::atomic<intptr_t> live{0};
  std::atomic<int> lookups{0};
  std::atomic<int> lookupsOutsideTheGui{0};
  std::atomic<int> messages[2];  // to endpoints 101 and 102
  void Reset() {
    guiThread = std::this_thread::get_id();
    for (auto* n : {&lookups, &lookupsOutsideTheGui, &messages[0], &messages[1]}) n->store(0);
    live.store(0);
  }
};
T_CopydataSink CopydataSink;  // outlives a failed test's thread, which runs until TearDown
T_CopydataSink* const Sink = &CopydataSink;

// Audio messages by copy-data go to the endpoint the main timer's look-up found: the sound thread
// never looks one up itself (that lists a folder), a target that appears later gets the audio once
// the timer found it, and one that stopped answering is dropped so that the timer looks again.
TEST_F(SoundThreadTest, CopydataAudioGoesToTheTargetTheMainTimerFound) {
  platform::files::TempFolder folder;
  TAlsaFilePcm alsa(BytesOf(SoxSignal(folder.path(), 48000, 2, "synth 4 sine 440 vol 0.45")));
  PlainRunSettings();
  UConfig.AudioFileIo.SendAudioViaCopydata = 1;
  SafeStrCopy(UConfig.AudioFileIo.SendCopydataTo, "AudioSink",
              sizeof UConfig.AudioFileIo.SendCopydataTo);
  T_CopydataSink& sink = CopydataSink;
  sink.Reset();
  SOUND_Peers.OwnAudioEndpoint = [] { return T_CopydataSink::kOwn; };
  SOUND_Peers.FindAudioEndpoint = [](const char* name) -> intptr_t {
    ++Sink->lookups;
    if (std::this_thread::get_id() != Sink->guiThread) ++Sink->lookupsOutsideTheGui;
    return std::strcmp(name, "AudioSink") == 0 ? Sink->live.load() : 0;
  };
  AudioMsg_Deliver = [](intptr_t own, intptr_t target, const T_AudioMsgCopyData* message) {
    if (target != Sink->live.load() || own != T_CopydataSink::kOwn ||
        message->Kind != AUDIO_MSG_COPYDATA_ID)
      return 0;
    ++Sink->messages[target - 101];
    return 1;
  };
  std::atomic<intptr_t>& target = SoundModule.Thread.AudioMsgTarget;
  target.store(0);
  const auto sent = [] { return SoundModule.Thread.OutputPointsSent.load(); };
  Start();

  // No target yet: the blocks go into the messages, only the timer looks.
  ASSERT_TRUE(RunUntil([&] { return sent() >= 5 * 4096; }));
  EXPECT_GT(sink.lookups.load(), 0);
  EXPECT_EQ(sink.lookupsOutsideTheGui.load(), 0);
  EXPECT_EQ(target.load(), 0);

  // The receiver starts: the timer finds it, then it receives.
  sink.live.store(101);
  ASSERT_TRUE(RunUntil([&] { return sink.messages[0].load() >= 3; }));
  EXPECT_EQ(target.load(), 101);

  // It quits: the thread drops it and the timer looks again; its successor receives.
  const int before = sink.lookups.load();
  sink.live.store(0);
  ASSERT_TRUE(RunUntil([&] { return target.load() == 0 && sink.lookups.load() > before; }));
  sink.live.store(102);
  ASSERT_TRUE(RunUntil([&] { return sink.messages[1].load() >= 3; }));
  EXPECT_EQ(target.load(), 102);
  EXPECT_EQ(sink.lookupsOutsideTheGui.load(), 0) << "the sound thread looked the target up";
  Stop();
  AudioMsg_Deliver = nullptr;
  target.store(0);
}

}  // namespace
