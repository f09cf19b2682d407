// TChirpFilter: a matched filter for a linear frequency sweep. It correlates the signal with a
// stored complex chirp (start frequency, sweep rate, length), so that a received chirp shows up
// as a short peak. Chirps of up to 64 samples are correlated directly; longer ones by fast
// correlation with FFTs in overlap-save blocks. One lives in every black box; it works sample
// by sample in the sound thread.
#pragma once

#include "analyser/dsp/fft/complex_float.h"
#include "analyser/common/usage_gate.h"

constexpr int CHIRP_DIRECT_MAX = 64;       // samples: longer chirps use the FFT method
constexpr int CHIRP_MAX_LENGTH = 1 << 20;  // samples of the longest chirp (FFT of 2^21)

class TChirpFilter {
 public:
  TChirpFilter() = default;
  virtual ~TChirpFilter();
  TChirpFilter(const TChirpFilter&) = delete;
  TChirpFilter& operator=(const TChirpFilter&) = delete;

  // Builds the reference chirp and its buffers: fs in Hz, rate in Hz per second, startFreq in
  // Hz, length in seconds. 1 when ready; 0 (not ready) when the chirp would be shorter than one
  // sample, longer than CHIRP_MAX_LENGTH, or a buffer cannot be allocated.
  int Init(double fs, double rate, double startFreq, double length);
  // Stops the filter: no Process gets in any more, one in progress is waited for, and then all
  // buffers are freed.
  void FreeBuffers();

  // Filters one sample (x_im is used by the FFT method only). Output: |y| in *out when
  // magnitude_out is 1, else re(y) in *out and im(y) in *outIm when given. 1; 0 with nothing
  // written while not ready.
  int Process(float x_re, float x_im, float* out, float* outIm);

  int GetChirpLength() const { return L; }   // samples
  int GetFftSize() const { return N; }       // 0 with the direct method
  int GetBlockAdvance() const { return M; }  // new samples per FFT block
  bool UsesFft() const { return fft_mode != 0; }

  int magnitude_out = 1;  // 1: output |y|; 0: re(y) and im(y) (set by the black box per block)

 private:
  int Prepare();
  void Correlate();
  void FreeAll();

  CUsageGate gate;                  // open while ready; FreeBuffers waits for Process to leave
  int ring_pos = 0;                 // direct method: the oldest sample in the ring
  int fft_mode = 0;                 // 1 when the FFT method is prepared
  T_ComplexFloat* chirp = nullptr;  // L values, tracked heap "ChirpFC"
  int L = 0;                        // chirp length, samples
  float* ring = nullptr;            // L floats, "ChirpFQ": input history of the direct method
  int N = 0;                        // FFT size
  int M = 0;                        // N - L + 1: new samples per block
  int in_pos = 0;
  int out_pos = 0;
  T_ComplexFloat* overlap = nullptr;  // L - 1 values, "ChirpOL"
  int overlap_len = 0;
  float* spec_re = nullptr;  // N floats each, "ChirpFR", "ChirpFI": FFT of the chirp
  float* spec_im = nullptr;
  float* out_re = nullptr;  // "ChirpSR", "ChirpSI": result block being read out
  float* out_im = nullptr;
  float* in_re = nullptr;  // "ChirpIR", "ChirpII": input block being filled
  float* in_im = nullptr;
};
