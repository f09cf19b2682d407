// The decimator stages' block sums for a register of the including source file's width
// (internal linkage, so the builds for each instruction set stay apart).
#pragma once

#include <cstring>

#include "analyser/dsp/rate/decimator_kernels.h"

namespace {

constexpr int kHistory = DECIMATOR_TAPS - 1;  // older inputs an output reaches back to

// The FIR sum of one output whose newest input lies at x[0], from the newest input to the
// oldest, as Decimator_StageStep adds.
inline void SumOutput(const float* coeffs, const T_ComplexFloat* x, T_ComplexFloat* out) {
  float re = 0.0f;
  float im = 0.0f;
  for (int k = 0; k < DECIMATOR_TAPS; ++k) {
    re += coeffs[k] * x[-k].re;
    im += coeffs[k] * x[-k].im;
  }
  *out = {re, im};
}

template <typename Lanes>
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

// Groups registers of outputs, the first with its newest input at x[R j + Q - 24]; each
// lane's sum runs from the newest input to the oldest, as Decimator_StageStep adds.
template <typename Lanes, int R, int Q, int Groups>
void SumOutputsSideBySide(const float* coeffs, const PlanarInputs<R>& x, int j,
                          T_ComplexFloat* out) {
  constexpr int kLanes = sizeof(Lanes) / sizeof(float);
  Lanes re[Groups] = {};
  Lanes im[Groups] = {};
#pragma GCC unroll 25
  for (int k = 0; k < DECIMATOR_TAPS; ++k) {
    // Tap k of the first output is input R j + Q - k: phase (Q - k) mod R.
    const int back = (R - 1 - Q + k) / R;  // phase values before j
    const int q = Q - k + R * back;
    const float c = coeffs[k];
    for (int g = 0; g < Groups; ++g) {
      re[g] += c * LoadLanes<Lanes>(&x.re[q][j - back + kLanes * g]);
      im[g] += c * LoadLanes<Lanes>(&x.im[q][j - back + kLanes * g]);
    }
  }
  for (int g = 0; g < Groups; ++g) {
    for (int l = 0; l < kLanes; ++l) out[kLanes * g + l] = {re[g][l], im[g][l]};
  }
}

// The outputs whose newest inputs lie at x[i], x[i + R], ... while Groups registers of them
// fit in x[0 .. n), phase Q the phase of input i.
template <typename Lanes, int R, int Q, int Groups>
void SumRuns(const float* coeffs, const PlanarInputs<R>& x, int n, int* i, int* produced,
             T_ComplexFloat* out) {
  constexpr int kRun = Groups * sizeof(Lanes) / sizeof(float);
  for (; *i + (kRun - 1) * R < n; *i += kRun * R, *produced += kRun)
    SumOutputsSideBySide<Lanes, R, Q, Groups>(coeffs, x, (*i + kHistory) / R, out + *produced);
}

template <typename Lanes, int R, int Q>
void SumAllRuns(const float* coeffs, const PlanarInputs<R>& x, int n, int* i, int* produced,
                T_ComplexFloat* out) {
  SumRuns<Lanes, R, Q, 4>(coeffs, x, n, i, produced, out);
  SumRuns<Lanes, R, Q, 1>(coeffs, x, n, i, produced, out);
}

template <typename Lanes, int R>
int SumStageOf(const T_DecimatorStage& stage, const T_ComplexFloat* x, int n, T_ComplexFloat* out) {
  constexpr int kLanes = sizeof(Lanes) / sizeof(float);
  int produced = 0;
  int i = R - 1 - stage.Count;  // input that completes the block's first output
  if (i + (kLanes - 1) * R < n) {
    const PlanarInputs<R> planar(x, n);
    const int phase = (i + kHistory) % R;
    if (phase == 0) SumAllRuns<Lanes, R, 0>(stage.Coeffs, planar, n, &i, &produced, out);
    if (phase == 1) SumAllRuns<Lanes, R, 1>(stage.Coeffs, planar, n, &i, &produced, out);
    if (R == 3 && phase == 2)
      SumAllRuns<Lanes, R, R - 1>(stage.Coeffs, planar, n, &i, &produced, out);
  }
  for (; i < n; i += R) SumOutput(stage.Coeffs, x + i, out + produced++);
  return produced;
}

template <typename Lanes>
int SumStage(const T_DecimatorStage& stage, const T_ComplexFloat* x, int n, T_ComplexFloat* out) {
  return stage.Ratio == 2 ? SumStageOf<Lanes, 2>(stage, x, n, out)
                          : SumStageOf<Lanes, 3>(stage, x, n, out);
}

}  // namespace
