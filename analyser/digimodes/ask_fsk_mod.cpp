/*
 * Turns queued characters into keyed audio and, where a keyer line is configured, into timed
 * keying events. GenerateSamples drives everything: it steps a phase through a cosine table,
 * shapes the level, and at the end of each symbol calls NextSymbol and SetSymbol. NextSymbol
 * unpacks encoded bits and fetches a character through NextChar when they run out; SetSymbol turns
 * the symbol into frequency offset, amplitude and duration. Start and Stop merely move the
 * progress value in the shared block, which NextChar advances as symbols are fetched. Init must
 * come first, as it supplies the blocks the others work on.
 */
#include "analyser/digimodes/ask_fsk_mod.h"

#include <algorithm>
#include <utility>

#include "analyser/digimodes/char_encoder.h"
#include "analyser/digimodes/code_sets.h"
#include "analyser/digimodes/digimode.h"
#include "analyser/digimodes/digimode_peers.h"
#include "analyser/digimodes/hell_ramp.h"
#include "analyser/dsp/rate/nco.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/user_config.h"

namespace {

// Phase is counted in table entries, so one turn equals the table size. The mask wraps an index
// only if that size is a power of two.
constexpr double kTurn = NCO_TABLE_SIZE;
constexpr int kMask = NCO_TABLE_SIZE - 1;
constexpr double kSlowestRate = 0.0000115625;  // below it an element lasts a day

}  // namespace

C_ASK_FSK_Mod::C_ASK_FSK_Mod() { InitNcoCosineTable(); }

int C_ASK_FSK_Mod::Channel() const { return mode_block != nullptr ? mode_block->channel : -1; }

// The order matters: the sample rate and a cleared offset must be in place before SetCentre
// computes the phase step from them.
void C_ASK_FSK_Mod::Init(T_DigimodeConfig* config, T_DigimodeModeBlock* mode,
                         T_DigimodeSharedBlock* sh, double rate, int mod, int code_set, double fc,
                         double rate_of_symbols) {
  cfg = config;
  mode_block = mode;
  shared = sh;
  ready = 1;
  SetSampleRate(rate);
  symbol_rate = rate_of_symbols;
  // Seconds per element: 50 symbols per second give 0.02. A rate of zero or nearly zero gets a day
  // instead of a division by zero.
  base_duration = symbol_rate > kSlowestRate ? 1.0 / symbol_rate : 86400.0;
  // With a duration of zero the first generated sample already ends this empty symbol and fetches
  // the first real one.
  symbol_duration = 0.0;
  symbol_time = 0.0;
  modulation = mod;
  codeset = code_set;
  offset = 0.0;
  amplitude = prev_amplitude = 0.0;
  bits_left = 0;
  step_up = step_down = 0;
  centre = fc;
  SetCentre(centre);
  pending_symbol = -1;
  last_symbol = 0;
  last_key_event = 0;
  // A value of -1 means that the case is not known, so the first Baudot character that needs a
  // case sends its shift code. In held_char, -1 means that no character is waiting.
  shift_state = -1;
  held_char = -1;
}

void C_ASK_FSK_Mod::SetSampleRate(double rate) {
  // The lower limit of 1 keeps the divisions by the rate finite.
  sample_rate = std::max(rate, 1.0);
  sample_period = 1.0 / sample_rate;
}

void C_ASK_FSK_Mod::SetCentre(double hz) {
  // Table entries per sample: 1200 Hz at 48000 samples per second advance a fortieth of a turn.
  // The offset is included here, so each change of it needs another call before it is heard. A
  // positive multiplier scales centre and offset together.
  phase_step = (hz + offset) * kTurn / sample_rate;
  if (mode_block != nullptr && mode_block->tx_freq_multiplier > 0)
    phase_step *= mode_block->tx_freq_multiplier;
}

