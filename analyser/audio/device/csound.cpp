// CSound: construction, destruction, the library and driver start, and the getters of both
// directions.
#include "analyser/audio/device/csound.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "analyser/audio/device/device_names.h"
#include "analyser/audio/device/sound_buffer_sizes.h"
#include "analyser/audio/device/sound_transports.h"
#include "analyser/common/clock.h"
#include "analyser/common/clock_source.h"
#include "analyser/common/error_history.h"
#include "analyser/common/safe_string.h"
#include "analyser/common/tracked_heap.h"
#include "capture_stream.h"
#include "playback_stream.h"

// Holds what both directions of CSound stand on: the plug-in hosts, the shared driver handle, the
// sample rings and the float FIFOs. Rings and FIFOs are sized for a direction before it streams;
// the device callbacks and transport threads then move samples through them by index. On the way
// down, a direction's flags or sizes drop before the driver is closed or the memory is replaced.
// The free functions at the end build wave formats, translate plug-in results and interleave
// channels without keeping state.
CSound::CSound() {
  if (const T_SoundPluginHost* host = CSound_GetPluginHost()) {
    m_InputHost = host->Create();
    m_OutputHost = host->Create();
  }
}

// The order matters: transports, open directions, the driver and the sound-card streams all work
// on the rings or FIFOs, so they end before that memory is freed.
CSound::~CSound() {
  CloseInputTransport(m_InputDeviceKind);
  CloseOutputTransport(m_OutputDeviceKind);
  if (m_InputOpen) InClose();
  if (m_OutputOpen) OutClose();
  if (m_AsioHandle >= 0) AsioWrap_Close(m_AsioHandle);
  m_AsioHandle = -1;
  m_WaveIn.reset();
  m_WaveOut.reset();
  if (const T_SoundPluginHost* host = CSound_GetPluginHost()) {
    for (void* h : {m_InputHost, m_OutputHost}) {
      if (h) {
        host->FreeDLL(h);
        host->Destroy(h);
      }
    }
  }
  UTL_free(m_Input.memory);
  UTL_free(m_Output.memory);
  UTL_free(m_InFifoMemory);
  UTL_free(m_OutFifoMemory);
  UTL_free(m_Interleave);
}

// Returns nothing: a driver that fails to start shows only in the input error code and text, even
// when just the output uses it.
void CSound::Start() {
  const T_SoundPluginHost* host = CSound_GetPluginHost();
  if (host && m_InputHost && host->IsDLLLoaded(m_InputHost)) host->StartExtIO(m_InputHost);
  if (m_AsioFlags != 0 && m_AsioHandle >= 0) {
    if (!AsioWrap_Start(m_AsioHandle, true)) {
      m_InputErrorCode = SOUND_ERROR_ASIO;
      SafeStrCopy(m_InputErrorText, AsioWrap_GetErrorText(), 80);
    }
  }
}

void CSound::StopInputHardware() {
  const T_SoundPluginHost* host = CSound_GetPluginHost();
  if (host && m_InputHost && host->IsDLLLoaded(m_InputHost)) host->StopExtIO(m_InputHost);
}

bool CSound::CanGetExtIOFrequency() {
  const T_SoundPluginHost* host = CSound_GetPluginHost();
  return host && m_InputHost && host->HasExtIOLO(m_InputHost);
}

// 0 also stands for a missing plug-in host, so it is no proof of a tuned frequency.
int CSound::GetExtIOFrequency() {
  const T_SoundPluginHost* host = CSound_GetPluginHost();
  return host && m_InputHost ? host->GetLO(m_InputHost) : 0;
}

int CSound::SetExtIOFrequency(int hz) {
  m_ExtIOFrequency = hz;
  const T_SoundPluginHost* host = CSound_GetPluginHost();
  return host && m_InputHost ? host->SetLO(m_InputHost, hz) : 0;
}

// 4096 frames at 48000 Hz give about 0.085 s. The rate is 0 until a format has been set, hence the
// test before dividing.
double CSound::GetInputBufferDuration() const {
  const int rate = GetInputSampleRate();
  return rate > 0 ? static_cast<double>(m_InputBufferSize) / rate : 0.0;
}

void CSound::CloseAsioDirection(int flag) {
  if (!(m_AsioFlags & flag)) return;
  m_AsioFlags &= ~flag;
  WaitForAsioSwitch();
  // Both directions share one handle. With flags 3, closing the input leaves 2 and the driver runs
  // on for the output; closing that too leaves 0 and releases the handle.
  if (m_AsioFlags == 0 && m_AsioHandle >= 0) {
    AsioWrap_Close(m_AsioHandle);
    m_AsioHandle = -1;
  }
}

// A switch that began before the direction's flags went down may still be at its ring; one that
// begins later sees them down. A switch lasts one driver period.
void CSound::WaitForAsioSwitch() const {
  while (m_AsioSwitchBusy) std::this_thread::yield();
}

bool CSound::AllocRing(T_SoundRing& ring, const T_SoundWaveFormat& format, int bufferSize,
                       const char* tag) {
  int bytes = 0, count = 0;
  CSound_CalcBufferSizes(static_cast<int>(format.samplesPerSec), format.blockAlign, bufferSize,
                         &bytes, &count);
  // A block is reused only if buffer size and count both match; an equal product is not enough.
  if (ring.memory && (ring.bytes != bytes || ring.count != count)) {
    UTL_free(ring.memory);
    ring.memory = nullptr;
  }
  if (ring.memory == nullptr) {
    ring.memory = static_cast<uint8_t*>(UTL_NamedMalloc(tag, bytes * count));
    if (ring.memory == nullptr) return false;
  }
  // Headers are reset for a reused block too, so no fill level or queued mark survives from the
  // previous opening. The array has SOUND_MAX_RING_BUFFERS entries, which count must not exceed.
  for (int i = 0; i < count; ++i) {
    T_SoundBufferHeader& h = ring.headers[i];
    h.data = ring.memory + static_cast<size_t>(i) * bytes;
    h.length = bytes;
    h.bytesRecorded = 0;
    h.queued = false;
  }
  ring.bytes = bytes;
  ring.count = count;
  return true;
}

