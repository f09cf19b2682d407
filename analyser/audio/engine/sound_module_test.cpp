// The sound module's state and services: block buffers, the chain lock, request flags, source
// selection, predicates, component states, initialisation and tear-down, the last-line report.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "analyser/audio/engine/big_buffer.h"
#include "analyser/audio/engine/chain_sample_rates.h"
#include "analyser/audio/engine/chain_taps.h"
#include "analyser/audio/engine/chunk_buffers.h"
#include "analyser/audio/engine/component_states.h"
#include "analyser/audio/engine/engine_registration.h"
#include "analyser/audio/engine/engine_test_support.h"
#include "analyser/audio/engine/last_line_report.h"
#include "analyser/audio/engine/sample_timestamps.h"
#include "analyser/audio/engine/sound_init.h"
#include "analyser/audio/engine/sound_lock.h"
#include "analyser/audio/engine/sound_module.h"
#include "analyser/audio/engine/sound_peers.h"
#include "analyser/audio/engine/sound_predicates.h"
#include "analyser/audio/engine/source_selection.h"
#include "analyser/audio/engine/test_generator.h"
#include "analyser/common/debug_run_log.h"
#include "analyser/common/error_history.h"
#include "analyser/common/safe_string.h"
#include "analyser/common/tracked_heap.h"
#include "analyser/dsp/fftfilter/filter_control.h"
#include "analyser/scripting/cli_services.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/user_config.h"
#include "analyser/spectrum/spectrum_peers.h"
#include "platform/files/temp_folder.h"

namespace {

// Runs the sound module's services against the real global records UConfig, MConfig and
// SoundModule, without a sound thread or an open device. The fixture sets a 48000 S/s, two-channel
// baseline from which the expected sizes follow, and frees the block buffers afterwards. Tests
// change the globals step by step, so later expectations in a test often rest on values left by
// earlier steps. Flags that the fixture does not reset are put back by the tests that set them.
class SoundModuleTest : public EngineSettingsTest {
 protected:
  void SetUp() override {
    EngineSettingsTest::SetUp();
    UConfig.SampleRate = 48000;
    UConfig.SampleRateDivisor = 1;
    UConfig.UseDifferentOutputSR = 0;
    UConfig.ResampleToNominalOutputSR = 0;
    UConfig.SrCalibrator.ResampleInputMode = 0;
    UConfig.SoundThread.MinimizeLatency = 0;
    UConfig.SoundThread.ADC_Channels = 2;
    SoundModule.InputKind.store(SOUND_IN_NONE);
    SoundModule.OutputStarted.store(0);
    SoundModule.InputRunning.store(0);
    SoundModule.DeviceReinitRequested.store(0);
  }
  void TearDown() override {
    // Buffers left behind would keep ChunkSize above 0, and SOUND_InitProcessing in the next test
    // would then keep the old block size.
    DeleteAudioBuffers();
    EngineSettingsTest::TearDown();
  }
  // Sets the two names from which the module derives the kinds of input and output. The driver
  // parameter text is separate and stays as it was.
  static void SetDevices(const char* input, const char* output) {
    SafeStrCopy(MConfig.AudioInputDeviceOrDriver, input, sizeof MConfig.AudioInputDeviceOrDriver);
    SafeStrCopy(MConfig.AudioOutputDeviceOrDriver, output,
                sizeof MConfig.AudioOutputDeviceOrDriver);
  }
};

// Binary mode keeps the \r\n line ends that the report test looks for. A file that cannot be
// opened gives an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST_F(SoundModuleTest, ChunkSizeFromRateAndBlockTime) {
  // The block is the smallest power of two that lasts the wanted time: for 50 ms, 2048 points last
  // only 42 ms, so 4096 is taken. For 2000 ms, 65536 points last 1365 ms, so it is 131072. For 10
  // ms, 256 points last 5 ms, so it is 512.
  const struct {
    int milliseconds, minimizeLatency, resampleMode, chunk;
  } cases[] = {
      {50, 0, 0, 4096},      // 4096 x 1000 / 48000 = 85 >= 50
      {50, 1, 0, 1024},      // at most 20 ms
      {5000, 0, 0, 131072},  // taken as 2000 ms
      {3, 0, 0, 512},        // taken as 10 ms
      {20, 0, 1, 1280},      // 1024 + a quarter for the input resampler
  };
  for (const auto& c : cases) {
    MConfig.AudioChunkSize_ms = c.milliseconds;
    UConfig.SoundThread.MinimizeLatency = c.minimizeLatency;
    UConfig.SrCalibrator.ResampleInputMode = c.resampleMode;
    ASSERT_EQ(AllocAudioBuffers(48000), 1);
    EXPECT_EQ(SoundModule.ChunkSize.load(), c.chunk) << c.milliseconds;
    EXPECT_EQ(SoundModule.CompleteChunkSize, c.chunk);
    EXPECT_EQ(SoundModule.Chunks.ChannelSize[0], c.chunk);
    EXPECT_NE(SoundModule.Chunks.Paired, nullptr);
    EXPECT_NE(SoundModule.Chunks.Silence, nullptr);
    EXPECT_NE(SoundModule.Chunks.GeneratorOut[1], nullptr);
    EXPECT_NE(SoundModule.Chunks.DigitalOut[3], nullptr);
  }
  // The paired chunk holds four blocks: its last float is ours to write.
  SoundModule.Chunks.Paired[4 * 1280 - 1] = 1.0f;
  EXPECT_EQ(UTL_CheckAllBlocks(), 1);
  // With a rate below 2 the allocation still terminates.
  MConfig.AudioChunkSize_ms = 10;
  // The last table row left the input resampler on, which would add a quarter to the 64 points
  // expected here.
  UConfig.SrCalibrator.ResampleInputMode = 0;
  EXPECT_EQ(AllocAudioBuffers(0), 1);
  EXPECT_EQ(SoundModule.ChunkSize.load(), 64);
}