int C_ASK_FSK_Mod::Start() {
  if (shared == nullptr) return 0;
  int& progress = shared->tx_progress;
  // A transmission already starting or sending is left untouched, and the call still returns 1.
  if (progress != DIGM_TX_STARTING && progress != DIGM_TX_SENDING) {
    symbol_time = 0.0;
    progress = Digimode_ArmedProgress(DIGM_TX_IDLE);
    idle_count = 0;
    shift_state = -1;  // every transmission states its case before its first character
  }
  return 1;
}

// Ends the transmission gently: the state changes, but bits already loaded are still sent, because
// NextChar sees the new state only when the pattern has run out.
int C_ASK_FSK_Mod::Stop() {
  if (shared == nullptr) return 0;
  int& progress = shared->tx_progress;
  if (progress == DIGM_TX_STARTING || progress == DIGM_TX_SENDING) {
    idle_count = 0;
    progress = DIGM_TX_STOPPING;
  }
  return 1;
}

bool C_ASK_FSK_Mod::IsIdle() const {
  if (shared == nullptr) return false;
  const int progress = shared->tx_progress;
  const bool sending =
      progress == DIGM_TX_STARTING || progress == DIGM_TX_SENDING || progress == DIGM_TX_STOPPING;
  // Idle means more than a quarter second's worth of idle fetches plus one. At 50 symbols per
  // second the limit is 13.5, so the 14th idle in a row counts. NextSymbol resets the count at
  // each real character.
  return sending && idle_count > symbol_rate * 0.25 + 1.0;
}

// Each call both returns a character code and moves the progress on. Starting yields one idle and
// becomes sending; stopping yields the end code and becomes finished.
int C_ASK_FSK_Mod::NextChar() {
  int& progress = shared->tx_progress;
  // Slow modes have no preamble.
  if (base_duration >= 1.0 && progress == DIGM_TX_STARTING) progress = DIGM_TX_SENDING;
  switch (progress) {
    case DIGM_TX_STARTING:
      progress = DIGM_TX_SENDING;
      idle_count = 0;
      return DIGIMODE_CHAR_IDLE;
    case 4:
      return DIGIMODE_CHAR_IDLE;
    case DIGM_TX_SENDING: {
      // Once reception is requested, no more characters are taken from the queue and idles are
      // sent instead.
      if (mode_block->requested_state == DIGIMODE_RECEIVE) return DIGIMODE_CHAR_IDLE;
      const int ch = Digimode_GetNextTxChar(Channel());
      // An empty queue stops the transmission by itself: Stop sets the stopping state, and the
      // following call returns the end code.
      if (ch == DIGIMODE_CHAR_EMPTY) {
        Stop();
      } else if (ch != DIGIMODE_CHAR_IDLE) {
        progress = DIGM_TX_SENDING;
      }
      return ch;
    }
    case DIGM_TX_STOPPING:
      progress = DIGM_TX_FINISHED;
      return DIGIMODE_CHAR_END;
    case 7:
      progress = DIGM_TX_RECEIVING;
      return DIGIMODE_CHAR_END;
    case 8:
      return DIGIMODE_CHAR_POSTAMBLE;
    default:
      return DIGIMODE_CHAR_END;
  }
}

// The symbols of a two-bit Morse element, by modulation.
int C_ASK_FSK_Mod::MorseSymbol(int element) {
  const int mark = element == 1 ? ASK_SYM_DOT : ASK_SYM_DASH;
  if (modulation == 3) {
    if (element == 0) return ASK_SYM_NOTHING;
    if (element == 3) return ASK_SYM_ELEMENT_GAP;
    // A repeated element needs a gap to be told apart; "minimize gaps" leaves it out otherwise.
    if ((cfg->SpecialFlags & 1) && last_symbol != mark) return mark;
    pending_symbol = mark;
    return ASK_SYM_REPEAT_GAP;
  }
  if (modulation == 13) {
    static constexpr int kStepped[4] = {ASK_SYM_NOTHING, ASK_SYM_DOT, ASK_SYM_DASH,
                                        ASK_SYM_ELEMENT_GAP};
    return kStepped[element];
  }
  if (element == 0) return ASK_SYM_NOTHING;
  if (element == 3) return ASK_SYM_CHAR_GAP;
  // The element gap follows each mark as one unit. A character gap adds two units in SetCwSymbol,
  // which makes the three units between Morse letters.
  pending_symbol = ASK_SYM_ELEMENT_GAP;
  return mark;
}

