/*
 * Condenses the state of the sound thread, the device layer and the settings into one state
 * number, a message and a short name for each direction. Both status functions run down a fixed
 * list of rules, from a missing thread to the component's published state, and the first rule that
 * applies decides the result. The descriptions are built separately and fall back to the name of
 * the device kind. Nothing is cached: each call reads the shared SoundModule, SoundDev and
 * configuration objects again.
 */
#include "analyser/audio/circuit/circuit_devices.h"

#include "analyser/audio/device/csound.h"
#include "analyser/audio/engine/component_states.h"
#include "analyser/audio/engine/sound_module.h"
#include "analyser/audio/engine/source_selection.h"
#include "analyser/common/error_codes.h"
#include "analyser/settings/audio_device_names.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/user_config.h"

namespace {

constexpr int kInputComponent = 20;
constexpr int kOutputComponent = 22;
constexpr int kInputFileComponent = 45;
constexpr int kOutputFileComponent = 46;
// Index of "unknown" in the table of Circuit_DeviceKindName.
constexpr int kKindUnknown = 12;

bool Empty(const char* s) { return s == nullptr || s[0] == '\0'; }

// Callers that want only the state pass a null text; a null value is stored as an empty string.
void Set(std::string* text, const char* value) {
  if (text != nullptr) *text = value != nullptr ? value : "";
}

// The first rule that applies before the device kind is looked at: no thread, no device layer,
// a terminated thread. True when one did.
bool NoProcessing(std::string* text) {
  if (SoundModule.SoundThread == nullptr) {
    Set(text, "Processing-thread not created");
  } else if (SoundDev == nullptr) {
    Set(text, "'Sound' device not created");
  } else if (SOUND_GetComponentState(SOUND_COMPONENT_THREAD_ENDED) > 0) {
    Set(text, "Processing-thread terminated");
  } else {
    return false;
  }
  return true;
}

// The text of a failed device: its own text, the sound module's, the code's, or a fallback.
void FailureText(std::string* text, const char* deviceText, const char* moduleText, int code,
                 const char* fallback) {
  // The most specific text wins. A code of 0 means that there is no code, so it is never
  // translated and the fallback is used instead.
  if (!Empty(deviceText))
    Set(text, deviceText);
  else if (!Empty(moduleText))
    Set(text, moduleText);
  else if (code != 0 && !Empty(ErrorCodeToText(code)))
    Set(text, ErrorCodeToText(code));
  else
    Set(text, fallback);
}

std::string FileError(C_AnyAudioFileIO& file) {
  // Starts out empty, so the result is a valid empty string if nothing is written to it.
  char buffer[256] = "";
  file.GetLastErrorText(buffer, sizeof buffer);
  return buffer;
}

std::string Cut(std::string s, int maxLength) {
  // The two dots count towards the limit: with 8, a longer name keeps 6 characters. Limits of 2 or
  // less leave the text uncut.
  if (maxLength > 2 && static_cast<int>(s.size()) > maxLength)
    s = s.substr(0, maxLength - 2) + "..";
  return s;
}

}  // namespace

uint32_t Circuit_StateColor(int state) {
  // With red in the lowest byte, 0x00FFFF is yellow and 0xFFFF00 cyan. State 3 has no case of its
  // own and shares the red of the unlisted states.
  switch (state) {
    case 0:
      return CIRCUIT_COLOR_BTN_FACE;
    case 1:
      return 0x00FF00;
    case 2:
      return 0xFFFF00;
    case 4:
    case 5:
    case 6:
      return 0x00FFFF;
    default:
      return 0x0000FF;
  }
}

const char* Circuit_DeviceKindName(int kind) {
  static const char* const kNames[] = {
      "(off)",  "ADC",      "DAC",     "AudioIO", "AD-server", "DA-server", "Audio file",
      "Stream", "COM-port", "UDP/LAN", "TCP/LAN", "A.-msgs",   "unknown",   "SDR"};
  // The bound must follow the table, which has 14 names for the kinds 0 to 13.
  return kind >= 0 && kind <= 13 ? kNames[kind] : "??";
}

int Circuit_InputDeviceStatus(std::string* text) {
  Set(text, "");
  // Has to stay ahead of the other rules, since SoundDev is dereferenced below and may be null
  // until this test has passed.
  if (NoProcessing(text)) return 0;
  const int kind = SoundModule.InputKind.load();
  // The comma expression stores the message and then returns the state behind it.
  if (kind == 0) return Set(text, "Input device type 'NONE'"), 0;
  if (kind == kKindUnknown) return Set(text, "Input device type UNKNOWN"), 0;
  if (UConfig.SoundThread.StartSoundInput == 0) return Set(text, "Input device not enabled"), 0;
  const CSound& dev = *SoundDev;
  // TCP is left out on purpose of this flag's error rule: it takes part in the open test below,
  // but an error code alone does not mark it as failed.
  const bool hardware = kind == SOUND_IN_ADC || kind == SOUND_IN_COM_PORT || kind == SOUND_IN_UDP;
  const int code = dev.m_InputErrorCode.load();
  // The thread's failure count stays up until it escalates: it marks the input failed only
  // while the input delivers no blocks, not for an earlier time-out of a running input.
  const bool failing = SoundModule.Thread.InputErrors.load() > 0 &&
                       SoundModule.Thread.InputState.load() != COMPONENT_ACTIVE;
  // Any one of the three signs is enough, so an input with an error code is reported as failed
  // even while its component state still says active.
  if (hardware && (code != 0 || failing || SOUND_GetComponentState(kInputComponent) == 3)) {
    FailureText(text, dev.m_InputErrorText,
                SOUND_StatusText(SoundModule.Thread.InputStatus).c_str(), code,
                "Input device failed without an error code");
    return 3;
  }
  if ((hardware || kind == SOUND_IN_TCP) && !IsInputDeviceOpen()) {
    // Hardware kinds with a nonzero code have already returned above, so this branch is reached by
    // TCP input only.
    if (code == SOUND_ERROR_PORT_OCCUPIED)
      return Set(text, "Tried to open input, but PORT OCCUPIED ?"), 3;
    return Set(text, "Waiting for input device to become 'open'"), 4;
  }
  // Files and streams skip both the error and the open test; the state of their own component
  // decides, and the file object supplies the text.
  if (kind == SOUND_IN_AUDIO_FILE || kind == SOUND_IN_STREAM) {
    const int state = SOUND_GetComponentState(kInputFileComponent);
    if (state == 3) Set(text, FileError(SoundModule.InputFile).c_str());
    return state;
  }
  const int state = SOUND_GetComponentState(kInputComponent);
  if (state == 3)
    FailureText(text, SOUND_StatusText(SoundModule.Thread.InputStatus).c_str(),
                dev.m_InputErrorText, 0, "Input device failed, no details available");
  return state;
}

