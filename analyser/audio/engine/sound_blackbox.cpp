// The chain's DSP black box.
#include "analyser/audio/engine/sound_blackbox.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "analyser/common/error_history.h"
#include "analyser/common/tracked_heap.h"
#include "analyser/dsp/filters/bandpass_designer.h"
#include "analyser/dsp/filters/iq_impulse_blanker.h"

namespace {

// Runs a block of samples through the enabled stages of a box in a fixed order, each stage working
// on the result of the one before. The init function derives filters, blankers and the delay ring
// from the configuration and the sampling rate, and the process function then runs once per block.
// Filter states, envelope, averages and ring live in the box, so the signal continues smoothly
// from block to block. The delay stage needs the ring that init allocates; without it processing
// ends with an error.
constexpr int kFirstBlackBox = 55;  // the component number of black box 0

void InitDelayLine(tSoundBlackbox* box, double rate) {
  int length = 0;
  if ((box->Config.CompType & BLACKBOX_DELAY) != 0) {
    // Adding 0.5 rounds to the nearest sample: 0.01 s at 11025 Hz is 110.25, which gives 110.
    length = static_cast<int>(rate * box->Config.DelaySeconds + 0.5);
    if (length < 0) length = 0;
  }
  // A ring of another length is dropped and allocated anew below; an unchanged length keeps the
  // ring and its contents.
  if (length != box->DelayLength) BlackBox_Free(box);
  if (box->DelayRing == nullptr && length > 0) {
    box->DelayRing =
        static_cast<float*>(UTL_NamedMalloc("SndBoxQ", length * static_cast<int>(sizeof(float))));
    if (box->DelayRing != nullptr)
      std::memset(box->DelayRing, 0, static_cast<size_t>(length) * sizeof(float));
  }
  // After a failed allocation the length is 0, so the length never describes a ring that is not
  // there, and the next init tries again.
  box->DelayLength = box->DelayRing != nullptr ? length : 0;
  box->DelayIndex = 0;
}

void InitNoiseBlanker(tSoundBlackbox* box, double rate) {
  const T_BlackboxConfig& c = box->Config;
  CNoiseBlanker& nb = box->NoiseBlanker;
  nb.Init(1, rate);
  nb.SetRampTime(static_cast<float>(c.NbRampTime));
  nb.SetTriggerLevel_dB(static_cast<float>(c.NbTrigLevel));
  nb.SetAvrgDetTimeConst(static_cast<float>(c.NbAvrgDetTimeConst));
  nb.SetAvrgDetFallTimeConst(static_cast<float>(c.NbAvrgDetFallTimeConst));
  nb.SetPreTriggerTime(static_cast<float>(c.NbPreTriggerTime));
  nb.SetPostTriggerTime(static_cast<float>(c.NbPostTriggerTime));
}

// The first black box's blanker times and level are also those of the I/Q impulse blanker that
// the first stage shares (the interpreter's enb.tv, enb.tn and enb.tl write them).
void InitIqBlanker(const tSoundBlackbox* box) {
  if (box->ComponentNumber != kFirstBlackBox) return;
  const T_BlackboxConfig& c = box->Config;
  CIqImpulseBlanker& blanker = IqImpulseBlanker();
  blanker.tv.store(c.NbPreTriggerTime);
  blanker.tn.store(c.NbPostTriggerTime);
  blanker.tl.store(c.EVE_NB_TrigLevel);
}

// A complex block goes through the program's blanker (I, then Q); a real channel through the
// program's blanker, or the right channel's own one in a stereo chain.
void IqBlank(const tSoundBlackbox* box, double rate, const float* in, float* out, int n) {
  if (box->IqBlankerChannel != IQB_CHANNEL_REAL || box->ComponentNumber == kFirstBlackBox) {
    NoiseBlanker_ProcessIQ(box->IqBlankerChannel, rate, in, out, n);
    return;
  }
  const CIqImpulseBlanker& first = IqImpulseBlanker();
  CIqImpulseBlanker& right = BlackBox_RightChannelIqBlanker();
  // Copied for each block, so a change to the program's blanker reaches the right channel with its
  // next block.
  right.tv.store(first.tv.load());
  right.tn.store(first.tn.load());
  right.tl.store(first.tl.load());
  right.ProcessIQ(IQB_CHANNEL_REAL, rate, in, out, n);
}

// The adder or multiplier of the own (src) and the other channel.
void AddOrMultiply(const float* src, const float* other, float* dst, int n,
                   const T_BlackboxConfig& c, const T_ChunkInfo* ci) {
  const float a = static_cast<float>(c.AdderInputGainA);
  const float b = static_cast<float>(c.AdderInputGainB);
  if (c.AdderMultiplierMode == 1) {
    for (int i = 0; i < n; ++i) dst[i] = a * src[i] + b * other[i];
    return;
  }
  double g = c.AdderInputGainA * c.AdderInputGainB;
  // Keeps a product within the range of its factors: with a full scale of 32768 and unit gains,
  // two full-scale samples give 32768 again, not its square. Signals scaled to 1.0 need no
  // division.
  if (ci->FullScaleValue > 1.0) g /= ci->FullScaleValue;
  const float gf = static_cast<float>(g);
  for (int i = 0; i < n; ++i) dst[i] = gf * src[i] * other[i];
}

// Tracks the mean with a first-order lowpass and subtracts it if rejection is on; with measuring
// alone the samples pass unchanged and just the estimate moves. The coefficient equals 1 / (1 +
// rate * time constant), so 0.1 s at 48000 Hz gives 1/4801 per sample.
void RejectDc(const float* src, float* dst, int n, tSoundBlackbox* box, double rate) {
  const double dt = 1.0 / rate;
  const float k = static_cast<float>(dt / (dt + box->Config.DCRejectTimeConst));
  const bool subtract = (box->Config.CompType & BLACKBOX_DC_REJECT) != 0;
  float dc = box->DcEstimate;
  for (int i = 0; i < n; ++i) {
    const float x = src[i];
    dc += k * (x - dc);
    dst[i] = subtract ? x - dc : x;
  }
  box->DcEstimate = dc;
}

void Delay(const float* src, float* dst, int n, tSoundBlackbox* box) {
  const T_BlackboxConfig& c = box->Config;
  const float in = static_cast<float>(c.InputGain);
  const float fb = static_cast<float>(c.FeedbackGain);
  const float bypass = static_cast<float>(c.BypassGain);
  int w = box->DelayIndex;
  for (int i = 0; i < n; ++i) {
    const float x = src[i];
    // The slot at w was written DelayLength samples ago, so it must be read before it is
    // overwritten. With an input gain of 1 and a feedback gain of 0.5, a single pulse returns as
    // 1, 0.5, 0.25 and so on, one ring length apart. The caller makes sure that the ring exists
    // and its length is above 0.
    const float h = box->DelayRing[w];
    box->DelayRing[w] = in * x + fb * h;
    dst[i] = h + bypass * x;
    if (++w >= box->DelayLength) w = 0;
  }
  box->DelayIndex = w;
}

void ChirpBlock(const float* src, const float* other, float* dst, float* dstQ, int n,
                tSoundBlackbox* box) {
  const bool complex = (box->Config.CompType & BLACKBOX_COMPLEX) != 0;
  // Bit 0 of the options selects the alternative mode: the complex result in place of |y|.
  box->Chirp.magnitude_out = (box->Config.ChirpFilterOpt & 1) != 0 ? 0 : 1;
  for (int i = 0; i < n; ++i) {
    float out = 0.0f, outQ = 0.0f;
    // Without a complex chain or a second channel the imaginary input is 0.
    box->Chirp.Process(src[i], complex && other != nullptr ? other[i] : 0.0f, &out, &outQ);
    dst[i] = out;
    if (complex && dstQ != nullptr) dstQ[i] = outQ;
  }
}

}  // namespace

