// Ratio search, chain set-up and the FIR step of the decimator stages.
#include "analyser/dsp/rate/decimator_stage.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "analyser/dsp/rate/decimator_kernels.h"

// Taps 0 .. 12; tap 24-k equals tap k.
const float Decimator_Taps2[DECIMATOR_TAPS] = {
    -0.00108688162f, -0.00367797352f, -0.00479204115f, 0.00129370752f,  0.0145245111f,
    0.021145599f,    0.0027634115f,   -0.0369726531f,  -0.056773223f,   -0.00416151714f,
    0.128367871f,    0.275162816f,    0.339561164f,    0.275162816f,    0.128367871f,
    -0.00416151714f, -0.056773223f,   -0.0369726531f,  0.0027634115f,   0.021145599f,
    0.0145245111f,   0.00129370752f,  -0.00479204115f, -0.00367797352f, -0.00108688162f};

const float Decimator_Taps3[DECIMATOR_TAPS] = {
    -0.000286440569f, -0.00188366941f, -0.00506620295f, -0.00974817295f, -0.0139407469f,
    -0.0139210802f,   -0.00502634468f, 0.0163468122f,   0.0504694693f,   0.092864275f,
    0.13477169f,      0.165688738f,    0.177106619f,    0.165688738f,    0.13477169f,
    0.092864275f,     0.0504694693f,   0.0163468122f,   -0.00502634468f, -0.0139210802f,
    -0.0139407469f,   -0.00974817295f, -0.00506620295f, -0.00188366941f, -0.000286440569f};

namespace {

struct Factors {
  int twos;
  int threes;
  long long value;
};

Factors SearchRatio(int wantedRatio, int maxStages) {
  Factors best{0, 0, 1};
  long long bestDistance = std::llabs(1LL - wantedRatio);
  // A candidate above twice the wanted ratio is farther from it than 1 is, and so are
  // all larger ones: stopping there keeps the products far from overflow.
  // Ratios beyond the int range are not candidates.
  const long long limit =
      std::min(2LL * (wantedRatio > 1 ? wantedRatio : 1), static_cast<long long>(INT_MAX));
  long long powerOfTwo = 1;
  for (int i = 0; i <= maxStages && powerOfTwo <= limit; ++i, powerOfTwo *= 2) {
    long long value = powerOfTwo;
    for (int j = 0; i + j <= maxStages && value <= limit; ++j, value *= 3) {
      const long long distance = std::llabs(value - wantedRatio);
      if (distance < bestDistance) {
        best = {i, j, value};
        bestDistance = distance;
      }
    }
  }
  return best;
}

void ResetStage(T_DecimatorStage* stage, int ratio, const float* coeffs) {
  *stage = T_DecimatorStage{};
  stage->Ratio = ratio;
  stage->Coeffs = coeffs;
}

constexpr int kHistory = DECIMATOR_TAPS - 1;  // older inputs an output reaches back to

// The stage's last 24 inputs, oldest first, into history[0 .. 23].
void LoadHistory(const T_DecimatorStage& stage, T_ComplexFloat* history) {
  for (int age = 0; age < kHistory; ++age)
    history[kHistory - 1 - age] = stage.Ring[(stage.WritePos + age) % DECIMATOR_TAPS];
}

// The delay line as n single steps with these inputs leave it.
void StoreHistory(T_DecimatorStage* stage, const T_ComplexFloat* inputs, int n) {
  stage->WritePos = ((stage->WritePos - n) % DECIMATOR_TAPS + DECIMATOR_TAPS) % DECIMATOR_TAPS;
  for (int age = 0; age < std::min(n, DECIMATOR_TAPS); ++age)
    stage->Ring[(stage->WritePos + age) % DECIMATOR_TAPS] = inputs[n - 1 - age];
}

// One decimating stage over x[0 .. n) with its history in x[-24 .. -1]; outputs to out.
int StageBlock(T_DecimatorStage* stage, const T_ComplexFloat* x, int n, T_ComplexFloat* out) {
  const int produced = DecimatorStageSumsForThisCpu()(*stage, x, n, out);
  stage->Count = (stage->Count + n) % stage->Ratio;
  StoreHistory(stage, x, n);
  return produced;
}

}  // namespace