// Baudot: when the character's case differs from the line's, its shift code goes first and the
// character waits behind it. True when the shift code was loaded.
bool C_ASK_FSK_Mod::StartShift(int ch) {
  const int wanted = Digimode_BaudotCase(ch);
  if (wanted < 0 || wanted == shift_state) return false;
  int count = 0;
  pattern = static_cast<uint16_t>(Digimode_EncodeBaudotShift(Channel(), wanted, &count));
  bits_left = count;
  element_bits = 1;
  shift_state = wanted;
  // NextSymbol takes the waiting character up after the shift bits. By then shift_state equals the
  // wanted case, so no second shift code is loaded.
  held_char = ch;
  return true;
}

// Sources are tried in order: a pending symbol, the remaining bits, then a new character. Returned
// symbols are also stored in last_symbol, which MorseSymbol compares to detect a repeated element.
int C_ASK_FSK_Mod::NextSymbol() {
  if (pending_symbol != -1) {
    const int s = pending_symbol;
    pending_symbol = -1;
    return last_symbol = s;
  }
  if (bits_left <= 0) {
    const int ch = held_char >= 0 ? std::exchange(held_char, -1) : NextChar();
    if (codeset == CODESET_BAUDOT && ch >= 0 && StartShift(ch)) return NextSymbol();
    if (ch == DIGIMODE_CHAR_IDLE) {
      // The cap keeps the counter from overflowing during a long idle.
      idle_count = std::min(idle_count + 1, 32767);
    } else if (ch >= 0) {
      idle_count = 0;
    }
    // With Varicode an idle is not encoded but sent as the idle symbol; the other code sets encode
    // it like a character.
    if (ch >= 0 || (ch == DIGIMODE_CHAR_IDLE && codeset != CODESET_VARICODE)) {
      int count = 0, element = 1;
      // The line's case is kept by StartShift alone: a blank or CR found in either column must
      // not change it without its shift code being sent.
      int column = std::max(shift_state, 0);
      pattern = static_cast<uint16_t>(
          Digimode_EncodeChar(Channel(), codeset, ch, &count, &element, &column));
      // Many receivers return to letters at a blank ("unshift on space"): a figure after a blank
      // states its case again.
      if (codeset == CODESET_BAUDOT && ch == ' ' && shift_state == 1) shift_state = -1;
      bits_left = count;
      element_bits = element;
    } else if (ch == DIGIMODE_CHAR_POSTAMBLE) {
      return last_symbol = ASK_SYM_PREAMBLE;
    } else if (ch == DIGIMODE_CHAR_END) {
      return last_symbol = ASK_SYM_END;
    } else {
      return last_symbol = ASK_SYM_IDLE;
    }
  }
  int symbol = ASK_SYM_END;
  // Patterns are sent from the top bit down. Two-bit elements 01 10 11 give dot, dash, gap, which
  // under modulation 2 plays as dot, element gap, dash, element gap, character gap.
  if (element_bits == 1) {
    symbol = (pattern >> 15) & 1;
    pattern = static_cast<uint16_t>(pattern << 1);
    --bits_left;
  } else if (element_bits == 2) {
    const int element = (pattern >> 14) & 3;
    pattern = static_cast<uint16_t>(pattern << 2);
    bits_left -= 2;
    symbol = MorseSymbol(element);
  } else {
    bits_left = 0;
  }
  return last_symbol = symbol;
}

