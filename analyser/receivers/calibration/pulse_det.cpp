// The pulse detector's life cycle and its per-sample path: the waveform buffer, the filters, the
// thresholds, the edge search, the evaluation after each pulse and the time stamps at the end of
// each block.
#include "analyser/receivers/calibration/pulse_det.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "analyser/common/calendar.h"
#include "analyser/common/clock.h"
#include "analyser/common/tracked_heap.h"
#include "analyser/receivers/calibration/pulse_det_internal.h"
#include "analyser/receivers/calibration/pulse_messages.h"
#include "analyser/receivers/gps/gps_decoder.h"

namespace {

// Finds the pulses in a stream of sample blocks and gives the blocks the rate and time derived
// from them. PulseDet scales a block and passes it sample by sample to ProcessSample, which fills
// the waveform buffer, filters, and searches for a pulse; a countdown then starts Evaluate, which
// dates the pulse and has it measured. EndOfBlock stamps the block from the last measured edge.
// Positions inside the buffer shift when old samples are dropped, whereas RefIndex,
// SamplesProcessed and BufferShift count from PulseDet_Init, which has to run before the first
// block.
constexpr double kHighPassSeconds = 0.001;
// PulseDet refuses longer periods, and also the period of 0 that a reference frequency of 0 gives.
constexpr double kMaxPulsePeriod = 120.0;
// A little more than one period of a pulse per second: 52800 samples at 48000 S/s.
constexpr double kBufferSeconds = 1.1;
constexpr double kMaxAge = 2.5;  // s beyond one period that the last edge still stamps blocks
constexpr uint32_t kStampFlags = CHUNK_INFO_RATE_VALID | CHUNK_INFO_RATE_PRECISE |
                                 CHUNK_INFO_TIME_VALID | CHUNK_INFO_TIME_PRECISE;

// The lock keeps a reader of the plot from using a buffer while it is freed. With the length at 0,
// PulseDet returns at once.
void FreeBuffers(T_PulseDet* det) {
  std::lock_guard<std::mutex> guard(det->PlotLock);
  UTL_free(det->WaveBuffer);
  UTL_free(det->SerialBuffer);
  UTL_free(det->PlotBuffer);
  det->WaveBuffer = det->SerialBuffer = det->PlotBuffer = nullptr;
  det->BufferLength = det->BufferCount = det->PlotCount = 0;
}

bool AllocateBuffers(T_PulseDet* det, int length) {
  const int bytes = length * static_cast<int>(sizeof(float));
  auto* wave = static_cast<float*>(UTL_NamedMalloc("GPSdec", bytes));
  auto* serial = static_cast<float*>(UTL_NamedMalloc("GPSrxd", bytes));
  auto* plot = static_cast<float*>(UTL_NamedMalloc("GPSplt", bytes));
  // The lock is taken just to publish the pointers. They are stored even when one allocation
  // failed, so that the caller can release the others with FreeBuffers; the length then stays 0.
  std::lock_guard<std::mutex> guard(det->PlotLock);
  det->WaveBuffer = wave;
  det->SerialBuffer = serial;
  det->PlotBuffer = plot;
  if (wave == nullptr || serial == nullptr || plot == nullptr) return false;
  std::memset(plot, 0, bytes);
  det->BufferLength = length;
  return true;
}

// A windowed sinc of 2001 taps with its cut-off at 0.125 of the upsampled rate, unity gain.
void BuildKernel(T_PulseDetState& d) {
  constexpr double kCutoff = 0.125;
  constexpr int kMiddle = (PULSEDET_KERNEL - 1) / 2;
  double sum = 0.0;
  double taps[PULSEDET_KERNEL];
  for (int k = 0; k < PULSEDET_KERNEL; ++k) {
    const int n = k - kMiddle;
    const double x = 2.0 * M_PI * k / (PULSEDET_KERNEL - 1);
    const double blackman = 0.42 - 0.5 * std::cos(x) + 0.08 * std::cos(2.0 * x);
    // At the middle tap the quotient would be 0/0; its limit is 2 pi times the cut-off, about
    // 0.785.
    const double sinc = n == 0 ? 2.0 * M_PI * kCutoff : std::sin(2.0 * M_PI * kCutoff * n) / n;
    taps[k] = blackman * sinc;
    sum += taps[k];
  }
  d.KernelMin = d.KernelMax = static_cast<float>(taps[0] / sum);
  for (int k = 0; k < PULSEDET_KERNEL; ++k) {
    // Dividing by the sum of the taps makes the gain for a constant level 1.
    d.Kernel[k] = static_cast<float>(taps[k] / sum);
    d.KernelMin = std::min(d.KernelMin, d.Kernel[k]);
    d.KernelMax = std::max(d.KernelMax, d.Kernel[k]);
  }
}

// -1 stands for no position, and a position that falls out of the buffer becomes -1 as well: with
// 2640 dropped, 3000 becomes 360 and 2000 becomes -1.
int ShiftedPosition(int position, int drop) {
  return position < 0 || position < drop ? -1 : position - drop;
}

// Dates the first sample in the buffer by counting from the reference edge at the averaged rate.
// It has to be repeated when BufferShift or the reference changes.
void UpdateWaveBufferTime(T_PulseDetState& d) {
  d.BufferStartIndex = d.BufferShift;
  d.WaveBufferTime =
      d.RefTime + (d.BufferStartIndex - d.RefIndex) / static_cast<long double>(d.AveragedRate);
}

// Makes room in a full waveform buffer: its oldest twentieth goes.
void DropOldest(T_PulseDetState& d) {
  // Dropping a twentieth, 2640 of 52800 samples, means one move per 2640 samples instead of one
  // for each sample.
  const int drop = std::max(d.BufferLength / 20, 1);
  std::memmove(d.WaveBuffer, d.WaveBuffer + drop, sizeof(float) * (d.BufferCount - drop));
  d.BufferCount -= drop;
  // BufferShift plus a position stays the same sample number across the move, so the three
  // positions below must move by the same amount.
  d.BufferShift += drop;
  d.RiseIndex = ShiftedPosition(d.RiseIndex, drop);
  d.FallIndex = ShiftedPosition(d.FallIndex, drop);
  d.PulseIndex = ShiftedPosition(d.PulseIndex, drop);
  UpdateWaveBufferTime(d);
}

// Runs once in two periods and sets the thresholds to a share of the filtered extremes: peaks of
// +0.3 and -0.3 give +0.27 and -0.27, a swing of 0.54 that passes the least swing of 0.15. A pulse
// narrower than four samples gets lower limits.
void UpdateThresholds(T_PulseDetState& d, float f) {
  const bool narrow = d.PulseWidthSetting > 0.0 && d.PulseWidthSetting < 4.0 * d.SamplePeriod;
  const float factor = narrow ? 0.5f : 0.9f;
  const float leastSwing = narrow ? 0.05f : 0.15f;
  d.UpperThreshold = factor * d.FilteredMax;
  d.LowerThreshold = factor * d.FilteredMin;
  // The next extremes start from the present value, not from those of the last two periods.
  d.FilteredMin = d.FilteredMax = f;
  // Subtracting instead of clearing carries the excess over, so the interval does not drift.
  d.ThresholdTimer -= 2.0 * d.PulsePeriod;
  // Near full scale the status turns poor, but the search goes on.
  if (d.PeakMax > 0.9f || d.PeakMin < -0.9f) {
    SrCalStatus_Set(&d.Line, SRCAL_STATUS_POOR, PULSE_TEXT_LEVEL_TOO_HIGH, false,
                    "PPS level too high");
    d.DetectionEnabled = 1;
  } else if (d.UpperThreshold - d.LowerThreshold > leastSwing) {
    SrCalStatus_Set(&d.Line, SRCAL_STATUS_OK, PULSE_TEXT_PEAKS_OK, false, "PPS peaks ok");
    d.DetectionEnabled = 1;
  } else {
    SrCalStatus_Set(&d.Line, SRCAL_STATUS_POOR, PULSE_TEXT_TOO_WEAK, false,
                    "Sync pulses too weak !");
    PulseDet_LogLimited(PULSE_MSG_TOO_WEAK, d.ChunkTime, "Sync pulses too weak !");
    // Without enough swing the thresholds lie in the noise, so the search rests until a later
    // update finds a larger one.
    d.DetectionEnabled = 0;
  }
}

// A pair of a rising and a falling crossing less than half a period apart is a pulse: positive
// when the rise came first.
bool SearchEdge(T_PulseDetState& d, float f, int position, long double time) {
  // The high-pass turns a rising edge into a positive spike and a falling edge into a negative
  // one. The first crossing on each side is held until it is paired or discarded.
  if (f > d.UpperThreshold && d.RiseIndex < 0) {
    d.RiseIndex = position;
    d.RiseTime = time;
  }
  if (f < d.LowerThreshold && d.FallIndex < 0) {
    d.FallIndex = position;
    d.FallTime = time;
  }
  if (d.RiseIndex < 0 || d.FallIndex < 0) return false;
  const int distance = d.FallIndex - d.RiseIndex;
  // Tells a pulse from the gap between pulses. At one pulse per second and 48000 S/s the limit is
  // 24000 samples: a rise at 10000 and a fall at 14800 make a positive pulse of 0.1 s.
  const int limit = static_cast<int>(0.5 * d.PulsePeriod / d.SamplePeriod);
  bool found = false;
  if (distance < 0 && distance > -limit) {
    d.PulseWidth = -distance * d.SamplePeriod;
    d.PolarityInverted = 1;
    d.PulseIndex = d.FallIndex;
    d.PulseTime = d.FallTime;
    found = true;
  } else if (distance > 0 && distance < limit) {
    d.PulseWidth = distance * d.SamplePeriod;
    d.PolarityInverted = 0;
    d.PulseIndex = d.RiseIndex;
    d.PulseTime = d.RiseTime;
    found = true;
  }
  // The older crossing goes and the later one waits for a partner. After the pulse at 10000 to
  // 14800 the fall stays; the next rise at 58000 is 43200 samples away, so no pulse is reported,
  // the fall goes and that rise can pair with its own fall.
  if (d.RiseIndex < d.FallIndex) {
    d.RiseIndex = -1;
  } else {
    d.FallIndex = -1;
  }
  return found;
}

// Pulses shorter than two samples: the peak above the threshold is the pulse.
bool SearchShortPulse(T_PulseDetState& d, float f, int position, long double time) {
  float threshold = d.UpperThreshold;
  d.PolarityInverted = 0;
  // The side with the larger threshold decides the polarity; a negative pulse is turned over so
  // that one search serves both.
  if (std::fabs(d.LowerThreshold) > std::fabs(d.UpperThreshold)) {
    f = -f;
    threshold = -d.LowerThreshold;
    d.PolarityInverted = 1;
  }
  // State 0 waits for the threshold, 1 follows the rise to the peak, 2 holds the peak until the
  // signal is below the threshold again.
  if (d.ShortPulseState == 0) {
    if (f > threshold) {
      d.ShortPulseState = 1;
      d.RiseIndex = d.FallIndex = d.PulseIndex = position;
      d.RiseTime = d.FallTime = d.PulseTime = time;
      d.PeakValue = f;
    }
    return false;
  }
  if (d.ShortPulseState == 1) {
    if (f > d.PeakValue) {
      d.PeakValue = f;
      d.PulseIndex = position;
      d.PulseTime = time;
    } else {
      d.ShortPulseState = 2;
    }
  }
  if (f >= threshold) return false;
  d.ShortPulseState = 0;
  d.FallIndex = position;
  d.FallTime = time;
  d.PulseWidth = (d.FallIndex - d.RiseIndex) * d.SamplePeriod;
  // ProcessSample then limits the countdown to the same value, so it starts at exactly
  // PULSEDET_SEGMENT. A shorter remainder would evaluate the pulse before the samples after it
  // have arrived.
  d.Countdown = std::max(d.Countdown, PULSEDET_SEGMENT);
  return true;
}

// How long the stamps have been good; 0 after a bad time stamp, until stamping starts the count
// again. The log messages depend on it.
double GoodSeconds(const T_PulseDetState& d) {
  return d.GoodSince > 0.0 ? static_cast<double>(d.RunningTime) - d.GoodSince : 0.0;
}

// The date and time of the pulse: from the NMEA burst before it, or from its own time rounded to
// the nearest period.
void DateAndTimeOfPulse(T_PulseDet* det) {
  T_PulseDetState& d = *det;
  if (d.BitPeriod <= 0.0) {
    const long double p = d.PulsePeriod;
    // Adds half a period and cuts off the remainder: with a period of 1 s, 12.98 becomes 13.48 and
    // then 13.
    const long double t = d.PulseTime + p / 2 - std::fmod(d.PulseTime + p / 2, p);
    d.NmeaTime = t;
    if (d.GpsDecoder != nullptr) {
      double second = 0.0;
      T_GpsDecoderState& g = *d.GpsDecoder;
      UTL_UnixSecondsToCalendar(static_cast<double>(t), &g.year, &g.month, &g.day, &g.hour,
                                &g.minute, &second);
      g.second = static_cast<int>(second);
      g.millisecond = static_cast<int>((second - g.second) * 1000.0 + 0.5);
      g.dateValid = g.timeValid = 1;
    }
    d.TimeValid = 1;
    return;
  }
  if (d.PulseIndex < 0) return;
  // The window ends at the pulse and stops short of the one before: with a period of 1 s and a
  // width of 0.1 s it is 0.864 s long, about 41472 samples at 48000 S/s.
  const int n = static_cast<int>(0.96 * (d.PulsePeriod - d.PulseWidth) / d.SamplePeriod);
  const int first = d.PulseIndex - n;
  // The window must lie wholly in the buffer. LastEvalCount is the fill at the previous evaluation
  // and 0 before the first, so the first evaluation decodes nothing.
  if (first < 0 || d.PulseIndex >= d.LastEvalCount) return;
  const double pulseTime = TIM_FromDisciplinedTime(static_cast<double>(d.PulseTime));
  if (!PulseDet_DecodeNmea(det, d.WaveBuffer, pulseTime, first, d.PulseIndex)) {
    // TimeValid and NmeaTime keep what they had, so one unreadable burst does not take the date
    // away.
    PulseDet_LogLimited(PULSE_MSG_NO_NMEA, d.ChunkTime, "PulseDet: Could not decode NMEA");
    return;
  }
  T_GpsDecoderState s;
  if (d.GpsDecoder != nullptr) {
    s = *d.GpsDecoder;
  } else {
    GpsDec_ReadState(&s);
  }
  d.Latitude = CHUNK_INFO_NO_LATITUDE;
  d.Longitude = CHUNK_INFO_NO_LONGITUDE;
  d.Height = d.Speed = 0.0;
  d.TimeValid = 1;
  d.NmeaTime = UTL_CalendarToUnixSeconds(s.year, s.month, s.day, s.hour, s.minute,
                                         s.second + s.millisecond / 1000.0);
  // Here the text names the pulse before it, while the window ends at the next one.
  if (d.NmeaAfterPulse) d.NmeaTime += d.PulsePeriod;
  // The middle of the window as a count from the start, which stays right when the buffer is
  // shifted.
  d.NmeaIndex = d.BufferShift + (first + d.PulseIndex) / 2;
}

void CheckBufferFill(T_PulseDetState& d) {
  int fill = d.BufferCount;
  if (fill > d.BufferLength) {
    PulseDet_LogLimited(PULSE_MSG_BUFFER_TOO_SMALL, d.ChunkTime,
                        "PulseDet: Sync'd waveform buffer too small !");
    fill = d.BufferLength;
  } else if (fill < d.BufferLength / 10 * 9) {
    PulseDet_LogLimited(PULSE_MSG_FEW_SAMPLES, d.ChunkTime,
                        "PulseDet: Unexpected low number of samples (%d) in sync'd waveform buffer",
                        fill);
  }
  // DateAndTimeOfPulse checks against this at the next evaluation, which is why Evaluate calls
  // this function last.
  d.LastEvalCount = fill;
  ++d.IntervalCount;
}

// 516 samples after a pulse, or 1.05 periods after the last evaluation.
void Evaluate(T_PulseDet* det) {
  // The order matters: the date is read before the edge is measured, and both need PulseIndex,
  // which is cleared afterwards. Without a pulse the evaluation still runs, so that a missing one
  // is reported.
  T_PulseDetState& d = *det;
  d.PeakMax = d.RunMax;
  d.PeakMin = d.RunMin;
  d.RunMax = d.RunMin = 0.0f;
  if (!det->PauseDisplay.load(std::memory_order_relaxed)) PulseDet_CapturePlot(det);
  DateAndTimeOfPulse(det);
  bool measured = false;
  if (d.PulseIndex >= 0) {
    measured = PulseDet_MeasurePulse(det);
    d.PulseIndex = -1;  // a pulse is measured once
  }
  // A block can hold more than one evaluation; a later one without a result must not hide an
  // earlier success.
  d.Measured |= measured ? 1 : 0;
  const char* pulseLine = nullptr;
  int kind = 0;
  // No line is written when both the time and the measurement are there, the normal case, or when
  // neither is.
  if (d.TimeValid && !measured) {
    pulseLine = "Sync-pulse missing or discarded";
    kind = PULSE_MSG_SYNC_MISSING;
  } else if (measured && !d.TimeValid) {
    pulseLine = "Sync-pulse valid";
    kind = PULSE_MSG_SYNC_VALID;
  }
  if (pulseLine != nullptr) {
    std::snprintf(d.InfoLines[0], sizeof d.InfoLines[0], "%s", pulseLine);
    PulseDet_LogLimited(kind, d.ChunkTime, "PulseDet: %s", pulseLine);
  }
  CheckBufferFill(d);
}

void ProcessSample(T_PulseDet* det, float x, int sampleNumber, bool shortMode) {
  T_PulseDetState& d = *det;
  d.RunMax = std::max(d.RunMax, x);
  d.RunMin = std::min(d.RunMin, x);
  // Room is made before the position is taken, as the move changes it.
  if (d.BufferCount >= d.BufferLength) DropOldest(d);
  const int position = d.BufferCount;
  d.WaveBuffer[d.BufferCount++] = x;
  // Removes the constant level and leaves a spike at each edge. At 48000 S/s the factor is about
  // 0.98.
  d.HighPassState = static_cast<float>((d.HighPassState + x - d.PrevInput) *
                                       (kHighPassSeconds / (kHighPassSeconds + d.SamplePeriod)));
  d.PrevInput = x;
  // The smoothing is left out for pulses under two samples, which it would flatten.
  const float f =
      shortMode ? d.HighPassState : (d.LowPassState += (d.HighPassState - d.LowPassState) / 3.0f);
  d.FilteredMin = std::min(d.FilteredMin, f);
  d.FilteredMax = std::max(d.FilteredMax, f);
  d.ThresholdTimer += d.SamplePeriod;
  if (d.ThresholdTimer >= 2.0 * d.PulsePeriod) UpdateThresholds(d, f);
  if (d.DetectionEnabled) {
    // Based on the block's incoming time, so it carries the jitter of that time.
    const long double time = d.ChunkTime + sampleNumber * static_cast<long double>(d.SamplePeriod);
    const bool found =
        shortMode ? SearchShortPulse(d, f, position, time) : SearchEdge(d, f, position, time);
    if (found) {
      ++d.PulseCount;
      d.Countdown = std::min(d.Countdown, PULSEDET_SEGMENT);
    }
  }
  // A found pulse shortens the countdown. Without one it runs for 1.05 periods, about 50400
  // samples at 48000 S/s, so a pulse that comes on time is found first.
  if (--d.Countdown <= 0) {
    Evaluate(det);
    d.Countdown = static_cast<int>(1.05 * d.PulsePeriod / d.SamplePeriod);
  }
}

void StampWithEdge(T_PulseDetState& d, T_ChunkInfo* chunk, double dt, bool* stamped) {
  // The rate is handed on even while no date is known; the time and the flags follow once there is
  // one.
  chunk->PrecSamplingRate = d.AveragedRate;
  if (!d.TimeValid) return;
  d.RunningTime = d.RefTime + dt;
  // Must be taken before the block's own time is overwritten.
  d.SystemMinusGps =
      static_cast<double>(static_cast<long double>(chunk->UnixDateAndTime) - d.RunningTime);
  chunk->UnixDateAndTime = d.RunningTime;
  chunk->ValidityFlags |= kStampFlags;
  *stamped = true;
  const double now = static_cast<double>(d.RunningTime);
  // Starts again from 0, from a time in the future or from one too old. The next line holds the
  // span to 60 s; the extra second here lets a block's length pass without a restart.
  if (d.GoodSince > now || d.GoodSince < now - 61.0) d.GoodSince = now;
  d.GoodSince = std::max(d.GoodSince, now - 60.0);
}

void ReportSyncLost(T_PulseDetState& d, double dt) {
  PulseDet_LogLimited(PULSE_MSG_SYNC_IGNORED, d.ChunkTime,
                      "PulseDet: Sync pulse ignored (dt=%.3lf)", dt);
  const double good = GoodSeconds(d);
  if (d.RateOffFlag) {
    // The deviation from the nominal rate: 48000.37 at a nominal 48000 gives 7.71 ppm.
    const double ppm = (d.MeasuredRate * d.SamplePeriod - 1.0) * 1e6;
    SrCalStatus_Set(&d.Line, SRCAL_STATUS_POOR, PULSE_TEXT_RATE_TOO_FAR_OFF, false,
                    "Samplerate too far off (%.2lf ppm) !", ppm);
  } else {
    SrCalStatus_Set(&d.Line, SRCAL_STATUS_POOR, PULSE_TEXT_SYNC_TOO_OLD, false,
                    "Last sync too old (dt=%.2lf s) !", dt);
  }
  // GoodSince stands still while the running time goes on, so the log falls silent once the span
  // passes 100 s.
  if (good >= 10.0 && good <= 100.0) PulseDet_Log(d.ChunkTime, "%s", d.Line.StatusText);
}

void CheckContinuity(T_PulseDetState& d, T_ChunkInfo* chunk, int n) {
  const double rate = chunk->PrecSamplingRate;
  const long double time = chunk->UnixDateAndTime;
  if (!(rate > 0.0)) {
    PulseDet_Log(d.ChunkTime, "PulseDet: Illegal SR, %.3lf Hz", rate);
    return;
  }
  if (d.ExpectedTime > 0.0L) {
    double e = static_cast<double>(time - d.ExpectedTime);
    // A step of one whole second, as when the date is corrected, is not a fault in the sample
    // count. One second at most is taken off, so a step of two still shows.
    if (e > 0.999) e -= 1.0;
    if (e < -0.999) e += 1.0;
    // A quarter of a sample, about 5 microseconds at 48000 S/s.
    if (std::fabs(e * rate) > 0.25) {
      const double good = GoodSeconds(d);
      // The counter starts at -1 and becomes 0 at the first block that fits its predecessor, so
      // jumps during the start are not numbered and the first one logged is #1.
      if (good >= 5.0 && good <= 100.0 && d.BadTimestampCount >= 0) {
        PulseDet_Log(d.ChunkTime, "PulseDet: bad TS #%d, d=%.3lf samples", ++d.BadTimestampCount,
                     e * rate);
      }
      d.GoodSince = 0.0;
      SrCalStatus_Set(&d.Line, SRCAL_STATUS_POOR, PULSE_TEXT_BAD_TIMESTAMP, false,
                      "PulseDet: bad TS, d=%.3lf samples", e * rate);
    } else if (d.BadTimestampCount < 0) {
      d.BadTimestampCount = 0;
    }
  }
  d.ExpectedTime = time + n / static_cast<long double>(rate);
}

void EndOfBlock(T_PulseDet* det, T_ChunkInfo* chunk, int n) {
  T_PulseDetState& d = *det;
  bool stamped = false;
  if (d.AveragedRate > 0.0) {
    // SamplesProcessed still points to the block's first sample here, so the block is stamped with
    // the time of that sample. An edge measured inside this block lies after it and makes dt
    // negative: 960 samples later is -0.02 s.
    const double dt = static_cast<double>((d.SamplesProcessed - d.RefIndex) /
                                          static_cast<long double>(d.AveragedRate));
    // Without a measured edge there is nothing to stamp from: the blocks keep the running time.
    const bool haveEdge = d.RefTime != 0.0L;
    if (haveEdge && dt >= -1.0 && dt <= d.PulsePeriod + kMaxAge) {
      StampWithEdge(d, chunk, dt, &stamped);
    } else if (haveEdge || dt > d.PulsePeriod + kMaxAge) {
      ReportSyncLost(d, dt);
    }
  }
  d.SamplesProcessed += n;
  // The running time continues from the last stamp, so the block times do not fall back to the
  // jittering input.
  if (!stamped) chunk->UnixDateAndTime = d.RunningTime;
  d.RunningTime += n / static_cast<long double>(d.AveragedRate);
  // The exchange takes this one request and leaves a different one pending. It writes to its first
  // argument, hence the variable.
  int dump = PULSEDET_DEBUG_DUMP;
  if (det->DebugRequest.compare_exchange_strong(dump, PULSEDET_DEBUG_NONE)) PulseDet_DumpState(det);
  if (d.ScopePending) PulseDet_PublishScope(det);
  // Comes last because it checks the final time and rate of the block.
  CheckContinuity(d, chunk, n);
}

}  // namespace

