// The spectrum functions of expressions against a numpy model of the same measurements on known
// spectra, their argument lists and references with their errors, SINAD with and without
// weighting, the direction of direction-finder spectra, the long-term averages and the spectrum
// arithmetic.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "analyser/signal/chunk_info.h"
#include "analyser/testing/test_tools.h"
#include "analyser/common/units.h"
#include "analyser/scripting/cli_command_test_support.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_long_term_average.h"
#include "analyser/scripting/cli_peers.h"
#include "analyser/scripting/cli_services.h"
#include "analyser/scripting/cli_sinad.h"
#include "analyser/scripting/cli_spectrum_arithmetic.h"
#include "analyser/scripting/cli_spectrum_measures.h"
#include "analyser/scripting/cli_spectrum_source.h"
#include "analyser/scripting/cli_state.h"
#include "analyser/settings/user_config.h"
#include "analyser/spectrum/spectrum_record.h"

namespace {

constexpr double kBinWidth = 10.0;  // Hz
constexpr int kBins = 64;

class SpectrumFunctionTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    CLI_Services.SpectrumIsValid = SpectrumIsValid;
    CLI_Peers.GetNominalSampleRate = [](int) { return 48000.0; };
    UConfig.Fft[0].Params[0].PhysicalUnit = UNIT_P_FS;  // no conversion of linear powers
    UConfig.Display[0].FreqOffset = 0.0;
  }
  void TearDown() override {
    CLI_SetSpectrumSource(nullptr, nullptr);
    CommandTest::TearDown();
  }

  // Expressions read this spectrum from now on.
  void Select(SpectrumPtr spectrum) {
    selected_ = std::move(spectrum);
    raw_ = selected_.get();
    CLI_SetSpectrumSource(&raw_, nullptr);
  }

  double Number(const std::string& expression) {
    const EvalResult r = Evaluate(expression);
    EXPECT_EQ(r.error, CLI_OK) << expression << ": " << CLI_LastErrorText;
    return r.number;
  }

  SpectrumPtr selected_;
  T_SPECTRUM* raw_ = nullptr;
};

// Levels of a spectrum with a few tones over a noise floor, the same for every run.
std::vector<float> KnownLevels(bool decibel) {
  std::mt19937 random(20261221);
  std::normal_distribution<float> noise(0.0f, 3.0f);
  std::vector<float> levels(kBins);
  for (int i = 0; i < kBins; i++) levels[i] = -90.0f + noise(random);
  const int tones[] = {12, 30, 47};
  const float heights[] = {-20.0f, -35.0f, -50.0f};
  for (int t = 0; t < 3; t++) {
    levels[tones[t]] = heights[t];
    levels[tones[t] + 1] = heights[t] - 4.0f;  // a tone between two bins, nearer the first
  }
  if (decibel) return levels;
  for (float& level : levels) level = std::pow(10.0f, level / 20.0f);
  return levels;
}

std::string NumbersLine(const std::vector<float>& values) {
  std::string line;
  char number[32];
  for (float v : values) {
    std::snprintf(number, sizeof number, "%.9g ", v);
    line += number;
  }
  return line;
}

// The measurements written from their definitions: the interpolated peak with K = 5.9 dB, the
// lower quartile plus 3 dB, the mean power, the root of the summed power and the standard
// deviation, each over the bins first..last.
const char* const kNumpyModel = R"(
import sys, math
import numpy as np
width = float(sys.argv[2]); scale = float(sys.argv[3]); decibel = sys.argv[4] == '1'
y = np.array([float(v) for v in open(sys.argv[1]).read().split()], dtype=np.float32).astype(float)
K = 5.9
def db(v): return 20 * math.log10(v) if v > 0 else -200.0
def peak(a, b):
    p = a + int(np.argmax(y[a:b + 1]))
    f, lev = p * width, y[p]
    left, right = p > a, p < b
    if left or right:
        n = p + 1 if right and (not left or y[p + 1] > y[p - 1]) else p - 1
        lo = min(p, n)
        y1, y2 = y[lo], y[lo + 1]
        if not decibel: y1, y2 = db(y1), db(y2)
        d = y2 - y1
        f1, f2 = lo * width, (lo + 1) * width
        if d > 1.5 * K: f, lev = f2, y2
        elif -d > 1.5 * K: f, lev = f1, y1
        else:
            f = (f1 + f2) / 2 + (f2 - f1) * d / (2 * K)
            lev = (y1 + y2) / 2 + K / 4 + d * d / (4 * K)
        if not decibel: lev = 10 ** (lev / 20)
    return lev, f
