// The sound thread's side of the web receiver: each input block, decimated and resampled to
// client 0's output rate, goes into the audio ring as 16-bit samples; the write position is
// published once the block's samples are in.
#include <algorithm>
#include <cmath>

#include "analyser/audio/engine/output_resampler.h"
#include "analyser/dsp/rate/decimator_stage.h"
#include "analyser/signal/chunk_info.h"
#include "analyser/web/owrx.h"
#include "analyser/web/owrx_state.h"

namespace {

constexpr int kWorkValues = 32768;

// Client 0's output rate when it is one a browser plays, else 12000.
int TargetRate() {
  const int rate = OWRX_State.audioTargetRate.load(std::memory_order_relaxed);
  return rate >= 8000 && rate <= 48000 ? rate : 12000;
}

int16_t ToSample(float value) {
  const double scaled = std::trunc(static_cast<double>(value) * 32767.0);
  return static_cast<int16_t>(std::clamp(scaled, -32768.0, 32767.0));
}

// The block's channel 0, decimated by a whole ratio to a rate at or above the target.
int Decimate(T_OwrxState& state, const float* samples, const T_ChunkInfo* chunkInfo, int ratio,
             float* out) {
  const int channels = std::max(1, static_cast<int>(chunkInfo->NrChannels));
  const double inputRate = chunkInfo->PrecSamplingRate;
  if (ratio <= 1) {
    const int points = std::min(static_cast<int>(chunkInfo->NrSamplePoints), kWorkValues);
    for (int i = 0; i < points; ++i) out[i] = samples[i * channels];
    return points;
  }
  // Set up again whenever the input rate, the ratio or the channels change.
  if (inputRate != state.decimatorInputRate || ratio != state.decimatorRatio ||
      channels != state.decimatorChannels) {
    state.decimator.Init(0, inputRate, ratio, 0.0, 0, channels);
    state.decimatorInputRate = inputRate;
    state.decimatorRatio = ratio;
    state.decimatorChannels = channels;
  }
  static thread_local float work[kWorkValues];
  const int points =
      state.decimator.DecimateInto(samples, nullptr, 0, chunkInfo, work, nullptr, kWorkValues);
  const int components = std::max(1, state.decimator.GetComponentsPerPoint());
  for (int i = 0; i < points; ++i) out[i] = work[i * components];
  return points;
}

}  // namespace

void OWRX_FeedAudio(const float* samples, const T_ChunkInfo* chunkInfo) {
  T_OwrxState& state = OWRX_State;
  if (samples == nullptr || chunkInfo == nullptr || chunkInfo->NrSamplePoints == 0) return;
  const double inputRate = chunkInfo->PrecSamplingRate;
  if (!(inputRate > 0)) return;
  // The client plays what it gets at the rate it asked for: a whole decimation ratio seldom
  // meets that rate (44.1 kS/s by 4 gives 11025), so the rest is resampled.
  const int target = TargetRate();
  const int ratio = std::max(1, FindBestDecimationRatio(static_cast<int>(inputRate / target), 12));
  static thread_local float decimated[kWorkValues];
  static thread_local float resampled[kWorkValues];
  int points = Decimate(state, samples, chunkInfo, ratio, decimated);
  const float* values = decimated;
  const double factor = target / (inputRate / ratio);
  if (std::fabs(factor - 1.0) > 1e-6) {
    T_OutputResampler& r = state.resampler;
    if (!OutputResampler_IsOpen(&r) || factor < r.MinRatio || factor > r.MaxRatio) {
      OutputResampler_Open(&r, 1, factor * 0.9, factor * 1.1);
    }
    points = OutputResampler_Process(&r, factor, decimated, points, resampled, kWorkValues);
    values = resampled;
  }
  int position = state.audioWritePosition.load(std::memory_order_relaxed);
  for (int i = 0; i < points; ++i) {
    state.audioRing[position].store(ToSample(values[i]), std::memory_order_relaxed);
    position = (position + 1) % OWRX_AUDIO_RING;
  }
  state.audioWritePosition.store(position, std::memory_order_release);
}
