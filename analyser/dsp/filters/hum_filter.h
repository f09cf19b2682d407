// CHumFilter: removes mains hum with all its harmonics by a comb that subtracts from every
// sample the average of the samples 1, 2, ... `stages` hum periods earlier (read with linear
// interpolation at a fractional period). The period can follow a drifting mains frequency or be
// set from outside. One lives in every black box and runs in the sound thread.
#pragma once

#include <cstdint>
#include <mutex>

constexpr int HUM_TRACK_OFF = 0;    // "Tracking OFF"
constexpr int HUM_TRACK_V11 = 11;   // "Version 1.1"
constexpr int HUM_TRACK_V12 = 12;   // "Version 1.2" (any other non-zero value tracks like it)
constexpr int HUM_TEXT_SIZE = 128;  // bytes of each status text

class CHumFilter {
 public:
  CHumFilter();
  virtual ~CHumFilter();
  CHumFilter(const CHumFilter&) = delete;
  CHumFilter& operator=(const CHumFilter&) = delete;

  // --- set-up (any thread; each call waits for a block in progress and takes effect before
  //     the next one) ---

  // Starts the filter: fs in Hz, tracking algorithm (HUM_TRACK_...), number of periods
  // averaged, tracking cycle in s, end stops in +-percent of the nominal period, slew rate,
  // nominal hum period in s. Sizes and clears the delay line. 1; 0 (filter stopped) for a rate
  // below 1 Hz, a period that is not above 0, a line of one sample or less, or a line that
  // cannot be allocated.
  int Init(double fs, int trackAlgo, int stages, double trkCycle, double endStopPercent,
           double slew, double periodSeconds);
  // Stops the filter and frees its delay line.
  void Stop();

  // --- sound thread ---

  // Filters n samples from in to out (which may be in). 1; 0 with nothing written while the
  // filter is stopped or has no line (the caller then passes its signal on unfiltered).
  int Process(const float* in, float* out, int n);
  // Takes the chain's current rate when it lies below 0.9 or above 1.1 times the filter's
  // (result 1); smaller changes are ignored (0). Only the rate changes: period, end stops and
  // line stay.
  int UpdateSampleRate(double rate);

  // --- any thread (the circuit window's timer and the hum filter window) ---

  // Sets the period to fs/f and holds the tracking, when f >= 10 Hz and fs/f lies within the
  // end stops; otherwise nothing changes.
  void SetHumFrequency(double f);
  // fs / period, or 0 when there is no period.
  double GetHumFrequency();
  // "peak=... rms=... adj=...ms" of the last tracking cycle; kept as it was while tracking is
  // off (there are no cycles then). The text stays valid until the next call.
  const char* GetStatsText();
  // "low=... high=... bal=...% wid=...\n": the probe powers relative to the centre one.
  const char* GetTrackingText();
  // Delay line length in samples (a power of two), 0 without a line.
  int GetLineLength();

 private:
  float CombAverage(double delay) const;
  void TrackingStepV11();
  void TrackingStepOther();
  void EndOfCycle();
  void FreeLine();

  std::mutex lock;  // between Process and set-up or the readers in other threads
  float fs = 0.0f;  // sample rate, Hz
  int stopped = 1;  // 1 while stopped
  int track_algo = HUM_TRACK_V11;
  int ext_freq = 0;       // 1 after the frequency was set from outside: no tracking
  float* line = nullptr;  // delay line, tracked heap "HumFilt"
  int line_len = 0;       // samples, a power of two
  int write_pos = 0;
  int mask = 0;             // line_len - 1
  int subtract = 0;         // 1: output = input - comb average; 0: pass the input
  int stages = 0;           // periods averaged
  float period = 0.0f;      // current hum period, samples
  float period_s = 0.0f;    // nominal hum period, s
  float adj = 0.0f;         // last tracking correction, ms
  float period_max = 0.0f;  // end stops, samples
  float period_min = 0.0f;
  float pow_lo = 0.0f;  // smoothed powers at period - width, period, period + width
  float pow_mid = 0.0f;
  float pow_hi = 0.0f;
  float width = 1.0f;       // tracking probe distance, samples, 0.1 ... 100
  float trk_cycle = 0.0f;   // tracking cycle, s
  int cycle_len = 0;        // tracking cycle, samples
  float slew = 0.0f;        // slew rate
  float stat_sumsq = 0.0f;  // input's sum of squares over the last cycle
  float stat_peak = 0.0f;   // input's peak magnitude over the last cycle
  float out_lo = 0.0f;      // previous comb outputs (11) or their leaky sums (others)
  float out_mid = 0.0f;
  float out_hi = 0.0f;
  float cur_sumsq = 0.0f;  // statistics of the running cycle
  float cur_peak = 0.0f;
  int cycle_count = 0;
  char stats_text[HUM_TEXT_SIZE] = "";
  char tracking_text[HUM_TEXT_SIZE] = "";
};
