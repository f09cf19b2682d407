// The calibrator's and the pulse detector's boundaries as tables: the clamps of a configuration,
// the filter counts and FFT sizes, the limits, the phase folding, the fine frequency near +-pi,
// the MSK offset of two lines, the periodic peaks, the status identities, the message ring, and
// pulses 48000.48 samples apart.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "analyser/dsp/filters/goertzel.h"
#include "analyser/dsp/rate/nco.h"
#include "analyser/receivers/calibration/calibration_test_support.h"
#include "analyser/receivers/calibration/freq_calibrator.h"
#include "analyser/receivers/calibration/pulse_messages.h"

namespace {

// The state outlives a test, so each test that uses it configures it first.
T_FREQ_CALIBRATOR Cal;  // 1.5 MB: one for all

// Passes the varying settings on and fixes the rest, such as the minimum level of -80 dB. Note the
// order here: bandwidth comes before cycle, and ppm is the largest offset accepted.
void Configure(int algorithm, double rate, double ref, double periodicity, double bandwidth,
               double cycle, double ppm, int averages) {
  SrCal_Configure(&Cal, 1, algorithm, rate, ref, periodicity, 0.0, bandwidth, cycle, ppm, -80,
                  averages, 1);
}

// The cycle is held within 1 to 300 s, the bandwidth at 0.1 Hz or more and the averages within 1
// to 1024. The last case lies inside all the limits and has to come through unchanged.
TEST(CalibratorEdges, ConfigurationClamps) {
  struct Case {
    double cycle, bandwidth;
    int averages;
    double wantCycle, wantBandwidth;
    int wantAverages;
  };
  // NaN fails every comparison, so this case holds only if the clamp sends such a value to the
  // lower limit instead of letting it through.
  for (const Case& c : {Case{0.5, 1.0, 2000, 1.0, 1.0, 1024}, Case{1000.0, 0.0, 0, 300.0, 0.1, 1},
                        Case{NAN, NAN, 1, 1.0, 0.1, 1}, Case{10.0, 3.0, 200, 10.0, 3.0, 200}}) {
    Configure(SRCAL_ALGO_PHASE_METER, 48000.0, 15625.0, 0, c.bandwidth, c.cycle, 5.0, c.averages);
    EXPECT_EQ(Cal.UpdateCycle, c.wantCycle) << c.cycle;
    EXPECT_EQ(Cal.CalibBandwidth, c.wantBandwidth) << c.bandwidth;
    EXPECT_EQ(Cal.Averages, c.wantAverages) << c.averages;
    EXPECT_STREQ(Cal.Line.StatusText, "Collecting data for 1st block");
    EXPECT_EQ(Cal.Line.Status, SRCAL_STATUS_COLLECTING);
  }
}

// A Goertzel block lasts one cycle, 10 s * 48000 = 480000 samples, which spaces the filters by 1 /
// 10 s = 0.1 Hz. The count includes both edges: 1.0 / 0.1 + 1 = 11, and 0.2 / 0.1 + 1 = 3.
TEST(CalibratorEdges, GoertzelFilterCountsAndMskFftSizes) {
  Configure(SRCAL_ALGO_GOERTZEL, 48000.0, 15625.0, 0, 1.0, 10.0, 5.0, 1);
  EXPECT_EQ(Cal.BlockLength, 480000);
  EXPECT_DOUBLE_EQ(Cal.BinWidth, 0.1);
  EXPECT_EQ(Cal.NumBins, 11);
  EXPECT_NEAR(SrCal_GetBinFrequency(&Cal, 5), 0.0, 1e-9);  // centred on the reference
  Configure(SRCAL_ALGO_GOERTZEL, 48000.0, 15625.0, 0, 0.2, 10.0, 5.0, 1);
  EXPECT_EQ(Cal.NumBins, 3);
  struct Case {
    double cycle;
    int fft;
  };
  // 8 kS/s, a bandwidth that decimates by 4: 2.5 s are 5000 decimated samples, 10 s 20000.
  for (const Case& c : {Case{2.5, 8192}, Case{10.0, 16384}, Case{1.0, 2048}}) {
    Configure(SRCAL_ALGO_MSK, 8000.0, 1000.0, 200.0, 1000.0, c.cycle, 5.0, 1);
    EXPECT_EQ(Cal.DecimationRatio, 4);
    // The length goes up to the next power of two, 5000 to 8192 and 2000 to 2048, but 20000 is
    // held at 16384.
    EXPECT_EQ(Cal.BlockLength, c.fft) << c.cycle;
    EXPECT_EQ(Cal.NumBins, c.fft);
  }
}

// Before a lock the nominal rate is the answer for whatever sample index is asked, so callers can
// use the result at once. A null calibrator gives 0.
TEST(CalibratorEdges, MeasuredRateWithoutLockAndForNoCalibrator) {
  for (int algorithm : {SRCAL_ALGO_PHASE_METER, SRCAL_ALGO_GPS_NMEA, SRCAL_ALGO_GPS}) {
    Configure(algorithm, 48000.0, algorithm == 0 ? 15625.0 : 1.0, 0, 1.0, 1.0, 5.0, 1);
    EXPECT_EQ(SrCal_GetMeasuredSampleRate(&Cal, 123456), 48000.0);
  }
  EXPECT_EQ(SrCal_GetMeasuredSampleRate(nullptr, 0), 0.0);
}

// The rate runs on a line from PrevLockedRate at the block's start to LockedRate at its end. The
// line is also extended outside the block, up to two block lengths (960000 samples) from the start
// on either side; one sample further, LockedRate is returned as it is.
TEST(CalibratorEdges, LockedRateInterpolatesNearTheBlockAndHoldsTheNewestFarFromIt) {
  Configure(SRCAL_ALGO_GOERTZEL, 48000.0, 15625.0, 0, 1.0, 10.0, 20.0, 1);
  Cal.PrevLockedRate = 48000.2;
  Cal.LockedRate = 48000.4;
  Cal.BlockStartIndex = 1000000;
  Cal.BlockEndIndex = 1480000;
  struct Case {
    int64_t index;
    double rate;
  };
  // Halfway, at 1240000, the rate is 48000.3. One block past the end adds another 0.2 and gives
  // 48000.6; two blocks before the start take off 0.4 and give 47999.8.
  for (const Case& c : {Case{1000000, 48000.2}, Case{1480000, 48000.4}, Case{1240000, 48000.3},
                        Case{1960000, 48000.6}, Case{1000000 - 960000, 47999.8},
                        Case{1960001, 48000.4}, Case{1000000 - 960001, 48000.4}}) {
    EXPECT_NEAR(SrCal_GetMeasuredSampleRate(&Cal, c.index), c.rate, 1e-9) << c.index;
  }
  // 20 ppm of 48000 is 0.96, so a lock that is 1.0 off no longer counts and the nominal rate comes
  // back.
  Cal.LockedRate = 48001.0;  // outside 20 ppm
  EXPECT_EQ(SrCal_GetMeasuredSampleRate(&Cal, 1240000), 48000.0);
}

// A clean carrier at 15625 Hz sampled at `rate`, fed at the nominal 48000 in blocks of 4800.
void FeedCarrier(double rate, double seconds, double frequency = 15625.0) {
  // The samples are spaced by 1 / rate but declared as 48000, which is how a sound card with a
  // wrong clock looks to the calibrator. Seconds count in nominal samples: 10 s are 100 blocks.
  const int block = 4800;
  std::vector<float> x(block);
  for (int64_t first = 0; first < seconds * 48000; first += block) {
    // The sine's argument uses the absolute index, so the phase runs on across block borders; a
    // jump there would read as a frequency error.
    for (int i = 0; i < block; ++i)
      x[i] = 0.1f * static_cast<float>(std::sin(2 * M_PI * frequency * ((first + i) / rate)));
    T_ChunkInfo chunk;
    ChunkInfo_Init(&chunk);
    chunk.NrSamplePoints = block;
    chunk.SampleIndex = first;
    chunk.PrecSamplingRate = 48000.0;
    SrCal_ProcessSamples(&Cal, x.data(), nullptr, &chunk);
  }
}

// Three outcomes: 10 ppm off with 5 ppm allowed is rejected, 3 ppm off is measured, and a
// reference at half the sampling rate is refused before it adds to the history.
TEST(CalibratorEdges, PhaseMeterLimitsAndHalfRate) {
  Configure(SRCAL_ALGO_PHASE_METER, 48000.0, 15625.0, 0, 1.0, 10.0, 5.0, 16);
  FeedCarrier(48000.0 * (1 + 10e-6), 10.0);
  EXPECT_STREQ(Cal.Line.StatusText, "Upper frequency limit exceeded");
  EXPECT_EQ(Cal.MeasuredSampleRate, 48000.0);  // unchanged
  Configure(SRCAL_ALGO_PHASE_METER, 48000.0, 15625.0, 0, 1.0, 10.0, 5.0, 1);
  FeedCarrier(48000.0 * (1 - 3e-6), 10.0);
  EXPECT_EQ(Cal.Line.Status, SRCAL_STATUS_OK);
  EXPECT_EQ(Cal.HistoryCount, 1);  // one average: every candidate is the result
  EXPECT_NEAR(Cal.MeasuredSampleRate, Cal.History[(Cal.HistoryIndex + 0) % 1], 0.01);
  // 3 ppm are 0.144 Hz, far more than the tolerance, so a rate left at 48000 would fail here.
  EXPECT_NEAR(Cal.MeasuredSampleRate, 48000.0 * (1 - 3e-6), 0.01);
  Configure(SRCAL_ALGO_PHASE_METER, 48000.0, 24000.0, 0, 1.0, 10.0, 5.0, 1);
  FeedCarrier(48000.0, 5.0, 1000.0);
  EXPECT_STREQ(Cal.Line.StatusText, "Freq exceeds fs/2");
  EXPECT_EQ(Cal.HistoryCount, 0);
}

// The step is the old phase minus the new one, folded into the range above -pi up to and including
// pi. From pi/2 to -pi/2 gives exactly pi, which stays; 0.001 more gives pi + 0.001, which folds
// to -pi + 0.001.
TEST(CalibratorEdges, PhaseStepOfPiStaysAndJustAboveTurnsNegative) {
  struct Case {
    double before, now, step;
  };
  for (const Case& c : {Case{M_PI / 2, -M_PI / 2, M_PI},
                        Case{M_PI / 2 + 0.001, -M_PI / 2, -M_PI + 0.001}, Case{0.1, 0.3, -0.2}}) {
    // The limit of 1e6 ppm stays out of the way: half a turn in 0.5 s is 1 Hz, or 64 ppm of 15625
    // Hz.
    Configure(SRCAL_ALGO_PHASE_METER, 48000.0, 15625.0, 0, 1.0, 10.0, 1e6, 1);
    Cal.Phase = c.before;
    // Set by hand, because the step is called directly and no samples are fed.
    Cal.BlockTime = 0.5;
    SrCal_PhaseMeterStep(&Cal, std::cos(c.now), std::sin(c.now));
    EXPECT_NEAR(Cal.DeltaPhi, c.step, 1e-9) << c.before;
  }
}

// Two blocks of the same bins: bin b with the phase advance dphi, its neighbours as given.
void TwoBlocks(int bins, int b, double dphi, double lower, double upper) {
  // Bin b needs a neighbour on both sides, so it must lie between 1 and bins - 2.
  std::vector<T_ComplexFloat> first(bins, T_ComplexFloat{0, 0}), second;
  first[b] = {1.0f, 0.0f};
  first[b - 1] = {static_cast<float>(lower), 0};
  first[b + 1] = {static_cast<float>(upper), 0};
  second = first;
  // Only bin b turns between the blocks; its neighbours keep their phase and serve by their
  // strength alone.
  second[b] = {static_cast<float>(std::cos(dphi)), static_cast<float>(std::sin(dphi))};
  std::memcpy(Cal.PrevBins, first.data(), sizeof(T_ComplexFloat) * bins);
  std::memcpy(Cal.Bins, second.data(), sizeof(T_ComplexFloat) * bins);
}

TEST(CalibratorEdges, FineFrequencyNearPi) {
  Configure(SRCAL_ALGO_MSK, 8000.0, 1000.0, 200.0, 1000.0, 10.0, 5.0, 1);
  const int n = Cal.NumBins;  // 16384, past the 4096 that the correction once stopped at
  // 16384 samples at 2000 per second last 8.192 s, so an advance of 3.0 moves the result by 3.0 /
  // (2 pi * 8.192) = 0.058 Hz from the bin's centre.
  const double seconds = n / Cal.DecimatedSampleRate;
  struct Case {
    int bin;
    double dphi, lower, upper, expected;
  };
  for (const Case& c :
       {Case{100, 3.0, 0.1, 0.5, 3.0}, Case{100, -3.0, 0.1, 0.5, -3.0 + 2 * M_PI},
        Case{100, 3.0, 0.5, 0.1, 3.0 - 2 * M_PI}, Case{10000, -3.0, 0.1, 0.5, -3.0 + 2 * M_PI},
        Case{100, 1.0, 0.5, 0.1, 1.0}}) {
    TwoBlocks(n, c.bin, c.dphi, c.lower, c.upper);
    double f = 0, level = 0;
    ASSERT_EQ(SrCal_GetBinPhaseAndLevel(&Cal, c.bin, &f, &level), 1);
    EXPECT_NEAR(f, SrCal_GetBinFrequency(&Cal, c.bin) + c.expected / (2 * M_PI * seconds), 1e-9)
        << c.bin << " " << c.dphi;
  }
  double f, level;
  // The bins run from 0 to n - 1; an index just outside either end is refused with 0.
  EXPECT_EQ(SrCal_GetBinPhaseAndLevel(&Cal, n, &f, &level), 0);
  EXPECT_EQ(SrCal_GetBinPhaseAndLevel(&Cal, -1, &f, &level), 0);
}

// A spectrum with lines at the given frequencies (Hz from the centre), of equal strength.
std::vector<T_ComplexFloat> Lines(std::initializer_list<double> frequencies) {
  // Takes its size and scale from Cal, so Configure has to run first. The other bins get a tiny
  // level instead of zero.
  std::vector<T_ComplexFloat> s(Cal.NumBins, T_ComplexFloat{1e-6f, 0});
  for (double f : frequencies) {
    // 0 Hz lies in the middle bin: 100.6 Hz / 0.1220703125 + 8192 rounds to bin 9016. The index is
    // not checked, so with these settings f must lie from -1000 Hz to below 1000 Hz.
    const int bin = static_cast<int>(std::lround(f / Cal.BinWidth + Cal.NumBins / 2));
    s[bin] = {1000.0f, 0};
  }
  return s;
}

// Squaring an MSK signal doubles its frequency offset, so the middle of the two lines, (lo + hi) /
// 2, is twice the offset. The limit is 1000 ppm, or 1 Hz at 1000 Hz, because the offset here is
// some 183 ppm.
TEST(CalibratorEdges, MskOffsetIsAQuarterOfTheSumOfTheTwoLines) {
  // 8 kS/s decimated by 4, 10 s: 16384 bins of 0.1220703125 Hz.
  Configure(SRCAL_ALGO_MSK, 8000.0, 1000.0, 200.0, 1000.0, 10.0, 1000.0, 1);
  const double w = Cal.BinWidth;
  // Snapped to whole bins, -818 and 824, so the lines sit exactly where Lines puts them. The sum
  // is 6 bins or 0.7324 Hz, and a quarter of it 0.1831 Hz.
  const double lo = std::round(-99.8 / w) * w, hi = std::round(100.6 / w) * w;
  const std::vector<T_ComplexFloat> s = Lines({lo, hi});
  // The same spectrum each time means no phase advance between blocks, so the fine frequency adds
  // nothing to the bins' own frequencies.
  for (int block = 0; block < 4; ++block) {
    Cal.BlockTime = 10.0;
    SrCal_OnMskBlock(&Cal, s.data(), Cal.NumBins);
  }
  ASSERT_GE(Cal.NumPeaks, 2);
  EXPECT_NEAR(Cal.MeasuredRefFrequency - 1000.0, (lo + hi) / 4, 1e-9);
  EXPECT_NEAR((lo + hi) / 4, 0.2, w / 2);
  EXPECT_STREQ(Cal.Line.StatusText, "ok");
}

// A second line counts as a peak if its distance from the first is a whole number of 200 Hz
// periods to within 0.005 of a period. 2.003 periods pass; 1.007 do not, which leaves the first
// peak alone.
TEST(CalibratorEdges, PeriodicPeaksWithinHalfAPerCentOfWholePeriods) {
  Configure(SRCAL_ALGO_MSK, 8000.0, 1000.0, 200.0, 1000.0, 10.0, 5.0, 1);
  const double w = Cal.BinWidth;
  struct Case {
    double periods;
    int peaks;
  };
  for (const Case& c : {Case{2.003, 2}, Case{1.007, 1}, Case{3.0, 2}}) {
    // Rounding to a bin shifts the line by at most 0.0003 periods, too little to carry a case over
    // the limit.
    const double other = std::round(c.periods * 200.0 / w) * w;
    const std::vector<T_ComplexFloat> s = Lines({0.0, other});
    std::memcpy(Cal.Bins, s.data(), sizeof(T_ComplexFloat) * Cal.NumBins);
    std::memcpy(Cal.PrevBins, s.data(), sizeof(T_ComplexFloat) * Cal.NumBins);
    double f, level;
    // The search starts from a peak that is already known, so the line in the centre bin is
    // entered as Peaks[0] by hand.
    SrCal_GetBinPhaseAndLevel(&Cal, Cal.NumBins / 2, &f, &level);
    Cal.Peaks[0] = {f, level};
    Cal.NumPeaks = 1;
    EXPECT_EQ(SrCal_FindPeriodicPeaks(&Cal, Cal.NumBins), c.peaks) << c.periods;
  }
}

// The change counter follows the text's identifier, not its wording or the status. The second call
// changes the status to 5 without counting; the third has the same words under another identifier
// and counts.
TEST(CalibratorEdges, StatusTextChangesOnlyWithItsIdentity) {
  T_SrCalStatusLine line{};
  SrCalStatus_Set(&line, 3, SRCAL_TEXT_SR_LOWER_LIMIT, false, "Lower frequency limit exceeded");
  SrCalStatus_Set(&line, 5, SRCAL_TEXT_SR_LOWER_LIMIT, false, "Lower frequency limit exceeded");
  EXPECT_EQ(line.StatusChanges, 1);
  EXPECT_EQ(line.Status, 5);
  SrCalStatus_Set(&line, 3, SRCAL_TEXT_FO_LOWER_LIMIT, false, "Lower frequency limit exceeded");
  EXPECT_EQ(line.StatusChanges, 2);  // the other instance's text is another identity
  // With the flag true, a new number under the same identifier counts too, so these two calls
  // raise the counter from 2 to 4.
  SrCalStatus_Set(&line, 4, SRCAL_TEXT_COLLECTING_BLOCK, true, "Collecting data for block #%d", 2);
  SrCalStatus_Set(&line, 4, SRCAL_TEXT_COLLECTING_BLOCK, true, "Collecting data for block #%d", 3);
  EXPECT_EQ(line.StatusChanges, 4);
  EXPECT_STREQ(line.StatusText, "Collecting data for block #3");
}

TEST(CalibratorEdges, MessageRingKeepsTheNewest256AndLimitsRepeats) {
  // The ring is shared by the whole program, so leftovers of other tests must go first.
  PulseDet_ClearMessages();
  for (int i = 0; i < 257; ++i) PulseDet_Log(0, "line %d", i);
  EXPECT_STREQ(PulseDet_GetNextMessage(), "line 1");  // the 257th overwrote the first
  // Starts at 1 for the message already taken above.
  int n = 1;
  while (PulseDet_GetNextMessage() != nullptr) ++n;
  EXPECT_EQ(n, 256);
  for (int i = 0; i < 15; ++i)
    PulseDet_LogLimited(PULSE_MSG_NO_NMEA, 0, "PulseDet: Could not decode NMEA");
  n = 0;
  while (PulseDet_GetNextMessage() != nullptr) ++n;
  // Of 15 equal messages the limited log lets 10 through.
  EXPECT_EQ(n, 10);
  // A time of 0 logs the bare text, as above; any other Unix time is put in front as UTC date and
  // time.
  PulseDet_Log(1741996785.25, "x");
  EXPECT_STREQ(PulseDet_GetNextMessage(), "2025-03-14 23:59:45.25 x");
  // An overlong message is cut to 87 characters, not dropped.
  PulseDet_Log(0, "%s", std::string(200, 'a').c_str());
  EXPECT_EQ(std::strlen(PulseDet_GetNextMessage()), 87u);
}

TEST(PulseDetEdges, BuffersThresholdsAndShortPulses) {
  static T_PulseDet det;
  PulseDet_Init(&det, 48000.0, 1.0, 0.0, 1.0, 20.0, 0, nullptr);
  // The buffer holds 1.1 periods of the 1 pps signal: 1.1 * 48000 = 52800.
  EXPECT_EQ(det.BufferLength, 52800);
  // A full buffer drops 2640 samples.
  std::vector<float> x(52800 + 10, 0.0f);
  T_ChunkInfo chunk;
  ChunkInfo_Init(&chunk);
  chunk.NrSamplePoints = static_cast<uint32_t>(x.size());
  chunk.PrecSamplingRate = 48000.0;
  PulseDet(&det, x.data(), &chunk);
  // A twentieth of the buffer makes room for the last 10 samples, which leaves 50170 in it.
  EXPECT_EQ(det.BufferShift, 2640);
  EXPECT_EQ(det.BufferCount, 52800 + 10 - 2640);
  struct Case {
    double width;
    float factor, leastSwing;
  };
  // 20 us is below two samples (short-pulse mode), 60 us below four: both halve the thresholds.
  for (const Case& c :
       {Case{20e-6, 0.5f, 0.05f}, Case{60e-6, 0.5f, 0.05f}, Case{0.1, 0.9f, 0.15f}}) {
    // A fresh start for each width, so no samples or thresholds of the previous case remain.
    PulseDet_Init(&det, 48000.0, 1.0, c.width, 1.0, 20.0, 0, nullptr);
    std::vector<float> ones(48000 * 3, 0.0f);
    for (int s = 0; s < 3; ++s) ones[s * 48000 + 100] = 0.3f;  // a spike a second
    chunk.NrSamplePoints = static_cast<uint32_t>(ones.size());
    PulseDet(&det, ones.data(), &chunk);
    EXPECT_NEAR(det.UpperThreshold, c.factor * det.FilteredMax, 0.2f) << c.width;
    EXPECT_GT(det.UpperThreshold, 0.0f);
  }
}

// 0.48 in 48000 is 10 ppm. The rate is measured under both limits, but only the 20 ppm limit
// admits it to the history; at 5 ppm the history stays empty and the flag is raised.
TEST(PulseDetEdges, PulsesOneSampleFasterThanTenPpmAreMeasuredAndRejectedAtFive) {
  T_TestAudioSpec spec;
  spec.seconds = 8;
  spec.trueRate = 48000.48;
  spec.nmeaBaud = 0;
  const T_TestAudio audio = MakeTestAudio(spec, "tenppm");
  ASSERT_GT(audio.points, 0);
  for (double ppm : {20.0, 5.0}) {
    SrCal_Configure(&Cal, 1, SRCAL_ALGO_GPS, 48000.0, 1.0, 0, 0, 1.0, 1.0, ppm, -80, 10, 1);
    FeedCalibrator(&Cal, audio, 0, 1920, 48000.0, nullptr);
    EXPECT_NEAR(Cal.PulseDetector.MeasuredRate, 48000.48, 0.02);
    if (ppm == 20.0) {
      EXPECT_GE(Cal.PulseDetector.RateHistoryCount, 4);
    } else {
      EXPECT_EQ(Cal.PulseDetector.RateHistoryCount, 0);
      EXPECT_EQ(Cal.PulseDetector.RateOffFlag, 1);
    }
  }
}

// Three ways to fail, each returning 0: a window that is too short, too few samples per bit (16000
// / 9600 is 1.7), and a silent line at a workable 10 samples per bit.
TEST(PulseDetEdges, NmeaWindowsThatCannotBeDecoded) {
  static T_PulseDet det;
  PulseDet_Init(&det, 16000.0, 1.0, 0.0, 1.0, 20.0, 9600, nullptr);
  std::vector<float> x(16000, 0.0f);
  EXPECT_EQ(PulseDet_DecodeNmea(&det, x.data(), 0.0, 0, 999), 0);
  EXPECT_EQ(det.Line.StatusChanges, 0);  // 999 samples: no word about it
  EXPECT_EQ(PulseDet_DecodeNmea(&det, x.data(), 0.0, 0, 12000), 0);
  EXPECT_STREQ(det.Line.StatusText, "Too few samples per bit, can't decode NMEA !");
  EXPECT_EQ(det.Line.Status, SRCAL_STATUS_POOR);
  PulseDet_Init(&det, 48000.0, 1.0, 0.0, 1.0, 20.0, 4800, nullptr);  // 10 samples a bit
  // Set by hand, since no pulse has been fed that could have raised it.
  det.UpperThreshold = 0.4f;
  EXPECT_EQ(PulseDet_DecodeNmea(&det, x.data(), 0.0, 0, 12000), 0);
  EXPECT_STREQ(det.Line.StatusText, "Amplitude of serial data too low !");
}

// Both windows reach 1 in the middle and 0 at the edge. The cosine table is filled first, as the
// window values depend on it.
TEST(CalibratorEdges, TaperWindowValues) {
  InitNcoCosineTable();
  EXPECT_FLOAT_EQ(TaperWindowValue(2, 0.5), 1.0f);
  // EXPECT_FLOAT_EQ allows 4 units in the last place, so next to zero even 1e-8 would fail.
  EXPECT_FLOAT_EQ(TaperWindowValue(2, 0.0), 0.0f);
  EXPECT_FLOAT_EQ(TaperWindowValue(1, 0.0), 0.0f);
  EXPECT_FLOAT_EQ(TaperWindowValue(1, 0.5), 1.0f);
}

}  // namespace
