// The radio's LAN protocol end to end: the serial module opens a "udp://" radio, whose three
// ports a python3 radio on loopback serves (testdata/lan_radio.py); the receive threads run the
// handshake, the keep-alive and the CI-V sequencer over the serial port.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "analyser/receivers/rig/rig_lan.h"
#include "analyser/receivers/rig/rig_lan_packets.h"
#include "analyser/receivers/rig/rig_status.h"
#include "analyser/receivers/rig/rig_test_support.h"
#include "analyser/receivers/rig/rig_traffic.h"
#include "analyser/receivers/rig/serial_ports.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/user_config.h"
#include "analyser/testing/test_tools.h"
#include "platform/files/temp_folder.h"
#include "platform/net/socket_calls.h"

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

// The traffic log's entries, oldest first.
std::vector<T_RigTrafficEntry> TrafficEntries() {
  std::vector<T_RigTrafficEntry> entries;
  T_RigTrafficEntry entry;
  for (int index = -1; RigTraffic_ReadEntry(&RigControl, &index, &entry);) {
    entries.push_back(entry);
  }
  return entries;
}

// The entries whose text begins with `text`, on `port` (any port when negative).
int CountTraffic(const std::string& text, int port = -1) {
  int n = 0;
  for (const T_RigTrafficEntry& e : TrafficEntries()) {
    if (std::strncmp(e.text, text.c_str(), text.size()) == 0 && (port < 0 || e.port == port)) ++n;
  }
  return n;
}

template <typename F>
auto Locked(F read) {
  Lock guard(RigControl_Lock());
  return read(RigControl);
}

class RigLanRadioTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearSettingsForIcom7300(); }
  void TearDown() override { SerialPorts_Exit(); }

  // Starts the radio; its control port.
  int StartRadio(const std::string& options) {
    const std::string file = folder.file("port");
    radio =
        std::make_unique<CBackgroundScript>("lan_radio.py", "--port-file " + file + " " + options);
    EXPECT_TRUE(WaitFor([&] { return std::filesystem::exists(file); }, 10));
    return std::atoi(ReadWholeFile(file).c_str());
  }
  // The radio at 127.0.0.1:port with the log-in given, opened as the start-up opens it; the
  // reply time-out set before the link opens.
  void Open(int port, const char* user, const char* password, int replyTimeout_ms = 1500) {
    std::snprintf(MConfig.RigPorts[0].FullPortName, sizeof MConfig.RigPorts[0].FullPortName,
                  "udp://127.0.0.1:%d", port);
    std::snprintf(MConfig.RadioUserID, sizeof MConfig.RadioUserID, "%s", user);
    std::snprintf(MConfig.RadioPasswd, sizeof MConfig.RadioPasswd, "%s", password);
    SerialPorts_Init();
    Locked([&](T_RigControl& rig) { return rig.replyTimeout_ms = replyTimeout_ms; });
    SerialPorts_OpenAll();
  }

  platform::files::TempFolder folder;
  std::unique_ptr<CBackgroundScript> radio;
};

