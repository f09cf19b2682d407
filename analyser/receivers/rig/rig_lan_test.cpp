#include "analyser/receivers/rig/rig_lan.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "analyser/receivers/rig/rig_lan_packets.h"
#include "analyser/receivers/rig/rig_status.h"
#include "analyser/receivers/rig/rig_test_support.h"

namespace {

std::vector<uint8_t> Packet(int length, int type) {
  std::vector<uint8_t> p(length, 0);
  PutLe32(p.data(), 0, length);
  PutLe16(p.data(), 4, type);
  return p;
}

class RigLanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetCapturingRig();
    RigControl.connectionKind = RIG_CONN_UDP;
    RigControl.lan[0].connState = 1;
  }
  bool Take(int port, std::vector<uint8_t> p) {
    return RigLan_OnDatagram(&RigControl, port, p.data(), static_cast<int>(p.size()));
  }
};

TEST_F(RigLanTest, LengthFieldsAreCheckedAgainstTheDatagram) {
  RigControl.lan[0].step = 5;
  std::vector<uint8_t> login = Packet(96, 0);
  PutLe32(login.data(), 0, 100);  // says 100 in 96 bytes
  EXPECT_FALSE(Take(0, login));
  EXPECT_EQ(RigControl.lan[0].step, 5);
  EXPECT_FALSE(Take(0, Packet(12, 0)));  // shorter than a header

  std::vector<uint8_t> civ = Packet(30, 0);
  PutLe16(civ.data(), 0x11, 20);  // 20 CI-V bytes announced, 9 there
  EXPECT_FALSE(Take(1, civ));
  EXPECT_EQ(RigControl.ports[0].rxFrames, 0);

  // A Status packet whose length field differs from 80 is not taken.
  std::vector<uint8_t> status = Packet(80, 0);
  PutLe32(status.data(), 0, 60);
  EXPECT_TRUE(Take(0, status));
  EXPECT_EQ(RigControl.lan[0].statusReceived, 0);
}

TEST_F(RigLanTest, CivFramesInsideDatagramsReachTheDecoder) {
  const Bytes frame = HexBytes("FE FE E0 94 03 00 40 07 07 00 FD");
  std::vector<uint8_t> p(RIG_LAN_CIV_HEADER + frame.size());
  RigLanPacket_Civ(p.data(), frame.data(), static_cast<int>(frame.size()), 7);
  EXPECT_EQ(Be16(p.data(), 0x13), 7u);
  EXPECT_TRUE(Take(1, p));
  EXPECT_EQ(RigControl.state.VFOfreq, 7074000.0);
}

TEST_F(RigLanTest, CivFramesOfTheControlPacketsLengthsReachTheDecoder) {
  // A 1A 05 menu reply of 59 bytes makes a datagram of 80, the length of a Status packet.
  Bytes frame = HexBytes("FE FE E0 94 1A 05 00 01");
  frame.resize(58, 0x00);
  frame.push_back(0xFD);
  std::vector<uint8_t> p(RIG_LAN_CIV_HEADER + frame.size());
  RigLanPacket_Civ(p.data(), frame.data(), static_cast<int>(frame.size()), 1);
  ASSERT_EQ(p.size(), 80u);
  EXPECT_TRUE(Take(1, p));
  EXPECT_EQ(RigControl.ports[0].rxFrames, 1);
  EXPECT_EQ(RigControl.lan[0].statusReceived, 0);
}

TEST_F(RigLanTest, LoginResponses) {
  RigControl.lan[0].step = 5;
  std::vector<uint8_t> rejected = Packet(96, 0);
  PutLe32(rejected.data(), 0x30, 0xFEFFFFFF);
  EXPECT_TRUE(Take(0, rejected));
  EXPECT_EQ(RigControl.lan[0].step, 7);
  EXPECT_STREQ(RigControl_StatusText(&RigControl), "Log-In rejected");

  RigControl.lan[0].step = 5;
  RigControl.lan[0].tokenRequestId = 0x1234;
  std::vector<uint8_t> accepted = Packet(96, 0);
  PutLe16(accepted.data(), 0x1A, 0x1234);
  PutLe32(accepted.data(), 0x1C, 0xCAFE);
  EXPECT_TRUE(Take(0, accepted));
  EXPECT_EQ(RigControl.lan[0].step, 6);
  EXPECT_EQ(RigControl.lan[0].token, 0xCAFEu);

  std::vector<uint8_t> status = Packet(80, 0);
  PutBe16(status.data(), 0x42, 50002);
  PutBe16(status.data(), 0x46, 50003);
  EXPECT_TRUE(Take(0, status));
  EXPECT_EQ(RigControl.lan[1].remotePort, 50002);
  EXPECT_EQ(RigControl.lan[2].remotePort, 50003);
}

TEST(RigLanCredentialTest, EncodingAndRefusal) {
  uint8_t out[16];
  ASSERT_TRUE(RigLan_EncodeCredential("AAAAAAAAAAAAAAAAA", out));  // 17: the first 16
  // Character + position - 32 indexes the table (the printable characters in code order).
  EXPECT_EQ(out[0], 'A');
  EXPECT_EQ(out[15], 'P');
  ASSERT_TRUE(RigLan_EncodeCredential("~~", out));  // 126 + 1 = 127 wraps to index 0
  EXPECT_EQ(out[0], '~');
  EXPECT_EQ(out[1], ' ');
  EXPECT_FALSE(RigLan_EncodeCredential("caf\xE9", out));
  EXPECT_EQ(out[0], 0);
}

}  // namespace
