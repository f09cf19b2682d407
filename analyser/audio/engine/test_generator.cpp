// One block of the test generator: oscillators, AM and FM modulators and noise.
#include "analyser/audio/engine/test_generator.h"

#include <cmath>
#include <numbers>

#include "analyser/audio/engine/arbitrary_waveform.h"
#include "analyser/audio/engine/sound_settings_view.h"
#include "analyser/audio/engine/sound_state.h"
#include "analyser/dsp/rate/nco.h"
#include "analyser/settings/user_config.h"

namespace {

// Synthesizes the test signal sample by sample: the active oscillators are summed, with a shared
// AM gain and a shared FM step, and noise is added. TestGen_GenerateBlock first settles triggers,
// increments and UTC phases for the block, then runs the sample loop. Phases, noise seed and
// trigger state stay in SoundModule.Generator, so successive blocks join without a jump. A
// finished trigger is only flagged there; TestGen_TakeTriggerEnds later carries it into the
// settings.
constexpr double kTurn = NCO_TABLE_SIZE;
// Masking replaces a modulo only because the table size is a power of two.
constexpr int kTableMask = NCO_TABLE_SIZE - 1;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

double WrapCycle(double p) {
  while (p < 0.0) p += 1.0;
  while (p >= 1.0) p -= 1.0;
  return p;
}

// Cycles since the UTC day began, as a phase of `frequency`: 0 <= result < 1.
double PhaseOfDay(long double t, double frequency) {
  // Reducing to the day first keeps the product small, which leaves more digits for the fraction.
  // Example: 10.25 s at 3 Hz is 30.75 cycles, so the phase is 0.75; at -3 Hz the fraction is -0.75
  // and wraps to 0.25.
  const long double cycles = std::fmod(t, 86400.0L) * frequency;
  return WrapCycle(static_cast<double>(cycles - std::trunc(cycles)));
}

float ShapeValue(int wave, double h) {
  switch (wave) {
    case TESTGEN_TRIANGLE:
      // Rises from -1 at h = 0 to 1 at 0.5 and falls back, crossing 0 at 0.25 and 0.75.
      return static_cast<float>(h >= 0.5 ? 3.0 - 4.0 * h : 4.0 * h - 1.0);
    case TESTGEN_SAWTOOTH:
      return static_cast<float>(2.0 * h - 1.0);
    case TESTGEN_ARBITRARY:
      return ArbWave_Sample(static_cast<float>(h));
    default:
      return 0.0f;
  }
}

// The oscillator's values at table phase phi: u for the first output, w for the second.
void OscillatorValues(int wave, double phi, bool table, bool iq, float* u, float* w) {
  // Only the sine and the rectangle honour iq; the other shapes put the same value on both
  // outputs.
  if (wave == TESTGEN_SINE) {
    const int i = static_cast<int>(phi);
    // The tabled pair is (-sin, cos) and the computed one (cos, sin): both turn the same way, the
    // tabled one a quarter turn ahead.
    if (table) {
      *u = NcoCosineTable[(i + 8192) & kTableMask];
      *w = iq ? NcoCosineTable[i & kTableMask] : *u;
    } else {
      const double theta = kTwoPi * phi / kTurn;
      *u = static_cast<float>(std::cos(theta));
      *w = iq ? static_cast<float>(std::sin(theta)) : *u;
    }
    return;
  }
  if (wave == TESTGEN_RECTANGLE) {
    *u = phi > 16384.0 ? 1.0f : -1.0f;
    // The second output lags by a quarter turn. At phi = 20000 the first is 1, while 11808 gives
    // -1 for the second.
    double shifted = phi - 8192.0;
    if (shifted < 0.0) shifted += kTurn;
    *w = iq ? (shifted > 16384.0 ? 1.0f : -1.0f) : *u;
    return;
  }
  *u = ShapeValue(wave, phi / kTurn);
  *w = *u;
}

}  // namespace

