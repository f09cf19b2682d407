// The sound thread's side of the web receiver: each input block, decimated to client 0's output
// rate, goes into the audio ring as 16-bit samples; the write position is published once the
// block's samples are in.
#include <algorithm>
#include <cmath>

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

}  // namespace

void OWRX_FeedAudio(const float* samples, const T_ChunkInfo* chunkInfo) {
  T_OwrxState& state = OWRX_State;
  if (samples == nullptr || chunkInfo == nullptr || chunkInfo->NrSamplePoints == 0) return;
  const int channels = std::max(1, static_cast<int>(chunkInfo->NrChannels));
  const double inputRate = chunkInfo->PrecSamplingRate;
  if (!(inputRate > 0)) return;
  const int ratio = std::max(
      1, FindBestDecimationRatio(static_cast<int>(std::lround(inputRate / TargetRate())), 12));
  int position = state.audioWritePosition.load(std::memory_order_relaxed);
  const auto Put = [&](float value) {
    state.audioRing[position].store(ToSample(value), std::memory_order_relaxed);
    position = (position + 1) % OWRX_AUDIO_RING;
  };
  if (ratio > 1) {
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
    for (int i = 0; i < points; ++i) Put(work[i * components]);
  } else {
    for (uint32_t i = 0; i < chunkInfo->NrSamplePoints; ++i) Put(samples[i * channels]);
  }
  state.audioWritePosition.store(position, std::memory_order_release);
}