int Circuit_OutputDeviceStatus(std::string* text) {
  Set(text, "");
  if (NoProcessing(text)) return 0;
  const int kind = SoundModule.OutputKind.load();
  if (kind == 0) return Set(text, "Output device type 'NONE'"), 0;
  if (kind == kKindUnknown) return Set(text, "Output device type UNKNOWN"), 0;
  if (UConfig.SoundThread.StartSoundOutput == 0) return Set(text, "Output device not enabled"), 0;
  const CSound& dev = *SoundDev;
  const int code = dev.m_OutputErrorCode.load();
  if (kind == SOUND_OUT_DAC && (code != 0 || SoundModule.Audio.OutputOpenFailed.load() != 0 ||
                                SOUND_GetComponentState(kOutputComponent) == 3)) {
    FailureText(text, dev.m_OutputErrorText,
                SOUND_StatusText(SoundModule.Thread.OutputStatus).c_str(), code,
                "Output device failed without an error code");
    return 3;
  }
  // Compares the actual with the expected condition, so an output that is closed and was not
  // started passes, while one that is open without being started counts as waiting.
  if (dev.IsOutputOpen() != (SoundModule.OutputStarted.load() != 0)) {
    // A DAC with an error code has returned above, which leaves this branch to the other output
    // kinds.
    if (code == SOUND_ERROR_PORT_OCCUPIED)
      return Set(text, "Tried to open output, but PORT OCCUPIED ?"), 3;
    return Set(text, "Waiting for output device to become 'open'"), 4;
  }
  if (kind == SOUND_IN_AUDIO_FILE || kind == SOUND_IN_STREAM) {
    const int state = SOUND_GetComponentState(kOutputFileComponent);
    if (state == 3) Set(text, FileError(SoundModule.OutputFile).c_str());
    return state;
  }
  const int state = SOUND_GetComponentState(kOutputComponent);
  if (state == 3)
    FailureText(text, SOUND_StatusText(SoundModule.Thread.OutputStatus).c_str(),
                dev.m_OutputErrorText, 0, "Output device failed, no details available");
  return state;
}

std::string Circuit_InputDescription(int maxLength) {
  const int cls =
      CFG_ClassifyAudioDevice(MConfig.AudioInputDeviceOrDriver, MConfig.AudioInputDriverParamStr);
  const int kind = SoundModule.InputKind.load();
  std::string s;
  // The configured device class comes before the running kind, so a receiver is named even when
  // the input kind is 0.
  if (cls == AUDIO_DEVICE_SDR_IQ) {
    s = "SDR-I/Q";
  } else if (cls == AUDIO_DEVICE_PERSEUS) {
    s = "PERSEUS";
  } else if ((kind >= 1 && kind <= 4) || (kind >= 8 && kind <= 10)) {
    // Without a device layer the configured name stands in, which lets a caption be drawn before
    // sound is started.
    s = SoundDev != nullptr ? SoundDev->GetInputDeviceName(0) : MConfig.AudioInputDeviceOrDriver;
  } else if (kind == SOUND_IN_AUDIO_FILE || kind == SOUND_IN_STREAM) {
    const char* path = SoundModule.InputFile.GetFileNamePtr();
    s = path != nullptr ? path : "";
  }
  if (s.empty()) s = Circuit_DeviceKindName(kind);
  return Cut(s, maxLength);
}

std::string Circuit_OutputDescription(int maxLength) {
  const int kind = SoundModule.OutputKind.load();
  std::string s;
  if ((kind >= 1 && kind <= 4) || (kind >= 8 && kind <= 10)) {
    s = SoundDev != nullptr ? SoundDev->GetOutputDeviceName() : MConfig.AudioOutputDeviceOrDriver;
  } else if (kind == SOUND_IN_AUDIO_FILE || kind == SOUND_IN_STREAM) {
    const char* path = SoundModule.OutputFile.GetFileNamePtr();
    s = path != nullptr ? path : "";
  }
  // Covers kinds without a name of their own as well as a device or file whose name is empty.
  if (s.empty()) s = Circuit_DeviceKindName(kind);
  return Cut(s, maxLength);
}