TEST_F(SoundModuleTest, ChannelChunksForChannelsAndOutputResampling) {
  // At 48000 S/s, 20 ms gives 1024 points, the base of the sizes below.
  MConfig.AudioChunkSize_ms = 20;
  ASSERT_EQ(AllocAudioBuffers(48000), 1);
  // With two input channels the chunks from 12 up are not made; the four-channel case below makes
  // them all.
  for (int i = 12; i < SOUND_CHANNEL_CHUNKS; ++i)
    EXPECT_EQ(SoundModule.Chunks.Channel[i], nullptr) << i;
  UConfig.SoundThread.ADC_Channels = 4;
  ASSERT_EQ(AllocAudioBuffers(48000), 1);
  for (int i = 0; i < SOUND_CHANNEL_CHUNKS; ++i)
    EXPECT_EQ(SoundModule.Chunks.ChannelSize[i], 1024) << i;

  // An output resampled up to twice the chain's rate needs room for twice the points in the
  // output chunks.
  UConfig.UseDifferentOutputSR = 1;
  // 96000 is exactly twice the chain's 48000. The factor 2.1 leaves a margin above that: 1024 x
  // 2.1 = 2150.4, cut to 2150.
  UConfig.NominalOutputSampleRate = 96000;
  ASSERT_EQ(IsOutputResampled(), 1);
  ASSERT_EQ(AllocAudioBuffers(48000), 1);
  // These three are the output chunks; number 9, checked below, keeps the plain block size.
  for (int i : {10, 11, 14})
    EXPECT_EQ(SoundModule.Chunks.ChannelSize[i], static_cast<int>(1024 * 2.1)) << i;
  EXPECT_EQ(SoundModule.Chunks.ChannelSize[9], 1024);
  // Through the input divider the same holds without a different output rate.
  UConfig.UseDifferentOutputSR = 0;
  // The chain now runs at 24000 while the output stays at 48000, again a ratio of two. 20 ms is
  // 512 points, and 512 x 2.1 = 1075.2 is cut to 1075.
  UConfig.SampleRateDivisor = 2;
  ASSERT_EQ(AllocAudioBuffers(24000), 1);
  EXPECT_EQ(SoundModule.Chunks.ChannelSize[10], static_cast<int>(512 * 2.1));

  // TearDown calls this again, so deleting must also work when nothing is left.
  DeleteAudioBuffers();
  EXPECT_EQ(SoundModule.ChunkSize.load(), 0);
  EXPECT_EQ(SoundModule.Chunks.Paired, nullptr);
  EXPECT_EQ(SoundModule.Chunks.Channel[0], nullptr);
  EXPECT_EQ(SoundModule.Chunks.ChannelSize[0], 0);
}