int FindBestDecimationRatio(int wantedRatio, int maxStages) {
  return static_cast<int>(SearchRatio(wantedRatio, maxStages).value);
}

void FindBestDecimationFactors(int wantedRatio, int maxStages, int* twos, int* threes) {
  const Factors factors = SearchRatio(wantedRatio, maxStages);
  *twos = factors.twos;
  *threes = factors.threes;
}

int Decimator_InitChain(T_DecimatorStage* stages, int stageCount, int wantedRatio,
                        int* activeStages) {
  const Factors factors = SearchRatio(wantedRatio, stageCount);
  int ratio = 1;
  for (int s = 0; s < stageCount; ++s) {
    if (s < factors.twos) {
      ResetStage(&stages[s], 2, Decimator_Taps2);
    } else if (s < factors.twos + factors.threes) {
      ResetStage(&stages[s], 3, Decimator_Taps3);
    } else {
      ResetStage(&stages[s], 1, Decimator_Taps2);
    }
    ratio *= stages[s].Ratio;
  }
  if (activeStages != nullptr) *activeStages = factors.twos + factors.threes;
  return ratio;
}

bool Decimator_StageStep(T_DecimatorStage* stage, T_ComplexFloat value, T_ComplexFloat* out) {
  if (stage->Ratio <= 1) {
    *out = value;
    return true;
  }
  stage->WritePos = stage->WritePos > 0 ? stage->WritePos - 1 : DECIMATOR_TAPS - 1;
  stage->Ring[stage->WritePos] = value;
  if (++stage->Count < stage->Ratio) return false;
  stage->Count = 0;
  float re = 0.0f;
  float im = 0.0f;
  int k = 0;
  // The newest value is tap 0; the line wraps once.
  for (int pos = stage->WritePos; pos < DECIMATOR_TAPS; ++pos, ++k) {
    re += stage->Coeffs[k] * stage->Ring[pos].re;
    im += stage->Coeffs[k] * stage->Ring[pos].im;
  }
  for (int pos = 0; pos < stage->WritePos; ++pos, ++k) {
    re += stage->Coeffs[k] * stage->Ring[pos].re;
    im += stage->Coeffs[k] * stage->Ring[pos].im;
  }
  *out = {re, im};
  return true;
}

bool Decimator_ChainStep(T_DecimatorStage* stages, int stageCount, T_ComplexFloat value,
                         T_ComplexFloat* out) {
  for (int s = 0; s < stageCount; ++s) {
    if (!Decimator_StageStep(&stages[s], value, &value)) return false;
  }
  *out = value;
  return true;
}

int Decimator_ChainBlock(T_DecimatorStage* stages, int stageCount, const T_ComplexFloat* values,
                         int count, T_ComplexFloat* out) {
  // Each stage reads one array (its history, then its inputs) and writes the next.
  T_ComplexFloat first[kHistory + DECIMATOR_BLOCK];
  T_ComplexFloat second[kHistory + DECIMATOR_BLOCK];
  T_ComplexFloat* in = first;
  T_ComplexFloat* next = second;
  count = std::clamp(count, 0, DECIMATOR_BLOCK);
  std::memcpy(in + kHistory, values, sizeof(T_ComplexFloat) * count);
  for (int s = 0; s < stageCount; ++s) {
    if (stages[s].Ratio <= 1) continue;
    LoadHistory(stages[s], in);
    count = StageBlock(&stages[s], in + kHistory, count, next + kHistory);
    std::swap(in, next);
  }
  std::memcpy(out, in + kHistory, sizeof(T_ComplexFloat) * count);
  return count;
}
