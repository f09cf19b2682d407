// CCorrelator: the cross-correlation function of two complex spectra of the same length (their
// cross-power spectrum X1 conj(X2) over a range of bins, transformed back by an inverse real
// FFT), with the lags in order from -h to h-1; with one spectrum it gives the autocorrelation.
// The spectrum display's correlogram calls it from the GUI thread.
#pragma once

// Results of Compute.
constexpr int CORREL_OK = 1;
constexpr int CORREL_NO_SPECTRUM = -1;  // spec1 missing
constexpr int CORREL_TOO_SHORT = -2;    // count < 64
constexpr int CORREL_BAD_BINS = -3;     // first or last bin outside 0 ... count-1
constexpr int CORREL_BAD_MODE = -4;     // any mode but 0
constexpr int CORREL_NO_WORK = -5;      // the work arrays could not be allocated
constexpr int CORREL_NO_RESULT = -6;    // the result array could not be allocated

constexpr int CORREL_MIN_COUNT = 64;

class CCorrelator {
 public:
  CCorrelator() = default;
  virtual ~CCorrelator();
  CCorrelator(const CCorrelator&) = delete;
  CCorrelator& operator=(const CCorrelator&) = delete;

  // spec1 and spec2 are count complex values (re, im interleaved); without spec2, spec1 is used
  // twice. Bins firstBin ... lastBin take part, all others count as 0. The result is scaled by
  // count * 100 * 21762, divided by scale when that is above 1. Mode 0 is the only one there
  // is. CORREL_OK or one of the negative codes above.
  int Compute(const float* spec1, const float* spec2, double scale, int count, int firstBin,
              int lastBin, int mode);

  // The lags held run from GetMinLag to GetMaxLag, both included; empty (0, -1) before the
  // first computation.
  int GetMinLag() const;
  int GetMaxLag() const;
  // The correlation at a lag, 0 outside the lags held or without a result.
  float GetValue(int lag) const;

  void FreeBuffers();

 private:
  float* work_re = nullptr;  // tracked heap "CorrelF1"
  float* work_im = nullptr;  // "CorrelF2"
  int work_size = 0;         // complex values the work arrays are sized for
  float* result = nullptr;   // "CorrelCo"
  int result_cap = 0;        // floats in result
  int result_len = 0;        // FFT length of the last computation (2 h)
};
