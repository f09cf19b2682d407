// The sound module's global state and its small services.
#include "analyser/audio/engine/sound_module.h"

#include <cstring>

std::atomic<int> SOUND_SettingsUpdateRequested{0};
std::atomic<int> SOUND_DeviceReinitRequested{0};
std::atomic<int> SOUND_InputRunning{0};
std::atomic<int> SOUND_InputKind{SOUND_IN_NONE};
std::atomic<int> SOUND_OutputKind{0};
std::atomic<int> SOUND_OutputStarted{0};
std::atomic<int> SOUND_OutputBlocksWritten{0};
std::atomic<int> SOUND_OutputTimeouts{0};
std::atomic<int> SOUND_AdcFileConsumerStarted{0};
std::atomic<int> SOUND_DacFileProducerStarted{0};
std::atomic<double> SOUND_LastInputBlockTime{-1.0};

CSound* SoundDev = nullptr;

T_BigBufferRef SOUND_BigBuffers[SOUND_BIG_BUFFERS];
CFftFilter SOUND_FftFilters[2];
T_PhaseAmplMeter SOUND_PhaseAmplMeters[SOUND_PHASE_METERS];
C_AnyAudioFileIO SOUND_InputFile;
C_AnyAudioFileIO SOUND_OutputFile;
T_Resampler SOUND_InputResampler{};
std::atomic<T_AudioMsgFifo*> SOUND_ReceiveFifo{nullptr};
std::atomic<T_AudioMsgFifo*> SOUND_SendFifo{nullptr};
int SOUND_AudioMsgSocket = -1;
int SOUND_AudioMsgSocketState = 0;

void RequestAudioSettingsUpdate() { SOUND_SettingsUpdateRequested.store(1); }

void RequestAudioDeviceReinit() { SOUND_DeviceReinitRequested.store(1); }

void RequestInputStart() {
  int expected = 0;
  SOUND_InputRunning.compare_exchange_strong(expected, 1);
}

float* ClearFloats(float* p, int n) {
  if (n <= 0) return p;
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
  for (; i < n; ++i) dst[i] = src[i];
}
