// The Hell modulator: columns from the block queue, the row frequencies, the parallel multi-tone
// and the single-tone syntheses, and its place in the engine's modem hooks.
#include "analyser/digimodes/hell_mod.h"

#include <algorithm>
#include <cstring>

#include "analyser/digimodes/digimode.h"
#include "analyser/digimodes/digimode_peers.h"
#include "analyser/digimodes/hell_ramp.h"
#include "analyser/dsp/rate/nco.h"

namespace {

constexpr float kTable = NCO_TABLE_SIZE;
constexpr int kMask = NCO_TABLE_SIZE - 1;

// A phase kept inside the table after a step of either sign.
float Advance(float phase, float step) {
  // One correction per call is enough only while the step stays shorter than the table, which
  // means a row frequency below the sample rate.
  phase += step;
  if (phase >= kTable) phase -= kTable;
  if (phase < 0.0f) phase += kTable;
  return phase;
}

// Adding 32768 to a tiny negative phase can round to exactly 32768.0 in float, one past the last
// entry, so the index is capped.
int TableIndex(float phase) { return std::min(static_cast<int>(phase), NCO_TABLE_SIZE - 1); }

}  // namespace

void CHellMod::Init(T_DigimodeConfig* config, T_DigimodeModeBlock* mode,
                    T_DigimodeSharedBlock* sharedBlock, double sampleRate) {
  InitNcoCosineTable();
  cfg = config;
  mode_block = mode;
  shared = sharedBlock;
  sample_rate = sampleRate >= 1.0 ? sampleRate : 11025.0;
  sample_period = 1.0 / sample_rate;
  column_period = cfg->symbol_rate > 0.0 ? 1.0 / cfg->symbol_rate : 1.0;
  column_time = 0.0;
  columns_sent = 0;
  gain = 0.0f;
  std::memset(&column, 0, sizeof(column));
  std::memset(&prev_column, 0, sizeof(prev_column));
  // The blank start has two rows, so the phases of rows 0 and 1 already advance before the first
  // queued column arrives.
  column.pixel_count = prev_column.pixel_count = 2;
  std::fill(std::begin(row_phase), std::end(row_phase), 0.0f);
  // No pixel count is -1, so the next UpdateRowSteps always fills row_step.
  steps_count = -1;
  fade_pos = 0.0f;
  lit_count = lit_index = column_sample = 0;
  tone_phase = 0.0f;
  // A zero length makes the first chirp column allocate a silent predecessor, and the empty synth
  // makes ChirpSample build that column at once.
  chirp_n = 0;
  play_pos = 0;
  synth.clear();
  ready = 1;
}

int CHellMod::Channel() const { return mode_block != nullptr ? mode_block->channel : -1; }

// Only marks the request; TakeColumn turns it into DIGM_TX_FINISHED at the next column boundary,
// so the current column plays out.
int CHellMod::Stop() {
  if (shared == nullptr) return 0;
  if (shared->tx_progress != DIGM_TX_STARTING && shared->tx_progress != DIGM_TX_SENDING) return 0;
  shared->tx_progress = DIGM_TX_STOPPING;
  return 1;
}

double CHellMod::RowFrequency(int row) const {
  const int n = column.pixel_count;
  // The span is divided by n, not n - 1, so the last row stays one spacing short of the edge: 7
  // rows over 500 Hz around 1000 Hz run from 1250 down to about 821 Hz.
  const double spacing = n > 0 ? cfg->f_shift / n : cfg->f_shift * 0.1;
  if (cfg->rev_keying) return (cfg->fc_tx - cfg->f_shift / 2.0) + row * spacing;
  return (cfg->fc_tx + cfg->f_shift / 2.0) - row * spacing;
}

void CHellMod::UpdateRowSteps() {
  const int n = column.pixel_count;
  if (n == steps_count && cfg->fc_tx == steps_fc && cfg->f_shift == steps_shift &&
      sample_rate == steps_rate && cfg->rev_keying == steps_reverse) {
    return;
  }
  // Hz become table steps per sample: 1000 Hz at 8000 samples per second is 4096 steps of 32768.
  for (int a = 0; a < n; ++a)
    row_step[a] = static_cast<float>(RowFrequency(a) * kTable / sample_rate);
  steps_count = n;
  steps_fc = cfg->fc_tx;
  steps_shift = cfg->f_shift;
  steps_rate = sample_rate;
  steps_reverse = cfg->rev_keying;
}

