/*
 * Tests the FFT against hand-worked transforms and against FFTW, and the complex functions against
 * known values and identities. The small cases fix the sign convention and the treatment of odd
 * sizes; the FFTW run measures accuracy on a long input. ExpectNear serves the small cases and the
 * functions, while the FFTW comparison subtracts in long double.
 */
#include "ks_math.h"

#include <fftw3.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <random>
#include <stdexcept>
#include <vector>

namespace qvt {
namespace {

constexpr long double Pi = std::numbers::pi_v<long double>;

// Both sides are rounded to double before comparison. Near 1 doubles lie about 2e-16 apart, so a
// tolerance of 1e-18 there demands the same double; it leaves room only for results close to 0. A
// tolerance of 0 demands equality throughout.
void ExpectNear(const TksComplex& Got, const TksComplex& Want, long double Tolerance,
                const char* What) {
  EXPECT_NEAR(static_cast<double>(Got.Re), static_cast<double>(Want.Re), Tolerance) << What;
  EXPECT_NEAR(static_cast<double>(Got.Im), static_cast<double>(Want.Im), Tolerance) << What;
}

TEST(QvtComplexFFT, SmallTransforms) {
  struct Case {
    const char* Name;
    std::vector<TksComplex> In;
    int32_t Sign;
    std::vector<TksComplex> Out;
  };
  // This input turns by -1/8 per sample. The positive exponent cancels the turn at k = 1, so all
  // eight terms add up to 8 there; the negative one does so at k = 7, since 1 + 7 is a full turn.
  std::vector<TksComplex> rotating;
  for (int n = 0; n < 8; ++n)
    rotating.push_back({std::cos(-2 * Pi * n / 8), std::sin(-2 * Pi * n / 8)});
  std::vector<TksComplex> at1(8), at7(8);
  at1[1] = 8;
  at7[7] = 8;
  // The 1 2 3 4 rows can be checked by hand: with the negative exponent X[1] = 1 - 2i - 3 + 4i =
  // -2 + 2i. Changing the sign conjugates the result because the input is real.
  const std::vector<Case> cases = {
      {"impulse", {1, 0, 0, 0, 0, 0, 0, 0}, 0, std::vector<TksComplex>(8, TksComplex(1))},
      {"e^(-2πin/8), positive exponent", rotating, 0, at1},
      {"e^(-2πin/8), negative exponent", rotating, -1, at7},
      {"1 2 3 4, negative exponent", {1, 2, 3, 4}, -1, {10, {-2, 2}, -2, {-2, -2}}},
      {"1 2 3 4, positive exponent", {1, 2, 3, 4}, 0, {10, {-2, -2}, -2, {-2, 2}}},
      {"one point", {{3, -4}}, 0, {{3, -4}}},
  };
  for (const Case& c : cases) {
    std::vector<TksComplex> data = c.In;
    ComplexFFT(data.data(), static_cast<int32_t>(data.size()), c.Sign);
    for (size_t k = 0; k < data.size(); ++k) ExpectNear(data[k], c.Out[k], 1e-15L, c.Name);
  }
  std::vector<TksComplex> untouched = {1, 2};
  ComplexFFT(untouched.data(), 0, 0);
  ComplexFFT(untouched.data(), -4, 0);
  EXPECT_EQ(untouched[0], TksComplex(1));
  EXPECT_EQ(untouched[1], TksComplex(2));
  // The size is refused before any element is touched, so the two-entry vector is enough.
  EXPECT_THROW(ComplexFFT(untouched.data(), MaxFFTSize * 2, 0), std::out_of_range);
}

// 16384 random points against FFTW's long-double transform, both directions.
TEST(QvtComplexFFT, AgreesWithFftwLongDouble) {
  constexpr int N = 16384;
  // The fixed seed repeats the same points on each run, so a change in the error comes from the
  // code and not from the input.
  std::mt19937_64 random(20310309);
  std::uniform_real_distribution<double> value(-1, 1);
  std::vector<TksComplex> input(N);
  for (auto& x : input) x = {value(random), value(random)};
  // Sign 0 stands for the positive exponent, which is FFTW_BACKWARD. Neither transform scales its
  // result, so the outputs compare directly.
  for (const int32_t sign : {0, -1}) {
    std::vector<TksComplex> ours = input;
    ComplexFFT(ours.data(), N, sign);
    fftwl_complex* in = fftwl_alloc_complex(N);
    fftwl_complex* out = fftwl_alloc_complex(N);
    fftwl_plan plan =
        fftwl_plan_dft_1d(N, in, out, sign >= 0 ? FFTW_BACKWARD : FFTW_FORWARD, FFTW_ESTIMATE);
    // Filled after planning, because FFTW planning may overwrite the arrays under flags other than
    // FFTW_ESTIMATE.
    for (int i = 0; i < N; ++i) {
      in[i][0] = input[i].Re;
      in[i][1] = input[i].Im;
    }
    fftwl_execute(plan);
    // Two measures: the root of the summed squares judges the whole spectrum, while the largest
    // single error shows one bad bin that the sum could hide.
    long double errorSquares = 0, normSquares = 0, largestError = 0, largest = 0;
    for (int k = 0; k < N; ++k) {
      const long double dr = ours[k].Re - out[k][0], di = ours[k].Im - out[k][1];
      errorSquares += dr * dr + di * di;
      normSquares += out[k][0] * out[k][0] + out[k][1] * out[k][1];
      largestError = std::max(largestError, std::hypot(dr, di));
      largest = std::max(largest, std::hypot(out[k][0], out[k][1]));
    }
    fftwl_destroy_plan(plan);
    fftwl_free(in);
    fftwl_free(out);
    const long double relative = std::sqrt(errorSquares / normSquares);
    EXPECT_LT(relative, 1e-15L) << "sign " << sign;
    EXPECT_LT(largestError / largest, 1e-15L) << "sign " << sign;
    char figure[32];
    std::snprintf(figure, sizeof figure, "%.3g", static_cast<double>(relative));
    // Each sign has its own key, as a second value under the same key would replace the first in
    // the test report.
    RecordProperty(sign >= 0 ? "relative_error_positive" : "relative_error_negative", figure);
  }
}

TEST(QvtComplexArithmetic, OperatorsAndFunctions) {
  const TksComplex a{3, -4}, b{-1.5L, 2};
  ExpectNear(a + b, {1.5L, -2}, 0, "sum");
  ExpectNear(a - b, {4.5L, -6}, 0, "difference");
  // Worked out: 3·(-1.5) - (-4)·2 = 3.5 and 3·2 + (-1.5)·(-4) = 12.
  ExpectNear(a * b, {3.5L, 12}, 1e-18L, "product");
  ExpectNear((a * b) / b, a, 1e-18L, "quotient");
  ExpectNear(-a, {-3, 4}, 0, "negation");
  EXPECT_TRUE(a == TksComplex(3, -4));
  EXPECT_TRUE(a != TksComplex(3, 4));
  EXPECT_THROW(a / TksComplex(0, 0), std::domain_error);
  TksComplex c;
  c.Assign(1, 2);
  EXPECT_EQ(c, TksComplex(1, 2));
  EXPECT_DOUBLE_EQ(static_cast<double>(Abs(a)), 5.0);
  EXPECT_DOUBLE_EQ(static_cast<double>(Phase({-1, 0})), std::numbers::pi);
  EXPECT_DOUBLE_EQ(static_cast<double>(Phase({0, -1})), -std::numbers::pi / 2);
  ExpectNear(Sqr(a), {-7, -24}, 0, "square");
  // The principal root; an imaginary part of -0 counts as not negative.
  ExpectNear(Sqrt({-4, 0}), {0, 2}, 1e-18L, "root of -4");
  ExpectNear(Sqrt({-4, -0.0L}), {0, 2}, 1e-18L, "root of -4 - 0i");
  ExpectNear(Sqrt({0, 0}), {0, 0}, 0, "root of 0");
  // Takes the branch for a negative real part with a negative imaginary part, where the root's
  // imaginary part must be negative too.
  ExpectNear(Sqrt({-3, -4}), {1, -2}, 1e-18L, "root of -3 - 4i");
  ExpectNear(Sqrt({3, 4}), {2, 1}, 1e-18L, "root of 3 + 4i");
  // Pi is itself rounded, so the sine is tiny but not 0 and needs the tolerance.
  ExpectNear(Exp({0, Pi}), {-1, 0}, 1e-18L, "e^(iπ)");
  ExpectNear(Exp(Ln(b)), b, 1e-17L, "exp of ln");
  const TksComplex s = Sin(b), co = Cos(b);
  // Looser than the others: with Im = 2 the two squares have a modulus of about 14 and cancel down
  // to 1, which magnifies rounding.
  ExpectNear(s * s + co * co, 1, 1e-16L, "sin² + cos²");
  ExpectNear(Tan(b), s / co, 1e-16L, "tan = sin / cos");
  ExpectNear(Sin({0.5L, 0}), std::sin(0.5L), 1e-18L, "real sine");
}

}  // namespace
}  // namespace qvt
