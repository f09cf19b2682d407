// The chain's frequency converter and its Hilbert FIR.
#include "analyser/audio/engine/freq_converter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "analyser/audio/engine/chain_sample_rates.h"
#include "analyser/audio/engine/chain_taps.h"
#include "analyser/dsp/rate/nco.h"

namespace {

constexpr int kTableMask = NCO_TABLE_SIZE - 1;

// The Hilbert FIR over the delay line: only the odd taps from the centre are non-zero.
float HilbertSum(const T_HilbertFir& fir, const float* line) {
  const int centre = (fir.Taps - 1) / 2;
  float sum = 0.0f;
  for (int i = 1; i <= centre; i += 2)
    sum += fir.Coeff[centre + i] * (line[centre + i] - line[centre - i]);
  return sum;
}

// Puts x into the Hilbert line (newest first) and returns the FIR output and the centre value.
float PushHilbert(T_FreqConverter* c, const T_HilbertFir& fir, float x, float* centreValue) {
  const int n = fir.Taps;
  c->HilbertPos = (c->HilbertPos + n - 1) % n;
  c->HilbertLine[c->HilbertPos] = x;
  c->HilbertLine[c->HilbertPos + n] = x;
  const float* line = &c->HilbertLine[c->HilbertPos];  // line[k] = input k values ago
  if (centreValue != nullptr) *centreValue = line[(n - 1) / 2];
  return HilbertSum(fir, line);
}

// The direct path delayed by (N-1)/2 values.
float PushDirect(T_FreqConverter* c, const T_HilbertFir& fir, float x) {
  const int d = (fir.Taps - 1) / 2;
  const float delayed = c->DirectLine[c->DirectPos];
  c->DirectLine[c->DirectPos] = x;
  c->DirectPos = (c->DirectPos + 1) % d;
  return delayed;
}

}  // namespace

int HilbertTapsFor(int length) {
  int n = std::max(length, 9);
  n = (n | 1) & ~2;
  return std::min(n, HILBERT_MAX_TAPS);
}

void DesignHilbertFir(T_HilbertFir* fir, int length) {
  const int n = HilbertTapsFor(length);
  const int centre = (n - 1) / 2;
  std::memset(fir->Coeff, 0, sizeof fir->Coeff);
  for (int i = 1; i <= centre; ++i) {
    const double h = (i & 1) != 0 ? 2.0 / (std::numbers::pi * i) : 0.0;
    fir->Coeff[centre + i] = static_cast<float>(h);
    fir->Coeff[centre - i] = static_cast<float>(-h);
  }
  for (int k = 0; k < n; ++k) {
    fir->Coeff[k] *= static_cast<float>(0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * k / (n - 1)));
  }
  fir->Taps = n;
}

void InitHilbertFilter(T_FreqConverter* c, int frequency, int mode, uint8_t dcReject,
                       uint8_t enabled) {
  c->Enabled = enabled;
  c->DcReject = dcReject;
  c->Mode = mode;
  c->DcAverage = 0.0f;
  c->Phase = 0.0;
  std::memset(c->HilbertLine, 0, sizeof c->HilbertLine);
  std::memset(c->DirectLine, 0, sizeof c->DirectLine);
  c->HilbertPos = 0;
  c->DirectPos = 0;
  SetHilbertFilterRate(c, frequency);
}

void SetHilbertFilterRate(T_FreqConverter* c, int frequency) {
  c->SampleRate = static_cast<float>(SOUND_GetCalibratedSampleRate(TAP_L1));
  c->Frequency = static_cast<float>(frequency);
}

void FreqConverter_Process(T_FreqConverter* c, const T_HilbertFir* fir, float* in, float* inQ,
                           float* out, float* outQ, int n) {
  double inc = c->SampleRate != 0.0f
                   ? NCO_TABLE_SIZE * static_cast<double>(c->Frequency) / c->SampleRate
                   : 0.0;
  int offset = 24576;
  if (inc <= 0.0) {
    inc = -inc;
    offset = 8192;
  }
  if (c->Phase < 0.0) c->Phase = 0.0;
  if (c->DcReject != 0) {
    for (int i = 0; i < n; ++i) {
      c->DcAverage = 0.9999f * c->DcAverage + 0.0001f * in[i];
      in[i] -= c->DcAverage;
    }
  }
  const bool useFir = c->Mode >= 1 && c->Mode <= 4 && fir != nullptr && fir->Taps >= 9;
  double phase = c->Phase;
  for (int i = 0; i < n; ++i) {
    phase += inc;
    while (phase >= NCO_TABLE_SIZE) phase -= NCO_TABLE_SIZE;
    const int u = static_cast<int>(phase);
    const float cs = NcoCosineTable[u & kTableMask];
    const float sn = NcoCosineTable[(u + offset) & kTableMask];
    const float x = in[i];
    switch (useFir ? c->Mode : (c->Mode == 5 ? 5 : 0)) {
      case 1:
      case 2: {
        float v = 0.0f;
        const float h = PushHilbert(c, *fir, x, &v);
        out[i] = c->Mode == 1 ? h * cs - v * sn : v * cs - h * sn;
        break;
      }
      case 3:
      case 4: {
        const float p = c->Mode == 3 ? x * cs : x * sn;
        const float r = c->Mode == 3 ? x * sn : x * cs;
        const float h = PushHilbert(c, *fir, p, nullptr);
        out[i] = h + PushDirect(c, *fir, r);
        break;
      }
      case 5: {
        const float q = inQ != nullptr ? inQ[i] : 0.0f;
        out[i] = cs * x - sn * q;
        if (outQ != nullptr) outQ[i] = sn * x + cs * q;
        break;
      }
      default:
        out[i] = cs * x;
        break;
    }
  }
  c->Phase = phase;
}
