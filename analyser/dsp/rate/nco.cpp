// Building the cosine table once and the oscillator step rule.
#include "analyser/dsp/rate/nco.h"

#include <cmath>
#include <mutex>
#include <numbers>

float NcoCosineTable[NCO_TABLE_SIZE];

void InitNcoCosineTable() {
  static std::once_flag built;
  // Concurrent callers wait here until the table is complete.
  std::call_once(built, [] {
    for (int i = 0; i < NCO_TABLE_SIZE; ++i) {
      NcoCosineTable[i] = static_cast<float>(std::cos(2.0 * std::numbers::pi * i / NCO_TABLE_SIZE));
    }
  });
}

void NcoPhaseIncrement(double r, int* quadratureOffset, double* increment) {
  *increment = std::fabs(r) * NCO_TABLE_SIZE;
  // 0x6000 is three quarters of a turn, where the cosine table reads as plus sine; 0x2000 is a
  // quarter turn, giving minus sine. Zero takes the latter.
  if (quadratureOffset != nullptr) *quadratureOffset = r > 0.0 ? 0x6000 : 0x2000;
}
