// Ratio search, chain set-up and the FIR step of the decimator stages.
#include "analyser/dsp/rate/decimator_stage.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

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

// The FIR sum of one output whose newest input lies at x[0], from the newest input to the
// oldest, as Decimator_StageStep adds.
void SumOutput(const float* coeffs, const T_ComplexFloat* x, T_ComplexFloat* out) {
  float re = 0.0f;
  float im = 0.0f;
  for (int k = 0; k < DECIMATOR_TAPS; ++k) {
    re += coeffs[k] * x[-k].re;
    im += coeffs[k] * x[-k].im;
  }
  *out = {re, im};
}

// Four lanes: one 128-bit register.
typedef float Lanes __attribute__((vector_size(16)));
constexpr int kLanes = 4;

inline Lanes LoadLanes(const float* p) {
  Lanes v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// The inputs of a stage of ratio R (history included) split by their index mod R, real and
// imaginary parts apart: input x[-24 + R j + q] is phase q's value j. The sums of several
// outputs then read their inputs of one tap side by side.
template <int R>
struct PlanarInputs {
  static constexpr int kLength = (kHistory + DECIMATOR_BLOCK + R - 1) / R;
  float re[R][kLength];
  float im[R][kLength];

  PlanarInputs(const T_ComplexFloat* x, int n) {
    const T_ComplexFloat* first = x - kHistory;
    const int total = kHistory + n;
    const int whole = total / R;
    for (int j = 0; j < whole; ++j) {
      for (int q = 0; q < R; ++q) {
        re[q][j] = first[j * R + q].re;
        im[q][j] = first[j * R + q].im;
      }
    }
    for (int q = 0; whole * R + q < total; ++q) {
      re[q][whole] = first[whole * R + q].re;
      im[q][whole] = first[whole * R + q].im;
    }
  }
};

// Groups * 4 outputs, the first with its newest input at x[R j + Q - 24]; each lane's sum runs
// from the newest input to the oldest, as Decimator_StageStep adds.
template <int R, int Q, int Groups>
void SumOutputsSideBySide(const float* coeffs, const PlanarInputs<R>& x, int j,
                          T_ComplexFloat* out) {
  Lanes re[Groups] = {};
  Lanes im[Groups] = {};
#pragma GCC unroll 25
  for (int k = 0; k < DECIMATOR_TAPS; ++k) {
    // Tap k of the first output is input R j + Q - k: phase (Q - k) mod R.
    const int back = (R - 1 - Q + k) / R;  // phase values before j
    const int q = Q - k + R * back;
    const float c = coeffs[k];
    const Lanes h = {c, c, c, c};
    for (int g = 0; g < Groups; ++g) {
      re[g] += h * LoadLanes(&x.re[q][j - back + kLanes * g]);
      im[g] += h * LoadLanes(&x.im[q][j - back + kLanes * g]);
    }
  }
  for (int g = 0; g < Groups; ++g) {
    for (int l = 0; l < kLanes; ++l) out[kLanes * g + l] = {re[g][l], im[g][l]};
  }
}

// The outputs whose newest inputs lie at x[i], x[i + R], ... while Groups * 4 of them fit in
// x[0 .. n), phase Q the phase of input i.
template <int R, int Q, int Groups>
void SumRuns(const float* coeffs, const PlanarInputs<R>& x, int n, int* i, int* produced,
             T_ComplexFloat* out) {
  constexpr int kRun = Groups * kLanes;
  for (; *i + (kRun - 1) * R < n; *i += kRun * R, *produced += kRun)
    SumOutputsSideBySide<R, Q, Groups>(coeffs, x, (*i + kHistory) / R, out + *produced);
}

template <int R, int Q>
void SumAllRuns(const float* coeffs, const PlanarInputs<R>& x, int n, int* i, int* produced,
                T_ComplexFloat* out) {
  SumRuns<R, Q, 4>(coeffs, x, n, i, produced, out);
  SumRuns<R, Q, 1>(coeffs, x, n, i, produced, out);
}

// One decimating stage of ratio R over x[0 .. n) with its history in x[-24 .. -1]; outputs
// to out.
template <int R>
int StageBlockOf(T_DecimatorStage* stage, const T_ComplexFloat* x, int n, T_ComplexFloat* out) {
  int produced = 0;
  int i = R - 1 - stage->Count;  // input that completes the block's first output
  if (i + (kLanes - 1) * R < n) {
    const PlanarInputs<R> planar(x, n);
    const int phase = (i + kHistory) % R;
    if (phase == 0) SumAllRuns<R, 0>(stage->Coeffs, planar, n, &i, &produced, out);
    if (phase == 1) SumAllRuns<R, 1>(stage->Coeffs, planar, n, &i, &produced, out);
    if (R == 3 && phase == 2) SumAllRuns<R, R - 1>(stage->Coeffs, planar, n, &i, &produced, out);
  }
  for (; i < n; i += R) SumOutput(stage->Coeffs, x + i, out + produced++);
  stage->Count = (stage->Count + n) % R;
  StoreHistory(stage, x, n);
  return produced;
}

int StageBlock(T_DecimatorStage* stage, const T_ComplexFloat* x, int n, T_ComplexFloat* out) {
  return stage->Ratio == 2 ? StageBlockOf<2>(stage, x, n, out) : StageBlockOf<3>(stage, x, n, out);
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
