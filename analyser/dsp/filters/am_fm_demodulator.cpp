// The modulator/demodulator modes of the black box and the de-emphasis lowpass.
#include "analyser/dsp/filters/am_fm_demodulator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "analyser/dsp/fft/dsp_maths.h"
#include "analyser/dsp/filters/iir_designer.h"
#include "analyser/dsp/rate/nco.h"

namespace {

constexpr double kTurn = NCO_TABLE_SIZE;  // table units per turn
// Masking stands in for a modulo, which works only while the table size is a power of two.
constexpr int kTableMask = NCO_TABLE_SIZE - 1;
// Reading the cosine three quarters of a turn (24576 entries) ahead gives the sine, since cos(x +
// 270 degrees) = sin(x).
constexpr int kThreeQuarters = 3 * NCO_TABLE_SIZE / 4;
constexpr double kPi = std::numbers::pi;
// Highest lowpass cutoff (fraction of the rate) the filters are designed for: at 0.5 the
// designed poles lie on the unit circle and the filter runs away.
constexpr double kHighestCutoff = 0.49;

struct T_ModeLabels {
  const char* longLabel;
  const char* shortLabel;
};
// Indexed directly by mode, so the rows must stay in the order of the DEMOD_ values.
constexpr T_ModeLabels kModeLabels[DEMOD_MODE_COUNT] = {
    {"Modulator/Demodulator [off]", "OFF"}, {"Ampl Demodulator", "ampl-dem"},
    {"Freq Demodulator", "freq-dem"},       {"Phase Demodulator", "phase-dem"},
    {"Ampl Modulator", "ampl-mod"},         {"Freq Modulator", "freq-mod"},
    {"Phase Modulator", "phase-mod"},       {"Frequency shifter", "FR-shift"},
};

// Brings a phase in table units into [0, 32768). A phase that is not finite (a modulating
// input that is not a number) restarts at 0 rather than indexing outside the table.
double WrapPhase(double p) {
  if (p >= 0.0 && p < kTurn) return p;
  if (!std::isfinite(p)) return 0.0;
  p = std::fmod(p, kTurn);
  if (p < 0.0) p += kTurn;
  // A tiny negative remainder plus 32768 can round to exactly 32768, which is outside the range,
  // so it becomes 0.
  return p < kTurn ? p : 0.0;
}

// Table value at the truncated phase plus an offset in table units.
float TableAt(double phase, int offset = 0) {
  return NcoCosineTable[(static_cast<int>(phase) + offset) & kTableMask];
}

}  // namespace

const char* AmFmDeModulator_ModeLabel(int mode, bool shortLabel) {
  if (mode < 0 || mode >= DEMOD_MODE_COUNT) return nullptr;
  return shortLabel ? kModeLabels[mode].shortLabel : kModeLabels[mode].longLabel;
}

CAmFmDeModulator::CAmFmDeModulator() {
  InitNcoCosineTable();
  lp_i = T_IirDirectForm{};
  lp_q = lp_i;
  FilterBlock_Reset(&bq_i, true);
  bq_q = bq_i;
}

CAmFmDeModulator::~CAmFmDeModulator() = default;

// 1000 Hz at a rate of 8000 Hz gives 4096 units per sample. Without a rate the step is 0 and the
// oscillator stands still.
double CAmFmDeModulator::StepFor(double frequency) const {
  return fs > 0.0 ? frequency * kTurn / fs : 0.0;
}

// Callers advance before they read the table, so the first sample after Init is already one step
// past phase 0.
void CAmFmDeModulator::AdvanceNco() { phase = WrapPhase(phase + phase_inc); }