tSoundBlackbox::~tSoundBlackbox() { BlackBox_Free(this); }

void BlackBox_Free(tSoundBlackbox* box) {
  UTL_free(box->DelayRing);
  box->DelayRing = nullptr;
  box->DelayLength = 0;
  box->DelayIndex = 0;
}

int BlackBox_Init(tSoundBlackbox* box, double rate) {
  const T_BlackboxConfig& c = box->Config;
  box->OutputRangeLow = 0.0;
  box->OutputRangeHigh = rate / 2.0;
  // This demodulator type gets a range that includes negative frequencies: at 48000 Hz it runs
  // from -24000 to 24000 instead of from 0.
  if (c.DeModType == 7 && (c.CompType & BLACKBOX_DEMODULATOR) != 0)
    box->OutputRangeLow = -rate / 2.0;
  InitDelayLine(box, rate);
  DesignBandpassResonators(c.BandpassFC, c.BandpassBW, rate, c.BandpassRespType, &box->Bandpass);
  box->Demodulator.Init(c.DeModType, c.DeModOptions, rate, c.DeModFC, c.DeModBW, c.DeModFact,
                        c.DeModCarr);
  InitNoiseBlanker(box, rate);
  InitIqBlanker(box);
  if ((c.CompType & BLACKBOX_HUM_FILTER) != 0) {
    // The last argument is the period of the hum frequency: 60 gives about 0.0167, and a frequency
    // of zero or below falls back to 0.02, the period of 50 Hz.
    box->Hum.Init(rate, c.HumFiltTrackAlgo, c.HumFiltStages, c.HumFiltTrkCycle, c.HumFiltEndStop,
                  c.HumFiltSlewRate, c.HumFiltFC > 0.0 ? 1.0 / c.HumFiltFC : 0.02);
  } else {
    box->Hum.Stop();
  }
  if ((c.CompType & BLACKBOX_CHIRP) != 0)
    box->Chirp.Init(rate, c.ChirpRate, c.ChirpStartFreq, c.ChirpLength);
  return 1;
}

