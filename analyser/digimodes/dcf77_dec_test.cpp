// Time-signal audio made by numpy from the published DCF77 and MSF time codes (a 650 Hz tone
// keyed as a receiver hears the carrier, white noise added) through the whole decoder, block by
// block; from its first decoded minute on, the decoded time must be the true time.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analyser/signal/chunk_info.h"
#include "analyser/common/calendar.h"
#include "analyser/digimodes/dcf77_dec.h"
#include "analyser/digimodes/dcf77_test_support.h"
#include "analyser/digimodes/digimode_test_support.h"
#include "analyser/testing/python_reference.h"
#include "analyser/settings/user_config.h"
#include "platform/files/temp_folder.h"

namespace {

constexpr double RATE = 8000.0;

struct AudioCase {
  const char* name;
  const char* code;                    // "dcf77" or "msf"
  int year, month, day, hour, minute;  // UTC of the first minute sent
  int minutes;
  double noise;              // standard deviation against a tone of amplitude 0.5
  const char* missing = "";  // seconds (from the start) sent without their drop
  bool summer = false;       // MSF: British summer time (58B set, the time one hour ahead)
};

class Dcf77Audio : public ::testing::TestWithParam<AudioCase> {
 protected:
  void SetUp() override {
    ClearDcf77();
    UConfig.Dcf77.F_center = 650.0;
  }
  void TearDown() override { RestoreClock(); }
};

TEST_P(Dcf77Audio, DecodesToTheTrueTime) {
  const AudioCase& c = GetParam();
  platform::files::TempFolder folder;
  const std::vector<float> audio = MakeTimeSignal(
      {c.code, c.year, c.month, c.day, c.hour, c.minute, c.minutes, c.noise, c.missing, c.summer},
      folder.file("signal.f32"));
  ASSERT_EQ(audio.size(), static_cast<size_t>(c.minutes * 60 * RATE));

  const double start = UTL_CalendarToUnixSeconds(c.year, c.month, c.day, c.hour, c.minute, 0);
  const int block = 800;
  int checks = 0;
  for (size_t at = 0; at + block <= audio.size(); at += block) {
    T_ChunkInfo chunk = MakeChunk(block, RATE);
    chunk.UnixDateAndTime = static_cast<long double>(start + at / RATE);
    Dcf77Dec_ProcessSamples(&audio[at], &chunk);
    if (Dcf77Time.year == 0) continue;
    const double now = start + (at + block) / RATE;
    const std::optional<double> t = DecodedTimeAt(now);
    ASSERT_TRUE(t);
    ASSERT_NEAR(*t, now, 0.15) << "at " << (now - start) << " s";
    ++checks;
  }
  EXPECT_GE(checks, 10 * 30);  // at least thirty seconds decoded
  EXPECT_EQ(Dcf77Decoder.mode, std::string(c.code) == "msf" ? DCF77_MODE_MSF : DCF77_MODE_DCF77);
  EXPECT_EQ(Dcf77Time.state, DCF77_STATE_VALID);
  EXPECT_GE(Dcf77Decoder.phase_quality, 50);
}

// One second of a steady tone of amplitude 0.5 at 650 Hz through the decoder.
void SteadySecond(double* utc) {
  std::vector<float> tone(static_cast<size_t>(RATE));
  for (size_t i = 0; i < tone.size(); ++i)
    tone[i] = static_cast<float>(0.5 * std::sin(2 * M_PI * 650.0 * i / RATE));
  T_ChunkInfo chunk = MakeChunk(static_cast<int>(tone.size()), RATE);
  chunk.UnixDateAndTime = static_cast<long double>(*utc);
  Dcf77Dec_ProcessSamples(tone.data(), &chunk);
  *utc += 1.0;
}

TEST_F(Dcf77Audio, LevelsAreTheToneAmplitudeAndACentreAtZeroLeavesThemUsable) {
  double utc = 1.8e9;
  UConfig.Dcf77.F_center = 0.0;  // no peak can be designed there
  for (int i = 0; i < 3; ++i) SteadySecond(&utc);
  EXPECT_EQ(Dcf77Dec_GetReferenceLevel(&Dcf77Decoder), 0.0);
  EXPECT_EQ(Dcf77Dec_GetShortTermLevel(&Dcf77Decoder), 0.0);
  UConfig.Dcf77.F_center = 650.0;
  for (int i = 0; i < 11; ++i) SteadySecond(&utc);
  EXPECT_NEAR(Dcf77Dec_GetReferenceLevel(&Dcf77Decoder), 0.5, 0.01);
  EXPECT_NEAR(Dcf77Dec_GetShortTermLevel(&Dcf77Decoder), 0.5, 0.01);
  UConfig.Dcf77.F_center = 1650.0;  // a kHz above the tone: the wide resonator takes a sixth
  for (int i = 0; i < 11; ++i) SteadySecond(&utc);
  EXPECT_LT(Dcf77Dec_GetReferenceLevel(&Dcf77Decoder), 0.1);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, Dcf77Audio,
    ::testing::Values(
        AudioCase{"Dcf77OverTheYearEnd", "dcf77", 2026, 12, 31, 22, 58, 4, 0.2},
        // A second without its drop makes a false mark; the cut minute is not decoded.
        AudioCase{"Dcf77WithAMissingDrop", "dcf77", 2026, 6, 30, 11, 0, 5, 0.2, "150, 200"},
        AudioCase{"MsfOverTheYearEnd", "msf", 2026, 12, 31, 23, 57, 5, 0.2},
        // The decoded time is UTC: summer time's hour is taken off.
        AudioCase{"MsfInSummerGivesUtc", "msf", 2026, 7, 14, 22, 57, 4, 0.2, "", true}),
    [](const ::testing::TestParamInfo<AudioCase>& info) { return std::string(info.param.name); });

}  // namespace
