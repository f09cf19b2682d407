// 2:1 and 3:1 FIR decimator stages and the chains built from them.
#pragma once

#include "analyser/dsp/fft/complex_float.h"

constexpr int DECIMATOR_TAPS = 25;
constexpr int DECIMATOR_MAX_STAGES = 12;
constexpr int DECIMATOR_BLOCK = 256;  // values Decimator_ChainBlock takes at most per call

// The two low-pass tables (25 symmetric taps each), used as they stand: their DC gains
// are about 1.0111 and 0.9976.
extern const float Decimator_Taps2[DECIMATOR_TAPS];
extern const float Decimator_Taps3[DECIMATOR_TAPS];

struct T_DecimatorStage {
  int Ratio;                            // 1 passes values through; 2 or 3 decimates
  int Count;                            // inputs taken since the last output, 0 .. Ratio-1
  T_ComplexFloat Ring[DECIMATOR_TAPS];  // delay line
  int WritePos;                         // entry of the newest input; moves downwards
  const float* Coeffs;                  // Decimator_Taps2 or Decimator_Taps3
};

// The ratio 2^i * 3^j (i + j <= maxStages) nearest to wanted; of two equally near ones
// the one with the smaller i, then the smaller j; 1 when nothing is nearer.
int FindBestDecimationRatio(int wantedRatio, int maxStages);
// The same search, giving the exponents: the ratio is 2^*twos * 3^*threes.
void FindBestDecimationFactors(int wantedRatio, int maxStages, int* twos, int* threes);

// Resets stageCount stages and gives the first i stages ratio 2 and the next j ratio 3
// for the ratio FindBestDecimationRatio picks; the rest pass. Returns the product of the
// stage ratios and stores i + j in *activeStages when that is not null.
int Decimator_InitChain(T_DecimatorStage* stages, int stageCount, int wantedRatio,
                        int* activeStages);

// Enters one value into a stage. True and the filtered value in *out when the stage
// produces an output for this input (a pass stage always does).
bool Decimator_StageStep(T_DecimatorStage* stage, T_ComplexFloat value, T_ComplexFloat* out);

// Offers one value to the first stage and each output to the next one, over stageCount
// stages. True and the chain's output in *out when the last stage produced one.
bool Decimator_ChainStep(T_DecimatorStage* stages, int stageCount, T_ComplexFloat value,
                         T_ComplexFloat* out);

// Runs count values (at most DECIMATOR_BLOCK) through the stageCount stages at once: the
// chain's outputs, bit for bit those of count calls of Decimator_ChainStep, go to out (room
// for count values), and the stages are left as those calls would leave them. Several
// outputs of a stage are summed side by side, so the sums do not wait for each other.
// Returns the number of outputs.
int Decimator_ChainBlock(T_DecimatorStage* stages, int stageCount, const T_ComplexFloat* values,
                         int count, T_ComplexFloat* out);
