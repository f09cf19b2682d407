// T_Resampler: converts one or two channels from the input's real (time-stamped) rate to
// a fixed output rate whose samples lie on the UTC grid m / rate seconds after midnight.
//
// The input is cut into blocks of 4096 samples with 50 % overlap, windowed, low-passed and
// interpolated to twice the input rate in the frequency domain, joined by overlap-add, and
// each output sample is taken from that signal at its exact time by 48-tap sinc
// interpolation.
#pragma once

#include <atomic>
#include <cstdint>

#include "analyser/signal/chunk_info.h"
#include "analyser/common/usage_gate.h"

constexpr int RESAMPLER_BLOCK = 4096;        // input samples per block
constexpr int RESAMPLER_HALF_BLOCK = 2048;   // new input samples per block
constexpr int RESAMPLER_OVERSAMPLED = 8192;  // samples of a block at twice the input rate
constexpr int RESAMPLER_HISTORY = 48;        // oversampled samples kept before a block
constexpr int RESAMPLER_MAGIC = 0x69314718;  // set while a ring exists
// A block's oversampled samples are kept split into the even and the odd ones, each behind
// half the history.
constexpr int RESAMPLER_PHASE_HISTORY = RESAMPLER_HISTORY / 2;
constexpr int RESAMPLER_PHASE_LENGTH = RESAMPLER_PHASE_HISTORY + RESAMPLER_BLOCK;
// Output rate / input rate outside this range is refused (the band edge of the low-pass
// would fall outside the spectrum).
constexpr double RESAMPLER_MIN_RATIO = 1.0 / 64.0;
constexpr double RESAMPLER_MAX_RATIO = 4.0;

struct T_ResamplerChannel {
  float Input[RESAMPLER_BLOCK];  // the block's input samples
  // The oversampled block: Even[24 + m] is sample 2m, Odd[24 + m] sample 2m + 1 (m < 4096),
  // and index 0 .. 23 holds the history (samples -48 .. -1). From sample 4096 on the block is
  // the overlap with the next one; while a block is filtered both serve as work areas.
  float Even[RESAMPLER_PHASE_LENGTH];
  float Odd[RESAMPLER_PHASE_LENGTH];
  float EvenTail[RESAMPLER_HALF_BLOCK];  // samples 4096 .. 8191 of the last block
  float OddTail[RESAMPLER_HALF_BLOCK];
};

struct T_Resampler {
  long double OutputPeriod;  // P = 1 / output rate, seconds
  double InputRate;          // PrecSamplingRate of the last block entered
  float* Ring;               // output ring, channel values interleaved ("TResamp")
  int Channels;              // 1 or 2
  int RingLength;            // floats: 2 * ring size in points + 8192
  int WritePos;              // float offsets, advancing by the channel count
  int ReadPos;
  int64_t OutputIndex;            // grid number of the next output sample
  int64_t OutputTotal;            // points handed out by Resampler_ReadSamples
  long double NextOutputTime;     // seconds of the UTC day of the next output sample
  int DayNumber;                  // whole UTC days of the last block entered
  int OutputDay;                  // UTC day that NextOutputTime counts in
  long double ExpectedInputTime;  // UnixDateAndTime the next block should carry
  double DisturbanceStart;        // Unix s: start of the current run of time-stamp deviations
  std::atomic<int64_t> OutputOverflows;  // output points that overwrote unread ones
  CUsageGate Gate;                       // open while running; Free and Init wait for calls inside
  T_ResamplerChannel Channel[2];
  int InputCount;                 // input samples in the block buffers, 0 .. 4095
  float Window[RESAMPLER_BLOCK];  // sin^2((i + 0.5) * pi / 4096)
  // cos and sin of pi k / 4096: the turn of bin k between the even and the odd samples
  float HalfStepCos[RESAMPLER_HALF_BLOCK];
  float HalfStepSin[RESAMPLER_HALF_BLOCK];
  std::atomic<int> Magic;  // RESAMPLER_MAGIC while a ring exists
};

// Sets the output rate and allocates a ring of ringSizePoints (plus 8192) points for
// channels (1 or 2) channels; frees an existing ring first, after waiting for calls
// inside. A ring size of 0 leaves the resampler invalid.
void Resampler_Init(T_Resampler* resampler, double outputRate, int channels, int ringSizePoints);
bool Resampler_IsValid(T_Resampler* resampler);
// Enters the chunk info's NrSamplePoints samples of left (and right). 1, or 0 when the
// resampler is not running or the block's rate is unknown or out of the supported range.
int Resampler_ProcessTimestamped(T_Resampler* resampler, const float* left, const float* right,
                                 const T_ChunkInfo* chunkInfo);
// Reads up to count (at most chunkInfo->MaxSamplePoints) output points; the chunk info
// gets their number, index, rate and the UTC of the first one. Returns points read.
int Resampler_ReadSamples(T_Resampler* resampler, float* left, float* right, int count,
                          T_ChunkInfo* chunkInfo);
double Resampler_GetRatio(T_Resampler* resampler);
double Resampler_GetOutputRate(T_Resampler* resampler);
// Output points that overwrote unread ones (the oldest unread point is dropped each time).
int64_t Resampler_GetOverflowCount(T_Resampler* resampler);
void Resampler_Free(T_Resampler* resampler);
