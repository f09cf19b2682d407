// Adders, pilot tone, trigger, VOX and the start of the spectrum replay.
#include "analyser/audio/engine/chain_stages.h"

#include <algorithm>
#include <cmath>

#include "analyser/audio/engine/component_states.h"
#include "analyser/audio/engine/sample_timestamps.h"
#include "analyser/audio/engine/sound_peers.h"
#include "analyser/audio/engine/sound_settings_view.h"
#include "analyser/audio/engine/sound_state.h"
#include "analyser/audio/engine/source_selection.h"
#include "analyser/digimodes/digimode.h"
#include "analyser/dsp/rate/nco.h"

namespace {

// Mixes extra signals into the chain's blocks in place, and watches blocks for a trigger crossing
// or for a level that keys PTT. The record returned here carries oscillator phase, fade, trigger
// arming and VOX hold time from one block to the next, so blocks must arrive in order and once
// each. Trigger times leave through the sample-timestamp ring, and keying events through
// SOUND_Peers callbacks that may be null.
T_ChainStageState& Stage() { return SoundModule.Chain.Stages; }

void PushTrigger(const T_ChunkInfo* ci, int index) {
  // Sample time is block start plus index over rate: index 2 of a 1000 Hz block starting at 1000.5
  // s gives 1000.502 s.
  const long double t =
      ci->UnixDateAndTime + static_cast<long double>(index) / ci->PrecSamplingRate;
  PushSampleTimestamp(t);
  Stage().LastTriggerUtc = t;
}

}  // namespace

void Chain_AddScaled(const float* source, float* destination, int n, float gain,
                     std::atomic<int>* overflows, const T_ChunkInfo* ci) {
  const float fs = ci != nullptr ? static_cast<float>(ci->FullScaleValue) : 1.0f;
  int over = 0;
  for (int i = 0; i < n; ++i) {
    const float y = destination[i] + source[i] * gain;
    destination[i] = y;
    // The sum is only counted, not clipped: 0.9 + 0.2 at full scale 1.0 stores 1.1 and adds one
    // overflow.
    if (y > fs || y < -fs) ++over;
  }
  if (over > 0 && overflows != nullptr) overflows->fetch_add(over, std::memory_order_relaxed);
}

int Chain_DigimodeTxToChain(int channel, float* left, float* right, int connection, int n,
                            const T_ChunkInfo* ci) {
  float* a = SoundModule.Chunks.DigitalOut[0];
  float* b = SoundModule.Chunks.DigitalOut[1];
  // The buffers are null after a release or a failed allocation.
  if (a == nullptr || b == nullptr) return COMPONENT_PASSIVE;
  if (!Digimode_GenerateTxSamples(channel, a, b, ci)) return COMPONENT_ERROR;
  const float gain = static_cast<float>(SndU().Circuit.Gain[2]);
  std::atomic<int>* overflows =
      connection == 1 ? &Stage().InputOverflows : &Stage().OutputOverflows;
  // The adder returns nothing, so an overflow shows only as a changed counter. COMPONENT_ERROR at
  // the end therefore means the samples were added but exceeded full scale.
  const int before = overflows->load();
  Chain_AddScaled(a, left, n, gain, overflows, ci);
  if (right != nullptr && SoundModule.Chain.ChainChannels == 2)
    Chain_AddScaled(b, right, n, gain, overflows, ci);
  return overflows->load() != before ? COMPONENT_ERROR : COMPONENT_ACTIVE;
}

void Chain_AddPttPilotTone(float* output, const T_ChunkInfo* ci) {
  const int frequency = SndM().PTTPilotFreq;
  const double rate = ci->PrecSamplingRate;
  if (frequency <= 0 || rate < 0.1) return;
  const bool ptt = SOUND_Peers.IsPttOn != nullptr && SOUND_Peers.IsPttOn() != 0;
  T_ChainStageState& s = Stage();
  // PTT off alone must not end the tone, since the fade-out still has to run. The phase is kept
  // for the next start.
  if (!ptt && s.PilotEnvelope <= 0.01) return;
  // Table steps per sample: 1000 Hz at 8000 Hz with 32768 entries gives 4096.
  const double inc = frequency * static_cast<double>(NCO_TABLE_SIZE) / rate;
  const double ramp = 50.0 / rate;  // 20 ms from 0 to 1
  const int n = static_cast<int>(ci->NrSamplePoints);
  for (int i = 0; i < n; ++i) {
    s.PilotPhase += inc;
    while (s.PilotPhase >= NCO_TABLE_SIZE) s.PilotPhase -= NCO_TABLE_SIZE;
    s.PilotEnvelope = std::clamp(s.PilotEnvelope + (ptt ? ramp : -ramp), 0.0, 1.0);
    // The mask wraps the index correctly only while the table size is a power of two.
    output[i] += NcoCosineTable[static_cast<int>(s.PilotPhase) & (NCO_TABLE_SIZE - 1)] * 0.1f *
                 static_cast<float>(s.PilotEnvelope);
  }
}

