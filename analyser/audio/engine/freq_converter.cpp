// The chain's frequency converter and its Hilbert FIR.
#include "analyser/audio/engine/freq_converter.h"

#include <emmintrin.h>  // SSE2, part of every x86-64

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "analyser/audio/engine/chain_sample_rates.h"
#include "analyser/audio/engine/chain_taps.h"
#include "analyser/dsp/rate/nco.h"

namespace {

constexpr int kTableMask = NCO_TABLE_SIZE - 1;

// The mixer works through a block in pieces of at most this many values.
constexpr int kPiece = 256;

// The Hilbert FIR over a piece of m values x: h[i] the FIR output and, when given, centre[i] the
// value delayed by (N-1)/2, for each value as if it had been put into the delay line (newest
// first) one after the other. Only the odd taps from the centre are non-zero; each output sums
// them in the order of the taps, value by value side by side. The delay line carries over.
void HilbertPiece(T_FreqConverter* c, const T_HilbertFir& fir, const float* x, int m, float* h,
                  float* centre) {
  const int n = fir.Taps;
  const int half = (n - 1) / 2;
  // run[n - 2 - j] = the value j before the newest of the line, then the piece.
  float run[HILBERT_MAX_TAPS - 1 + kPiece];
  const float* line = &c->HilbertLine[c->HilbertPos];
  for (int j = 0; j < n - 1; ++j) run[n - 2 - j] = line[j];
  std::copy(x, x + m, run + n - 1);
  // Value i has its newest at run[n - 1 + i]; k values back is run[n - 1 + i - k].
  const float* newest = run + n - 1;
  int i = 0;
  for (; i + 4 <= m; i += 4) {  // four values at a time, each summing in the order of the taps
    __m128 sum = _mm_setzero_ps();
    for (int k = 1; k <= half; k += 2) {
      const __m128 older = _mm_loadu_ps(newest + i - half - k);
      const __m128 younger = _mm_loadu_ps(newest + i - half + k);
      sum =
          _mm_add_ps(sum, _mm_mul_ps(_mm_set1_ps(fir.Coeff[half + k]), _mm_sub_ps(older, younger)));
    }
    _mm_storeu_ps(h + i, sum);
  }
  for (; i < m; ++i) {
    float sum = 0.0f;
    for (int k = 1; k <= half; k += 2)
      sum += fir.Coeff[half + k] * (newest[i - half - k] - newest[i - half + k]);
    h[i] = sum;
  }
  if (centre != nullptr) {
    for (int i = 0; i < m; ++i) centre[i] = newest[i - half];
  }
  // The line after the piece, newest first, in the doubled ring from position 0.
  c->HilbertPos = 0;
  for (int j = 0; j < n; ++j) {
    c->HilbertLine[j] = newest[m - 1 - j];
    c->HilbertLine[j + n] = newest[m - 1 - j];
  }
}

// The direct path: each of the m values r delayed by (N-1)/2 into delayed.
void DirectPiece(T_FreqConverter* c, const T_HilbertFir& fir, const float* r, int m,
                 float* delayed) {
  const int d = (fir.Taps - 1) / 2;
  float run[HILBERT_MAX_TAPS + kPiece];
  for (int k = 0; k < d; ++k) run[k] = c->DirectLine[(c->DirectPos + k) % d];  // oldest first
  std::copy(r, r + m, run + d);
  std::copy(run, run + m, delayed);
  std::copy(run + m, run + m + d, c->DirectLine);
  c->DirectPos = 0;
}

// Modes 1 .. 4 (the sideband selections) over n values, piece by piece.
void SidebandMix(T_FreqConverter* c, const T_HilbertFir& fir, const float* in, float* out, int n,
                 double inc, int offset, double* phase) {
  float cs[kPiece], sn[kPiece], h[kPiece], v[kPiece], p[kPiece], r[kPiece];
  for (int start = 0; start < n; start += kPiece) {
    const int m = std::min(kPiece, n - start);
    for (int i = 0; i < m; ++i) {
      *phase += inc;
      while (*phase >= NCO_TABLE_SIZE) *phase -= NCO_TABLE_SIZE;
      const int u = static_cast<int>(*phase);
      cs[i] = NcoCosineTable[u & kTableMask];
      sn[i] = NcoCosineTable[(u + offset) & kTableMask];
    }
    const float* x = in + start;
    float* y = out + start;
    if (c->Mode == 1 || c->Mode == 2) {
      HilbertPiece(c, fir, x, m, h, v);
      if (c->Mode == 1) {
        for (int i = 0; i < m; ++i) y[i] = h[i] * cs[i] - v[i] * sn[i];
      } else {
        for (int i = 0; i < m; ++i) y[i] = v[i] * cs[i] - h[i] * sn[i];
      }
    } else {
      // Mode 3 mixes with the cosine into the FIR and the sine into the direct path; 4 the other
      // way round.
      const float* first = c->Mode == 3 ? cs : sn;
      const float* second = c->Mode == 3 ? sn : cs;
      for (int i = 0; i < m; ++i) {
        p[i] = x[i] * first[i];
        r[i] = x[i] * second[i];
      }
      HilbertPiece(c, fir, p, m, h, nullptr);
      DirectPiece(c, fir, r, m, v);
      for (int i = 0; i < m; ++i) y[i] = h[i] + v[i];
    }
  }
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
  if (useFir) {
    SidebandMix(c, *fir, in, out, n, inc, offset, &phase);
    c->Phase = phase;
    return;
  }
  for (int i = 0; i < n; ++i) {
    phase += inc;
    while (phase >= NCO_TABLE_SIZE) phase -= NCO_TABLE_SIZE;
    const int u = static_cast<int>(phase);
    const float cs = NcoCosineTable[u & kTableMask];
    const float sn = NcoCosineTable[(u + offset) & kTableMask];
    const float x = in[i];
    switch (c->Mode == 5 ? 5 : 0) {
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
