/*
 * Turns queued characters into keyed carrier samples. GenerateSamples runs the carrier and symbol
 * clock; at each symbol end it calls NextSymbol, which gets a phase change from BpskSymbol or
 * QpskSymbol and picks the curves for the next symbol. Those two use up the bits in bit_reg first
 * and only then ask NextChar for a character. NextChar steps shared->tx_progress through preamble,
 * data and postamble, while Start and Stop only move that state. Init must come before sample
 * generation, since it sets the rates, curves and delay line.
 */
#include "analyser/digimodes/psk_mod.h"

#include <algorithm>
#include <cmath>

#include "analyser/digimodes/char_encoder.h"
#include "analyser/digimodes/code_sets.h"
#include "analyser/digimodes/digimode.h"
#include "analyser/settings/user_config.h"

namespace {

bool NoPreamble() { return (UConfig.DigimodePreambleFlags & 1) != 0; }
bool NoPostamble() { return (UConfig.DigimodePreambleFlags & 2) != 0; }

}  // namespace

// Curves of length 1 are built here so that shape_i and shape_q point at valid data even before
// Init.
CPSKMod::CPSKMod() : two_pi(8.0 * std::atan(1.0)), half_pi(2.0 * std::atan(1.0)) {
  shapes.Build(1);
  shape_i = shape_q = shapes.Curve(SHAPE_ZERO);
}

int CPSKMod::Channel() const { return mode_block != nullptr ? mode_block->channel : -1; }

void CPSKMod::Init(T_DigimodeConfig* config, T_DigimodeModeBlock* mode,
                   T_DigimodeSharedBlock* sharedBlock, double sampleRate, double symbolRate) {
  cfg = config;
  mode_block = mode;
  shared = sharedBlock;
  sample_rate = std::max(sampleRate, 1.0);
  symbol_rate = std::max(symbolRate, 0.01);
  // Absolute phases need both a code set other than Varicode and BitEncoding 1; NextSymbol acts on
  // this only with pulse_shaping 1.
  differential = (cfg->CodesetNr != CODESET_VARICODE && cfg->BitEncoding == 1) ? 0 : 1;
  phase_inc = two_pi * cfg->fc_tx / sample_rate;
  modulation = cfg->Modulation;
  sample_period = 1.0 / sample_rate;
  symbol_period = 1.0 / symbol_rate;
  symbol_time = 0.0;
  phase = 0.0;
  shape_index = 0;

  // Written as a negated range test so that NaN also ends up as 100; the corrected value goes back
  // into the channel's configuration.
  if (!(cfg->shape_percent >= 0.0 && cfg->shape_percent <= 100.0)) cfg->shape_percent = 100.0;
  // At 8000 Hz and 31.25 symbols per second a symbol has 256 samples: 100 percent gives a length
  // of 257, 50 percent gives 129.
  const double length = cfg->shape_percent * sample_rate / (symbol_rate * 100.0) + 1.0;
  shape_len = static_cast<int>(std::min(length, static_cast<double>(PSK_MAX_SHAPE_LEN)));
  shapes.Build(shape_len);

  oqpsk_delay_len = 0;
  if (modulation == 10) {
    // Half a symbol, rounded: 8000 Hz at 31.25 symbols per second gives 128 samples. The length is
    // set only here, so changing to or from OQPSK needs another Init.
    oqpsk_delay_len = static_cast<int>(
        std::min(sample_rate * 0.5 / symbol_rate + 0.5, double{PSK_OQPSK_DELAY_MAX}));
  }
  oqpsk_delay.assign(std::max(oqpsk_delay_len, 1), 0.0f);
  oqpsk_delay_pos = 0;

  // 32 idle symbols at 31 symbols per second and above; below, about a second (an even count,
  // 32 to 100).
  std::fill(std::begin(preamble), std::end(preamble), DIGIMODE_CHAR_IDLE);
  int end = 32;
  if (symbol_rate < 31.0) {
    // Ten times the rate: 5 symbols per second give 50 symbols, 20 give 200, cut to 100, and 3
    // give 30, raised to 32.
    end = static_cast<int>(symbol_rate * 10.0) & ~1;
    end = std::clamp(end, 32, PSK_PREAMBLE_MAX);
  }
  // NextChar stops at this 0; the array has one entry more than PSK_PREAMBLE_MAX, so end = 100
  // still fits.
  preamble[end] = 0;
  std::fill(std::begin(postamble), std::end(postamble), DIGIMODE_CHAR_POSTAMBLE);
  postamble[PSK_POSTAMBLE_LEN] = 0;

  phase_state = PSK_SILENT;
  last_symbol = PSK_SILENT;
  aux_state = PSK_SILENT;
  aux_marked = 0;
  extra_zero = 1;
  bit_reg = 0;
  qpsk_reg = 0;
  slow_phase_old = slow_phase_new = 0.0f;
  // Fetched again because Build has redone the curves for the new length.
  shape_i = shape_q = shapes.Curve(SHAPE_ZERO);
}

