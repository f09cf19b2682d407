// The frequency converter of a chain channel: a mixer with a numerically controlled oscillator
// (the shared cosine table) and a Hilbert FIR for sideband selection. Modes: 0 double sideband,
// 1 and 2 sideband selection of the input (H c - v s, v c - H s), 3 and 4 mix first and then
// select, 5 complex (both channels as I and Q). Sound thread, except the set-up calls, which the
// GUI makes while the thread is parked.
#pragma once

#include <cstdint>

inline constexpr int HILBERT_MAX_TAPS = 201;
inline constexpr int HILBERT_DEFAULT_TAPS = 37;

// The Hilbert FIR shared by every converter: N = 4k + 1 taps, 9 .. 201.
struct T_HilbertFir {
  int Taps = 0;  // 0 until designed
  float Coeff[HILBERT_MAX_TAPS] = {};
};

struct T_FreqConverter {
  uint8_t Enabled = 0;
  uint8_t DcReject = 0;
  int32_t Mode = 0;  // 0 .. 5 (MixerSideband)
  float DcAverage = 0.0f;
  float Frequency = 0.0f;  // Hz of the oscillator
  double Phase = 0.0;      // cosine-table units, 0 <= phase < 32768
  float SampleRate = 0.0f;
  float HilbertLine[2 * HILBERT_MAX_TAPS] = {};  // doubled ring, so the FIR reads one run
  int HilbertPos = 0;                            // next write position (moves backwards)
  float DirectLine[HILBERT_MAX_TAPS] = {};       // the direct path's delay of (N-1)/2 values
  int DirectPos = 0;
};

// The number of taps for a configured length: at least 9, made 4k + 1, at most 201.
int HilbertTapsFor(int configuredLength);
// Designs the FIR of `taps` taps (HilbertTapsFor) into fir.
void DesignHilbertFir(T_HilbertFir* fir, int configuredLength);

// Sets a converter up: oscillator frequency (Hz), mode, DC reject, enabled; the rate from the
// chain's rate at L1; clears its delay lines.
void InitHilbertFilter(T_FreqConverter* cvt, int frequency, int mode, uint8_t dcReject,
                       uint8_t enabled);
// Re-reads the rate at L1 and sets the frequency.
void SetHilbertFilterRate(T_FreqConverter* cvt, int frequency);

// Converts n values. Mode 5 takes in/inQ as I and Q and writes out/outQ; the others use in and
// out. The input array is changed by the DC reject.
void FreqConverter_Process(T_FreqConverter* cvt, const T_HilbertFir* fir, float* in, float* inQ,
                           float* out, float* outQ, int n);
