// The configurable DSP black box of the chain (four of them: 0 and 1 the first box's left and
// right channel, 2 and 3 the second's): adder or multiplier, bandpass, limiter, noise blanker,
// I/Q impulse blanker, DC estimator, delay line with feedback, demodulator, de-emphasis, hum
// filter, AGC and chirp filter, each switched on by a bit of CompType. The box works on a copy of
// its settings, taken whole at the start of a block. Sound thread; the GUI only reads the
// indicators (atomics).
#pragma once

#include <atomic>
#include <cstdint>

#include "analyser/signal/chunk_info.h"
#include "analyser/dsp/filters/am_fm_demodulator.h"
#include "analyser/dsp/filters/chirp_filter.h"
#include "analyser/dsp/filters/dsp_filter.h"
#include "analyser/dsp/filters/hum_filter.h"
#include "analyser/dsp/filters/iq_impulse_blanker.h"
#include "analyser/dsp/filters/noise_blanker.h"
#include "analyser/settings/circuit_settings.h"

static_assert(sizeof(T_BlackboxConfig) == 616);

// CompType bits.
inline constexpr uint32_t BLACKBOX_DELAY = 0x0002;
inline constexpr uint32_t BLACKBOX_DC_REJECT = 0x0004;
inline constexpr uint32_t BLACKBOX_BANDPASS = 0x0008;
inline constexpr uint32_t BLACKBOX_NOISE_BLANKER = 0x0010;
inline constexpr uint32_t BLACKBOX_DEMODULATOR = 0x0020;
inline constexpr uint32_t BLACKBOX_HUM_FILTER = 0x0080;
inline constexpr uint32_t BLACKBOX_IQ_BLANKER = 0x0100;  // boxes 55 and 56 only
inline constexpr uint32_t BLACKBOX_LIMITER = 0x0200;
inline constexpr uint32_t BLACKBOX_COMPLEX = 0x0400;  // the other channel is Q
inline constexpr uint32_t BLACKBOX_DEEMPHASIS = 0x0800;
inline constexpr uint32_t BLACKBOX_CHIRP = 0x1000;
inline constexpr uint32_t BLACKBOX_DC_MEASURE = 0x4000;  // DC measured, not subtracted

inline constexpr int BLACKBOX_LIMITER_HISTORY = 20;

struct tSoundBlackbox {
  T_BlackboxConfig Config{};  // the copy in force
  int ComponentNumber = 0;    // 55 .. 58
  T_DspFilter Bandpass{};
  std::atomic<float> DcEstimate{0.0f};  // the DC measured; read by the script object
  float* DelayRing = nullptr;           // "SndBoxQ"
  int DelayLength = 0;
  int DelayIndex = 0;
  CHumFilter Hum;
  TChirpFilter Chirp;
  CAmFmDeModulator Demodulator;
  CNoiseBlanker NoiseBlanker;
  float DeemphasisState = 0.0f;
  double LimiterHistory[BLACKBOX_LIMITER_HISTORY] = {};
  std::atomic<double> LimiterMargin_dB{0.0};  // threshold / peak of the last block
  std::atomic<char> LimiterThreshold{'?'};    // 'A' full scale, 'B' the average
  std::atomic<char> LimiterClipping{'?'};     // 'C' when something was clipped
  double AgcEnvelope = 0.0;
  std::atomic<double> AgcGain_dB{0.0};  // of the last value
  double OutputRangeLow = 0.0;          // frequency range of the demodulated output
  double OutputRangeHigh = 0.0;
  std::atomic<int> ReinitRequested{0};
  // How the first stage's box calls the I/Q impulse blanker; the chain sets it for each block:
  // IQB_CHANNEL_I and IQB_CHANNEL_Q for the two halves of a complex block, else
  // IQB_CHANNEL_REAL.
  int IqBlankerChannel = IQB_CHANNEL_REAL;

  tSoundBlackbox() = default;
  ~tSoundBlackbox();
  tSoundBlackbox(const tSoundBlackbox&) = delete;
  tSoundBlackbox& operator=(const tSoundBlackbox&) = delete;
};

// Results of BlackBox_Process.
inline constexpr int BLACKBOX_NOTHING = 0;  // nothing enabled: output = input
inline constexpr int BLACKBOX_DONE = 1;
inline constexpr int BLACKBOX_ERROR = 3;  // rate <= 1 Hz, no delay line, demodulator failure

// Applies the box's settings copy at `rate` (the processing rate at the box). 1.
int BlackBox_Init(tSoundBlackbox* box, double rate);
// True when a block must go through the box (a component, an AGC or an adder is on).
bool BlackBox_IsUsed(const tSoundBlackbox* box);
// One block of ci->NrSamplePoints values; `chained` tells whether two channels run (the adder
// needs the other one).
int BlackBox_Process(const float* in, const float* other, float* out, float* outQ,
                     const T_ChunkInfo* ci, tSoundBlackbox* box, bool chained);
void BlackBox_Agc(const float* in, float* out, const T_ChunkInfo* ci, tSoundBlackbox* box);
// The limiter of a block in place (n values): the box's thresholds, indicators and history.
void BlackBox_Limit(float* data, int n, tSoundBlackbox* box);
// Frees the delay ring.
void BlackBox_Free(tSoundBlackbox* box);
// The I/Q impulse blanker of the right channel of a real stereo chain: a ring of its own, so the
// channels never share entries, with the times and level of the program's blanker.
CIqImpulseBlanker& BlackBox_RightChannelIqBlanker();
