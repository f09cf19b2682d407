// The sound thread's test fixture.
#include "analyser/audio/engine/sound_thread_test_support.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "analyser/audio/device/csound.h"
#include "analyser/audio/engine/sound_init.h"
#include "analyser/audio/engine/sound_peers.h"
#include "analyser/audio/engine/sound_start.h"
#include "analyser/audio/engine/sound_state.h"
#include "analyser/audio/engine/sound_thread.h"
#include "analyser/common/safe_string.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/user_config.h"

// Runs the sound thread under test and collects the DAC blocks it produces. PlainRunSettings
// installs OnDacBlock as the feed, Start brings the thread up, and RunUntil plays the main timer
// until a condition on the collected data holds. The collected blocks and samples are static
// because the feed hook is a plain function without a fixture instance, and s_Mutex guards them
// between the threads. The free functions at the end make and read the raw 16-bit signals.
std::mutex SoundThreadTest::s_Mutex;
std::condition_variable SoundThreadTest::s_Block;
std::vector<T_DacBlock> SoundThreadTest::s_Blocks;
std::vector<float> SoundThreadTest::s_DacLeft;

namespace {

// The web receiver's feed: every DAC block of the chain.
void OnDacBlock(const float* samples, const T_ChunkInfo* ci) {
  // One lock covers both containers, so a block record and its samples appear together. The
  // samples are copied out during the call, one float per point.
  std::lock_guard<std::mutex> lock(SoundThreadTest::s_Mutex);
  SoundThreadTest::s_Blocks.push_back({ci->SampleIndex, ci->UnixDateAndTime,
                                       static_cast<int>(ci->NrSamplePoints), ci->PrecSamplingRate});
  SoundThreadTest::s_DacLeft.insert(SoundThreadTest::s_DacLeft.end(), samples,
                                    samples + ci->NrSamplePoints);
  SoundThreadTest::s_Block.notify_all();
}

}  // namespace

void SoundThreadTest::SetUp() {
  EngineSettingsTest::SetUp();
  // The containers are static and outlive each fixture object; without clearing, a test would
  // start with the blocks of the one before it.
  std::lock_guard<std::mutex> lock(s_Mutex);
  s_Blocks.clear();
  s_DacLeft.clear();
}

void SoundThreadTest::TearDown() {
  // Covers tests that a failed assertion ended before their own Stop, so the thread does not run
  // on into the next test.
  if (m_Started) Stop();
  EngineSettingsTest::TearDown();
}

void SoundThreadTest::PlainRunSettings() {
  SafeStrCopy(MConfig.AudioInputDeviceOrDriver, "default", sizeof MConfig.AudioInputDeviceOrDriver);
  SafeStrCopy(MConfig.AudioOutputDeviceOrDriver, "default",
              sizeof MConfig.AudioOutputDeviceOrDriver);
  MConfig.AudioChunkSize_ms = 50;
  MConfig.AudioThreadPriority = -1;
  UConfig.SampleRate = 48000;
  UConfig.BitsPerSample = 16;
  UConfig.UseDifferentOutputSR = 0;
  UConfig.SampleRateDivisor = 1;
  UConfig.SoundThread.ADC_Channels = 2;
  UConfig.SoundThread.DAC_Channels = 2;
  UConfig.SoundThread.DAC_Switches = 9;  // left DAC = L5, right DAC = R5
  UConfig.SoundThread.StartSoundThread = 1;
  UConfig.SoundThread.StartSoundInput = 1;
  UConfig.SoundThread.StartSoundOutput = 1;
  UConfig.SoundThread.StartDigitalFilter = 3;
  UConfig.SoundThread.DigitalFilterBypass = 3;
  UConfig.SoundThread.StartSignalGenerator = 0;
  UConfig.SoundThread.FreeRunningSpeedPcnt = 9000;
  UConfig.SoundThread.PrimaryTimeSource = 0;
  UConfig.SoundThread.ChainBothChannels = 0;
  UConfig.SrCalibrator.Enabled = 0;
  UConfig.SrCalibrator.ResampleInputMode = 0;
  for (T_BlackboxConfig& box : UConfig.Blackbox) std::memset(&box, 0, sizeof box);
  for (T_FreqMixerConfig& m : UConfig.Circuit.Mixers) m.FreqMixerEnabled = 0;
  // Gains 0 and 1 pass the signal at unity while 6 and 7 are silenced, so the DAC samples can be
  // compared with the input value by value.
  UConfig.Circuit.Gain[0] = UConfig.Circuit.Gain[1] = 1.0;
  UConfig.Circuit.Gain[6] = UConfig.Circuit.Gain[7] = 0.0;
  UConfig.Circuit.TrigSource = 0;
  UConfig.VoxSource = 0;
  UConfig.AudioViaIp.Options = 0;
  UConfig.AudioFileIo.ConsADCactive = 0;
  UConfig.AudioFileIo.ProdDACactive = 0;
  SOUND_Peers.WebReceiverClients = [] { return 1; };
  // OnDacBlock is what fills s_Blocks and s_DacLeft, so conditions on Blocks() depend on this hook
  // being set before the thread runs.
  SOUND_Peers.WebReceiverFeedAudio = OnDacBlock;
}

