// The MSK modem's receiver: the frequency discriminator (demodulator 0) and the coherent
// demodulator with a phase-locked oscillator per tone (demodulator 2).
#include <algorithm>
#include <atomic>
#include <cmath>
#include <numbers>

#include "analyser/digimodes/bit_receiver.h"
#include "analyser/digimodes/code_sets.h"
#include "analyser/digimodes/msk_modem.h"
#include "analyser/dsp/fft/fft.h"

namespace {

// Turns received audio into signed bit values with one of two demodulators. InitRx must run first,
// since it sets the records, rates and filter that Receive relies on. Demodulator 0 decimates a
// block around the centre, takes the frequency of each decimated sample, learns the bit timing
// from it and decides once per symbol. Demodulator 2 works at the full sample rate: two
// oscillators correlate the input, and their phase difference marks the symbol boundaries. Both
// hand each value with its time to Digimode_PutRxBit and share the scope buffer through
// TriggerScope and ScopeOpen.
constexpr double kPi = std::numbers::pi;

double Sign(double x) { return x > 0.0 ? 1.0 : (x < 0.0 ? -1.0 : 0.0); }

double WrapPi(double phi) {
  while (phi > kPi) phi -= 2.0 * kPi;
  while (phi < -kPi) phi += 2.0 * kPi;
  return phi;
}

// The block's UTC as the two words that travel with every received bit: whole seconds and
// microseconds.
void SplitTime(double utc, int* seconds, int* micros) {
  // Rounding down, not towards zero, keeps micros from going negative: 12.25 gives 12 and 250000,
  // -0.25 gives -1 and 750000.
  const double whole = std::floor(utc);
  *seconds = static_cast<int>(static_cast<long long>(whole));
  *micros = static_cast<int>((utc - whole) * 1e6);
}

}  // namespace

bool C_MSK_Modem::InitRx(T_DigimodeConfig* config, T_DigimodeModeBlock* mode,
                         T_DigimodeSharedBlock* sharedBlock, double sampleRate, int /*modulation*/,
                         int codeSet, int bitEncoding, int decoder, double centreHz,
                         double symbolRate) {
  cfg = config;
  mode_block = mode;
  shared = sharedBlock;
  algorithm = decoder;
  rx_codeset = codeSet;
  rx_encoding = bitEncoding;
  // The rates are limited before any division, so unusable arguments still leave finite periods;
  // the return value judges the raw arguments.
  rx_sample_rate = std::max(sampleRate, 1.0);
  rx_sample_period = 1.0 / rx_sample_rate;
  rx_symbol_period = 1.0 / std::max(symbolRate, 0.1);
  rx_centre = centreHz;
  // About 8 decimated samples per symbol.
  const int wanted = std::max(static_cast<int>(rx_sample_rate * rx_symbol_period * 0.125 + 0.5), 1);
  const bool buffered =
      decimator.Init(0, rx_sample_rate, wanted, -rx_centre, DECBUF_REAL_IN_REAL_OUT, 1);
  // The ratio is read back because the decimator may settle on another than the wanted one. At
  // 11025 Hz and 100 Bd wanted is 14; with that ratio dec_rate is 787.5 and samples_per_symbol
  // becomes int(7.875 + 0.5) = 8.
  dec_rate = rx_sample_rate / std::max(decimator.GetDecimationRatio(), 1);
  dec_period = 1.0 / dec_rate;
  std::fill(std::begin(lowpass), std::end(lowpass), 0.0f);
  // The pass band ends at 0.51 of the symbol rate, in cycles per decimated sample: about 0.064 at
  // 8 samples per symbol. lowpass is zeroed first because a failed design leaves it untouched.
  Digimode_DesignRemezLowpass(0.51 * dec_period / rx_symbol_period, MSK_LOWPASS_TAPS, nullptr,
                              lowpass);
  std::fill(std::begin(lowpass_ring), std::end(lowpass_ring), T_ComplexFloat{0.0f, 0.0f});
  lowpass_index = -1;

  const double rate = 1.0 / rx_symbol_period;
  // Mark is the lower tone: 975 and 1025 Hz for a centre of 1000 Hz at 100 Bd.
  omega_mark = 2.0 * kPi * (rx_centre - rate / 4.0);
  omega_space = 2.0 * kPi * (rx_centre + rate / 4.0);
  phi_mark = phi_space = err_mark = err_space = 0.0;
  i_mark = i_space = q_mark = q_space = 0.0;
  i_mark_prev = i_space_prev = q_mark_prev = q_space_prev = 0.0;
  prev_x = soft = prev_soft = 0.0;
  diff_bit = 0;
  prev_cos_diff = 0.0;

  prev_angle = 0.0f;
  last_decision = 0.0f;
  samples_per_symbol = std::clamp(static_cast<int>(dec_rate * rx_symbol_period + 0.5), 1,
                                  MSK_MAX_SAMPLES_PER_SYMBOL);
  std::fill(std::begin(bit_energy), std::end(bit_energy), 0.0f);
  bit_clock = 0.0;
  bit_pos = bit_best = bit_decision = 0;
  decided = false;
  return buffered && sampleRate >= 1.0 && symbolRate >= 0.1;
}

