/*
 * Puts the decoder's global state and the clock module under a test's control, and makes
 * time-signal audio to decode. The clock setters write two static values and install one fixed
 * clock source that reads them, so a test must call RestoreClock when done or later tests keep
 * running on the fake clock. DecodedTimeAt sets that clock before it asks the decoder for its
 * time. MakeTimeSignal puts the wanted settings in front of a Python script, runs it and reads
 * back the samples it wrote.
 */
#include "analyser/digimodes/dcf77_test_support.h"

#include <cmath>
#include <cstdint>
#include <new>

#include "analyser/common/clock_source.h"
#include "analyser/digimodes/dcf77_dec.h"
#include "analyser/digimodes/digimode_test_support.h"
#include "analyser/testing/python_reference.h"

namespace {

// Setting one of these leaves the other at its last value, and RestoreClock resets neither.
int64_t TestClock_ns = 0;
int64_t TestCounter = 0;

// Passed on by address, so it must outlive its use, which static storage ensures. The entries are
// matched to the members by position; the second is the counter that the calibration reads.
const T_ClockSource TestClock = {
    [] { return TestClock_ns; },
    [] { return TestCounter; },
    [] { return int64_t{0}; },
    [](int64_t) { return 0; },
};

// A numpy script of time-signal audio from the published DCF77 and MSF time codes (a 650 Hz
// tone keyed as a receiver hears the carrier, white noise added), 8000 samples a second. The
// script's keying: drops(minute_start_datetime, minute_index) gives, per second, a list of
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

}  // namespace

// Builds fresh objects in place, since their atomic members rule out plain assignment. Unlike
// Dcf77Dec_Reset this also forgets the mode and the decoded time. Settings such as block_rate must
// be made afterwards.
void ClearDcf77() {
  new (&Dcf77Decoder) T_Dcf77Decoder{};
  new (&Dcf77Time) T_Dcf77Time{};
}

void SetTestClock(double unixSeconds) {
  // Around 1.8e9 seconds the product is 1.8e18, which fits in 64 bits; a double resolves it to 256
  // ns there.
  TestClock_ns = static_cast<int64_t>(std::llround(unixSeconds * 1e9));
  TIM_SetClockSource(&TestClock);
}

// Installs the test clock as well, so the time of day then reads as the last SetTestClock value,
// or 0 if there was none.
void SetTestCounter(int64_t ticks) {
  TestCounter = ticks;
  TIM_SetClockSource(&TestClock);
}

void RestoreClock() { TIM_SetClockSource(nullptr); }

// Gives nullopt while the decoder has no time to offer. The test clock stays installed and set to
// now after the call.
std::optional<double> DecodedTimeAt(double now) {
  SetTestClock(now);
  double t = 0.0;
  if (!Dcf77Dec_GetDecodedTime(&t)) return std::nullopt;
  return t;
}

std::vector<float> MakeTimeSignal(const T_TimeSignalSpec& c, const std::string& file) {
  // The settings come first because the script uses them as it runs from top to bottom. The
  // missing list holds seconds counted from the start, so 65 removes the drop of second 5 in the
  // second minute. The code, list and file name become Python source as they stand, so a quote or
  // backslash in the file name would change the script.
  const std::string script =
      "START = (" + std::to_string(c.year) + ", " + std::to_string(c.month) + ", " +
      std::to_string(c.day) + ", " + std::to_string(c.hour) + ", " + std::to_string(c.minute) +
      ")\nMINUTES = " + std::to_string(c.minutes) + "\nCODE = '" + c.code +
      "'\nNOISE = " + std::to_string(c.noise) + "\nMISSING = [" + c.missing +
      "]\nSUMMER = " + (c.summer ? "True" : "False") + "\nOUT = '" + file + "'\n" + Generator;
  // The script prints its sample count last, after writing the file, so exactly one number means
  // that it ran through: two minutes print 960000. Otherwise the caller gets an empty vector and
  // has to check for it.
  if (RunPythonForNumbers(script).size() != 1u) return {};
  return ReadFloats(file);
}
