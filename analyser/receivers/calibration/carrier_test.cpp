// The carrier algorithms on the numpy audio whose true rate is 48000.37 S/s (nominal 48000): the
// phase meter and the Goertzel bank on the 15625 Hz carrier, the MSK lines of 200 bit/s on
// 16400 Hz, and the frequency-offset instance on the 1000.25 Hz tone with calibrated and with
// nominal blocks. Each prints the audio time after which its result stays in its tolerance.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "analyser/receivers/calibration/calibration_test_support.h"
#include "analyser/receivers/calibration/freq_calibrator.h"

namespace {

constexpr int kBlock = 1920;

const T_TestAudio& Audio() {
  static const T_TestAudio audio = [] {
    T_TestAudioSpec spec;
    spec.seconds = 60;
    return MakeTestAudio(spec, "carriers");
  }();
  return audio;
}

// Feeds a channel and gives the audio time from which `value` stays within `tolerance` of
// `target` (-1 when it never settles), checking the final value too.
double SettleTime(T_FREQ_CALIBRATOR* cal, int channel, double rate, double target, double tolerance,
                  const std::function<double()>& value) {
  double settled = -1.0;
  FeedCalibrator(
      cal, Audio(), channel, kBlock, 48000.0,
      [&](const T_FedBlock& b) {
        const bool inside = std::fabs(value() - target) <= tolerance;
        if (!inside) settled = -1.0;
        if (inside && settled < 0.0) settled = (b.first + kBlock) / kTrueRate;
      },
      rate);
  EXPECT_NEAR(value(), target, tolerance);
  return settled;
}

TEST(CarrierCalibration, PhaseMeterMeasuresTheTrueRateOnTheTvLineCarrier) {
  ASSERT_GT(Audio().points, 0);
  static T_FREQ_CALIBRATOR cal;
  SrCal_Configure(&cal, 1, SRCAL_ALGO_PHASE_METER, 48000.0, 15625.0, 0, 0, 1.0, 10.0, 20.0, -80,
                  1024, 1);
  const double t =
      SettleTime(&cal, 2, 0.0, kTrueRate, 0.005, [] { return cal.MeasuredSampleRate; });
  EXPECT_GT(t, 0.0);
  EXPECT_EQ(cal.Line.Status, SRCAL_STATUS_OK) << cal.Line.StatusText;
  std::printf("algorithm 0: within 0.005 S/s from %.1f s of audio (decimation %d)\n", t,
              cal.DecimationRatio);
}

TEST(CarrierCalibration, GoertzelBankMeasuresTheTrueRateAndLocksIt) {
  static T_FREQ_CALIBRATOR cal;
  SrCal_Configure(&cal, 1, SRCAL_ALGO_GOERTZEL, 48000.0, 15625.0, 0, 0, 3.0, 10.0, 20.0, -80, 200,
                  1);
  EXPECT_EQ(cal.NumBins, 31);
  const double t =
      SettleTime(&cal, 2, 0.0, kTrueRate, 0.005, [] { return cal.MeasuredSampleRate; });
  EXPECT_GT(t, 0.0);
  // The lock extrapolates the last two raw rates: at the last block's end it is the true rate.
  EXPECT_NEAR(SrCal_GetMeasuredSampleRate(&cal, cal.BlockEndIndex), kTrueRate, 0.005);
  EXPECT_NEAR(cal.MeasuredRefFrequency, 15625.0 * 48000.0 / kTrueRate, 0.001);
  std::printf("algorithm 1: within 0.005 S/s from %.1f s of audio\n", t);
}

TEST(CarrierCalibration, MskLinesGiveTheTrueRate) {
  static T_FREQ_CALIBRATOR cal;
  SrCal_Configure(&cal, 1, SRCAL_ALGO_MSK, 48000.0, 16400.0, 200.0, 0, 300.0, 5.0, 20.0, -80, 200,
                  1);
  const double t = SettleTime(&cal, 3, 0.0, kTrueRate, 0.02, [] { return cal.MeasuredSampleRate; });
  EXPECT_GT(t, 0.0);
  EXPECT_GE(cal.NumPeaks, 2);
  EXPECT_STREQ(cal.Line.StatusText, "ok");
  std::printf("algorithm 2: within 0.02 S/s from %.1f s of audio (FFT %d, decimation %d)\n", t,
              cal.BlockLength, cal.DecimationRatio);
}

TEST(CarrierCalibration, FrequencyOffsetOfTheToneWithCalibratedAndWithNominalBlocks) {
  static T_FREQ_CALIBRATOR cal;
  const auto offset = [] { return cal.AverageFreqOffset; };
  SrCal_Configure(&cal, 0, SRCAL_ALGO_PHASE_METER, 48000.0, 1000.0, 0, 0, 10.0, 10.0, 20.0, -60,
                  200, 1);
  SrCal_SetMaxFreqOffset(&cal, 10.0);
  const double t = SettleTime(&cal, 1, kTrueRate, 0.25, 0.002, offset);
  std::printf("frequency offset, calibrated blocks: within 2 mHz of 0.25 Hz from %.1f s of audio\n",
              t);
  SrCal_Configure(&cal, 0, SRCAL_ALGO_PHASE_METER, 48000.0, 1000.0, 0, 0, 10.0, 10.0, 20.0, -60,
                  200, 1);
  SrCal_SetMaxFreqOffset(&cal, 10.0);
  SettleTime(&cal, 1, 48000.0, 1000.25 * 48000.0 / kTrueRate - 1000.0, 0.002, offset);
  EXPECT_NEAR(cal.AverageFreqOffset, 0.2423, 0.0005);
}

}  // namespace
