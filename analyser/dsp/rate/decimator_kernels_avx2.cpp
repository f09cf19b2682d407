// The decimator stages' block sums for processors with AVX2.
#include "analyser/dsp/rate/decimator_kernel_loop.h"

// Eight lanes: one 256-bit register.
typedef float Lanes8 __attribute__((vector_size(32)));

int DecimatorStageSumsAvx2(const T_DecimatorStage& stage, const T_ComplexFloat* x, int n,
                           T_ComplexFloat* out) {
  return SumStage<Lanes8>(stage, x, n, out);
}
