// The sound thread against a device of the test's own ("fake.so" through the plug-in host):
// the park handshake with a read that blocks, the end of a stuck thread, the error ladders of the
// input, the output's underflow and a rate mismatch.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "analyser/audio/device/csound.h"
#include "analyser/audio/device/sound_transports.h"
#include "analyser/audio/engine/audio_settings.h"
#include "analyser/audio/engine/chain_taps.h"
#include "analyser/audio/engine/engine_registration.h"
#include "analyser/audio/engine/fake_audio_host.h"
#include "analyser/audio/engine/recorder.h"
#include "analyser/audio/engine/sound_init.h"
#include "analyser/audio/engine/sound_module.h"
#include "analyser/audio/engine/sound_start.h"
#include "analyser/audio/engine/sound_peers.h"
#include "analyser/audio/engine/sound_state.h"
#include "analyser/audio/engine/sound_thread.h"
#include "analyser/audio/engine/sound_thread_test_support.h"
#include "analyser/audio/engine/test_generator.h"
#include "analyser/common/error_history.h"
#include "analyser/common/safe_string.h"
#include "analyser/dsp/fftfilter/filter_control.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/user_config.h"
#include "analyser/streams/net/inet_sockets.h"
#include "analyser/streams/net/net_test_support.h"
#include "analyser/testing/test_tools.h"
#include "platform/files/temp_folder.h"

namespace {

class SoundThreadFaults : public SoundThreadTest {
 protected:
  void SetUp() override {
    SoundThreadTest::SetUp();
    FakeAudioHost::Reset();
    FakeAudioHost::Install();
    PlainRunSettings();
    SafeStrCopy(MConfig.AudioInputDeviceOrDriver, "fake.so",
                sizeof MConfig.AudioInputDeviceOrDriver);
    SafeStrCopy(MConfig.AudioOutputDeviceOrDriver, "fake.so",
                sizeof MConfig.AudioOutputDeviceOrDriver);
    T_ErrorHistoryEntry entry;
    while (ErrorHistory_GetNextEntry(&entry) != 0) {
    }
  }
  // The input keeps at most two seconds ahead of the recorder (this test runs faster than real
  // time; the recorder's buffer holds three).
  void ThrottleToRecorder() {
    FakeAudioHost::window = 96000;
    m_OnTick = [] { FakeAudioHost::Consumed(SoundModule.Rec.ReadIndex.load()); };
  }
  void StopRun() {
    FakeAudioHost::Release();
    Stop();
  }
  void TearDown() override {
    FakeAudioHost::Release();
    SoundThreadTest::TearDown();
    CSound_SetPluginHost(nullptr);
    SoundModule.Thread.ParkTimeout_ms = 0;
    SoundModule.Thread.StuckWait_ms = 10000;
  }
  // The message log since the last call.
  std::vector<std::string> Log() {
    T_ErrorHistoryEntry entry;
    while (ErrorHistory_GetNextEntry(&entry) != 0) m_Log.emplace_back(entry.text);
    return m_Log;
  }
  bool Logged(const char* text) {
    for (const std::string& line : Log()) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }
  void BlockReads() {
    std::lock_guard<std::mutex> lock(FakeAudioHost::mutex);
    FakeAudioHost::block = true;
  }
  std::vector<std::string> m_Log;
};

// While a read blocks nothing the thread uses is replaced: the update waits (logged), and runs at
// the first tick after the thread parked.
TEST_F(SoundThreadFaults, NothingIsReplacedBeforeTheThreadParks) {
  SoundModule.Thread.ParkTimeout_ms = 50;
  Start();
  ASSERT_TRUE(RunUntil([this] { return Blocks().size() >= 3; }));
  BlockReads();
  ASSERT_TRUE(FakeAudioHost::WaitForBlockedRead(20.0));
  float* const paired = SoundModule.Chunks.Paired;
  MConfig.AudioChunkSize_ms = 100;  // the update makes new block buffers of 8192 points
  RequestAudioSettingsUpdate();
  SOUND_OnMainTimer();
  EXPECT_EQ(SoundModule.Chunks.Paired, paired);
  EXPECT_EQ(SoundModule.ChunkSize.load(), 4096);
  EXPECT_EQ(SoundModule.SettingsUpdateRequested.load(), 1);
  EXPECT_FALSE(SOUND_ParkThread());
  EXPECT_TRUE(Logged("the sound thread did not pause; postponed to the next tick"));
  FakeAudioHost::Release();
  ASSERT_TRUE(RunUntil([] { return SoundModule.SettingsUpdateRequested.load() == 0; }));
  EXPECT_EQ(SoundModule.ChunkSize.load(), 8192);
  const size_t seen = Blocks().size();
  ASSERT_TRUE(RunUntil([&] { return Blocks().size() >= seen + 3; }));
  EXPECT_EQ(Blocks().back().Points, 8192);
}

// A device re-initialisation asked for while the thread waits in a read does not hold the main
// timer's tick: the tick asks the thread to hold and returns, and a later tick re-initialises
// once it holds. (A tick that waited for the park would return only when the watchdog below
// released the read.)
TEST_F(SoundThreadFaults, ADeviceReinitWaitsForTheParkOnLaterTicksNotInTheTick) {
  SoundModule.Thread.ParkTimeout_ms = 60000;
  Start();
  ASSERT_TRUE(RunUntil([this] { return Blocks().size() >= 3; }));
  BlockReads();
  ASSERT_TRUE(FakeAudioHost::WaitForBlockedRead(20.0));
  RequestAudioDeviceReinit();
  std::atomic<bool> returned{false}, watchdogReleased{false};
  std::thread watchdog([&] {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!returned.load() && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!returned.load()) {
      watchdogReleased = true;
      FakeAudioHost::Release();
    }
  });
  SOUND_OnMainTimer();
  returned = true;
  watchdog.join();
  EXPECT_FALSE(watchdogReleased.load()) << "the tick waited for the thread";
  EXPECT_EQ(SoundModule.DeviceReinitRequested.load(), 1) << "not before the thread holds";
  EXPECT_TRUE(SOUND_IsThreadHeld()) << "the thread is asked to hold";
  FakeAudioHost::Release();
  ASSERT_TRUE(RunUntil([] { return SoundModule.DeviceReinitRequested.load() == 0; }));
  EXPECT_FALSE(SOUND_IsThreadHeld()) << "released after the re-initialisation";
  const size_t seen = Blocks().size();
  ASSERT_TRUE(RunUntil([&] { return Blocks().size() >= seen + 3; }));
}