T_PulseDet::T_PulseDet() {
  // Clears just the plain state; the lock and the atomics beside it must not be overwritten. The
  // zero in Magic makes the first PulseDet_Free do nothing.
  std::memset(static_cast<T_PulseDetState*>(this), 0, sizeof(T_PulseDetState));
}

T_PulseDet::~T_PulseDet() { FreeBuffers(this); }

void PulseDet_Init(T_PulseDet* det, double initialRate, double refFrequency, double pulseWidth,
                   double updateCycle, double ppmLimit, int nmeaBitRate,
                   T_GpsDecoderState* decoder) {
  // Releases the old buffers first, as the memset below would lose their pointers.
  PulseDet_Free(det);
  T_PulseDetState& d = *det;
  const int scopeOption = d.ScopeOption;  // the window's choice outlives a configuration
  std::unique_lock<std::mutex> guard(det->PlotLock);
  std::memset(&d, 0, sizeof d);
  d.ScopeOption = scopeOption;
  det->DebugRequest = PULSEDET_DEBUG_NONE;
  d.RiseIndex = d.FallIndex = d.PulseIndex = -1;
  d.BadTimestampCount = -1;
  // Also catches NaN. A rate of 1 keeps the divisions below defined.
  if (!(initialRate > 0.0)) initialRate = 1.0;
  d.SamplePeriod = 1.0 / initialRate;
  d.AveragedRate = initialRate;
  d.PulsePeriod = refFrequency > 0.0 ? 1.0 / refFrequency : 0.0;
  d.PulseWidthSetting = pulseWidth;
  d.UpdateCycle = updateCycle;
  d.MaxOffset_ppm = ppmLimit;
  // 9600 Bd gives about 104 microseconds, 5 samples at 48000 S/s; 0 means that there is no serial
  // data and selects dating by the pulse's own time.
  d.BitPeriod = nmeaBitRate > 0 ? 1.0 / nmeaBitRate : 0.0;
  BuildKernel(d);
  d.EdgePosition = 32.0;
  d.Countdown = static_cast<int>(kBufferSeconds * initialRate);
  d.GpsDecoder = decoder;
  d.DriftFlag = 1;
  d.Latitude = CHUNK_INFO_NO_LATITUDE;
  d.Longitude = CHUNK_INFO_NO_LONGITUDE;
  // AllocateBuffers takes the same lock, which cannot be taken twice by one thread.
  guard.unlock();
  PulseDet_ClearMessages();
  if (!AllocateBuffers(det, static_cast<int>(kBufferSeconds * initialRate))) {
    FreeBuffers(det);
    SrCalStatus_Set(&d.Line, SRCAL_STATUS_ERROR, PULSE_TEXT_BAD_CONFIGURATION, false,
                    "PulseDet: Bad configuration");
    return;
  }
  // Set last, so after a failed allocation PulseDet returns 0 instead of using the buffers.
  d.Magic = PULSEDET_MAGIC;
}

