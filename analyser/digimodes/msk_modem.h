// C_MSK_Modem: minimum-shift keying (Modulation 11) for a digital-mode channel: continuous-phase
// FSK with a shift of half the symbol rate, as DGPS beacons send it. The transmitter turns the
// channel's characters (or raw bits) into tone steps on the program's cosine table and can key an
// outside transmitter; the receiver has two demodulators chosen by UseDecoderNr: 0, a frequency
// discriminator at about 8 decimated samples per symbol, and 2, a coherent demodulator with one
// phase-locked oscillator per tone. Numbers 1 and 3 receive nothing.
//
// Threads: InitTx, InitRx, Start, Stop and SetNcoFrequency run in the GUI thread, GenerateSamples
// and Receive in the sound thread, always under the channel's lock (the engine takes it).
#pragma once

#include <cstdint>
#include <vector>

#include "analyser/signal/chunk_info.h"
#include "analyser/settings/digimode_config.h"
#include "analyser/digimodes/digimode_plugin_abi.h"
#include "analyser/dsp/fft/complex_float.h"
#include "analyser/dsp/rate/decimating_buffer.h"

constexpr int MSK_LOWPASS_TAPS = 101;
constexpr int MSK_MAX_SAMPLES_PER_SYMBOL = 19;
constexpr int MSK_PREAMBLE_SYMBOLS = 64;   // alternating symbols in front of the data
constexpr int MSK_POSTAMBLE_SYMBOLS = 16;  // alternating symbols behind it

// Transmit symbols of C_MSK_Modem::NextSymbol.
enum {
  MSK_SYM_LOW = 1,   // centre - deviation
  MSK_SYM_HIGH = 2,  // centre + deviation
  MSK_SYM_CENTRE = 3,
  MSK_SYM_PTT_ON = 4,
  MSK_SYM_END = 5,
  MSK_SYM_NO_CHANGE = 7
};

// Keying events for ScheduleKeyingEvent.
enum { MSK_KEY_PTT_ON = 1, MSK_KEY_PTT_OFF = 2, MSK_KEY_CW_ON = 3, MSK_KEY_CW_OFF = 4 };

class C_MSK_Modem {
 public:
  C_MSK_Modem();
  virtual ~C_MSK_Modem();
  C_MSK_Modem(const C_MSK_Modem&) = delete;
  C_MSK_Modem& operator=(const C_MSK_Modem&) = delete;

  // The transmitter for the channel's records: rates, tones around centre (Hz) at symbol_rate.
  // encoding is BitEncoding (bit 1 differential); code set 5 always sends without it.
  void InitTx(T_DigimodeConfig* cfg, T_DigimodeModeBlock* mode_block, T_DigimodeSharedBlock* shared,
              double sample_rate, int modulation, int codeset, int encoding, double centre,
              double symbol_rate);
  // The receiver with demodulator `algorithm`; true when the rates are usable (sample rate at
  // least 1, symbol rate at least 0.1) and the decimating buffer could be set up.
  bool InitRx(T_DigimodeConfig* cfg, T_DigimodeModeBlock* mode_block, T_DigimodeSharedBlock* shared,
              double sample_rate, int modulation, int codeset, int encoding, int algorithm,
              double centre, double symbol_rate);
  // Arms a transmission (preamble first) unless one is under way; 1.
  int Start();
  // Ends a transmission that is starting or sending with the postamble; 1.
  int Stop();
  // n samples of transmit audio into left, and the quadrature into right (special_options 2) when
  // right is not null; 0 before InitTx, else 1.
  int GenerateSamples(float* left, float* right, int n, const T_ChunkInfo* chunk);
  // One received block (left, and right as Q or null); 1 when a demodulator ran.
  int Receive(const float* left, const float* right, const T_ChunkInfo* chunk);
  // Retunes the receiver; demodulator 0 gives the decimating buffer's result, else 1.
  int SetNcoFrequency(double hz);
  // The receive centre as the oscillators track it, Hz.
  double GetFrequency() const;

  // For tests and the tuning display.
  double PhaseStep() const { return phase_step; }
  int SamplesPerSymbol() const { return samples_per_symbol; }
  double DecimatedRate() const { return dec_rate; }
  int LastSymbol() const { return last_symbol; }

