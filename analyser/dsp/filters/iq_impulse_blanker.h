// The I/Q impulse blanker of the chain's first stage: every sample whose magnitude (of the I/Q
// pair, or of the single channel of a real block) exceeds an absolute level is zeroed with a
// number of samples before and after it. To reach samples before the trigger the output is
// delayed by two blocks. The program has one, used by the first pair of black boxes, which set
// its parameters from the first black box's settings.
#pragma once

#include <atomic>
#include <mutex>

#include "analyser/dsp/fft/complex_float.h"

constexpr int IQB_CHANNEL_REAL = -1;  // a real single-channel block
constexpr int IQB_CHANNEL_I = 0;      // the in-phase part of an I/Q block (call this first)
constexpr int IQB_CHANNEL_Q = 1;      // the quadrature part of the same block
constexpr int IQB_MIN_RING = 8192;    // ring entries at start-up: blocks of up to 2730 points

class CIqImpulseBlanker {
 public:
  CIqImpulseBlanker();
  ~CIqImpulseBlanker();
  CIqImpulseBlanker(const CIqImpulseBlanker&) = delete;
  CIqImpulseBlanker& operator=(const CIqImpulseBlanker&) = delete;

  // --- set-up (any thread; takes effect between two blocks) ---

  // Makes the ring hold at least three blocks of maxPoints, so that a block never overwrites
  // the stretch still to be read out. A new ring starts cleared. 1, or 0 when it could not be
  // allocated (the old ring stays in use).
  int SetMaxBlockSize(int maxPoints);

  // --- sound thread ---

  // Stores n samples of in as one channel of the ring and puts into out (which may be in) the
  // same channel of the n entries written two blocks earlier. For an I/Q block the I call comes
  // first; the Q call (or the call of a real block) then blanks the new entries and advances
  // the ring. 1; 0 when the ring cannot take the block (no ring, n above a third of it) or the
  // channel is unknown: the samples then pass undelayed and unblanked.
  int ProcessIQ(int channel, double fs, const float* in, float* out, int n);

  // Zeroes the ring entries from ... to-1 (modulo the ring) and counts those that were not
  // already zero as blanked.
  void ClearRange(int from, int to);

  // Ring entries, a power of two.
  int GetRingSize();

  // --- parameters and statistic (any thread; pcnt is the interpreter's enb.pcnt) ---

  std::atomic<double> tv{0.0005};  // seconds zeroed before a trigger
  std::atomic<double> tn{0.0005};  // seconds zeroed after a trigger
  std::atomic<double> tl{1500.0};  // trigger magnitude in sample units
  std::atomic<double> pcnt{0.0};   // percent of samples zeroed over the last second or so

 private:
  void ClearRangeLocked(int from, int to);
  void BlankNewEntries(bool complexBlock, int w, int n, int pre, int post);
  void UpdateStatistic(double fs, int n);

  std::mutex m_lock;                 // between the sound thread and set-up
  T_ComplexFloat* m_ring = nullptr;  // tracked heap "IqbRing"
  int m_mask = 0;                    // ring entries - 1
  int m_writeIndex = 0;              // where the next block is written
  int m_countdown = 0;               // samples still to be zeroed after the last trigger
  int m_total = 0;                   // samples seen since the last statistic
  int m_blanked = 0;                 // samples zeroed since the last statistic
};

// The program's one blanker (the chain's first stage).
CIqImpulseBlanker& IqImpulseBlanker();

// The program's blanker as the black boxes call it.
int NoiseBlanker_ProcessIQ(int channel, double fs, const float* in, float* out, int n);
void NoiseBlanker_ClearRange(int from, int to);
