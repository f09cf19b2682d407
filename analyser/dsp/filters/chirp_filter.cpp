// The chirp filter: reference chirp, direct correlation and overlap-save fast correlation.
#include "analyser/dsp/filters/chirp_filter.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "analyser/common/tracked_heap.h"
#include "analyser/dsp/fft/fft_functions.h"

namespace {

template <typename T>
T* Allocate(const char* tag, int count) {
  auto* p = static_cast<T*>(UTL_NamedMalloc(tag, count * static_cast<int>(sizeof(T))));
  // The zeros matter: they are the silent history of the direct method, the padding of the chirp
  // before its FFT, and the output read during the first block.
  if (p != nullptr) std::memset(p, 0, sizeof(T) * count);
  return p;
}

template <typename T>
void Free(T*& p) {
  UTL_free(p);
  p = nullptr;
}

}  // namespace

TChirpFilter::~TChirpFilter() { FreeBuffers(); }

// The gate has to close first, since Process uses these buffers for as long as it holds a pass.
void TChirpFilter::FreeBuffers() {
  gate.Close();
  FreeAll();
}

void TChirpFilter::FreeAll() {
  Free(chirp);
  Free(ring);
  Free(overlap);
  Free(spec_re);
  Free(spec_im);
  Free(out_re);
  Free(out_im);
  Free(in_re);
  Free(in_im);
  L = N = M = overlap_len = 0;
  fft_mode = 0;
}

// The gate stays closed from here until everything is built. After a failure Process keeps
// returning 0, and buffers already allocated stay until the next FreeBuffers.
int TChirpFilter::Init(double fs, double rate, double startFreq, double length) {
  FreeBuffers();
  const double samples = length * fs + 0.5;
  // Written as a negation so that NaN is refused too. The limit is checked before the cast, which
  // keeps the value within int; 0.01 s at 8000 Hz gives 80.5 and so L = 80.
  if (!(samples >= 1.0) || samples > CHIRP_MAX_LENGTH + 0.5) return 0;
  L = static_cast<int>(samples);
  chirp = Allocate<T_ComplexFloat>("ChirpFC", L);
  ring = Allocate<float>("ChirpFQ", L);
  if (chirp == nullptr || ring == nullptr) return 0;
  for (int i = 0; i < L; ++i) {
    const double t = i / fs;
    const double phi =
        std::numbers::pi * t * (2.0 * startFreq + t * rate);  // 2 pi (f0 t + rate t^2 / 2)
    chirp[i] = {static_cast<float>(std::cos(phi)), static_cast<float>(std::sin(phi))};
  }
  if (Prepare() == 0) return 0;
  gate.Open();
  return 1;
}

int TChirpFilter::Prepare() {
  double sum = 0.0;
  for (int i = 0; i < L; ++i)
    sum += std::sqrt(static_cast<double>(chirp[i].re) * chirp[i].re + chirp[i].im * chirp[i].im);
  // The sum is over magnitudes, not squares. For magnitudes of 1 it equals L, so 64 samples are
  // scaled by 1/8 and their energy is 64 / 64 = 1.
  if (sum > 0.0) {
    const float scale =
        static_cast<float>(1.0 / std::sqrt(sum));  // unit energy for unit magnitudes
    for (int i = 0; i < L; ++i) chirp[i] = {chirp[i].re * scale, chirp[i].im * scale};
  }
  ring_pos = 0;
  fft_mode = 0;
  if (L <= CHIRP_DIRECT_MAX) return 1;

  overlap_len = L - 1;
  // N is a power of two of at least 2 L, so each block brings more than N / 2 new samples: L = 400
  // gives N = 1024 and M = 625.
  N = 512;
  while (2 * L > N) N *= 2;
  M = N - L + 1;
  in_pos = out_pos = 0;
  spec_re = Allocate<float>("ChirpFR", N);
  spec_im = Allocate<float>("ChirpFI", N);
  out_re = Allocate<float>("ChirpSR", N);
  out_im = Allocate<float>("ChirpSI", N);
  in_re = Allocate<float>("ChirpIR", N);
  in_im = Allocate<float>("ChirpII", N);
  overlap = Allocate<T_ComplexFloat>("ChirpOL", overlap_len);
  if (!spec_re || !spec_im || !out_re || !out_im || !in_re || !in_im || !overlap) return 0;
  for (int i = 0; i < L; ++i) {
    spec_re[i] = chirp[i].re;
    spec_im[i] = chirp[i].im;
  }
  ComplexFFT_Float(N, spec_re, spec_im);
  fft_mode = 1;
  return 1;
}

// One overlap-save block: the correlation of the N input samples with the chirp; its first M
// values are valid.
void TChirpFilter::Correlate() {
  // The last L - 1 inputs, from index M on, begin the next block. They are saved first because the
  // FFT overwrites its input. Results from M on would wrap round to the block's start, hence only
  // M are valid.
  for (int i = 0; i < overlap_len; ++i) overlap[i] = {in_re[M + i], in_im[M + i]};
  ComplexFFT_Float(N, in_re, in_im);
  for (int k = 0; k < N; ++k) {  // in * conj(spec)
    out_re[k] = in_re[k] * spec_re[k] + in_im[k] * spec_im[k];
    out_im[k] = in_im[k] * spec_re[k] - in_re[k] * spec_im[k];
  }
  InverseComplexFFT_Float(N, out_re, out_im);
  for (int i = 0; i < overlap_len; ++i) {
    in_re[i] = overlap[i].re;
    in_im[i] = overlap[i].im;
  }
  in_pos = overlap_len;
  out_pos = 0;
}

int TChirpFilter::Process(float x_re, float x_im, float* out, float* outIm) {
  CUsageGate::Pass pass(gate);
  if (!pass.Open()) return 0;
  float yRe = 0.0f, yIm = 0.0f;
  if (fft_mode == 0) {
    ring[ring_pos] = x_re;
    if (++ring_pos >= L) ring_pos = 0;
    for (int k = 0, j = ring_pos; k < L; ++k) {  // oldest sample first, the chirp not conjugated
      yRe += ring[j] * chirp[k].re;
      yIm += ring[j] * chirp[k].im;
      if (++j >= L) j = 0;
    }
  } else {
    // Output is read before the input is stored, as Correlate replaces the block. With N = 512,
    // call 512 (from 0) returns the correlation starting at sample 0.
    yRe = out_re[out_pos];
    yIm = out_im[out_pos];
    // Reached only in the first block, which takes N samples; later ones end after M.
    if (++out_pos >= N) out_pos = 0;
    if (in_pos >= N) in_pos = 0;
    in_re[in_pos] = x_re;
    in_im[in_pos] = x_im;
    if (++in_pos == N) Correlate();
  }
  if (magnitude_out == 1) {
    *out = std::sqrt(yRe * yRe + yIm * yIm);
  } else {
    *out = yRe;
    if (outIm != nullptr) *outIm = yIm;
  }
  return 1;
}
