// CGoertzel: single DFT bins for up to 4096 chosen frequencies over blocks of N samples (the
// Goertzel recursion), for real or I/Q input, optionally windowed and optionally with a second
// bank half a block later. At every block end it hands the bin values to the caller's
// callback. Users own their object and call it from one thread.
#pragma once

#include <cstdint>

#include "analyser/dsp/fft/complex_float.h"

constexpr int GOERTZEL_MAX_FILTERS = 4096;

// Bits of the flags.
constexpr int GOERTZEL_HANN = 0x01;       // Hann window over the block
constexpr int GOERTZEL_TAPER = 0x02;      // raised-cosine taper over the first and last quarter
constexpr int GOERTZEL_TWO_BANKS = 0x04;  // a second bank, half a block later

// One filter of a bank. omega = 2 pi bin / N.
struct T_GoertzelFilter {
  double coef;  // 2 cos(omega)
  double s1;    // recursion state of the real part of the input
  double s2;
  double s1q;  // recursion state of the imaginary part
  double s2q;
  double sin_w;  // sin(omega)
  double cos_w;  // cos(omega)
  int32_t bin;   // k
};

// Called at the end of each block of a bank with that bank's bin values (unnormalised DFT
// values, up to the Goertzel phase reference e^(-j omega)).
typedef void (*T_GoertzelCallback)(void* userData, const T_ComplexFloat* results, int count);

// Window weight at the relative block position x (limited to 0 ... 1): with GOERTZEL_HANN the
// Hann value (1 - cos(2 pi x)) / 2, with only GOERTZEL_TAPER 1 in the middle half and a raised
// cosine over the first and last quarter, else 1. The cosines come from the NCO table.
float TaperWindowValue(int flags, double x);

// Advances count filters by one complex sample (x_re, x_im): both recursions of each.
void GoertzelBank_Step(T_GoertzelFilter* first, int count, double x_re, double x_im);

class CGoertzel {
 public:
  CGoertzel();
  virtual ~CGoertzel();

  // Returns every parameter and state to 0, as constructed.
  void Clear();

  // Sets up numFilters filters at f0, f0 + df, ... (each rounded to a bin of the N-point block)
  // and restarts both banks (bank 1 at N/2). 1; 0 with nothing changed when fs is not above 0
  // or numFilters lies outside 1 ... 4096.
  int Init(int N, int numFilters, int flags, double fs, double f0, double df);
  // Init with the stored parameters when fs differs from the stored rate.
  void SetSampleRate(double fs);
  // Retunes filter i of both banks to the bin nearest f, keeping its state. 0 when i is out of
  // range or fs or N is not above 0.
  int SetFrequency(int i, double f);
  // Frequency that filter i of bank 0 really measures (bin * fs / N); 0 when i is out of range
  // or N is not above 0.
  double GetFrequency(int i) const;
  int GetBlockSize() const { return N; }
  int GetNumFilters() const { return num_filters; }
  int GetSamplesToBlockEnd() const { return N - phase[0]; }

  // Runs count samples of re (and im for I/Q input; null for real input) through every filter
  // of the active banks, calling callback (when given) at each block end of a bank. Returns the
  // number of blocks finished, 0 when N is not above 0.
  int Process(const float* re, const float* im, int count, T_GoertzelCallback callback,
              void* userData);

 private:
  static constexpr int kSegment = 256;  // samples windowed and filtered in one go

  int ActiveBanks() const { return (flags & GOERTZEL_TWO_BANKS) != 0 ? 2 : 1; }
  void SetUpBank(int bank);
  void FinishBlock(int bank, bool complexInput);

  T_GoertzelFilter filters[2][GOERTZEL_MAX_FILTERS];
  T_ComplexFloat results[2][GOERTZEL_MAX_FILTERS];  // bins of each bank's last finished block
  int N = 0;                                        // block length, samples
  int phase[2] = {0, 0};                            // positions of the banks within their blocks
  int num_filters = 0;
  int flags = 0;
  double fs = 0.0;               // Hz
  double f0 = 0.0;               // Hz, filter 0
  double df = 0.0;               // Hz, spacing
  double weighted_re[kSegment];  // windowed input of the segment in progress
  double weighted_im[kSegment];
};
