// The decimator stages' block sums, built for AVX2 and for the x86-64 baseline, and chosen
// once for the running processor.
#pragma once

#include "analyser/dsp/rate/decimator_stage.h"

// The FIR sums of the outputs a stage of ratio 2 or 3 produces over x[0 .. n) (n at most
// DECIMATOR_BLOCK), with its 24 older inputs in x[-24 .. -1]; the stage's Count tells where
// its first output completes. Each sum runs from the newest input to the oldest, as
// Decimator_StageStep adds, so the outputs are bit for bit those of the single steps. Leaves
// the stage as it is; returns the number of outputs written to out.
using DecimatorStageSums = int (*)(const T_DecimatorStage& stage, const T_ComplexFloat* x, int n,
                                   T_ComplexFloat* out);
DecimatorStageSums DecimatorStageSumsForThisCpu();
// The two builds: the baseline runs everywhere, the other only where the processor has AVX2.
int DecimatorStageSumsBaseline(const T_DecimatorStage& stage, const T_ComplexFloat* x, int n,
                               T_ComplexFloat* out);
int DecimatorStageSumsAvx2(const T_DecimatorStage& stage, const T_ComplexFloat* x, int n,
                           T_ComplexFloat* out);
