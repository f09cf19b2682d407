// The periodic averager: learns the average waveform of a signal that repeats with a fixed
// period (a pulse once per second, say) and subtracts it. The period is divided into 16 bins
// per sample, placed by the absolute time of each block, so the pattern stays aligned to UTC
// across blocks and rate drift. The audio engine keeps one for the sample-rate calibrator's
// input; the sound thread feeds it and the calibrator's window reads and clears the bins.
#pragma once

#include <cstdint>
#include <mutex>

#include "analyser/signal/chunk_info.h"

constexpr int32_t PERAVG_MAGIC = 0x70710678;
constexpr int PERAVG_BINS_PER_SAMPLE = 16;
// Bins at most (32 MB): one second at 192 kHz has about 3.1 million. Longer periods or higher
// rates get fewer bins per sample instead of an unbounded array.
constexpr int PERAVG_MAX_BINS = 1 << 22;
constexpr int PERAVG_FULL_BIN = 100;  // entries after which old ones fade by 0.99 per new one
constexpr double PERAVG_NO_BINS = -1e20;
constexpr int PERAVG_UNIT_SECONDS = 18;  // unit code of PerAvg_BinToTime, as the axes use it

struct T_PeriodicAveragerBin {
  float sum;        // sum of the entries (faded once the bin is full)
  int32_t entries;  // 0 ... 100
};

struct T_PeriodicAverager {
  double rate = 0.0;                      // Hz, of the last block
  double period = 0.0;                    // s
  T_PeriodicAveragerBin* bins = nullptr;  // `count` bins, tracked heap "PPRmvAV"
  int32_t count = 0;                      // number of bins
  double position = 0.0;                  // bin position after the last sample processed
  int32_t magic = 0;                      // PERAVG_MAGIC when valid
  std::mutex lock;                        // between the sound thread and the window
};

// (Re)starts the averager for a rate (Hz) and a period (s): bins = rate * 16 * period,
// rounded, at most PERAVG_MAX_BINS. Returns the number of bins; 0 (not valid) when that is
// not positive or they cannot be allocated.
int PerAvg_Init(T_PeriodicAverager* averager, double rate, double period);
bool PerAvg_IsValid(T_PeriodicAverager* averager);
// Frees the bins (waiting for a reader inside) and makes the averager invalid.
void PerAvg_Destroy(T_PeriodicAverager* averager);
// Empties every bin. Returns the number of bins, 0 when not valid.
int PerAvg_Clear(T_PeriodicAverager* averager);

// Subtracts the learnt pattern from the block's NrSamplePoints samples in place and, when the
// block's timing can be trusted (calibrator off, or rate and time precise), learns from them.
// 1; 0 when not valid or the block's rate is not above 0.
int PerAvg_AddSamples(T_PeriodicAverager* averager, float* samples, const T_ChunkInfo* chunkInfo);

// Average of bin i (taken modulo the bin count); an empty bin gives the average of its nearest
// filled neighbours within 15 bins (0 when there are none). PERAVG_NO_BINS without bins.
double PerAvg_GetBin(T_PeriodicAverager* averager, int i);
// The averages at n times (s within the period, each to its rounded bin as PerAvg_TimeToBin
// gives it) read in one go, so that they all come from the same state of the averager while the
// sound thread goes on learning. False (values untouched) while it has no bins.
bool PerAvg_GetBinsAtTimes(T_PeriodicAverager* averager, const double* times, int n,
                           double* values);
// Time of bin i within the period in seconds (*unit = PERAVG_UNIT_SECONDS); 0 without a rate.
double PerAvg_BinToTime(T_PeriodicAverager* averager, int i, int* unit);
// Bin of time t (s) within the period, rounded.
int PerAvg_TimeToBin(T_PeriodicAverager* averager, double t);
