// CSoundDecimatingBuffer: NCO down-mixing, 2:1/3:1 decimation and a ring of output
// points addressed by 64-bit sample indices, written by one thread and read by others.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "analyser/signal/chunk_info.h"
#include "analyser/signal/chunk_info_ring.h"
#include "analyser/dsp/rate/decimator_stage.h"
#include "analyser/common/usage_gate.h"

// Conversion modes (the words are the ones the recorder's log line prints).
constexpr int DECBUF_REAL_IN_REAL_OUT = 0;        // "real in, real out"
constexpr int DECBUF_COMPLEX_IN_COMPLEX_OUT = 1;  // "complex in, complex out"
constexpr int DECBUF_REAL_IN_COMPLEX_OUT = 2;     // "real in, complex out"
constexpr int DECBUF_COMPLEX_IN_REAL_OUT = 3;     // "complex in, real out"

// Results of Decimate.
constexpr int DECBUF_NO_CHUNK_INFO = -1;
constexpr int DECBUF_EMPTY_BLOCK = -2;
constexpr int DECBUF_NOT_INITIALISED = -3;
constexpr int DECBUF_WRONG_MODE = -4;

class CSoundDecimatingBuffer {
 public:
  CSoundDecimatingBuffer();
  virtual ~CSoundDecimatingBuffer();
  CSoundDecimatingBuffer(const CSoundDecimatingBuffer&) = delete;
  CSoundDecimatingBuffer& operator=(const CSoundDecimatingBuffer&) = delete;

  // --- writer thread ---

  // Sets up rate, ratio (nearest 2^i*3^j to wantedRatio), NCO, mode and channels and
  // restarts the index space at 0. ringSizePoints 0 serves only DecimateInPlace and
  // DecimateInto. Waits until no reader is inside before touching anything. False when
  // the ring cannot be allocated or the mode cannot be served (modes 1 and 3 take one
  // I/Q pair per point, so they are refused with two channels); the buffer then stays
  // uninitialised.
  bool Init(int ringSizePoints, double inputSampleRate, int wantedRatio, double ncoFrequency,
            int conversionMode, int channels);
  // Frequency of the NCO from the next block on (only where Init switched it on). 1.
  int SetNcoFrequency(double frequency);

  // Decimates the chunk info's NrSamplePoints input points into output (and output2)
  // from outputPosition on, wrapping at outputSize floats. left holds one channel, or
  // interleaved values when right is null. Returns output points produced or one of the
  // DECBUF_ codes.
  int Decimate(const float* left, const float* right, int conversionMode,
               const T_ChunkInfo* chunkInfo, float* output, float* output2, int outputPosition,
               int outputSize);
  // Output over the input (separate channel arrays, real output only).
  int DecimateInPlace(float* left, float* right, int conversionMode, const T_ChunkInfo* chunkInfo);
  int DecimateInto(const float* left, const float* right, int conversionMode,
                   const T_ChunkInfo* chunkInfo, float* output, float* output2, int outputSize);
  // Decimates into the own ring. True when at least one point was produced.
  bool EnterSamples(const float* left, const float* right, int conversionMode,
                    const T_ChunkInfo* chunkInfo);
  // Releases the ring after waiting for readers to leave.
  void FreeBuffer();

  // --- any thread ---

  int64_t GetTotalSampleCount() const;
  int GetBufferSize();
  double GetBufferSeconds();
  int64_t GetOldestIndex();
  int GetSamplesAvailableFrom(int64_t index);
  double GetSecondsAvailableFrom(int64_t index);
  int GetFreeSpaceFrom(int64_t index);
  double GetOutputSampleRate();
  int GetDecimationRatio();
  int GetComplexMode();
  int GetComponentsPerPoint();

  // Reads up to count points from *index on into floatOutput (or, when that is null,
  // into shortOutput as 16-bit values saturated at +-32767) and the description of the
  // first point into chunkInfo. Returns points read, 0 when nothing is available or no
  // description exists, -1 when not set up or *index is ahead of the writer (*index is
  // then set to the total count). A reader that fell behind the ring continues at the
  // oldest point kept; GetOverrunCount counts those events.
  int GetSamples(int count, int64_t* index, float* floatOutput, int16_t* shortOutput,
                 T_ChunkInfo* chunkInfo);
  // UTC (Unix seconds) of an output point, consistent with the writer's last block.
  long double GetTimestampOfIndex(int64_t index);
  // Reads that lost points because the writer overwrote them first.
  int64_t GetOverrunCount() const;

 private:
  int DecimateBlock(const float* left, const float* right, const T_ChunkInfo* chunkInfo,
                    float* output, float* output2, int position, int size);
  int CopyBlock(const float* left, const float* right, const T_ChunkInfo& info, float* output,
                float* output2, int position, int size);
  int ChainBlock(const float* left, const float* right, int n, float* output, float* output2,
                 int position, int size);
  int MixBlock(const float* left, const float* right, int n, float* output, float* output2,
               int position, int size);
  bool FindChunkInfo(T_ChunkInfo* chunkInfo, int64_t* index, int64_t total);
  int PointsInRing() const;

  CUsageGate m_gate;  // open while initialised; Init and FreeBuffer wait for calls inside
  T_DecimatorStage m_chains[2][DECIMATOR_MAX_STAGES];
  int m_quarterTurn = 0;  // 0..3; kept across Init
  int m_activeStages = 0;
  double m_inputRate = 0.0;
  int m_ratio = 1;
  double m_outputRate = 0.0;
  int m_channels = 0;
  int m_components = 0;
  std::mutex m_chunkLock;  // the writer stores and readers search block records
  T_ChunkInfoRing m_chunkRing;
  int m_ringLength = 0;  // floats
  int m_mode = 0;
  float* m_ring = nullptr;  // tracked heap block "SoundDec"
  // Published by the writer, in this order: data, total count, end time, block counter.
  std::atomic<int64_t> m_totalCount{0};
  std::atomic<double> m_endTime{0.0};       // UTC just after the last input point entered
  std::atomic<uint32_t> m_blockCounter{0};  // odd while the writer publishes a block
  // Index up to which the block in progress may write; readers treat points older than
  // this minus the ring as overwritten.
  std::atomic<int64_t> m_writeLimit{0};
  std::atomic<int64_t> m_overruns{0};
  bool m_ncoActive = false;
  std::atomic<double> m_ncoFrequency{0.0};
  double m_ncoPhase = 0.0;  // table units, 0 <= phase < 32768
};
