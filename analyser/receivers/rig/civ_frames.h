// CI-V frames received from the radio and from the client ports: cutting the byte stream into
// frames, decoding each into rig-state values, a text and a traffic category, matching replies
// to the awaited request, collecting the radio's scope sweeps, and relaying frames between the
// radio and the client programs (the COM port duplicator).
#pragma once

#include <cstdint>

#include "analyser/receivers/rig/rig_control.h"

// Traffic categories of frames.
inline constexpr int CIV_CAT_INFO = 0;
inline constexpr int CIV_CAT_ECHO = 1;
inline constexpr int CIV_CAT_RADIO_ID = 2;
inline constexpr int CIV_CAT_VFO = 3;
inline constexpr int CIV_CAT_MODE = 4;
inline constexpr int CIV_CAT_RIT = 5;
inline constexpr int CIV_CAT_RF_GAIN = 6;
inline constexpr int CIV_CAT_SCOPE = 14;
inline constexpr int CIV_CAT_WAVEFORM = 15;
inline constexpr int CIV_CAT_POWER = 16;
inline constexpr int CIV_CAT_UNKNOWN = 30;
inline constexpr int CIV_CAT_OTHER = 31;
inline constexpr int CIV_CAT_OK = 32;
inline constexpr int CIV_CAT_NOT_OK = 64;

// Bytes from a slot (0 radio, 1 and 2 clients) into frames, each decoded when it is complete.
void RigControl_OnReceivedBytes(T_RigControl* rig, int slot, int source, const uint8_t* bytes,
                                int count);
int CIV_DecodeFrame(T_RigControl* rig, int slot, int source, const uint8_t* frame, int length);
int CIV_ReplyKey(const uint8_t* frame, int length);
int CIV_ModeToRigMode(int civMode);

// Packed BCD: big-endian (levels) and little-endian (frequencies) readers of n digits starting
// at frame byte `offset`; digits beyond the frame's `length` count as 0.
long CIV_ReadBigEndianBcd(const uint8_t* frame, int length, int offset, int digits);
long CIV_ReadLittleEndianBcd(const uint8_t* frame, int length, int offset, int digits);

// Scope sweeps.
void RigScope_AddFragment(T_RigControl* rig, const uint8_t* data, int count, char* text,
                          int textSize);
// -2 the newest completed sweep, -1 the oldest; the index advances on success. The sweep is
// copied out whole (the ring keeps changing in the decoding thread).
bool RigScope_GetFragment(T_RigControl* rig, int* index, T_RigScopeSweep* sweep);
int RigScope_GetFreqRange(T_RigControl* rig, double* startHz, double* endHz, int* fixedEdges);

// Model-specific maps of menu items and settings to parameters; 0 when there is none.
int RigParam_IdForMenuItem(const T_RigControl* rig, int item);
int RigParam_IdForSetting(const T_RigControl* rig, int subCommand);

// Client relay.
struct T_CivFilterRecord {
  int command, sub1, sub2, sub3, mask;
};
void RigControl_ForwardToClients(T_RigControl* rig, const uint8_t* frame, int length,
                                 const T_CivFilterRecord& record, int category, bool unsolicited,
                                 const char* text);
bool ClientFilter_Register(T_RigControl* rig, int slot, const T_CivFilterRecord& record);
bool ClientFifo_Push(T_RigControl* rig, int slot, const uint8_t* frame, int length);
// Sends the oldest queued client frame to the radio ("fwd from FIFO"); false when none waits.
bool ClientFifo_ForwardOldest(T_RigControl* rig);
