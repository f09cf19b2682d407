// The MSK modem's life cycle, its transmitter and its place in the engine's modem hooks.
#include "analyser/digimodes/msk_modem.h"

#include <algorithm>

#include "analyser/digimodes/char_encoder.h"
#include "analyser/digimodes/code_sets.h"
#include "analyser/digimodes/digimode.h"
#include "analyser/digimodes/digimode_peers.h"
#include "analyser/dsp/rate/nco.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/user_config.h"

namespace {

// Generates the transmit audio by stepping a phase through a cosine table and changing only the
// step at each symbol. After InitTx, GenerateSamples runs the symbol clock; when a symbol is over,
// NextSymbol picks the next one from the preamble, the current character's pattern, the postamble
// or a new character, and ApplySymbol turns it into a tone step and a keying event. Start and Stop
// do not touch the audio themselves: they set shared->tx_progress and the symbol counters, which
// the next symbols act on.
constexpr double kTableSize = NCO_TABLE_SIZE;

}  // namespace

C_MSK_Modem::C_MSK_Modem() { InitNcoCosineTable(); }

// The engine destroys a modem under the channel lock, so no block can be inside it.
C_MSK_Modem::~C_MSK_Modem() { ready = 0; }

int C_MSK_Modem::Channel() const { return mode_block != nullptr ? mode_block->channel : -1; }

void C_MSK_Modem::InitTx(T_DigimodeConfig* config, T_DigimodeModeBlock* mode,
                         T_DigimodeSharedBlock* sharedBlock, double sampleRate, int /*modulation*/,
                         int codeSet, int bitEncoding, double centreHz, double symbolRate) {
  cfg = config;
  mode_block = mode;
  shared = sharedBlock;
  // An unusable sample or symbol rate gets a stand-by value here, so the periods stay finite.
  sample_rate = sampleRate >= 1.0 ? sampleRate : 11025.0;
  sample_period = 1.0 / sample_rate;
  symbol_rate = symbolRate;
  symbol_period = symbolRate > 0.01 ? 1.0 / symbolRate : 100.0;
  deviation = symbolRate / 4.0;
  centre = centreHz;
  phase_step = centre * kTableSize / sample_rate;
  symbol_clock = 0.0;
  // The first call of NextSymbol uses this up, so the carrier stays at the centre for one symbol
  // before the preamble.
  pending_symbol = MSK_SYM_NO_CHANGE;
  preamble_left = MSK_PREAMBLE_SYMBOLS;
  postamble_left = 0;
  bits_left = 0;
  pattern = 0;
  codeset = codeSet;
  // Varicode carries its own differential rule (a 0 bit changes the tone).
  encoding = codeSet == CODESET_VARICODE ? 1 : bitEncoding;
  ready = 1;
}

int C_MSK_Modem::Start() {
  if (shared == nullptr) return 0;
  // A transmission already starting or sending keeps its clock and preamble; one that is stopping
  // may be armed again.
  if (shared->tx_progress != DIGM_TX_STARTING && shared->tx_progress != DIGM_TX_SENDING) {
    symbol_clock = 0.0;
    shared->tx_progress = DIGM_TX_STARTING;
    preamble_left = MSK_PREAMBLE_SYMBOLS;
  }
  return 1;
}

int C_MSK_Modem::Stop() {
  if (shared == nullptr) return 0;
  if (shared->tx_progress == DIGM_TX_STARTING || shared->tx_progress == DIGM_TX_SENDING) {
    // The postamble waits its turn: NextSymbol first sends the bits left of the current character,
    // and Alternate first uses up a running preamble.
    postamble_left = MSK_POSTAMBLE_SYMBOLS;
    shared->tx_progress = DIGM_TX_STOPPING;
  }
  return 1;
}

// The tone opposite to the last one; the preamble counts down first, then the postamble.
int C_MSK_Modem::Alternate() {
  if (preamble_left > 0) {
    --preamble_left;
  } else if (postamble_left > 0) {
    --postamble_left;
  }
  return last_symbol == MSK_SYM_LOW ? MSK_SYM_HIGH : MSK_SYM_LOW;
}

