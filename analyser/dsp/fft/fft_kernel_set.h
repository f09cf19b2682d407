// Instantiates the kernels for the instruction set of the including source file.
#pragma once

#include "analyser/dsp/fft/cfft_loops.h"
#include "analyser/dsp/fft/fft_kernels.h"
#include "analyser/dsp/fft/radix4_engine.h"
#include "analyser/dsp/fft/real_fft_steps.h"
#include "analyser/dsp/fft/split_radix_engine.h"

namespace {

void ComplexForwardSplit(float* re, float* im, std::size_t n) {
  if (n >= 64) {
    SplitRadixEngine<float, 8, SplitPoints<float>>::Forward({re, im}, n);
  } else if (n == 32) {
    SplitRadixEngine<float, 4, SplitPoints<float>>::Forward({re, im}, n);
  } else {
    SplitRadixEngine<float, 1, SplitPoints<float>>::Forward({re, im}, n);
  }
}

constexpr FftKernels kKernelSet = {
    .complexForwardSplit = ComplexForwardSplit,
    .radix4Transform = Radix4Transform,
    .packEvenOdd = PackEvenOdd<float, 8>,
    .joinRealSpectrum = JoinRealSpectrum<float, 8>,
    .replaceBadValues = ReplaceBadValues,
    .windowIq = WindowIq,
    .windowReal = WindowReal,
    .magnitudes = Magnitudes,
    .averageInto = AverageInto,
};

}  // namespace
