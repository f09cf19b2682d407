/*
 * Fetches chain values by copying them between SoundLock and SoundUnlock, after any index has been
 * checked; the pulse averager is the exception, handed out as a live pointer without the lock.
 */
#include "analyser/audio/engine/chain_readings.h"

#include "analyser/audio/engine/sound_lock.h"
#include "analyser/audio/engine/sound_state.h"
#include "analyser/dsp/rate/sinc_resampler.h"

T_ChunkInfo SOUND_GetNodeRecord(int node) {
  T_ChunkInfo record{};
  if (node < 0 || node >= SOUND_CHAIN_NODES) return record;
  SoundLock();
  record = SoundModule.Chain.Nodes[node];
  SoundUnlock();
  return record;
}

// Zeroes the results first, so a bad index leaves 0 .. 0; neither pointer may be null.
void SOUND_GetBlackboxOutputRange(int box, double* low, double* high) {
  *low = *high = 0.0;
  if (box < 0 || box >= SOUND_BLACKBOXES) return;
  SoundLock();
  *low = SoundModule.Chain.Boxes[box].OutputRangeLow;
  *high = SoundModule.Chain.Boxes[box].OutputRangeHigh;
  SoundUnlock();
}

double SOUND_GetInputResamplerRatio() {
  SoundLock();
  const double ratio = Resampler_GetRatio(&SoundModule.InputResampler);
  SoundUnlock();
  return ratio;
}

T_PeriodicAverager* SOUND_GetPulseAverager() { return &SoundModule.Chain.PeriodicAverager; }