 private:
  int Channel() const;
  int NextSymbol();
  int FetchCharacter();
  int Alternate();
  int DataSymbol();
  void ApplySymbol(int symbol, int sampleIndex, const T_ChunkInfo* chunk);
  void ScheduleKey(int event, int sampleIndex, const T_ChunkInfo* chunk);
  void ReceiveNonCoherent(const float* left, const float* right, const T_ChunkInfo* chunk);
  void NonCoherentSample(T_ComplexFloat z);
  void ReceiveCoherent(const float* left, const T_ChunkInfo* chunk);
  void CoherentBoundary();
  void TriggerScope();
  bool ScopeOpen();

  T_DigimodeConfig* cfg = nullptr;
  T_DigimodeModeBlock* mode_block = nullptr;
  T_DigimodeSharedBlock* shared = nullptr;
  int32_t ready = 0;

  // Transmitter.
  double sample_rate = 11025.0;
  double sample_period = 1.0 / 11025.0;  // s
  double symbol_period = 100.0;          // s
  double symbol_clock = 0.0;             // s into the current symbol
  double symbol_rate = 0.0;
  double deviation = 0.0;   // Hz, symbol_rate / 4
  double centre = 1500.0;   // Hz
  double phase_acc = 0.0;   // table steps, 0 .. 32768
  double phase_step = 0.0;  // table steps per sample
  int32_t preamble_left = 0;
  int32_t postamble_left = 0;
  int32_t bits_left = 0;
  int32_t element_bits = 1;
  int32_t shift_state = 0;  // Baudot case
  uint16_t pattern = 0;     // bits still to send, left-aligned
  int32_t last_bit = 0;     // line bit of the last tone: 1 high, 0 low
  int32_t last_symbol = 0;
  int32_t pending_symbol = MSK_SYM_NO_CHANGE;  // -1 when none
  int32_t last_key_event = 0;
  int32_t codeset = 0;
  int32_t encoding = 1;

  // Receiver.
  double rx_sample_rate = 1.0;
  double rx_sample_period = 1.0;
  double rx_symbol_period = 10.0;  // s
  double rx_centre = 1500.0;       // Hz, the receiver's own (the transmitter keeps centre)
  double dec_rate = 1.0;           // decimated samples per second
  double dec_period = 1.0;
  int32_t algorithm = 0;
  int32_t rx_codeset = 0;
  int32_t rx_encoding = 1;
  CSoundDecimatingBuffer decimator;
  float lowpass[MSK_LOWPASS_TAPS] = {};
  T_ComplexFloat lowpass_ring[MSK_LOWPASS_TAPS] = {};
  int lowpass_index = -1;
  float prev_angle = 0.0f;
  float agc_level = 1.0f;
  float last_decision = 0.0f;
  int32_t samples_per_symbol = 1;
  float bit_energy[MSK_MAX_SAMPLES_PER_SYMBOL + 1] = {};
  double bit_clock = 0.0;    // s into the current receive symbol
  int32_t bit_pos = 0;       // bin of the current sample
  int32_t bit_best = 0;      // bin of the highest energy
  int32_t bit_decision = 0;  // bin at which the bit is decided
  bool decided = false;      // the current symbol had its decision
  double utc = 0.0;          // s, time of the current sample
  std::vector<float> work;   // decimated (re, im) pairs of one block

  // Coherent demodulator.
  double omega_mark = 0.0, omega_space = 0.0;  // rad/s
  double phi_mark = 0.0, phi_space = 0.0;      // rad
  double err_mark = 0.0, err_space = 0.0;
  double gain_freq = 0.025;
  double gain_phase = 0.52;
  double i_mark = 0.0, i_space = 0.0, q_mark = 0.0, q_space = 0.0;
  double i_mark_prev = 0.0, i_space_prev = 0.0, q_mark_prev = 0.0, q_space_prev = 0.0;
  double prev_x = 0.0;
  double soft = 0.0;
  double prev_soft = 0.0;
  int32_t diff_bit = 0;
  double prev_cos_diff = 0.0;  // cos(phi_mark - phi_space) at the boundary
};

// The lowpass of the MSK receiver: a Remez design of `taps` coefficients with its pass band up
// to `cutoff` (cycles per sample) into the double and/or float array (either may be null).
// 1, or 0 when the design failed (reported in the message log).
int Digimode_DesignRemezLowpass(double cutoff, int taps, double* coefs, float* coefs_float);

// Puts the MSK modem into the engine's modem hooks (at start-up, before Digimode_Init).
void MskModem_RegisterWithEngine();
