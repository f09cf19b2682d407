// The published component states and their texts.
#include "analyser/audio/engine/component_states.h"

#include <atomic>
#include <cstdio>

#include "analyser/audio/engine/sound_module.h"
#include "analyser/audio/engine/sound_settings_view.h"
#include "analyser/settings/user_config.h"

namespace {

// The position in this array is the state's value, so the order must follow the COMPONENT_
// constants; GetComponentStateText takes COMPONENT_UNKNOWN as the last valid index.
const char* const kStateTexts[] = {"passive",  "active",  "selected",      "error",
                                   "changing", "warning", "missing input", "unknown"};

}  // namespace

void SOUND_SetComponentState(int component, int state) {
  if (component < 0 || component >= SOUND_COMPONENT_CODES) return;
  // The sound thread writes its pass's working copy; it publishes it before the next block.
  if (SOUND_IsSoundThread()) {
    SoundModule.Thread.PendingStates[component].store(state, std::memory_order_relaxed);
    return;
  }
  if (SoundModule.ComponentStates[component].load(std::memory_order_relaxed) != state) {
    SoundModule.ComponentStates[component].store(state, std::memory_order_relaxed);
  }
}

int SOUND_GetComponentState(int component) {
  // This limit is SOUND_COMPONENT_TABLE, not the setter's SOUND_COMPONENT_CODES, so entries that
  // the setter refuses can still be read here.
  if (component < 0 || component >= SOUND_COMPONENT_TABLE) return COMPONENT_UNKNOWN;
  return SoundModule.ComponentStates[component].load(std::memory_order_relaxed);
}

const char* GetComponentStateText(int component) {
  // The next call in the same thread overwrites the text, so a caller that keeps it must copy it.
  thread_local char text[40];
  const int state = SOUND_GetComponentState(component);
  if (component == COMPONENT_ANALYSER1_INPUT || component == COMPONENT_ANALYSER2_INPUT) {
    const int analyser = component - COMPONENT_ANALYSER1_INPUT;
    if (UConfig.Display[analyser].SpectrumActive == 0) return "disabled via config";
    const int fftSize = UConfig.Fft[analyser].Params[0].NrOfSamples;
    // The size test also keeps the division below from dividing by zero. With 4096 FFT points and
    // 1024 buffered frames the text is "filling.. 25 %"; from 100 % on, the plain state text is
    // used.
    if (state == COMPONENT_MISSING_INPUT && fftSize > 0) {
      const int buffer = analyser == 0 ? 0 : 4;
      const long long percent =
          100LL * BigBuf_GetNrFramesBuffered(SoundModule.BigBuffers[buffer].load()) / fftSize;
      if (percent < 100) {
        std::snprintf(text, sizeof text, "filling.. %d %%", static_cast<int>(percent));
        return text;
      }
    }
  }
  if (state >= 0 && state <= COMPONENT_UNKNOWN) return kStateTexts[state];
  std::snprintf(text, sizeof text, "state=%d", state);
  return text;
}

void SOUND_PublishComponentStates() {
  T_SoundThreadRecord& t = SoundModule.Thread;
  for (int i = 0; i < SOUND_COMPONENT_CODES; ++i) {
    SoundModule.ComponentStates[i].store(t.PendingStates[i].load(std::memory_order_relaxed),
                                         std::memory_order_relaxed);
    // A component must report in each pass: one that stays silent is published as passive the next
    // time. Only entry 20 carries over from pass to pass.
    if (i != 20) t.PendingStates[i].store(COMPONENT_PASSIVE, std::memory_order_relaxed);
  }
}
