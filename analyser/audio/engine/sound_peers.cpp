// The values and services that the sound module takes from the subsystems built on it.
#include "analyser/audio/engine/sound_peers.h"

std::atomic<int> FileInputRunState{0};
std::atomic<double> AnalysedFileSampleRate{0.0};
std::atomic<int> MainWindowClosing{0};
T_SoundPeers SOUND_Peers;

double SOUND_AnalysedFileRate() {
  const int state = FileInputRunState.load(std::memory_order_relaxed);
  const double rate = AnalysedFileSampleRate.load(std::memory_order_relaxed);
  return (state == 1 || state == 2) && rate > 0.0 ? rate : 0.0;
}