// Both tones are set for either demodulator, because GetFrequency reads them even when only the
// decimator does the tuning. The offset is negative to bring the centre down to 0 Hz.
int C_MSK_Modem::SetNcoFrequency(double hz) {
  rx_centre = hz;
  const double rate = 1.0 / rx_symbol_period;
  omega_mark = 2.0 * kPi * (hz - rate / 4.0);
  omega_space = 2.0 * kPi * (hz + rate / 4.0);
  return algorithm == 0 ? decimator.SetNcoFrequency(-hz) : 1;
}

// The mean of the two tones in Hz; with the coherent demodulator it moves as the loops pull the
// tones.
double C_MSK_Modem::GetFrequency() const { return (omega_mark + omega_space) / (4.0 * kPi); }

int C_MSK_Modem::Receive(const float* left, const float* right, const T_ChunkInfo* chunk) {
  if (cfg == nullptr || shared == nullptr || left == nullptr || chunk == nullptr) return 0;
  // Each block restarts the time from its own stamp, so rounding in the per-sample steps does not
  // build up over blocks.
  utc = static_cast<double>(static_cast<long double>(chunk->UnixDateAndTime));
  switch (algorithm) {
    case 0:
      ReceiveNonCoherent(left, right, chunk);
      return 1;
    case 2:
      ReceiveCoherent(left, chunk);
      return 1;
    default:
      return 0;  // (1) and (3) are named in the dialog but receive nothing
  }
}

// The scope takes points while triggered, not being drawn and not full.
bool C_MSK_Modem::ScopeOpen() {
  // The limit keeps the index within scope_points: a point is stored only while scope_count is at
  // most scope_wanted.
  shared->scope_wanted = std::min(shared->scope_wanted, DIGM_SCOPE_POINTS - 1);
  if (!shared->scope_triggered || shared->scope_count > shared->scope_wanted ||
      shared->scope_count < 0)
    return false;
  return std::atomic_ref<int32_t>(shared->scope_state).load(std::memory_order_acquire) !=
         DIGM_SCOPE_DRAWING;
}

void C_MSK_Modem::TriggerScope() {
  if (std::atomic_ref<int32_t>(shared->scope_state).load(std::memory_order_acquire) !=
      DIGM_SCOPE_DRAWING) {
    shared->scope_triggered = 1;
  }
}

void C_MSK_Modem::ReceiveNonCoherent(const float* left, const float* right,
                                     const T_ChunkInfo* chunk) {
  const int n = static_cast<int>(chunk->NrSamplePoints);
  const int d = std::max(decimator.GetDecimationRatio(), 1);
  const int mode = right != nullptr ? DECBUF_COMPLEX_IN_COMPLEX_OUT : DECBUF_REAL_IN_COMPLEX_OUT;
  // InitRx sets the buffer up for real output, so the first block switches it to complex output; a
  // change between one and two input channels does so again. Using rx_centre keeps an earlier
  // retuning.
  if (decimator.GetComplexMode() != mode) decimator.Init(0, rx_sample_rate, d, -rx_centre, mode, 1);
  // Room for n / d + 1 pairs, one more than n alone yields, as samples left from the last block
  // may complete another.
  const size_t floats = static_cast<size_t>((n + d) / d * 2);
  if (work.size() < floats) work.resize(floats);
  const int produced = decimator.DecimateInto(left, right, mode, chunk, work.data(), nullptr,
                                              static_cast<int>(floats));
  for (int k = 0; k < produced; ++k) {
    NonCoherentSample({work[2 * k], work[2 * k + 1]});
    utc += dec_period;
  }
}

