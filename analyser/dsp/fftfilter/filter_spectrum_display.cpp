/*
 * Scales spectrum frames to magnitudes and passes them from the sound thread to the painter
 * without a lock. Store fills the unpublished buffer and Acquire marks the published one as held.
 * Each Acquire needs its Release, or Store soon finds its target held and skips every frame.
 */
#include "analyser/dsp/fftfilter/filter_spectrum_display.h"

#include <algorithm>
#include <cmath>

T_SpectrumDisplayBuffer FilterCtrl_InputSpectrum;
T_SpectrumDisplayBuffer FilterCtrl_OutputSpectrum;

T_SpectrumDisplayBuffer::T_SpectrumDisplayBuffer() {
  // Both buffers get their full size here, so Store does not allocate in the sound thread.
  for (std::vector<float>& b : buffers_) b.assign(FFTFILT_MAX_RESPONSE_POINTS, 0.0f);
}

void T_SpectrumDisplayBuffer::Store(const float* re, const float* im, int bins, float gain) {
  const int published = published_.load();
  const int target = published == 0 ? 1 : 0;
  if (held_.load() == target) return;  // the painter still draws it
  const int n = std::clamp(bins, 0, FFTFILT_MAX_RESPONSE_POINTS);
  // 2049 bins with gain 2 / 2049 give a scale of 1; no bins or a zero gain give 0 instead of a
  // division by zero.
  const float scale = bins > 0 && gain != 0.0f ? 2.0f / (static_cast<float>(bins) * gain) : 0.0f;
  float* out = buffers_[target].data();
  for (int k = 0; k < n; ++k) out[k] = std::sqrt(re[k] * re[k] + im[k] * im[k]) * scale;
  bins_[target] = n;
  // Publishing comes after the data and the bin count, so the painter cannot take a half-written
  // buffer.
  published_.store(target);
  fresh_.store(true);
  frames_.fetch_add(1);
}

const float* T_SpectrumDisplayBuffer::Acquire(int* bins, bool* fresh) {
  // The hook writes only the buffer that is not published: once the buffer held is still the
  // published one, the hook leaves it alone until it is released.
  int p = published_.load();
  for (;;) {
    held_.store(p);
    const int now = published_.load();
    if (now == p) break;
    p = now;
  }
  *fresh = fresh_.exchange(false);
  if (p < 0) {
    held_.store(-1);
    *bins = 0;
    return nullptr;
  }
  *bins = bins_[p];
  return buffers_[p].data();
}

void T_SpectrumDisplayBuffer::Release() { held_.store(-1); }

void FilterCtrl_InputSpectrumHook(const float* re, const float* im, int bins, float gain) {
  FilterCtrl_InputSpectrum.Store(re, im, bins, gain);
}

void FilterCtrl_OutputSpectrumHook(const float* re, const float* im, int bins, float gain) {
  FilterCtrl_OutputSpectrum.Store(re, im, bins, gain);
}
