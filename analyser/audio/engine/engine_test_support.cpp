// The audio engine's test fixture.
#include "analyser/audio/engine/engine_test_support.h"

#include "analyser/audio/engine/sound_peers.h"
#include "analyser/audio/engine/sound_state.h"
#include "analyser/settings/default_settings.h"

namespace {

// Serves both SetUp and TearDown, so a test starts clean even after one that did not use this
// fixture.
void Reset() {
  CFG_SetMachineDefaults();
  SoundModule.FileInputRunState.store(0);
  SoundModule.AnalysedFileSampleRate.store(0.0);
  SoundModule.MainWindowClosing.store(0);
  // Assigning a fresh record drops the hooks that a test installed.
  SOUND_Peers = T_SoundPeers{};
}

}  // namespace

void EngineSettingsTest::SetUp() { Reset(); }

void EngineSettingsTest::TearDown() { Reset(); }