def noise(a, b, per_hz):
    s = np.sort(y[a:b + 1])
    v = s[len(s) // 4] * scale
    if not decibel: v = db(v)
    v += 3.0
    return v - 10 * math.log10(width) if per_hz else v
k = math.log(10) * 0.1 * scale
def power(a, b):
    seg = y[a:b + 1]
    return np.exp(k * seg) if decibel else (scale * seg) ** 2
def avrg(a, b, per_hz):
    m = np.mean(power(a, b))
    if decibel: return 10 * math.log10(m) - (10 * math.log10(width) if per_hz else 0)
    return m / width if per_hz else m
def veff(a, b): return math.sqrt(np.sum(power(a, b)))
def sigma(a, b): return float(np.std(y[a:b + 1]))
for line in sys.stdin:
    a, b = (int(v) for v in line.split())
    lev, f = peak(a, b)
    print(repr(float(lev)), repr(float(f)), repr(noise(a, b, False)), repr(noise(a, b, True)),
          repr(avrg(a, b, False)), repr(avrg(a, b, True)), repr(veff(a, b)), repr(sigma(a, b)))
)";

struct NumpyCase {
  bool decibel;
  double scale;
  int unit;
};

class SpectrumAgainstNumpy : public SpectrumFunctionTest,
                             public ::testing::WithParamInterface<NumpyCase> {};

