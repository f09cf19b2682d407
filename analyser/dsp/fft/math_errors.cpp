#include "analyser/dsp/fft/math_errors.h"

#include <atomic>
#include <cmath>
#include <cstring>

namespace {

std::atomic<int> g_mathErrors{0};

// A NaN or infinite result from finite arguments is a domain, pole or overflow error; NaN or
// infinite arguments pass through as they are.
double Checked(const char* function, double result, double x, double y = 0) {
  if (std::isfinite(result) || !std::isfinite(x) || !std::isfinite(y)) return result;
  return SoundMaths_MathError(function);
}

}  // namespace

double SoundMaths_MathError(const char* function) {
  g_mathErrors.fetch_add(1, std::memory_order_relaxed);
  return std::strncmp(function, "log1", 4) == 0 ? -100.0 : 0.0;
}

int SoundMaths_GetMathErrorCount() { return g_mathErrors.load(std::memory_order_relaxed); }

double SafeLog10(double x) { return Checked("log10", std::log10(x), x); }
double SafeLog(double x) { return Checked("log", std::log(x), x); }
double SafeSqrt(double x) { return Checked("sqrt", std::sqrt(x), x); }
double SafePow(double x, double y) { return Checked("pow", std::pow(x, y), x, y); }
double SafeExp(double x) { return Checked("exp", std::exp(x), x); }
