// The datagrams of the radio's LAN protocol: building the packets Audalyx sends and reading the
// fields of received ones (little-endian unless marked big-endian).
#pragma once

#include <cstdint>
#include <cstring>

#include "analyser/receivers/rig/rig_control.h"

inline constexpr int RIG_LAN_HEADER = 16;
inline constexpr int RIG_LAN_LOGIN = 128;
inline constexpr int RIG_LAN_TOKEN = 64;
inline constexpr int RIG_LAN_CONNINFO = 144;
inline constexpr int RIG_LAN_PING = 21;
inline constexpr int RIG_LAN_CIV_HEADER = 21;
inline constexpr int RIG_LAN_MAX_DATAGRAM = 1500;
inline constexpr int RIG_LAN_CREDENTIAL = 0x40;  // offsets of the credentials in a log-in
inline constexpr int RIG_LAN_PASSWORD = 0x50;

inline void PutLe16(uint8_t* p, int at, uint32_t v) {
  p[at] = static_cast<uint8_t>(v);
  p[at + 1] = static_cast<uint8_t>(v >> 8);
}
inline void PutLe32(uint8_t* p, int at, uint32_t v) {
  PutLe16(p, at, v & 0xFFFF);
  PutLe16(p, at + 2, v >> 16);
}
inline void PutBe16(uint8_t* p, int at, uint32_t v) {
  p[at] = static_cast<uint8_t>(v >> 8);
  p[at + 1] = static_cast<uint8_t>(v);
}
inline void PutBe32(uint8_t* p, int at, uint32_t v) {
  PutBe16(p, at, v >> 16);
  PutBe16(p, at + 2, v & 0xFFFF);
}
inline uint32_t Le16(const uint8_t* p, int at) { return p[at] | (p[at + 1] << 8); }
inline uint32_t Le32(const uint8_t* p, int at) { return Le16(p, at) | (Le16(p, at + 2) << 16); }
inline uint32_t Be16(const uint8_t* p, int at) { return (p[at] << 8) | p[at + 1]; }

// Each writes a whole packet (zero-filled first) into `p` and gives its length.
int RigLanPacket_Control(uint8_t* p, int type, int sequence);
bool RigLanPacket_Login(uint8_t* p, const T_RigControl* rig, const T_RigLanPort& port);
int RigLanPacket_Token(uint8_t* p, const T_RigLanPort& port);
int RigLanPacket_ConnInfo(uint8_t* p, const T_RigControl* rig, const T_RigLanPort& port);
int RigLanPacket_Ping(uint8_t* p, const T_RigControl* rig, const T_RigLanPort& port);
int RigLanPacket_Civ(uint8_t* p, const uint8_t* bytes, int count, uint16_t serialSequence);
