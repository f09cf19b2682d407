// The radio's LAN protocol over UDP: log-in on the control port, the serial port carrying CI-V
// frames and the audio port, each with its own receive thread, the handshake that connects them,
// pings and idle packets that keep the link alive.
#pragma once

#include <cstdint>

#include "analyser/receivers/rig/rig_control.h"

inline constexpr int RIG_LAN_CONTROL = 0;
inline constexpr int RIG_LAN_SERIAL = 1;
inline constexpr int RIG_LAN_AUDIO = 2;
inline constexpr int RIG_LAN_RETRIES = 50;

// Takes the connection kind, port, host and log-in; true when any of them changed.
bool RigControl_SetLANParams(T_RigControl* rig, int kind, int port, const char* host,
                             const char* user, const char* password);
int RigLan_WriteCallback(T_RigControl* rig, int slot, const uint8_t* bytes, int count, int wait,
                         int* error, int* elapsed_ms);
int RigCtrl_OpenUdpPort(T_RigControl* rig, int port);
void RigCtrl_CloseUdpPort(T_RigControl* rig, int port);
// One handshake and keep-alive step of a port (from its receive thread, under the lock).
void RigLan_Handler(T_RigControl* rig, int port);
// Decodes one datagram received on a port (under the lock); false for a corrupt one.
bool RigLan_OnDatagram(T_RigControl* rig, int port, const uint8_t* data, int length);

// The credential encoding of the log-in: at most 16 characters, each mapped through the
// protocol's character table by its position; false (nothing encoded) when a character lies
// outside 32..126.
bool RigLan_EncodeCredential(const char* text, uint8_t out[16]);

// Receive threads of the ports that are open, joined (without the lock held).
void RigLan_CloseAll(T_RigControl* rig);
