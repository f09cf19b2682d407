// CHellMod: text sent as pictures for a waterfall (OperMode 3). The terminal window renders the
// text into pixel columns and queues them in the channel's block queue; the modulator turns each
// column into audio of one column period, each pixel row on its own frequency inside the span
// f_shift around fc_tx, row 0 (the top of the picture) highest. Three syntheses, by Modulation:
// 7 sounds all rows at once, 14 builds each column by an inverse FFT with quadratic phases, any
// other value sends one tone that steps through the lit rows. Runs in the sound thread under the
// channel lock; Stop comes from the GUI thread under the same lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "analyser/settings/digimode_config.h"
#include "analyser/digimodes/digimode_plugin_abi.h"

constexpr int HELL_MAX_ROWS = 128;
constexpr int HELL_MAX_LIT_ROWS = 64;  // rows of one column the single tone visits
constexpr int HELL_CHIRP_MIN_N = 256;
constexpr int HELL_CHIRP_MAX_N = 262144;

// One column of the picture as the block queue carries it.
struct T_HellColumn {
  int32_t pixel_count;         // rows in the column (the modulator uses 2..128)
  float pixel[HELL_MAX_ROWS];  // brightness 0..1; row 0 is the top of the picture
};
static_assert(sizeof(T_HellColumn) == 516, "T_HellColumn layout");
static_assert(offsetof(T_HellColumn, pixel) == 4, "T_HellColumn layout");

class CHellMod {
 public:
  CHellMod() = default;
  virtual ~CHellMod() = default;

  // Binds the modulator to the channel's records at this sample rate and clears its state.
  void Init(T_DigimodeConfig* cfg, T_DigimodeModeBlock* mode_block, T_DigimodeSharedBlock* shared,
            double sample_rate);
  // A transmission that is starting or sending ends after the current column; 1, else 0.
  int Stop();
  // n samples into left, and the quadrature into right (special_options 2) when right is not
  // null. 0 when the transmission is idle, receiving or finished afterwards, else 1.
  int GenerateSamples(float* left, float* right, int n);

  int ColumnsSent() const { return columns_sent; }
  int PixelCount() const { return column.pixel_count; }
  // The frequency of a row of the current column, Hz.
  double RowFrequency(int row) const;
  int ChirpLength() const { return chirp_n; }

 private:
  int Channel() const;
  void TakeColumn();
  void UpdateRowSteps();
  bool ColumnDue();
  void ParallelSample(float* left, float* right);
  void StartSequentialColumn();
  void SequentialSample(float* left, float* right);
  void SynthesiseChirpColumn();
  void ChirpSample(float* left, float* right);

  T_DigimodeConfig* cfg = nullptr;
  T_DigimodeModeBlock* mode_block = nullptr;
  T_DigimodeSharedBlock* shared = nullptr;
  int32_t ready = 0;
  double sample_rate = 11025.0;
  double column_time = 0.0;    // s into the current column
  double column_period = 1.0;  // s
  double sample_period = 1.0 / 11025.0;
  int32_t columns_sent = 0;  // records taken from the queue
  float gain = 0.0f;
  T_HellColumn column = {};
  T_HellColumn prev_column = {};
  float row_phase[HELL_MAX_ROWS] = {};  // table steps 0..32768
  float row_step[HELL_MAX_ROWS] = {};   // table steps per sample
  int steps_count = -1;                 // pixel_count, fc_tx, f_shift and rate of row_step
  double steps_fc = 0.0, steps_shift = 0.0, steps_rate = 0.0;
  int steps_reverse = -1;
  float fade_pos = 0.0f;  // 0..1 through the column
  std::vector<float> ramp;
  int ramp_length = 0;
  double ramp_percent = -1.0;

  // Single tone.
  int lit_count = 0;
  int lit_row[HELL_MAX_LIT_ROWS] = {};
  double lit_end[HELL_MAX_LIT_ROWS] = {};  // s into the column at which each row's share ends
  int lit_index = 0;
  float tone_phase = 0.0f;
  int column_sample = 0;  // samples since the column began

  // Chirped multi-tone.
  int chirp_n = 0;
  std::vector<float> synth, synth_q;          // the column being played
  std::vector<float> old_synth, old_synth_q;  // the previous raw column, for the cross-fade
  std::vector<float> new_re, new_im;          // work arrays of the inverse FFT
  int play_pos = 0;
};

// Puts the Hell modulator into the engine's modem hooks (at start-up, before Digimode_Init).
void HellMod_RegisterWithEngine();