float TestGen_ModulatorValue(int wave, double p, double dutyCycle, bool table, int tableOffset) {
  switch (wave) {
    case TESTGEN_SINE:
      // The mask wraps the offset sum: p = 0.9 with offset 8192 gives 29491 + 8192 = 37683, hence
      // entry 4915.
      if (table) return NcoCosineTable[(static_cast<int>(kTurn * p) + tableOffset) & kTableMask];
      return static_cast<float>(std::sin(kTwoPi * p));
    case TESTGEN_RECTANGLE:
      // As p stays below 1, a duty of 1 holds the output at 1 and a duty of 0 holds it at -1.
      return p >= dutyCycle ? -1.0f : 1.0f;
    default:
      return ShapeValue(wave, p);
  }
}

void TestGen_GenerateBlock(float* first, float* second, const T_ChunkInfo* ci) {
  // Written as a negated comparison so that a NaN rate is rejected as well.
  if (ci == nullptr || first == nullptr || !(ci->PrecSamplingRate > 0.0)) return;
  const T_TestGeneratorConfig& cfg = SndU().Generator;
  const double fs = ci->PrecSamplingRate;
  const int n = static_cast<int>(ci->NrSamplePoints);
  const float fullScale = static_cast<float>(ci->FullScaleValue);
  const bool table = cfg.UseSineTable != 0;
  const bool iq = cfg.IQOutput != 0;
  const bool locked = (ci->ProcessingFlags & CHUNK_INFO_PHASES_LOCKED_TO_UTC) != 0;
  const long double t = ci->UnixDateAndTime;
  const bool noise = cfg.NoiseOn != 0;
  // Scale for one step of the 32-bit noise number. The root of fs keeps the noise density per Hz
  // constant, since the power spreads over fs / 2: four times the rate doubles z.
  const float z = static_cast<float>(std::pow(10.0, 0.05 * cfg.NoiseLevel) * std::sqrt(fs) *
                                     1.41e-5 * fullScale / 32767.0);
  const double amDuty = cfg.AmDutyCyclePcnt / 100.0;
  const double fmDuty = cfg.FmDutyCyclePcnt / 100.0;
  if (table) InitNcoCosineTable();

  bool needAm = false;
  bool needFm = false;
  bool active[TESTGEN_OSCILLATORS];
  for (int o = 0; o < TESTGEN_OSCILLATORS; ++o) {
    const T_FunctionGeneratorConfig& setting = cfg.Generators[o];
    T_TestGenOscillator& osc = SoundModule.Generator.Osc[o];
    osc.Frequency = setting.SinFreq;
    // Table units per sample: 1000 Hz at 48000 S/s gives about 682.67.
    osc.Increment = osc.Frequency * kTurn / fs;
    osc.Amplitude = fullScale * setting.SinAmpl;
    // StoppedByTrigger keeps the oscillator silent while its setting still reads enabled. Seeing
    // the setting at 0 releases it, so that a later enable works again.
    if (osc.StoppedByTrigger && setting.Enabled == 0) osc.StoppedByTrigger = false;
    active[o] = osc.TriggerRunning || (setting.Enabled != 0 && !osc.StoppedByTrigger);
    const bool triggered = osc.TriggerCycles.load() > 0;
    if (triggered && !osc.TriggerRunning) {
      // An oscillator that is already sounding keeps its phase, so its first counted cycle may be
      // a partial one. A silent one starts at 0 and also resets the modulators it uses, which the
      // other oscillators share.
      if (!active[o]) {
        osc.Phase = 0.0;
        if (setting.AmMod != 0) SoundModule.Generator.AmPhase = 0.0;
        if (setting.FmMod != 0) SoundModule.Generator.FmPhase = 0.0;
      }
      osc.TriggerRunning = true;
      osc.StoppedByTrigger = false;
      active[o] = true;
    }
    // FM is left out because its phase depends on the accumulated deviation, and a triggered run
    // because it must count its cycles from its own start.
    if (locked && setting.FmMod == 0 && !triggered)
      osc.Phase = PhaseOfDay(t, osc.Frequency) * kTurn;
    if (active[o]) {
      needAm = needAm || setting.AmMod != 0;
      needFm = needFm || setting.FmMod != 0;
    }
  }
  if (locked) SoundModule.Generator.FmPhase = PhaseOfDay(t, cfg.FmModFreq);

  for (int k = 0; k < n; ++k) {
    float am = 1.0f;
    if (needAm) {
      SoundModule.Generator.AmPhase = WrapCycle(SoundModule.Generator.AmPhase + cfg.AmModFreq / fs);
      const float m =
          TestGen_ModulatorValue(cfg.AmModWave, SoundModule.Generator.AmPhase, amDuty, table, 8192);
      // Factor 0.4 and carrier 0.6 let the gain swing between 0.2 and 1.0.
      am = static_cast<float>(m * cfg.AmModFactor + cfg.AmModCarrier);
    }
    double fmStep = 0.0;
    if (needFm) {
      SoundModule.Generator.FmPhase = WrapCycle(SoundModule.Generator.FmPhase + cfg.FmModFreq / fs);
      const float e =
          TestGen_ModulatorValue(cfg.FmModWave, SoundModule.Generator.FmPhase, fmDuty, table, 0);
      // The deviation becomes table units per sample like Increment: 500 Hz at 48000 S/s adds at
      // most about 341.33.
      fmStep = e * cfg.FmModDeviation * kTurn / fs;
    }
    float sum1 = 0.0f;
    float sum2 = 0.0f;
    for (int o = 0; o < TESTGEN_OSCILLATORS; ++o) {
      const T_FunctionGeneratorConfig& setting = cfg.Generators[o];
      if (!active[o]) continue;
      T_TestGenOscillator& osc = SoundModule.Generator.Osc[o];
      double phi = osc.Phase + osc.Increment + (setting.FmMod != 0 ? fmStep : 0.0);
      bool wrapped = false;
      // A negative frequency or a strong downward deviation gets here; wrapping in either
      // direction ends a cycle.
      while (phi < 0.0) {
        phi += kTurn;
        wrapped = true;
      }
      while (phi >= kTurn) {
        phi -= kTurn;
        wrapped = true;
      }
      osc.Phase = phi;
      // fetch_sub returns the count before the decrement, so 1 marks the last cycle. The sample
      // that closes it is still added below, because active[o] is tested again only at the next
      // sample.
      if (wrapped && osc.TriggerCycles.load() > 0 && osc.TriggerCycles.fetch_sub(1) == 1) {
        // The last triggered cycle is complete: off, and the GUI switches the setting off.
        active[o] = false;
        osc.TriggerRunning = false;
        osc.StoppedByTrigger = true;
        osc.TriggerEnded.store(1);
      }
      float u, w;
      OscillatorValues(setting.Wave, phi, table, iq, &u, &w);
      const float gain = static_cast<float>(osc.Amplitude) * (setting.AmMod != 0 ? am : 1.0f);
      sum1 += u * gain;
      sum2 += w * gain;
    }
    if (noise) {
      // The unsigned product wraps modulo 2^32, and the signed reading below centres the noise on
      // zero.
      SoundModule.Generator.NoiseSeed = SoundModule.Generator.NoiseSeed * 3141592621u + 1u;
      const float value =
          static_cast<float>(static_cast<int32_t>(SoundModule.Generator.NoiseSeed)) * z;
      sum1 += value;
      sum2 += value;
    }
    first[k] = sum1;
    if (second != nullptr) second[k] = sum2;
  }
}

void TestGen_TakeTriggerEnds() {
  for (int o = 0; o < TESTGEN_OSCILLATORS; ++o) {
    // The exchange consumes the flag, so one ended run switches the setting off once and does not
    // undo a later enable.
    if (SoundModule.Generator.Osc[o].TriggerEnded.exchange(0) != 0)
      UConfig.Generator.Generators[o].Enabled = 0;
  }
}
