// The pulse detector's state as lines in the message ring (debug request 4).
#include <cstdio>

#include "analyser/common/date_time_format.h"
#include "analyser/common/unit_format.h"
#include "analyser/receivers/calibration/pulse_det.h"
#include "analyser/receivers/calibration/pulse_messages.h"

namespace {

// "YYYY-MM-DD hh:mm:ss.sss" of a time, a tenth of a millisecond added against truncation.
const char* TimeText(long double t, char* text) {
  // The addition runs in long double and only the sum is narrowed: near 1.7e9 s a double still
  // resolves about 0.24 microseconds, far finer than the milliseconds printed.
  UTL_FormatDateAndTime("YYYY-MM-DD hh:mm:ss.sss", static_cast<double>(t + 0.0001L), text);
  return text;
}

// Seconds from a sample index to the end of the earlier blocks, at the averaged rate: 96000
// samples at 48000 Hz are 2 s.
double Age(const T_PulseDetState& d, int64_t index) {
  return (d.SamplesProcessed - index) / d.AveragedRate;
}

}  // namespace

void PulseDet_DumpState(T_PulseDet* det) {
  const T_PulseDetState& d = *det;
  char a[64];
  PulseDet_Log(0, "%s", "");
  PulseDet_Log(0, "---- GPS Pulse Detector state ----");
  PulseDet_Log(0, " Timestamp = %s", TimeText(d.ExpectedTime, a));
  PulseDet_Log(0, " Averaged S.rate = %.3lf Hz", d.AveragedRate);
  PulseDet_Log(0, " Samplerate drift  = %.6lf Hz/s", d.RateDrift);
  PulseDet_Log(0, " Processing chunk  = %d samples", d.ChunkSize);
  // Divides by the current block size, so 100000 samples with blocks of 4096 print 24.414; a size
  // of 0 prints 0.
  PulseDet_Log(0, " Total samples processed = %.3lf chunks",
               d.ChunkSize > 0 ? static_cast<double>(d.SamplesProcessed) / d.ChunkSize : 0.0);
  // Exactly 0 means no accepted pulse since PulseDet_Init cleared the state.
  if (d.RefTime != 0.0L) {
    PulseDet_Log(0, " Time at last valid sync pulse = %s", TimeText(d.RefTime, a));
  } else {
    PulseDet_Log(0, " No timestamped 'sync pulses' yet !");
  }
  if (d.NmeaTime != 0.0L) {
    PulseDet_Log(0, " Time from last valid NMEA = %s", TimeText(d.NmeaTime, a));
  } else {
    PulseDet_Log(0, " No time decoded from NMEA yet !");
  }
  // An index still at its cleared 0 shows the time since configuration instead of an age.
  PulseDet_Log(0, " age of last valid sync pulse= %.3lf s", Age(d, d.RefIndex));
  PulseDet_Log(0, " age of synch'd waveform= %.3lf s", Age(d, d.BufferStartIndex));
  PulseDet_Log(0, " age of last NMEA burst = %.3lf s", Age(d, d.NmeaIndex));
  PulseDet_Log(0, " Sync pulse peaks: %.3f .. %.3f", d.PeakMin, d.PeakMax);
  PulseDet_Log(0, " Pulse thresholds: %.3f .. %.3f", d.LowerThreshold, d.UpperThreshold);
  PulseDet_Log(0, " Polarity inverted = %d", d.PolarityInverted);
  if (d.GoodSince > 0.0) {
    PulseDet_Log(0, " Good timestamps since >= %.1lf s",
                 static_cast<double>(d.ExpectedTime - d.GoodSince));
  } else {
    PulseDet_Log(0, " No 'good' timestamps yet !");
  }
  PulseDet_Log(0, " Bad timestamp counter    = %ld", static_cast<long>(d.BadTimestampCount));
  // Subtracting before the cast keeps the 80-bit precision of the edge times; an edge already past
  // comes out positive.
  PulseDet_Log(0, " PPS edge times (delta t) = %.3lf %.3lf %.3lf s",
               static_cast<double>(d.ExpectedTime - d.RiseTime),
               static_cast<double>(d.ExpectedTime - d.FallTime),
               static_cast<double>(d.ExpectedTime - d.PulseTime));
  char deviation[24];
  // Hz times the sample period is a relative error: 0.0048 Hz at 48000 Hz gives 1e-7, or 100 ns
  // per second.
  UTL_FormatValueWithUnit(deviation, 12, 4 | UNIT_FORMAT_BLANK, UNIT_s,
                          d.RateStdDev * d.SamplePeriod);
  PulseDet_Log(0, " Standard deviation in %2d pulses = %s/s", d.RateHistoryCount, deviation);
  // Set last, after the whole dump is logged.
  PulseDet_ShowDebugPage.store(1);
}
