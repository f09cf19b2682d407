// The FFT library's public header: what the analyser's other areas may use of it. They include
// this header rather than the library's own ones, which may then be rearranged without them.
#pragma once

#include "analyser/dsp/fft/cfft.h"           // Cfft: the analysers' FFT object
#include "analyser/dsp/fft/complex_float.h"  // T_ComplexFloat: a complex sample
#include "analyser/dsp/fft/dsp_maths.h"      // SafeAtan2, FastAtan2f, ComplexFIR_Step, ...
#include "analyser/dsp/fft/fft_functions.h"  // FFTs in place on separate real and imaginary arrays
#include "analyser/dsp/fft/math_errors.h"    // checked maths that counts its errors
