// The small stages of the chain: scaled adders with overflow counting (generator, digital-mode
// transmitters, cross connections), the PTT pilot tone, the circuit trigger and the PTT VOX, and
// the start of the spectrum replay. Sound thread (StartSpectrumReplay: GUI thread).
#pragma once

#include <atomic>
#include <cstdint>

#include "analyser/signal/chunk_info.h"

// What these stages keep between blocks (a member of the sound module's record).
struct T_ChainStageState {
  double PilotPhase = 0.0;     // cosine-table units
  double PilotEnvelope = 0.0;  // 0 .. 1
  int TriggerArmed = 0;        // polarity -1/1: armed; 0: bit 0 high seen, bit 1 low seen
  std::atomic<double> TriggerMinPercent{0.0};  // of the last block, for the display
  std::atomic<double> TriggerMaxPercent{0.0};
  long double LastTriggerUtc = -1.0L;
  double VoxHoldSeconds = 0.0;
  int VoxOn = 0;
  std::atomic<int> InputOverflows{0};  // of the adders at the input and at the output
  std::atomic<int> OutputOverflows{0};
};

// destination[i] += source[i] x gain for n values; results outside +-FullScaleValue (1.0
// without a record) add to *overflows (may be null).
void Chain_AddScaled(const float* source, float* destination, int n, float gain,
                     std::atomic<int>* overflows, const T_ChunkInfo* ci);
// Adds digital-mode channel `channel`'s transmit samples to left (and right with two chained
// channels), connection 1 at the input, 3 at the output. The component state.
int Chain_DigimodeTxToChain(int channel, float* left, float* right, int connection, int n,
                            const T_ChunkInfo* ci);
void Chain_AddPttPilotTone(float* output, const T_ChunkInfo* ci);
// The trigger on a block of the trigger tap: the component state (1 fired or within 2 s, 5
// waiting, 3 no rate or an unknown polarity).
int Chain_ProcessTrigger(const float* data, const T_ChunkInfo* ci);
// 2 PTT on, 1 off, 3 no rate.
int Chain_ProcessVox(const float* data, int n, const T_ChunkInfo* ci);
bool Chain_IsTriggerNeeded();
void StartSpectrumReplay();
