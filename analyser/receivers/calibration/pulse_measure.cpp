// Measuring one pulse: the segment around it interpolated to four times the sample rate, the edge
// found to a fraction of a point (by the centroid of the edge's slope, or by the zero crossing),
// the rate since the previous edge, its average, and the reference time of the edge.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "analyser/common/unit_format.h"
#include "analyser/receivers/calibration/catmull_rom.h"
#include "analyser/receivers/calibration/pulse_det_internal.h"
#include "analyser/receivers/calibration/pulse_messages.h"

namespace {

constexpr int kHalfSegment = PULSEDET_SEGMENT / 2;
constexpr int kPoints = PULSEDET_INTERPOLATED;
constexpr double kMaxDrift = 0.025;  // Hz/s
// Where the zero crossing of an edge is looked for: wherever the extremes on both sides of it
// still fit (7 points before, 8 after). The threshold crossing that marks PulseIndex (point 32)
// comes a few samples after a fast edge, as the filtered signal needs them to reach 90 % of its
// peak, so the edge itself lies up to about 5 samples (20 points) before it.
constexpr int kFirstCrossing = 9;
constexpr int kLastCrossing = kPoints - 9;

// y at a fractional point index, by Catmull-Rom between the neighbouring points.
double InterpolateAt(const float* y, double s) {
  int i = static_cast<int>(std::floor(s));
  i = std::clamp(i, 0, kPoints - 2);
  const double t = s - i;
  const double p0 = y[std::max(i - 1, 0)], p3 = y[std::min(i + 2, kPoints - 1)];
  return CatmullRom(p0, y[i], y[i + 1], p3, t);
}

// The extreme of the cubic through points m-1 .. m+2 within m .. m+1 (t = 0 .. 1): where its
// derivative vanishes; false when that lies outside -0.2 .. 1.2.
bool RefineExtreme(const float* y, int m, double* value) {
  if (m < 1 || m + 2 >= kPoints) return false;
  const double p0 = y[m - 1], p1 = y[m], p2 = y[m + 1], p3 = y[m + 2];
  // Derivative of the Catmull-Rom cubic: a t^2 + b t + c.
  const double a = 1.5 * (-p0 + 3.0 * p1 - 3.0 * p2 + p3);
  const double b = (2.0 * p0 - 5.0 * p1 + 4.0 * p2 - p3);
  const double c = 0.5 * (-p0 + p2);
  double t = -1.0;
  if (std::fabs(a) < 1e-12) {
    if (std::fabs(b) > 1e-12) t = -c / b;
  } else {
    const double disc = b * b - 4.0 * a * c;
    if (disc >= 0.0) {
      const double r1 = (-b + std::sqrt(disc)) / (2.0 * a), r2 = (-b - std::sqrt(disc)) / (2.0 * a);
      t = std::fabs(r1 - 0.5) < std::fabs(r2 - 0.5) ? r1 : r2;
    }
  }
  if (!(t >= -0.2 && t <= 1.2)) return false;
  *value = CatmullRom(p0, p1, p2, p3, t);
  return true;
}

// The interval m .. m+1 that holds the extreme near point `at` (a larger neighbour on the right
// puts it right of the point).
int ExtremeInterval(const float* y, int at, bool maximum) {
  const int left = std::max(at - 1, 0), right = std::min(at + 1, kPoints - 1);
  const bool rightSide = maximum ? y[right] > y[left] : y[right] < y[left];
  return rightSide ? at : at - 1;
}

// The centre of the largest peak of y: the centroid between its zero crossings.
bool Centroid(const float* y, double* centre) {
  int peak = 0;
  for (int i = 1; i < kPoints; ++i)
    if (y[i] > y[peak]) peak = i;
  if (peak == 0) {
    PulseDet_Log(0, "No 'center' peak found in interpolated sync pulse.");
    return false;
  }
  const double level[2] = {0.0, 0.01 * y[peak]};
  int lo = -1, hi = -1;
  double xl = 0.0, xh = 0.0;
  for (double threshold : level) {
    if (lo < 0) {
      for (int i = peak - 1; i >= 0; --i)
        if (y[i] <= threshold) {
          lo = i;
          xl = i + (threshold - y[i]) / (y[i + 1] - y[i]);
          break;
        }
    }
    if (hi < 0) {
      for (int i = peak + 1; i < kPoints; ++i)
        if (y[i] <= threshold) {
          hi = i;
          xh = i - (threshold - y[i]) / (y[i - 1] - y[i]);
          break;
        }
    }
  }
  if (lo < 0 || hi < 0) {
    PulseDet_Log(0, "Interpolated sync pulse too wide.");
    return false;
  }
  if (!(xh > xl)) {
    PulseDet_Log(0, "No zero-crossing in interpolated sync pulse.");
    return false;
  }
  const double step = 0.5 * (xh - xl) / (hi - lo);
  double sum = 0.0, weighted = 0.0;
  for (double s = xl; s <= xh; s += step) {
    const double v = InterpolateAt(y, s);
    sum += v;
    weighted += s * v;
  }
  *centre = sum > 0.0 ? weighted / sum : 0.5 * (xl + xh);
  return true;
}

// The edge of a normal pulse: around the first zero crossing between points 16 and 48.
bool EdgeByZeroCrossing(T_PulseDet* det, float* y, double* edge) {
  T_PulseDetState& d = *det;
  double z = -1.0;
  for (int i = kFirstCrossing; i < kLastCrossing && z < 0.0; ++i)
    if ((y[i] <= 0.0f) != (y[i + 1] <= 0.0f)) z = i + y[i] / (y[i] - y[i + 1]);
  int lose = PULSEDET_DEBUG_LOSE_PULSE;
  if (det->DebugRequest.compare_exchange_strong(lose, PULSEDET_DEBUG_NONE)) z = -1.0;
  if (z < 0.0) {
    PulseDet_Log(d.ChunkTime, "PulseDet: Bad zero-crossing");
    return false;
  }
  const int iz = static_cast<int>(z);
  if (z < 9.0) {
    PulseDet_Log(d.ChunkTime, "PPS zero-crossing too early");
    return false;
  }
  if (iz + 8 > kPoints - 1) {
    PulseDet_Log(d.ChunkTime, "PPS zero-crossing too late");
    return false;
  }
  int lowest = iz - 6, highest = iz + 1;
  for (int i = iz - 6; i <= iz; ++i)
    if (y[i] < y[lowest]) lowest = i;
  for (int i = iz + 1; i <= iz + 7; ++i)
    if (y[i] > y[highest]) highest = i;
  double minimum = 0.0, maximum = 0.0;
  if (!RefineExtreme(y, ExtremeInterval(y, lowest, false), &minimum) ||
      !RefineExtreme(y, ExtremeInterval(y, highest, true), &maximum)) {
    PulseDet_Log(d.ChunkTime, "PPS zero-crossing too flat");
    return false;
  }
  const float middle = static_cast<float>(0.5 * (minimum + maximum));
  for (int i = 0; i < kPoints; ++i) y[i] -= middle;
  if (!d.AlternativeAlgorithm) {
    for (int i = kPoints - 1; i > 0; --i) y[i] = 4.0f * (y[i] - y[i - 1]);
    y[0] = 0.0f;
    return Centroid(y, edge);
  }
  double mu = 0.0;
  const bool found = CatmullRomRoot(y[iz - 1], y[iz], y[iz + 1], y[iz + 2], &mu);
  *edge = iz + (found ? mu : 0.5);
  if (!found || std::fabs(*edge - z) >= 1.2) {
    PulseDet_Log(d.ChunkTime, "Pulse interpolation failed, zero crossing at idx %.2lf, mu=%.2lf", z,
                 mu);
    return false;
  }
  return true;
}

void Interpolate(T_PulseDetState& d, int start) {
  double mean = 0.0;
  for (int i = 0; i < PULSEDET_SEGMENT; ++i) {
    d.PulseSegment[i] = d.WaveBuffer[start + i];
    mean += d.PulseSegment[i];
  }
  mean /= PULSEDET_SEGMENT;
  const float gain = d.PolarityInverted ? -4.0f : 4.0f;
  std::memset(d.Upsampled, 0, sizeof d.Upsampled);
  for (int i = 0; i < PULSEDET_SEGMENT; ++i) {
    d.Upsampled[4 * i] = gain * static_cast<float>(d.PulseSegment[i] - mean);
  }
  for (int i = 0; i < kPoints; ++i) {
    double sum = 0.0;
    // Only every fourth upsampled value is not zero.
    for (int k = (4 - i % 4) % 4; k < PULSEDET_KERNEL; k += 4)
      sum += d.Upsampled[i + k] * d.Kernel[k];
    d.Interpolated[i] = static_cast<float>(sum);
  }
  d.InterpolatedTime = d.SegmentTime;
}

void AverageRate(T_PulseDetState& d, double rate) {
  if (d.RateHistoryCount == PULSEDET_RATE_HISTORY) {
    std::memmove(d.RateHistory, d.RateHistory + 1, sizeof(double) * (PULSEDET_RATE_HISTORY - 1));
    --d.RateHistoryCount;
  }
  d.RateHistory[d.RateHistoryCount++] = rate;
  const int n = std::min(std::max(d.RateAverages, 2), d.RateHistoryCount);
  double sum = 0.0;
  for (int i = d.RateHistoryCount - n; i < d.RateHistoryCount; ++i) sum += d.RateHistory[i];
  const double previous = d.AveragedRate;
  d.AveragedRate = sum / n;
  d.RateDrift = (previous - d.AveragedRate) / d.PulsePeriod;
  if (std::fabs(d.RateDrift) > kMaxDrift) {
    if (!d.DriftFlag)
      PulseDet_Log(d.ChunkTime, "PulseDet: Excessive SR drift (%.3lf Hz\xB2)", d.RateDrift);
    d.RateDrift = 0.0;
    d.DriftFlag = 1;
  } else {
    d.DriftFlag = 0;
  }
  if (d.RateHistoryCount < 2) return;
  double mean = 0.0;
  for (int i = 0; i < d.RateHistoryCount; ++i) mean += d.RateHistory[i];
  mean /= d.RateHistoryCount;
  double squares = 0.0;
  for (int i = 0; i < d.RateHistoryCount; ++i)
    squares += (d.RateHistory[i] - mean) * (d.RateHistory[i] - mean);
  d.RateMean = mean;
  d.RateStdDev = std::sqrt(squares / d.RateHistoryCount);
}

double GoodSeconds(const T_PulseDetState& d) {
  return d.GoodSince > 0.0 ? static_cast<double>(d.RunningTime) - d.GoodSince : 0.0;
}

// The whole second of the edge and the time of the reference sample next to it.
void SetReference(T_PulseDetState& d, double edge) {
  const double offset = (edge - 32.0) / 4.0;  // the edge in samples from PulseIndex
  const double whole = std::trunc(offset);
  d.RefIndex = d.PulseIndex + d.BufferShift + static_cast<int64_t>(whole);
  const long double p = d.PulsePeriod;
  long double n;
  if (d.BitPeriod > 0.0) {
    const long double periods = std::nearbyint((d.RefIndex - d.NmeaIndex) / (d.AveragedRate * p));
    n = std::nearbyint((d.NmeaTime + periods * p) / p);
  } else {
    n = std::trunc((d.ChunkTime + p / 2) / p);
  }
  d.RefTime = n * p - (offset - whole) / d.MeasuredRate;
}

void WriteInfoLines(T_PulseDetState& d) {
  char deviation[24];
  UTL_FormatValueWithUnit(deviation, 12, 4 | UNIT_FORMAT_BLANK, UNIT_s,
                          d.RateStdDev * d.SamplePeriod);
  std::snprintf(d.InfoLines[0], sizeof d.InfoLines[0],
                "GPS-Pulse: tH=%5.1lfms ampl: +%d%% %d%% NMEA: %d%%", d.PulseWidth * 1000.0,
                static_cast<int>(d.PeakMax * 100.0f), static_cast<int>(d.PeakMin * 100.0f),
                static_cast<int>(d.NmeaAmplitude * 100.0f));
  std::snprintf(d.InfoLines[1], sizeof d.InfoLines[1], "SR= %6.3lf Hz; Mean%d=%8.5lf Hz",
                d.MeasuredRate, d.RateHistoryCount, d.RateMean);
  std::snprintf(d.InfoLines[2], sizeof d.InfoLines[2], "StdDev%d=%8.5lf Hz ~~ %s/second",
                d.RateHistoryCount, d.RateStdDev, deviation);
  std::snprintf(d.InfoLines[3], sizeof d.InfoLines[3], "System - GPS time: %5.1lf ms",
                d.SystemMinusGps * 1000.0);
}

bool Measure(T_PulseDet* det) {
  T_PulseDetState& d = *det;
  const int start = d.PulseIndex - kHalfSegment;
  if (start < 0 || start > d.BufferCount - PULSEDET_SEGMENT) return false;
  d.SegmentTime = d.WaveBufferTime + start / static_cast<long double>(d.AveragedRate);
  Interpolate(d, start);
  float y[kPoints];
  std::memcpy(y, d.Interpolated, sizeof y);
  const bool shortMode = d.PulseWidthSetting > 0.0 && d.PulseWidthSetting < 2.0 * d.SamplePeriod;
  double edge = 0.0;
  if (!(shortMode ? Centroid(y, &edge) : EdgeByZeroCrossing(det, y, &edge))) return false;
  // The coarse distance and the previous edge move together: after a pulse whose edge was not
  // found the next distance spans two periods and is rejected, as for a missing pulse.
  const int64_t pulse = d.PulseIndex + d.BufferShift;
  const int64_t coarse = pulse - d.LastPulseIndex;
  d.LastPulseIndex = pulse;
  d.EdgePosition = edge;
  const double rate = (coarse + (edge - d.PrevEdgePosition) / 4.0) / d.PulsePeriod;
  d.PrevEdgePosition = edge;
  d.MeasuredRate = rate;
  const double ppm = (rate * d.SamplePeriod - 1.0) * 1e6;
  if (std::fabs(ppm) > d.MaxOffset_ppm) {
    const double good = GoodSeconds(d);
    if (!d.RateOffFlag && good >= 10.0 && good <= 100.0)
      PulseDet_Log(d.ChunkTime, "PulseDet: Measured SR off by %.2lf ppm", ppm);
    d.RateOffFlag = 1;
    return false;
  }
  d.RateOffFlag = 0;
  AverageRate(d, rate);
  SetReference(d, edge);
  WriteInfoLines(d);
  return true;
}

}  // namespace

bool PulseDet_MeasurePulse(T_PulseDet* det) {
  const bool ok = Measure(det);
  if (!ok) ++det->BadPulseCount;
  det->ScopePending = 1;
  return ok;
}

void PulseDet_PublishScope(T_PulseDet* det) {
  std::unique_lock<std::mutex> guard(det->PlotLock, std::try_to_lock);
  if (!guard.owns_lock()) {
    det->ScopePending = 1;
    return;
  }
  std::memcpy(det->Scope.Interpolated, det->Interpolated, sizeof det->Scope.Interpolated);
  std::memcpy(det->Scope.Segment, det->PulseSegment, sizeof det->Scope.Segment);
  det->Scope.EdgePosition = det->EdgePosition;
  det->ScopePending = 0;
}
