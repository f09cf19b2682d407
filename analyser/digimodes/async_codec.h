// CAsyncCoDec: start/stop-framed characters (RTTY, serial ASCII) from soft samples, one value per
// audio sample, above 0 meaning 1 ("mark"). It hunts for the start bit (and drops one whose first
// half is not at the start level), integrates each bit over
// one bit period, checks the parity, waits for the middle of the stop bit and puts the character
// into the channel's receive FIFO, translating Baudot letters and figures on the way. Bit timing
// follows the sample count, across blocks. It decodes the raw input of Modulation 0 and the soft
// bits of the filter-based FSK demodulator (Digimode_DemodulateFsk) of Modulation 5. Runs in the
// sound thread under the channel lock.
#pragma once

#include <cstdint>

#include "analyser/signal/chunk_info.h"
#include "analyser/settings/digimode_config.h"
#include "analyser/digimodes/digimode_plugin_abi.h"

// The receive FIFO's code for a letters or figures shift.
constexpr int ASYNC_BAUDOT_SHIFT_CODE = 2302;
constexpr int ASYNC_PARITY_ERROR = 0x2000;

// States of the decoder.
enum {
  ASYNC_HUNT = 0,
  ASYNC_START_BIT = 1,
  ASYNC_DATA_BITS = 2,
  ASYNC_PARITY_BIT = 3,
  ASYNC_STOP_BIT = 4
};

class CAsyncCoDec {
 public:
  CAsyncCoDec() = default;
  virtual ~CAsyncCoDec() = default;

  // start_bit: 0 none, 1 below 0 (idle line above 0), 2 above 0. parity: 0 none, 1 even, 2 odd,
  // other values unchecked. stop_bits 0: none, else one is waited for. Data bits are limited to
  // 1..12, below the parity-error mark.
  void Init(T_DigimodeConfig* cfg, T_DigimodeModeBlock* mode_block, T_DigimodeSharedBlock* shared,
            double sample_rate, double symbol_rate, int codeset, int start_bit, int data_bits,
            int parity, int stop_bits, int msb_first);
  // One block of the chunk's sample count; a block of more than one value per point is ignored.
  void DecodeSamples(const float* samples, const T_ChunkInfo* chunk);
  // Index within the last block of the sample at which a start bit was found; -1 when none.
  int GetStartIndex() const { return start_index; }
  // No start bit is looked for during the next bit period: the demodulator in front has just
  // started or been retuned, and its filters' first output is no signal.
  void Settle() { settle_time = bit_period; }
  void DeliverChar(int code);
  // A Baudot code into its character in the current case; the shift codes change the case and
  // give ASYNC_BAUDOT_SHIFT_CODE; the flags 0x6000 of the code are kept.
  int TranslateBaudot(int code);

  int State() const { return state; }

 private:
  void Step(float v, int j);
  void StartCharacter(int j);
  bool BitEnds();
  // True in the middle of the start bit when its first half was not at the start level: a dip
  // of the line (noise, a demodulator's ripple) is no start bit, and taking one would frame
  // every following character of a gapless stream one bit early.
  bool FalseStart() const;
  void TakeDataBit();
  void TakeParityBit();
  void StopBit(float v);

  double sample_period = 1.0 / 11025.0;
  double bit_period = 0.02;
  int32_t codeset = 0;
  int32_t start_bit = 1;
  int32_t data_bits = 8;
  int32_t parity = 0;
  int32_t stop_bits = 1;
  int32_t msb_first = 0;
  T_DigimodeConfig* cfg = nullptr;
  T_DigimodeModeBlock* mode_block = nullptr;
  T_DigimodeSharedBlock* shared = nullptr;
  int32_t baudot_shift = 0;
  int32_t state = ASYNC_HUNT;
  int32_t bit_count = 0;
  int32_t char_reg = -1;
  double time_acc = 0.0;
  double integrator = 0.0;
  int32_t start_index = -1;
  double settle_time = 0.0;  // seconds left before a start bit may be taken
};

// The filter-based FSK demodulator: mark and space band-pass filters around the receive centre
// (plus and minus f_shift / 2), their rectified difference smoothed into soft bits for the
// channel's codec, and the tuning scope's pictures.
void Digimode_DemodulateFsk(int channel, const float* samples, const T_ChunkInfo* chunk);

// Puts the codec and the FSK demodulator into the engine's modem hooks (at start-up).
void AsyncCoDec_RegisterWithEngine();