// The next character by the transmission's progress, or one of the DIGIMODE_CHAR_ values.
int C_MSK_Modem::FetchCharacter() {
  int& progress = shared->tx_progress;
  switch (progress) {
    case DIGM_TX_STARTING:
      // Fetching also advances the progress: the first fetch after the preamble yields one idle
      // character, and later ones read the channel's text.
      progress = DIGM_TX_SENDING;
      return DIGIMODE_CHAR_IDLE;
    case 4:
      return DIGIMODE_CHAR_IDLE;
    case DIGM_TX_SENDING: {
      // A request to receive counts as running out of text, so NextSymbol calls Stop and the
      // postamble still goes out.
      if (mode_block->requested_state == DIGIMODE_RECEIVE) return DIGIMODE_CHAR_EMPTY;
      return Digimode_GetNextTxChar(Channel());
    }
    case DIGM_TX_STOPPING:
      progress = DIGM_TX_FINISHED;
      return DIGIMODE_CHAR_END;
    case 7:
      progress = DIGM_TX_RECEIVING;
      postamble_left = 0;
      return DIGIMODE_CHAR_END;
    case 8:
      return DIGIMODE_CHAR_POSTAMBLE;
    default:
      return DIGIMODE_CHAR_END;  // idle, receiving or finished
  }
}

// The symbol of the next bit (or Morse element) of the pattern.
int C_MSK_Modem::DataSymbol() {
  if (element_bits == 1) {
    const int b = (pattern & 0x8000) != 0 ? 1 : 0;
    pattern = static_cast<uint16_t>(pattern << 1);
    --bits_left;
    int symbol;
    if (codeset == CODESET_VARICODE) {
      const bool tone = last_symbol == MSK_SYM_LOW || last_symbol == MSK_SYM_HIGH;
      if (b) {
        // With no tone sent yet, or after an end or keying symbol, there is nothing to keep or
        // change, and either bit starts on the low tone.
        symbol = tone ? last_symbol : MSK_SYM_LOW;
      } else {
        symbol = last_symbol == MSK_SYM_LOW ? MSK_SYM_HIGH : MSK_SYM_LOW;
      }
    } else if (encoding & 2) {
      // After a low tone (last_bit 0) the bits 1, 1, 0 give high, low, low.
      symbol = b == last_bit ? MSK_SYM_LOW : MSK_SYM_HIGH;  // a 1 bit changes the tone
    } else {
      symbol = b ? MSK_SYM_HIGH : MSK_SYM_LOW;
    }
    return symbol;
  }
  if (element_bits == 2) {
    // Here bits_left counts elements of two pattern bits. The pattern 0x6000 starts with 01 and
    // 10, so it gives low and then high.
    const int element = (pattern >> 14) & 3;
    pattern = static_cast<uint16_t>(pattern << 2);
    --bits_left;
    switch (element) {
      case 1:
        return MSK_SYM_LOW;
      case 2:
        return MSK_SYM_HIGH;
      case 3:
        // The end symbol is queued once more, so the next symbol is an end as well, whatever is
        // left of the pattern.
        pending_symbol = MSK_SYM_END;
        return MSK_SYM_END;
      default:
        return MSK_SYM_NO_CHANGE;
    }
  }
  // For any other element size the character is dropped, which keeps NextSymbol from returning to
  // it.
  bits_left = 0;
  return MSK_SYM_END;
}

