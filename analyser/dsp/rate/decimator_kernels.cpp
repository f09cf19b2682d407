// The decimator stages' block sums for every x86-64 processor (SSE2) and the choice of the
// sums for the running processor.
#include "analyser/dsp/rate/decimator_kernel_loop.h"

// Four lanes: one 128-bit register.
typedef float Lanes4 __attribute__((vector_size(16)));

int DecimatorStageSumsBaseline(const T_DecimatorStage& stage, const T_ComplexFloat* x, int n,
                               T_ComplexFloat* out) {
  return SumStage<Lanes4>(stage, x, n, out);
}

DecimatorStageSums DecimatorStageSumsForThisCpu() {
  static const DecimatorStageSums chosen = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? DecimatorStageSumsAvx2 : DecimatorStageSumsBaseline;
  }();
  return chosen;
}
