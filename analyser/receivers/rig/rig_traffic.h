// The rig traffic log: a ring of 2048 entries inside the rig record holding every frame and
// datagram the rig control sends and receives and its notable events, read line by line by the
// debug window's traffic monitor while the rig control keeps writing. Writers (serial workers,
// LAN threads, the GUI) and the reader take the log's own lock, so an entry is always read whole.
#pragma once

#include <cstdint>

#include "analyser/common/debug_sources.h"
#include "analyser/receivers/rig/rig_control.h"

// Traffic options ("TrafficMonitorOptions").
inline constexpr int RIG_TRAFFIC_OPT_SHOW_UDP_PAYLOAD = 0x1;
inline constexpr int RIG_TRAFFIC_OPT_PAUSE_ON_FULL = 0x2;
inline constexpr int RIG_TRAFFIC_OPT_PAUSE_ON_ERROR = 0x4;
inline constexpr int RIG_TRAFFIC_OPT_OMIT_REPEATS = 0x8;

// The flags shared with the monitor: changed, paused, the category mask ("suppress": bit n
// hides category n), the option and column words.
T_TrafficMonitorFlags& RigTraffic_Flags();
// True when the category is hidden by the mask.
bool RigTraffic_Hidden(int category);
int RigTraffic_Options();

void RigControl_LogTraffic(T_RigControl* rig, int port, int source, const uint8_t* bytes, int count,
                           int flags, const char* text);
// Formats a text and logs it as a text entry (flags | 0x2000).
void RigControl_LogText(T_RigControl* rig, int port, int source, int flags, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
// Pauses the log after a time-out when the option asks for it, with the text logged first.
void RigTraffic_PauseOnError(T_RigControl* rig, const char* text);

// The index of the oldest entry; the entry at a reader's index, copied whole under the lock
// (false when the reader is at the head; a negative index starts at the oldest), index advanced.
int RigTraffic_OldestIndex(const T_RigControl* rig);
bool RigTraffic_ReadEntry(T_RigControl* rig, int* index, T_RigTrafficEntry* entry);

int RigControl_TrafficCount(T_RigControl* rig, int readerIndex);
int RigControl_FormatTraffic(T_RigControl* rig, int* readerIndex, char* line, int size, int* flags,
                             uint32_t* colour);
void RigControl_TrafficHeader(int flags, char* line, int size);
void RigControl_ClearTraffic(T_RigControl* rig);
void RigControl_ResetStats(T_RigControl* rig);

// The name of a traffic category, "?%d?" for others (a buffer of the calling thread).
const char* RigTraffic_CategoryName(int category);
// True when a UDP entry carries the serial sequence at byte 19.
bool RigTraffic_HasSecondSeq(int length, int source);

// "RigCtrl: " and the text into the message log (level 5).
void RigCtrl_Print(const char* format, ...) __attribute__((format(printf, 1, 2)));