// Works on the module's one lock, not on a private one, so it starts and ends with the lock taken
// away.
TEST(SoundLockTest, NestsExcludesAndNeverReleasesAForeignLock) {
  SoundLock_Destroy();
  SoundLock();  // before the lock exists nothing happens
  EXPECT_EQ(SoundLock_Depth(), 0);
  SoundUnlock();  // without a lock the counter goes back to 0
  EXPECT_EQ(SoundLock_Depth(), 0);

  SoundLock_Create();
  SoundLock();
  // The lock is recursive: the same thread enters twice without blocking, and the counter shows
  // both entries.
  SoundLock();
  EXPECT_EQ(SoundLock_Depth(), 2);
  std::atomic<bool> entered{false};
  std::thread other([&] {
    // The counter belongs to all threads, the nesting to each one. This call lowers the counter
    // from 2 to 1 but finds no nesting of its own and leaves the mutex alone. The next SoundLock
    // raises the counter to 2 and waits there.
    SoundUnlock();  // holds nothing: must not release the main thread's lock
    SoundLock();
    entered.store(true);
    SoundUnlock();
  });
  // Gives the other thread time to reach its SoundLock. Without the pause the check below could
  // pass just because the thread had not started.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(entered.load());
  // Undoes one of two levels, so the mutex is still held and the other thread must go on waiting.
  SoundUnlock();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(entered.load());
  SoundUnlock();
  // Joining first makes the next check independent of timing.
  other.join();
  EXPECT_TRUE(entered.load());
  // The foreign unlock took one count too many, so the other thread's last unlock finds the
  // counter at 0 and sets it back to 0 instead of leaving it at -1.
  EXPECT_EQ(SoundLock_Depth(), 0);
  // The lock exists but nobody holds it: the counter would fall to -1 and is put back to 0.
  SoundUnlock();
  EXPECT_EQ(SoundLock_Depth(), 0);
  SoundLock_Destroy();
}

TEST_F(SoundModuleTest, InputAndOutputKinds) {
  // These switches take precedence over the device names, so they must be off for the table to
  // test the names alone.
  UConfig.AudioViaIp.Options = 0;
  UConfig.AudioFileIo.ConsADCactive = 0;
  UConfig.AudioFileIo.RcvAudioViaCopydata = 0;
  UConfig.AudioFileIo.ProdDACactive = 0;
  UConfig.AudioFileIo.SendAudioViaCopydata = 0;
  // The kind comes from the form of the name. The two network inputs have no device to open, so
  // they do not ask for a re-open; the sound card, COM port and plug-in do.
  const struct {
    const char* input;
    int kind;
    bool reopen;  // a device that must run is not open
  } inputs[] = {{"default", SOUND_IN_ADC, true},
                {"udp://10.0.0.1:4000", SOUND_IN_UDP, false},
                {"tcp://host:5000", SOUND_IN_TCP, false},
                {"COM3", SOUND_IN_COM_PORT, true},
                {"libaudio.so", SOUND_IN_PLUGIN, true}};
  for (const auto& c : inputs) {
    SetDevices(c.input, "None (off)");
    SafeStrCopy(MConfig.AudioInputDriverParamStr, "S16", sizeof MConfig.AudioInputDriverParamStr);
    // Cleared for each row, since a request from the row before would hide a missing one.
    SoundModule.DeviceReinitRequested.store(0);
    SelectInputSource(1, 0);
    EXPECT_EQ(SoundModule.InputKind.load(), c.kind) << c.input;
    EXPECT_EQ(SoundModule.InputRunning.load(), 1);
    EXPECT_EQ(SoundModule.DeviceReinitRequested.load(), c.reopen ? 1 : 0) << c.input;
  }
  // The device name is still that of the plug-in, so this shows that the switch overrides it.
  UConfig.AudioFileIo.RcvAudioViaCopydata = 1;
  SelectInputSource(1, 0);
  EXPECT_EQ(SoundModule.InputKind.load(), SOUND_IN_AUDIO_MESSAGES);
  // Both switches are on now, which makes the order between them visible.
  UConfig.AudioFileIo.ConsADCactive = 1;  // the file consumer comes first
  SelectInputSource(1, 0);
  EXPECT_EQ(SoundModule.InputKind.load(), SOUND_IN_AD_SERVER);

  // "None (" as input starts nothing and keeps the kind.
  SetDevices("None (off)", "default");
  SelectInputSource(1, 1);
  // The input was running after the steps above, so 0 shows that selecting "None (" also stops it.
  EXPECT_EQ(SoundModule.InputRunning.load(), 0);
  EXPECT_EQ(SoundModule.InputKind.load(), SOUND_IN_AD_SERVER);
  EXPECT_EQ(SoundModule.OutputStarted.load(), 1);
  EXPECT_EQ(SoundModule.OutputKind.load(), SOUND_OUT_DAC);
  // The output device is still "default", so the option is what moves the output from the sound
  // card to audio messages.
  UConfig.AudioViaIp.Options = 0x2;
  SelectInputSource(0, 1);
  EXPECT_EQ(SoundModule.OutputKind.load(), SOUND_OUT_AUDIO_MESSAGES);
  // The message option stays set; the file producer takes precedence over it.
  UConfig.AudioFileIo.ProdDACactive = 1;
  SelectInputSource(0, 1);
  EXPECT_EQ(SoundModule.OutputKind.load(), SOUND_OUT_DA_SERVER);
  // Stopping a started output asks for the devices to be re-opened (and so closed).
  SoundModule.DeviceReinitRequested.store(0);
  // The output was started above, so this is a real change from 1 to 0 and raises the request. The
  // repeated call below changes nothing and must not raise it.
  SelectInputSource(0, 0);
  EXPECT_EQ(SoundModule.OutputStarted.load(), 0);
  EXPECT_EQ(SoundModule.DeviceReinitRequested.load(), 1);
  SoundModule.DeviceReinitRequested.store(0);
  SelectInputSource(0, 0);
  EXPECT_EQ(SoundModule.DeviceReinitRequested.load(), 0);
}

