/*
 * Sends and recognises keypad tone pairs. Generate runs sample by sample and, at the end of each
 * character period, asks NextChar for a character, which also moves the transmission's progress
 * on, and has StartChar turn it into phase steps. Decode feeds the Goertzel bank, whose callback
 * OnGoertzelBlock scales the levels, classifies the strongest three, fills the tuning scope and
 * queues finished keys. Both directions share the configuration, mode and shared blocks, so
 * InitGenerator or InitDecoder must bind them first. DtmfModem_RegisterWithEngine connects the
 * single modem to the engine's hooks.
 */
#include "analyser/digimodes/dtmf_modem.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "analyser/digimodes/code_sets.h"
#include "analyser/digimodes/digimode.h"
#include "analyser/digimodes/digimode_peers.h"
#include "analyser/dsp/rate/nco.h"

// The order matters: StartChar finds a column tone at 4 + column, and OnGoertzelBlock takes the
// lower index of a pair as its row.
const float DtmfToneHz[DTMF_TONES] = {697.0f,  770.0f,  852.0f,  941.0f,
                                      1209.0f, 1336.0f, 1477.0f, 1633.0f};

namespace {

// The fifth character of each row is the string's terminating zero, not a key.
constexpr char kKeypad[4][5] = {"123A", "456B", "789C", "*0#D"};
// Phases are counted in table entries, so one full turn is the table size.
constexpr float kTurn = static_cast<float>(NCO_TABLE_SIZE);
constexpr int kQuarter = NCO_TABLE_SIZE / 4;

struct T_BarColour {
  float r, g, b;
};
constexpr T_BarColour kPlain{0.3f, 0.7f, 0.0f};
constexpr T_BarColour kGood{0.0f, 1.0f, 0.7f};
constexpr T_BarColour kWeak{1.0f, 1.0f, 0.0f};
constexpr T_BarColour kPairOfThree{0.0f, 1.0f, 0.0f};
constexpr T_BarColour kIntruder{1.0f, 0.0f, 1.0f};

// Advances a tone and gives its cosine and sine; a tone that is off gives 0 for both.
void ToneSample(float* phase, float step, float* c, float* s) {
  // A tone that is off keeps its phase and goes on from there when it is next used.
  if (!(step > 0.0f)) {
    *c = *s = 0.0f;
    return;
  }
  *phase += step;
  while (*phase >= kTurn) *phase -= kTurn;
  if (*phase < 0.0f) *phase = 0.0f;
  // The mask replaces a modulo and needs a table size that is a power of two. In the first quarter
  // turn the sine's index is negative, and the mask wraps it to the end of the table.
  const int k = static_cast<int>(*phase) & (NCO_TABLE_SIZE - 1);
  *c = NcoCosineTable[k];
  *s = NcoCosineTable[(k - kQuarter) & (NCO_TABLE_SIZE - 1)];
}

// The filters of the three largest levels, largest first; ties keep the lower filter first.
void ThreeStrongest(const float* level, int count, int* best) {
  // Inserts each level into a ranking of three; -1 marks a place not yet filled. Levels 0.1, 0.3,
  // 0.2 give the filters 1, 2, 0.
  best[0] = best[1] = best[2] = -1;
  for (int i = 0; i < count; ++i) {
    for (int r = 0; r < 3; ++r) {
      if (best[r] < 0 || level[i] > level[best[r]]) {
        for (int m = 2; m > r; --m) best[m] = best[m - 1];
        best[r] = i;
        break;
      }
    }
  }
}

// An unfilled place counts as silence.
float LevelOf(const float* level, int i) { return i >= 0 ? level[i] : 0.0f; }

}  // namespace

char Dtmf_Key(int row, int column) {
  if (row < 0 || row > 3 || column < 0 || column > 3) return 0;
  return kKeypad[row][column];
}

// row and column are written only on success. 'b' is looked up as 'B' and gives row 1, column 3.
bool Dtmf_KeyPosition(int ch, int* row, int* column) {
  if (ch == '.') ch = '*';
  if (ch >= 'a' && ch <= 'd') ch -= 'a' - 'A';
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      if (kKeypad[r][c] == ch && ch != 0) {
        *row = r;
        *column = c;
        return true;
      }
    }
  }
  return false;
}

