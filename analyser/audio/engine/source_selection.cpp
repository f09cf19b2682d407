// Input and output selection and the re-open of a stalled stream.
#include "analyser/audio/engine/source_selection.h"

#include <mutex>

#include "analyser/audio/device/csound.h"
#include "analyser/audio/engine/chain_sample_rates.h"
#include "analyser/audio/engine/chain_taps.h"
#include "analyser/audio/engine/sound_module.h"
#include "analyser/audio/engine/sound_peers.h"
#include "analyser/audio/engine/sound_predicates.h"
#include "analyser/common/safe_string.h"
#include "analyser/settings/audio_device_names.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/user_config.h"

namespace {

// Turns the configured device names and audio-exchange options into one input kind and one output
// kind in the shared SoundModule state. SelectInputSource handles both directions in one pass and
// asks for a device re-open when what is open does not match the choice; it opens and closes
// nothing itself. SOUND_ResetInputSelection feeds it the start settings. ReopenInputStream is a
// separate path that closes and opens the input file object directly, under its lock.
constexpr int kStreamReconnect = 1 << 12;

bool FileIsAnalysed() {
  const int state = SoundModule.FileInputRunState.load(std::memory_order_relaxed);
  return state == 1 || state == 2;
}

// The order of the tests is the priority: a running file or stream wins over the AD server, that
// over audio messages, and the device class counts last. With a file running and a TCP device
// configured, the result is the file.
int InputKindFor(int deviceClass) {
  if (FileIsAnalysed())
    return SoundModule.InputFile.IsStream() ? SOUND_IN_STREAM : SOUND_IN_AUDIO_FILE;
  if (UConfig.AudioFileIo.ConsADCactive != 0) return SOUND_IN_AD_SERVER;
  // The mask 0x5 takes bits 0 and 2, while OutputKindFor takes bit 1, so Options = 2 redirects the
  // output alone.
  if (UConfig.AudioFileIo.RcvAudioViaCopydata != 0 || (UConfig.AudioViaIp.Options & 0x5) != 0) {
    return SOUND_IN_AUDIO_MESSAGES;
  }
  switch (deviceClass) {
    case AUDIO_DEVICE_TCP:
      return SOUND_IN_TCP;
    case AUDIO_DEVICE_SERIAL:
      return SOUND_IN_COM_PORT;
    case AUDIO_DEVICE_UDP:
      return SOUND_IN_UDP;
    case AUDIO_DEVICE_LIBRARY:
      return SOUND_IN_PLUGIN;
    // Perseus and SDR-IQ land here too, so SelectInputSource also checks whether they are open.
    default:
      return SOUND_IN_ADC;
  }
}

int OutputKindFor(int deviceClass) {
  if (UConfig.AudioFileIo.ProdDACactive != 0) return SOUND_OUT_DA_SERVER;
  if (UConfig.AudioFileIo.SendAudioViaCopydata != 0 || (UConfig.AudioViaIp.Options & 0x2) != 0) {
    return SOUND_OUT_AUDIO_MESSAGES;
  }
  return deviceClass == AUDIO_DEVICE_LIBRARY ? SOUND_OUT_PLUGIN : SOUND_OUT_DAC;
}

bool SoundOutputOpen() { return SoundDev != nullptr && SoundDev->IsOutputOpen(); }

}  // namespace

bool IsInputDeviceOpen() {
  const int deviceClass =
      CFG_ClassifyAudioDevice(MConfig.AudioInputDeviceOrDriver, MConfig.AudioInputDriverParamStr);
  // These receivers do not run through SoundDev, so their state comes from a registered callback;
  // without one they count as not running.
  if (deviceClass == AUDIO_DEVICE_PERSEUS || deviceClass == AUDIO_DEVICE_SDR_IQ) {
    return SOUND_Peers.ReceiverIsRunning != nullptr &&
           SOUND_Peers.ReceiverIsRunning(deviceClass) != 0;
  }
  return SoundDev != nullptr && SoundDev->IsInputOpen();
}

void SelectInputSource(uint8_t selectInput, uint8_t selectOutput) {
  const int inClass =
      CFG_ClassifyAudioDevice(MConfig.AudioInputDeviceOrDriver, MConfig.AudioInputDriverParamStr);
  const int outClass =
      CFG_ClassifyAudioDevice(MConfig.AudioOutputDeviceOrDriver, MConfig.AudioOutputDriverParamStr);
  // "None" as the device name selects nothing in that direction.
  if (inClass == AUDIO_DEVICE_NONE) selectInput = 0;
  if (outClass == AUDIO_DEVICE_NONE) selectOutput = 0;
  bool reopen = false;
  if (selectInput != 0) {
    RequestInputStart();
    const int kind = InputKindFor(inClass);
    SoundModule.InputKind.store(kind);
    // Other kinds, such as a file or UDP, do not ask for a re-open when the device is closed.
    if ((kind == SOUND_IN_ADC || kind == SOUND_IN_PLUGIN || kind == SOUND_IN_COM_PORT) &&
        !IsInputDeviceOpen()) {
      reopen = true;
    }
  } else {
    SoundModule.InputRunning.store(0);
    if (IsInputDeviceOpen()) reopen = true;  // so that it gets closed
  }
  if (selectOutput != 0) {
    SoundModule.OutputStarted.store(1);
    const int kind = OutputKindFor(outClass);
    SoundModule.OutputKind.store(kind);
    if (kind == SOUND_OUT_DAC && !SoundOutputOpen()) reopen = true;
    SoundModule.OutputBlocksWritten.store(0);
    SoundModule.OutputTimeouts.store(0);
  } else {
    // The exchange reads and clears the flag in one step, so a repeated call with the output
    // already off and closed requests nothing.
    if (SoundModule.OutputStarted.exchange(0) != 0 || SoundOutputOpen()) reopen = true;
  }
  if (reopen) RequestAudioDeviceReinit();
  GetProcessingSampleRate(TAP_L1);
}

void ReopenInputStream() {
  if (SoundModule.MainWindowClosing.load() != 0) return;
  if ((UConfig.WebStreams.Options & kStreamReconnect) == 0) return;
  // The GUI may open or close the input at the same time.
  std::lock_guard<std::recursive_mutex> lock(SoundModule.Thread.InputFileLock);
  // Tested with the lock held, so that the answer still applies when the file is closed below.
  if (SoundModule.InputFile.IsStream() == 0) return;
  const int parameter = SoundModule.InputFile.GetParameterByID(1);
  char name[256];
  // Name and parameter are saved before CloseFile because the open call below needs both.
  SafeStrCopy(name, SoundModule.InputFile.GetFileNamePtr(), sizeof name);
  SoundModule.InputFile.CloseFile("to try re-open");
  const int openMode = UsesOutputDevice() != 0 ? 9 : 1;
  if (SoundModule.InputFile.InOpen(name, parameter, openMode, nullptr, 0) != 0) {
    SoundModule.LastInputBlockTime.store(-1.0);
  }
}

void SOUND_ResetInputSelection() {
  const T_SoundThreadConfig& t = UConfig.SoundThread;
  // Any nonzero setting becomes 1, so it cannot be cut to 0 by the uint8_t parameters.
  SelectInputSource(t.StartSoundInput != 0 ? 1 : 0, t.StartSoundOutput != 0 ? 1 : 0);
}
