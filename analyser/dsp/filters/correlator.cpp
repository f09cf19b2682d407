// The cross-correlator: cross-power spectrum, inverse real FFT and the lag-ordered result.
#include "analyser/dsp/filters/correlator.h"

#include <algorithm>
#include <cstring>

#include "analyser/common/tracked_heap.h"
#include "analyser/dsp/fft/fft_functions.h"

namespace {

float* NewZeroed(const char* tag, int floats) {
  auto* p = static_cast<float*>(UTL_NamedMalloc(tag, floats * static_cast<int>(sizeof(float))));
  if (p != nullptr) std::memset(p, 0, sizeof(float) * floats);
  return p;
}

}  // namespace

CCorrelator::~CCorrelator() { FreeBuffers(); }

void CCorrelator::FreeBuffers() {
  UTL_free(work_re);
  UTL_free(work_im);
  UTL_free(result);
  work_re = work_im = result = nullptr;
  work_size = result_cap = result_len = 0;
}

int CCorrelator::Compute(const float* spec1, const float* spec2, double scale, int count,
                         int firstBin, int lastBin, int mode) {
  if (spec1 == nullptr) return CORREL_NO_SPECTRUM;
  if (count < CORREL_MIN_COUNT) return CORREL_TOO_SHORT;
  if (firstBin < 0 || firstBin >= count || lastBin < 0 || lastBin >= count) return CORREL_BAD_BINS;
  if (mode != 0) return CORREL_BAD_MODE;
  if (spec2 == nullptr) spec2 = spec1;
  const int length = 2 * (count & ~1);  // FFT length L
  const int h = length / 2;

  // The arrays grow with the need and shrink only when it falls below a quarter. New arrays are
  // had before the old ones go, so a failure leaves the last result as it was.
  if (work_size < length || length < work_size / 4 || work_re == nullptr || work_im == nullptr) {
    float* re = NewZeroed("CorrelF1", 2 * length);
    float* im = NewZeroed("CorrelF2", 2 * length);
    if (re == nullptr || im == nullptr) {
      UTL_free(re);
      UTL_free(im);
      return CORREL_NO_WORK;
    }
    UTL_free(work_re);
    UTL_free(work_im);
    work_re = re;
    work_im = im;
    work_size = length;
  }
  if (result_cap < length || result == nullptr) {
    UTL_free(result);
    result = NewZeroed("CorrelCo", length);
    result_cap = result != nullptr ? length : 0;
    if (result == nullptr) {
      result_len = 0;
      return CORREL_NO_RESULT;
    }
  }

  // Bins 0 ... h are what the inverse transform reads; every one is written on every call, so
  // nothing of an earlier computation stays in them.
  for (int i = 0; i <= h; ++i) {
    if (i < count && i >= firstBin && i <= lastBin) {
      const float re1 = spec1[2 * i], im1 = spec1[2 * i + 1];
      const float re2 = spec2[2 * i], im2 = spec2[2 * i + 1];
      work_re[i] = re1 * re2 + im1 * im2;  // X1 conj(X2)
      work_im[i] = im1 * re2 - re1 * im2;
    } else {
      work_re[i] = 0.0f;
      work_im[i] = 0.0f;
    }
  }
  InverseRealFFT_Float(length, work_re, work_im);

  double gain = static_cast<double>(count) * 100.0 * 21762.0;
  if (scale > 1.0) gain /= scale;
  for (int i = 0; i < h; ++i) {  // halves swapped: result[0] is lag -h, result[h] lag 0
    result[i] = static_cast<float>(work_re[h + i] * gain);
    result[h + i] = static_cast<float>(work_re[i] * gain);
  }
  result_len = length;
  return CORREL_OK;
}

int CCorrelator::GetMinLag() const { return -std::min(result_cap, result_len / 2); }

int CCorrelator::GetMaxLag() const { return std::min(result_cap, result_len / 2) - 1; }

float CCorrelator::GetValue(int lag) const {
  if (result == nullptr || lag < GetMinLag() || lag > GetMaxLag()) return 0.0f;
  return result[lag + result_len / 2];
}
