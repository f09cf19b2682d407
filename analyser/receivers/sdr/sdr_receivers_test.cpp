// The receivers as the sound thread starts and configures them, and what the engine and the
// debug window read of them.
#include "analyser/receivers/sdr/sdr_receivers.h"

#include <gtest/gtest.h>

#include <cstring>

#include "analyser/audio/engine/chain_sample_rates.h"
#include "analyser/audio/engine/sound_state.h"
#include "analyser/audio/engine/last_line_report.h"
#include "analyser/audio/engine/sound_init.h"
#include "analyser/audio/engine/sound_peers.h"
#include "analyser/common/debug_sources.h"
#include "analyser/common/safe_string.h"
#include "analyser/receivers/sdr/perseus_test_support.h"
#include "analyser/receivers/sdr/sdr_test_support.h"
#include "analyser/settings/audio_device_names.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/user_config.h"

namespace {

// Each test gets fresh receiver objects and known settings. The members are built before SetUp and
// destroyed after TearDown, so the snapshot holds the settings from before SetUp changed them, and
// the log watch still collects while the objects are deleted.
class Receivers : public ::testing::Test {
 protected:
  void SetUp() override {
    // Has to precede SdrReceivers_Create, which passes the factory to the new object; set later,
    // it would not reach that object.
    SdrReceivers.usbLinks = TestLink_Create;
    SdrReceivers_Create();
    UConfig.Sdr.NcoFreqHz = 7000000;
    UConfig.Sdr.Options = 0;
    UConfig.SdrIq.FilterNr = 8;  // an SDR-IQ takes 12
    UConfig.SdrIq.RFgain_dB = -10;
    UConfig.SdrIq.IFgain_dB = 12;
  }
  void TearDown() override {
    SdrReceivers_Delete();
    // SdrReceivers is global, so without this the test link would carry over into whatever runs
    // next.
    SdrReceivers.usbLinks = nullptr;
  }
  SettingsSnapshot settings;
  LogWatch log;
};

TEST_F(Receivers, StartSdrIqOverTcpRunsTheReceiverAndReportsItsOscillator) {
  SimulatedReceiver receiver;
  UConfig.Sdr.Options = 0x1000;
  SafeStrCopy(MConfig.SdrIqRemoteIPAddr, receiver.Host().c_str(), 80);
  MConfig.SdrIqAdcClockFrequency = 80e6;  // out of range: the nominal clock instead
  // Cleared first, so that the 1 found later can only come from this start.
  Sdr14Module.panelRefresh = 0;
  ASSERT_EQ(StartSdrIq(1), 1) << log.All();
  EXPECT_EQ(MConfig.SdrIqAdcClockFrequency, 66666667.0);
  EXPECT_EQ(Sdr14Module.panelRefresh.load(), 1);
  EXPECT_TRUE(
      log.WaitFor("SDR-IQ/IP started, 'running' = 1, clkin=66666667.000000 Hz, "
                  "fs=196078.432353 Hz, vfo=7000000.000000 Hz.",
                  3000))
      << log.All();
  // The published value must equal the object's own exactly, while it only has to lie close to the
  // requested 7 MHz.
  EXPECT_EQ(SoundModule.SdrNcoFrequency.load(), SdrReceivers.sdr14->GetNcoFrequency());
  EXPECT_NEAR(SoundModule.SdrNcoFrequency.load(), 7000000, 0.02);
  std::vector<float> i(4096), q(4096);
  // Reads are all or nothing, so the result is either the full 4096 pairs or 0 once the 2000 ms
  // are over.
  EXPECT_EQ(SdrReceivers_ReadSamples(AUDIO_DEVICE_SDR_IQ, i.data(), q.data(), 4096, 2000), 4096);
  EXPECT_EQ(StartSdrIq(0), 1);
  // The stop is also checked from the receiver's side, as the object's own state alone would not
  // prove that the command was sent.
  EXPECT_TRUE(receiver.WaitFor("set 0018 idle", 3000));
  EXPECT_FALSE(SdrReceivers.sdr14->IsRunning());
}

// A plausible clock stored in the EEPROM is taken; far from the setting it is reported and
// becomes the setting. Nothing writes the EEPROM.
TEST_F(Receivers, StartSdrIqOverUsbTakesTheStoredClock) {
  SimulatedReceiver receiver;
  // The test link connects to this port when it is opened, so it must be set before StartSdrIq.
  TestLink.port = receiver.Port();
  // Chosen to pass both checks: 3900 Hz from the setting of 66664700, beyond the 2000 Hz
  // tolerance, yet 67 Hz inside the upper limit of 66668667.
  const int32_t stored = 66668600;
  {
    // The link reads the user area under the same lock. The clock occupies its first four bytes.
    std::lock_guard<std::mutex> guard(TestLink.lock);
    std::memcpy(TestLink.userArea, &stored, 4);
  }
  // TestLink outlives single tests, so the counter starts from zero for the check that nothing was
  // written.
  TestLink.userAreaWrites = 0;
  MConfig.SdrIqAdcClockFrequency = 66664700.0;
  Sdr14Module.panelRefresh = 0;
  ASSERT_EQ(StartSdrIq(1), 1) << log.All();
  EXPECT_EQ(Sdr14Module.panelRefresh.load(), 1);  // at every start, the clock in range or not
  EXPECT_TRUE(
      log.WaitFor("SDR-IQ/IP : Suspicious ADC clock (66668600 Hz) read from EEPROM !", 3000))
      << log.All();
  EXPECT_EQ(MConfig.SdrIqAdcClockFrequency, 66668600.0);
  EXPECT_TRUE(receiver.WaitFor("ad6620 writes=266", 3000));
  EXPECT_EQ(TestLink.userAreaWrites.load(), 0);
  StartSdrIq(0);
}

// The fake library records its calls in order, and the whole list is compared, so an added,
// missing or reordered call fails the test. The attenuator setting of -20 arrives as 2 and the
// preselector setting of 11 as 5.
TEST_F(Receivers, PerseusIsConfiguredInTheSoundThreadsOrder) {
  FakePerseusFolder fake(FAKE_PERSEUS_COMPLETE, {"perseus125k24v21"});
  SafeStrCopy(MConfig.PerseusPathToFPGAAndDriver, fake.Path().c_str(), 512);
  SafeStrCopy(MConfig.AudioInputDeviceOrDriver, "Perseus", 256);
  MConfig.PerseusAdcClockFrequency = 0;
  UConfig.Perseus.BitstreamNr = 0;
  UConfig.Perseus.RFgain_dB = -20;
  UConfig.Perseus.PreselectorNr = 11;
  UConfig.Sdr.NcoFreqHz = 7100000;
  UConfig.Sdr.Options = 0x10;  // preamplifier off
  // Installs the hook that SOUND_ApplyConfig calls, and therefore has to come first.
  SdrReceivers_RegisterWithPeers();
  SOUND_ApplyConfig();  // the engine calls SOUND_ConfigurePerseus for a Perseus input
  const std::string expected =
      "GetDLLVersion\nOpen\nEepromRead 8 12\nFirmwareDownload\n"
      "FpgaConfig perseus125k24v21.sbs 640 21\nSetAttenuator 2\nSetPreselector 5\n"
      "Sio 02 0\nSio 02 381178347\nStartAsyncInput 16320\nSio 03 381178347\n";
  EXPECT_EQ(fake.Calls(), expected);
  EXPECT_EQ(SdrReceivers_IsRunning(AUDIO_DEVICE_PERSEUS), 1);
  std::vector<float> i(1000), q(1000);
  EXPECT_EQ(SdrReceivers_ReadSamples(AUDIO_DEVICE_PERSEUS, i.data(), q.data(), 1000, 2000), 1000);
  SdrReceivers_Stop(AUDIO_DEVICE_PERSEUS);
  EXPECT_EQ(SdrReceivers_IsRunning(AUDIO_DEVICE_PERSEUS), 0);
}

// First covers a closed receiver without any bitstream file, where opening and starting each log
// their own message, then an open one that is switched to a missing bitstream.
TEST_F(Receivers, PerseusFailuresAreReportedWithTheirTexts) {
  FakePerseusFolder fake(FAKE_PERSEUS_COMPLETE, {});  // no bitstream file at all
  SafeStrCopy(MConfig.PerseusPathToFPGAAndDriver, fake.Path().c_str(), 512);
  UConfig.Perseus.BitstreamNr = 1;
  Perseus_ConfigureFromSettings();
  EXPECT_TRUE(log.WaitFor("Couldn't init PERSEUS : FPGA configuration file not found", 2000))
      << log.All();
  EXPECT_TRUE(log.WaitFor("Couldn't start PERSEUS : FPGA configuration file not found", 2000));
  EXPECT_TRUE(log.WaitFor("Failed to downloaded Perseus FPGA, bitstream nr. 1 !", 2000));
  // Once open, a bit stream that cannot be loaded is reported by the first step.
  SdrReceivers.perseus.reset();
  // Supplies the file for BitstreamNr 1, so that the new object made by the next call can open.
  fake.AddBitstream("perseus250k24v21");
  Perseus_ConfigureFromSettings();
  ASSERT_TRUE(SdrReceivers.perseus->IsOpen());
  // No file exists for this number. Since the receiver is already open, SetSampleRateIndex itself
  // fails this time.
  UConfig.Perseus.BitstreamNr = 2;
  Perseus_ConfigureFromSettings();
  EXPECT_TRUE(
      log.WaitFor("Couldn't set PERSEUS bitstream : FPGA configuration file not found", 2000))
      << log.All();
}

// Reads through the registered hooks, first with the objects idle and then after their deletion.
// No receiver is opened, so the rates follow from the settings alone; FilterNr 8 counts as 12 here
// too.
TEST_F(Receivers, TheEngineAndTheDebugWindowReadTheObjects) {
  SdrReceivers_RegisterWithPeers();
  UConfig.Perseus.BitstreamNr = 5;
  MConfig.PerseusAdcClockFrequency = 0;
  EXPECT_NEAR(SOUND_Peers.ReceiverSampleRate(AUDIO_DEVICE_SDR_IQ), 196078.4, 0.1);
  EXPECT_NEAR(SOUND_Peers.ReceiverSampleRate(AUDIO_DEVICE_PERSEUS), 48076.9, 0.1);
  EXPECT_EQ(SOUND_Peers.ReceiverIsRunning(AUDIO_DEVICE_SDR_IQ), 0);
  EXPECT_EQ(SOUND_ConfigurePerseus, &Perseus_ConfigureFromSettings);
  std::string text = "x";
  EXPECT_EQ(DebugSources.ReadSdrErrorText(&text), 1);
  EXPECT_EQ(text, "");
  // Starts at a value no count can have, so the 0 read later proves that the hook wrote it.
  int overflows = -1;
  EXPECT_EQ(DebugSources.ReadPerseusOverflows(&overflows), 1);
  EXPECT_EQ(overflows, 0);
  DebugSources.SetSdrTestSignal(1);
  EXPECT_EQ(Sdr14Module.testSignal.load(), 1);
  // Sdr14Module outlives the fixture, so the test signal has to be switched off again.
  DebugSources.SetSdrTestSignal(0);
  Sdr14Module.fifoLine = 1234;
  EXPECT_EQ(SOUND_LineOf(LINE_SDR_FIFO), 1234);
  // TearDown deletes once more, which is harmless because the pointers are then empty.
  SdrReceivers_Delete();
  EXPECT_EQ(DebugSources.ReadSdrErrorText(&text), 0);
  EXPECT_EQ(SOUND_Peers.ReceiverSampleRate(AUDIO_DEVICE_PERSEUS), 0.0);
  EXPECT_TRUE(log.WaitFor("Deleting SDR14Dev...", 2000));
  EXPECT_TRUE(log.WaitFor("Deleting PerseusDev...", 2000));
}

}  // namespace