int CAmFmDeModulator::Init(int newMode, int newOptions, double newFs, double newFc,
                           double newBandwidth, double newFactor, double carrierLevel) {
  InitNcoCosineTable();
  fc = newFc;
  fs = newFs;
  fs_at_init = newFs;
  phase_inc = StepFor(fc);
  phase = 0.0;
  phase2 = 0.0;
  prev_phase_pm = 0.0;
  mode = newMode;
  options = newOptions;
  bandwidth = newBandwidth;
  factor = newFactor;
  carrier = 32767.0 * carrierLevel;
  lp_i = T_IirDirectForm{};
  lp_q = lp_i;

  const double designRate = newFs < 1.0 ? 1.0 : newFs;
  if (mode == DEMOD_FREQ_DEMOD || mode == DEMOD_PHASE_DEMOD) {
    // Mixing a real input with fc also leaves a product near 2 fc, and a cut-off of 1.5 fc lies
    // below it. With fc 1000, bandwidth 0 and a rate of 8000, f is 1500 and g is 0.1875.
    double f = 1.5 * fc;
    if (bandwidth > 1.0 && f > bandwidth) f = bandwidth;
    const double g = std::clamp(f / designRate, 0.005, kHighestCutoff);
    IIR_DesignDirectForm(g, 30, &lp_i);
    IIR_DesignChebyshev(10, g, false, 10.0, &bq_i);
    bq_q = bq_i;
  } else if (mode == DEMOD_FREQ_SHIFTER) {
    // The first mixing step moves the input band 0 ... fs/2 to -fs/4 ... fs/4, so the cut-off is a
    // quarter of the rate whatever the bandwidth.
    IIR_DesignDirectForm(0.25, 34, &lp_i);
  } else {
    // The lower clamp matters for narrow settings: 100 Hz at 8000 Hz is 0.0125, raised to 0.05,
    // which is a cut-off of 400 Hz.
    IIR_DesignDirectForm(std::clamp(bandwidth / designRate, 0.05, kHighestCutoff), 26, &lp_i);
  }
  lp_q = lp_i;
  return 1;
}

int CAmFmDeModulator::Process(const float* inRe, const float* inIm, float* out,
                              const T_ChunkInfo* chunkInfo) {
  if (chunkInfo == nullptr) return 0;
  const int n = static_cast<int>(chunkInfo->NrSamplePoints);
  fs = chunkInfo->PrecSamplingRate;
  // Derived again for each block so that a new rate takes effect while the phase runs on. The
  // filters keep the cut-offs that Init designed.
  phase_inc = StepFor(fc);
  int result = 1;
  switch (mode) {
    case DEMOD_AMPL_DEMOD:
      AmplitudeDemodulate(inRe, out, n, &result);
      break;
    case DEMOD_FREQ_DEMOD:
    case DEMOD_PHASE_DEMOD:
      AngleDemodulate(inRe, inIm, out, n);
      break;
    case DEMOD_AMPL_MOD:
      AmplitudeModulate(inRe, out, n);
      break;
    case DEMOD_FREQ_MOD:
      FrequencyModulate(inRe, out, n);
      break;
    case DEMOD_PHASE_MOD:
      PhaseModulate(inRe, out, n);
      break;
    case DEMOD_FREQ_SHIFTER:
      ShiftFrequency(inRe, out, n, &result);
      break;
    default:
      if (out != inRe && n > 0) std::memmove(out, inRe, sizeof(float) * n);
      break;
  }
  return result;
}

void CAmFmDeModulator::AmplitudeDemodulate(const float* in, float* out, int n, int* result) {
  for (int i = 0; i < n; ++i) out[i] = std::fabs(in[i]);
  if (n > 0) *result = IIR_FilterDirectForm(out, out, n, &lp_i);
}

void CAmFmDeModulator::AngleDemodulate(const float* inRe, const float* inIm, float* out, int n) {
  const bool bypass = (options & DEMOD_OPTION_BYPASS_DISCRIMINATOR) != 0;
  for (int k = 0; k < n; ++k) {
    AdvanceNco();
    const float c = TableAt(phase);
    const float s = -TableAt(phase, kThreeQuarters);
    float i, q;
    if (inIm == nullptr) {
      i = inRe[k] * c;
      q = inRe[k] * s;
    } else {  // (re + j im) * e^(-j phi)
      i = inRe[k] * c - inIm[k] * s;
      q = inRe[k] * s + inIm[k] * c;
    }
    FilterBlock_Float(&i, &i, 1, &bq_i);
    FilterBlock_Float(&q, &q, 1, &bq_q);
    const double theta = SafeAtan2(i, q);

    double d = (theta - prev_phase_fm) / (2.0 * kPi);  // cycles per sample away from fc
    prev_phase_fm = theta;
    // A step across the +-pi seam is brought back to the short way round: from 3.1 to -3.1 rad
    // gives -0.987 turns, corrected to +0.013.
    if (d >= 0.5) {
      d -= 1.0;
    } else if (d <= -0.5) {
      d += 1.0;
    }

    double e = theta - prev_phase_pm;
    prev_phase_pm = theta;
    if (e >= kPi) {
      e -= 2.0 * kPi;
    } else if (e <= -kPi) {
      e += 2.0 * kPi;
    }
    acc_phase += e;
    // Folding at 540 degrees lands near 180, not at the opposite limit, so noise around the fold
    // cannot make the output jump back and forth: 541 becomes 181, and the next fold is far away
    // in either direction.
    if (acc_phase > 3.0 * kPi) {
      acc_phase -= 2.0 * kPi;
    } else if (acc_phase < -3.0 * kPi) {
      acc_phase += 2.0 * kPi;
    }

    if (bypass) {
      out[k] = i;
    } else if (mode == DEMOD_FREQ_DEMOD) {
      out[k] = static_cast<float>(d);
    } else {
      out[k] = static_cast<float>(acc_phase * 180.0 / kPi);
    }
  }
}

