// CAmFmDeModulator: the modulator/demodulator stage of a black box (AM, FM and phase
// demodulation and modulation, and a frequency shifter), and the first-order lowpass that the
// black box uses for de-emphasis. Runs in the sound thread, block by block.
#pragma once

#include <cstdint>

#include "analyser/signal/chunk_info.h"
#include "analyser/dsp/filters/dsp_filter.h"
#include "analyser/dsp/filters/iir_direct_form.h"

// Values of `mode` (the black box's DeModType).
constexpr int DEMOD_OFF = 0;
constexpr int DEMOD_AMPL_DEMOD = 1;
constexpr int DEMOD_FREQ_DEMOD = 2;
constexpr int DEMOD_PHASE_DEMOD = 3;
constexpr int DEMOD_AMPL_MOD = 4;
constexpr int DEMOD_FREQ_MOD = 5;
constexpr int DEMOD_PHASE_MOD = 6;
constexpr int DEMOD_FREQ_SHIFTER = 7;
constexpr int DEMOD_MODE_COUNT = 8;

// Bits of `options` (DeModOptions). Bit 0 ("AFC") is kept for the circuit window and changes
// no output.
constexpr int DEMOD_OPTION_AFC = 0x01;
constexpr int DEMOD_OPTION_BYPASS_DISCRIMINATOR = 0x02;  // output the filtered I instead

// The label of a mode as the black-box menu shows it ("Freq Demodulator"), or with shortLabel
// the short one ("freq-dem"); null for a mode outside 0 ... 7.
const char* AmFmDeModulator_ModeLabel(int mode, bool shortLabel);

class CAmFmDeModulator {
 public:
  CAmFmDeModulator();
  virtual ~CAmFmDeModulator();

  // Stores the settings and designs the filters for the mode; resets the NCO phases, the
  // direct-form filters and the phase demodulator's previous phase. Always 1.
  //   fs: sample rate in Hz; fc: NCO frequency in Hz; bandwidth in Hz; factor: modulation
  //   factor; carrierLevel: carrier amplitude as a fraction of full scale (32767).
  int Init(int mode, int options, double fs, double fc, double bandwidth, double factor,
           double carrierLevel);

  // Processes the block's NrSamplePoints samples from inRe (and inIm for an I/Q block, used by
  // the frequency and phase demodulators only) into out, which may be inRe. The sample rate
  // comes from the block's PrecSamplingRate. 1, or 0 when a direct-form filter met trouble
  // (modes 1 and 7) or no block record is given.
  int Process(const float* inRe, const float* inIm, float* out, const T_ChunkInfo* chunkInfo);

  double fc = 0.0;             // NCO (carrier) frequency, Hz
  double fs = 0.0;             // sample rate of the last block, Hz
  double phase_inc = 0.0;      // NCO step, table units per sample
  double phase = 0.0;          // NCO phase, table units, 0 <= phase < 32768
  int32_t mode = DEMOD_OFF;    // DEMOD_OFF ... DEMOD_FREQ_SHIFTER
  int32_t options = 0;         // DEMOD_OPTION_ bits
  double fs_at_init = 0.0;     // sample rate given to Init, Hz
  double bandwidth = 0.0;      // Hz
  double factor = 0.0;         // modulation factor
  double carrier = 0.0;        // carrier amplitude in sample units
  double phase2 = 0.0;         // second NCO phase of the frequency shifter, table units
  double prev_phase_pm = 0.0;  // phase demodulator's previous discriminator phase, rad
  double acc_phase = 0.0;      // phase demodulator's accumulated phase, rad
  double prev_phase_fm = 0.0;  // frequency demodulator's previous discriminator phase, rad
  T_IirDirectForm lp_i;        // AM demodulator and shifter lowpass, in-phase
  T_IirDirectForm lp_q;        // the same, quadrature
  T_DspFilter bq_i;            // FM/PM demodulator lowpass, in-phase
  T_DspFilter bq_q;            // the same, quadrature

 private:
  double StepFor(double frequency) const;
  void AdvanceNco();
  void AmplitudeDemodulate(const float* in, float* out, int n, int* result);
  void AngleDemodulate(const float* inRe, const float* inIm, float* out, int n);
  void AmplitudeModulate(const float* in, float* out, int n);
  void FrequencyModulate(const float* in, float* out, int n);
  void PhaseModulate(const float* in, float* out, int n);
  void ShiftFrequency(const float* in, float* out, int n, int* result);
};

// y <- y + alpha * (x - y) per sample with alpha = (1/fs) / ((1/fs) + tau); y starts from and is
// written back to *state. in and out may be the same array. A rate that is not above 0 or a
// negative time constant passes the samples unsmoothed.
void LowpassFirstOrder(const float* in, float* out, int count, float* state, double tau, double fs);