TEST_F(RigLanRadioTest, HandshakeThenTheSequencerOverTheSerialPort) {
  UConfig.RigControlFlags = RIG_FLAG_SPECTRUM_WANTED;
  const int port = StartRadio("--user Op1 --password 'p~ss word' --corrupt --ping-delay 0.03");
  Open(port, "Op1", "p~ss word");
  ASSERT_TRUE(
      WaitFor([] { return Locked([](T_RigControl& r) { return r.lan[0].connState; }) == 2; }, 15))
      << RigControl_StatusText(&RigControl);
  EXPECT_EQ(CountTraffic("All 3 UDP ports 'connected'"), 1);
  EXPECT_EQ(CountTraffic("LoginResp:OK!"), 1);
  ASSERT_TRUE(WaitFor(
      [] {
        return Locked(
            [](T_RigControl& r) { return r.seqState == RIG_SEQ_RUNNING && r.sweepsCompleted > 0; });
      },
      20));
  Locked([](T_RigControl& r) {
    EXPECT_EQ(r.state.VFOfreq, 7074000.0);
    EXPECT_EQ(r.freqChangeCounter, 1);  // the 3.5 MHz frames never reached the decoder
    EXPECT_EQ(r.modelId, 0x94);
    EXPECT_EQ(r.state.OpMode, 0x21);
    EXPECT_STREQ(r.radioName, "IC-9700");
    EXPECT_EQ(r.lan[1].connState, 2);
    EXPECT_EQ(r.lan[2].connState, 2);
    return 0;
  });
  EXPECT_STREQ(RigControl_StatusText(&RigControl), "Connected to 127.0.0.1");
  // The log-in response announced 100 bytes in 96, a CI-V datagram more bytes than it held.
  EXPECT_GE(CountTraffic("corrupted UDP packet (bad size)", RIG_LAN_CONTROL), 1);
  EXPECT_GE(CountTraffic("corrupted UDP packet (bad size)", RIG_LAN_SERIAL), 1);
  // The radio answers pings 30 ms late: the round trip is measured.
  EXPECT_TRUE(
      WaitFor([] { return Locked([](T_RigControl& r) { return r.pingRoundTrip_ms; }) >= 30; }, 10));
  // Tuning leaves as a CI-V datagram on the serial port (at once, or at the next tick while a
  // reply is awaited).
  EXPECT_EQ(SerialPorts_SetRigFrequency(14074000.0), 1);
  EXPECT_TRUE(WaitFor([] { return CountTraffic("14074000.0 Hz", 0) == 1; }, 5));
}

TEST_F(RigLanRadioTest, RejectedLogInStopsTheHandshake) {
  const int port = StartRadio("--reject --user Op1 --password secret");
  Open(port, "Op1", "secret");
  ASSERT_TRUE(
      WaitFor([] { return Locked([](T_RigControl& r) { return r.lan[0].step; }) == 7; }, 15));
  EXPECT_STREQ(RigControl_StatusText(&RigControl), "Log-In rejected");
  EXPECT_EQ(CountTraffic("LoginResp:Invalid user/password"), 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(2000));  // no retry follows
  Locked([](T_RigControl& r) {
    EXPECT_EQ(r.lan[0].step, 7);
    EXPECT_EQ(r.lan[0].connState, 1);
    EXPECT_EQ(r.lan[1].socket, -1);
    EXPECT_EQ(r.seqState, RIG_SEQ_PASSIVE);
    return 0;
  });
  // The credentials never reach the log: the logged log-in holds zeros in their place.
  for (const T_RigTrafficEntry& e : TrafficEntries()) {
    if (e.count != RIG_LAN_LOGIN) continue;
    for (int i = RIG_LAN_CREDENTIAL; i < RIG_TRAFFIC_BYTES; ++i) EXPECT_EQ(e.bytes[i], 0) << i;
  }
}

TEST_F(RigLanRadioTest, SilenceEndsInErrorStopAtTheFiftyFirstTimeOut) {
  // A bound socket that never answers stands for a radio that is silent.
  const int silent = platform::net::create_socket(platform::net::SocketType::datagram);
  platform::net::Ipv4Address loopback{127, 0, 0, 1};
  ASSERT_TRUE(platform::net::bind_socket(silent, &loopback, 0));
  Open(platform::net::local_port(silent), "", "", 1);
  ASSERT_TRUE(
      WaitFor([] { return Locked([](T_RigControl& r) { return r.lan[0].connState; }) == 3; }, 60));
  EXPECT_EQ(CountTraffic("Timeout waiting for 'Connect'-response on CONTROL port"), 50);
  EXPECT_EQ(CountTraffic("Timeout waiting for 'Connect'-response on CONTROL port, 1 retries"), 1);
  EXPECT_STREQ(RigControl_StatusText(&RigControl), "Stopped after 'too many errors'");
  // The first "Connect" and one after each of the 50 retries.
  int connects = 0;
  uint8_t datagram[64];
  while (platform::net::wait_socket(silent, true, false, 0) == 1 &&
         platform::net::receive_bytes(silent, datagram, sizeof datagram) == RIG_LAN_HEADER) {
    if (Le16(datagram, 4) == 3) ++connects;
  }
  EXPECT_EQ(connects, 51);
  platform::net::close_socket(silent);
}

}  // namespace
