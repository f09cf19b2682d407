// The block filter record shared by the FIR and IIR designers and the blocks that own filters,
// and the runner that filters a block of samples through it.
#pragma once

constexpr int kDspFilterMaxOrder = 128;  // highest order a T_DspFilter holds

// A plain record, embedded by value in its owners and copied freely: the FIR ring position is
// an index, so a copy keeps working on its own delay line.
struct T_DspFilter {
  int count;                        // filter order = coefficients - 1, 0 ... 128
  int kind;                         // 0 = FIR, any other value = recursive (IIR)
  int sectionLength;                // IIR: 0 direct form, 3 biquads, L >= 2 sections of order L-1
  float a[kDspFilterMaxOrder + 1];  // feed-forward (numerator) coefficients
  float b[kDspFilterMaxOrder + 1];  // feedback coefficients; b[0] of each section is not read
  float state[kDspFilterMaxOrder + 1];  // IIR: transposed-form state; FIR: ring of past inputs
  int ringIndex;                        // FIR: position of the newest input in state
};

// Clears the delay line (and with clearCoefficients also order, kind, section length and all
// coefficients). A null filter is ignored.
void FilterBlock_Reset(T_DspFilter* filter, bool clearCoefficients);

// Runs n samples from in to out (which may be the same array) through the filter. A recursive
// filter whose section length is 1 or negative leaves out untouched. A count above 128 is
// lowered to 128 and a negative one raised to 0 in the record.
void FilterBlock_Float(const float* in, float* out, int n, T_DspFilter* filter);