int C_MSK_Modem::NextSymbol() {
  int symbol;
  // The order matters: a queued symbol comes first, then the rest of a character, so that neither
  // preamble nor postamble cuts into it, and a new character only when all of these are used up.
  if (pending_symbol != -1) {
    symbol = pending_symbol;
    pending_symbol = -1;
  } else if (bits_left > 0) {
    symbol = DataSymbol();
  } else if (preamble_left > 0 || postamble_left > 0) {
    symbol = Alternate();
  } else {
    const int ch = FetchCharacter();
    if (ch == DIGIMODE_CHAR_EMPTY) {
      Stop();
      symbol = Alternate();
    } else if (ch == DIGIMODE_CHAR_POSTAMBLE) {
      symbol = MSK_SYM_PTT_ON;
    } else if (ch == DIGIMODE_CHAR_END) {
      symbol = MSK_SYM_END;
    } else {
      pattern = static_cast<uint16_t>(
          Digimode_EncodeChar(Channel(), codeset, ch, &bits_left, &element_bits, &shift_state));
      // A character without code takes one symbol in which the present tone goes on.
      symbol = bits_left > 0 ? DataSymbol() : MSK_SYM_NO_CHANGE;
    }
  }
  // Leaving last_symbol alone here lets Alternate and the Varicode rule compare with the last real
  // symbol.
  if (symbol != MSK_SYM_NO_CHANGE) last_symbol = symbol;
  // The line bit of the last tone, which the differential code compares with.
  if (symbol == MSK_SYM_LOW || symbol == MSK_SYM_HIGH) last_bit = symbol == MSK_SYM_HIGH ? 1 : 0;
  return symbol;
}

void C_MSK_Modem::ScheduleKey(int event, int sampleIndex, const T_ChunkInfo* chunk) {
  // A repeated event is dropped, so a run of equal tones keys the line once.
  if (MConfig.PttPortNumber == 0 || MConfig.KeyerLineNr == 0 || event == last_key_event) return;
  last_key_event = event;
  if (DigimodePeers.ScheduleKeyingEvent == nullptr) return;
  // The event is timed from its sample within the block plus the lead time in ms: sample 441 at
  // 11025 Hz and a lead of 20 give 0.04 + 0.02 = 0.06 s, to which the block's arrival time and the
  // output latency are added.
  double time = sampleIndex * sample_period + UConfig.RelayLeadTime * 0.001;
  if (chunk != nullptr) time += chunk->TimeOfArrival + chunk->OutputLatency;
  DigimodePeers.ScheduleKeyingEvent(event, time);
}

void C_MSK_Modem::ApplySymbol(int symbol, int sampleIndex, const T_ChunkInfo* chunk) {
  switch (symbol) {
    case MSK_SYM_LOW:
      // Only the step changes and phase_acc runs on, which keeps the phase continuous. For 1000 Hz
      // at 100 Bd and 11025 Hz the low tone steps 975 * 32768 / 11025 = 2897.85 entries per
      // sample.
      phase_step = (centre - deviation) * kTableSize / sample_rate;
      ScheduleKey(MSK_KEY_CW_OFF, sampleIndex, chunk);
      break;
    case MSK_SYM_HIGH:
      phase_step = (centre + deviation) * kTableSize / sample_rate;
      ScheduleKey(MSK_KEY_CW_ON, sampleIndex, chunk);
      break;
    case MSK_SYM_CENTRE:
      phase_step = centre * kTableSize / sample_rate;
      break;
    case MSK_SYM_PTT_ON:
      ScheduleKey(MSK_KEY_PTT_ON, sampleIndex, chunk);
      break;
    case MSK_SYM_END:
      if (shared->tx_progress > DIGM_TX_RECEIVING) {
        shared->tx_progress = DIGM_TX_FINISHED;
        phase_step = centre * kTableSize / sample_rate;
        ScheduleKey(MSK_KEY_PTT_OFF, sampleIndex, chunk);
      }
      break;
    default:
      break;
  }
}

