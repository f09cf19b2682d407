// Time-signal audio made by numpy from the published DCF77 and MSF time codes (a 650 Hz tone
// keyed as a receiver hears the carrier, white noise added) through the whole decoder, block by
// block; from its first decoded minute on, the decoded time must be the true time.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analyser/audio/chunk_info.h"
#include "analyser/common/calendar.h"
#include "analyser/digimodes/dcf77_dec.h"
#include "analyser/digimodes/dcf77_test_support.h"
#include "analyser/digimodes/digimode_test_support.h"
#include "analyser/dsp/python_reference.h"
#include "analyser/settings/user_config.h"
#include "platform/files/temp_folder.h"

namespace {

constexpr double RATE = 8000.0;

// The script's keying: drops(minute_start_datetime, minute_index) gives, per second, a list of
// (start, end) in seconds during which the carrier falls to 15 %.
const char* const Generator = R"(
import datetime, numpy as np
def bcd(v, n):
    d = v % 10 + (v // 10) * 16
    return [(d >> i) & 1 for i in range(n)]
def bcd_msb(v, weights):
    out = []
    for w in weights:
        out.append(1 if v >= w else 0)
        v -= w if v >= w else 0
    return out
def dcf77(t):  # the minute sent from t on, announcing t + 1 minute in CET
    n = t + datetime.timedelta(minutes=1, hours=1)
    b = [0] * 60
    b[18] = 1; b[20] = 1
    b[21:28] = bcd(n.minute, 7); b[28] = sum(b[21:28]) % 2
    b[29:35] = bcd(n.hour, 6); b[35] = sum(b[29:35]) % 2
    b[36:42] = bcd(n.day, 6); b[42:45] = bcd(n.isoweekday(), 3)
    b[45:50] = bcd(n.month, 5); b[50:58] = bcd(n.year % 100, 8); b[58] = sum(b[36:58]) % 2
    return [[(0, 0.2 if b[s] else 0.1)] for s in range(59)] + [[]]
def msf(t):  # the minute sent from t on, announcing t + 1 minute (GMT, or BST in summer)
    n = t + datetime.timedelta(minutes=1, hours=1 if SUMMER else 0)
    a = [0] * 60; bb = [0] * 60
    tens = [80, 40, 20, 10]
    a[17:25] = bcd_msb(n.year % 100 // 10 * 10, tens) + bcd_msb(n.year % 10, [8, 4, 2, 1])
    a[25:30] = bcd_msb(n.month // 10 * 10, [10]) + bcd_msb(n.month % 10, [8, 4, 2, 1])
    a[30:36] = bcd_msb(n.day // 10 * 10, [20, 10]) + bcd_msb(n.day % 10, [8, 4, 2, 1])
    a[36:39] = bcd_msb(n.isoweekday() % 7, [4, 2, 1])
    a[39:45] = bcd_msb(n.hour // 10 * 10, [20, 10]) + bcd_msb(n.hour % 10, [8, 4, 2, 1])
    a[45:52] = bcd_msb(n.minute // 10 * 10, [40, 20, 10]) + bcd_msb(n.minute % 10, [8, 4, 2, 1])
    a[52:60] = [0, 1, 1, 1, 1, 1, 1, 0]
    bb[54] = 1 - sum(a[17:25]) % 2; bb[55] = 1 - sum(a[25:36]) % 2
    bb[56] = 1 - sum(a[36:39]) % 2; bb[57] = 1 - sum(a[39:52]) % 2
    bb[58] = 1 if SUMMER else 0
    out = [[(0, 0.5)]]
    for s in range(1, 60):
        end = 0.3 if bb[s] else 0.2 if a[s] else 0.1
        if bb[s] and not a[s]: out.append([(0, 0.1), (0.2, 0.3)])
        else: out.append([(0, end)])
    return out
fs = 8000
start = datetime.datetime(*START, tzinfo=datetime.timezone.utc)
amp = np.ones(MINUTES * 60 * fs)
for m in range(MINUTES):
    seconds = (dcf77 if CODE == 'dcf77' else msf)(start + datetime.timedelta(minutes=m))
    for s, drops in enumerate(seconds):
        if m * 60 + s in MISSING: continue
        for a0, a1 in drops:
            at = (m * 60 + s) * fs
            amp[at + int(a0 * fs):at + int(a1 * fs)] = 0.15
t = np.arange(len(amp)) / fs
x = 0.5 * amp * np.sin(2 * np.pi * 650 * t)
x += np.random.default_rng(77).normal(0.0, NOISE, len(x))
x.astype('<f4').tofile(OUT)
print(len(x))
)";

struct AudioCase {
  const char* name;
  const char* code;                    // "dcf77" or "msf"
  int year, month, day, hour, minute;  // UTC of the first minute sent
  int minutes;
  double noise;                        // standard deviation against a tone of amplitude 0.5
  const char* missing = "";            // seconds (from the start) sent without their drop
  bool summer = false;                 // MSF: British summer time (58B set, the time one hour ahead)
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
  const std::string script = "START = (" + std::to_string(c.year) + ", " + std::to_string(c.month) + ", " +
                             std::to_string(c.day) + ", " + std::to_string(c.hour) + ", " +
                             std::to_string(c.minute) + ")\nMINUTES = " + std::to_string(c.minutes) +
                             "\nCODE = '" + c.code + "'\nNOISE = " + std::to_string(c.noise) +
                             "\nMISSING = [" + c.missing + "]\nSUMMER = " + (c.summer ? "True" : "False") +
                             "\nOUT = '" + folder.file("signal.f32") + "'\n" +
                             Generator;
  ASSERT_EQ(RunPythonForNumbers(script).size(), 1u);
  const std::vector<float> audio = ReadFloats(folder.file("signal.f32"));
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
  for (size_t i = 0; i < tone.size(); ++i) tone[i] = static_cast<float>(0.5 * std::sin(2 * M_PI * 650.0 * i / RATE));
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
    ::testing::Values(AudioCase{"Dcf77OverTheYearEnd", "dcf77", 2026, 12, 31, 22, 58, 4, 0.2},
                      // A second without its drop makes a false mark; the cut minute is not decoded.
                      AudioCase{"Dcf77WithAMissingDrop", "dcf77", 2026, 6, 30, 11, 0, 5, 0.2, "150, 200"},
                      AudioCase{"MsfOverTheYearEnd", "msf", 2026, 12, 31, 23, 57, 5, 0.2},
                      // The decoded time is UTC: summer time's hour is taken off.
                      AudioCase{"MsfInSummerGivesUtc", "msf", 2026, 7, 14, 22, 57, 4, 0.2, "", true}),
    [](const ::testing::TestParamInfo<AudioCase>& info) { return std::string(info.param.name); });

}  // namespace
