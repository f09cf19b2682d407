// The output converter on libresample.
#include "analyser/audio/engine/output_resampler.h"

#include <libresample.h>

bool OutputResampler_Open(T_OutputResampler* r, int quality, double minRatio, double maxRatio) {
  OutputResampler_Close(r);
  r->Handle = resample_open(quality > 0 ? 1 : 0, minRatio, maxRatio);
  if (r->Handle == nullptr) return false;
  r->Quality = quality;
  r->MinRatio = minRatio;
  r->MaxRatio = maxRatio;
  return true;
}

void OutputResampler_Close(T_OutputResampler* r) {
  if (r->Handle != nullptr) resample_close(r->Handle);
  r->Handle = nullptr;
  r->Quality = -1;
}

bool OutputResampler_IsOpen(const T_OutputResampler* r) { return r->Handle != nullptr; }

int OutputResampler_Process(T_OutputResampler* r, double ratio, const float* in, int n, float* out,
                            int outCapacity) {
  if (r->Handle == nullptr) return 0;
  int done = 0;
  int written = 0;
  // libresample takes what fits into the output and keeps the rest of its state for the next
  // call; loop until the block is used up or the output is full.
  while (written < outCapacity) {
    int used = 0;
    const int got = resample_process(r->Handle, ratio, const_cast<float*>(in + done), n - done, 0,
                                     &used, out + written, outCapacity - written);
    if (got < 0) break;
    done += used;
    written += got;
    if (got == 0 && (used == 0 || done >= n)) break;
  }
  return written;
}