bool CSound::AllocFifo(T_SoundFifo& fifo, uint8_t*& memory, int channels, int bufferSize,
                       const char* tag, const char* failure) {
  if (memory) {
    // The serial threads test entries on each pass and leave their loops once it is 0.
    fifo.channels = fifo.entries = 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));  // a thread still inside ends
    UTL_free(memory);
    memory = nullptr;
  }
  fifo.head = 0;
  fifo.tail = 0;
  // One entry stays empty so that head equal to tail can only mean empty. A bufferSize of 4096
  // gives 8193 entries holding 8192 frames, or 65544 bytes in stereo. The 64-bit arithmetic keeps
  // a large size from overflowing before the limit below is tested.
  const int64_t entries = 2 * static_cast<int64_t>(bufferSize) + 1;
  const int64_t bytes = static_cast<int64_t>(channels) * 4 * entries;
  // The allocator takes an int and gets one byte more for the end marker, so bytes + 1 must still
  // fit. Zero channels or an excessive size leave memory null and end in the same failure as a
  // refused allocation.
  if (channels > 0 && bytes < (1LL << 31) - 1) {
    memory = static_cast<uint8_t*>(UTL_NamedMalloc(tag, static_cast<int>(bytes) + 1));
  }
  if (memory == nullptr) {
    ErrorHistory_AddMessage(50, 0, -1, "%s", failure);
    return false;
  }
  std::memset(memory, 0, static_cast<size_t>(bytes));
  memory[bytes] = SOUND_FIFO_END_MARKER;
  // The sizes are set only after the memory is cleared and marked; a failed allocation therefore
  // leaves them at 0.
  fifo.entries = static_cast<int>(entries);
  fifo.channels = channels;
  return true;
}

bool CSound::AllocInputFifo(int channels, int bufferSize) {
  return AllocFifo(m_InputFifo, m_InFifoMemory, channels, bufferSize, "TSoundIn",
                   "CSound: Failed to allocate input buffers.");
}

bool CSound::AllocOutputFifo(int channels, int bufferSize) {
  return AllocFifo(m_OutputFifo, m_OutFifoMemory, channels, bufferSize, "TSoundOut",
                   "CSound: Failed to allocate output buffers.");
}

void CSound::GetOutputFifoSnapshot(int* fill, double* time, double* sampleRate,
                                   long double* timestamp) const {
  std::lock_guard<std::mutex> guard(m_OutputFifoLock);
  if (fill) *fill = m_FifoFillAtLastWrite;
  if (time) *time = m_TimeOfLastWrite;
  if (sampleRate) *sampleRate = m_EncoderSampleRate;
  if (timestamp) *timestamp = m_EncoderTimestamp;
}

// 24 bits in stereo at 48000 Hz give a block align of 6 and 288000 bytes per second.
T_SoundWaveFormat CSound_MakeWaveFormat(int sampleRate, int bitsPerSample, int channels) {
  const int blockAlign = channels * (bitsPerSample / 8);
  return {1,
          static_cast<uint16_t>(channels),
          static_cast<uint32_t>(sampleRate),
          static_cast<uint32_t>(blockAlign * sampleRate),
          static_cast<uint16_t>(blockAlign),
          static_cast<uint16_t>(bitsPerSample),
          0};
}

// Long double matters here: near present Unix times a double moves in steps of about 0.24 µs,
// coarser than the nanoseconds read.
long double CSound_GetUnixTimeNow() {
  return static_cast<long double>(TIM_GetClockSource().readSystemTime_ns()) / 1e9L;
}

// Zero and positive results count as success and give 0; a negative result without its own case
// becomes SOUND_ERROR_PLUGIN.
int CSound_AioErrorToSoundError(int result) {
  switch (result) {
    case -17:
      return SOUND_ERROR_ILLEGAL_PARAMETER;
    case -15:
      return SOUND_ERROR_OUTPUT_NOT_OPEN;
    case -14:
      return SOUND_ERROR_INPUT_NOT_OPEN;
    default:
      return result < 0 ? SOUND_ERROR_PLUGIN : 0;
  }
}

// For failed calls only: there is no success value, so even 0 yields SOUND_ERROR_PLUGIN. Codes can
// differ from the input mapping: -17 means output not open here, illegal parameter there.
int CSound_AioOutputErrorToSoundError(int result) {
  switch (result) {
    case -21:
    case -14:
    case -12:
      return SOUND_ERROR_INPUT_NOT_OPEN;
    case -20:
    case -18:
    case -17:
    case -15:
      return SOUND_ERROR_OUTPUT_NOT_OPEN;
    case -11:
    case -10:
      return SOUND_ERROR_DATA_TYPE;
    default:
      return SOUND_ERROR_PLUGIN;
  }
}

// Left {1, 2} and right {3, 4} become {1, 3, 2, 4}. dest needs room for 2 × frames floats and must
// not overlap a source, since writing frame 0 already fills dest[1].
float* CSound_InterleavePair(const float* left, const float* right, int frames, float* dest) {
  for (int i = 0; i < frames; ++i) {
    dest[2 * i] = left[i];
    dest[2 * i + 1] = right[i];
  }
  return dest;
}
