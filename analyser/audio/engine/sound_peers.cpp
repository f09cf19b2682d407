// The values and services that the sound module takes from the subsystems built on it.
#include "analyser/audio/engine/sound_peers.h"

#include "analyser/audio/engine/sound_state.h"

T_SoundPeers SOUND_Peers;

double SOUND_AnalysedFileRate() {
  const int state = SoundModule.FileInputRunState.load(std::memory_order_relaxed);
  const double rate = SoundModule.AnalysedFileSampleRate.load(std::memory_order_relaxed);
  return (state == 1 || state == 2) && rate > 0.0 ? rate : 0.0;
}
