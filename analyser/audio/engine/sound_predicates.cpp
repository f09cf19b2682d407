// The chain's questions about channels, preprocessing, the output device and file names.
#include "analyser/audio/engine/sound_predicates.h"

#include <cstdio>
#include <cstring>

#include "analyser/audio/engine/sound_peers.h"
#include "analyser/audio/engine/sound_state.h"
#include "analyser/common/safe_string.h"
#include "analyser/settings/audio_device_names.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/shell_values.h"
#include "analyser/settings/user_config.h"

namespace {

// Classified anew from MConfig on each call, so a changed device selection takes effect at the
// next question.
int InputClass() {
  return CFG_ClassifyAudioDevice(MConfig.AudioInputDeviceOrDriver,
                                 MConfig.AudioInputDriverParamStr);
}

int OutputClass() {
  return CFG_ClassifyAudioDevice(MConfig.AudioOutputDeviceOrDriver,
                                 MConfig.AudioOutputDriverParamStr);
}

}  // namespace

int GetProcessingChannelCount() {
  // Resample mode 1 gives 1 even with two ADC channels; mode 2 with two channels still gives 2.
  return UConfig.SoundThread.ADC_Channels < 2 || UConfig.SrCalibrator.ResampleInputMode == 1 ? 1
                                                                                             : 2;
}

int IsInputPreprocessingActive() {
  return UConfig.SampleRateDivisor > 1 || UConfig.SoundThread.IQInputSwapChannels != 0 ||
                 UConfig.SrCalibrator.ResampleInputMode > 0 || UConfig.InputPreprocFlags != 0
             ? 1
             : 0;
}

int UsesOutputDevice() {
  // Run states 1 and 2, the ones in which SOUND_AnalysedFileRate can report a rate, rule out the
  // output device; 0 and 3 go on to the other tests.
  const int runState = SoundModule.FileInputRunState.load(std::memory_order_relaxed);
  if (runState != 0 && runState != 3) return 0;
  if (UConfig.AudioFileIo.ProdDACactive != 0 || UConfig.AudioFileIo.SendAudioViaCopydata != 0)
    return 0;
  if ((UConfig.AudioViaIp.Options & (0x2 | 0x8)) != 0) return 0;
  const int deviceClass = OutputClass();
  return deviceClass != AUDIO_DEVICE_SDR_IQ && deviceClass != AUDIO_DEVICE_PERSEUS ? 1 : 0;
}

int IsRecorderInputComplex() {
  if (GetProcessingChannelCount() < 2) return 0;
  const int deviceClass = InputClass();
  // Tested before ChainBothChannels, so that setting cannot turn the I/Q pairs of these devices
  // into a non-complex recording.
  if (deviceClass == AUDIO_DEVICE_SDR_IQ || deviceClass == AUDIO_DEVICE_PERSEUS ||
      deviceClass == AUDIO_DEVICE_LIBRARY) {
    return 1;  // these deliver I/Q pairs
  }
  if (UConfig.SoundThread.ChainBothChannels != 0) return 0;
  return UConfig.Fft[0].Params[0].ComplexFFT == 2 ? 1 : 0;
}

// Goes by the ADC channels alone: two channels with resample mode 1 are processed as one but still
// give 0xFFFE.
int GetOutputChannelMask() { return UConfig.SoundThread.ADC_Channels < 2 ? 0xAAAA : 0xFFFE; }

const char* GetProducerTempFileName(const char* name) {
  // The next call on the same thread overwrites this buffer, so a caller that needs the name
  // longer must copy it.
  thread_local char result[256];
  SafeStrCopy(result, name != nullptr ? name : "", sizeof result);
  char* dot = std::strrchr(result, '.');
  // A separator after the last dot means that the dot belongs to a folder: "a.b/take" has no
  // extension and stays.
  const char* separator = std::strpbrk(dot != nullptr ? dot : result, "/\\");
  if (dot == nullptr || separator != nullptr) return result;  // no extension
  const bool isTmp = std::strcmp(dot, ".tmp") == 0;
  // Bytes left from the dot on, terminator included: for "out.wav" the dot is at 3, leaving 253.
  const size_t room = sizeof result - static_cast<size_t>(dot - result);
  SafeStrCopy(dot, isTmp ? ".tem" : ".tmp", static_cast<int>(room));
  return result;
}

void ResolveDataFileName(const char* name, char* out, int size) {
  if (name == nullptr || name[0] == '/' || DataFilesFolder[0] == '\0') {
    SafeStrCopy(out, name != nullptr ? name : "", size);
    return;
  }
  // With the folder "data", "x.wav" becomes "data/x.wav". The name must not lie in out, since
  // snprintf forbids overlapping buffers.
  std::snprintf(out, static_cast<size_t>(size), "%s/%s", DataFilesFolder, name);
}
