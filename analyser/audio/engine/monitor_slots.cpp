#include "analyser/audio/engine/monitor_slots.h"

#include <algorithm>

T_MonitorSlot MonitorSlots[2];

void MonitorSlot_Fill(int monitor, const float* samples, const T_ChunkInfo* ci) {
  if (monitor < 0 || monitor > 1 || samples == nullptr || ci == nullptr) return;
  T_MonitorSlot& slot = MonitorSlots[monitor];
  if (slot.flag.load(std::memory_order_acquire) != MONITOR_SLOT_FREE) return;
  const int n = std::min<int>(static_cast<int>(ci->NrSamplePoints), MONITOR_SLOT_SAMPLES);
  std::copy(samples, samples + n, slot.samples);
  std::fill(slot.samples + n, slot.samples + MONITOR_SLOT_SAMPLES, 0.0f);
  slot.fullScale = static_cast<float>(ci->FullScaleValue);
  slot.sampleRate = static_cast<float>(ci->PrecSamplingRate);
  slot.flag.store(MONITOR_SLOT_FILLED, std::memory_order_release);
}

const T_MonitorSlot* MonitorSlot_Filled(int monitor) {
  if (monitor < 0 || monitor > 1) return nullptr;
  const T_MonitorSlot& slot = MonitorSlots[monitor];
  return slot.flag.load(std::memory_order_acquire) == MONITOR_SLOT_FILLED ? &slot : nullptr;
}

void MonitorSlot_Release(int monitor) {
  if (monitor < 0 || monitor > 1) return;
  MonitorSlots[monitor].flag.store(MONITOR_SLOT_FREE, std::memory_order_release);
}