// SetSymbol has already set the amplitude to zero and the duration to one unit, so gaps need no
// amplitude here and the factors count in units: at 0.06 s a dash lasts 0.18 s.
void C_ASK_FSK_Mod::SetCwSymbol(int symbol, int* event) {
  switch (symbol) {
    case ASK_SYM_ONE:
    case ASK_SYM_DOT:
      amplitude = 1.0;
      *event = ASK_KEY_CW_ON;
      break;
    case ASK_SYM_DASH:
      amplitude = 1.0;
      symbol_duration *= 3.0;
      *event = ASK_KEY_CW_ON;
      break;
    case ASK_SYM_CHAR_GAP:
    case ASK_SYM_NOTHING:
      symbol_duration *= 2.0;
      *event = ASK_KEY_CW_OFF;
      break;
    case ASK_SYM_REPEAT_GAP:
      *event = 0;
      break;
    case ASK_SYM_PREAMBLE:
      *event = ASK_KEY_PTT_ON;
      break;
    case ASK_SYM_END:
      *event = ASK_KEY_PTT_OFF;
      break;
    default:
      *event = ASK_KEY_CW_OFF;
      break;  // 0, element gap, idle, none
  }
}

void C_ASK_FSK_Mod::SetDualFrequencySymbol(int symbol, int* event) {
  // Dots lie half the shift below the centre and dashes half above, both lasting one unit; the
  // frequency tells them apart, not the length.
  const double half = cfg->f_shift / 2.0;
  *event = ASK_KEY_CW_OFF;
  switch (symbol) {
    case ASK_SYM_DOT:
      offset = -half;
      amplitude = 1.0;
      break;
    case ASK_SYM_DASH:
      offset = half;
      amplitude = 1.0;
      *event = ASK_KEY_CW_ON;
      break;
    case ASK_SYM_ELEMENT_GAP:
      symbol_duration *= 0.6666;
      break;
    case ASK_SYM_REPEAT_GAP:
      symbol_duration /= 3.0;
      break;
    case -1:
      symbol_duration = 0.0;
      break;
    default:
      break;
  }
}

void C_ASK_FSK_Mod::SetFskSymbol(int symbol, int* event) {
  // Reverse keying swaps mark and space, as the receiver reads them.
  const double half = (cfg->rev_keying ? -cfg->f_shift : cfg->f_shift) / 2.0;
  // The carrier stays on for all symbols, gaps included; only the frequency moves. A shift of 170
  // Hz puts mark 85 Hz above the centre and space 85 Hz below.
  amplitude = 1.0;
  switch (symbol) {
    case ASK_SYM_ONE:
    case ASK_SYM_DOT:
      offset = half;
      *event = ASK_KEY_CW_ON;
      break;
    case ASK_SYM_DASH:
      offset = half;
      symbol_duration *= 3.0;
      *event = ASK_KEY_CW_ON;
      break;
    case ASK_SYM_CHAR_GAP:
      offset = -half;
      symbol_duration *= 2.0;
      *event = ASK_KEY_CW_OFF;
      break;
    default:
      offset = -half;
      *event = ASK_KEY_CW_OFF;
      break;
  }
}

void C_ASK_FSK_Mod::SetSteppedSymbol(int symbol, int* event) {
  *event = ASK_KEY_CW_OFF;
  switch (symbol) {
    case ASK_SYM_DOT:
      // Each dot goes one step further down and each dash one further up, counted separately until
      // a "nothing" symbol resets both. With a shift of 10 Hz, dot, dot, dash give -10, -20 and
      // +10 Hz.
      ++step_down;
      offset = -step_down * cfg->f_shift;
      amplitude = 1.0;
      *event = ASK_KEY_CW_ON;
      break;
    case ASK_SYM_DASH:
      ++step_up;
      offset = step_up * cfg->f_shift;
      amplitude = 1.0;
      break;
    case ASK_SYM_CHAR_GAP:
      symbol_duration *= 2.0;
      break;
    case ASK_SYM_REPEAT_GAP:
      symbol_duration /= 3.0;
      break;
    case ASK_SYM_NOTHING:
      step_up = step_down = 0;
      break;
    case -1:
      symbol_duration = 0.0;
      break;
    default:
      break;
  }
}

