// The hand-over of the settings to the sound thread.
#include "analyser/audio/engine/sound_settings_view.h"

#include <cstring>
#include <memory>
#include <mutex>

#include "analyser/audio/engine/sound_state.h"

namespace {

thread_local bool t_soundThread = false;

void Allocate(T_SoundSettingsCopies& c) {
  if (c.Published == nullptr) {
    c.Published = std::make_unique<T_SoundSettingsRecords>();
    c.Thread = std::make_unique<T_SoundSettingsRecords>();
    std::memcpy(&c.Published->U, &UConfig, sizeof UConfig);
    std::memcpy(&c.Published->M, &MConfig, sizeof MConfig);
    std::memcpy(c.Thread.get(), c.Published.get(), sizeof(T_SoundSettingsRecords));
  }
}

}  // namespace

const T_UserConfig& SndU() {
  const T_SoundSettingsCopies& c = SoundModule.Settings;
  return t_soundThread && c.Thread != nullptr ? c.Thread->U : UConfig;
}

const T_MachineConfig& SndM() {
  const T_SoundSettingsCopies& c = SoundModule.Settings;
  return t_soundThread && c.Thread != nullptr ? c.Thread->M : MConfig;
}

bool SOUND_PublishSettings(bool force) {
  T_SoundSettingsCopies& c = SoundModule.Settings;
  std::lock_guard<std::mutex> lock(c.Mutex);
  const bool fresh = c.Published == nullptr;
  Allocate(c);
  if (!fresh && !force && std::memcmp(&c.Published->U, &UConfig, sizeof UConfig) == 0 &&
      std::memcmp(&c.Published->M, &MConfig, sizeof MConfig) == 0) {
    return false;
  }
  std::memcpy(&c.Published->U, &UConfig, sizeof UConfig);
  std::memcpy(&c.Published->M, &MConfig, sizeof MConfig);
  c.Counter.fetch_add(1, std::memory_order_release);
  return true;
}

void SOUND_RefreshThreadSettings() {
  T_SoundSettingsCopies& c = SoundModule.Settings;
  const unsigned counter = c.Counter.load(std::memory_order_acquire);
  if (counter == c.ThreadCounter) return;
  std::lock_guard<std::mutex> lock(c.Mutex);
  if (c.Published == nullptr) return;
  std::memcpy(c.Thread.get(), c.Published.get(), sizeof(T_SoundSettingsRecords));
  c.ThreadCounter = c.Counter.load(std::memory_order_relaxed);
}

void SOUND_BecomeSettingsReader() {
  // The GUI published before it let the thread run; the thread never reads the live records (a
  // publication from here would compare them while the GUI changes them).
  t_soundThread = true;
}

bool SOUND_IsSoundThread() { return t_soundThread; }
