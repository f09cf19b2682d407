// Instantiates the kernels for the instruction set of the including source file.
#pragma once

#include "analyser/dsp/fft/cfft_loops.h"
#include "analyser/dsp/fft/fft_kernels.h"
#include "analyser/dsp/fft/radix4_engine.h"
#include "analyser/dsp/fft/radix4_join.h"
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

// The real split step's vectors: 8 floats where the build has AVX, else 4.
#ifdef __AVX__
constexpr int kJoinWidth = 8;
#else
constexpr int kJoinWidth = 4;
#endif

constexpr FftKernels kKernelSet = {
    .complexForwardSplit = ComplexForwardSplit,
    .radix4Transform = Radix4Transform,
    .radix4JoinReal = Radix4JoinReal<kJoinWidth>,
    .packEvenOdd = PackEvenOdd<float, 8>,
    .joinRealSpectrum = JoinRealSpectrum<float, 8>,
    .replaceBadValues = ReplaceBadValues,
    .windowIq = WindowIq,
    .windowReal = WindowReal,
    .magnitudes = Magnitudes,
    .averageInto = AverageInto,
};

}  // namespace
