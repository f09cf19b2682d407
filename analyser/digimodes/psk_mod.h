// CPSKMod: the characters of a channel's transmit FIFO as a BPSK (Modulations 4 and 8), QPSK (9)
// or OQPSK (10) signal in the manner of PSK31: Varicode characters, idle phase reversals, a
// preamble of reversals, a postamble of steady carrier, three keying shapes. Runs in the sound
// thread under the channel lock; Init (GUI thread, same lock) is the only place that allocates.
#pragma once

#include <cstdint>
#include <vector>

#include "analyser/signal/chunk_info.h"
#include "analyser/settings/digimode_config.h"
#include "analyser/digimodes/digimode_plugin_abi.h"
#include "analyser/digimodes/psk_shapes.h"

constexpr int PSK_PREAMBLE_MAX = 100;  // idle symbols of the longest preamble
constexpr int PSK_POSTAMBLE_LEN = 32;  // symbols of steady carrier
constexpr int PSK_OQPSK_DELAY_MAX = 11100;

class CPSKMod {
 public:
  CPSKMod();
  virtual ~CPSKMod() = default;

  // Prepares the modulator for the channel's records at these rates.
  void Init(T_DigimodeConfig* cfg, T_DigimodeModeBlock* mode_block, T_DigimodeSharedBlock* shared,
            double sample_rate, double symbol_rate);
  // Retunes the carrier: hz times the mode block's tx_freq_multiplier (when above 0).
  void SetFrequency(double hz);
  // Arms a transmission (tx_progress 0 or 1 to 2, or to 3 without a preamble); 1, else 0.
  int Start();
  // Ends a transmission (tx_progress 2 or 3 to 5, or to 6 without a postamble); 1, else 0.
  int Stop();
  // True when the preamble or postamble is well under way or the data has been idle for half a
  // second.
  bool IsIdle() const;
  // n samples to left and, when right is not null, the auxiliary output (special_options) to it.
  void GenerateSamples(float* left, float* right, int n, const T_ChunkInfo* chunk);

  // Samples of a keying transition and the amplitude of each component (set by GenerateSamples).
  int ShapeLength() const { return shape_len; }
  double Amplitude() const { return amplitude; }

 private:
  int Channel() const;
  int NextChar();
  int BpskSymbol();
  int QpskSymbol();
  int NextQpskBit(int* special);
  int LoadCharacter(int ch);
  void NextSymbol();
  float AuxSample(double offset, float si, float delayedQ, int k) const;

  int pos = 0;                                    // index into preamble or postamble
  int32_t preamble[PSK_PREAMBLE_MAX + 1] = {};    // -3 entries, ended by a 0
  int32_t postamble[PSK_POSTAMBLE_LEN + 1] = {};  // -2 entries, ended by a 0
  int idle_count = 0;                             // idle symbols in a row while sending data
  T_DigimodeConfig* cfg = nullptr;
  T_DigimodeModeBlock* mode_block = nullptr;
  T_DigimodeSharedBlock* shared = nullptr;
  double sample_rate = 1.0;
  double symbol_rate = 31.25;
  double phase = 0.0;            // radians
  double amplitude = 0.0;        // per component
  double sample_period = 1.0;    // s
  double symbol_time = 0.0;      // s into the current symbol
  double symbol_period = 0.032;  // s
  double phase_inc = 0.0;        // radians per sample
  const double two_pi;
  const double half_pi;
  int shape_len = 1;     // samples of a keying transition
  int shape_index = 0;   // sample index within the current symbol
  int differential = 1;  // 1: symbols are phase changes
  int modulation = 8;
  const float* shape_i = nullptr;  // in-phase curve of the current symbol
  const float* shape_q = nullptr;  // quadrature curve
  float slow_phase_old = 0.0f;     // radians, slow phase transition
  float slow_phase_new = 0.0f;
  uint8_t phase_state = PSK_SILENT;
  uint8_t last_symbol = PSK_SILENT;
  uint8_t aux_state = PSK_SILENT;  // phase state in the middle of the symbol
  int aux_marked = 0;              // aux_state was sampled in this symbol
  uint16_t bit_reg = 0;            // Varicode bits being sent
  uint16_t qpsk_reg = 0;           // the QPSK encoder's shift register
  int extra_zero = 0;              // one more 0 bit is due after a character
  int oqpsk_delay_len = 0;         // half a symbol in samples
  int oqpsk_delay_pos = 0;
  std::vector<float> oqpsk_delay;  // the Q curve, delayed by half a symbol
  CPskShapes shapes;               // this modulator's own curves
};
