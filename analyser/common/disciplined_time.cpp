// The disciplined time scale of the clock module (clock.h): the sound thread steers a correction
// so that its sample-based time stamps follow the system clock.
#include "analyser/common/clock.h"

#include <cmath>

namespace {

constexpr double kIntegratorLimit = 50.0;
constexpr double kSteeringRange_s = 5.0;  // beyond it the correction jumps
constexpr double kJumpRange_s = 120.0;    // beyond it the error is left alone
constexpr double kIntegralGain = 0.001;
constexpr double kProportionalGain = 0.03;

}  // namespace

void TIM_SetReferenceTime(double offset) {
  TIM_DiscOffset = offset;
  TIM_DiscCorrection = 0.0;
}

double TIM_ToDisciplinedTime(double t) {
  return t + TIM_DiscOffset.load() + TIM_DiscCorrection.load();
}

double TIM_FromDisciplinedTime(double t) {
  return t - TIM_DiscOffset.load() - TIM_DiscCorrection.load();
}

int64_t TIM_TimeToCounterTicks(double t) {
  double ticks =
      (TIM_ToDisciplinedTime(t) - TIM_UtcAtCounterZero.load()) / TIM_CounterPeriod_sec.load();
  // Beyond the range of int64_t there is no counter value to give.
  if (!(std::fabs(ticks) < 9.2e18)) return 0;
  return static_cast<int64_t>(ticks);
}

void TIM_DisciplineClock(double referenceUtc, double localStamp) {
  if (TIM_DiscOffset.load() <= 0.0) TIM_DiscOffset = referenceUtc;
  double correction = TIM_DiscCorrection.load();
  double error = referenceUtc - (localStamp + TIM_DiscOffset.load() + correction);
  double dt = referenceUtc - TIM_State.previousReference;
  TIM_State.previousReference = referenceUtc;
  if (TIM_PrimaryTimeSource.load() == 0) {
    TIM_DiscIntegrator = 0.0;
  } else {
    double integrator = TIM_DiscIntegrator.load() + error * dt;
    integrator = std::fmax(-kIntegratorLimit, std::fmin(kIntegratorLimit, integrator));
    if (error < -kSteeringRange_s || error > kSteeringRange_s) {
      integrator = 0.0;
      if (error >= -kJumpRange_s && error <= kJumpRange_s) correction += error;
    } else {
      correction += kIntegralGain * integrator * dt;
      correction += kProportionalGain * error * dt;
    }
    TIM_DiscIntegrator = integrator;
    TIM_DiscCorrection = correction;
  }
  TIM_DiscLastError = error;
}