TEST_F(SoundModuleTest, RequestFlags) {
  RequestAudioSettingsUpdate();
  RequestAudioDeviceReinit();
  // SetUp left InputRunning at 0, the one value from which this request takes effect.
  RequestInputStart();
  EXPECT_EQ(SoundModule.SettingsUpdateRequested.load(), 1);
  EXPECT_EQ(SoundModule.DeviceReinitRequested.load(), 1);
  EXPECT_EQ(SoundModule.InputRunning.load(), 1);
  // SetUp does not clear this flag, so it is taken back here for the tests that follow.
  SoundModule.SettingsUpdateRequested.store(0);
}

TEST_F(SoundModuleTest, Predicates) {
  UConfig.SoundThread.ADC_Channels = 1;
  EXPECT_EQ(GetProcessingChannelCount(), 1);
  // One channel gives only the odd-numbered bits, two channels give bits 1 to 15. Bit 0 is clear
  // in both.
  EXPECT_EQ(GetOutputChannelMask(), 0xAAAA);
  UConfig.SoundThread.ADC_Channels = 2;
  EXPECT_EQ(GetProcessingChannelCount(), 2);
  EXPECT_EQ(GetOutputChannelMask(), 0xFFFE);
  UConfig.SrCalibrator.ResampleInputMode = 1;  // the calibrator takes the second channel
  EXPECT_EQ(GetProcessingChannelCount(), 1);
  EXPECT_EQ(IsInputPreprocessingActive(), 1);
  // The causes of preprocessing are switched off one after another until the answer is 0, so that
  // the divisor set next is the only one left.
  UConfig.SrCalibrator.ResampleInputMode = 0;
  UConfig.SoundThread.IQInputSwapChannels = 0;
  UConfig.InputPreprocFlags = 0;
  EXPECT_EQ(IsInputPreprocessingActive(), 0);
  UConfig.SampleRateDivisor = 2;
  EXPECT_EQ(IsInputPreprocessingActive(), 1);

  UConfig.AudioFileIo.ProdDACactive = 0;
  UConfig.AudioFileIo.SendAudioViaCopydata = 0;
  UConfig.AudioViaIp.Options = 0;
  SetDevices("SDR-IQ / SDR-14", "default");
  EXPECT_EQ(UsesOutputDevice(), 1);
  // With the same device names, only the state of the file input changes the answer: state 1 takes
  // the output device out of use, state 3 brings it back.
  SoundModule.FileInputRunState.store(1);
  EXPECT_EQ(UsesOutputDevice(), 0);
  SoundModule.FileInputRunState.store(3);
  EXPECT_EQ(UsesOutputDevice(), 1);
  UConfig.AudioViaIp.Options = 0x8;
  EXPECT_EQ(UsesOutputDevice(), 0);
  UConfig.AudioViaIp.Options = 0;
  // A receiver named as the output is not a device that can play, so the answer is 0 with the
  // options off again.
  SetDevices("default", "Perseus");
  EXPECT_EQ(UsesOutputDevice(), 0);

  // I/Q from the receivers and plug-ins; else only when the analyser takes complex input.
  SetDevices("SDR-IQ / SDR-14", "default");
  EXPECT_EQ(IsRecorderInputComplex(), 1);
  SetDevices("default", "default");
  UConfig.SoundThread.ChainBothChannels = 0;
  // For a plain sound card the answer depends on the analyser: complex while the second channel is
  // not processed by itself, real as soon as ChainBothChannels is set.
  UConfig.Fft[0].Params[0].ComplexFFT = 2;
  EXPECT_EQ(IsRecorderInputComplex(), 1);
  UConfig.SoundThread.ChainBothChannels = 1;
  EXPECT_EQ(IsRecorderInputComplex(), 0);
  UConfig.SoundThread.ADC_Channels = 1;
  SetDevices("Perseus", "default");
  EXPECT_EQ(IsRecorderInputComplex(), 0);
}

