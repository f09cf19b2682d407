// One complete filter set of the AD6620 down-converter of the SDR-14 and SDR-IQ receivers: a CIC
// filter of order 2, one of order 5 and the programmable FIR filter (RCF), each decimating; and
// the 13 built-in sets that define the receivers' output rates (rate index i uses preset i + 1).
#pragma once

#include <cstdint>

inline constexpr int AD6620_MAX_TAPS = 256;
inline constexpr int AD6620_PRESETS = 13;

class C6620Params {
 public:
  C6620Params();  // both dithers on, preset 5
  virtual ~C6620Params() = default;

  // Sets bandwidth, decimations, taps and coefficients of preset 1..13 and derives the total
  // decimation and the two CIC scales. Other numbers leave the set as it was.
  void LoadPreset(int preset);

  int PhaseDither;                        // 1 = on (NCO control bit 1)
  int AmplitudeDither;                    // 1 = on (NCO control bit 2)
  int Bandwidth;                          // nominal output bandwidth, Hz (informational)
  int Cic2Decimation;                     // 2..16
  int Cic2Scale;                          // ceil(log2(M^2)) - 2
  int Cic5Decimation;                     // 2..32
  int Cic5Scale;                          // ceil(log2(M^5)) - 5
  int RcfDecimation;                      // 2..16
  int Taps;                               // RCF coefficients in use, at most 256
  int32_t Coefficients[AD6620_MAX_TAPS];  // signed, at most 20 bits; symmetric
  int TotalDecimation;                    // CIC2 x CIC5 x RCF decimation
};

// The CIC gain compensation of the chip for a decimation M >= 2 of a CIC filter of the order:
// ceil(log2(M^order)) - order.
int AD6620_CicScale(int decimation, int order);
