// The web receiver's state: the client and visitor tables, the audio ring that the sound thread
// writes (its write position and the client count are the words shared without a lock) and the
// sound thread's decimating buffer.
#pragma once

#include <atomic>
#include <cstdint>

#include "analyser/audio/engine/output_resampler.h"
#include "analyser/dsp/rate/decimating_buffer.h"
#include "analyser/web/owrx.h"

struct T_OwrxState {
  T_OwrxClient clients[OWRX_MAX_CLIENTS] = {};
  T_OwrxVisitor visitors[OWRX_MAX_VISITORS] = {};
  // Samples are relaxed atomics: a writer that laps a slow reader overwrites what it reads.
  std::atomic<int16_t> audioRing[OWRX_AUDIO_RING] = {};
  std::atomic<int> audioWritePosition{0};  // stored after each block's samples
  std::atomic<int> clientCount{0};
  std::atomic<int> audioTargetRate{12000};  // client 0's output rate, for the sound thread
  // Sound thread only: the decimation set up for the last block.
  CSoundDecimatingBuffer decimator;
  double decimatorInputRate = 0;
  int decimatorRatio = 0;
  int decimatorChannels = 0;
  // Sound thread only: from the decimated rate to the client's rate exactly.
  T_OutputResampler resampler;
};

extern T_OwrxState OWRX_State;
