#include "analyser/receivers/rig/rig_lan_packets.h"

#include "analyser/receivers/rig/rig_lan.h"

namespace {

// The protocol's table of 95 characters for the credential encoding, in the order the radio
// counts them. Until the radio's own order is known it holds the printable characters in their
// code order.
constexpr char kCredentialTable[96] =
    " !\"#$%&'()*+,-./"
    "0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~";
static_assert(sizeof kCredentialTable == 96);

void Header(uint8_t* p, int length, int type) {
  std::memset(p, 0, length);
  PutLe32(p, 0, length);
  PutLe16(p, 4, type);
}

void Text16(uint8_t* p, int at, const char* text) {
  for (int i = 0; i < 16 && text[i]; ++i) p[at + i] = static_cast<uint8_t>(text[i]);
}

}  // namespace

bool RigLan_EncodeCredential(const char* text, uint8_t out[16]) {
  std::memset(out, 0, 16);
  for (int i = 0; i < 16 && text[i]; ++i) {
    const int c = static_cast<unsigned char>(text[i]);
    if (c < 32 || c > 126) {
      std::memset(out, 0, 16);
      return false;
    }
    int index = (c + i) & 0xFF;
    if (index > 126)
      index %= 127;
    else if (index >= 32)
      index -= 32;
    out[i] = static_cast<uint8_t>(kCredentialTable[index]);
  }
  return true;
}

int RigLanPacket_Control(uint8_t* p, int type, int sequence) {
  Header(p, RIG_LAN_HEADER, type);
  PutLe16(p, 6, sequence);
  return RIG_LAN_HEADER;
}

bool RigLanPacket_Login(uint8_t* p, const T_RigControl* rig, const T_RigLanPort& port) {
  Header(p, RIG_LAN_LOGIN, 0);
  PutLe16(p, 0x13, 0x0170);
  p[0x17] = port.innerSequence;
  PutLe16(p, 0x1A, port.tokenRequestId);
  if (!RigLan_EncodeCredential(rig->user, p + RIG_LAN_CREDENTIAL) ||
      !RigLan_EncodeCredential(rig->password, p + RIG_LAN_PASSWORD)) {
    std::memset(p, 0, RIG_LAN_LOGIN);
    return false;
  }
  std::memcpy(p + 0x60, "audalyx", 8);
  return true;
}

int RigLanPacket_Token(uint8_t* p, const T_RigLanPort& port) {
  Header(p, RIG_LAN_TOKEN, 0);
  PutLe16(p, 0x13, 0x0130);
  PutLe16(p, 0x15, 2);
  p[0x17] = port.innerSequence;
  PutLe16(p, 0x1A, port.tokenRequestId);
  PutLe32(p, 0x1C, port.token);
  return RIG_LAN_TOKEN;
}

int RigLanPacket_ConnInfo(uint8_t* p, const T_RigControl* rig, const T_RigLanPort& port) {
  Header(p, RIG_LAN_CONNINFO, 0);
  PutLe16(p, 0x13, 0x0180);
  PutLe16(p, 0x15, 3);
  p[0x17] = port.innerSequence;
  PutLe16(p, 0x1A, port.tokenRequestId);
  PutLe32(p, 0x1C, port.token);
  PutLe32(p, 0x27, 0x8010);
  p[0x2B] = port.connectionByte;
  PutLe32(p, 0x2C, port.connectionWord);
  Text16(p, 0x40, rig->radioName);
  RigLan_EncodeCredential(rig->user, p + 0x60);
  p[0x70] = 1;
  p[0x71] = 0;
  p[0x72] = rig->rxCodec;
  p[0x73] = rig->txCodec;
  PutBe32(p, 0x74, rig->rxAudioRate);
  PutBe32(p, 0x78, rig->txAudioRate);
  PutBe32(p, 0x7C, rig->lan[RIG_LAN_SERIAL].remotePort);
  PutBe32(p, 0x80, rig->lan[RIG_LAN_AUDIO].remotePort);
  PutLe32(p, 0x84, 1);
  p[0x88] = 1;
  return RIG_LAN_CONNINFO;
}

int RigLanPacket_Ping(uint8_t* p, const T_RigControl* rig, const T_RigLanPort& port) {
  Header(p, RIG_LAN_PING, 7);
  PutLe16(p, 6, port.pingSequence);
  p[0x10] = 0;
  PutLe32(p, 0x11, rig->pingData);
  return RIG_LAN_PING;
}

int RigLanPacket_Civ(uint8_t* p, const uint8_t* bytes, int count, uint16_t serialSequence) {
  const int length = RIG_LAN_CIV_HEADER + count;
  Header(p, length, 0);
  p[0x10] = 0xC1;
  PutLe16(p, 0x11, count);
  PutBe16(p, 0x13, serialSequence);
  std::memcpy(p + RIG_LAN_CIV_HEADER, bytes, count);
  return length;
}