// The next column: blank after a stop request (which ends the transmission) or when the queue
// is empty.
void CHellMod::TakeColumn() {
  prev_column = column;
  T_HellColumn record;
  if (shared->tx_progress == DIGM_TX_STOPPING) {
    shared->tx_progress = DIGM_TX_FINISHED;
  } else if (Digimode_GetTxBlock(Channel(), &record)) {
    column = record;
    // Every row loop runs to pixel_count, so this clamp keeps them inside the 128-entry arrays.
    column.pixel_count = std::clamp(record.pixel_count, 2, HELL_MAX_ROWS);
    ++columns_sent;
    UpdateRowSteps();
    return;
  }
  // Only the pixels are cleared; pixel_count stays, so the row steps remain valid and the phases
  // run on through the blank column.
  std::fill(std::begin(column.pixel), std::end(column.pixel), 0.0f);
}

bool CHellMod::ColumnDue() {
  column_time += sample_period;
  if (column_time <= column_period) return false;
  // Subtracting the period keeps the remainder, so fractional lengths average out: at 11025
  // samples per second and 2 columns per second, a column averages 5512.5 samples.
  column_time -= column_period;
  return true;
}

void CHellMod::ParallelSample(float* left, float* right) {
  if (ColumnDue()) {
    TakeColumn();
    fade_pos = 0.0f;
    // Dividing by the row count bounds the sum when all rows are lit: level 70 with 7 rows gives
    // 0.1 per row.
    gain = static_cast<float>(cfg->output_level * 0.01 / column.pixel_count);
  }
  const bool shaping = cfg->pulse_shaping != 0 && cfg->shape_percent > 0.0;
  if (shaping) {
    const int length = std::clamp(static_cast<int>(column_period * sample_rate), 16, 1024);
    if (length != ramp_length || cfg->shape_percent != ramp_percent) {
      Hell_MakeRamp(&ramp, length, cfg->shape_percent * 0.01);
      ramp_length = length;
      ramp_percent = cfg->shape_percent;
    }
  }
  // The ramp may have fewer points than the column has samples, so it is indexed by the fraction
  // elapsed; at fade_pos 1 the index falls past the end and r becomes 1.
  const int at = static_cast<int>(ramp_length * fade_pos);
  const float r = at < static_cast<int>(ramp.size()) ? ramp[at] : 1.0f;
  float l = 0.0f, q = 0.0f;
  for (int a = 0; a < column.pixel_count; ++a) {
    row_phase[a] = Advance(row_phase[a], row_step[a]);
    float amplitude = column.pixel[a];
    // A row lit equally in both columns keeps its amplitude, as the two weights add up to 1.
    if (shaping) amplitude = (1.0f - r) * prev_column.pixel[a] + r * amplitude;
    const int k = TableIndex(row_phase[a]);
    l += amplitude * NcoCosineTable[k];
    // A quarter table back turns the cosine into a sine; the mask wraps negative indices, so k = 0
    // reads entry 24576.
    q += amplitude * NcoCosineTable[(k - NCO_TABLE_SIZE / 4) & kMask];
  }
  fade_pos = std::min(1.0f, fade_pos + static_cast<float>(1.0 / (column_period * sample_rate)));
  *left = l * gain;
  if (right != nullptr) *right = q * gain;
}

