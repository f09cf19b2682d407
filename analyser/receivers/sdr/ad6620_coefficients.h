// The RCF coefficient tables of the 13 AD6620 presets, and the decimations and bandwidths they
// were designed for. Presets 1 and 2 share one table.
#pragma once

#include <cstdint>

struct T_Ad6620Preset {
  int bandwidth;  // Hz
  int cic2, cic5, rcf;
  int taps;
  const int32_t* coefficients;  // `taps` values
};

// Preset n (1..13) at index n - 1.
extern const T_Ad6620Preset AD6620_Presets[13];
