/*
 * Passes converter settings from the user configuration to the sound thread and reads back the
 * values the running chain reports.
 */
#include "analyser/audio/circuit/circuit_converters.h"

#include "analyser/audio/circuit/circuit_state.h"
#include "analyser/audio/engine/sound_settings_view.h"
#include "analyser/audio/engine/sound_start.h"
#include "analyser/audio/engine/sound_state.h"
#include "analyser/settings/user_config.h"

void Circuit_ApplyConverter(int n) {
  if (n < 0 || n >= CIRCUIT_CONVERTERS) return;
  // The frequency is noted as applied even when no sound thread exists; only the publishing
  // depends on one.
  CircuitModule.AppliedLo[n] = UConfig.Circuit.Mixers[n].MixerFrequency;
  if (SOUND_ThreadExists()) SOUND_PublishSettings(false);
}

float Circuit_RunningLoFrequency(int n) {
  // An index outside the converters reads as 0 Hz here and as off below.
  return n >= 0 && n < CIRCUIT_CONVERTERS ? SoundModule.Chain.RunningLo[n].load() : 0.0f;
}

bool Circuit_RunningConverterOn(int n) {
  return n >= 0 && n < CIRCUIT_CONVERTERS && SoundModule.Chain.RunningMixerOn[n].load() != 0;
}