// A thread stuck in a read is reported (the tear-down beeps 30 times) and left alive with
// everything it uses.
int g_Beeps = 0;
TEST_F(SoundThreadFaults, AStuckThreadEndsWithZeroAndKeepsItsObjects) {
  Start();
  ASSERT_TRUE(RunUntil([this] { return !Blocks().empty(); }));
  BlockReads();
  ASSERT_TRUE(FakeAudioHost::WaitForBlockedRead(20.0));
  SoundModule.Thread.StuckWait_ms = 50;
  EXPECT_EQ(SOUND_TerminateAndDeleteThread(), 0);
  EXPECT_TRUE(Logged("DSP-thread stuck in line"));
  EXPECT_NE(SoundModule.SoundThread, nullptr);
  ASSERT_NE(SoundModule.Device, nullptr);
  EXPECT_TRUE(SoundModule.Device->IsInputOpen());
  EXPECT_NE(SoundModule.Chunks.Channel[0], nullptr);
  g_Beeps = 0;
  SOUND_Peers.Beep = [] { ++g_Beeps; };
  SOUND_TerminateAll();  // refuses to free what the stuck thread may touch
  EXPECT_EQ(g_Beeps, 30);
  EXPECT_NE(SoundModule.Device, nullptr);
  EXPECT_NE(SoundModule.Chunks.Channel[0], nullptr);
  FakeAudioHost::Release();
  SoundModule.Thread.StuckWait_ms = 10000;
  EXPECT_EQ(SOUND_TerminateAndDeleteThread(), 1);
  EXPECT_EQ(SoundModule.SoundThread, nullptr);
  EXPECT_EQ(SoundModule.ComponentStates[SOUND_COMPONENT_THREAD_ENDED].load(), 1);
}

