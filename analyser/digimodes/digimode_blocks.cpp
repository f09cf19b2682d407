// The sound thread's two entry points: a received block into the channel's demodulator, and
// the channel's transmit audio for an output block.
#include <algorithm>
#include <atomic>
#include <cstring>

#include "analyser/common/tracked_heap.h"
#include "analyser/digimodes/code_sets.h"
#include "analyser/digimodes/digimode_neighbours.h"
#include "analyser/digimodes/psk_det.h"
#include "analyser/digimodes/psk_mod.h"

namespace {

// Gate of both entry points: refuses a null chunk, an empty block and one above the chain's block
// limit. The count is compared as long long, before the callers narrow it to int.
bool BlockFits(const T_ChunkInfo* chunk) {
  if (chunk == nullptr) return false;
  const long long n = chunk->NrSamplePoints;
  return n >= 1 && n <= Digimode_ChainMaxBlockLength();
}

// The raw input as the scope's trace (Modulation 0), started by the channel's trigger.
void RecordRawScope(t_DigM_Vars& v, const T_DigimodeConfig& cfg, const float* left,
                    const float* right, int n, double rate, int startIndex) {
  T_DigimodeSharedBlock& sh = v.shared;
  std::atomic_ref<int32_t> state(sh.scope_state);
  // Points 0 to scope_wanted are recorded, one more than its number: 256 gives 257 points. The cap
  // keeps the highest index at DIGM_SCOPE_POINTS - 1, however large the request.
  sh.scope_wanted = std::min(sh.scope_wanted, DIGM_SCOPE_POINTS - 1);
  for (int i = 0; i < n; ++i) {
    const float x = left[i];
    const float previous = v.scope_prev;
    // Kept up even for samples that are not recorded, and across blocks, so an edge between two
    // blocks still triggers.
    v.scope_prev = x;
    if (sh.scope_count > sh.scope_wanted || sh.scope_count < 0) continue;
    if (state.load(std::memory_order_acquire) == DIGM_SCOPE_DRAWING) continue;
    sh.scope_rate = static_cast<float>(rate);
    if (!sh.scope_triggered) {
      switch (cfg.ScopeTrigger) {
        case 1:
          // The previous sample may be zero: 0.0 then 0.1 is a rising edge, -0.1 then 0.0 is not
          // yet one.
          sh.scope_triggered = !(previous > 0.0f) && x > 0.0f;
          break;
        case 2:
          sh.scope_triggered = !(previous < 0.0f) && x < 0.0f;
          break;
        case 3:
          sh.scope_triggered = i == startIndex;
          break;
        default:
          sh.scope_triggered = 1;
          break;
      }
      if (!sh.scope_triggered) continue;
    }
    // The point is written before the release store below, so a reader that acquires the state
    // also sees the point's values.
    float* point = sh.scope_points[sh.scope_count++];
    point[0] = x;
    point[1] = right != nullptr ? right[i] : 0.0f;
    sh.scope_components = 2;
    state.store(DIGM_SCOPE_TIME_TRACE, std::memory_order_release);
  }
}

// Hands the block to the modem that Modulation selects. Where the modem or its hook is missing,
// the block is dropped without a report.
void Demodulate(int channel, t_DigM_Vars& v, const T_DigimodeConfig& cfg, const float* left,
                const float* right, const T_ChunkInfo* chunk) {
  const T_DigimodeModemHooks& m = DigimodeModems;
  const int n = static_cast<int>(chunk->NrSamplePoints);
  // For real input the second channel must not be taken for the Q part, so the modems get null.
  const float* q = cfg.ComplexInput ? right : nullptr;
  switch (cfg.Modulation) {
    case 0: {
      int start = -1;
      if (v.async_codec != nullptr && m.AsyncDecode != nullptr) {
        m.AsyncDecode(v.async_codec, left, chunk);
        if (m.AsyncStartIndex != nullptr) start = m.AsyncStartIndex(v.async_codec);
      }
      RecordRawScope(v, cfg, left, right, n, v.mode_block.input_sample_rate, start);
      break;
    }
    case 5:
      if (m.DemodulateFsk != nullptr) m.DemodulateFsk(channel, left, chunk);
      break;
    case 7:
      if (cfg.CodesetNr == CODESET_DTMF && m.DtmfDecode != nullptr)
        m.DtmfDecode(channel, left, q, chunk);
      break;
    case 8:
    case 9:
    case 10:
      // The tracked frequency goes in and the new one comes back, so the AFC continues from block
      // to block within the limits set by Digimode_ProcessRxSamples.
      if (v.psk_det != nullptr)
        v.shared.rx_frequency = v.psk_det->Process(left, q, chunk, v.shared.rx_frequency);
      break;
    case 11:
      if (v.msk_modem != nullptr && m.MskDemodulate != nullptr) {
        m.MskDemodulate(v.msk_modem, left, q, chunk);
        if (m.MskRxFrequency != nullptr) v.shared.rx_frequency = m.MskRxFrequency(v.msk_modem);
      }
      break;
    default:
      break;
  }
}

// Relies on the caller having zeroed the arrays: a missing modem or hook leaves silence, and the
// result is still true.
bool Modulate(t_DigM_Vars& v, T_DigimodeConfig& cfg, float* left, float* right,
              const T_ChunkInfo* chunk) {
  const T_DigimodeModemHooks& m = DigimodeModems;
  const int n = static_cast<int>(chunk->NrSamplePoints);
  switch (cfg.Modulation) {
    case 2:
    case 3:
    case 5:
    case 13:
      if (v.ask_fsk_mod != nullptr && m.AskFskGenerate != nullptr)
        m.AskFskGenerate(v.ask_fsk_mod, left, right, chunk);
      break;
    case 4:
    case 8:
    case 9:
    case 10:
      if (v.psk_mod != nullptr) v.psk_mod->GenerateSamples(left, right, n, chunk);
      break;
    case 7:
      if (cfg.CodesetNr == CODESET_DTMF && m.DtmfGenerate != nullptr)
        m.DtmfGenerate(&cfg, left, right, chunk);
      break;
    case 11:
      if (v.msk_modem != nullptr && m.MskGenerate != nullptr)
        m.MskGenerate(v.msk_modem, left, right, chunk);
      break;
    default:
      break;
  }
  return true;  // also for modulations that produce nothing
}

}  // namespace

