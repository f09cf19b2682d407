/*
 * Copies a built-in filter set into the object and derives the total decimation and both CIC
 * scales from it, so they agree after each load.
 */
#include "analyser/receivers/sdr/ad6620_params.h"

#include <cstring>

#include "analyser/receivers/sdr/ad6620_coefficients.h"

int AD6620_CicScale(int decimation, int order) {
  // ceil(log2(M^order)): the number of bits M^order needs beyond the value 1, computed exactly.
  uint64_t power = 1;
  for (int i = 0; i < order; ++i) power *= static_cast<uint64_t>(decimation);
  int bits = 0;
  while ((uint64_t{1} << bits) < power) ++bits;
  // For M = 17 and order 5, 1419857 lies between 2^20 and 2^21, so bits is 21 and the scale 16.
  return bits - order;
}

C6620Params::C6620Params()
    : PhaseDither(1),
      AmplitudeDither(1),
      Bandwidth(0),
      Cic2Decimation(0),
      Cic2Scale(0),
      Cic5Decimation(0),
      Cic5Scale(0),
      RcfDecimation(0),
      Taps(0),
      Coefficients{},
      TotalDecimation(0) {
  LoadPreset(5);
}

void C6620Params::LoadPreset(int preset) {
  if (preset < 1 || preset > AD6620_PRESETS) return;
  const T_Ad6620Preset& p = AD6620_Presets[preset - 1];
  Bandwidth = p.bandwidth;
  Cic2Decimation = p.cic2;
  Cic5Decimation = p.cic5;
  RcfDecimation = p.rcf;
  Taps = p.taps;
  // Without this, a 16-tap preset loaded after a 256-tap one would keep 240 old coefficients
  // behind its own.
  std::memset(Coefficients, 0, sizeof Coefficients);
  std::memcpy(Coefficients, p.coefficients, sizeof(int32_t) * static_cast<size_t>(p.taps));
  TotalDecimation = Cic2Decimation * Cic5Decimation * RcfDecimation;
  Cic2Scale = AD6620_CicScale(Cic2Decimation, 2);
  Cic5Scale = AD6620_CicScale(Cic5Decimation, 5);
}