// Reads without points that report 2111, 2112 or 2114 close the input after a few rounds; the
// input that is then missing asks for a re-initialisation, which opens it again.
TEST_F(SoundThreadFaults, ReadErrorsLeadToKickingTheInputAliveAndAReinitialisation) {
  for (const int code :
       {SOUND_ERROR_INPUT_NOT_OPEN, SOUND_ERROR_INPUT_OVERFLOW, SOUND_ERROR_INPUT_TIMEOUT}) {
    SCOPED_TRACE(code);
    FakeAudioHost::Reset();
    FakeAudioHost::empty = true;
    FakeAudioHost::deviceErrorCode = code;
    m_Log.clear();
    Start();
    ASSERT_TRUE(RunUntil([this] { return Logged("to 'kick it alive' again."); }));
    {
      std::lock_guard<std::mutex> lock(FakeAudioHost::mutex);
      FakeAudioHost::empty = false;
      FakeAudioHost::deviceErrorCode = 0;
    }
    ASSERT_TRUE(RunUntil([this] { return Logged("trying to 'kick it alive' in SoundInRead"); }));
    ASSERT_TRUE(RunUntil([this] { return Blocks().size() >= 3; }));
    EXPECT_TRUE(SoundModule.Device->IsInputOpen());
    EXPECT_GE(SoundModule.Audio.ReinitMessages, 2);
    Stop();
    ClearBlocks();
  }
}

// Time-outs between good blocks (a device that delivers in periods of its own rate, late now and
// then) are reported but never add up to a re-open: only errors in a row do.
TEST_F(SoundThreadFaults, OccasionalTimeOutsBetweenGoodBlocksReopenNothing) {
  FakeAudioHost::lateEvery = 3;
  Start();
  ASSERT_TRUE(RunUntil([this] {
    Log();  // read while it runs: the message ring holds 64 lines
    return Blocks().size() >= 60;
  }));
  Stop();
  EXPECT_TRUE(Logged("timed out waiting for input buffers in SoundInRead"));
  EXPECT_FALSE(Logged("to 'kick it alive'"));
  EXPECT_FALSE(Logged("About to re-init audio devices"));
}

// 2112 with points: the block is processed and counted, and the sampling clock starts again at
// the block's arrival.
TEST_F(SoundThreadFaults, ABlockWithPointsAndLostInputIsProcessed) {
  FakeAudioHost::deviceErrorCode = SOUND_ERROR_INPUT_OVERFLOW;
  Start();
  ASSERT_TRUE(RunUntil([this] { return Blocks().size() >= 5; }));
  Stop();
  const std::vector<T_DacBlock> blocks = Blocks();
  EXPECT_GE(SoundModule.Thread.Overflow2112Blocks.load(), 5);
  int64_t n = 0;
  for (const T_DacBlock& b : blocks) {
    EXPECT_EQ(b.SampleIndex, n);
    n += b.Points;
  }
  // The values went through: the ramp of the input on the DAC tap.
  const std::vector<float> dac = DacLeft();
  for (size_t i = 0; i < 20000 && i < dac.size(); ++i)
    ASSERT_EQ(dac[i], FakeAudioHost::Ramp(static_cast<int64_t>(i)));
}

// An input that cannot be opened is no usable input: the ladder asks for a re-initialisation, and
// the open is tried again.
TEST_F(SoundThreadFaults, NoUsableInputIsTriedAgain) {
  FakeAudioHost::failOpens = 1;
  Start();
  EXPECT_FALSE(SoundModule.Device->IsInputOpen());
  ASSERT_TRUE(RunUntil([this] { return Logged("trying to 'kick it alive' in SoundInRead"); }));
  ASSERT_TRUE(RunUntil([this] { return Blocks().size() >= 2; }));
  EXPECT_TRUE(SoundModule.Device->IsInputOpen());
  EXPECT_TRUE(Logged("in CSound::InOpen"));
}

TEST_F(SoundThreadFaults, AnOutputUnderflowIsShown) {
  Start();
  ASSERT_TRUE(RunUntil([this] { return Blocks().size() >= 2; }));
  SoundModule.Device->m_OutputErrorCode = SOUND_ERROR_OUTPUT_UNDERFLOW;
  const size_t seen = Blocks().size();
  ASSERT_TRUE(RunUntil([&] { return Blocks().size() >= seen + 2; }));
  Stop();
  EXPECT_STREQ(SoundModule.Thread.OutputStatus, "Audio output underflow");
}