// Grows the buffer but never shrinks it. Old contents are not carried over and the address may
// change, so a pointer to it must be fetched again after a call. A request for 0 still gets one
// float.
bool Digimode_EnsureChunkBuffer(int channel, int n) {
  t_DigM_Vars* v = Digimode_Channel(channel);
  if (v == nullptr || n < 0) return false;
  std::lock_guard<std::recursive_mutex> guard(v->lock);
  if (n <= v->chunk_buffer_len && v->chunk_buffer != nullptr) return true;
  float* grown = static_cast<float*>(
      UTL_NamedMalloc("DigChunk", std::max(n, 1) * static_cast<int>(sizeof(float))));
  if (grown == nullptr) return false;
  // Freed only after the new block exists, so a failed call leaves the old buffer usable.
  UTL_free(v->chunk_buffer);
  v->chunk_buffer = grown;
  v->chunk_buffer_len = std::max(n, 1);
  return true;
}

void Digimode_ProcessRxSamples(int channel, const float* left, const float* right,
                               const T_ChunkInfo* chunk) {
  t_DigM_Vars* v = Digimode_Channel(channel);
  if (v == nullptr || left == nullptr || !BlockFits(chunk)) return;
  // These flags are atomic and can be read before the lock is taken; txrx_state belongs to the
  // mode block and is checked under the lock.
  if (!DigimodeEngine.initialised || v->rx_from_file || !v->started || !v->initialised) return;
  std::lock_guard<std::recursive_mutex> guard(v->lock);
  if (v->mode_block.txrx_state == DIGIMODE_OFF) return;
  const T_DigimodeConfig& cfg = DigimodeConfig[channel];
  if (v->dll_in_use) {
    if (v->DIGM_DecodeAudio != nullptr) {
      v->DIGM_DecodeAudio(left, right, static_cast<int32_t>(chunk->NrSamplePoints),
                          static_cast<double>(static_cast<long double>(chunk->UnixDateAndTime)));
    }
  } else if (cfg.OperMode == 1) {
    Demodulate(channel, *v, cfg, left, right, chunk);
  }
  // The AFC may follow the signal only so far from the set receive frequency.
  const double f0 = Digimode_RfToAf(cfg.fc_rx, 1);
  v->shared.rx_frequency =
      std::clamp(v->shared.rx_frequency, f0 - cfg.afc_tune_range, f0 + cfg.afc_tune_range);
}

bool Digimode_GenerateTxSamples(int channel, float* left, float* right, const T_ChunkInfo* chunk) {
  t_DigM_Vars* v = Digimode_Channel(channel);
  if (v == nullptr || left == nullptr || !BlockFits(chunk)) return false;
  if (!v->transmitting || !DigimodeEngine.running || !v->started || !v->initialised) return false;
  std::lock_guard<std::recursive_mutex> guard(v->lock);
  T_DigimodeConfig& cfg = DigimodeConfig[channel];
  const int n = static_cast<int>(chunk->NrSamplePoints);
  // A chunk without a positive rate leaves the last known rates in force.
  if (chunk->PrecSamplingRate > 0.0) {
    v->mode_block.input_sample_rate = chunk->PrecSamplingRate;
    v->mode_block.output_sample_rate = chunk->PrecSamplingRate;
  }
  std::fill(left, left + n, 0.0f);
  if (right != nullptr) std::fill(right, right + n, 0.0f);
  // Goes ahead of plug-in and mode, so the tone does not depend on OperMode or Modulation being
  // one that can send.
  if (v->test_tone) {
    if (v->ask_fsk_mod == nullptr || DigimodeModems.AskFskGenerate == nullptr) return false;
    return DigimodeModems.AskFskGenerate(v->ask_fsk_mod, left, right, chunk);
  }
  if (v->dll_in_use) {
    if (v->DIGM_GenerateAudio != nullptr) {
      // The plug-in fills both arrays; without a second one of the caller it gets a scratch one.
      float* second = right;
      // The scratch buffer is fetched for each block because it may move when it grows. If it
      // cannot be had, the plug-in is not called and the block stays silent.
      if (second == nullptr && Digimode_EnsureChunkBuffer(channel, n)) second = v->chunk_buffer;
      if (second != nullptr) v->DIGM_GenerateAudio(left, second, n, chunk->StreamTime);
    }
    return true;
  }
  switch (cfg.OperMode) {
    case 1:
      return Modulate(*v, cfg, left, right, chunk);
    case 3:
      if (v->hell_mod != nullptr && DigimodeModems.HellGenerate != nullptr) {
        DigimodeModems.HellGenerate(v->hell_mod, left, right, chunk);
      }
      return true;
    default:
      return false;  // data blocks produce no audio
  }
}