void SoundThreadTest::Start(const std::function<void()>& beforeResume) {
  if (SoundModule.Device == nullptr) SoundModule.Device = new CSound();
  // Set before the first assertion, so that TearDown also cleans up when creating the thread
  // fails.
  m_Started = true;
  ASSERT_EQ(SOUND_CreateThread(), 1);
  SOUND_OnMainTimer();
  // Runs before the thread is resumed, so a recorder opened here catches the first sample. A
  // failed ASSERT inside the callback leaves only the callback; the thread is still resumed.
  if (beforeResume) beforeResume();
  ASSERT_EQ(SOUND_ResumeThread(), 1);
}

bool SoundThreadTest::RunUntil(const std::function<bool()>& done, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  // The condition is tested before the deadline and without s_Mutex held. It may therefore call
  // Blocks() or DacLeft(), which lock that non-recursive mutex themselves.
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    SOUND_OnMainTimer();
    if (m_OnTick) m_OnTick();
    std::unique_lock<std::mutex> lock(s_Mutex);
    // Wakes on a new block or after 2 ms. A missed or spurious wake-up does no harm, since the
    // loop tests the condition again.
    s_Block.wait_for(lock, std::chrono::milliseconds(2));
  }
  return true;
}

void SoundThreadTest::Stop() {
  // Cleared first, so that TearDown does not stop a second time.
  m_Started = false;
  EXPECT_EQ(SOUND_TerminateAndDeleteThread(), 1);
  SOUND_TerminateAll();
}

// Returns a copy made under the lock, so the caller can walk through it while the thread goes on
// appending.
std::vector<T_DacBlock> SoundThreadTest::Blocks() {
  std::lock_guard<std::mutex> lock(s_Mutex);
  return s_Blocks;
}

void SoundThreadTest::ClearBlocks() {
  std::lock_guard<std::mutex> lock(s_Mutex);
  s_Blocks.clear();
  s_DacLeft.clear();
}

std::vector<float> SoundThreadTest::DacLeft() {
  std::lock_guard<std::mutex> lock(s_Mutex);
  return s_DacLeft;
}

std::vector<int16_t> ReadRaw16(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
  // An odd last byte is dropped: 5 bytes give 2 samples. A file that cannot be opened gives an
  // empty vector.
  std::vector<int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

// Returns what the command wrote to standard output, or an empty string if the pipe cannot be
// opened. The exit status is not passed on, so callers have to judge by the output.
std::string RunTool(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  pclose(pipe);
  return out;
}

std::vector<int16_t> SoxSignal(const std::string& folder, int rate, int channels,
                               const std::string& effect) {
  // The name is fixed, so a second call with the same folder replaces the first signal. Channels
  // are interleaved: 2 s at 48000 with 2 channels give 192000 values.
  const std::string path = folder + "/signal.raw";
  RunTool("sox -n -r " + std::to_string(rate) + " -b 16 -c " + std::to_string(channels) +
          " -e signed -t raw " + path + " " + effect + " 2>&1");
  return ReadRaw16(path);
}

// The inverse of ReadRaw16, in the machine's own byte order: 3 samples become 6 bytes.
std::vector<uint8_t> BytesOf(const std::vector<int16_t>& samples) {
  std::vector<uint8_t> bytes(samples.size() * 2);
  std::memcpy(bytes.data(), samples.data(), bytes.size());
  return bytes;
}