// The lit rows from the bottom up, each for a share of the column proportional to its brightness.
void CHellMod::StartSequentialColumn() {
  lit_count = 0;
  double total = 0.0;
  for (int a = column.pixel_count - 1; a >= 0 && lit_count < HELL_MAX_LIT_ROWS; --a) {
    if (column.pixel[a] > 0.1f) {
      lit_row[lit_count++] = a;
      total += column.pixel[a];
    }
  }
  double sum = 0.0;
  for (int i = 0; i < lit_count; ++i) {
    sum += column.pixel[lit_row[i]];
    // In a 0.2 s column with row 5 at 0.5 and row 2 at 1.0, row 5 ends at 0.067 s and row 2 at 0.2
    // s.
    lit_end[i] = column_period * sum / total;
  }
  lit_index = 0;
  column_sample = 0;
  if (cfg->pulse_shaping != 0) {
    const int length = std::clamp(
        static_cast<int>(column_period * sample_rate * cfg->shape_percent * 0.01), 4, 1024);
    // The stored 100 marks a ramp that rises over its whole length, unlike one left by
    // ParallelSample for another percentage.
    if (length != ramp_length || ramp_percent != 100.0) {
      Hell_MakeRamp(&ramp, length, 1.0);
      ramp_length = length;
      ramp_percent = 100.0;
    }
  }
}

void CHellMod::SequentialSample(float* left, float* right) {
  if (ColumnDue()) {
    TakeColumn();
    StartSequentialColumn();
  }
  float amplitude = 0.0f;
  if (lit_count > 0) {
    while (lit_index < lit_count - 1 && column_time >= lit_end[lit_index]) ++lit_index;
    // One phase serves all rows, so moving to the next row changes the frequency without a phase
    // jump.
    tone_phase = Advance(tone_phase, row_step[lit_row[lit_index]]);
    amplitude = static_cast<float>(cfg->output_level * 0.01);
    if (cfg->pulse_shaping != 0 && column_sample < static_cast<int>(ramp.size()))
      amplitude *= ramp[column_sample];
  }
  ++column_sample;
  const int k = TableIndex(tone_phase);
  *left = amplitude * NcoCosineTable[k];
  if (right != nullptr) *right = amplitude * NcoCosineTable[(k - NCO_TABLE_SIZE / 4) & kMask];
}

int CHellMod::GenerateSamples(float* left, float* right, int n) {
  if (!ready || left == nullptr || cfg == nullptr) return 0;
  if (mode_block->output_sample_rate >= 1.0) sample_rate = mode_block->output_sample_rate;
  sample_period = 1.0 / sample_rate;
  column_period = cfg->symbol_rate > 0.0 ? 1.0 / cfg->symbol_rate : 1.0;
  // Catches changes of frequency, shift, rate or keying made between blocks, even when no new
  // column is taken.
  UpdateRowSteps();
  float* q = right != nullptr && cfg->special_options == 2 ? right : nullptr;
  if (right != nullptr) std::fill(right, right + n, 0.0f);
  for (int i = 0; i < n; ++i) {
    switch (mode_block->Modulation) {
      case 7:
        ParallelSample(&left[i], q != nullptr ? &q[i] : nullptr);
        break;
      case 14:
        // This path is timed by play_pos rather than ColumnDue, so it has no blank first period.
        ChirpSample(&left[i], q != nullptr ? &q[i] : nullptr);
        break;
      default:
        SequentialSample(&left[i], q != nullptr ? &q[i] : nullptr);
        break;
    }
  }
  // Read after the loop, so a block in which the transmission finishes is filled completely and
  // still returns 0.
  const int progress = shared->tx_progress;
  return progress == DIGM_TX_IDLE || progress == DIGM_TX_RECEIVING || progress == DIGM_TX_FINISHED
             ? 0
             : 1;
}

void HellMod_RegisterWithEngine() {
  T_DigimodeModemHooks& m = DigimodeModems;
  m.HellCreate = [] { return new CHellMod(); };
  m.HellDestroy = [](CHellMod* modem) { delete modem; };
  m.HellInit = [](CHellMod* modem, T_DigimodeConfig* cfg, T_DigimodeModeBlock* mb,
                  T_DigimodeSharedBlock* sh, double rate) { modem->Init(cfg, mb, sh, rate); };
  m.HellStop = [](CHellMod* modem) { return modem->Stop(); };
  m.HellGenerate = [](CHellMod* modem, float* left, float* right, const T_ChunkInfo* chunk) {
    modem->GenerateSamples(left, right, static_cast<int>(chunk->NrSamplePoints));
  };
}