TEST(SoundServices, ProducerTempNamesAndFloatCopies) {
  // The temporary name must differ from the final one, so a name that already ends in .tmp gets
  // .tem. Only a dot in the last path component starts an extension: "dir.d/file" comes back
  // unchanged.
  const struct {
    const char* name;
    const char* temp;
  } cases[] = {{"out.wav", "out.tmp"},         {"out.tmp", "out.tem"},
               {"noextension", "noextension"}, {"dir.d/file", "dir.d/file"},
               {"a.b/c.raw", "a.b/c.tmp"},     {"", ""}};
  for (const auto& c : cases) EXPECT_STREQ(GetProducerTempFileName(c.name), c.temp) << c.name;
  // 304 characters go in and 255 come out: an overlong name is cut, not refused.
  const std::string longName = std::string(300, 'x') + ".wav";
  EXPECT_EQ(std::strlen(GetProducerTempFileName(longName.c_str())), 255u);

  float source[11];
  float copy[12];
  for (int i = 0; i < 11; ++i) source[i] = static_cast<float>(i + 1);
  // A marker behind the copied range. Eleven values are two groups of four and three single ones,
  // so both loops of CopyFloats run, and neither may touch this element.
  copy[11] = -7.0f;
  CopyFloats(source, copy, 11);
  for (int i = 0; i < 11; ++i) EXPECT_EQ(copy[i], source[i]);
  EXPECT_EQ(copy[11], -7.0f);
  EXPECT_EQ(ClearFloats(copy, 7), copy + 7);
  EXPECT_EQ(copy[6], 0.0f);
  // The first value behind the cleared seven still has its copied content, so ClearFloats stopped
  // at the returned end.
  EXPECT_EQ(copy[7], 8.0f);
}

TEST_F(SoundModuleTest, ComponentStatesAndTheirTexts) {
  // Indexed by the state number, so the order must follow the state constants, and a new state
  // below COMPONENT_UNKNOWN needs its text here.
  const char* const texts[] = {"passive",  "active",  "selected",      "error",
                               "changing", "warning", "missing input", "unknown"};
  for (int state = 0; state <= COMPONENT_UNKNOWN; ++state) {
    SOUND_SetComponentState(20, state);
    EXPECT_EQ(SOUND_GetComponentState(20), state);
    EXPECT_STREQ(GetComponentStateText(20), texts[state]);
  }
  // A value without a text is still stored and is shown by its number.
  SOUND_SetComponentState(20, 12);
  EXPECT_STREQ(GetComponentStateText(20), "state=12");
  SOUND_SetComponentState(246, COMPONENT_ACTIVE);  // no component: ignored
  EXPECT_EQ(SOUND_GetComponentState(246), COMPONENT_PASSIVE);
  // Written straight into the record because no thread runs here; it is read back below as
  // component 249.
  SoundModule.ComponentStates[SOUND_COMPONENT_THREAD_ENDED].store(1);  // the thread ended
  EXPECT_EQ(SOUND_GetComponentState(249), 1);
  // Numbers outside the table, on either side, read as unknown instead of indexing past it.
  EXPECT_EQ(SOUND_GetComponentState(250), COMPONENT_UNKNOWN);
  EXPECT_EQ(SOUND_GetComponentState(-1), COMPONENT_UNKNOWN);

  // The analysers' inputs: switched off, or still filling their first FFT block.
  UConfig.Display[1].SpectrumActive = 0;
  EXPECT_STREQ(GetComponentStateText(COMPONENT_ANALYSER2_INPUT), "disabled via config");
  UConfig.Display[0].SpectrumActive = 1;
  // The block length that the filling percentage refers to: one write of 1024 out of 4096 gives 25
  // %.
  UConfig.Fft[0].Params[0].NrOfSamples = 4096;
  SoundModule.BigBuffers[0].store(BigBuf_Create(48000.0, 1, 8192));
  T_ChunkInfo ci;
  ChunkInfo_Init(&ci);
  ci.PrecSamplingRate = 48000.0;
  ci.NrSamplePoints = 1024;
  const std::vector<float> block(1024, 0.25f);
  ASSERT_EQ(BigBuf_WriteSamples(SoundModule.BigBuffers[0].load(), BIGBUF_PART_FIRST, block.data(),
                                1024, &ci),
            1);
  // The stored state alone would read "missing input"; while the first FFT block is incomplete the
  // progress is shown instead.
  SOUND_SetComponentState(COMPONENT_ANALYSER1_INPUT, COMPONENT_MISSING_INPUT);
  EXPECT_STREQ(GetComponentStateText(COMPONENT_ANALYSER1_INPUT), "filling.. 25 %");
  // Three more writes make 4 x 1024 = 4096 points, so the block is full and the state's own text
  // returns.
  for (int i = 0; i < 3; ++i)
    BigBuf_WriteSamples(SoundModule.BigBuffers[0].load(), 0, block.data(), 1024, &ci);
  EXPECT_STREQ(GetComponentStateText(COMPONENT_ANALYSER1_INPUT), "missing input");
  // The slot is global, so the buffer must not stay for later tests.
  BigBuf_Delete(&SoundModule.BigBuffers[0]);
}