bool BlackBox_IsUsed(const tSoundBlackbox* box) {
  // The AGC and the adder or multiplier are switched by modes of their own, not by bits of
  // CompType, so all three values count.
  return box->Config.CompType != 0 || box->Config.AGCMode != 0 ||
         box->Config.AdderMultiplierMode != 0;
}

// Clips at the lower of two thresholds, one relative to 1.0 and one relative to the long-term
// average. At -6 dB the first is about 0.5; at +6 dB with an average of 0.1 the second is about
// 0.2 and wins, reported as 'B'. The average comes from earlier blocks, with 0.5 standing in until
// there is one.
void BlackBox_Limit(float* data, int n, tSoundBlackbox* box) {
  const T_BlackboxConfig& c = box->Config;
  const double tFS = std::pow(10.0, c.Limiter_dB_above_FS / 20.0);
  double avg = box->LimiterHistory[BLACKBOX_LIMITER_HISTORY - 1];
  if (!(avg > 0.0)) avg = 0.5;
  const double tAV = std::pow(10.0, c.Limiter_dB_above_AVRG / 20.0) * avg;
  const double t = std::min(tFS, tAV);
  box->LimiterThreshold.store(tFS < tAV ? 'A' : 'B');
  const float tf = static_cast<float>(t);
  bool clipped = false;
  double peak = 0.0, sum = 0.0;
  for (int i = 0; i < n; ++i) {
    const float x = data[i];
    peak = std::max(peak, static_cast<double>(x));
    // The small addend keeps the sum positive even in silence, so the history counts as started
    // after the first block that has samples. The level is taken before clipping.
    sum += static_cast<double>(x) * x + 1e-10;
    const float y = std::clamp(x, -tf, tf);
    if (y != x) clipped = true;
    data[i] = y;  // the sign is kept
  }
  box->LimiterClipping.store(clipped ? 'C' : '?');
  // Twice the mean square under the root gives the peak of a sine: an amplitude of 0.8 has a mean
  // square of 0.32 and yields 0.8.
  const double rms = n > 0 ? std::sqrt(2.0 * sum / n) : 0.0;
  if (t > 0.0 && peak > 0.0) box->LimiterMargin_dB.store(20.0 * std::log10(t / peak));
  double* h = box->LimiterHistory;
  if (h[0] > 0.0) {
    double input = rms;
    for (int j = 0; j < BLACKBOX_LIMITER_HISTORY; ++j) {
      // Each stage smooths the output of the stage before it, and the last one supplies the
      // average. The step is taken per block, not per sample, so the averaging time grows with the
      // block length.
      h[j] = 0.9997 * h[j] + 0.0003 * input;
      input = h[j];
    }
  } else {
    std::fill(h, h + BLACKBOX_LIMITER_HISTORY, rms);
  }
}

void BlackBox_Agc(const float* in, float* out, const T_ChunkInfo* ci, tSoundBlackbox* box) {
  const T_BlackboxConfig& c = box->Config;
  double a = 0.02, d = 0.0001;
  switch (c.AGCMode) {
    case 1:
      a = 0.2, d = 0.01;
      break;
    case 2:
      a = 0.1, d = 0.001;
      break;
    case 4:
      a = 0.2 * c.AGCCustomAttack, d = 0.2 * c.AGCCustomDecay;
      break;
    default:
      break;
  }
  double factor = 0.0;
  if (ci->PrecSamplingRate > 0.0) {
    // The attack and decay coefficients apply to 11025 Hz; at 44100 Hz the factor is 0.25 and an
    // attack of 0.2 becomes 0.05, which keeps the timing about equal. A factor of 0 freezes the
    // envelope.
    factor = 11025.0 / ci->PrecSamplingRate;
  } else {
    ErrorHistory_AddMessage(ERROR_LEVEL_ERROR, 0, -1.0,
                            "SoundThd: Illegal chunk info (PrecSamplingRate=0)");
  }
  a *= factor;
  d *= factor;
  const double gMin = std::pow(10.0, c.AGCMinGain / 20.0);
  const double gMax = std::pow(10.0, c.AGCMaxGain / 20.0);
  const double target = std::pow(10.0, c.AGCTargetLevel / 20.0);
  double e = box->AgcEnvelope;
  double gain = gMax;
  const int n = static_cast<int>(ci->NrSamplePoints);
  for (int i = 0; i < n; ++i) {
    const double x = in[i];
    const double m = std::fabs(x);
    // The envelope rises with the attack coefficient and falls with the decay coefficient.
    e = m > e ? a * m + (1.0 - a) * e : d * m + (1.0 - d) * e;
    // A target of -20 dB is 0.1, so an envelope of 0.5 gives a gain of 0.2. Near silence the
    // maximum gain applies, which also avoids a division by zero. The clamp needs a minimum gain
    // no larger than the maximum.
    gain = e > 1e-10 ? target / e : gMax;
    gain = std::clamp(gain, gMin, gMax);
    out[i] = static_cast<float>(gain * x);
  }
  box->AgcEnvelope = e;
  if (n > 0) box->AgcGain_dB.store(20.0 * std::log10(gain));
}

