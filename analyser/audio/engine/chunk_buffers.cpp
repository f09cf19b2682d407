// Allocation and release of the chain's block buffers.
#include "analyser/audio/engine/chunk_buffers.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "analyser/audio/engine/chain_sample_rates.h"
#include "analyser/audio/engine/chain_taps.h"
#include "analyser/audio/engine/sound_blackbox.h"
#include "analyser/audio/engine/sound_lock.h"
#include "analyser/common/debug_run_log.h"
#include "analyser/common/tracked_heap.h"
#include "analyser/dsp/filters/iq_impulse_blanker.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/sample_rates.h"
#include "analyser/settings/user_config.h"

namespace {

float* Allocate(const char* tag, int64_t floats, bool* allOk) {
  float* block = nullptr;
  if (floats > 0 && floats * static_cast<int64_t>(sizeof(float)) <= INT32_MAX) {
    block = static_cast<float*>(UTL_NamedMalloc(tag, static_cast<int>(floats * sizeof(float))));
  }
  if (block == nullptr) {
    *allOk = false;
  } else {
    std::memset(block, 0, static_cast<size_t>(floats) * sizeof(float));
  }
  return block;
}

void Free(float** block) {
  UTL_free(*block);
  *block = nullptr;
}

// With the chain lock held: the sound thread is not inside a block.
void FreeAll() {
  DEBUG_Printf("Deleting 'paired' chunks ...");
  Free(&SoundModule.Chunks.Paired);
  for (int i = 0; i < SOUND_CHANNEL_CHUNKS; ++i) {
    Free(&SoundModule.Chunks.Channel[i]);
    SoundModule.Chunks.ChannelSize[i] = 0;
  }
  Free(&SoundModule.Chunks.Silence);
  for (float*& block : SoundModule.Chunks.DigitalOut) Free(&block);
  for (float*& block : SoundModule.Chunks.GeneratorOut) Free(&block);
}

bool AnyAllocated() {
  if (SoundModule.Chunks.Paired != nullptr || SoundModule.Chunks.Silence != nullptr) return true;
  return std::any_of(std::begin(SoundModule.Chunks.Channel), std::end(SoundModule.Chunks.Channel),
                     [](const float* b) { return b != nullptr; });
}

// c = 64, doubled until a block lasts the chunk time.
int ChunkSizeFor(int rate, int chunkMilliseconds) {
  int64_t c = 64;
  while (c * 1000 / rate < chunkMilliseconds) c *= 2;
  return static_cast<int>(c);
}

}  // namespace

int AllocAudioBuffers(int sampleRate) {
  SoundModule.ChunkSize.store(0);
  SoundLock();
  if (AnyAllocated()) FreeAll();
  const int rate = std::max(sampleRate, 2);
  int milliseconds = MConfig.AudioChunkSize_ms;
  if (UConfig.SoundThread.MinimizeLatency != 0) milliseconds = std::min(milliseconds, 20);
  milliseconds = std::clamp(milliseconds, 10, 2000);
  int c = ChunkSizeFor(rate, milliseconds);
  SoundModule.NominalChunkSize = c;
  const int resampleMode = UConfig.SrCalibrator.ResampleInputMode;
  if (resampleMode > 0) c += c / 4;  // headroom for the input resampler
  SoundModule.LastChunkAllocation = {rate, milliseconds, resampleMode};

  bool allOk = true;
  SoundModule.Chunks.Paired = Allocate("SndChunk", 4LL * c, &allOk);
  // The output resampler turns a block of the rate in front of it (tap L5) into one of the
  // output rate: its chunks grow by that ratio. (Tap L6 already runs at the output rate, so a
  // ratio against it would never leave room for an up-sampled block.)
  double outputRatio = 0.0;
  if (IsOutputResampled() != 0) {
    const double l5 = SOUND_GetNominalSampleRate(TAP_L5);
    if (l5 > 0.0) outputRatio = CFG_GetNominalSampleRate() / l5;
  }
  for (int i = 0; i < SOUND_CHANNEL_CHUNKS; ++i) {
    if (i >= 12 && UConfig.SoundThread.ADC_Channels <= 2) continue;
    int64_t size = c;
    if ((i == 10 || i == 11 || i == 14) && outputRatio > 1.0)
      size = static_cast<int64_t>(c * (outputRatio + 0.1));
    SoundModule.Chunks.Channel[i] = Allocate("SndChunk", size, &allOk);
    SoundModule.Chunks.ChannelSize[i] =
        SoundModule.Chunks.Channel[i] != nullptr ? static_cast<int>(size) : 0;
  }
  SoundModule.Chunks.Silence = Allocate("Silence", c, &allOk);
  for (float*& block : SoundModule.Chunks.DigitalOut) block = Allocate("SndDigOu", c, &allOk);
  for (float*& block : SoundModule.Chunks.GeneratorOut) block = Allocate("SigGenOut", c, &allOk);
  // The I/Q impulse blanker delays by two blocks: its ring must hold three of them.
  IqImpulseBlanker().SetMaxBlockSize(c);
  BlackBox_RightChannelIqBlanker().SetMaxBlockSize(c);
  SoundModule.ChunkSize.store(c);
  if (allOk) SoundModule.CompleteChunkSize = c;
  SoundUnlock();
  return allOk ? 1 : 0;
}

void DeleteAudioBuffers() {
  SoundModule.ChunkSize.store(0);
  DEBUG_Printf("Waiting before deleting buffers...");
  // The sound thread processes a block under the chain lock: once the lock is ours, no block
  // is in progress.
  SoundLock();
  FreeAll();
  SoundUnlock();
  DEBUG_Printf("Returning from DeleteAudioBuffers().");
}
