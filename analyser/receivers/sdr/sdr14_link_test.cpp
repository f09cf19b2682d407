// CSDR14Ctrl against the simulated receiver: over loopback TCP with samples on TCP or UDP, and
// behind the test byte link for the USB worker; the libftdi1 link with no receiver on the bus.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "analyser/receivers/sdr/sdr14_ctrl.h"
#include "analyser/receivers/sdr/sdr_test_support.h"

namespace {

constexpr int kRateIndex = 12;  // 196078 S/s: an acknowledge every 95 items

// Reads the ramp for about the time with flags 1 (all or nothing), then with flags 0.
RampCheck ReadRamp(CSDR14Ctrl& sdr, int milliseconds) {
  RampCheck ramp;
  std::vector<float> i(4096), q(4096);
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  for (int round = 0; std::chrono::steady_clock::now() < end; ++round) {
    const int n = sdr.ReadSamples(i.data(), q.data(), 4096, round % 2 == 0 ? 1 : 0);
    if (n > 0) ramp.Take(i.data(), q.data(), n, sdr.DcOffset());
    if (n <= 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return ramp;
}

void Configure(CSDR14Ctrl& sdr) {
  sdr.StopAndWait();
  sdr.SetSampleRateIndex(kRateIndex);
  sdr.SetRxMode(0x81);
  sdr.SetFrequency(7000000);
  sdr.SetRfGain(-10);
  sdr.SetIfGain(18);
}

class Sdr14Link : public ::testing::Test {
 protected:
  LogWatch log;
};

TEST_F(Sdr14Link, TcpHandshakeSettingsAcknowledgesAndAGaplessRamp) {
  SimulatedReceiver receiver;
  ASSERT_GT(receiver.Port(), 0);
  CSDR14Ctrl sdr;
  ASSERT_TRUE(sdr.Open(2, receiver.Host().c_str(), 66666667.0));
  ASSERT_TRUE(sdr.TcpMode());
  Configure(sdr);
  ASSERT_TRUE(sdr.Start(1, 0)) << sdr.GetErrorText();
  for (int t = 0; t < 200 && sdr.HandshakeState() != 7; ++t)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(sdr.HandshakeState(), 7);
  EXPECT_EQ(sdr.AcknowledgeInterval(), 95);
  // The handshake asks one item after the other, then the settings are sent and echoed.
  ASSERT_TRUE(receiver.WaitFor("set 0018 run", 3000));
  const std::string out = receiver.Output();
  size_t at = 0;
  for (const char* line :
       {"request 0004", "request 0004", "request 0001", "request 0002", "request 0003", "set 0040",
        "set 0038", "set 00B0", "set 0020", "set 0018 run"}) {
    at = out.find(line, at);
    ASSERT_NE(at, std::string::npos) << line << "\n" << out;
  }
  EXPECT_TRUE(log.WaitFor("SDR : Radio reports it's RUNNING .", 3000));
  EXPECT_TRUE(log.WaitFor("SDR reports f_NCO=7000000 Hz (integer).", 3000));
  const RampCheck ramp = ReadRamp(sdr, 2500);
  EXPECT_GT(ramp.pairs, 100000);
  EXPECT_EQ(ramp.breaks, 0);
  EXPECT_EQ(ramp.wrong, 0);
  EXPECT_TRUE(receiver.WaitFor("ack after 95 items", 3000, 2)) << receiver.Output();
  sdr.Close();
  EXPECT_TRUE(receiver.WaitFor("set 0018 idle", 3000));
}

TEST_F(Sdr14Link, UdpDatagramsFeedTheRingFromTheReceiverOnly) {
  SimulatedReceiver receiver({"--data", "udp", "--rate", "50000"});
  CSDR14Ctrl sdr;
  ASSERT_TRUE(sdr.Open(2, receiver.Host().c_str(), 66666667.0));
  Configure(sdr);
  ASSERT_TRUE(sdr.Start(1, 0));
  ASSERT_TRUE(log.WaitFor("SDR: Created UDP socket to receive samples from the radio .", 3000));
  const RampCheck ramp = ReadRamp(sdr, 1500);
  EXPECT_GT(ramp.pairs, 20000);
  EXPECT_EQ(ramp.breaks, 0);  // loopback keeps datagrams in order
  EXPECT_EQ(ramp.wrong, 0);
  sdr.Close();
}

TEST_F(Sdr14Link, UsbWorkerLoadsTheAd6620RegisterByRegisterAndStreams) {
  SimulatedReceiver receiver;
  TestLink.port = receiver.Port();
  {
    std::lock_guard<std::mutex> guard(TestLink.lock);
    std::memset(TestLink.userArea, 0, sizeof TestLink.userArea);  // no clock stored
  }
  TestLink.userAreaWrites = 0;
  CSDR14Ctrl sdr(TestLink_Create);
  ASSERT_TRUE(sdr.Open(1, "", 66666667.0));
  Configure(sdr);
  ASSERT_TRUE(sdr.Start(1, 0)) << sdr.GetErrorText();
  EXPECT_EQ(sdr.DeviceKind(), 1);  // "SDR-14" found nothing, "SDR-IQ" opened
  // Preset 13: 256 taps after the nine set-up registers, then the closing write.
  ASSERT_TRUE(receiver.WaitFor("ad6620 writes=266 taps=256 first=300:9 last=300:8", 5000))
      << receiver.Output();
  const RampCheck ramp = ReadRamp(sdr, 2000);
  EXPECT_GT(ramp.pairs, 100000);
  EXPECT_EQ(ramp.breaks, 0);
  EXPECT_EQ(ramp.wrong, 0);
  // The clock check stores the clock in use in place of the implausible 0; Start writes nothing.
  EXPECT_EQ(TestLink.userAreaWrites.load(), 1);
  EXPECT_EQ(sdr.GetEepromWord(0), 66666667);
  sdr.Close();
}

// The receiver drops the link: the loss is logged, the link comes back with a fresh handshake
// and the samples flow again without any call of the sound thread.
TEST_F(Sdr14Link, ADroppedLinkComesBackAndStreamingResumes) {
  for (const bool usb : {false, true}) {
    SimulatedReceiver receiver({"--scenario", "drop=40"});
    TestLink.port = receiver.Port();
    CSDR14Ctrl sdr(TestLink_Create);
    ASSERT_TRUE(sdr.Open(usb ? 1 : 2, usb ? "" : receiver.Host().c_str(), 66666667.0));
    Configure(sdr);
    ASSERT_TRUE(sdr.Start(1, 0));
    ASSERT_TRUE(receiver.WaitFor("dropping", 5000));
    EXPECT_TRUE(
        log.WaitFor(usb ? "SDR : USB link lost" : "SDR : TCP link lost, reconnecting .", 8000))
        << log.All();
    ASSERT_TRUE(receiver.WaitFor("connection 2", 8000)) << receiver.Output();
    EXPECT_TRUE(log.WaitFor("SDR : Link re-opened, resuming acquisition .", 8000)) << log.All();
    EXPECT_TRUE(receiver.WaitFor("set 0018 run", 5000, 2));
    ReadRamp(sdr, 300);  // what was buffered before and around the loss
    const RampCheck after = ReadRamp(sdr, 1500);
    EXPECT_GT(after.pairs, 50000) << (usb ? "USB" : "TCP");
    EXPECT_EQ(after.wrong, 0);
    EXPECT_TRUE(sdr.IsRunning());
    sdr.Close();
  }
}

TEST_F(Sdr14Link, AReceiverThatAnswersOnlyTheFirmwareRequestStaysInState3) {
  SimulatedReceiver receiver({"--scenario", "firmware"});
  CSDR14Ctrl sdr;
  ASSERT_TRUE(sdr.Open(2, receiver.Host().c_str(), 66666667.0));
  ASSERT_TRUE(receiver.WaitFor("request 0004", 5000, 2));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(sdr.HandshakeState(), 3);
  EXPECT_TRUE(sdr.IsConnected());
  sdr.Close();
}

// Unknown replies: after more than 20 the FIFO worker stops the receiver, drops what it had and
// starts it again; 20 are borne.
TEST_F(Sdr14Link, GarbageLeadsToARecoveryAfter21Errors) {
  for (const int errors : {20, 21}) {
    SimulatedReceiver receiver({"--scenario", "garbage=" + std::to_string(errors)});
    CSDR14Ctrl sdr;
    ASSERT_TRUE(sdr.Open(2, receiver.Host().c_str(), 66666667.0));
    Configure(sdr);
    ASSERT_TRUE(sdr.Start(1, 0));
    const RampCheck after = ReadRamp(sdr, 1500);
    EXPECT_GT(after.pairs, 20000);
    EXPECT_EQ(sdr.ParserErrors(), errors);
    if (errors == 20) {
      EXPECT_EQ(sdr.LostFrames(), 0);
      EXPECT_EQ(log.Count("SDR : Too many parser errors"), 0);
    } else {
      EXPECT_TRUE(log.WaitFor("SDR : Too many parser errors (21).", 3000)) << log.All();
      EXPECT_TRUE(receiver.WaitFor("set 0018 idle", 3000));
      EXPECT_TRUE(receiver.WaitFor("set 0018 run", 3000, 2));
      EXPECT_EQ(sdr.LostFrames(), 1);
    }
    sdr.Close();
  }
}

TEST_F(Sdr14Link, LibftdiWithoutAReceiverFailsRetriesAndRefusesToStart) {
  CSDR14Ctrl sdr;  // the real USB link on libftdi1
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(sdr.Open(1, "", 66666667.0));
  ASSERT_TRUE(log.WaitFor("SDR : Couldn't open the USB port to the SDR.", 3000)) << log.All();
  EXPECT_EQ(sdr.FirstErrorKind(), SDR14_ERROR_DRIVER);
  EXPECT_FALSE(sdr.Start(1, 0));  // waits 2.5 s for the link
  EXPECT_EQ(sdr.GetErrorText(), "START failed, USB not open");
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const int attempts = log.Count("SDR : Couldn't open the USB port to the SDR.");
  EXPECT_GE(attempts, static_cast<int>(seconds) - 2) << seconds;  // about once a second
  EXPECT_LE(attempts, static_cast<int>(seconds) + 1) << seconds;
  EXPECT_TRUE(log.WaitFor("SDR : Tried to 'Start' but port not open.", 1000));
  sdr.Close();
}

}  // namespace
