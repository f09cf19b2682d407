// The GPS algorithms on numpy audio whose true rate is 48000.37 S/s at a nominal 48000: a pulse
// per second with band-limited, AC-coupled edges and 9600 Bd NMEA before each pulse, block times
// that jitter by +-20 ms. Each accepted pulse rate, the averaged rate and every GPS-stamped block
// against the true UTC of its first sample; NMEA that names the second before; a missing pulse;
// the simulated losses; no NMEA; a low stop bit.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "analyser/common/calendar.h"
#include "analyser/receivers/calibration/calibration_test_support.h"
#include "analyser/receivers/calibration/freq_calibrator.h"
#include "analyser/receivers/calibration/pulse_messages.h"
#include "analyser/common/safe_string.h"
#include "analyser/receivers/gps/gps_decoder.h"
#include "analyser/receivers/gps/gps_options.h"
#include "analyser/receivers/gps/nmea_log.h"
#include "analyser/settings/user_config.h"
#include "analyser/testing/test_tools.h"

namespace {

// Feeds synthetic audio block by block through a calibrator and compares what comes out with the
// known true rate and UTC. A test takes its recording from Audio, sets the calibrator up with
// Configure and hands the audio to Run, which gathers rates, stamp errors and log messages in a
// T_GpsRun. ExpectGoodRun then holds the limits that a healthy run must meet. The NMEA decoder and
// the message list live outside the fixture, so SetUp prepares them before a test and Run drains
// the list at its end.
constexpr int kBlock = 1920;  // 40 ms
// All four bits must be set for a block to count as stamped; some of them are not enough.
constexpr uint32_t kStamped = 0x1E;

// The name alone is the cache key. On a hit the spec is not looked at, so different specs need
// different names, while equal specs can share one, as the two plain20 tests do. A std::map does
// not move its elements, so a reference stays valid when later recordings are added.
const T_TestAudio& Audio(const std::string& name, const T_TestAudioSpec& spec) {
  static std::map<std::string, T_TestAudio> made;
  auto it = made.find(name);
  if (it == made.end()) it = made.emplace(name, MakeTestAudio(spec, name)).first;
  return it->second;
}

struct T_GpsRun {
  std::vector<double> acceptedRates;
  int stampedBlocks = 0;
  // Keeps its sign: negative when the stamp is earlier than the true time.
  double worstStampError = 0.0;  // samples
  double firstStampAt = -1.0;    // s of audio
  std::vector<std::string> messages;
  T_SrCalResults last{};
  double averagedRate = 0.0;
  int firstAfterMidnightDay = 0;
  int lastBeforeMidnightDay = 0;
};

class GpsSync : public ::testing::Test {
 protected:
  void SetUp() override {
    GpsDec_Init(1);
    PulseDet_ClearMessages();
  }
  void Configure(int algorithm, double ppm, int averages = 60) {
    SrCal_Configure(&cal, 1, algorithm, 48000.0, 1.0, algorithm == SRCAL_ALGO_GPS_NMEA ? 9600 : 0,
                    0.0, 1.0, 1.0, ppm, -80, averages, 1);
  }
  // A new rate shows as a change of ResultCount after a block, counted from its value before the
  // run, so an older result is not taken for a new one. The callback comes after a block is done
  // and gets the index of the sample that follows it, so a request made there acts from the next
  // block on.
  T_GpsRun Run(const T_TestAudio& audio, std::function<void(int64_t)> beforeBlock = nullptr) {
    T_GpsRun run;
    int lastResult = cal.ResultCount;
    FeedCalibrator(&cal, audio, 0, kBlock, 48000.0, [&](const T_FedBlock& b) {
      if (cal.ResultCount != lastResult) run.acceptedRates.push_back(cal.RawRate);
      lastResult = cal.ResultCount;
      if ((b.chunk.ValidityFlags & kStamped) == kStamped) {
        ++run.stampedBlocks;
        const long double stamp = b.chunk.UnixDateAndTime;
        const double error = static_cast<double>((stamp - audio.Utc(b.first)) * audio.trueRate);
        if (std::fabs(error) > std::fabs(run.worstStampError)) run.worstStampError = error;
        if (run.firstStampAt < 0.0) run.firstStampAt = b.first / audio.trueRate;
        int y, m, d;
        UTL_UnixSecondsToCalendar(static_cast<double>(stamp), &y, &m, &d, nullptr, nullptr,
                                  nullptr);
        if (d == kStartDay) run.lastBeforeMidnightDay = d;
        if (d != kStartDay && run.firstAfterMidnightDay == 0) run.firstAfterMidnightDay = d;
      }
      if (beforeBlock) beforeBlock(b.first + b.chunk.NrSamplePoints);
    });
    for (const char* m = PulseDet_GetNextMessage(); m != nullptr; m = PulseDet_GetNextMessage())
      run.messages.push_back(m);
    run.last = SrCal_ReadResults(&cal);
    run.averagedRate = cal.PulseDetector.AveragedRate;
    return run;
  }
  static bool Logged(const T_GpsRun& run, const std::string& text) {
    for (const std::string& m : run.messages)
      if (m.find(text) != std::string::npos) return true;
    return false;
  }
  // Allows six seconds for the start: 30 s of audio must give at least 24 rates and more than 600
  // stamped blocks, at 25 blocks a second. Tests that lose a pulse on purpose pass a shorter
  // length, which lowers both limits.
  static void ExpectGoodRun(const T_GpsRun& run, double seconds) {
    ASSERT_GE(run.acceptedRates.size(), static_cast<size_t>(seconds - 6));
    // 0.02 S/s is about 0.42 ppm; the averaged rate has to be four times closer.
    for (double r : run.acceptedRates) EXPECT_NEAR(r, kTrueRate, 0.02);
    EXPECT_NEAR(run.averagedRate, kTrueRate, 0.005);
    EXPECT_GT(run.stampedBlocks, (seconds - 6) * 25);
    EXPECT_LE(std::fabs(run.worstStampError), 0.25) << "samples";
  }
  T_FREQ_CALIBRATOR cal;
};

TEST_F(GpsSync, NmeaPulsesGiveTheRateAndStampEveryBlockWithTheUtcOfItsFirstSample) {
  const T_TestAudio& audio = Audio("nmea", {});
  ASSERT_GT(audio.points, 0);
  Configure(SRCAL_ALGO_GPS_NMEA, 20.0);
  const T_GpsRun run = Run(audio);
  ExpectGoodRun(run, 30.0);
  EXPECT_EQ(run.lastBeforeMidnightDay, kStartDay);
  EXPECT_EQ(run.firstAfterMidnightDay, kStartDay + 1);         // the date as the NMEA wrote it
  EXPECT_NEAR(run.last.MeasuredSampleRate, kTrueRate, 0.005);  // the mean of the rate history
  EXPECT_EQ(run.last.Line.Status, SRCAL_STATUS_OK);
  std::printf(
      "converged: first GPS-stamped block at %.2f s of audio, %zu rates, worst %.3f samples\n",
      run.firstStampAt, run.acceptedRates.size(), run.worstStampError);
  T_GpsDecoderState s;
  GpsDec_ReadState(&s);
  EXPECT_GT(s.nRMC, 20);
  EXPECT_GT(s.nGGA, 20);
}

TEST_F(GpsSync, AFivePpmLimitRejectsTheRateAsTooFarOff) {
  // The true rate lies 0.37 S/s above 48000, that is 7.7 ppm: inside the 20 ppm of the other tests
  // but outside 5. The status text is compared up to the 7, as the decimals depend on the
  // measurement.
  Configure(SRCAL_ALGO_GPS_NMEA, 5.0);
  const T_GpsRun run = Run(Audio("nmea", {}));
  EXPECT_TRUE(run.acceptedRates.empty());
  EXPECT_EQ(run.stampedBlocks, 0);
  EXPECT_NE(std::string(run.last.PulseLine.StatusText).find("Samplerate too far off (7."),
            std::string::npos)
      << run.last.PulseLine.StatusText;
}

TEST_F(GpsSync, NmeaThatFollowsItsPulseIsTakenForThePulseBefore) {
  T_TestAudioSpec late;
  late.seconds = 15;
  late.nmeaLate = true;
  const T_TestAudio& audio = Audio("late", late);
  Configure(SRCAL_ALGO_GPS_NMEA, 20.0);
  // PulseDet_Init zeroes the detector's state, so the flag has to be set after the configuration.
  cal.PulseDetector.NmeaAfterPulse = 1;
  ExpectGoodRun(Run(audio), 15.0);
  // Without the setting every stamp is one second early.
  Configure(SRCAL_ALGO_GPS_NMEA, 20.0);
  const T_GpsRun wrong = Run(audio);
  // The error in samples divided by the rate is in seconds; 1e-4 s leaves room for about 5
  // samples.
  EXPECT_NEAR(wrong.worstStampError / kTrueRate, -1.0, 1e-4);
}

TEST_F(GpsSync, AMissingPulseIsRejectedAndTheNextOneMeasuresAgain) {
  T_TestAudioSpec spec;
  spec.seconds = 20;
  const T_TestAudio& plain = Audio("missing-probe", spec);
  // The first whole second in the audio plus 10, so ten pulses come before the gap. The probe
  // recording is made just to learn t0, and needs its own name because the cache ignores the spec.
  const long long missing = static_cast<long long>(std::ceil(plain.t0)) + 10;
  spec.missing = std::to_string(missing);
  const T_TestAudio& audio = Audio("missing", spec);
  Configure(SRCAL_ALGO_GPS_NMEA, 20.0);
  const T_GpsRun run = Run(audio);
  // The last edge still stamps blocks for 3.5 s, which bridges the gap, so the shorter length
  // mainly forgives the rates that are lost.
  ExpectGoodRun(run, 20.0 - 3.0);
  EXPECT_TRUE(Logged(run, "Sync-pulse missing or discarded"));
}

TEST_F(GpsSync, ASimulatedLostPulseCostsOneRateAndNoneGoesWrong) {
  T_TestAudioSpec spec;
  spec.seconds = 20;
  const T_TestAudio& audio = Audio("plain20", spec);
  Configure(SRCAL_ALGO_GPS_NMEA, 20.0);
  bool asked = false;
  const T_GpsRun run = Run(audio, [&](int64_t next) {
    // The flag keeps it to one request; without it each later block would ask again.
    if (!asked && next > 10.5 * audio.trueRate) {
      cal.PulseDetector.DebugRequest = PULSEDET_DEBUG_LOSE_PULSE;
      asked = true;
    }
  });
  EXPECT_TRUE(Logged(run, "PulseDet: Bad zero-crossing"));
  ExpectGoodRun(run, 20.0 - 2.0);
}

TEST_F(GpsSync, ASimulatedLostSampleIsReportedAsABadTimeStamp) {
  T_TestAudioSpec spec;
  spec.seconds = 20;
  const T_TestAudio& audio = Audio("plain20", spec);
  Configure(SRCAL_ALGO_GPS_NMEA, 20.0);
  bool asked = false;
  const T_GpsRun run = Run(audio, [&](int64_t next) {
    // Late enough for stamps to have been good for at least 5 s, as the detector does not log a
    // bad time stamp before that. The jump shows when the next measured pulse corrects the sample
    // count.
    if (!asked && next > 12.5 * audio.trueRate) {
      cal.PulseDetector.DebugRequest = PULSEDET_DEBUG_DROP_SAMPLE;
      asked = true;
    }
  });
  EXPECT_TRUE(Logged(run, "PulseDet: bad TS #1"));
  // One sample is gone: the blocks until the next pulse carry times one sample early.
  EXPECT_NEAR(run.worstStampError, -1.0, 0.25);
}

TEST_F(GpsSync, WithoutNmeaThePcTimeRoundedToThePulseDatesTheEdges) {
  T_TestAudioSpec spec;
  spec.seconds = 15;
  spec.nmeaBaud = 0;
  // No serial data in the audio and a bit rate of 0 in the calibrator. The jitter of 20 ms is far
  // below half a period, so rounding still finds the right second.
  Configure(SRCAL_ALGO_GPS, 20.0);
  ExpectGoodRun(Run(Audio("pconly", spec)), 15.0);
}

TEST_F(GpsSync, ACharacterWithALowStopBitIsDroppedAndTheTimeStillComes) {
  T_TestAudioSpec spec;
  spec.seconds = 15;
  const T_TestAudio& probe = Audio("probe15", spec);
  std::string seconds;
  for (int k = 0; k < 15; ++k)
    seconds += std::to_string(static_cast<long long>(std::ceil(probe.t0)) + k) + ",";
  // The character is damaged in each second of the audio. The reader drops a character whose stop
  // bit is low, so $GPGGA no longer parses, while the intact $GPRMC still gives date and time.
  spec.lowStop = seconds;
  spec.lowStopAt = 80;  // a character of the $GPGGA sentence
  // The process id keeps parallel runs from writing to the same file.
  const std::string log = "/tmp/calibration_nmea_" + std::to_string(getpid()) + ".log";
  std::remove(log.c_str());
  SafeStrCopy(UConfig.Gps.RawLogfile, log.c_str(), sizeof UConfig.Gps.RawLogfile);
  GpsOptions_Store(GPS_OPT_NMEA_LOG);
  Configure(SRCAL_ALGO_GPS_NMEA, 20.0);
  const T_GpsRun run = Run(Audio("lowstop", spec));
  GpsOptions_Store(0);
  // Closed before the file is read back, so that the text is complete.
  NmeaLog_Close();
  ExpectGoodRun(run, 15.0);
  T_GpsDecoderState s;
  GpsDec_ReadState(&s);
  EXPECT_GE(s.nRMC, 12);
  EXPECT_EQ(s.nGGA, 0);  // each $GPGGA lost a character
  EXPECT_GE(cal.PulseDetector.NmeaParseErrors, 12);
  // The log has what came through: the '.' (character 80) is gone, its neighbours are there.
  const std::string text = ReadWholeFile(log);
  EXPECT_NE(text.find("\n$GPGGA,23595000,5230.1234,N,01322.5678,E,1,08,1.0,35.0,M,45.0,M,,*"),
            std::string::npos)
      << text;
  std::remove(log.c_str());
}

}  // namespace