int BlackBox_Process(const float* in, const float* other, float* out, float* outQ,
                     const T_ChunkInfo* ci, tSoundBlackbox* box, bool chained) {
  const double rate = ci->PrecSamplingRate;
  // Written as a negation so that a NaN rate is refused too.
  if (!(rate > 1.0)) return BLACKBOX_ERROR;
  const T_BlackboxConfig& c = box->Config;
  const int n = static_cast<int>(ci->NrSamplePoints);
  const uint32_t t = static_cast<uint32_t>(c.CompType);
  const float* src = in;
  bool wrote = false;
  // Each step reads the input until an earlier step has written the output.
  const auto step = [&]() -> const float* { return wrote ? out : src; };
  if (c.AdderMultiplierMode != 0 && chained && other != nullptr) {
    AddOrMultiply(step(), other, out, n, c, ci);
    wrote = true;
  }
  if ((t & BLACKBOX_BANDPASS) != 0) {
    FilterBlock_Float(step(), out, n, &box->Bandpass);
    wrote = true;
  }
  if ((t & BLACKBOX_LIMITER) != 0) {
    // The limiter works in place, so the input has to be in the output buffer first.
    if (!wrote) std::memcpy(out, src, static_cast<size_t>(n) * sizeof(float));
    BlackBox_Limit(out, n, box);
    wrote = true;
  }
  if ((t & BLACKBOX_NOISE_BLANKER) != 0) {
    box->NoiseBlanker.Process(step(), out, ci);
    wrote = true;
  }
  if ((t & BLACKBOX_IQ_BLANKER) != 0 &&
      (box->ComponentNumber == kFirstBlackBox || box->ComponentNumber == kFirstBlackBox + 1)) {
    // Boxes other than the first two ignore this bit.
    IqBlank(box, rate, step(), out, n);
    wrote = true;
  }
  if ((t & (BLACKBOX_DC_REJECT | BLACKBOX_DC_MEASURE)) != 0) {
    RejectDc(step(), out, n, box, rate);
    wrote = true;
  }
  if ((t & BLACKBOX_DELAY) != 0) {
    if (box->DelayRing == nullptr || box->DelayLength <= 0) return BLACKBOX_ERROR;
    Delay(step(), out, n, box);
    wrote = true;
  }
  if ((t & BLACKBOX_DEMODULATOR) != 0 && c.DeModType != 0) {
    const float* q = (t & BLACKBOX_COMPLEX) != 0 ? other : nullptr;
    if (box->Demodulator.Process(step(), q, out, ci) == 0) return BLACKBOX_ERROR;
    wrote = true;
  }
  if ((t & BLACKBOX_DEEMPHASIS) != 0) {
    LowpassFirstOrder(step(), out, n, &box->DeemphasisState, c.DeemphTimeConst, rate);
    wrote = true;
  }
  if ((t & BLACKBOX_HUM_FILTER) != 0) {
    box->Hum.UpdateSampleRate(rate);
    // If the filter returns 0, the flag stays as it was and the next step reads the same source as
    // this one did.
    if (box->Hum.Process(step(), out, n) != 0) wrote = true;
  }
  if (c.AGCMode != 0) {
    BlackBox_Agc(step(), out, ci, box);
    wrote = true;
  }
  if ((t & BLACKBOX_CHIRP) != 0) {
    // The real part has been through the earlier steps, while the second channel enters as the
    // caller passed it.
    ChirpBlock(step(), other, out, outQ, n, box);
    wrote = true;
  }
  if (wrote) return BLACKBOX_DONE;
  // With no step active the block is still handed on; the test spares a copy onto itself when both
  // buffers are the same.
  if (out != in) std::memcpy(out, in, static_cast<size_t>(n) * sizeof(float));
  return BLACKBOX_NOTHING;
}

CIqImpulseBlanker& BlackBox_RightChannelIqBlanker() {
  // One instance, built on the first call and kept, so its state lasts from block to block.
  static CIqImpulseBlanker blanker;
  return blanker;
}
