// CPSKDet: the PSK detector of a digital-mode channel for BPSK (Modulation 8), QPSK (9) and
// OQPSK (10). It mixes the received audio to complex baseband at the receive frequency,
// decimates it to about 20 samples per symbol, filters it with a wide and a narrow lowpass,
// keeps the level with an AGC, recovers the symbol clock from the filtered energy, decides the
// bits differentially (a four-symbol coherent search for BPSK, a Viterbi decoder for QPSK),
// measures the phase error for the AFC and a signal quality for the squelch, decodes Varicode
// and feeds the tuning scope. Runs in the sound thread under the channel lock.
#pragma once

#include <cstdint>
#include <vector>

#include "analyser/signal/chunk_info.h"
#include "analyser/digimodes/bit_receiver.h"
#include "analyser/settings/digimode_config.h"
#include "analyser/digimodes/digimode_plugin_abi.h"
#include "analyser/digimodes/psk_viterbi.h"
#include "analyser/dsp/fft/complex_float.h"
#include "analyser/dsp/rate/decimating_buffer.h"

constexpr int PSK_MAX_SAMPLES_PER_SYMBOL = 612;
constexpr int PSK_OQPSK_RING = 100;

class CPSKDet {
 public:
  CPSKDet();
  virtual ~CPSKDet();
  CPSKDet(const CPSKDet&) = delete;
  CPSKDet& operator=(const CPSKDet&) = delete;

  // Prepares the detector for the channel's records at this input rate; true when the
  // decimating buffer could be set up.
  bool Init(T_DigimodeConfig* cfg, T_DigimodeModeBlock* mode_block, T_DigimodeSharedBlock* shared,
            double sample_rate);
  // One block of the chunk's sample count: left, and right as Q for a complex input (else
  // null). Gives the new receive frequency (Hz).
  double Process(const float* left, const float* right, const T_ChunkInfo* chunk,
                 double rx_frequency);
  // Decimated samples per second; 0 before Init.
  double GetDecimatedRate() const;
  // Taps of each lowpass (79 fixed or 199 designed).
  int Taps() const { return static_cast<int>(wide_coefs.size()); }
  // Symbols per second it was set up for.
  double SymbolRate() const { return 1.0 / symbol_period; }
  // Input samples per decimated sample.
  int DecimationRatio() { return decimator.GetDecimationRatio(); }
  // Decimated samples per symbol.
  int SamplesPerSymbol() const { return samples_per_symbol; }

 private:
  int Channel() const;
  void ProcessSample(T_ComplexFloat z);
  bool SymbolClock();
  void OnDecision();
  void MeasureQuality(double theta);
  int BpskBit() const;
  int QpskBit();
  void DeliverBit(int bit);
  void RecordScope();
  bool EnsureOutput(int floats);

  T_DigimodeConfig* cfg = nullptr;
  T_DigimodeModeBlock* mode_block = nullptr;
  T_DigimodeSharedBlock* shared = nullptr;
  int ready = 0;
  double sample_rate = 1.0;
  double sample_period = 1.0;
  double dec_period = 0.0;       // s per decimated sample
  double symbol_period = 0.032;  // s
  double symbol_clock = 0.0;     // s into the current symbol
  int samples_per_symbol = 1;    // decimated, at most 612
  int half_symbol = 0;           // decimated samples in half a symbol
  CSoundDecimatingBuffer decimator;
  std::vector<float> wide_coefs;
  std::vector<float> narrow_coefs;
  std::vector<T_ComplexFloat> wide_ring;  // past decimated samples of each filter
  std::vector<T_ComplexFloat> narrow_ring;
  int wide_index = 0;
  int narrow_index = 0;
  double wide_i = 0.0, wide_q = 0.0, narrow_i = 0.0, narrow_q = 0.0;
  double agc_level = 0.0;
  double energy[PSK_MAX_SAMPLES_PER_SYMBOL] = {};  // smoothed narrow energy at each position
  int sample_pos = 0;
  int decision_pos = 0;
  int best_pos = 5;
  double history_i[4] = {};  // narrow outputs at the last four decisions, newest first
  double history_q[4] = {};
  T_ComplexFloat oqpsk_ring[PSK_OQPSK_RING] = {};
  int oqpsk_pos = 0;
  double afc_error = 0.0;  // phase error x 0.08 of the last decision
  double afc_sum = 0.0;
  int afc_count = 0;
  double last_rx_frequency = 1000.0;
  double quality_error = 0.4;
  int run_reversal = 0;
  int run_steady = 0;
  CPskViterbi viterbi;
  double symbol_metrics[4] = {};
  T_VaricodeDecoder varicode;
  double time_sum = 0.0;  // s of decimated samples processed
  int modulation = 8;
  float* output = nullptr;  // decimated (re, im) pairs; tracked heap block "PSK_Det"
  int output_floats = 0;
};