void PulseDet_Free(T_PulseDet* det) {
  if (det->Magic != PULSEDET_MAGIC) return;
  FreeBuffers(det);
  det->Magic = 0;
}

int PulseDet(T_PulseDet* det, const float* samples, T_ChunkInfo* chunk) {
  T_PulseDetState& d = *det;
  if (d.Magic != PULSEDET_MAGIC || d.BufferLength <= 0) return 0;
  int n = static_cast<int>(chunk->NrSamplePoints);
  int drop = PULSEDET_DEBUG_DROP_SAMPLE;
  // The last sample is left out and the block's count is lowered with it; a block of one sample is
  // spared so that it does not become empty.
  if (n > 1 && det->DebugRequest.compare_exchange_strong(drop, PULSEDET_DEBUG_NONE)) {
    chunk->NrSamplePoints = --n;
  }
  d.ChunkSize = n;
  d.ChunkTime = static_cast<double>(static_cast<long double>(chunk->UnixDateAndTime));
  // A jump of more than a minute means that the input time was set anew; smaller differences leave
  // the running time alone.
  if ((chunk->ValidityFlags & CHUNK_INFO_TIME_VALID) &&
      std::fabs(static_cast<double>(d.ChunkTime - d.RunningTime)) > 60.0) {
    d.RunningTime = d.ChunkTime;
  }
  if (!(d.SamplePeriod > 0.0) || !(d.PulsePeriod > 0.0 && d.PulsePeriod <= kMaxPulsePeriod)) {
    ++d.BadPulseCount;
    SrCalStatus_Set(&d.Line, SRCAL_STATUS_ERROR, PULSE_TEXT_BAD_CONFIGURATION, false,
                    "PulseDet: Bad configuration");
    PulseDet_LogLimited(PULSE_MSG_BAD_CONFIGURATION, d.ChunkTime, "PulseDet: Bad configuration");
    return 0;
  }
  // Scales to +-1, the range that the limits of 0.9, 0.15 and 0.05 are meant for.
  const float gain =
      chunk->FullScaleValue > 0.0 ? static_cast<float>(1.0 / chunk->FullScaleValue) : 1.0f;
  const bool shortMode = d.PulseWidthSetting > 0.0 && d.PulseWidthSetting < 2.0 * d.SamplePeriod;
  d.Measured = 0;
  // The reference edge and the averaged rate may have changed since the last block.
  UpdateWaveBufferTime(d);
  for (int i = 0; i < n; ++i) ProcessSample(det, samples[i] * gain, i, shortMode);
  EndOfBlock(det, chunk, n);
  return d.Measured;
}