int C_MSK_Modem::GenerateSamples(float* left, float* right, int n, const T_ChunkInfo* chunk) {
  if (!ready || left == nullptr || cfg == nullptr) return 0;
  // A new centre, like a new sample rate below, reaches phase_step only when ApplySymbol next sets
  // a frequency.
  if (mode_block->tx_center != 0.0 && mode_block->tx_center != centre) {
    centre = mode_block->tx_center;
    deviation = symbol_rate / 4.0;
  }
  if (symbol_clock < 0.0) symbol_clock = 0.0;
  if (symbol_clock > symbol_period) symbol_clock = symbol_period;
  // Written as a negation so that a NaN is reset too.
  if (!(phase_acc >= 0.0)) phase_acc = 0.0;
  if (right != nullptr) std::fill(right, right + n, 0.0f);
  if (mode_block->output_sample_rate >= 1.0) {
    sample_rate = mode_block->output_sample_rate;
    sample_period = 1.0 / sample_rate;
  }
  const float level = static_cast<float>(cfg->output_level * 0.01);
  const bool quadrature = right != nullptr && cfg->special_options == 2;
  for (int i = 0; i < n; ++i) {
    // A tone below 0 Hz steps backwards; the phase stays inside the table either way.
    phase_acc += phase_step;
    while (phase_acc >= kTableSize) phase_acc -= kTableSize;
    while (phase_acc < 0.0) phase_acc += kTableSize;
    // Adding the table size to a tiny negative phase can round to exactly the table size, one past
    // the last entry, hence the limit.
    const int k = std::min(static_cast<int>(phase_acc), NCO_TABLE_SIZE - 1);
    left[i] = level * NcoCosineTable[k];
    // A quarter of the table back turns the cosine into a sine; the mask wraps negative indices
    // and needs a table size that is a power of two. In other modes right stays silent.
    if (quadrature)
      right[i] = level * NcoCosineTable[(k - NCO_TABLE_SIZE / 4) & (NCO_TABLE_SIZE - 1)];
    symbol_clock += sample_period;
    if (symbol_clock > symbol_period) {
      // Subtracting keeps the fraction of a sample. At 11025 Hz and 100 Bd a symbol is 110.25
      // samples, so three symbols of 110 are followed by one of 111, and the rate holds on
      // average.
      symbol_clock -= symbol_period;
      ApplySymbol(NextSymbol(), i, chunk);
    }
  }
  return 1;
}

// The hooks take the modem as their first argument and forward to it. A modem from MskCreate
// belongs to the caller until it is given to MskDestroy. MskInitRx drops the result of InitRx, and
// MskGenerate reads the block length from chunk, which must not be null there.
void MskModem_RegisterWithEngine() {
  T_DigimodeModemHooks& m = DigimodeModems;
  m.MskCreate = [] { return new C_MSK_Modem(); };
  m.MskDestroy = [](C_MSK_Modem* modem) { delete modem; };
  m.MskInitTx = [](C_MSK_Modem* modem, T_DigimodeConfig* cfg, T_DigimodeModeBlock* mb,
                   T_DigimodeSharedBlock* sh, double rate, int modulation, int codeset,
                   int encoding, double fc, double symbolRate) {
    modem->InitTx(cfg, mb, sh, rate, modulation, codeset, encoding, fc, symbolRate);
  };
  m.MskInitRx = [](C_MSK_Modem* modem, T_DigimodeConfig* cfg, T_DigimodeModeBlock* mb,
                   T_DigimodeSharedBlock* sh, double rate, int modulation, int codeset,
                   int encoding, int decoder, double fc, double symbolRate) {
    modem->InitRx(cfg, mb, sh, rate, modulation, codeset, encoding, decoder, fc, symbolRate);
  };
  m.MskStart = [](C_MSK_Modem* modem) { return modem->Start(); };
  m.MskStop = [](C_MSK_Modem* modem) { return modem->Stop(); };
  m.MskSetNcoFrequency = [](C_MSK_Modem* modem, double hz) { return modem->SetNcoFrequency(hz); };
  m.MskDemodulate = [](C_MSK_Modem* modem, const float* left, const float* right,
                       const T_ChunkInfo* chunk) { modem->Receive(left, right, chunk); };
  m.MskRxFrequency = [](C_MSK_Modem* modem) { return modem->GetFrequency(); };
  m.MskGenerate = [](C_MSK_Modem* modem, float* left, float* right, const T_ChunkInfo* chunk) {
    modem->GenerateSamples(left, right, static_cast<int>(chunk->NrSamplePoints), chunk);
  };
}
