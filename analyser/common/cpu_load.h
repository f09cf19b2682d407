// The share of time all processors of the computer were busy, from the kernel's counters in
// /proc/stat. The state between calls is one instance without a lock: the debug window alone
// reads the load.
#pragma once

#include <cstdint>

// Times of all processors together, in clock ticks.
struct T_CpuTimes {
  uint64_t idle;   // idle and waiting for input/output
  uint64_t total;  // all states
};

// Reads the first ("cpu ") line of a /proc/stat text; false when it is not there.
bool CpuTimes_Parse(const char* statText, T_CpuTimes* times);

// 1 - (idle - previous idle) / (total - previous total), or 1 when the total did not advance;
// `current` then becomes `previous`.
float CpuLoad_Between(T_CpuTimes* previous, const T_CpuTimes& current);

// The load 0..1 since the previous call (since the start of the computer for the first call);
// -1 when /proc/stat cannot be read.
float UTL_GetCpuLoad();
