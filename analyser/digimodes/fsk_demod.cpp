// The filter-based FSK demodulator of Modulation 5: soft bits from a mark and a space filter for
// the channel's asynchronous codec, and the tuning scope's X/Y and time pictures.
#include <algorithm>
#include <atomic>
#include <cmath>

#include "analyser/common/tracked_heap.h"
#include "analyser/digimodes/async_codec.h"
#include "analyser/digimodes/digimode.h"
#include "analyser/digimodes/fsk_bandpass.h"
#include "analyser/dsp/filters/dsp_filter.h"

namespace {

// Each filter passes its tone keyed at the symbol rate. A keyed tone spreads about one symbol
// rate to either side; a filter much narrower than that, or one that rings for several symbols,
// stretches every tone burst into the next bit (at 300 Bd and faster the short mark bits
// vanished and the framing was lost).
double Bandwidth(double symbol_rate) { return std::max(symbol_rate, 10.0); }

// The smoothing of the discriminator: 0.1 of each new sample, and faster where a bit is so short
// (fewer than about 40 samples) that this would smear one bit into the next.
float SmoothingWeight(double symbol_rate, double rate) {
  if (!(rate > 0.0) || !(symbol_rate > 0.0)) return 0.1f;
  return static_cast<float>(std::max(0.1, 1.0 - std::exp(-4.0 * symbol_rate / rate)));
}

void EnsureFilters(t_DigM_Vars& v, double rate) {
  const T_DigimodeModeBlock& mb = v.mode_block;
  const T_FskFilterDesign want{mb.rx_center, mb.f_shift, Bandwidth(mb.symbol_rate), rate};
  T_FskFilterDesign& had = v.fsk_design;
  const bool same = want.centre == had.centre && want.shift == had.shift &&
                    want.bandwidth == had.bandwidth && want.rate == had.rate;
  if (same && v.mark_filter.count > 0 && v.space_filter.count > 0) return;
  FilterBlock_Reset(&v.mark_filter, true);
  FilterBlock_Reset(&v.space_filter, true);
  const double mark = want.centre + want.shift / 2.0;
  const double space = want.centre - want.shift / 2.0;
  if (!DesignFskBandpass(mark, want.bandwidth, rate, &v.mark_filter) ||
      !DesignFskBandpass(space, want.bandwidth, rate, &v.space_filter)) {
    // Frequencies the filters cannot have leave them zero: the demodulator gives 0.
    FilterBlock_Reset(&v.mark_filter, true);
    FilterBlock_Reset(&v.space_filter, true);
  }
  had = want;
  // The new filters' first output is no signal yet.
  if (v.async_codec != nullptr) v.async_codec->Settle();
}

bool Triggered(int trigger, float previous, float v, int i, int start) {
  switch (trigger) {
    case 1:
      return !(previous > 0.0f) && v > 0.0f;
    case 2:
      return !(previous < 0.0f) && v < 0.0f;
    case 3:
      return i == start;
    default:
      return true;
  }
}

void RecordScope(t_DigM_Vars& v, const T_DigimodeConfig& cfg, const float* mark, const float* space,
                 int n, int start) {
  T_DigimodeSharedBlock& sh = v.shared;
  std::atomic_ref<int32_t> state(sh.scope_state);
  sh.scope_rate = static_cast<float>(v.mode_block.input_sample_rate);
  sh.scope_wanted = std::min(sh.scope_wanted, DIGM_SCOPE_POINTS - 1);
  const int mode = Digimode_ScopeModeOf(cfg);
  for (int i = 0; i < n && sh.scope_count >= 0 && sh.scope_count <= sh.scope_wanted; ++i) {
    if (state.load(std::memory_order_acquire) == DIGM_SCOPE_DRAWING) return;
    if (mode == 1) {
      float* p = sh.scope_points[sh.scope_count++];
      p[0] = space[i];
      p[1] = mark[i];
      sh.scope_components = 2;
      v.scope_prev = mark[i];
      state.store(DIGM_SCOPE_XY_TRACE, std::memory_order_release);
    } else if (mode == 2) {
      const float x = v.chunk_buffer[i];
      if (!sh.scope_triggered)
        sh.scope_triggered = Triggered(cfg.ScopeTrigger, v.scope_prev, x, i, start);
      v.scope_prev = x;
      if (!sh.scope_triggered) continue;
      float* p = sh.scope_points[sh.scope_count++];
      p[0] = mark[i];
      p[1] = space[i];
      p[2] = x;
      sh.scope_components = 3;
      state.store(DIGM_SCOPE_TIME_TRACE, std::memory_order_release);
    } else {
      v.scope_prev = 0.0f;
      return;
    }
  }
}

}  // namespace

void Digimode_DemodulateFsk(int channel, const float* samples, const T_ChunkInfo* chunk) {
  t_DigM_Vars* v = Digimode_Channel(channel);
  if (v == nullptr || samples == nullptr || chunk == nullptr) return;
  const int n = static_cast<int>(chunk->NrSamplePoints);
  if (n < 1 || chunk->NrChannels != 1) return;
  std::lock_guard<std::recursive_mutex> guard(v->lock);
  const T_DigimodeConfig& cfg = DigimodeConfig[channel];
  float* mark =
      static_cast<float*>(UTL_NamedMalloc("DigFSK1", n * static_cast<int>(sizeof(float))));
  float* space =
      static_cast<float*>(UTL_NamedMalloc("DigFSK2", n * static_cast<int>(sizeof(float))));
  if (mark != nullptr && space != nullptr && Digimode_EnsureChunkBuffer(channel, n)) {
    const double rate =
        chunk->PrecSamplingRate > 0.0 ? chunk->PrecSamplingRate : v->mode_block.input_sample_rate;
    if (rate > 0.0) EnsureFilters(*v, rate);
    FilterBlock_Float(samples, mark, n, &v->mark_filter);
    FilterBlock_Float(samples, space, n, &v->space_filter);
    const float weight = SmoothingWeight(v->mode_block.symbol_rate, rate);
    for (int i = 0; i < n; ++i) {
      v->fsk_level += weight * (std::fabs(mark[i]) - std::fabs(space[i]) - v->fsk_level);
      v->chunk_buffer[i] = cfg.rev_keying ? -v->fsk_level : v->fsk_level;
    }
    int start = -1;
    if (v->async_codec != nullptr) {
      v->async_codec->DecodeSamples(v->chunk_buffer, chunk);
      start = v->async_codec->GetStartIndex();
    }
    RecordScope(*v, cfg, mark, space, n, start);
  }
  UTL_free(mark);
  UTL_free(space);
}