void CPSKMod::SetFrequency(double hz) {
  double f = hz;
  if (mode_block != nullptr && mode_block->tx_freq_multiplier > 0)
    f *= mode_block->tx_freq_multiplier;
  // Only the increment changes; the running phase is kept, so retuning causes no phase jump.
  phase_inc = two_pi * f / sample_rate;
}

int CPSKMod::Start() {
  if (shared == nullptr) return 0;
  // A finished transmission is refused too: tx_progress must first return to idle or receiving.
  if (shared->tx_progress != DIGM_TX_IDLE && shared->tx_progress != DIGM_TX_RECEIVING) return 0;
  shared->tx_progress = Digimode_ArmedProgress(shared->tx_progress);
  idle_count = 0;
  pos = 0;
  return 1;
}

int CPSKMod::Stop() {
  if (shared == nullptr) return 0;
  if (shared->tx_progress != DIGM_TX_STARTING && shared->tx_progress != DIGM_TX_SENDING) return 0;
  shared->tx_progress = Digimode_StoppedProgress(NoPostamble());
  // The preamble and postamble share this index, so it has to restart here. Bits still in bit_reg
  // are left alone and go out before NextChar reaches the postamble.
  pos = 0;
  return 1;
}

bool CPSKMod::IsIdle() const {
  if (shared == nullptr) return true;
  const int progress = shared->tx_progress;
  if ((progress == DIGM_TX_STARTING || progress == DIGM_TX_STOPPING) && pos >= 20) return true;
  // At 31.25 symbols per second the limit is 17.6, so the 18th idle symbol in a row makes this
  // true.
  return progress == DIGM_TX_SENDING && idle_count > symbol_rate * 0.5 + 2.0;
}

int CPSKMod::NextChar() {
  switch (shared->tx_progress) {
    case DIGM_TX_STARTING: {
      int ch = DIGIMODE_CHAR_IDLE;
      if (NoPreamble()) {
        ch = Digimode_GetNextTxChar(Channel());
      } else if (preamble[pos] != 0) {
        return preamble[pos++];
      }
      // Reached at the preamble's closing 0, which itself yields one more idle symbol before data
      // is read.
      shared->tx_progress = DIGM_TX_SENDING;
      idle_count = 0;
      pos = 0;
      return ch;
    }
    case 4:
      return DIGIMODE_CHAR_IDLE;
    case DIGM_TX_SENDING: {
      // A pending request to receive sends idles and leaves the FIFO and idle_count untouched.
      if (mode_block->requested_state == DIGIMODE_RECEIVE) return DIGIMODE_CHAR_IDLE;
      const int ch = Digimode_GetNextTxChar(Channel());
      if (ch == DIGIMODE_CHAR_EMPTY || ch == DIGIMODE_CHAR_END) {
        Stop();
      } else if (ch == DIGIMODE_CHAR_IDLE) {
        ++idle_count;
      } else {
        idle_count = 0;
      }
      return ch;
    }
    case DIGM_TX_STOPPING:
      if (!NoPostamble() && postamble[pos] != 0) return postamble[pos++];
      // From here on END is returned at every call, which keeps the carrier off until the state is
      // changed elsewhere.
      shared->tx_progress = DIGM_TX_FINISHED;
      return DIGIMODE_CHAR_END;
    case DIGM_TX_IDLE:
    case DIGM_TX_RECEIVING:
    case DIGM_TX_FINISHED:
      return DIGIMODE_CHAR_END;
    case 8:
      return DIGIMODE_CHAR_POSTAMBLE;
    default:
      return 0;
  }
}

// A character's bits into bit_reg; gives the first symbol's bit (0) or -1 for code sets whose
// characters begin at once.
int CPSKMod::LoadCharacter(int ch) {
  const int codeset = cfg->CodesetNr;
  if (codeset == CODESET_VARICODE) {
    // The bits are sent from the top, and a register of 0 marks the end, so a code must be
    // left-aligned and end in 1: 101 is held as 0xA000 and becomes 0x4000, 0x8000, then 0.
    bit_reg = VaricodeTable[static_cast<unsigned>(ch) & 0xFF];
    return 0;  // the second 0 of the gap in front of the character
  }
  bit_reg =
      static_cast<uint16_t>(Digimode_EncodeChar(Channel(), codeset, ch, nullptr, nullptr, nullptr));
  return -1;
}

