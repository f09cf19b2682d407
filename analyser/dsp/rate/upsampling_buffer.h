// CSoundUpsamplingBuffer: a FIFO from producers at a low rate to one consumer at an
// integer multiple of it (2:1/3:1 interpolation), optionally mixed to a real signal by
// an NCO, with the block record of what was entered.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "analyser/signal/chunk_info.h"
#include "analyser/dsp/rate/interpolator_stage.h"
#include "analyser/common/usage_gate.h"

class CSoundUpsamplingBuffer {
 public:
  CSoundUpsamplingBuffer();
  virtual ~CSoundUpsamplingBuffer();
  CSoundUpsamplingBuffer(const CSoundUpsamplingBuffer&) = delete;
  CSoundUpsamplingBuffer& operator=(const CSoundUpsamplingBuffer&) = delete;

  // Allocates a fresh ring of ringSizePoints points and restarts it; the ratio is the
  // nearest 2^i*3^j. Layout 0: real values; 1: as 0 announcing complex output; 2 and 3:
  // entered values are stored as complex pairs and mixed by the NCO on the way out.
  // Waits until no producer or consumer call is inside. False when allocation fails.
  bool Init(int ringSizePoints, float outputSampleRate, int ratio, float ncoFrequency, int layout,
            int channels);
  void FreeBuffer();

  // --- producer thread ---

  // Enters pointCount frames (channels values each). Points that do not fit into the
  // free space are dropped and counted (GetDroppedCount). A given chunk info becomes the
  // stored one when points were entered. Returns points entered (0 when not set up).
  int EnterSamples(const float* frames, int pointCount, int unused, const T_ChunkInfo* chunkInfo);
  // The same from 16-bit frames of sourceChannels values (a source with fewer channels
  // than the buffer fills the rest with 0; more channels are refused). Without a chunk
  // info the stored one's SampleIndex becomes the new count of 16-bit points entered.
  int EnterSamples16(const int16_t* frames, int pointCount, int sourceChannels,
                     const T_ChunkInfo* chunkInfo);
  // Points that can still be entered.
  int GetFreeSpace();

  // --- consumer thread ---

  // Output points available.
  int GetOutputCount();
  // Reads up to count output points (nothing when allOrNothing is set and fewer are
  // there) with a copy of the stored chunk info whose NrSamplePoints is the count read.
  // Returns points read at ratio 1, floats written at higher ratios or with the NCO.
  int GetSamples(int count, int unused, int allOrNothing, float* output, T_ChunkInfo* chunkInfo);

  int GetComponentsPerPoint();
  int GetChannelCount();
  // Points the producers lost because the ring was full.
  int64_t GetDroppedCount() const;

 private:
  int FreeFloats(int write, int read) const;
  int UsedFloats(int write, int read) const;
  template <typename Sample>
  int Enter(const Sample* frames, int pointCount, int sourceChannels, const T_ChunkInfo* chunkInfo,
            bool sixteenBit);
  bool Pull(int* inputPoints, int* read, T_ComplexFloat out[2]);
  int ReadCopy(int count, int read, float* output);
  int ReadInterpolated(int count, int inputPoints, int read, float* output);
  int ReadMixed(int count, int inputPoints, int read, float* output);

  CUsageGate m_gate;  // open while set up
  T_InterpolatorStage m_chains[2][DECIMATOR_MAX_STAGES];
  double m_outputRate = 0.0;
  double m_inputRate = 0.0;
  int m_ratio = 1;
  std::mutex m_infoLock;    // the stored chunk info and the write position go out together
  T_ChunkInfo m_chunkInfo;  // describes the last block entered
  int m_ringLength = 0;     // floats
  float* m_ring = nullptr;  // tracked heap block "SoundUps"
  int m_channels = 1;
  int m_storedComponents = 1;      // per stored point
  int m_outputComponents = 1;      // per output point
  std::atomic<int> m_writePos{0};  // float offsets; each is written by one side only
  std::atomic<int> m_readPos{0};
  int64_t m_totalEntered = 0;  // points entered through the 16-bit entry
  std::atomic<int64_t> m_dropped{0};
  bool m_storeComplex = false;
  double m_ncoFrequency = 0.0;
  double m_ncoPhase = 0.0;  // table units, 0 <= phase < 32768
};