void C_ASK_FSK_Mod::Key(int event, double time) {
  // An event equal to the last one is dropped, so a run of equal symbols schedules a single switch
  // of the line.
  if (event == 0 || MConfig.PttPortNumber == 0 || MConfig.KeyerLineNr == 0 ||
      event == last_key_event)
    return;
  last_key_event = event;
  if (DigimodePeers.ScheduleKeyingEvent != nullptr) {
    // RelayLeadTime is in milliseconds, so 15 moves the event 0.015 s later.
    DigimodePeers.ScheduleKeyingEvent(event, time + UConfig.RelayLeadTime * 0.001);
  }
}

void C_ASK_FSK_Mod::SetSymbol(int symbol, double time) {
  // Reset for each symbol, since the setters scale the duration in place and the factors would
  // otherwise pile up.
  symbol_duration = base_duration;
  int event = 0;
  if (modulation == 2 || modulation == 3 || modulation == 13) amplitude = 0.0;
  switch (modulation) {
    case 0:
      offset = 0.0;
      amplitude = 1.0;
      break;
    case 2:
      offset = 0.0;
      SetCwSymbol(symbol, &event);
      break;
    case 3:
      SetDualFrequencySymbol(symbol, &event);
      break;
    case 5:
      SetFskSymbol(symbol, &event);
      break;
    case 13:
      SetSteppedSymbol(symbol, &event);
      break;
    default:
      break;
  }
  // These modulations have just changed the offset, and the phase step must follow. Plain carrier
  // and CW keep it at zero.
  if (modulation == 3 || modulation == 5 || modulation == 13) SetCentre(centre);
  Key(event, time);
}

void C_ASK_FSK_Mod::UpdateRamp() {
  if (!cfg->pulse_shaping) return;
  // Samples per element, rounded up: 0.02 s at 48000 gives 960. The ramp is rebuilt only when
  // length or percentage changes, as this runs for every block.
  const int m = static_cast<int>(base_duration * sample_rate + 0.99);
  if (m >= 3 && m <= 65536) {
    const int percent = static_cast<int>(cfg->shape_percent);
    if (m != ramp_len || percent != ramp_percent) {
      Hell_MakeRamp(&ramp, m, percent * 0.01);
      ramp_len = m;
      ramp_percent = percent;
    }
  } else {
    ramp_percent = 0;  // the ramp built earlier stays in use
  }
}

float C_ASK_FSK_Mod::Envelope(float level) const {
  const int len = static_cast<int>(ramp.size());
  if (!cfg->pulse_shaping || len < 2 || !(base_duration > 0.0))
    return static_cast<float>(level * amplitude);
  // Dual-frequency and stepped keying have symbols of a third; their ramps are three times as fast.
  const double speed = modulation == 3 || modulation == 13 ? 3.0 : 1.0;
  // Past the first element the index rests on the last entry, so a dash three units long is shaped
  // only in its first unit. With 960 entries and 0.02 s per element, 0.005 s gives entry 240, or
  // 720 at triple speed.
  const int j = std::clamp(static_cast<int>(len * symbol_time * speed / base_duration), 0, len - 1);
  // Fades from the previous amplitude to the new one: the old level follows the ramp backwards
  // while the new one follows it forwards.
  return static_cast<float>(level * (amplitude * ramp[j] + prev_amplitude * ramp[len - 1 - j]));
}