void C_MSK_Modem::NonCoherentSample(T_ComplexFloat z) {
  if (!(cfg->DisableFilters & 1))
    ComplexFIR_Step(MSK_LOWPASS_TAPS, lowpass, lowpass_ring, &lowpass_index, &z);
  // The instantaneous frequency offset from the centre, in Hz, above the centre positive.
  const float a = static_cast<float>(SafeAtan2(z.re, z.im));
  double cycles = (prev_angle - a) / (2.0 * kPi);
  // Folds the step into -0.5 to 0.5 cycles, so a jump of the angle across pi is no frequency
  // spike: from 3.0 to -3.0 rad gives 0.955, folded to -0.045, or about -35 Hz at 787.5 samples
  // per second.
  cycles -= std::floor(cycles + 0.5);
  prev_angle = a;
  const float f = static_cast<float>(cycles * dec_rate);
  const float m = std::sqrt(z.re * z.re + z.im * z.im);
  const float magnitude = std::fabs(f);
  // The mean of |f| in Hz rises four times as fast as it falls. Dividing by it brings the tones to
  // about +1 and -1 at any symbol rate.
  agc_level = magnitude > agc_level ? 0.996f * agc_level + 0.004f * magnitude
                                    : 0.999f * agc_level + 0.001f * magnitude;
  // Below 1 Hz there is no division, so a near-zero level cannot blow up w.
  const float w = agc_level >= 1.0f ? f / agc_level : f;

  // Bit clock: the energy of w peaks in the middle of a symbol and dips at tone changes.
  const int sps = samples_per_symbol;
  // Bin k is centred at k + 0.5, and the energy is shared between the two nearest bins. With 8
  // bins and the clock at 0.3 of a symbol, position is 1.9, so bin 1 gets weight 0.1 and bin 2
  // gets 0.9.
  const double position = sps * bit_clock / rx_symbol_period - 0.5;
  const int below = static_cast<int>(std::floor(position));
  const float above = static_cast<float>(position - below);
  // At the start of a symbol below is -1; adding sps first makes that the last bin instead of a
  // negative index.
  const int b0 = (below + sps) % sps;
  const int b1 = (below + 1 + sps) % sps;
  // The cap stops a single noise click from dominating a bin's slow average.
  const float e = std::min(w * w, 2.0f);
  bit_energy[b0] += 0.01f * (1.0f - above) * (e - bit_energy[b0]);
  bit_energy[b1] += 0.01f * above * (e - bit_energy[b1]);
  bit_pos = std::clamp(static_cast<int>(sps * bit_clock / rx_symbol_period), 0, sps - 1);
  // The decision bin moves only half a symbol away from its present place, for 8 bins and decision
  // bin 6 at bin 2. Together with decided this keeps one decision per symbol while the timing
  // shifts.
  if (bit_pos == (bit_decision + sps / 2) % sps) {
    bit_decision = bit_best;
    shared->bit_sync_phase = bit_best * 100 / sps;
    shared->bit_sync_jitter = 0;
  }
  bool decision = false;
  if (!decided && bit_pos >= bit_decision) {
    decided = true;
    decision = true;
  }
  bit_clock += dec_period;
  if (bit_clock >= rx_symbol_period) {
    bit_clock -= rx_symbol_period;
    // A symbol of fewer samples than bins may end before its decision bin: decide at its end.
    decision = decision || !decided;
    decided = false;
    bit_best = static_cast<int>(std::max_element(bit_energy, bit_energy + sps) - bit_energy);
  }
  if (decision) {
    float value;
    if (rx_codeset == CODESET_VARICODE) {
      // The sign tells whether the tone stayed (plus) or changed (minus), and the size remains
      // that of w.
      value = w * last_decision > 0.0f ? std::fabs(w) : -std::fabs(w);  // a tone change is a 0 bit
      last_decision = w;
    } else {
      // After a high tone the sign is turned round: high then low at w = -0.9 gives +0.9, high
      // then high gives a negative value.
      value = (rx_encoding & 2) && last_decision > 0.0f
                  ? -w
                  : w;  // differential: a tone change is a 1 bit
      last_decision = w;
    }
    int seconds, micros;
    SplitTime(utc, &seconds, &micros);
    Digimode_PutRxBit(Channel(), value, seconds, micros);
    TriggerScope();
  }
  if (ScopeOpen()) {
    float* point = shared->scope_points[shared->scope_count++];
    point[0] = f;
    point[1] = m;
    point[2] = decision ? 1.0f : 0.0f;
    shared->scope_components = 3;
    shared->scope_mask = 2;
    // The trace spans the nominal deviation, -25 to 25 Hz at 100 Bd.
    shared->scope_min[0] = static_cast<float>(-0.25 / rx_symbol_period);
    shared->scope_max[0] = static_cast<float>(0.25 / rx_symbol_period);
    shared->scope_min[2] = 0.0f;
    shared->scope_max[2] = 1.0f;
    shared->scope_rate = static_cast<float>(dec_rate);
    // The release store comes after the point and its scaling, so a reader that acquires this
    // state sees them complete.
    std::atomic_ref<int32_t>(shared->scope_state)
        .store(DIGM_SCOPE_TIME_TRACE, std::memory_order_release);
  }
}