// Gives the next phase change in quarter turns, or a special code for the postamble or silence.
// The order of the tests forms the character gap: remaining bits, then the owed zero, then a new
// character, whose loading supplies the second zero.
int CPSKMod::BpskSymbol() {
  if (bit_reg != 0) {
    const bool one = (bit_reg & 0x8000) != 0;
    bit_reg = static_cast<uint16_t>(bit_reg << 1);
    if (bit_reg == 0) extra_zero = 1;
    return one ? 0 : 2;  // a 1 keeps the phase, a 0 reverses it
  }
  if (extra_zero) {
    extra_zero = 0;
    return 2;
  }
  const int ch = NextChar();
  if (ch == DIGIMODE_CHAR_IDLE || ch == DIGIMODE_CHAR_EMPTY) return 2;
  if (ch == DIGIMODE_CHAR_POSTAMBLE) return PSK_TO_STATE_ZERO;
  if (ch == DIGIMODE_CHAR_END) return PSK_GO_SILENT;
  if (cfg->CodesetNr == CODESET_BITS) {
    // Read again with each raw bit, so a changed BitEncoding takes effect without Init.
    differential = cfg->BitEncoding == 1 ? 0 : 1;
    return (ch & 1) ? 0 : 2;
  }
  return LoadCharacter(ch) == 0 ? 2 : last_symbol;
}

// The next data bit of the QPSK encoder, or in *special a symbol that leaves the code.
int CPSKMod::NextQpskBit(int* special) {
  if (bit_reg != 0) {
    const int bit = (bit_reg & 0x8000) != 0 ? 1 : 0;
    bit_reg = static_cast<uint16_t>(bit_reg << 1);
    if (bit_reg == 0) extra_zero = 1;
    return bit;
  }
  if (extra_zero) {
    extra_zero = 0;
    return 0;
  }
  const int ch = NextChar();
  if (ch == DIGIMODE_CHAR_IDLE || ch == DIGIMODE_CHAR_EMPTY) return 0;
  // The steady carrier of the postamble is the code of 1 bits (the encoder gives "no phase
  // change" for 11111), so the bits still in the encoder reach the decoder.
  if (ch == DIGIMODE_CHAR_POSTAMBLE) return 1;
  if (ch == DIGIMODE_CHAR_END) {
    *special = PSK_GO_SILENT;
    return 0;
  }
  if (cfg->CodesetNr == CODESET_BITS) return ch & 1;
  LoadCharacter(ch);
  return 0;
}

int CPSKMod::QpskSymbol() {
  // Looked up before the new bit is shifted in, so a bit first affects the following symbol and
  // stays within the five-bit window for five symbols. The sixth postamble symbol is thus the
  // first to see 11111.
  const int t = PskQpskEncoder[qpsk_reg & 31];
  int special = -1;
  const int bit = NextQpskBit(&special);
  // Leaves the encoder register unchanged when the carrier goes silent.
  if (special >= 0) return special;
  qpsk_reg = static_cast<uint16_t>((qpsk_reg << 1) | bit);
  return t;
}

void CPSKMod::NextSymbol() {
  int t = (modulation == 9 || modulation == 10) ? QpskSymbol() : BpskSymbol();
  last_symbol = static_cast<uint8_t>(t);
  if (cfg->pulse_shaping == 1 && differential == 0 && t >= 0 && t <= 3) {
    // Absolute phases: t names the constellation point to go to.
    if (phase_state == PSK_SILENT) {
      // From silence there is no earlier phase to turn from, so the carrier starts directly at the
      // wanted point.
      phase_state = static_cast<uint8_t>(t);
      t = 0;
    } else {
      // Converts the target into a turn: from state 3 to point 2 gives (2 - 3 + 4) & 3 = 3 quarter
      // turns.
      t = (t - phase_state + 4) & 3;
    }
  }
  const T_PskTransition& transition = Psk_Transition(t, phase_state);
  shape_i = shapes.Curve(transition.i_curve);
  shape_q = shapes.Curve(transition.q_curve);
  phase_state = transition.new_state;
  if (cfg->pulse_shaping == 2) {
    slow_phase_old = slow_phase_new;
    // The ramp runs straight between these two values, so going from state 3 to 0 swings back from
    // 270 degrees to 0 without wrapping.
    slow_phase_new = static_cast<float>(phase_state * half_pi);
  }
  aux_marked = 0;
}