TEST_P(SpectrumAgainstNumpy, MeasurementsMatchTheModel) {
  const NumpyCase c = GetParam();
  const std::vector<float> values = KnownLevels(c.decibel);
  SpectrumPtr spectrum = MakeFloatSpectrum(values, kBinWidth, c.unit);
  spectrum->dblScaleFactor = c.scale;
  Select(std::move(spectrum));

  const std::vector<std::pair<int, int>> ranges = {{0, 63}, {5, 20},  {30, 30}, {10, 11}, {40, 63},
                                                   {0, 0},  {63, 63}, {11, 14}, {28, 33}, {46, 49}};
  WriteWholeFile(data.file("levels.txt"), NumbersLine(values));
  std::string input;
  for (auto [a, b] : ranges) input += std::to_string(a) + " " + std::to_string(b) + "\n";
  WriteWholeFile(data.file("ranges.txt"), input);
  WriteWholeFile(data.file("model.py"), kNumpyModel);
  char arguments[128];
  std::snprintf(arguments, sizeof arguments, " %g %g %d < ", kBinWidth, c.scale, c.decibel);
  const CommandResult python = RunCommand("/usr/bin/python3 " + ShellQuote(data.file("model.py")) +
                                          " " + ShellQuote(data.file("levels.txt")) + arguments +
                                          ShellQuote(data.file("ranges.txt")));
  ASSERT_EQ(python.exitCode, 0) << python.output;

  std::istringstream lines(python.output);
  const char* const functions[] = {"peak", "peak_f", "noise", "noise_n",
                                   "avrg", "avrg_n", "veff",  "sigma"};
  for (auto [a, b] : ranges) {
    char arguments[64];
    std::snprintf(arguments, sizeof arguments, "(%g, %g)", a * kBinWidth, b * kBinWidth);
    for (const char* function : functions) {
      double expected = 0.0;
      ASSERT_TRUE(lines >> expected) << python.output;
      const std::string expression = std::string(function) + arguments;
      const double got = Number(expression);
      EXPECT_NEAR(got, expected, 1e-9 * std::max(1.0, std::fabs(expected))) << expression;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Units, SpectrumAgainstNumpy,
                         ::testing::Values(NumpyCase{true, 1.0, UNIT_dBfs},
                                           NumpyCase{false, 2.0, UNIT_V}),
                         [](const auto& info) {
                           return info.param.decibel ? "Decibel" : "Linear";
                         });

TEST_F(SpectrumFunctionTest, PeakInterpolationRules) {
  struct Case {
    std::vector<float> levels;  // dB
    const char* expression;
    double expected;
  };
  const Case cases[] = {
      // One bin: its own level and frequency.
      {{-60, -20, -60}, "peak(10)", -20.0},
      {{-60, -20, -60}, "peak_f(10)", 10.0},
      // An equal right neighbour: midway, K/4 higher.
      {{-30, -20, -20, -60}, "peak(0, 30)", -20.0 + 1.475},
      {{-30, -20, -20, -60}, "peak_f(0, 30)", 15.0},
      // A neighbour 9 dB below (more than 1.5 K): the peak bin itself.
      {{-60, -20, -29, -60}, "peak(0, 30)", -20.0},
      {{-60, -20, -29, -60}, "peak_f(0, 30)", 10.0},
      // Equal maxima: the lowest wins, its larger neighbour is the left one.
      {{-25, -20, -60, -20}, "peak_f(0, 30)", 5.0 + 10.0 * 5.0 / 11.8},
      // Neighbours outside the range are not looked at.
      {{-60, -20, -21, -60}, "peak_f(0, 10)", 10.0},
  };
  for (const Case& c : cases) {
    Select(MakeFloatSpectrum(c.levels, kBinWidth, UNIT_dB));
    EXPECT_NEAR(Number(c.expression), c.expected, 1e-9) << c.expression;
  }
  // The radio frequency adds the VFO of analyser 1; the offset of bin 0 is in every frequency.
  Select(MakeFloatSpectrum({-60, -20, -60}, kBinWidth, UNIT_dB, 1000.0));
  UConfig.Display[0].FreqOffset = 7000000.0;
  EXPECT_NEAR(Number("peak_f(af:1000, af:1020)"), 1010.0, 1e-9);
  EXPECT_NEAR(Number("peak_rf(rf:7001000, bw:40)"), 7001010.0, 1e-9);
}

// The interpreter hands the audio engine's nominal rate and oscillator frequency on to the
// spectra's frequency helpers: below half the rate a frequency is an audio one, and the radio
// frequency adds the oscillator when the receiver's frequency is added.
TEST_F(SpectrumFunctionTest, TheEnginesRateAndOscillatorReachTheFrequencies) {
  Select(MakeFloatSpectrum({-60, -20, -60}, kBinWidth, UNIT_dB, 1000.0));
  UConfig.Display[0].FreqOffset = 7000000.0;
  EXPECT_NEAR(Number("peak_f(1000, 1020)"), 1010.0, 1e-9);  // below 24 kHz: no VFO taken off
  UConfig.Display[0].FreqOffset = 0.0;
  UConfig.Sdr.Options |= 0x2;
  CLI_Peers.GetSdrNcoFrequency = [] { return 7.0e6; };
  EXPECT_NEAR(Number("peak_rf(af:1000, af:1020)"), 7001010.0, 1e-9);
}

TEST_F(SpectrumFunctionTest, NoiseTakesTheLowerQuartile) {
  // Eight bins: the third smallest value (index 2) plus 3 dB; per Hz less 10 log 10 Hz.
  Select(MakeFloatSpectrum({-50, -10, -70, -40, -30, -80, -20, -60}, kBinWidth, UNIT_dB));
  EXPECT_NEAR(Number("noise(0, 70)"), -70.0 + 3.0 + 10.0, 1e-9);
  EXPECT_NEAR(Number("noise_n(0, 70)"), -70.0 + 3.0, 1e-9);
  // Normalised amplitudes go into dBfs when the display unit is not a dB unit.
  Select(MakeFloatSpectrum({0.1f, 0.01f, 0.001f, 1.0f}, kBinWidth, UNIT_V_NRM));
  EXPECT_NEAR(Number("noise(0, 30)"), -40.0 + 3.0, 1e-5);
}

TEST_F(SpectrumFunctionTest, ReferencesAndRanges) {
  SpectrumPtr analyser1[4];
  for (int channel = 0; channel < 4; channel++)
    analyser1[channel] =
        MakeFloatSpectrum({-60, -50, -40 - 10.0f * channel, -60}, kBinWidth, UNIT_dB);
  static T_SPECTRUM* newest[2][4];
  for (int channel = 0; channel < 4; channel++) newest[0][channel] = analyser1[channel].get();
  SpectrumPtr analyser2 = MakeFloatSpectrum({-60, -5, -60, -60}, kBinWidth, UNIT_dB);
  newest[1][0] = analyser2.get();
  CLI_Peers.GetNewestSpectrum = [](int analyser, int channel) { return newest[analyser][channel]; };
  Select(MakeFloatSpectrum({-1, -2, -3, -4}, kBinWidth, UNIT_dB));

  EXPECT_NEAR(Number("peak(#13, 20)"), -60.0, 1e-9);  // analyser 1, channel 3
  EXPECT_NEAR(Number("peak(#4, 20)"), -70.0, 1e-9);   // analyser 1 by default
  EXPECT_NEAR(Number("peak(#21, 10)"), -5.0, 1e-9);
  EXPECT_NEAR(Number("peak_f(0, 30)"), 5.0 - 10.0 / 11.8, 1e-9);  // the selected spectrum

  struct Failure {
    const char* expression;
    int error;
    const char* text;
  };
  const Failure failures[] = {
      {"peak(#31, 10)", CLI_ERR_ARRAY_INDEX, "Error: illegal spectrum analyser index (#2)"},
      {"peak(#15, 10)", CLI_ERR_ARRAY_INDEX, "Error: illegal spectrum channel (#5)"},
      {"peak(#22, 10)", CLI_ERR_ARRAY_INDEX, "Error: illegal channel (#2) for analyser #2 !"},
      {"peak(30, 10)", CLI_ERR_FREQ_RANGE, "Error: illegal freq range"},
      {"noise(0, 500)", CLI_ERR_FREQ_RANGE, "Error: illegal freq range"},
      {"sinad(1000)", CLI_ERR_ARG_MISSING, ""},
  };
  for (const Failure& f : failures) {
    CLI_LastErrorText[0] = '\0';
    EXPECT_EQ(Evaluate(f.expression).error, f.error) << f.expression;
    EXPECT_STREQ(CLI_LastErrorText, f.text) << f.expression;
  }
  // Without a spectrum (or one without bins) a range that cannot be given is no error.
  newest[0][1] = nullptr;
  const EvalResult nothing = Evaluate("peak(#12, 10, 30)");
  EXPECT_EQ(nothing.error, CLI_OK);
  EXPECT_EQ(nothing.number, 0.0);
  // A name that only begins like a function is none.
  EXPECT_EQ(Evaluate("peakx(10)").error, CLI_ERR_FUNC_UNKNOWN);
}

// SINAD over 0..6 kHz at 10 Hz a bin with a tone at 1 kHz, from a numpy model of the sums.
TEST_F(SpectrumFunctionTest, SinadAgainstNumpy) {
  std::vector<float> amplitudes(600);
  std::mt19937 random(7);
  std::uniform_real_distribution<float> noise(0.001f, 0.003f);
  for (float& a : amplitudes) a = noise(random);
  amplitudes[100] = 1.0f;
  amplitudes[101] = 0.3f;
  static T_SPECTRUM* newest;
  SpectrumPtr spectrum = MakeFloatSpectrum(amplitudes, kBinWidth, UNIT_V_NRM);
  newest = spectrum.get();
  CLI_Peers.GetNewestSpectrum = [](int, int) { return newest; };
  std::string table;
  char point[64];
  for (const CLI_WeightingPoint* w = CLI_Weighting2; w->frequency >= 0; w++) {
    std::snprintf(point, sizeof point, "(%.9g, %.9g), ", w->frequency, w->weight);
    table += point;
  }
  std::string values = NumbersLine(amplitudes);
  std::replace(values.begin(), values.end(), ' ', ',');
  const std::string script = std::string(R"(
import math, numpy as np
y = np.array([)") + values + R"(], dtype=np.float32).astype(float)
table = [)" + table + R"(]
def weight(f):
    if f < table[0][0]:
        (f0, w0), (f1, w1) = table[0], table[1]
        return w0 + (w1 - w0) * (f - f0) / (f1 - f0)
    if f >= table[-1][0]: return table[-1][1]
    return float(np.interp(f, [p[0] for p in table], [p[1] for p in table]))
def sinad(signal, notch, end, weighted):
    total = noise = 0.0
    for b in range(5, end + 1):
        p = y[b] ** 2 * (10 ** (weight(b * 10.0) / 10) if weighted else 1.0)
        total += p
        if abs(b - signal) > notch // 2: noise += p
    return 10 * math.log10(total / noise)
print(repr(sinad(100, 4, 599, False)), repr(sinad(100, 10, 599, False)),
      repr(sinad(100, 4, 500, True)), repr(sinad(150, 6, 599, False)))
)";
  WriteWholeFile(data.file("sinad.py"), script);
  const CommandResult python = RunCommand("/usr/bin/python3 " + ShellQuote(data.file("sinad.py")));
  ASSERT_EQ(python.exitCode, 0) << python.output;
  std::istringstream results(python.output);
  const char* const expressions[] = {"sinad(#1)", "sinad(#1, 1000, 100)", "sinad(#1, 1000, 30, 2)",
                                     "sinad(#1, 1500, 60, 7)"};
  for (const char* expression : expressions) {
    double expected = 0.0;
    ASSERT_TRUE(results >> expected);
    EXPECT_NEAR(Number(expression), expected, 1e-9) << expression;
  }
  // No noise at all: -200; a spectrum in another linear unit: no measurement.
  std::fill(SpectrumFloats(spectrum.get()), SpectrumFloats(spectrum.get()) + 600, 0.0f);
  SpectrumFloats(spectrum.get())[100] = 1.0f;
  EXPECT_EQ(Number("sinad(#1)"), -200.0);
  spectrum->iScaleUnit = UNIT_P_FS;
  EXPECT_EQ(Number("sinad(#1)"), CLI_NO_MEASUREMENT);
}

TEST_F(SpectrumFunctionTest, WeightingTables) {
  EXPECT_DOUBLE_EQ(CLI_InterpolateWeighting(CLI_Weighting1, 1000.0), 0.0);
  EXPECT_NEAR(CLI_InterpolateWeighting(CLI_Weighting1, 1100.0), -0.2, 1e-12);
  EXPECT_NEAR(CLI_InterpolateWeighting(CLI_Weighting1, 20.0), -55.7 - 13.2, 1e-12);  // extended
  EXPECT_DOUBLE_EQ(CLI_InterpolateWeighting(CLI_Weighting1, 9000.0), -28.7);
  EXPECT_DOUBLE_EQ(CLI_InterpolateWeighting(CLI_Weighting2, 800.0), 0.0);
  const CLI_WeightingPoint empty[] = {{-1, 4.0}};
  EXPECT_DOUBLE_EQ(CLI_InterpolateWeighting(empty, 100.0), 4.0);
}

TEST_F(SpectrumFunctionTest, DirectionOfTheStrongestBin) {
  T_SPECTRUM* rdf = NewSpectrum(SPEC_DT_RDF_SPECTRUM, 1, 5);
  rdf->dblBinWidth_Hz = kBinWidth;
  const float levels[] = {1, 7, 3, 7, 2};
  for (int i = 0; i < 5; i++)
    SpectrumRdfBins(rdf)[i] = {levels[i], static_cast<int16_t>(100 * i + 5),
                               static_cast<int16_t>(10 * i)};
  Select(SpectrumPtr(rdf));
  EXPECT_NEAR(Number("azim(0, 40)"), 10.5, 1e-12);  // the first of the equal strongest
  EXPECT_NEAR(Number("elev(0, 40)"), 1.0, 1e-12);
  EXPECT_NEAR(Number("azim(20, 40)"), 30.5, 1e-12);
  double azimuth = 0.0;
  double elevation = 0.0;
  SpectrumPtr plain = MakeFloatSpectrum({1, 2}, kBinWidth, UNIT_dB);
  EXPECT_EQ(CLI_FindAzimuthElevation(plain.get(), 0, 1, &azimuth, &elevation), -1);
  EXPECT_EQ(azimuth, 0.0);
}

TEST_F(SpectrumFunctionTest, EffectiveValueAndSigmaByUnitAndWindow) {
  Select(MakeFloatSpectrum({3, 4}, kBinWidth, UNIT_PERCENT));
  EXPECT_NEAR(Number("veff(0, 10)"), 0.05, 1e-12);
  raw_->iWindowFunc = 1;
  EXPECT_NEAR(Number("veff(0, 10)"), 0.05 * 0.8386447500838645, 1e-12);
  raw_->iWindowFunc = 2;
  raw_->iScaleUnit = UNIT_V;
  EXPECT_NEAR(Number("veff(0, 10)"), 5.0 * 0.8181966944853543, 1e-12);
  raw_->iWindowFunc = 0;
  raw_->iScaleUnit = UNIT_P_NRM;  // powers into the input impedance
  EXPECT_NEAR(Number("veff(0, 10)"), std::sqrt(7.0 * AdcInputImpedance.load()), 1e-9);
  raw_->iScaleUnit = UNIT_Hz;
  EXPECT_EQ(Number("veff(0, 10)"), CLI_NO_MEASUREMENT);
  EXPECT_NEAR(Number("sigma(0, 10)"), 0.5, 1e-12);
  EXPECT_EQ(CLI_SigmaInRange(nullptr, raw_, 1, 0), CLI_NO_MEASUREMENT);
  EXPECT_EQ(CLI_EffectiveValueInRange(nullptr, raw_, -1, 0), CLI_NO_MEASUREMENT);
}

TEST(SpectrumValueIndexPairs, SortBothWaysAndFlatRuns) {
  std::vector<CLI_ValueIndexPair> pairs = {{3, 0}, {1, 1}, {2, 2}, {1, 3}};
  CLI_SortValueIndexPairs(pairs.data(), 4, 1);
  EXPECT_EQ(pairs[0].value, 1);
  EXPECT_EQ(pairs[2].index, 2);
  EXPECT_EQ(pairs[3].index, 0);
  CLI_SortValueIndexPairs(pairs.data(), 4, 0);
  EXPECT_EQ(pairs[0].index, 0);
  // A flat noise floor of the largest spectrum sorts without running out of stack.
  std::vector<CLI_ValueIndexPair> flat(0x400000, CLI_ValueIndexPair{-90.0, 0});
  CLI_SortValueIndexPairs(flat.data(), static_cast<int>(flat.size()), 1);
  EXPECT_EQ(flat.back().value, -90.0);
}

// ---- Long-term averages --------------------------------------------------------------------

class LongTermAverageTest : public SpectrumFunctionTest {
 protected:
  void SetUp() override {
    SpectrumFunctionTest::SetUp();
    CLI_Peers.SetUpAnalyserSpectrum = [](T_SPECTRUM* spectrum, const T_ChunkInfo*) {
      spectrum->dblBinWidth_Hz = kBinWidth;
      spectrum->dblOffset_Hz = 0.0;
      return 1;
    };
    UConfig.Display[0].LongTermAvrgOptions = 0;
    UConfig.Display[0].LTAvrgHalfLife = 0.0;
    for (T_CLI_LtaRow& row : CLI_State.ltaRows) {
      row.validity = 0;
      CLI_InitSpectrumStats(&row);
    }
  }
  void TearDown() override {
    CLI_ReleaseLongTermAverages();
    SpectrumFunctionTest::TearDown();
  }

  static std::vector<float> RowValues(int row) {
    const T_SPECTRUM* s = CLI_LongTermAverageSpectrum(row);
    if (!s) return {};
    return std::vector<float>(SpectrumFloats(s), SpectrumFloats(s) + s->iNrOfBins);
  }
};

TEST_F(LongTermAverageTest, RowsAccumulatePowersByLayout) {
  const float amplitudes1[] = {1, 2, 3, 4};
  const float amplitudes2[] = {3, 2, 1, 0};
  CLI_UpdateLongTermAverage(0, amplitudes1, 4, CLI_LTA_REAL_VALUES, nullptr);
  CLI_UpdateLongTermAverage(0, amplitudes2, 4, CLI_LTA_REAL_VALUES, nullptr);
  EXPECT_EQ(CLI_State.ltaRows[0].count, 2.0);
  EXPECT_EQ(RowValues(0), (std::vector<float>{5, 4, 5, 8}));  // mean powers, unit "Wn"
  EXPECT_EQ(CLI_LongTermAverageSpectrum(0)->iAvrgCount, 2);
  EXPECT_EQ(CLI_LongTermAverageSpectrum(0)->iChannel, 0);

  const float pairs[] = {3, 4, 1, 1, 0, 2};
  CLI_UpdateLongTermAverage(1, pairs, 3, CLI_LTA_COMPLEX_PAIRS, nullptr);
  EXPECT_EQ(RowValues(1), (std::vector<float>{25, 2, 4}));
  // Half-complex values always go to row 0 and give count / 2 bins.
  CLI_InitLongTermAverage(0, 4);
  CLI_UpdateLongTermAverage(1, pairs, 6, CLI_LTA_HALF_COMPLEX, nullptr);
  EXPECT_EQ(RowValues(0), (std::vector<float>{25, 2, 4}));
  CLI_UpdateLongTermAverage(0, pairs, 3, CLI_LTA_POWERS, nullptr);
  EXPECT_EQ(RowValues(0), (std::vector<float>{14, 3, 2.5f}));
  // Rows 2 and 3 are never filled, nor read.
  CLI_UpdateLongTermAverage(2, pairs, 3, CLI_LTA_POWERS, nullptr);
  EXPECT_EQ(CLI_State.ltaRows[2].count, 0.0);
  EXPECT_EQ(CLI_LongTermAverageSpectrum(2), nullptr);
}

TEST_F(LongTermAverageTest, ScriptsReadARowAsASpectrum) {
  UConfig.Fft[0].Params[0].PhysicalUnit = UNIT_dBfs;
  std::vector<float> amplitudes(32, 0.001f);
  amplitudes[10] = 0.5f;
  CLI_UpdateLongTermAverage(0, amplitudes.data(), 32, CLI_LTA_REAL_VALUES, nullptr);
  EXPECT_NEAR(Number("peak(#LTA1, 50, 150)"), 20 * std::log10(0.5), 1e-5);
  EXPECT_NEAR(Number("peak_f(#LTA1, 50, 150)"), 100.0, 1e-9);
  // Before anything was added the row has no spectrum to measure.
  EXPECT_EQ(Number("peak(#LTA2, 50, 150)"), 0.0);
  // A row needs the first big sample buffer for its header.
  CLI_Peers.SetUpAnalyserSpectrum = nullptr;
  CLI_UpdateLongTermAverage(0, amplitudes.data(), 32, CLI_LTA_REAL_VALUES, nullptr);
  EXPECT_EQ(CLI_GetLongTermAverageSpectrum(0), 0);
}

TEST_F(LongTermAverageTest, HalfLifeNormalisationAndGrowth) {
  // A half-life of one minute and one waterfall line a second: each update decays the row.
  UConfig.Display[0].LTAvrgHalfLife = 1.0;
  CLI_Peers.GetWaterfallSecondsPerLine = [](int) { return 1.0; };
  const float one[] = {1, 1};
  CLI_UpdateLongTermAverage(0, one, 2, CLI_LTA_POWERS, nullptr);
  const double factor = std::exp(-1.0 / 41.5884);
  EXPECT_DOUBLE_EQ(CLI_State.ltaRows[0].count, factor);
  EXPECT_DOUBLE_EQ(CLI_State.ltaRows[0].accumulator[0], factor);
  CLI_UpdateLongTermAverage(0, one, 2, CLI_LTA_POWERS, nullptr);
  EXPECT_DOUBLE_EQ(CLI_State.ltaRows[0].count, (factor + 1.0) * factor);
  EXPECT_NEAR(RowValues(0)[1], 1.0f, 1e-6);  // a steady input keeps its mean
  UConfig.Display[0].LTAvrgHalfLife = 0.0;

  // With normalisation every spectrum is brought to the power of the first.
  UConfig.Display[0].LongTermAvrgOptions = 0x02;
  CLI_InitLongTermAverage(1, 2);
  const float quiet[] = {1, 1};
  const float loud[] = {3, 3};
  CLI_UpdateLongTermAverage(1, quiet, 2, CLI_LTA_REAL_VALUES, nullptr);
  CLI_UpdateLongTermAverage(1, loud, 2, CLI_LTA_REAL_VALUES, nullptr);
  EXPECT_DOUBLE_EQ(CLI_State.ltaRows[1].referencePower, 2.0);
  EXPECT_DOUBLE_EQ(CLI_State.ltaRows[1].gain, 2.0 / 18.0);
  EXPECT_NEAR(RowValues(1)[0], 1.0f, 1e-6);

  // A longer spectrum makes the row anew; the chunk information of the last one stays.
  T_ChunkInfo chunk;
  ChunkInfo_Init(&chunk);
  chunk.TimeOfArrival = 1234.5;
  std::vector<float> longer(100, 2.0f);
  CLI_UpdateLongTermAverage(1, longer.data(), 100, CLI_LTA_REAL_VALUES, &chunk);
  EXPECT_EQ(CLI_State.ltaRows[1].capacity, 100);
  EXPECT_EQ(CLI_State.ltaRows[1].bins, 100);
  EXPECT_EQ(CLI_State.ltaRows[1].chunk.TimeOfArrival, 1234.5);
  CLI_ReleaseLongTermAverage(1);
  EXPECT_EQ(CLI_State.ltaRows[1].accumulator, nullptr);
  EXPECT_EQ(CLI_State.ltaRows[1].capacity, 0);
  // A row once set up is not cleared again.
  CLI_State.ltaRows[0].count = 5.0;
  CLI_InitSpectrumStats(&CLI_State.ltaRows[0]);
  EXPECT_EQ(CLI_State.ltaRows[0].count, 5.0);
}

// ---- Spectrum arithmetic -------------------------------------------------------------------

TEST(SpectrumArithmetic, ReferencesCorrectTheBinsTheyCover) {
  // A dB reference at 20 Hz a bin, from 100 Hz, on a dB spectrum at 10 Hz a bin from 100 Hz.
  SpectrumPtr spectrum = MakeFloatSpectrum({-10, -20, -30, -40, -50, -60}, 10.0, UNIT_dB, 100.0);
  SpectrumPtr reference = MakeFloatSpectrum({1, 2, 3}, 20.0, UNIT_dB, 100.0);
  SpectrumPtr result = MakeFloatSpectrum(std::vector<float>(6, 0), 1.0, UNIT_V);
  ASSERT_EQ(CLI_SpectrumArithmetic(spectrum.get(), reference.get(), result.get()), 6);
  const std::vector<float> got(SpectrumFloats(result.get()), SpectrumFloats(result.get()) + 6);
  // Reference bins 0, 0.5, 1, 1.5, 2, 2.5 rounded with +0.4999: 0, 0, 1, 1, 2, 2.
  EXPECT_EQ(got, (std::vector<float>{-11, -21, -32, -42, -53, -63}));
  EXPECT_EQ(result->dblBinWidth_Hz, 10.0);  // the header came over
  EXPECT_EQ(result->iScaleUnit, UNIT_dB);

  // A complex calibration with a linear unit divides by sqrt(2) |re|; re 0 gives infinity.
  T_SPECTRUM* calibration = NewSpectrum(SPEC_DT_COMPLEX_ARRAY, 2, 2);
  calibration->dblBinWidth_Hz = 10.0;
  calibration->iScaleUnit = UNIT_V;
  const float cal[] = {2, 9, 0, 9};
  std::copy(cal, cal + 4, SpectrumFloats(calibration));
  SpectrumPtr calibrationPtr(calibration);
  SpectrumPtr linear = MakeFloatSpectrum({4, 4}, 10.0, UNIT_V);
  ASSERT_EQ(CLI_SpectrumArithmetic(linear.get(), calibration, linear.get()), 2);
  EXPECT_FLOAT_EQ(SpectrumFloats(linear.get())[0], 4 / (2 * std::sqrt(2.0f)));
  EXPECT_TRUE(std::isinf(SpectrumFloats(linear.get())[1]));
  // A dB reference scales complex values by 10^(-level/20).
  T_SPECTRUM* complex = NewSpectrum(SPEC_DT_COMPLEX_ARRAY, 2, 1);
  complex->dblBinWidth_Hz = 10.0;
  SpectrumFloats(complex)[0] = 10;
  SpectrumFloats(complex)[1] = -10;
  SpectrumPtr complexPtr(complex);
  SpectrumPtr gain = MakeFloatSpectrum({20}, 10.0, UNIT_dB);
  ASSERT_EQ(CLI_SpectrumArithmetic(complex, gain.get(), complex), 1);
  EXPECT_FLOAT_EQ(SpectrumFloats(complex)[0], 1.0f);
  EXPECT_FLOAT_EQ(SpectrumFloats(complex)[1], -1.0f);
  // A reference of another kind copies the bins; invalid records give 0.
  SpectrumPtr other = MakeFloatSpectrum({5}, 10.0, UNIT_V);
  SpectrumPtr copy = MakeFloatSpectrum({0}, 10.0, UNIT_V);
  ASSERT_EQ(CLI_SpectrumArithmetic(gain.get(), other.get(), copy.get()), 1);
  EXPECT_EQ(SpectrumFloats(copy.get())[0], 20.0f);
  EXPECT_EQ(CLI_SpectrumArithmetic(nullptr, other.get(), copy.get()), 0);
}

}  // namespace