C_DTMF_Modem::C_DTMF_Modem() = default;

C_DTMF_Modem::~C_DTMF_Modem() {
  ready = 0;
  goertzel.Clear();
}

void C_DTMF_Modem::InitGenerator(T_DigimodeConfig* config, T_DigimodeModeBlock* mode,
                                 T_DigimodeSharedBlock* sh, float sample_rate) {
  // ToneSample reads this table, so it must be filled before the first Generate.
  InitNcoCosineTable();
  cfg = config;
  mode_block = mode;
  shared = sh;
  ready = 1;
  gen_rate = sample_rate < 1.0f ? 11025.0 : sample_rate;
  // With all three at zero, the first sample with a positive dt already fetches a character.
  period = on_time = tone_time = 0.0f;
}

int C_DTMF_Modem::InitDecoder(T_DigimodeConfig* config, T_DigimodeModeBlock* mode,
                              T_DigimodeSharedBlock* sh, float sample_rate) {
  // Tested before anything is assigned, so a refused rate leaves an earlier binding and its bank
  // working.
  if (sample_rate < 3000.0f) return 0;
  cfg = config;
  mode_block = mode;
  shared = sh;
  ready = 1;
  // 2/73 s: one bin is 36.5 Hz wide, so neighbouring tones fall into different bins.
  block_len = static_cast<int>(sample_rate * 2.0 / 73.0 + 0.5);
  goertzel.Init(block_len, DTMF_TONES, GOERTZEL_HANN | GOERTZEL_TWO_BANKS, sample_rate, 697.0,
                73.0);
  // The tones are not evenly spaced (73, 82 and 89 Hz between the rows), so each filter gets its
  // own frequency.
  for (int i = 0; i < DTMF_TONES; ++i) goertzel.SetFrequency(i, DtmfToneHz[i]);
  std::fill(std::begin(prev_level), std::end(prev_level), 0.0f);
  std::fill(std::begin(level), std::end(level), 0.0f);
  // A key that was being held at the restart is forgotten without being reported.
  last_digit = 0;
  last_class = DTMF_CLASS_NONE;
  return 1;
}