void C_MSK_Modem::ReceiveCoherent(const float* left, const T_ChunkInfo* chunk) {
  const int n = static_cast<int>(chunk->NrSamplePoints);
  const double dt = rx_sample_period;
  for (int k = 0; k < n; ++k) {
    // The loop gains are those of samples in 16-bit units; ours have full scale 1.
    const double s = left[k] * 32768.0;
    // A second-order loop: the error shifts the frequency lastingly and the phase directly. Both
    // errors stay constant between boundaries.
    omega_mark += gain_freq * err_mark * dt;
    phi_mark = WrapPi(phi_mark + dt * (gain_phase * err_mark + omega_mark));
    omega_space += gain_freq * err_space * dt;
    phi_space = WrapPi(phi_space + dt * (gain_phase * err_space + omega_space));
    const double x = std::sin(phi_mark - phi_space);
    const double y = std::cos(phi_mark - phi_space);
    // The tones differ by half the symbol rate, so their phase difference gains pi per symbol and
    // the sine crosses zero once in each. The test on prev_x keeps the start from counting, and an
    // exact zero from counting twice. The boundary comes before the sums below, so this sample
    // opens the new span.
    if (Sign(x) != Sign(prev_x) && prev_x != 0.0) {
      prev_cos_diff = y;
      CoherentBoundary();
    }
    prev_x = x;
    i_mark += dt * std::cos(phi_mark) * s;
    i_space += dt * std::cos(phi_space) * s;
    q_mark += dt * -std::sin(phi_mark) * s;
    q_space += dt * -std::sin(phi_space) * s;
    utc += dt;
  }
}

// A zero crossing of sin(phi_mark - phi_space): the soft decision over the last two
// integration spans, the loop errors, and the bit.
void C_MSK_Modem::CoherentBoundary() {
  // At a boundary the oscillators are in phase or opposed, and the sign of the cosine lines up the
  // space sums with the mark sums accordingly.
  soft = i_mark + i_mark_prev - Sign(prev_cos_diff) * (i_space + i_space_prev);
  diff_bit = static_cast<int32_t>(-Sign(soft) * Sign(prev_soft));
  // soft and prev_soft have only the previous span in common, so comparing their signs tells that
  // span's tone: equal means mark, otherwise space. Hence the errors use the _prev sums, and the
  // loop of the absent tone gets no error. Multiplying by the sign of i makes the error
  // independent of the carrier's polarity.
  if (Sign(soft) * Sign(prev_soft) < 1.0) {
    err_mark = 0.0;
    err_space = Sign(i_space_prev) * q_space_prev;
  } else {
    err_mark = Sign(i_mark_prev) * q_mark_prev;
    err_space = 0.0;
  }
  q_mark_prev = q_mark;
  q_space_prev = q_space;
  q_mark = q_space = 0.0;
  int seconds, micros;
  SplitTime(utc, &seconds, &micros);
  Digimode_PutRxBit(Channel(), static_cast<float>((rx_encoding & 2) ? diff_bit : soft), seconds,
                    micros);
  // Each boundary starts a picture that is not yet full.
  if (shared->scope_count <= shared->scope_wanted) TriggerScope();
  if (ScopeOpen()) {
    float* point = shared->scope_points[shared->scope_count++];
    point[0] = static_cast<float>(i_mark);
    point[1] = static_cast<float>(i_space);
    shared->scope_components = 2;
    shared->scope_mask = 2;
    shared->scope_rate = static_cast<float>(rx_sample_rate);
    std::atomic_ref<int32_t>(shared->scope_state)
        .store(DIGM_SCOPE_MSK_XY_TRACE, std::memory_order_release);
    if (shared->scope_count > shared->scope_wanted) shared->scope_triggered = 0;
  }
  // The finished sums move on only now, after the decision, the errors and the scope have used
  // both spans.
  i_mark_prev = i_mark;
  i_space_prev = i_space;
  i_mark = i_space = 0.0;
  prev_soft = soft;
}