TEST_F(SoundModuleTest, InitialisationMakesTheBuffersAndTerminationFreesEverything) {
  UConfig.Fft[0].Params[0].NrOfSamples = 16384;
  UConfig.Fft[0].Params[0].RateDivisor = 1;
  UConfig.Fft[0].ConnectSpectrumTo = TAP_L3;
  UConfig.Fft[0].ConnectSpectrumTo_Q = TAP_R3;
  MConfig.AudioChunkSize_ms = 50;
  // A time stamp and a foreign seed are planted so that the checks after initialisation can tell a
  // reset from values that were never set.
  PushSampleTimestamp(1.7e9L);
  SoundModule.Generator.NoiseSeed = 99;

  SOUND_InitProcessing();
  EXPECT_TRUE(SoundLock_Exists());
  EXPECT_EQ(SoundModule.ChunkSize.load(), 4096);
  EXPECT_EQ(SoundModule.ProcessingSampleRate.load(), 48000.0);
  // -1 is the answer of an empty ring, so the stamp pushed above is gone.
  EXPECT_EQ(GetNewestSampleTimestamp(), -1.0L);
  EXPECT_EQ(SoundModule.Generator.NoiseSeed, TESTGEN_NOISE_SEED);
  for (int i = 0; i < SOUND_BIG_BUFFERS; ++i) {
    T_BigBuffer* buffer = SoundModule.BigBuffers[i].load();
    ASSERT_EQ(BigBuf_IsValid(buffer), 1) << i;
    int length = 0;
    int taps[2];
    // The expected length and taps come from the same function that CreateBigBuffers asks, so this
    // checks that they are passed on; the fixed figures below check the values.
    GetChainSampleRateInfo(i, nullptr, &length, nullptr, nullptr, nullptr, taps);
    EXPECT_EQ(BigBuf_GetCapacity(buffer), length) << i;
    EXPECT_EQ(buffer->SourceTap1, taps[0]) << i;
    EXPECT_EQ(buffer->SourceTap2, taps[1]) << i;
    EXPECT_EQ(BigBuf_GetDecimatedSampleRate(buffer), 48000.0);
  }
  // The capacity grows with the FFT length: 24000 + 16384 = 40384 frames here, and 24000 + 65536 =
  // 89536 after the change below.
  EXPECT_EQ(BigBuf_GetCapacity(SoundModule.BigBuffers[0].load()), 24000 + 16384);
  EXPECT_EQ(SoundModule.BigBuffers[0].load()->SourceTap1, TAP_L3);

  // Again after a settings change: new buffers of the new sizes.
  UConfig.Fft[0].Params[0].NrOfSamples = 65536;
  // Called without a tear-down in between, as after a settings change: the old big buffers are
  // replaced, the block buffers kept.
  SOUND_InitProcessing();
  EXPECT_EQ(BigBuf_GetCapacity(SoundModule.BigBuffers[0].load()), 24000 + 65536);

  SOUND_TerminateAll();
  EXPECT_FALSE(SoundLock_Exists());
  EXPECT_EQ(SoundModule.ChunkSize.load(), 0);
  // Empty slots, not just freed buffers, are what a later initialisation or tear-down relies on.
  for (T_BigBufferRef& buffer : SoundModule.BigBuffers) EXPECT_EQ(buffer.load(), nullptr);
}

