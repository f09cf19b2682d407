// 1:2 and 1:3 FIR interpolator stages (the decimator's tables) and their chains.
#pragma once

#include "analyser/dsp/fft/complex_float.h"
#include "analyser/dsp/rate/decimator_stage.h"

struct T_InterpolatorStage {
  int Ratio;                            // 1 passes values through; 2 or 3 interpolates
  int PendingCount;                     // outputs computed but not yet taken, 0..3
  T_ComplexFloat Slots[3];              // outputs, taken from PendingCount-1 downwards
  T_ComplexFloat Ring[DECIMATOR_TAPS];  // delay line
  int WritePos;                         // entry of the newest input; moves downwards
  const float* Coeffs;                  // Decimator_Taps2 or Decimator_Taps3
};

// Sets up a chain as Decimator_InitChain does (same ratio search and tables). Returns
// the product of the stage ratios; *activeStages (when not null) gets the stages with
// ratio 2 or 3, which come first.
int Interpolator_InitChain(T_InterpolatorStage* stages, int stageCount, int wantedRatio,
                           int* activeStages);

// Enters one value: the stage holds it for Ratio outputs and low-pass filters them.
void Interpolator_StageInput(T_InterpolatorStage* stage, T_ComplexFloat value);

// Takes the next output; false when none is pending.
bool Interpolator_StageOutput(T_InterpolatorStage* stage, T_ComplexFloat* out);
