// The magnitude spectra that the filter window draws over the response: the filter's input and
// output spectrum hooks (sound thread) fill one of two buffers each and publish it by an atomic
// index; the painter (GUI thread) draws the published one. A hook never writes the buffer the
// painter holds: it writes the other one, and skips a frame while the painter still holds that.
#pragma once

#include <atomic>
#include <vector>

#include "analyser/dsp/fftfilter/fft_filter.h"

class T_SpectrumDisplayBuffer {
 public:
  T_SpectrumDisplayBuffer();

  // Sound thread: |X| / (K gain / 2) of the K bins into the unpublished buffer, then publishes
  // it. Bins beyond FFTFILT_MAX_RESPONSE_POINTS are dropped.
  void Store(const float* re, const float* im, int bins, float gain);

  // GUI thread: holds the published buffer (null when nothing was published yet) with its bin
  // count, until Release. True in *fresh when it was published since the last Acquire.
  const float* Acquire(int* bins, bool* fresh);
  void Release();
  // Frames published so far.
  int Frames() const { return frames_.load(); }

 private:
  std::vector<float> buffers_[2];
  int bins_[2] = {};
  std::atomic<int> published_{-1};  // the buffer the painter may take; -1 none
  std::atomic<int> held_{-1};       // the buffer the painter holds; -1 none
  std::atomic<bool> fresh_{false};
  std::atomic<int> frames_{0};
};

// The two buffers of the window and the hooks that fill them.
extern T_SpectrumDisplayBuffer FilterCtrl_InputSpectrum;
extern T_SpectrumDisplayBuffer FilterCtrl_OutputSpectrum;
void FilterCtrl_InputSpectrumHook(const float* re, const float* im, int bins, float gain);
void FilterCtrl_OutputSpectrumHook(const float* re, const float* im, int bins, float gain);