TEST_F(SoundModuleTest, AnImplausibleCalibratedRateIsReplaced) {
  // This entry supplies the calibrated rate of TAP_L0 in this setup, as the 0.500000 in the
  // expected message shows.
  MConfig.CalibratedInputRates[9] = 0.5;  // a damaged settings file
  MConfig.AudioChunkSize_ms = 50;
  T_ErrorHistoryEntry entry;
  // Empties the history, so that the loop after the call sees only messages of this
  // initialisation.
  while (ErrorHistory_GetNextEntry(&entry) != 0) {
  }
  SOUND_InitProcessing();
  // 0.5 is below the limit of 1 and is replaced by 1.0; the divisor of 1 leaves it there.
  EXPECT_EQ(SoundModule.ProcessingSampleRate.load(), 1.0);
  bool reported = false;
  while (ErrorHistory_GetNextEntry(&entry) != 0) {
    if (std::strstr(entry.text, "Config error : Calibrated Sampling Rate = 0.500000") != nullptr) {
      reported = entry.level == ERROR_LEVEL_ERROR;
    }
  }
  EXPECT_TRUE(reported);
  SOUND_TerminateAll();
}

// The program does not end itself: the failure is reported and processing stays off.
TEST_F(SoundModuleTest, ABigBufferThatCannotBeMadeIsReportedAndProcessingStaysOff) {
  // 2^30 samples of four bytes each. Buffer 0 takes its length from this FFT setting, so creation
  // fails at the first slot.
  UConfig.Fft[0].Params[0].NrOfSamples = 1 << 30;  // 4 GB of floats
  T_ErrorHistoryEntry entry;
  while (ErrorHistory_GetNextEntry(&entry) != 0) {
  }
  SOUND_InitProcessing();
  bool reported = false;
  while (ErrorHistory_GetNextEntry(&entry) != 0) {
    if (std::strstr(entry.text, "Cannot allocate sample buffer 0") != nullptr)
      reported = entry.level == ERROR_LEVEL_FATAL;
  }
  EXPECT_TRUE(reported);
  EXPECT_EQ(SoundModule.Thread.ProcessingDisabled.load(), 1);
  EXPECT_NE(std::strstr(SoundModule.Thread.InputStatus, "processing stays off"), nullptr);
  // Neither a new initialisation nor the tear-down clears this flag, so leaving it set would keep
  // processing off in later tests.
  SoundModule.Thread.ProcessingDisabled.store(0);
  UConfig.Fft[0].Params[0].NrOfSamples = 1024;
  // The tear-down has to cope with a half-finished initialisation, in which slot 0 is empty and
  // the stages were not reset.
  SOUND_TerminateAll();
}

