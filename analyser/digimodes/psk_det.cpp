#include "analyser/digimodes/psk_det.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numbers>

#include "analyser/common/tracked_heap.h"
#include "analyser/digimodes/code_sets.h"
#include "analyser/digimodes/digimode.h"
#include "analyser/digimodes/psk_det_filters.h"
#include "analyser/dsp/fft/fft.h"

namespace {

constexpr double kPi = std::numbers::pi;

double Magnitude(double i, double q) { return std::sqrt(i * i + q * q); }

// The four-symbol hypotheses of a BPSK decision: signs of z3, z2, z1, z0 (oldest first) with z1
// and z0 alike (no phase change) or opposite (a reversal). One sign pattern serves both
// components, so that a hypothesis is a carrier phase the four symbols could share.
constexpr int kSameSign[4][4] = {{1, 1, 1, 1}, {1, -1, 1, 1}, {1, 1, -1, -1}, {1, -1, -1, -1}};
constexpr int kOppositeSign[4][4] = {{1, 1, 1, -1}, {1, -1, 1, -1}, {1, 1, -1, 1}, {1, -1, -1, 1}};

struct T_Complex {
  double re, im;
};

T_Complex Rotate(T_Complex z, int quarterTurns) {  // by +90 degrees per turn
  switch (quarterTurns & 3) {
    case 1:
      return {-z.im, z.re};
    case 2:
      return {-z.re, -z.im};
    case 3:
      return {z.im, -z.re};
    default:
      return z;
  }
}

}  // namespace

CPSKDet::CPSKDet() = default;

CPSKDet::~CPSKDet() { UTL_free(output); }

int CPSKDet::Channel() const { return mode_block != nullptr ? mode_block->channel : -1; }

bool CPSKDet::Init(T_DigimodeConfig* config, T_DigimodeModeBlock* mode,
                   T_DigimodeSharedBlock* sharedBlock, double sampleRate) {
  ready = 0;
  cfg = config;
  mode_block = mode;
  shared = sharedBlock;
  sample_rate = std::max(sampleRate, 1.0);
  sample_period = 1.0 / sample_rate;
  symbol_period = cfg->symbol_rate > 0.0 ? 1.0 / cfg->symbol_rate : 0.032;

  // About 20 decimated samples per symbol.
  const int wanted = static_cast<int>(sample_rate * symbol_period * 0.05 + 0.5);
  const bool ok = decimator.Init(0, sample_rate, wanted, 1000.0, DECBUF_REAL_IN_REAL_OUT, 1);
  const int ratio = std::max(decimator.GetDecimationRatio(), 1);
  dec_period = ratio / sample_rate;
  samples_per_symbol =
      std::clamp(static_cast<int>(symbol_period / dec_period), 1, PSK_MAX_SAMPLES_PER_SYMBOL);

  const double h = dec_period / symbol_period;
  PskDet_DesignFilters(h, 0.5 * h, &wide_coefs, &narrow_coefs);
  wide_ring.assign(wide_coefs.size(), T_ComplexFloat{0.0f, 0.0f});
  narrow_ring.assign(narrow_coefs.size(), T_ComplexFloat{0.0f, 0.0f});
  wide_index = narrow_index = -1;  // ComplexFIR_Step starts at the ring's end

  half_symbol =
      std::min(static_cast<int>(symbol_period * 0.5 * sample_rate / ratio + 0.5), PSK_OQPSK_RING);
  std::fill(std::begin(oqpsk_ring), std::end(oqpsk_ring), T_ComplexFloat{0.0f, 0.0f});
  oqpsk_pos = 0;
  std::fill(std::begin(history_i), std::end(history_i), 0.0);
  std::fill(std::begin(history_q), std::end(history_q), 0.0);
  std::fill(std::begin(energy), std::end(energy), 0.0);
  wide_i = wide_q = narrow_i = narrow_q = 0.0;
  symbol_clock = 0.0;
  sample_pos = decision_pos = 0;
  afc_error = afc_sum = 0.0;
  afc_count = 0;
  run_reversal = run_steady = 0;
  time_sum = 0.0;
  varicode = T_VaricodeDecoder{};
  agc_level = 0.0;
  quality_error = 0.4;
  last_rx_frequency = 1000.0;
  best_pos = 5;

  viterbi.Reset();
  modulation = cfg->Modulation;
  shared->scope_triggered = 0;
  ready = 1;
  return ok;
}

double CPSKDet::GetDecimatedRate() const { return dec_period > 0.0 ? 1.0 / dec_period : 0.0; }

bool CPSKDet::EnsureOutput(int floats) {
  if (floats <= output_floats) return true;
  float* grown =
      static_cast<float*>(UTL_NamedMalloc("PSK_Det", floats * static_cast<int>(sizeof(float))));
  if (grown == nullptr) return false;
  UTL_free(output);
  output = grown;
  output_floats = floats;
  return true;
}

