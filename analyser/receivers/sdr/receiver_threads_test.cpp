// The receivers' threads side by side: a reader in the sound thread's place takes samples while
// the GUI thread tunes, sets gains and changes the output rate (which replaces the sample ring),
// with the link, FIFO and callback threads running. Written for ThreadSanitizer; the checks say
// that the samples keep coming at the new rate.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "analyser/common/safe_string.h"
#include "analyser/receivers/sdr/perseus_test_support.h"
#include "analyser/receivers/sdr/sdr_receivers.h"
#include "analyser/receivers/sdr/sdr_test_support.h"
#include "analyser/settings/audio_device_names.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/user_config.h"

namespace {

// Reads the device's samples in 4096-pair blocks until stopped, as the sound thread does.
class Reader {
 public:
  explicit Reader(int device)
      : thread_([this, device] {
          std::vector<float> i(4096), q(4096);
          while (run_.load()) {
            const int n = SdrReceivers_ReadSamples(device, i.data(), q.data(), 4096, 100);
            if (n > 0) pairs_ += n;
          }
        }) {}
  ~Reader() {
    run_ = false;
    thread_.join();
  }
  long Pairs() const { return pairs_.load(); }
  // Waits until more than `more` pairs came after `from`; false after the time.
  bool WaitFor(long from, long more, int timeoutMs) const {
    for (int t = 0; t < timeoutMs / 10 && Pairs() - from <= more; ++t)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return Pairs() - from > more;
  }

 private:
  std::atomic<bool> run_{true};
  std::atomic<long> pairs_{0};
  std::thread thread_;
};

class ReceiverThreads : public ::testing::Test {
 protected:
  void TearDown() override { SdrReceivers_Delete(); }
  SettingsSnapshot settings;
  LogWatch log;
};

TEST_F(ReceiverThreads, SdrIqSettersAndARateChangeWhileTheReaderStreams) {
  SimulatedReceiver receiver;
  UConfig.Sdr.Options = 0x1000;
  UConfig.Sdr.NcoFreqHz = 7000000;
  UConfig.SdrIq.FilterNr = 12;
  UConfig.SdrIq.RFgain_dB = 0;
  UConfig.SdrIq.IFgain_dB = 0;
  SafeStrCopy(MConfig.SdrIqRemoteIPAddr, receiver.Host().c_str(), 80);
  MConfig.SdrIqAdcClockFrequency = 66666667.0;
  ASSERT_EQ(StartSdrIq(1), 1) << log.All();
  Reader reader(AUDIO_DEVICE_SDR_IQ);
  ASSERT_TRUE(reader.WaitFor(0, 20000, 5000));
  CSDR14Ctrl& sdr = *SdrReceivers.sdr14;
  for (int k = 0; k < 40; ++k) {
    sdr.SetFrequency(7000000 + 100 * k);
    sdr.SetRfGain(-10 * (k % 4));
    EXPECT_TRUE(sdr.SetIfGain(6 * (k % 5)));
    EXPECT_GT(sdr.GetNcoFrequency(), 6999000);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // As "Apply" does with a new rate: a running receiver restarts.
  UConfig.SdrIq.FilterNr = 5;
  ASSERT_EQ(StartSdrIq(sdr.IsRunning() ? 1 : 0), 1);
  EXPECT_NEAR(sdr.OutputRate(), 158730.2, 0.1);
  EXPECT_TRUE(reader.WaitFor(reader.Pairs(), 20000, 5000)) << log.All();
  EXPECT_TRUE(receiver.WaitFor("set 0018 run", 3000, 2)) << receiver.Output();
  StartSdrIq(0);
}

TEST_F(ReceiverThreads, PerseusSettersAndARateChangeBesideTheCallbackAndTheReader) {
  FakePerseusFolder fake(FAKE_PERSEUS_COMPLETE, {"perseus125k24v21", "perseus250k24v21"});
  fake.Script("interval_us=2000");
  SafeStrCopy(MConfig.PerseusPathToFPGAAndDriver, fake.Path().c_str(), 512);
  MConfig.PerseusAdcClockFrequency = 0;
  UConfig.Perseus.BitstreamNr = 0;
  UConfig.Perseus.PreselectorNr = 11;
  UConfig.Sdr.NcoFreqHz = 7100000;
  Perseus_ConfigureFromSettings();
  ASSERT_TRUE(SdrReceivers.perseus->IsInputRunning()) << log.All();
  Reader reader(AUDIO_DEVICE_PERSEUS);
  ASSERT_TRUE(reader.WaitFor(0, 10000, 5000));
  CPerseusCtrl& p = *SdrReceivers.perseus;
  for (int k = 0; k < 40; ++k) {
    EXPECT_TRUE(p.SetVfoFrequency(900000.0 * (k + 1)));
    p.SetAttenuator(-10 * (k % 4));
    p.SetPreamp(k % 2);
    EXPECT_EQ(p.GetPreselectorBand(), Perseus_PreselectorBandForFrequency(900000.0 * (k + 1)));
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  const int smallTransfer = p.TransferSize();
  ASSERT_TRUE(p.SetSampleRateIndex(1));  // 250 kS/s: a ring of larger transfers
  EXPECT_GT(p.TransferSize(), smallTransfer);
  EXPECT_TRUE(p.IsInputRunning());
  EXPECT_TRUE(reader.WaitFor(reader.Pairs(), 10000, 5000));
  p.StopAsyncInput();
}

}  // namespace
