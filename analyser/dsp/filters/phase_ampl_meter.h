// The phase and amplitude meter: amplitude, exact frequency and phase of one carrier in the
// signal of a chosen tap, block by block, with a frequency resolution set by an averaging time
// of 1 to 300 s. "CW" mode measures a plain carrier with a bank of Goertzel filters around the
// nominal frequency (Hann window); "MSK" mode mixes the signal down, decimates, squares it and
// finds the two spectral lines of the squared MSK signal by FFT. Frequencies come from the
// phase advance of the strongest bin between consecutive blocks; phases are referred to a
// nominal carrier that starts at phase 0 at UTC midnight (time locked to UTC) or at sample 0.
// Measurements run in the sound thread; the interpreter configures and reads the meters.
#pragma once

#include <cstdint>
#include <mutex>

#include "analyser/signal/chunk_info.h"
#include "analyser/dsp/fft/complex_float.h"
#include "analyser/dsp/rate/decimator_stage.h"
#include "analyser/dsp/filters/goertzel.h"

constexpr int32_t PAM_MAGIC = 0x31415926;

// Modes.
constexpr int PAM_MODE_DIRECT = 0;  // the start-up state: measures nothing
constexpr int PAM_MODE_CW = 1;
constexpr int PAM_MODE_MSK = 2;

constexpr int PAM_MAX_DFT = 16384;  // largest FFT (MSK) and bin index
constexpr int PAM_MAX_PEAKS = 10;

// Status codes and the ids of their texts.
constexpr int PAM_STATUS_BAD_RATE = 3;
constexpr int PAM_STATUS_COLLECTING = 4;  // "Collecting data for 1st block", id 295
constexpr int PAM_STATUS_WAITING = 5;     // "Waiting for next block (DFT)", id 1123
constexpr int PAM_TEXT_COLLECTING = 295;
constexpr int PAM_TEXT_WAITING = 1123;

struct T_PhaseAmplPeak {
  double frequency;     // Hz
  double amplitude_db;  // dB
  int32_t bin;
};

// The meter's plain state; a forced Init clears all of it.
struct T_PhaseAmplMeterState {
  int32_t magic;        // PAM_MAGIC when initialised
  int32_t mode;         // PAM_MODE_...
  int32_t decim;        // ratio of the input decimator chain
  double freq_nominal;  // Hz, the carrier to measure
  double avg_time;      // s, 1 ... 300
  double rate;          // Hz the measurement works at (CW: input rate; else input / decim)
  double block_time;    // s, N / rate
  double input_rate;    // Hz, refreshed from every block
  double bandwidth;     // Hz, measuring bandwidth (MSK: 1.5 x the given value)
  int32_t utc_lock;     // 1 when the last block's time was locked to UTC
  double ampl_db;       // dB; -999 after a full initialisation
  double phase;         // rad, accumulated deviation from the nominal frequency
  double abs_phase;     // rad, strongest bin's phase against the nominal carrier (CW)
  double nco_phase;     // rad, mixer phase (MSK)
  T_DecimatorStage decimator[DECIMATOR_MAX_STAGES];
  long double block_tod;       // s, time of day of the current block's centre (CW)
  long double prev_block_tod;  // s, the same for the previous block
  double block_rate;           // Hz, rate belonging to the current block
  int64_t block_index;         // sample index of the current block's centre (CW)
  double freq_measured;        // Hz
  int32_t status_code;         // PAM_STATUS_...
  char status_text[32];
  int32_t status_id;       // PAM_TEXT_... of status_text
  int32_t status_changes;  // counts every change of status_text
  int32_t blocks_done;
  int32_t dft_mode;           // 1 in MSK mode
  float dft_re[PAM_MAX_DFT];  // FFT input block (MSK)
  float dft_im[PAM_MAX_DFT];
  T_ComplexFloat spectrum[PAM_MAX_DFT];  // FFT result, negative frequencies first
  int32_t nbins;                         // bins measured (CW: Goertzel filters; MSK: N)
  T_ComplexFloat bins_cur[PAM_MAX_DFT];
  T_ComplexFloat bins_prev[PAM_MAX_DFT];
  int32_t N;            // block length, samples (after decimation in MSK mode)
  int32_t dft_pos;      // write position in the FFT input block
  int32_t block_count;  // blocks measured since the last change of settings
  T_PhaseAmplPeak peaks[PAM_MAX_PEAKS];
  int32_t npeaks;     // 1 (CW) or 2 (MSK)
  double bin_phase;   // phase output of the last bin measurement, rad
  double freq_start;  // Hz, centre filter (CW); 0 in MSK mode
  double msk_shift;   // Hz, spacing of the two lines of the squared MSK signal
};

struct T_PhaseAmplMeter : T_PhaseAmplMeterState {
  T_PhaseAmplMeter();
  CGoertzel goertzel;
  // Init and ProcessSamples of one meter never run at the same time; the getters take it
  // too, so a reader in another thread sees the values of whole blocks.
  std::mutex lock;
};

// Configures the meter: mode, input rate (Hz), carrier frequency (Hz), bandwidth (Hz; for MSK
// the line spacing, e.g. the bit rate), averaging time (s). The running measurement is kept
// unless something changed beyond the nearly-equal tolerance (1e-4) or force is set. An input
// rate below 1 Hz leaves the measurement as it was with status PAM_STATUS_BAD_RATE.
void PhaseAmplMeter_Init(T_PhaseAmplMeter* meter, int mode, double inputRate, double frequency,
                         double bandwidth, double avgTime, bool force);
bool PhaseAmplMeter_IsValid(T_PhaseAmplMeter* meter);
// Consumes the block's NrSamplePoints samples: re only for a real tap, re and im for an I/Q tap.
void PhaseAmplMeter_ProcessSamples(T_PhaseAmplMeter* meter, const float* re, const float* im,
                                   const T_ChunkInfo* chunkInfo);

// phase and abs_phase in rad; n > 0 brings them into -n pi ... n pi. 0 for an invalid meter.
double PhaseAmplMeter_GetPhase(T_PhaseAmplMeter* meter, int n);
double PhaseAmplMeter_GetAbsPhase(T_PhaseAmplMeter* meter, int n);
double PhaseAmplMeter_GetAmplitude_dB(T_PhaseAmplMeter* meter);  // -9999 for an invalid meter
double PhaseAmplMeter_GetFrequency(T_PhaseAmplMeter* meter);     // 0 for an invalid meter
// Amplitude in dB of bin i; -10000 for an invalid meter or i outside 0 ... min(nbins, 16384) - 1.
double PhaseAmplMeter_GetSpectrumBin(T_PhaseAmplMeter* meter, int i);
