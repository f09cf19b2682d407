// The monitor scopes' sample slots: the sound thread copies the newest samples of a monitor's
// tap into its slot while the slot is free, the GUI thread draws a filled slot and frees it.
// The byte flag alone orders the two sides: the writer publishes with a release store after it
// wrote the slot, the reader takes the slot with an acquire load, and neither touches the slot
// while the other side owns it.
#pragma once

#include <atomic>
#include <cstdint>

#include "analyser/signal/chunk_info.h"

inline constexpr int MONITOR_SLOT_SAMPLES = 1024;
inline constexpr uint8_t MONITOR_SLOT_FILLED = 0;  // filled, not yet shown
inline constexpr uint8_t MONITOR_SLOT_FREE = 1;

struct T_MonitorSlot {
  float samples[MONITOR_SLOT_SAMPLES];
  float fullScale;   // FullScaleValue of the block
  float sampleRate;  // PrecSamplingRate of the block
  std::atomic<uint8_t> flag{MONITOR_SLOT_FREE};
};

// Index 0: the input monitor, 1: the output monitor.
extern T_MonitorSlot MonitorSlots[2];

// Sound thread: up to 1024 samples of the block into the monitor's slot, when it is free.
void MonitorSlot_Fill(int monitor, const float* samples, const T_ChunkInfo* ci);
// GUI thread: the monitor's slot when it holds samples not yet shown, else null.
const T_MonitorSlot* MonitorSlot_Filled(int monitor);
// GUI thread: the slot was shown; the sound thread may fill it again.
void MonitorSlot_Release(int monitor);
