// What the scope shows of the pulse detector: the captured waveform and the channels chosen by
// the scope option. The window calls the accessors while it holds PlotLock.
#include <algorithm>
#include <cstring>

#include "analyser/common/units.h"
#include "analyser/receivers/calibration/pulse_det.h"

namespace {

constexpr int kInterpolatedPoints = 60;
constexpr int kKernelPoints = PULSEDET_KERNEL - 1;

// An unknown option falls back to the interpolated signal, so the switches below need no error
// branch.
int OptionOf(const T_PulseDet* det) {
  const int option = det->ScopeOption;
  return option < 0 || option > PULSEDET_SCOPE_SYNCD_PROCESSED ? PULSEDET_SCOPE_INTERPOLATED
                                                               : option;
}

}  // namespace

void PulseDet_CapturePlot(T_PulseDet* det) {
  // While the window holds the lock, the capture is skipped and the previous plot stays; the
  // caller does not wait.
  std::unique_lock<std::mutex> guard(det->PlotLock, std::try_to_lock);
  if (!guard.owns_lock() || det->PlotBuffer == nullptr) return;
  const int count = std::min(det->BufferCount, det->BufferLength);
  std::memcpy(det->PlotBuffer, det->WaveBuffer, sizeof(float) * count);
  det->PlotCount = count;
  // The pulse index is taken together with the waveform under the same lock, because it is the
  // zero of the x axis for the synchronised plots.
  det->PlotPulseIndex = det->PulseIndex;
  // Changes of up to 0.001 are ignored, so the x range derived from this width does not jitter
  // from capture to capture.
  if (std::abs(det->PlotPulseWidth - det->PulseWidth) > 0.001)
    det->PlotPulseWidth = det->PulseWidth;
}

const char* PulseDet_ScopeChannelName(int option) {
  static const char* const kNames[] = {"Interpolated PPS signal", "Filter Kernel (impulse resp.)",
                                       "Raw Input Pulse (PPS)", "Sync'd Input Waveform",
                                       "Sync'd Processed Waveform"};
  return option >= 0 && option <= PULSEDET_SCOPE_SYNCD_PROCESSED ? kNames[option] : "---";
}

int PulseDet_ScopeNumPoints(const T_PulseDet* det) {
  switch (OptionOf(det)) {
    case PULSEDET_SCOPE_INTERPOLATED:
      return kInterpolatedPoints;
    case PULSEDET_SCOPE_KERNEL:
      return kKernelPoints;
    case PULSEDET_SCOPE_RAW_PULSE:
      return PULSEDET_SEGMENT;
    default:
      // This is the full length even when fewer points were captured; PulseDet_ScopeValue gives
      // PULSEDET_NO_VALUE for the rest.
      return det->BufferLength;
  }
}

double PulseDet_ScopeIndexToX(const T_PulseDet* det, double index, int* unit) {
  *unit = UNIT_s;
  const double sp = det->SamplePeriod;
  switch (OptionOf(det)) {
    case PULSEDET_SCOPE_INTERPOLATED:
      // Interpolated points lie a quarter of a sample apart: with the edge at 30, index 34 is one
      // sample period after it.
      return (index - det->Scope.EdgePosition) * sp / 4.0;
    case PULSEDET_SCOPE_KERNEL:
      *unit = 0;
      return index;
    case PULSEDET_SCOPE_RAW_PULSE:
      return (index - PULSEDET_SEGMENT / 2) * sp;
    default:
      return (index - det->PlotPulseIndex) * sp;
  }
}

double PulseDet_ScopeXToIndex(const T_PulseDet* det, double x) {
  const double sp = det->SamplePeriod;
  // Protects the divisions below, also against NaN. The kernel option gets 0 here too, although it
  // does not use the period.
  if (!(sp > 0.0)) return 0.0;
  switch (OptionOf(det)) {
    case PULSEDET_SCOPE_INTERPOLATED:
      return x * 4.0 / sp + det->Scope.EdgePosition;
    case PULSEDET_SCOPE_KERNEL:
      return x;
    case PULSEDET_SCOPE_RAW_PULSE:
      return x / sp + PULSEDET_SEGMENT / 2;
    default:
      return x / sp + det->PlotPulseIndex;
  }
}

void PulseDet_ScopeYRange(const T_PulseDet* det, double* min, double* max, int* divisions) {
  *divisions = -1;
  switch (OptionOf(det)) {
    case PULSEDET_SCOPE_INTERPOLATED:
      *min = -1.1, *max = 1.1;
      return;
    case PULSEDET_SCOPE_KERNEL:
      *min = det->KernelMin, *max = det->KernelMax;
      return;
    default:
      *min = -1.0, *max = 1.0;
  }
}

void PulseDet_ScopeXRange(const T_PulseDet* det, double* min, double* max, int* unit) {
  *unit = UNIT_s;
  const double sp = det->SamplePeriod;
  switch (OptionOf(det)) {
    case PULSEDET_SCOPE_INTERPOLATED:
      *min = -7.5 * sp, *max = 7.5 * sp;
      return;
    case PULSEDET_SCOPE_KERNEL:
      *unit = 0;
      *min = 0.0, *max = kKernelPoints;
      return;
    case PULSEDET_SCOPE_RAW_PULSE:
      *min = -(PULSEDET_SEGMENT / 2) * sp, *max = (PULSEDET_SEGMENT / 2) * sp;
      return;
    // The view spans 1.01 pulse periods and ends one pulse width after the pulse: width 0.1 and
    // period 1 give -0.91 to 0.1.
    default:
      *min = det->PlotPulseWidth - 1.01 * det->PulsePeriod;
      *max = det->PlotPulseWidth;
  }
}

double PulseDet_ScopeValue(const T_PulseDet* det, int i) {
  switch (OptionOf(det)) {
    case PULSEDET_SCOPE_INTERPOLATED:
      return i >= 0 && i < PULSEDET_INTERPOLATED ? det->Scope.Interpolated[i] : PULSEDET_NO_VALUE;
    case PULSEDET_SCOPE_KERNEL:
      return i >= 0 && i < kKernelPoints ? det->Kernel[i] : PULSEDET_NO_VALUE;
    case PULSEDET_SCOPE_RAW_PULSE:
      return i >= 0 && i < PULSEDET_SEGMENT ? det->Scope.Segment[i] : PULSEDET_NO_VALUE;
    default:
      // PlotCount dates from the last capture, so the index is checked against the present buffer
      // length as well.
      return det->PlotBuffer != nullptr && i >= 0 && i < det->PlotCount && i < det->BufferLength
                 ? det->PlotBuffer[i]
                 : PULSEDET_NO_VALUE;
  }
}