double CPSKDet::Process(const float* left, const float* right, const T_ChunkInfo* chunk,
                        double rx_frequency) {
  if (!ready || chunk == nullptr || left == nullptr) return rx_frequency;
  const int n = static_cast<int>(chunk->NrSamplePoints);
  if (rx_frequency != last_rx_frequency) {
    afc_sum = 0.0;
    afc_count = 0;
  }
  decimator.SetNcoFrequency(-rx_frequency);
  const int d = std::max(decimator.GetDecimationRatio(), 1);
  const int mode = right != nullptr ? DECBUF_COMPLEX_IN_COMPLEX_OUT : DECBUF_REAL_IN_COMPLEX_OUT;
  if (decimator.GetComplexMode() != mode) decimator.Init(0, sample_rate, d, -rx_frequency, mode, 1);
  const int floats = (n + d) / d * 2;
  if (!EnsureOutput(floats)) return rx_frequency;
  const int produced = decimator.DecimateInto(left, right, mode, chunk, output, nullptr, floats);
  for (int k = 0; k < produced; ++k) ProcessSample({output[2 * k], output[2 * k + 1]});

  if (afc_count > 0) {
    shared->afc_offset = afc_sum / afc_count;
    afc_sum = 0.0;
    afc_count = 0;
    if (cfg->use_afc) rx_frequency += 0.05 * shared->afc_offset;
  }
  last_rx_frequency = rx_frequency;
  return rx_frequency;
}

void CPSKDet::ProcessSample(T_ComplexFloat z) {
  if (modulation == 10 && half_symbol > 0) {
    // OQPSK: the in-phase component comes half a symbol after the quadrature one.
    const float delayed = oqpsk_ring[oqpsk_pos].re;
    oqpsk_ring[oqpsk_pos] = z;
    if (++oqpsk_pos >= half_symbol) oqpsk_pos = 0;
    z.re = delayed;
  }
  T_ComplexFloat w = z;
  T_ComplexFloat nw = z;
  ComplexFIR_Step(static_cast<int>(wide_ring.size()), wide_coefs.data(), wide_ring.data(),
                  &wide_index, &w);
  ComplexFIR_Step(static_cast<int>(narrow_ring.size()), narrow_coefs.data(), narrow_ring.data(),
                  &narrow_index, &nw);
  wide_i = w.re;
  wide_q = w.im;
  narrow_i = nw.re;
  narrow_q = nw.im;

  const double m = Magnitude(wide_i, wide_q);
  agc_level = m > agc_level ? 0.996 * agc_level + 0.004 * m : 0.999 * agc_level + 0.001 * m;
  if (agc_level >= 1.0) {
    wide_i /= agc_level;
    wide_q /= agc_level;
    narrow_i /= agc_level;
    narrow_q /= agc_level;
  }

  double u = afc_error * 0.1 / dec_period;
  if (std::fabs(u) <= cfg->symbol_rate) {
    afc_sum += std::clamp(u, -cfg->afc_tune_range, cfg->afc_tune_range);
    ++afc_count;
  }

  if (SymbolClock()) {
    OnDecision();
    if (std::atomic_ref<int32_t>(shared->scope_state).load(std::memory_order_acquire) !=
        DIGM_SCOPE_DRAWING) {
      shared->scope_triggered = 1;
    }
  }
  RecordScope();
  time_sum += dec_period;
}

// One decimated sample of the symbol clock; true when a decision is due at this sample.
bool CPSKDet::SymbolClock() {
  double e = narrow_i * narrow_i + narrow_q * narrow_q;
  if (e > 4.0) e = 1.0;
  energy[sample_pos] = 0.99 * energy[sample_pos] + 0.01 * e;
  // The decision point moves only while the clock is half a symbol away from it.
  if (sample_pos == (samples_per_symbol / 2 + decision_pos) % samples_per_symbol)
    decision_pos = best_pos;
  const bool due = sample_pos == decision_pos;
  symbol_clock += dec_period;
  if (symbol_clock < symbol_period) {
    // A symbol a little longer than samples_per_symbol samples takes one more position; the
    // position never leaves the energy array.
    if (sample_pos < PSK_MAX_SAMPLES_PER_SYMBOL - 1) ++sample_pos;
  } else {
    symbol_clock -= symbol_period;
    best_pos = static_cast<int>(std::max_element(energy, energy + samples_per_symbol) - energy);
    sample_pos = 0;
  }
  return due;
}

void CPSKDet::OnDecision() {
  for (int k = 3; k > 0; --k) {
    history_i[k] = history_i[k - 1];
    history_q[k] = history_q[k - 1];
  }
  history_i[0] = narrow_i;
  history_q[0] = narrow_q;
  const double dot = history_i[1] * history_i[0] + history_q[1] * history_q[0];
  const double cross = history_i[1] * history_q[0] - history_i[0] * history_q[1];
  // No phase change gives 3 pi / 2, a reversal pi / 2.
  const double theta = std::fabs(dot + cross) < 1e-10 ? 0.0 : SafeAtan2(cross, dot) + kPi;
  MeasureQuality(theta);
  DeliverBit(modulation == 9 || modulation == 10 ? QpskBit() : BpskBit());
}