// The character to send next, by the transmission's progress.
int C_DTMF_Modem::NextChar() {
  int& progress = shared->tx_progress;
  switch (progress) {
    case DIGM_TX_STARTING:
      progress = DIGM_TX_SENDING;
      // Replaces the period that Generate has just set, for this one idle character: 250 ms gives
      // a preamble of 0.25 s.
      if (cfg != nullptr && cfg->TxDelay_ms > 0) period = on_time = cfg->TxDelay_ms * 0.001f;
      return DIGIMODE_CHAR_IDLE;
    case DIGM_TX_SENDING: {
      // While a switch to receive is pending, nothing is taken from the transmit queue.
      if (mode_block->requested_state == DIGIMODE_RECEIVE) return DIGIMODE_CHAR_IDLE;
      const int ch = Digimode_GetNextTxChar(mode_block->channel);
      // The end of a message (AutoSwitch2Rx) ends the transmission, as it does for the keyer.
      if (ch == DIGIMODE_CHAR_EMPTY) progress = DIGM_TX_STOPPING;
      return ch;
    }
    case DIGM_TX_STOPPING:
      // Reached one character period after the queue ran out. FINISHED is what Digimode_OnTimer
      // waits for before it asks for receive.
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

// Sets the phase steps in table entries per sample: at 8000 Hz a tone of 1000 Hz advances by an
// eighth of the table. The phases themselves are not reset.
void C_DTMF_Modem::StartChar(int ch, float dt, const T_DigimodeConfig& config) {
  int row = 0, column = 0;
  if (ch >= 0 && Dtmf_KeyPosition(ch, &row, &column)) {
    step1 = dt * DtmfToneHz[row] * kTurn;
    step2 = dt * DtmfToneHz[4 + column] * kTurn;
  } else if (ch == DIGIMODE_CHAR_IDLE || ch == '_') {
    // A single tone gets twice the amplitude of a key's tones, so it peaks as high as a pair, and
    // it fills the whole period without a pause. An idle tone of 0 Hz is silence.
    step1 = dt * static_cast<float>(config.TxIdleTone_Hz) * kTurn;
    step2 = 0.0f;
    amplitude = static_cast<float>(config.output_level * 0.01);
    on_time = period;
  } else if (ch == DIGIMODE_CHAR_POSTAMBLE) {
    step1 = dt * static_cast<float>(config.fc_tx) * kTurn;
    step2 = 0.0f;
  } else {
    // A character that is not on the keypad still takes its period, as silence.
    step1 = step2 = 0.0f;
  }
}

int C_DTMF_Modem::Generate(float* left, float* right, const T_ChunkInfo* chunk,
                           const T_DigimodeConfig* config) {
  if (!ready || chunk == nullptr || config == nullptr || shared == nullptr || mode_block == nullptr)
    return 0;
  const int n = static_cast<int>(chunk->NrSamplePoints);
  const float dt =
      chunk->PrecSamplingRate > 0.0 ? static_cast<float>(1.0 / chunk->PrecSamplingRate) : 0.0f;
  if (tone_time < 0.0f) tone_time = 0.0f;
  for (int i = 0; i < n; ++i) {
    if (!ready) return 0;
    tone_time += dt;
    // Both limits are needed: a key's tone ends before its period does, while an idle character
    // sounds for all of it.
    if (tone_time > on_time && tone_time >= period) {
      tone_time -= period;
      // An overshoot of up to one sample is carried over, so rounding does not add up over a long
      // message; anything larger is dropped.
      if (tone_time < -dt || tone_time > dt) tone_time = 0.0f;
      // Set before NextChar and StartChar, which may override period, on_time and amplitude. The
      // rate is read anew for each character; 10 per second gives 0.07 s of tone and 0.03 s of
      // silence.
      period = config->symbol_rate > 0.0 ? static_cast<float>(1.0 / config->symbol_rate) : 0.1f;
      on_time = 0.7f * period;
      // Half the level for each of the two tones: output_level 80 gives 0.4 each and a peak of 0.8
      // together.
      amplitude = static_cast<float>(config->output_level * 0.005);
      StartChar(NextChar(), dt, *config);
    }
    float c1 = 0.0f, s1 = 0.0f, c2 = 0.0f, s2 = 0.0f;
    const bool sounding = tone_time <= on_time;
    if (sounding) {
      ToneSample(&phase1, step1, &c1, &s1);
      ToneSample(&phase2, step2, &c2, &s2);
    }
    left[i] = sounding ? amplitude * (c1 + c2) : 0.0f;
    if (right != nullptr) {
      // Without quadrature the right channel is filled with zeros rather than left untouched.
      const bool quadrature = config->special_options == 2 && (step1 > 0.0f || step2 > 0.0f);
      right[i] = sounding && quadrature ? amplitude * (s1 + s2) : 0.0f;
    }
  }
  const int progress = shared->tx_progress;
  return progress == DIGM_TX_IDLE || progress == DIGM_TX_RECEIVING || progress == DIGM_TX_FINISHED
             ? 0
             : 1;
}

int C_DTMF_Modem::Decode(const float* left, const float* right, const T_ChunkInfo* chunk) {
  if (!ready || left == nullptr || chunk == nullptr) return 0;
  // The bank collects samples across calls, so one chunk may complete no block or several; the
  // callback runs within this call.
  goertzel.Process(left, right, static_cast<int>(chunk->NrSamplePoints),
                   &C_DTMF_Modem::OnGoertzelBlockThunk, this);
  return 1;
}

void C_DTMF_Modem::OnGoertzelBlockThunk(void* self, const T_ComplexFloat* results, int count) {
  static_cast<C_DTMF_Modem*>(self)->OnGoertzelBlock(results, count);
}

// Writes the levels in the plain colour. OnGoertzelBlock then colours the bars and publishes them
// through scope_state.
void C_DTMF_Modem::DrawBars(int count) {
  T_DigimodeSharedBlock& sh = *shared;
  sh.scope_wanted = std::min(sh.scope_wanted, DIGM_SCOPE_POINTS - 1);
  // While the scope is drawing, its points must not change under the reader.
  if (std::atomic_ref<int32_t>(sh.scope_state).load(std::memory_order_acquire) ==
      DIGM_SCOPE_DRAWING)
    return;
  if (sh.scope_count > sh.scope_wanted) return;
  for (int i = 0; i < count; ++i) {
    float* p = sh.scope_points[i];
    // The floor of 0.00001 is -100 dB, the lower edge of the scale, and avoids the logarithm of
    // zero. A level of 0.3 gives about -10.5 dB.
    p[0] = 20.0f * std::log10(std::max(level[i], 0.00001f));
    p[1] = kPlain.r;
    p[2] = kPlain.g;
    p[3] = kPlain.b;
  }
  sh.scope_components = 1;
  sh.scope_mask = 0;
  sh.scope_min[0] = -100.0f;
  sh.scope_max[0] = 0.0f;
  sh.scope_rate = 1.0f;
}

void C_DTMF_Modem::ColourBars(int cls, const int* strongest) {
  auto paint = [this](int i, T_BarColour c) {
    if (i < 0) return;
    float* p = shared->scope_points[i];
    p[1] = c.r;
    p[2] = c.g;
    p[3] = c.b;
  };
  switch (cls) {
    case DTMF_CLASS_KEY:
      paint(strongest[0], kGood);
      paint(strongest[1], kGood);
      break;
    case DTMF_CLASS_ONE_TONE:
      paint(strongest[0], kGood);
      break;
    case DTMF_CLASS_WEAK_SECOND:
      paint(strongest[0], kGood);
      paint(strongest[1], kWeak);
      break;
    case DTMF_CLASS_THIRD_TONE:
      paint(strongest[0], kPairOfThree);
      paint(strongest[1], kPairOfThree);
      paint(strongest[2], kIntruder);
      break;
    default:
      break;
  }
}

void C_DTMF_Modem::OnGoertzelBlock(const T_ComplexFloat* results, int count) {
  // Keeps the indices within the level arrays.
  count = std::clamp(count, 0, DTMF_TONES);
  // A full-scale tone gives about N/4 through the Hann window.
  const float norm = static_cast<float>(block_len) * 0.25f;
  for (int i = 0; i < count; ++i) {
    prev_level[i] = level[i];
    level[i] = norm > 0.0f ? std::hypot(results[i].re, results[i].im) / norm : 0.0f;
  }
  // Scope mode 2 records the eight levels over time; other modes show them as bars.
  const bool bars = cfg == nullptr || Digimode_ScopeModeOf(*cfg) != 2;
  if (shared != nullptr) {
    T_DigimodeSharedBlock& sh = *shared;
    const bool drawing = std::atomic_ref<int32_t>(sh.scope_state).load(std::memory_order_acquire) ==
                         DIGM_SCOPE_DRAWING;
    if (!bars) {
      if (!drawing) sh.scope_triggered = 1;
      if (sh.scope_triggered && !drawing && sh.scope_count >= 0 &&
          sh.scope_count <= sh.scope_wanted && sh.scope_count < DIGM_SCOPE_POINTS &&
          block_len > 0) {
        sh.scope_rate = static_cast<float>(gen_rate / block_len);
        float* p = sh.scope_points[sh.scope_count];
        for (int i = 0; i < DTMF_TONES; ++i) {
          p[i] = i < count ? level[i] : 0.0f;
          sh.scope_min[i] = -0.1f;
          sh.scope_max[i] = 1.2f;
        }
        sh.scope_components = DTMF_TONES;
        sh.scope_mask = 0;
        // The count goes up before the release store, so a reader that acquires the new state also
        // sees the finished row.
        ++sh.scope_count;
        std::atomic_ref<int32_t>(sh.scope_state)
            .store(DIGM_SCOPE_TIME_TRACE, std::memory_order_release);
      }
    } else {
      DrawBars(count);
    }
  }

  int best[3];
  ThreeStrongest(level, count, best);
  const float t0 = LevelOf(level, best[0]), t1 = LevelOf(level, best[1]),
              t2 = LevelOf(level, best[2]);
  const int squelch = cfg != nullptr ? cfg->squelch_thrsh : 0;
  // The squelch setting counts dB above -100: 70 gives -30 dB, an amplitude of about 0.032.
  const double g = squelch - 100.0;
  const float threshold = static_cast<float>(std::pow(10.0, g * 0.05));
  // Each test relies on the ones before it, so their order matters. The factor 4 is about 12 dB:
  // tones of 0.2, 0.2 and 0.04 are a key, as 4 x 0.04 is below 0.2, while a third tone of 0.2
  // makes the pair invalid.
  int cls = DTMF_CLASS_KEY;
  if (t0 < threshold) {
    cls = DTMF_CLASS_NONE;
  } else if (t1 < threshold) {
    cls = DTMF_CLASS_ONE_TONE;
  } else if (4.0f * t1 < t0) {
    cls = DTMF_CLASS_WEAK_SECOND;
  } else if (4.0f * t2 > t1) {
    cls = DTMF_CLASS_THIRD_TONE;
  }
  int key = 0;
  if (cls == DTMF_CLASS_KEY) {
    // Sorting by index makes it irrelevant which tone is louder. Filters 1 and 5 give row 1,
    // column 1, the key '5'. Two rows or two columns together leave key at 0.
    const int row = std::min(best[0], best[1]);
    const int column = std::max(best[0], best[1]);
    if (row < 4 && column >= 4) key = Dtmf_Key(row, column - 4);
  }
  last_class = cls;

  if (shared != nullptr) {
    T_DigimodeSharedBlock& sh = *shared;
    sh.scope_marker[0] = g;
    sh.scope_marker_on[0] = 1;
    // Without a key this writes a zero, which makes the text empty.
    sh.scope_text[0] = static_cast<char>(key);
    sh.scope_text[1] = '\0';
    const bool drawing = std::atomic_ref<int32_t>(sh.scope_state).load(std::memory_order_acquire) ==
                         DIGM_SCOPE_DRAWING;
    if (bars && !drawing) {
      ColourBars(cls, best);
      // Equal counts let DrawBars refresh the bars at the next block.
      sh.scope_count = sh.scope_wanted = count;
      sh.scope_triggered = 1;
      std::atomic_ref<int32_t>(sh.scope_state).store(7, std::memory_order_release);
    }
  }
  // A key is reported once, when it ends or changes.
  if (last_digit != 0 && last_digit != key && mode_block != nullptr)
    Digimode_PutRxChar(mode_block->channel, last_digit);
  // Silence is stored as 0 too, so pressing the same key again counts as new: blocks of 5, 5,
  // none, 5, none report '5' twice.
  last_digit = key;
}

C_DTMF_Modem& Dtmf_Modem() {
  static C_DTMF_Modem modem;
  return modem;
}

namespace {

// Only a channel that uses DTMF takes the modem over; the other channels' starts leave it bound
// where it is, so that the keys of a DTMF channel do not go to the last channel started.
bool UsesDtmf(const T_DigimodeConfig* cfg) {
  return cfg != nullptr && cfg->OperMode == 1 && cfg->Modulation == 7 &&
         cfg->CodesetNr == CODESET_DTMF;
}

}  // namespace

void DtmfModem_RegisterWithEngine() {
  T_DigimodeModemHooks& m = DigimodeModems;
  m.DtmfInitGenerator = [](T_DigimodeConfig* cfg, T_DigimodeModeBlock* mb,
                           T_DigimodeSharedBlock* sh, double rate) {
    if (!UsesDtmf(cfg)) return;
    Dtmf_Modem().InitGenerator(cfg, mb, sh, static_cast<float>(rate));
  };
  m.DtmfInitDecoder = [](T_DigimodeConfig* cfg, T_DigimodeModeBlock* mb, T_DigimodeSharedBlock* sh,
                         double rate) {
    if (!UsesDtmf(cfg)) return;
    Dtmf_Modem().InitDecoder(cfg, mb, sh, static_cast<float>(rate));
  };
  m.DtmfDecode = [](int /*channel: the modem is bound to one*/, const float* left,
                    const float* right,
                    const T_ChunkInfo* chunk) { Dtmf_Modem().Decode(left, right, chunk); };
  // Level, symbol rate and options come from the configuration passed here; the preamble delay,
  // progress and characters come from the blocks bound by InitGenerator or InitDecoder.
  m.DtmfGenerate = [](T_DigimodeConfig* cfg, float* left, float* right, const T_ChunkInfo* chunk) {
    Dtmf_Modem().Generate(left, right, chunk, cfg);
  };
}