int C_ASK_FSK_Mod::GenerateSamples(float* left, float* right, int n, const T_ChunkInfo* chunk) {
  if (!ready || cfg == nullptr || shared == nullptr || mode_block == nullptr) return 0;
  const float level = static_cast<float>(cfg->output_level * 0.01);
  if (symbol_time < 0.0 || symbol_time > 10.0 * base_duration) symbol_time = 0.0;
  // A rate set in the mode block overrides the values from Init for every block, so retuning takes
  // effect without another Init. The rate goes first because SetCentre divides by it.
  if (mode_block->output_sample_rate > 0.0) {
    SetSampleRate(mode_block->output_sample_rate);
    centre = mode_block->tx_center;
    SetCentre(centre);
  }
  UpdateRamp();
  if (phase_acc < 0.0 || phase_acc > kTurn) phase_acc = 0.0;
  if (right != nullptr) std::fill(right, right + n, 0.0f);
  const double blockTime = chunk != nullptr ? chunk->TimeOfArrival + chunk->OutputLatency : 0.0;
  for (int i = 0; i < n; ++i) {
    // The phase runs on across symbols, so a change of frequency causes no jump in the waveform.
    phase_acc += phase_step;
    while (phase_acc > kTurn) phase_acc -= kTurn;
    // The wrap lets a phase of exactly one turn through; the mask maps it to entry 0.
    const int k = static_cast<int>(phase_acc) & kMask;
    const float e = Envelope(level);
    left[i] = e * NcoCosineTable[k];
    // Option 2 puts the same signal a quarter turn later on the right channel. Option 3 puts the
    // bare carrier there, without keying envelope. Otherwise the right channel keeps the zeros
    // filled in above.
    if (right != nullptr && cfg->special_options == 2)
      right[i] = e * NcoCosineTable[(k - NCO_TABLE_SIZE / 4) & kMask];
    if (right != nullptr && cfg->special_options == 3) right[i] = level * NcoCosineTable[k];
    symbol_time += sample_period;
    if (symbol_time > symbol_duration) {
      // The remainder is carried into the next symbol, so element lengths that are not whole
      // samples stay right on average. A remainder beyond two samples is discarded.
      symbol_time -= symbol_duration;
      if (symbol_time < -2.0 * sample_period || symbol_time > 2.0 * sample_period)
        symbol_time = 0.0;
      // Saved before SetSymbol overwrites the amplitude, because Envelope needs the old level for
      // the fade.
      prev_amplitude = amplitude;
      SetSymbol(NextSymbol(), blockTime + i * sample_period);
    }
  }
  return 1;
}

void AskFskMod_RegisterWithEngine() {
  T_DigimodeModemHooks& m = DigimodeModems;
  m.AskFskCreate = [] { return new C_ASK_FSK_Mod(); };
  m.AskFskDestroy = [](C_ASK_FSK_Mod* modem) { delete modem; };
  m.AskFskInit = [](C_ASK_FSK_Mod* modem, T_DigimodeConfig* cfg, T_DigimodeModeBlock* mb,
                    T_DigimodeSharedBlock* sh, double rate, int modulation, int codeset, double fc,
                    double symbol_rate) {
    modem->Init(cfg, mb, sh, rate, modulation, codeset, fc, symbol_rate);
  };
  m.AskFskStart = [](C_ASK_FSK_Mod* modem) { return modem->Start(); };
  m.AskFskStop = [](C_ASK_FSK_Mod* modem) { return modem->Stop(); };
  m.AskFskIsIdle = [](C_ASK_FSK_Mod* modem) { return modem->IsIdle(); };
  // The sample count comes from the chunk, so this entry needs one, whereas GenerateSamples itself
  // accepts a null chunk and then counts time from zero.
  m.AskFskGenerate = [](C_ASK_FSK_Mod* modem, float* left, float* right, const T_ChunkInfo* chunk) {
    return modem->GenerateSamples(left, right, static_cast<int>(chunk->NrSamplePoints), chunk) != 0;
  };
}
