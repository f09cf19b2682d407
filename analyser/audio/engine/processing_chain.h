// The processing chain: one block of input sample points through input resampling and
// decimation, the test generator and adders, black box 1, the frequency converter, the FFT
// filter, the output stage with black box 2 and the gains, and the converter to the DAC rate;
// at the taps L0/R0 .. L6/R6 the block goes to the consumers connected there. Sound thread only,
// under the chain lock.
#pragma once

#include "analyser/signal/chunk_info.h"

// The channel chunks of the block buffers by their place in the chain.
enum T_ChainChunk : int {
  CHUNK_L1 = 0,
  CHUNK_R1 = 1,  // input (L0 and L1, processed in place)
  CHUNK_L2 = 2,
  CHUNK_R2 = 3,  // black box 1
  CHUNK_L3 = 4,
  CHUNK_R3 = 5,  // mixer
  CHUNK_L4 = 6,
  CHUNK_R4 = 7,  // FFT filter
  CHUNK_L5 = 8,
  CHUNK_R5 = 9,  // output
  CHUNK_L6 = 10,
  CHUNK_R6 = 11,  // DAC, resampled
  CHUNK_X = 12,
  CHUNK_Y = 13,  // third and fourth inputs
};

// Circuit node numbers of the taps' block descriptions.
enum T_ChainNode : int {
  NODE_L1 = 0,
  NODE_R1,
  NODE_L2,
  NODE_R2,
  NODE_L3,
  NODE_R3,
  NODE_L4,
  NODE_R4,
  NODE_L5,
  NODE_R5,
  NODE_L6,
  NODE_R6,
  NODE_X1,
  NODE_Y1,
  NODE_X6,
  NODE_Y6,
  NODE_L0,
  NODE_R0,
  NODE_X0,
  NODE_Y0,
  NODE_NONE20,
  NODE_FFT_IN,
};

// The groups of the chain's time totals (T_ChainState::StageTicks, nanoseconds).
enum T_ChainStage : int {
  CHAIN_STAGE_INPUT,       // input resampler, decimator, generator, transmitters, timed trigger
  CHAIN_STAGE_BLACKBOX1,   // black box 1
  CHAIN_STAGE_MIXER,       // frequency converters
  CHAIN_STAGE_FFT_FILTER,  // FFT filters
  CHAIN_STAGE_OUTPUT,      // black box 2, gains, adders, pilot tone, spectrum replay
  CHAIN_STAGE_DAC,         // converter to the DAC rate
  CHAIN_STAGE_TAPS,        // the consumers at the taps and the calibrators' hook
  CHAIN_STAGES
};

// Runs one block (the input arrays filled by the sound thread, described by ci, which the stages
// change in place). 1 when it went through, 0 when refused ([A] .. [G], logged).
int SOUND_RunProcessingChain(int nSamplePoints, T_ChunkInfo* ci);

// Hands one tap's block to every consumer of the tap; q is the pair's other channel (pairTap its
// code, 0 none).
void Chain_DeliverToTap(int tap, const float* p, int pairTap, const float* q, const T_ChunkInfo* ci,
                        const T_ChunkInfo* pairCi);
// Continuity check of the UTC at L1 .. L5.
void Chain_CheckTapTimestamps(int tap, const T_ChunkInfo* ci);
// Feeds the calibrators when they are connected to one of the two taps.
void Chain_SampleRateCalibratorHook(int tapA, float* a, int tapB, float* b, T_ChunkInfo* ci);
// The chain's state between blocks back to its start (counters, expected times, converters).
void Chain_Reset();
