// Chain set-up and the hold-and-filter step of the interpolator stages.
#include "analyser/dsp/rate/interpolator_stage.h"

#include <algorithm>

namespace {

void ResetStage(T_InterpolatorStage* stage, int ratio, const float* coeffs) {
  *stage = T_InterpolatorStage{};
  stage->Ratio = ratio;
  stage->Coeffs = coeffs;
}

// WritePos moves downwards, so counting up from it goes from the newest value to older ones: at
// WritePos 23 the taps meet entries 23, 24, 0, 1 and so on.
T_ComplexFloat Filter(const T_InterpolatorStage& stage) {
  float re = 0.0f;
  float im = 0.0f;
  for (int k = 0; k < DECIMATOR_TAPS; ++k) {
    const T_ComplexFloat& v = stage.Ring[(stage.WritePos + k) % DECIMATOR_TAPS];
    re += stage.Coeffs[k] * v.re;
    im += stage.Coeffs[k] * v.im;
  }
  return {re, im};
}

}  // namespace

int Interpolator_InitChain(T_InterpolatorStage* stages, int stageCount, int wantedRatio,
                           int* activeStages) {
  int twos = 0;
  int threes = 0;
  // The search is bounded by stageCount, so twos + threes always fits the array.
  FindBestDecimationFactors(wantedRatio, stageCount, &twos, &threes);
  int ratio = 1;
  for (int s = 0; s < stageCount; ++s) {
    if (s < twos) {
      ResetStage(&stages[s], 2, Decimator_Taps2);
    } else if (s < twos + threes) {
      ResetStage(&stages[s], 3, Decimator_Taps3);
    } else {
      ResetStage(&stages[s], 1, Decimator_Taps2);
    }
    ratio *= stages[s].Ratio;
  }
  if (activeStages != nullptr) *activeStages = twos + threes;
  return ratio;
}

// Repeating the value rather than inserting zeros keeps the level near the tables' DC gain, with
// no scaling by Ratio. Take all pending outputs before the next input: PendingCount and the slots
// are overwritten, not appended to.
void Interpolator_StageInput(T_InterpolatorStage* stage, T_ComplexFloat value) {
  const int outputs = std::min(stage->Ratio, 3);
  if (outputs <= 1) {
    stage->Slots[0] = value;
    stage->PendingCount = 1;
    return;
  }
  for (int i = 0; i < outputs; ++i) {
    stage->WritePos = stage->WritePos > 0 ? stage->WritePos - 1 : DECIMATOR_TAPS - 1;
    stage->Ring[stage->WritePos] = value;
    // Slots are filled from the top because they are taken from the top: at ratio 3 the earliest
    // output lands in Slots[2] and leaves first.
    stage->Slots[outputs - 1 - i] = Filter(*stage);
  }
  stage->PendingCount = outputs;
}

bool Interpolator_StageOutput(T_InterpolatorStage* stage, T_ComplexFloat* out) {
  if (stage->PendingCount <= 0) return false;
  *out = stage->Slots[--stage->PendingCount];
  return true;
}
