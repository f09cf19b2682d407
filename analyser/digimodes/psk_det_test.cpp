// The PSK detector on signals of known make: its filters by decimation, the signal quality of an
// idle signal and of a bare carrier, and its frequency correction.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "analyser/digimodes/digimode_test_support.h"
#include "analyser/digimodes/psk_det.h"
#include "analyser/digimodes/psk_mod.h"

namespace {

constexpr double kPi = std::numbers::pi;

// A BPSK idle signal (a phase reversal every symbol, cosine-shaped) or a bare carrier.
std::vector<float> Reversals(double rate, double f, double seconds, bool reversing,
                             double symbolRate = 31.25) {
  std::vector<float> x(static_cast<size_t>(rate * seconds));
  for (size_t j = 0; j < x.size(); ++j) {
    const double t = j / rate;
    const double envelope = reversing ? std::cos(kPi * t * symbolRate) : 1.0;
    x[j] = static_cast<float>(0.5 * envelope * std::sin(2.0 * kPi * f * t));
  }
  return x;
}

struct Detector {
  T_DigimodeConfig cfg;
  T_DigimodeModeBlock mode{};
  T_DigimodeSharedBlock* shared = new T_DigimodeSharedBlock{};
  CPSKDet det;

  explicit Detector(double rate, int modulation = 8) {
    cfg = DigimodeConfig[0];
    cfg.Modulation = modulation;
    cfg.symbol_rate = 31.25;
    mode.channel = 0;
    shared->scope_wanted = 256;
    det.Init(&cfg, &mode, shared, rate);
  }
  ~Detector() { delete shared; }

  double Run(const std::vector<float>& x, double rate, double rx) {
    T_ChunkInfo chunk = MakeChunk(1000, rate);
    for (size_t at = 0; at + 1000 <= x.size(); at += 1000)
      rx = det.Process(x.data() + at, nullptr, &chunk, rx);
    return rx;
  }
};

class PskDetector : public DigimodeFixture {};

// About 20 decimated samples per symbol take the fixed filters; other rates get designed ones.
TEST_F(PskDetector, FilterChoiceByDecimation) {
  const struct {
    double rate;
    int taps;
    double decimatedRate;
  } cases[] = {{11025.0, 79, 11025.0 / 18},
               {44100.0, 79, 44100.0 / 72},
               {8000.0, 199, 8000.0 / 12},
               {48000.0, 199, 48000.0 / 81},
               {96000.0, 199, 96000.0 / 162}};
  for (const auto& c : cases) {
    Detector d(c.rate);
    EXPECT_EQ(d.det.Taps(), c.taps) << c.rate;
    EXPECT_NEAR(d.det.GetDecimatedRate(), c.decimatedRate, 1e-9) << c.rate;
  }
  CPSKDet fresh;
  EXPECT_EQ(fresh.GetDecimatedRate(), 0.0);
}

// Reversals only: the quality locks at 75 and opens the squelch; a bare carrier gives 0.
TEST_F(PskDetector, SignalQualityOfIdleAndCarrier) {
  for (double rate : {11025.0, 48000.0}) {
    Detector idle(rate);
    idle.cfg.use_afc = 0;
    idle.Run(Reversals(rate, 1500.0, 3.0, true), rate, 1500.0);
    EXPECT_EQ(idle.shared->signal_quality, 75) << rate;
    EXPECT_EQ(idle.shared->squelch_open, 1);
    idle.cfg.squelch_thrsh = 80;
    idle.Run(Reversals(rate, 1500.0, 0.5, true), rate, 1500.0);
    EXPECT_EQ(idle.shared->squelch_open, 0);

    Detector carrier(rate);
    carrier.Run(Reversals(rate, 1500.0, 3.0, false), rate, 1500.0);
    EXPECT_EQ(carrier.shared->signal_quality, 0) << rate;
    EXPECT_EQ(carrier.shared->squelch_open, 0);
  }
}

// Off by a few hertz, the correction is reported; with the AFC on it pulls the receive frequency
// to the signal, off it leaves the frequency alone.
TEST_F(PskDetector, FrequencyCorrection) {
  const double rate = 11025.0;
  for (double offset : {-3.0, 2.0}) {
    const std::vector<float> x = Reversals(rate, 1500.0 + offset, 8.0, true);
    Detector fixed(rate);
    fixed.cfg.use_afc = 0;
    EXPECT_EQ(fixed.Run(x, rate, 1500.0), 1500.0);
    EXPECT_GT(fixed.shared->afc_offset * offset, 0.0) << "the correction points at the signal";
    Detector afc(rate);
    afc.cfg.use_afc = 1;
    EXPECT_NEAR(afc.Run(x, rate, 1500.0), 1500.0 + offset, 0.3) << offset;
  }
}

// The tuning scope takes the narrow filter's output once a decision triggered it, up to the
// wanted count, and nothing while the window draws it.
TEST_F(PskDetector, ScopeTrace) {
  const double rate = 11025.0;
  Detector d(rate);
  d.shared->scope_wanted = 100;
  d.Run(Reversals(rate, 1500.0, 0.5, true), rate, 1500.0);
  EXPECT_EQ(d.shared->scope_count, 101);
  EXPECT_EQ(d.shared->scope_state, DIGM_SCOPE_PHASE_VECTORS);
  EXPECT_EQ(d.shared->scope_components, 2);
  EXPECT_NEAR(d.shared->scope_rate, rate / 18, 1e-3);
  d.shared->scope_count = 0;
  d.shared->scope_state = DIGM_SCOPE_DRAWING;
  d.Run(Reversals(rate, 1500.0, 0.2, true), rate, 1500.0);
  EXPECT_EQ(d.shared->scope_count, 0);
  d.cfg.ScopeMode = 2;  // angle and magnitude over time
  d.shared->scope_state = DIGM_SCOPE_ARMED;
  d.Run(Reversals(rate, 1500.0, 0.2, true), rate, 1500.0);
  EXPECT_EQ(d.shared->scope_state, DIGM_SCOPE_TIME_TRACE);
  for (int i = 0; i < d.shared->scope_count; ++i) {
    EXPECT_LE(std::fabs(d.shared->scope_points[i][0]), kPi + 0.02);
    EXPECT_GE(d.shared->scope_points[i][1], 0.0f);
  }
}

}  // namespace
