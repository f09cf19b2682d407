// Recursive filter in one double-precision direct form (transposed form II), for designs whose
// whole transfer function is wanted as one pair of polynomials.
#pragma once

#include <cstdint>

// A direct-form filter of P poles, copied whole by value.
struct T_IirDirectForm {
  int32_t n;         // number of coefficients, 2 * P + 2
  double coef[62];   // pairs (a_k, q_k), k = 0 .. P: a_k weights x[n-k]; the denominator is
                     // 1 + q_1 z^-1 + ... + q_P z^-P, q_0 = 0; entries past the last pair are 0
  double state[62];  // delay line, the first P entries are used
};

// Filters count samples from in to out (which may be the same array) through the record.
// Returns 1 when every sample was computed normally, else 0. Trouble never stops the block:
// - an output above 1e100 is limited to 1e100; an intermediate value beyond +-1e30 clears the
//   delay line, that sample's output stands and the next sample starts from the clear state;
// - a sample whose input or output is not a finite float (an output the float cannot hold, an
//   input that is not a number) is passed through unchanged; when the delay line itself would
//   hold a value that is not finite it is cleared, so the following samples filter again;
// - a record without a usable pole count (1 .. 30) passes the whole block through.
int IIR_FilterDirectForm(const float* in, float* out, int count, T_IirDirectForm* record);