// Arms on one side of the hysteresis band and fires on reaching the other. The scan stops at the
// first firing, so a block yields at most one trigger.
int Chain_ProcessTrigger(const float* data, const T_ChunkInfo* ci) {
  const T_CircuitConfig& c = SndU().Circuit;
  const double rate = ci->PrecSamplingRate;
  if (!(rate > 0.0)) return COMPONENT_ERROR;
  const int n = static_cast<int>(ci->NrSamplePoints);
  const double fs = ci->FullScaleValue > 0.0 ? ci->FullScaleValue : 1.0;
  T_ChainStageState& s = Stage();
  // An empty block has no minimum to dereference; the displayed values then stay as they were.
  if (n > 0) {
    const auto [lo, hi] = std::minmax_element(data, data + n);
    s.TriggerMinPercent.store(*lo * 100.0 / fs);
    s.TriggerMaxPercent.store(*hi * 100.0 / fs);
  }
  // Level 20 % with 4 % hysteresis at full scale 32768 gives 7208.96 and 5898.24.
  const double upper = (c.TrigLevel + c.TrigHysteresis / 2.0) * fs / 100.0;
  const double lower = (c.TrigLevel - c.TrigHysteresis / 2.0) * fs / 100.0;
  if (c.TrigPolarity != -1 && c.TrigPolarity != 0 && c.TrigPolarity != 1) return COMPONENT_ERROR;
  bool fired = false;
  for (int i = 0; i < n && !fired; ++i) {
    const double x = data[i];
    if (c.TrigPolarity == -1) {
      // Arming is strict and firing inclusive, so one value cannot do both even with zero
      // hysteresis.
      if (x > upper) s.TriggerArmed = 1;
      if (s.TriggerArmed != 0 && x <= lower) fired = true;
    } else if (c.TrigPolarity == 1) {
      if (x < lower) s.TriggerArmed = 1;
      if (s.TriggerArmed != 0 && x >= upper) fired = true;
    } else {
      // Either direction fires: the second side to be seen completes the value 3.
      if (x > upper) s.TriggerArmed |= 1;
      if (x < lower) s.TriggerArmed |= 2;
      if (s.TriggerArmed == 3) fired = true;
    }
    if (fired) {
      PushTrigger(ci, i);
      s.TriggerArmed = 0;
    }
  }
  const bool recent = s.LastTriggerUtc > 0.0L && ci->UnixDateAndTime - s.LastTriggerUtc < 2.0L;
  return fired || recent ? COMPONENT_ACTIVE : COMPONENT_WARNING;
}

int Chain_ProcessVox(const float* data, int n, const T_ChunkInfo* ci) {
  const double rate = ci->PrecSamplingRate;
  if (!(rate > 0.0)) return 3;
  const T_UserConfig& u = SndU();
  T_ChainStageState& s = Stage();
  for (int i = 0; i < n; ++i) {
    if (std::fabs(data[i]) > u.VoxTrigLevel) {
      // Each loud value reloads the full hold time, so shorter pauses do not release PTT. With
      // FollowUpTime 0 the VOX never keys on.
      s.VoxHoldSeconds = u.FollowUpTime / 1000.0;
    } else if (s.VoxHoldSeconds > 0.0) {
      s.VoxHoldSeconds -= 1.0 / rate;
    }
    if (s.VoxOn == 0 && s.VoxHoldSeconds > 0.0) {
      const double at = ci->TimeOfArrival + i / rate - u.RelayLeadTime / 1000.0 +
                        u.SoundThread.AudioOutputLatency_ms / 1000.0;
      if (SOUND_Peers.ScheduleKeyingEvent != nullptr) SOUND_Peers.ScheduleKeyingEvent(1, at);
      // Set even without a callback, so each change of state is handled once.
      s.VoxOn = 1;
    } else if (s.VoxOn != 0 && s.VoxHoldSeconds <= 0.0) {
      // Release adds the relay lead time, where keying on subtracts it.
      const double at = ci->TimeOfArrival + ci->OutputLatency + i / rate + u.RelayLeadTime / 1000.0;
      if (SOUND_Peers.ScheduleKeyingEvent != nullptr) SOUND_Peers.ScheduleKeyingEvent(2, at);
      s.VoxOn = 0;
    }
  }
  return s.VoxOn != 0 ? 2 : 1;
}

bool Chain_IsTriggerNeeded() {
  const T_UserConfig& u = SndU();
  if ((u.Fft[0].TrigOptions & 1) != 0 || (u.Fft[1].TrigOptions & 1) != 0) return true;
  if (u.TDScope.TriggerSource == 3) return true;
  // Both low bits are required: flags 7 need the trigger, flags 5 do not.
  return (u.WaveSave.Flags & 3) == 3;
}

void StartSpectrumReplay() {
  // If output is already on, the input selection is left untouched.
  if (UConfig.SoundThread.StartSoundOutput == 0) {
    UConfig.SoundThread.StartSoundOutput = 1;
    SelectInputSource(static_cast<uint8_t>(UConfig.SoundThread.StartSoundInput), 1);
  }
  if (SOUND_Peers.StartSpectrumPlayer != nullptr) SOUND_Peers.StartSpectrumPlayer();
}