float CPSKMod::AuxSample(double offset, float si, float delayedQ, int k) const {
  const bool silent = phase_state == PSK_SILENT;
  switch (cfg->special_options) {
    case 1:  // on/off keyed BPSK data
      if (cfg->pulse_shaping == 1)
        return aux_state == 2 ? 0.0f : static_cast<float>(std::sin(phase) * amplitude);
      if (cfg->pulse_shaping == 2) return static_cast<float>(std::sin(phase + offset) * amplitude);
      return phase_state == 2 ? 0.0f : static_cast<float>(std::sin(phase) * amplitude);
    case 2:  // quadrature output for an I/Q modulator
      if (cfg->pulse_shaping == 1) {
        if (oqpsk_delay_len > 0)
          return static_cast<float>((delayedQ * std::sin(phase) + si * std::cos(phase)) *
                                    amplitude);
        return static_cast<float>((si * std::cos(phase) - shape_q[k] * std::sin(phase)) *
                                  amplitude);
      }
      if (cfg->pulse_shaping == 2) return static_cast<float>(std::cos(phase + offset) * amplitude);
      return silent ? 0.0f
                    : static_cast<float>(std::cos(phase + phase_state * half_pi) * amplitude);
    case 3:  // unmodulated coherent carrier
      return static_cast<float>(std::sin(phase) * amplitude);
    default:
      return 0.0f;
  }
}

void CPSKMod::GenerateSamples(float* left, float* right, int n, const T_ChunkInfo* chunk) {
  if (cfg == nullptr || left == nullptr) return;
  modulation = cfg->Modulation;
  // Full level gives 0.7 per component; with both components at 1 the sum peaks at 0.7 times the
  // square root of 2, about 0.99.
  amplitude = cfg->output_level * 0.7 * 0.01;
  if (chunk != nullptr && (chunk->ProcessingFlags & CHUNK_INFO_PHASES_LOCKED_TO_UTC)) {
    // The carrier phase is tied to UTC within the week.
    const long double cycles =
        std::fmod(static_cast<long double>(chunk->UnixDateAndTime), 604800.0L) * cfg->fc_tx;
    // Only the fraction of a cycle matters. With a whole number of hertz a week holds whole
    // cycles, so the weekly wrap causes no jump.
    phase = two_pi * static_cast<double>(cycles - std::floor(cycles));
  }
  const bool writeAux = right != nullptr && cfg->special_options >= 1 && cfg->special_options <= 3;
  for (int i = 0; i < n; ++i) {
    phase += phase_inc;
    // When the transition is shorter than the symbol, the curve's last value is held for the rest
    // of it.
    const int k = std::min(shape_index, shape_len - 1);
    const float si = shape_i[k];
    float q = shape_q[k];
    const bool silent = phase_state == PSK_SILENT;
    double offset = 0.0;
    double out;
    switch (cfg->pulse_shaping) {
      case 1:
        if (oqpsk_delay_len > 0) {
          // Reading the slot before overwriting it delays Q by exactly oqpsk_delay_len samples.
          const float delayed = oqpsk_delay[oqpsk_delay_pos];
          oqpsk_delay[oqpsk_delay_pos] = q;
          if (++oqpsk_delay_pos >= oqpsk_delay_len) oqpsk_delay_pos = 0;
          q = delayed;
        }
        out = (q * std::sin(phase) + si * std::cos(phase)) * amplitude;
        break;
      case 2: {
        const double r =
            shape_index >= shape_len ? 1.0 : static_cast<double>(shape_index) / shape_len;
        offset = r * slow_phase_new + (1.0 - r) * slow_phase_old;
        out = silent ? 0.0 : std::sin(phase + offset) * amplitude;
        // The auxiliary output jumps to the new phase halfway through the ramp, while the main
        // output, already computed, glides.
        if (cfg->special_options == 1) offset = r >= 0.5 ? slow_phase_new : slow_phase_old;
        break;
      }
      default:
        out = silent ? 0.0 : std::sin(phase + phase_state * half_pi) * amplitude;
        break;
    }
    left[i] = static_cast<float>(out);
    if (!aux_marked && symbol_time >= 0.5 * symbol_period) {
      aux_state = phase_state;
      aux_marked = 1;
    }
    if (writeAux) right[i] = AuxSample(offset, si, q, k);

    ++shape_index;
    symbol_time += sample_period;
    if (symbol_time >= symbol_period) {
      // Keeping the remainder holds the average rate: 11025 Hz at 31.25 symbols per second is
      // 352.8 samples, so symbols last 352 or 353.
      symbol_time -= symbol_period;
      shape_index = 0;
      // Wrapped once per symbol so that the phase stays small and keeps its precision in long
      // transmissions.
      phase = std::fmod(phase, two_pi);
      NextSymbol();
    }
  }
}
