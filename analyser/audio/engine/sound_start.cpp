// The start call and the main-timer service of the audio engine.
#include "analyser/audio/engine/sound_start.h"

#include <atomic>
#include <cstdint>

#include "analyser/audio/engine/audio_settings.h"
#include "analyser/audio/engine/audio_via_tcp.h"
#include "analyser/audio/engine/recorder.h"
#include "analyser/audio/engine/sound_init.h"
#include "analyser/audio/engine/sound_module.h"
#include "analyser/audio/engine/sound_peers.h"
#include "analyser/audio/engine/sound_settings_view.h"
#include "analyser/audio/engine/sound_state.h"
#include "analyser/audio/engine/sound_thread.h"
#include "analyser/audio/engine/source_selection.h"
#include "analyser/settings/user_config.h"

// Creates the sound thread suspended, lets it run, and serves the engine from the main timer.
// Creation prepares processing and selects input and output before the thread object exists, and a
// second call leaves an existing thread alone. Resuming publishes the settings first; each later
// tick publishes changes before the settings check.
int SOUND_CreateThread() {
  if (SoundModule.SoundThread != nullptr) return 1;
  SOUND_InitProcessing();
  SOUND_ApplyConfig();
  SelectInputSource(static_cast<uint8_t>(UConfig.SoundThread.StartSoundInput != 0),
                    static_cast<uint8_t>(UConfig.SoundThread.StartSoundOutput != 0));
  RequestAudioSettingsUpdate();
  SoundModule.SoundThread = new TSoundThread(true);
  return 1;
}

int SOUND_ResumeThread() {
  if (SoundModule.SoundThread == nullptr) return 0;
  // When no copies exist yet this publishes even without force; without them SndU() in the sound
  // thread would return the live records.
  SOUND_PublishSettings(false);
  SoundModule.SoundThread->Resume();
  return 1;
}

int SOUND_ThreadExists() { return SoundModule.SoundThread != nullptr ? 1 : 0; }

int SOUND_Start() {
  if (SOUND_CreateThread() == 0) return 0;
  CheckAudioSettings();
  return SOUND_ResumeThread();
}

void SOUND_LookUpAudioMsgTarget() {
  std::atomic<intptr_t>& target = SoundModule.Thread.AudioMsgTarget;
  // A non-zero target is kept, so the look-up repeats on every tick only while none is known.
  if (UConfig.AudioFileIo.SendAudioViaCopydata == 0 || target.load() != 0 ||
      SOUND_Peers.FindAudioEndpoint == nullptr)
    return;
  target.store(SOUND_Peers.FindAudioEndpoint(UConfig.AudioFileIo.SendCopydataTo));
}

void SOUND_OnMainTimer() {
  SOUND_PublishSettings(false);
  CheckAudioSettings();
  SOUND_LookUpAudioMsgTarget();
  ServiceRecorderAndStreamOutput();
  AudioViaTCP_OnTimer();
}

void SOUND_CloseInputFileLocked(const char* reason) {
  // The mutex is recursive, so a caller that already holds InputFileLock can call this.
  std::lock_guard<std::recursive_mutex> lock(SoundModule.Thread.InputFileLock);
  SoundModule.InputFile.CloseFile(reason);
}

void SOUND_SuspendAudioDevices(int suspend) {
  SoundModule.Thread.Suspended.store(suspend != 0 ? 1 : 0);
  // Only a resume requests the re-initialisation, after Suspended is back to 0.
  if (suspend == 0) RequestAudioDeviceReinit();
}