// A chain rate the output device does not run at asks for a re-initialisation, which opens the
// output at the new rate.
TEST_F(SoundThreadFaults, AnOutputRateMismatchReinitialisesTheDevices) {
  Start();
  ASSERT_TRUE(RunUntil([this] { return Blocks().size() >= 2; }));
  EXPECT_EQ(SoundModule.Device->GetOutputSampleRate(), 48000);
  UConfig.SampleRate = 96000;
  RequestAudioSettingsUpdate();
  ASSERT_TRUE(
      RunUntil([this] { return Logged("OUTPUT sample rate mismatch (96000, 48000)"); }, 10.0));
  ASSERT_TRUE(RunUntil([] { return SoundModule.Device->GetOutputSampleRate() == 96000; }, 10.0));
  EXPECT_EQ(SoundModule.Thread.OutputRateWanted.load(), 0);  // the configured rate itself
}

}  // namespace

namespace {

// The recorder writes tap L1 as 32-bit floats to `path`, from the first block on.
void RecordFloats(const std::string& path) {
  UConfig.WaveSave.Source = 1;
  UConfig.WaveSave.Flags = 0;
  UConfig.WaveSave.Downsampled = 0;
  UConfig.WaveSave.BitsPerSample = 32;
  UConfig.WaveSave.TrigRecorderFileMode = 2;
  SafeStrCopy(UConfig.WaveSave.TrigRecorderFile, path.c_str(),
              sizeof UConfig.WaveSave.TrigRecorderFile);
}

std::vector<float> DecodeFloats(const std::string& wav, const std::string& raw) {
  RunTool("sox " + wav + " -t raw -e floating-point -b 32 " + raw);
  std::vector<float> values;
  FILE* f = std::fopen(raw.c_str(), "rb");
  if (f == nullptr) return values;
  float v = 0.0f;
  while (std::fread(&v, sizeof(float), 1, f) == 1) values.push_back(v);
  std::fclose(f);
  return values;
}

int64_t Points(const std::vector<T_DacBlock>& blocks) {
  int64_t n = 0;
  for (const T_DacBlock& b : blocks) n += b.Points;
  return n;
}

// A web stream from a loopback server that sends half of a 2-s tone, stays silent, then sends the
// rest: after 5 s of silence the stream goes on (nothing ends it, the tone comes whole); after
// 11 s it has ended (once, after 10 s without input) before the rest arrives.
std::atomic<int> g_EndReports{0};
std::atomic<int64_t> g_TonePointsAtEnd{-1};
TEST_F(SoundThreadFaults, AStreamEndsOnlyAfterTenSilentSeconds) {
  platform::files::TempFolder folder;
  const std::string wav = folder.file("tone.wav");
  RunTool("sox -n -r 48000 -c 2 -b 16 " + wav + " synth 2 sine 500 vol 0.5");
  for (const char* name : {"tone-pause5.ogg", "tone-pause11.ogg"})
    ASSERT_EQ(RunCommand("oggenc -Q -o " + ShellQuote(folder.file(name)) + " " + ShellQuote(wav))
                  .exitCode,
              0);
  ChildProcess server(
      {"python3", STATION_SOURCE_DIR "/analyser/main/testdata/stream_server.py", folder.path()});
  for (int i = 0; i < 100 && server.output().find('\n') == std::string::npos; ++i) {
    server.running();
    if (server.output().find('\n') == std::string::npos)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  const std::string port = server.output().substr(0, server.output().find('\n'));
  ASSERT_FALSE(port.empty());
  ASSERT_EQ(INET_Init(), 1);
  UConfig.WebStreams.Options = 0;  // no reconnection: the one connection is the stream
  const auto tonePoints = [this] {
    int64_t n = 0;
    for (float x : DacLeft()) n += std::fabs(x) > 0.05f ? 1 : 0;
    return n;
  };
  for (const auto& [name, ends] :
       {std::pair{"tone-pause5.ogg", false}, std::pair{"tone-pause11.ogg", true}}) {
    SCOPED_TRACE(name);
    ClearBlocks();
    g_EndReports = 0;
    g_TonePointsAtEnd = -1;
    SOUND_Peers.SoundThdPrintf = [](const char* text) {
      if (std::strstr(text, "Audio thread finished reading") == nullptr) return;
      if (g_EndReports.fetch_add(1) == 0) g_TonePointsAtEnd = -2;  // counted by the test's tick
    };
    const std::string url = "http://127.0.0.1:" + port + "/" + name;
    char error[100] = "";
    const int opened = SoundModule.InputFile.InOpen(url.c_str(), 3, 9, nullptr, 0);
    SoundModule.InputFile.GetLastErrorText(error, sizeof error);
    ASSERT_EQ(opened, 1) << error << " " << server.output();
    SoundModule.AnalysedFileSampleRate.store(48000.0);
    SoundModule.FileInputRunState.store(2);  // through the chain
    m_OnTick = [&] {
      if (g_TonePointsAtEnd.load() == -2) g_TonePointsAtEnd = tonePoints();
    };
    Start();
    // The whole tone has come (96000 points, some 90000 above the mark), or the stream ended.
    ASSERT_TRUE(RunUntil([&] { return tonePoints() > 85000 || g_EndReports.load() > 0; }, 30.0));
    if (ends) {
      ASSERT_TRUE(RunUntil([&] { return g_TonePointsAtEnd.load() >= 0; }, 5.0));
      EXPECT_LT(g_TonePointsAtEnd.load(), 70000) << "ended while the stream was silent";
    } else {
      EXPECT_EQ(g_EndReports.load(), 0) << "a pause of 5 s does not end the stream";
      EXPECT_GT(tonePoints(), 85000);
    }
    EXPECT_EQ(SoundModule.FileInputRunState.load() == 3, ends);
    StopRun();
    m_OnTick = nullptr;
    SoundModule.InputFile.CloseFile("test");
    SoundModule.FileInputRunState.store(0);
  }
  SOUND_Peers.SoundThdPrintf = nullptr;
}

// An SDR-IQ that delivers a few blocks and then stops: once nothing came for half a second the
// thread stops it and starts it again (the fake receiver counts both).
struct T_FakeSdrIq {
  std::atomic<int> Blocks{0}, Starts{0}, Stops{0};
} g_Sdr;
TEST_F(SoundThreadFaults, AStalledSdrIqIsStoppedAndStartedAgain) {
  SafeStrCopy(MConfig.AudioInputDeviceOrDriver, "SDR-IQ / SDR-14",
              sizeof MConfig.AudioInputDeviceOrDriver);
  SOUND_Peers.ReceiverSampleRate = [](int) { return 48000.0; };
  SOUND_Peers.ReceiverIsRunning = [](int) { return 1; };
  SOUND_Peers.ReceiverStart = [](int) {
    ++g_Sdr.Starts;
    return 1;
  };
  SOUND_Peers.ReceiverStop = [](int) { ++g_Sdr.Stops; };
  SOUND_Peers.ReceiverReadSamples = [](int, float* i, float* q, int count, int) {
    if (g_Sdr.Blocks.fetch_add(1) >= 4) return 0;  // stalled after four blocks
    for (int k = 0; k < count; ++k) i[k] = q[k] = 0.0f;
    return count;
  };
  Start();
  const int startsBefore = g_Sdr.Starts.load();
  EXPECT_TRUE(
      RunUntil([&] { return g_Sdr.Starts.load() > startsBefore && g_Sdr.Stops.load() > 0; }, 10.0));
  StopRun();
  SOUND_Peers.ReceiverReadSamples = nullptr;
}

// The GUI changes the generator's settings on every tick while the sound thread generates (the
// thread reads its own copy): an enabled oscillator given trigger cycles runs them and is then
// switched off in the settings by the GUI thread; the output carries the generator.
TEST_F(SoundThreadFaults, TheGuiChangesTheGeneratorWhileItRuns) {
  UConfig.SoundThread.StartSignalGenerator = 1;
  UConfig.Circuit.ConnectGeneratorToInput = 0;
  UConfig.Circuit.ConnectGeneratorToOutput = 1;
  UConfig.Circuit.Gain[4] = 1.0;
  T_TestGeneratorConfig& g = UConfig.Generator;
  g.NoiseOn = 0;
  g.Generators[0] = {1000.0, 0.3, 1, 0, 0, TESTGEN_SINE};
  g.Generators[1] = {700.0, 0.2, 0, 0, 0, TESTGEN_SINE};
  g.Generators[2] = {100.0, 0.2, 1, 0, 0, TESTGEN_SINE};
  int ticks = 0;
  m_OnTick = [&] {
    ++ticks;
    g.Generators[0].SinFreq = 1000.0 + ticks % 50;
    g.Generators[1].Enabled = ticks % 2;
    g.AmModFreq = ticks % 7;
    if (ticks == 20) SoundModule.Generator.Osc[2].TriggerCycles.store(5);
  };
  Start();
  EXPECT_TRUE(RunUntil([&] { return ticks > 20 && g.Generators[2].Enabled == 0; }, 20.0));
  EXPECT_EQ(SoundModule.Generator.Osc[2].TriggerCycles.load(), 0);
  StopRun();
  m_OnTick = nullptr;
  float peak = 0.0f;
  for (float x : DacLeft()) peak = std::max(peak, std::fabs(x));
  EXPECT_GT(peak, 0.25f);
}

// An outbound stream whose writes fail: the recorder's log line names the stream's own error.
TEST_F(SoundThreadFaults, AStreamErrorIsLoggedInTheStreamsWords) {
  UConfig.WebStreams.Options = 0x01;  // the stream output is on: the recorder writes continuously
  UConfig.WaveSave.Source = TAP_L1;
  UConfig.WaveSave.Flags = 0;
  SOUND_Peers.StreamOutIsOpen = [] { return 1; };
  SOUND_Peers.StreamOutWrite = [](const float*, int, int, const T_ChunkInfo*) { return 0; };
  SOUND_Peers.StreamOutParameter10 = [] { return 0; };
  SOUND_Peers.StreamOutErrorText = [] { return "Connection reset by peer"; };
  Start([] { ASSERT_GT(PrepareWaveFileOutput(0), 0.0); });
  EXPECT_TRUE(RunUntil(
      [this] { return Logged("Vorbis Streaming Error: Connection reset by peer"); }, 20.0));
  StopRun();
  EXPECT_FALSE(Logged("write failed"));
}

// A filter applied while the chain runs: from the moment the set-up holds the chain until it lets
// it go no block goes through the filters (a block already under way ends first), and the chain
// goes on afterwards.
std::atomic<int64_t> g_LoopsHeld{-1}, g_LoopsReleased{-1};
bool (*g_Hold)() = nullptr;
void (*g_Release)() = nullptr;
TEST_F(SoundThreadFaults, NoBlockRunsWhileAFilterIsApplied) {
  UConfig.SoundThread.StartDigitalFilter = 1;
  UConfig.SoundThread.DigitalFilterBypass = 0;
  UConfig.FftFilter[0].FilterFftSize = 65536;  // a design that takes a while
  SOUND_RegisterWithPeers();
  Start();
  ASSERT_TRUE(RunUntil([] { return SoundModule.Thread.Loops.load() > 5; }));
  g_Hold = FilterCtrl_Peers.HoldChain;
  g_Release = FilterCtrl_Peers.ReleaseChain;
  ASSERT_NE(g_Hold, nullptr);
  FilterCtrl_Peers.HoldChain = [] {
    const bool held = g_Hold();
    g_LoopsHeld = SoundModule.Thread.Loops.load();
    return held;
  };
  FilterCtrl_Peers.ReleaseChain = [] {
    g_LoopsReleased = SoundModule.Thread.Loops.load();
    g_Release();
  };
  for (int round = 0; round < 5; ++round) {
    g_LoopsHeld = g_LoopsReleased = -1;
    FilterCtrl_ApplyToFilter(0);
    EXPECT_GE(g_LoopsHeld.load(), 0) << round;
    EXPECT_EQ(g_LoopsReleased.load(), g_LoopsHeld.load()) << round;
    const int64_t after = SoundModule.Thread.Loops.load();
    ASSERT_TRUE(RunUntil([after] { return SoundModule.Thread.Loops.load() > after; }));
  }
  StopRun();
  FilterCtrl_Peers.HoldChain = g_Hold;
  FilterCtrl_Peers.ReleaseChain = g_Release;
}
}  // namespace

// Ten seconds of a ramp while the settings are updated every 100 ms of signal: the output and the
// recording carry the ramp unchanged.
TEST_F(SoundThreadFaults, SettingsUpdatesEveryTenthOfASecondKeepTheOutputEqualToTheInput) {
  platform::files::TempFolder folder;
  ThrottleToRecorder();
  RecordFloats(folder.file("rec.wav"));
  Start([] {
    ASSERT_GT(PrepareWaveFileOutput(0), 0.0);
    ASSERT_EQ(OpenRecordingFile(1.0e9), 1);
  });
  const int opens = SoundModule.Audio.ReinitMessages;
  const int served = SoundModule.Audio.UpdateMessages;
  int64_t next = 4800;
  int updates = 0;
  ASSERT_TRUE(RunUntil([&] {
    const int64_t n = Points(Blocks());
    if (n >= next) {
      RequestAudioSettingsUpdate();  // requests between two ticks merge into one
      while (n >= next) {
        next += 4800;
        ++updates;
      }
    }
    return n >= 480000;
  }));
  ServiceRecorderAndStreamOutput();
  StopRun();
  EXPECT_GE(updates, 99);
  // Requests between two ticks merge into one; the input runs at most 2 s ahead of the recorder,
  // which reads on every tick, so the 10 s took at least five ticks, each serving an update.
  EXPECT_GE(SoundModule.Audio.UpdateMessages - served, 4);
  EXPECT_EQ(SoundModule.Audio.ReinitMessages, opens);  // no device was opened again
  std::vector<float> played;
  {
    std::lock_guard<std::mutex> lock(FakeAudioHost::mutex);
    ASSERT_EQ(FakeAudioHost::writtenChannels, 2);
    for (size_t i = 0; i < FakeAudioHost::written.size(); i += 2)
      played.push_back(FakeAudioHost::written[i]);
  }
  ASSERT_GE(played.size(), 470000u);
  for (size_t i = 0; i < played.size(); ++i)
    ASSERT_EQ(played[i], FakeAudioHost::Ramp(static_cast<int64_t>(i))) << i;
  const std::vector<float> recorded = DecodeFloats(folder.file("rec.wav"), folder.file("rec.f32"));
  ASSERT_GE(recorded.size(), 470000u);
  for (size_t i = 0; i < recorded.size(); ++i)
    ASSERT_EQ(recorded[i], FakeAudioHost::Ramp(static_cast<int64_t>(i))) << i;
}

// The same with the devices re-opened every 100 ms: every block reaches the recording once, none
// from before a re-open, and the sample index keeps rising. The requests between two ticks merge
// into one re-open, and the fake device is not paced: the run goes on until ten re-opens were
// made, however many ticks a loaded machine gives it.
TEST_F(SoundThreadFaults, DeviceReopensEveryTenthOfASecondLoseNoBlockAndRepeatNone) {
  platform::files::TempFolder folder;
  ThrottleToRecorder();
  RecordFloats(folder.file("rec.wav"));
  Start([] {
    ASSERT_GT(PrepareWaveFileOutput(0), 0.0);
    ASSERT_EQ(OpenRecordingFile(1.0e9), 1);
  });
  const int opens = SoundModule.Audio.ReinitMessages;
  int64_t next = 4800;
  int reopens = 0;
  ASSERT_TRUE(RunUntil([&] {
    const int64_t n = Points(Blocks());
    if (n >= next) {
      RequestAudioDeviceReinit();
      while (n >= next) {
        next += 4800;
        ++reopens;
      }
    }
    return n >= 480000 && SoundModule.Audio.ReinitMessages - opens >= 10;
  }));
  ServiceRecorderAndStreamOutput();
  StopRun();
  EXPECT_GE(reopens, 99);
  EXPECT_GE(SoundModule.Audio.ReinitMessages - opens, 10);
  const std::vector<T_DacBlock> blocks = Blocks();
  for (size_t i = 1; i < blocks.size(); ++i) {
    ASSERT_EQ(blocks[i].SampleIndex, blocks[i - 1].SampleIndex + blocks[i - 1].Points) << i;
  }
  const std::vector<float> recorded = DecodeFloats(folder.file("rec.wav"), folder.file("rec.f32"));
  ASSERT_GE(recorded.size(), 470000u);
  for (size_t i = 0; i < recorded.size(); ++i)
    ASSERT_EQ(recorded[i], FakeAudioHost::Ramp(static_cast<int64_t>(i))) << i;
}

// The GUI changes the black boxes, the mixers and the FFT filters on every tick while the thread
// runs: every block still goes through once, in order, so that with everything switched off again
// the output is the input again, at the same position.
TEST_F(SoundThreadFaults, StagesChangedOnEveryTickWhileRunning) {
  UConfig.FftFilter[0].FilterFftSize = 2048;
  UConfig.FftFilter[1].FilterFftSize = 2048;
  Start();
  int round = 0;
  const auto change = [&round] {
    const int r = round++;
    T_BlackboxConfig& b = UConfig.Blackbox[r % 4];
    b.CompType = (r & 1) != 0 ? 0x0008 : 0x0204;  // bandpass; limiter and DC reject
    b.BandpassFC = 1000.0 + 100.0 * (r % 7);
    b.BandpassBW = 500.0;
    b.BandpassRespType = r % 4;
    b.AGCMode = r % 3;
    b.AGCTargetLevel = -6.0;
    b.AGCMinGain = -20.0;
    b.AGCMaxGain = 20.0;
    b.Limiter_dB_above_FS = -3.0;
    b.Limiter_dB_above_AVRG = 20.0;
    b.DCRejectTimeConst = 0.1;
    T_FreqMixerConfig& m = UConfig.Circuit.Mixers[r % 2];
    m.FreqMixerEnabled = r % 3 != 0 ? 1 : 0;
    m.MixerSideband = r % 6;
    m.MixerFrequency = 100.0 * (r % 5);
    UConfig.Circuit.MixerHilbertLength = 9 + 4 * (r % 10);
    UConfig.SoundThread.StartDigitalFilter = r % 4;
    UConfig.SoundThread.DigitalFilterBypass = (r / 4) % 4;
    FilterCtrl_SetPassbandEdges(r % 2, 500.0 + 10.0 * (r % 9), 3000.0, 0.0);
  };
  ASSERT_TRUE(RunUntil([&] {
    change();
    return round >= 300 && Points(Blocks()) >= 3 * 48000;
  }));
  // All off: plain copies from the input to the output.
  for (T_BlackboxConfig& box : UConfig.Blackbox) std::memset(&box, 0, sizeof box);
  for (T_FreqMixerConfig& m : UConfig.Circuit.Mixers) m.FreqMixerEnabled = 0;
  UConfig.SoundThread.StartDigitalFilter = 3;
  UConfig.SoundThread.DigitalFilterBypass = 3;
  SOUND_OnMainTimer();
  const int64_t seen = Points(Blocks());
  ASSERT_TRUE(RunUntil([&] { return Points(Blocks()) >= seen + 3 * 4096; }));
  StopRun();
  EXPECT_FALSE(Logged("Illegal chunk size"));
  // (The DAC tap's sample index follows the FFT filters' delay as they start and stop; the output
  // itself shows that no block was lost or doubled: its end is the ramp at its own position.)
  std::vector<float> played;
  {
    std::lock_guard<std::mutex> lock(FakeAudioHost::mutex);
    for (size_t i = 0; i < FakeAudioHost::written.size(); i += 2)
      played.push_back(FakeAudioHost::written[i]);
  }
  ASSERT_GE(static_cast<int64_t>(played.size()), seen + 2 * 4096);  // the last may be unwritten
  for (size_t i = played.size() - 4096; i < played.size(); ++i)
    ASSERT_EQ(played[i], FakeAudioHost::Ramp(static_cast<int64_t>(i))) << i;
}

// A file analysed in a loop: at its end the thread rewinds it, the sample index starts again at 0,
// and during a fast analysis the main window is asked to restart the analysis; during a slow one
// it is not.
std::atomic<int> g_AnalysisRestarts{0};
TEST_F(SoundThreadFaults, ALoopedFileRestartsItsIndexAndAFastAnalysis) {
  platform::files::TempFolder folder;
  const std::string wav = folder.file("loop.wav");
  RunTool("sox -n -r 48000 -c 2 -b 16 " + wav + " synth 0.25 sine 440 vol 0.5");
  for (int speed : {2, 1}) {
    SCOPED_TRACE(speed);
    ClearBlocks();
    g_AnalysisRestarts = 0;
    SOUND_Peers.RestartFileAnalysis = [] { ++g_AnalysisRestarts; };
    UConfig.WaveAnalysis.PlayInLoops = 1;
    UConfig.WaveAnalysis.WaveAnalysisSp = speed;
    ASSERT_EQ(SoundModule.InputFile.InOpen(wav.c_str(), 0, 0, nullptr, 0), 1);
    SoundModule.AnalysedFileSampleRate.store(48000.0);
    SoundModule.FileInputRunState.store(1);
    Start();
    const auto rewound = [this] {
      const std::vector<T_DacBlock> blocks = Blocks();
      int starts = 0;
      for (size_t i = 1; i < blocks.size(); ++i) starts += blocks[i].SampleIndex == 0 ? 1 : 0;
      return starts;
    };
    ASSERT_TRUE(RunUntil([&] { return rewound() >= 2; }, 20.0));
    StopRun();
    EXPECT_EQ(g_AnalysisRestarts.load() >= 2, speed > 1) << g_AnalysisRestarts.load();
    SoundModule.InputFile.CloseFile("test");
    SoundModule.FileInputRunState.store(0);
  }
}