TEST_F(SoundModuleTest, StopCommandsOfTheAudioFileExchange) {
  platform::files::TempFolder folder;
  const std::string stopped = folder.file("stopped");
  const std::string skipped = folder.file("skipped");
  // The command leaves a file behind, which is how the test can see from outside whether it ran.
  std::snprintf(UConfig.AudioFileIo.CmdToStopADCfile, sizeof UConfig.AudioFileIo.CmdToStopADCfile,
                "/usr/bin/touch %s", stopped.c_str());
  std::snprintf(UConfig.AudioFileIo.CmdToStopDACfile, sizeof UConfig.AudioFileIo.CmdToStopDACfile,
                " /usr/bin/touch %s", skipped.c_str());  // a leading blank: not run
  // Both sides count as started, so the leading blank is the only reason for the second command
  // not to run.
  SoundModule.AdcFileConsumerStarted.store(1);
  SoundModule.DacFileProducerStarted.store(1);
  MConfig.AudioChunkSize_ms = 20;
  SOUND_InitProcessing();
  SOUND_TerminateAll();
  // The tear-down leaves these flags set; without this, each later one would run the commands
  // again.
  SoundModule.AdcFileConsumerStarted.store(0);
  SoundModule.DacFileProducerStarted.store(0);
  struct stat info;
  // The command may still be running when the tear-down returns, so its file is awaited for up to
  // 200 x 10 ms = 2 s.
  for (int i = 0; i < 200 && ::stat(stopped.c_str(), &info) != 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(::stat(stopped.c_str(), &info), 0);
  // Checked after the wait for the first file, so that the second command, had it been run, would
  // have had time too.
  EXPECT_NE(::stat(skipped.c_str(), &info), 0);
}

TEST_F(SoundModuleTest, RegistrationFillsTheSeamsOfTheModulesBuiltOnTheEngine) {
  SOUND_RegisterWithPeers();
  EXPECT_EQ(FilterCtrl_Peers.Filters[0], &SoundModule.FftFilters[0]);
  EXPECT_EQ(FilterCtrl_Peers.Filters[1], &SoundModule.FftFilters[1]);
  ASSERT_NE(FilterCtrl_Peers.MixerNominalRate, nullptr);
  EXPECT_EQ(FilterCtrl_Peers.MixerNominalRate(), 48000.0);
  // The registered functions read the settings at each call: the divisor changes their answer from
  // 48000 to 24000 without a new registration.
  UConfig.SampleRateDivisor = 2;
  EXPECT_EQ(FilterCtrl_Peers.MixerNominalRate(), 24000.0);
  ASSERT_NE(CLI_Services.GetProcessingSampleRate, nullptr);
  EXPECT_EQ(CLI_Services.GetProcessingSampleRate(TAP_L1), 24000.0);

  // With an empty slot the query must return 0 and leave the caller's variable alone, which the -5
  // shows.
  BigBuf_Delete(&SoundModule.BigBuffers[0]);
  int64_t index = -5;
  ASSERT_NE(CLI_Services.GetNewestBigBufferSampleIndex, nullptr);
  EXPECT_EQ(CLI_Services.GetNewestBigBufferSampleIndex(&index), 0);
  EXPECT_EQ(index, -5);
  // Decimates by 4 and mixes to complex with a 1000 Hz oscillator, so the index and the frequency
  // read back below differ from those of a plain buffer.
  BigBuf_Setup(&SoundModule.BigBuffers[0], TAP_L1, -1, 48000.0, 4, 1000.0, 0.0,
               BIGBUF_REAL_TO_COMPLEX, 1, 8192);
  T_ChunkInfo ci;
  ChunkInfo_Init(&ci);
  ci.PrecSamplingRate = 48000.0;
  ci.NrSamplePoints = 1000;
  const std::vector<float> block(1000, 0.5f);
  ASSERT_EQ(BigBuf_WriteSamples(SoundModule.BigBuffers[0].load(), BIGBUF_PART_FIRST, block.data(),
                                1000, &ci),
            1);
  EXPECT_EQ(CLI_Services.GetNewestBigBufferSampleIndex(&index), 1);
  // The index counts single values, two for each complex frame: 1000 / 4 = 250 frames, 250 x 2 =
  // 500.
  EXPECT_EQ(index, 500);  // 250 complex frames after 4:1
  ASSERT_NE(SPEC_Peers.BigBufGetNcoFrequency, nullptr);
  EXPECT_EQ(SPEC_Peers.BigBufGetNcoFrequency(SoundModule.BigBuffers[0].load()), 1000.0);
  BigBuf_Delete(&SoundModule.BigBuffers[0]);
}

TEST(LastLineReport, PrintsEveryTrackerByModule) {
  platform::files::TempFolder folder;
  const std::string log = folder.file("debug_run_log.txt");
  // The block runs in a child process, so the log file, the tracker and the line number set there
  // do not reach the other tests. The parent reads the file after the child has ended.
  EXPECT_EXIT(
      {
        UTL_Init();
        DEBUG_StartLogfile(log.c_str());
        static std::atomic<int> fftFilterLine{812};
        SOUND_RegisterLineTracker(LINE_FFT_FILT, &fftFilterLine);
        SoundModule.LastLine.store(77);
        PrintLastLineReport();
        _exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  const std::string text = ReadFile(log);
  EXPECT_NE(text.find("Last known sourcecode line numbers :\r\n"), std::string::npos);
  // Only the two values set in the child appear, 77 here and 812 below; a module without a
  // tracker, or one that passed no line, prints 0.
  EXPECT_NE(text.find(" AudioThd:77 Audio50ms:0 Sound:0 MMSystem:0\r\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find(" ASIO:0 ASIO_wrapper:0 ASIO_callback:0\r\n"), std::string::npos);
  EXPECT_NE(text.find(" SpecMain:0 SpecDisp:0 Resample:0 ResampleSubs:0\r\n"), std::string::npos);
  EXPECT_NE(text.find(" Filterkit:0 FftFilt:812 SdrUsb:0 SdrTcp:0 SdrFifo:0\r\n"),
            std::string::npos);
  EXPECT_NE(text.find(" SRCalib:0 CircuitW:0\r\n"), std::string::npos);
  EXPECT_NE(text.find(" Perseus:0 PerseusUSB:0\r\n"), std::string::npos);
}

}  // namespace
