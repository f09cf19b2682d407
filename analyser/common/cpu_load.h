// The share of time all processors of the computer were busy, from the kernel's counters in
// /proc/stat. Each reader keeps the counters of its previous call in a record of its own, so
// that two readers (the debug window, the main timer) do not shorten each other's interval.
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

// The load 0..1 since the reader's previous call, whose counters `previous` holds (zeros: since
// the start of the computer); -1 when /proc/stat cannot be read (`previous` is then kept).
float UTL_GetCpuLoadSince(T_CpuTimes* previous);
// The same for the one reader that keeps no record of its own.
float UTL_GetCpuLoad();