void CPSKDet::MeasureQuality(double theta) {
  double error = 0.0;
  bool measured = true;
  if (theta >= 0.25 * kPi && theta <= 0.75 * kPi) {
    error = theta - 0.5 * kPi;
    ++run_reversal;
    run_steady = 0;
  } else if (theta >= 1.25 * kPi && theta <= 1.75 * kPi) {
    error = theta - 1.5 * kPi;
    ++run_steady;
    run_reversal = 0;
  } else {
    measured = false;
  }
  if (measured) {
    afc_error = error * 0.08;
    const double a = std::fabs(error);
    quality_error =
        a >= quality_error ? 0.99 * quality_error + 0.01 * a : 0.98 * quality_error + 0.02 * a;
  }
  // A clean idle signal is all reversals; a bare carrier never reverses.
  if (run_reversal > 20) quality_error = 0.1;
  if (run_steady > 20) quality_error = 0.4;
  shared->signal_quality = std::clamp(100 - static_cast<int>(quality_error * 250.0), 0, 100);
  shared->squelch_open = cfg->squelch_thrsh < shared->signal_quality ? 1 : 0;
}

// 1 (no phase change) when the strongest hypothesis with z1 and z0 alike is at least as strong
// as every one with a reversal between them.
int CPSKDet::BpskBit() const {
  auto strongest = [this](const int(&patterns)[4][4]) {
    double best = 0.0;
    for (const auto& signs : patterns) {
      double i = 0.0, q = 0.0;
      for (int k = 0; k < 4; ++k) {
        i += signs[k] * history_i[3 - k];
        q += signs[k] * history_q[3 - k];
      }
      best = std::max(best, i * i + q * q);
    }
    return best;
  };
  return strongest(kSameSign) >= strongest(kOppositeSign) ? 1 : 0;
}

// The metrics of the four phase changes of the newest symbol by a four-symbol coherent search,
// then one Viterbi step. Change s is the modulator's symbol s, which turns z1 into z0 by s
// quarter turns in this baseband (mixed down at -rx_frequency), so z0 turned back by s lines up
// with z1 for the true s.
int CPSKDet::QpskBit() {
  const T_Complex z3{history_i[3], history_q[3]}, z2{history_i[2], history_q[2]};
  const T_Complex z1{history_i[1], history_q[1]}, z0{history_i[0], history_q[0]};
  double best[4] = {};
  for (int s = 0; s < 4; ++s) {
    const T_Complex c0 = Rotate(z0, -s);
    for (int r2 = 0; r2 < 4; ++r2) {
      const T_Complex a = Rotate(z2, r2);
      for (int r1 = 0; r1 < 4; ++r1) {
        const T_Complex b = Rotate(z1, r1);
        const T_Complex c = Rotate(c0, r1);
        const double re = z3.re + a.re + b.re + c.re;
        const double im = z3.im + a.im + b.im + c.im;
        best[s] = std::max(best[s], re * re + im * im);
      }
    }
  }
  const double m = *std::max_element(best, best + 4);
  if (m > 0.0) {
    for (int s = 0; s < 4; ++s) symbol_metrics[s] = -std::log10(best[s] / m + 1e-100);
  }
  return viterbi.Step(symbol_metrics);
}

void CPSKDet::DeliverBit(int bit) {
  if (cfg->CodesetNr != CODESET_VARICODE) {
    Digimode_PutRxBit(Channel(), bit ? 1.0f : -1.0f, static_cast<int>(time_sum), 0);
    return;
  }
  const int ch = varicode.PutBit(bit != 0);
  if (ch > 0 && shared->squelch_open) Digimode_PutRxChar(Channel(), ch);
}

void CPSKDet::RecordScope() {
  std::atomic_ref<int32_t> state(shared->scope_state);
  shared->scope_wanted = std::min(shared->scope_wanted, DIGM_SCOPE_POINTS - 1);
  if (!shared->scope_triggered || state.load(std::memory_order_acquire) == DIGM_SCOPE_DRAWING ||
      shared->scope_count > shared->scope_wanted || shared->scope_count < 0) {
    return;
  }
  shared->scope_rate = static_cast<float>(1.0 / dec_period);
  float* point = shared->scope_points[shared->scope_count];
  int finished;
  if (Digimode_ScopeModeOf(*cfg) == 2) {
    point[0] = FastAtan2f(static_cast<float>(narrow_i), static_cast<float>(narrow_q));
    point[1] = static_cast<float>(Magnitude(narrow_i, narrow_q));
    finished = DIGM_SCOPE_TIME_TRACE;
  } else {
    point[0] = static_cast<float>(narrow_i);
    point[1] = static_cast<float>(narrow_q);
    finished = DIGM_SCOPE_PHASE_VECTORS;
  }
  shared->scope_components = 2;
  shared->scope_mask = 3;
  ++shared->scope_count;
  state.store(finished, std::memory_order_release);
}
