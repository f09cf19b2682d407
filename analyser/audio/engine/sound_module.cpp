// The sound module's global state and its small services.
#include "analyser/audio/engine/sound_module.h"

#include <cstring>

// Raises request flags for other code to serve and offers small block helpers for floats.
void RequestAudioSettingsUpdate() { SoundModule.SettingsUpdateRequested.store(1); }

void RequestAudioDeviceReinit() { SoundModule.DeviceReinitRequested.store(1); }

void RequestInputStart() {
  int expected = 0;
  // Only 0 becomes 1; another value stays as it is.
  SoundModule.InputRunning.compare_exchange_strong(expected, 1);
}

float* ClearFloats(float* p, int n) {
  if (n <= 0 || p == nullptr) return p;
  std::memset(p, 0, static_cast<size_t>(n) * sizeof(float));
  return p + n;
}

void CopyFloats(const float* src, float* dst, int n) {
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    dst[i] = src[i];
    dst[i + 1] = src[i + 1];
    dst[i + 2] = src[i + 2];
    dst[i + 3] = src[i + 3];
  }
  // The rest after the groups of four: 11 values are 8 and then 3.
  for (; i < n; ++i) dst[i] = src[i];
}
