// CNoiseBlanker: removes short impulses from a real signal. It follows the signal's average
// power and, when the instantaneous power exceeds a trigger level times that average, ramps
// the gain of a delayed copy down to 0, holds it for the pre-trigger, ramp and post-trigger
// times and ramps it up again. One lives in every black box and runs in the sound thread.
#pragma once

#include <atomic>

#include "analyser/signal/chunk_info.h"

constexpr int NOISE_BLANKER_MAX_LINE = 200000;  // samples of the longest delay line
constexpr int NOISE_BLANKER_MIN_LINE = 10;      // samples of the shortest delay line

class CNoiseBlanker {
 public:
  CNoiseBlanker() = default;
  virtual ~CNoiseBlanker();
  CNoiseBlanker(const CNoiseBlanker&) = delete;
  CNoiseBlanker& operator=(const CNoiseBlanker&) = delete;

  // --- set-up (the black box's initialisation: Init, then the setters) ---

  // Starts over at the given rate (at least 1 Hz) with a ramp time of 10 ms and sizes the delay
  // line for it. The average and peak levels are kept. The first argument is not used. 1.
  int Init(int unused, double sampleRate);
  // Each stores its value in seconds and returns 1; the ramp and pre-trigger times also re-size
  // the delay line (which may allocate; never done inside Process).
  int SetRampTime(float seconds);
  int SetAvrgDetTimeConst(float seconds);
  int SetAvrgDetFallTimeConst(float seconds);  // 0: the same as the rise time constant
  int SetPreTriggerTime(float seconds);
  int SetPostTriggerTime(float seconds);
  int SetTriggerLevel_dB(float dB);  // power ratio 10^(dB/10) above the average

  // --- sound thread ---

  // Blanks the block's NrSamplePoints samples from input into output (which may be input),
  // delayed by the delay line's length - 1. 1; 0 without a block record; 0 also when the delay
  // line could not be allocated, in which case the samples pass unchanged.
  int Process(const float* input, float* output, const T_ChunkInfo* chunkInfo);

  // --- levels (any thread) ---

  double GetAverage() const;
  void SetAverage(double value);
  // Average power in dB relative to full scale; 0 when full scale or the average is not above 0.
  double GetAverage_dBfs() const;
  void SetAverage_dBfs(double dB);
  // Peak power of the last finished 60 s interval in dB relative to full scale (the running
  // interval's peak before the first one has finished); 0 when not above 0.
  double GetPeak_dBfs() const;

  // Delay line length in samples, 0 when there is none.
  int GetDelayLength() const { return delay_len; }

 private:
  void UpdateDelayLine();
  void FreeBuffer();

  float fs = 1.0f;         // sample rate, Hz
  float* delay = nullptr;  // delay line, tracked heap "NoiseBlk"
  int delay_len = 0;       // samples in the line
  int delay_pos = 0;       // write index
  // The levels are published once per block for readers in other threads.
  std::atomic<double> avrg{0.0};        // average power, squared sample units
  std::atomic<double> full_scale{1.0};  // full-scale sample value of the last block
  double peak_time = 0.0;               // seconds into the current 60 s peak interval
  std::atomic<double> peak_prev{0.0};   // peak power of the last finished interval
  std::atomic<double> peak_cur{0.0};    // peak power of the current interval
  float gain = 1.0f;                    // the gate's gain, 0 ... 1
  float trig_factor = 20.0f;            // trigger level as a power ratio
  float rise_tc = 5.0f;                 // average detector time constant above the average, s
  float fall_tc = 0.0f;                 // ... below the average, s; 0 = rise_tc
  float pre_time = 0.0f;                // blanking before the trigger, s
  float post_time = 0.0f;               // blanking after the trigger, s
  float ramp_time = 0.0f;               // gain ramp time, s
  int ramp_len = 1;                     // samples
  int ramp_pos = 0;                     // 0 ... ramp_len - 1
  int ramp_dir = 0;                     // -1 closing, +1 opening, 0 still
  int hold = 0;                         // samples left before re-opening
  int pre_len = 0;                      // samples
  int post_len = 0;                     // samples
};