void CAmFmDeModulator::AmplitudeModulate(const float* in, float* out, int n) {
  for (int k = 0; k < n; ++k) {
    AdvanceNco();
    // The input adds to the carrier amplitude in sample units, so factor 0 leaves the plain
    // carrier and carrierLevel 0 leaves only the product of input and oscillator.
    out[k] = static_cast<float>((in[k] * factor + carrier) * TableAt(phase));
  }
}

void CAmFmDeModulator::FrequencyModulate(const float* in, float* out, int n) {
  for (int k = 0; k < n; ++k) {
    // One input unit deviates by factor * bandwidth / 2 Hz. With factor 1, bandwidth 2000 and fc
    // 1000, an input of -2 asks for -1000 Hz; the limit at 0 holds the phase instead of running it
    // backwards.
    const double f = std::max(in[k] * factor * bandwidth / 2.0 + fc, 0.0);
    phase = WrapPhase(phase + StepFor(f));
    out[k] = static_cast<float>(TableAt(phase) * carrier);
  }
}

void CAmFmDeModulator::PhaseModulate(const float* in, float* out, int n) {
  const double deviationPerUnit = fs > 0.0 ? factor * kTurn / 2.0 : 0.0;  // factor * pi rad
  for (int k = 0; k < n; ++k) {
    AdvanceNco();
    // The offset goes into a separate variable so that it does not accumulate in the oscillator.
    // Factor 0.5 and input 1 give 8192 units, a shift of 90 degrees.
    const double outputPhase = WrapPhase(phase + in[k] * deviationPerUnit);
    out[k] = static_cast<float>(TableAt(outputPhase) * carrier);
  }
}

// Weaver shifter: down by fs/4 into I/Q, lowpass at fs/4 to drop the image, then up by
// fs/4 + fc with the second oscillator.
void CAmFmDeModulator::ShiftFrequency(const float* in, float* out, int n, int* result) {
  const double rate = fs < 1.0 ? 1.0 : fs;
  int offset2 = 0;
  double inc2 = 0.0;
  // At a rate of 8000 with fc 500, a 1000 Hz tone goes to -1000 Hz and then up by 2500 to 1500 Hz.
  // Its mirror line at -1000 goes to -3000 Hz, beyond the 2000 Hz cut-off, and is dropped.
  NcoPhaseIncrement(-0.25 - fc / rate, &offset2, &inc2);
  for (int k = 0; k < n; ++k) {
    phase = WrapPhase(phase + kTurn / 4.0);
    const float x = in[k];
    float i = x * TableAt(phase);
    float q = -x * TableAt(phase, kThreeQuarters);
    if (IIR_FilterDirectForm(&i, &i, 1, &lp_i) == 0) *result = 0;
    if (IIR_FilterDirectForm(&q, &q, 1, &lp_q) == 0) *result = 0;
    phase2 = WrapPhase(phase2 + inc2);
    out[k] = i * TableAt(phase2) + q * TableAt(phase2, offset2);
  }
}

void LowpassFirstOrder(const float* in, float* out, int count, float* state, double tau,
                       double fs) {
  // An alpha of 1 makes each output equal its input. With fs 1000 and tau 0.01 alpha is 0.001 /
  // 0.011 = 0.0909, so a step from 0 to 1 yields 0.0909, then 0.1736.
  double alpha = 1.0;
  if (fs > 0.0 && tau > 0.0) {
    const double dt = 1.0 / fs;
    alpha = dt / (dt + tau);
  }
  float y = *state;
  for (int k = 0; k < count; ++k) {
    y = static_cast<float>(y + alpha * (in[k] - y));
    out[k] = y;
  }
  *state = y;
}
