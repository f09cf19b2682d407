// The chirped multi-tone Hell synthesis: each column is one inverse FFT of N points whose bins,
// one per row upwards from fc_tx, carry quadratic phases so that the rows' peaks do not add up;
// consecutive columns are cross-faded when pulse shaping is on.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "analyser/digimodes/hell_mod.h"
#include "analyser/digimodes/hell_ramp.h"
#include "analyser/dsp/fft/fft_functions.h"

void CHellMod::SynthesiseChirpColumn() {
  TakeColumn();
  const int n = column.pixel_count;
  const int wanted =
      cfg->symbol_rate > 0.0 ? static_cast<int>(0.9 * sample_rate / cfg->symbol_rate) : 0;
  int length = HELL_CHIRP_MIN_N;
  while ((length < n || length < wanted) && length < HELL_CHIRP_MAX_N) length *= 2;
  // The column lasts exactly one transform.
  cfg->symbol_rate = sample_rate / length;
  column_period = 1.0 / cfg->symbol_rate;
  if (length != chirp_n) {
    chirp_n = length;
    old_synth.assign(length, 0.0f);
    old_synth_q.assign(length, 0.0f);
  }
  new_re.assign(length, 0.0f);
  new_im.assign(length, 0.0f);
  const int b0 = static_cast<int>(cfg->fc_tx * length / sample_rate);
  const double a = length * 0.01 * cfg->output_level * 0.5 / std::sqrt(2.0 * n);
  for (int i = 0; i < n; ++i) {
    const float v = column.pixel[cfg->rev_keying ? i : n - 1 - i];
    if (v == 0.0f) continue;
    const double phi = -std::numbers::pi * i * i / n;
    const int bin = ((b0 + i) % length + length) % length;
    new_re[bin] += static_cast<float>(v * a * std::cos(phi));
    new_im[bin] += static_cast<float>(v * a * std::sin(phi));
  }
  InverseComplexFFT_Float(length, new_re.data(), new_im.data());
  for (int k = 0; k < length; ++k) {
    new_re[k] *= 2.0f;
    new_im[k] *= 2.0f;
  }
  synth = new_re;
  synth_q = new_im;
  if (cfg->pulse_shaping != 0) {
    Hell_MakeRamp(&ramp, length, cfg->shape_percent * 0.01);
    ramp_length = length;
    ramp_percent = cfg->shape_percent;
    if (static_cast<int>(ramp.size()) == length) {
      for (int k = 0; k < length; ++k) {
        synth[k] = old_synth[k] * ramp[length - 1 - k] + new_re[k] * ramp[k];
        synth_q[k] = old_synth_q[k] * ramp[length - 1 - k] + new_im[k] * ramp[k];
      }
    }
  }
  old_synth.swap(new_re);
  old_synth_q.swap(new_im);
  play_pos = 0;
}

void CHellMod::ChirpSample(float* left, float* right) {
  if (play_pos >= static_cast<int>(synth.size())) SynthesiseChirpColumn();
  *left = synth[play_pos];
  if (right != nullptr) *right = synth_q[play_pos];
  ++play_pos;
}
