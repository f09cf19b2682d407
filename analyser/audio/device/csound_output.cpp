// CSound: the output half. Opening and closing, OutWrite with its conversion of float samples
// into the output ring, the queuing of full buffers to the playback thread or the driver's
// callback, and the output FIFO that the serial and network senders drain.
//
// The ring: the producer index names the buffer OutWrite fills, the done index the oldest buffer
// still queued; at most count - 1 buffers are queued at a time.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "analyser/audio/device/csound.h"
#include "analyser/audio/device/device_host_flags.h"
#include "analyser/audio/device/device_names.h"
#include "analyser/audio/device/sound_buffer_sizes.h"
#include "analyser/audio/device/sound_transports.h"
#include "analyser/common/clock.h"
#include "analyser/common/debug_run_log.h"
#include "analyser/common/error_codes.h"
#include "analyser/common/error_history.h"
#include "analyser/common/safe_string.h"
#include "analyser/common/tracked_heap.h"
#include "pcm_devices.h"
#include "playback_stream.h"

namespace {

// Turns blocks of float samples into what a sound device, a driver, a plug-in or a stream
// transport takes. OutOpen picks the path from the device name, and OutWrite sends each block down
// it: to the plug-in host, into the FIFO, or into the ring. On the ring path, SubmitOutputBuffer
// passes on each buffer as it fills, waiting first if the ring is full, and OnOutputBufferDone
// gives buffers back from the playback thread. The two sides share the ring indices, the queued
// flags and the waiting flag with its event. OutOpen must succeed before OutWrite accepts
// anything, and OutClose may also run inside a write, after a time-out or at the sample limit.
void Sleep_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// x × gain truncated toward zero and clamped.
int32_t Scaled(float x, float gain, float offset, int32_t low, int32_t high) {
  // Truncation comes after the offset is added, so 8-bit samples, which lie around 127, round
  // down: 0.5 gives 63.5 + 127 = 190.5 and is stored as 190.
  const double y = static_cast<double>(x * gain + offset);
  // The test is negated because each comparison with a NaN is false; written as y < low it would
  // let a NaN through to the integer cast, which is undefined for it.
  if (!(y >= low)) return low;  // a NaN too
  if (y >= high) return high;
  return static_cast<int32_t>(y);
}

// One output sample of a ring buffer, written little-endian.
void PutRingSample(uint8_t* p, int bits, float x, float fullScale) {
  // A full scale of zero or less counts as 1.0, which also keeps the divisions below from dividing
  // by zero.
  const float s = fullScale > 0 ? fullScale : 1.0f;
  switch (bits) {
    case 8:
      // 8-bit samples are unsigned with silence at 127: -1.0 becomes 0 and +1.0 becomes 254.
      p[0] = static_cast<uint8_t>(Scaled(x, 127.0f / s, 127.0f, 0, 255));
      break;
    case 16: {
      // Full scale is 2^15 as on the input side, so that a captured sample plays back unchanged.
      const int32_t v = Scaled(x, 32768.0f / s, 0.0f, -32768, 32767);
      p[0] = static_cast<uint8_t>(v);
      p[1] = static_cast<uint8_t>(v >> 8);
      break;
    }
    case 24: {
      // The range is symmetric here, so -1.0 gives -8388607 and the lowest 24-bit value is not
      // used.
      const int32_t v = Scaled(x, 8388607.0f / s, 0.0f, -8388607, 8388607);
      p[0] = static_cast<uint8_t>(v);
      p[1] = static_cast<uint8_t>(v >> 8);
      p[2] = static_cast<uint8_t>(v >> 16);
      break;
    }
    case 32: {
      // Only the upper 16 bits carry signal: 0.5 gives 16383, stored as 0x3FFF0000. The cast to
      // unsigned comes before the shift so that a negative value is not shifted as a signed
      // number.
      const uint32_t v = static_cast<uint32_t>(Scaled(x, 32767.0f / s, 0.0f, -32768, 32767)) << 16;
      for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
      break;
    }
    default:
      // An unsupported width is written as zero bytes, so the frame layout stays intact.
      std::memset(p, 0, static_cast<size_t>(bits / 8));
  }
}

}  // namespace

// A null text changes the code alone and leaves the earlier text standing.
void CSound::SetOutputError(int code, const char* text) {
  m_OutputErrorCode = code;
  if (text) SafeStrCopy(m_OutputErrorText, text, SOUND_ERROR_TEXT_SIZE);
}

// Stores the code only while none is set, in one atomic step, so that the first error survives a
// later one, even one raised on another thread.
void CSound::StoreOutputErrorIfNone(int code) {
  int none = 0;
  m_OutputErrorCode.compare_exchange_strong(none, code);
}

// Closes whatever was open, resets the state of the previous session, then opens by device kind.
// The ring is allocated after the device because a driver may change the sample format and with it
// the bytes per frame. Returns 0 or an error code.
int CSound::OutOpen(const char* deviceName, const char* driverParams, const char* pluginArg,
                    int /*ignored*/, int sampleRate, int bitsPerSample, int channels,
                    int bufferSizeFrames, int sampleLimit) {
  if (deviceName == nullptr) deviceName = "";
  // This must run while m_OutputDeviceKind still names the previous device; the new kind is stored
  // further down.
  CloseOutputTransport(m_OutputDeviceKind);
  if (m_OutputOpen) OutClose();
  m_OutputOpen = false;
  m_OutputWaiting = false;
  m_OutputUnderflow = false;
  m_OutputEvent.Reset();
  // A bad size is refused only after the old output has been closed, so a failed call does not
  // leave the previous device playing.
  if (bufferSizeFrames <= 0) return SOUND_ERROR_ILLEGAL_PARAMETER;

  m_OutputBufferSize = bufferSizeFrames;
  // Compared before the name is overwritten: opening the same device again keeps the count of
  // network error messages, and only another name restarts it.
  if (std::strncmp(deviceName, m_OutputDeviceName, 255) != 0) m_OutputNetErrorMessages = 0;
  SafeStrCopy(m_OutputDeviceName, deviceName, sizeof m_OutputDeviceName);
  m_OutputErrorCode = 0;
  m_OutputErrorText[0] = '\0';
  m_LastOutputWait_ms = 0;
  m_OutputProducer = 0;
  m_OutputDone = 0;
  m_OutputBytePosition = 0;
  m_OutputFramesCounted = 0;
  m_OutputSampleLimit = sampleLimit;
  m_OutputFormat = CSound_MakeWaveFormat(sampleRate, bitsPerSample, channels);
  m_OutputBytesPerFrame = m_OutputFormat.blockAlign;
  m_OutputChannelMask = CSound_AdjustChannelMask(m_OutputChannelMask, channels);

  int kind = 0;
  // The kind decides the path below; rest is the part of the name that is handed to the driver.
  const char* rest = CSound_ClassifyDeviceName(m_OutputDeviceName, &kind);
  m_OutputDeviceKind = kind;
  if (kind == SOUND_KIND_COM || kind == SOUND_KIND_UDP || kind == SOUND_KIND_TCP) {
    const T_SoundStreamTransport* transport = CSound_GetStreamTransport(kind);
    if (transport == nullptr) {
      char text[96];
      std::snprintf(text, sizeof text, "No %s audio transport in this program",
                    kind == SOUND_KIND_COM   ? "serial-port"
                    : kind == SOUND_KIND_UDP ? "UDP"
                                             : "TCP");
      SetOutputError(kind == SOUND_KIND_COM ? SOUND_ERROR_OPEN_DEVICE : SOUND_ERROR_OUTPUT_THREAD,
                     text);
      ErrorHistory_AddMessage(20, 0, -1, "CSound::OutOpen: %s", text);
      return m_OutputErrorCode;
    }
    // The transport reports through m_OutputErrorCode, which was cleared above. This path returns
    // before the ring is allocated and before m_OutputOpen is set below.
    transport->OpenOutput(this, driverParams);
    return m_OutputErrorCode;
  }
  // With AsioEnabled off, a driver name falls through to OpenWaveOutput under its full name.
  if (kind == SOUND_KIND_ASIO && AsioEnabled && !(m_AsioFlags & SOUND_ASIO_OUTPUT)) {
    if (const int result = OpenAsioOutput(rest, channels); result != 0) return result;
  }
  if (!(m_AsioFlags & SOUND_ASIO_OUTPUT)) {
    if (kind == SOUND_KIND_PLUGIN) {
      const T_SoundPluginHost* host = CSound_GetPluginHost();
      // The DLL is loaded only if the host does not have it loaded already; a negative result from
      // LoadDLL counts as failure.
      if (host == nullptr || m_OutputHost == nullptr ||
          (!host->IsDLLLoaded(m_OutputHost) &&
           host->LoadDLL(m_OutputHost, m_OutputDeviceName) < 0)) {
        SetOutputError(SOUND_ERROR_OUTPUT_NOT_OPEN, "Couldn't load AUDIO_IO DLL");
        return m_OutputErrorCode;
      }
      if (host->OpenAudioOutput(m_OutputHost, pluginArg, "Audalyx", sampleRate, channels) < 0) {
        SetOutputError(SOUND_ERROR_OUTPUT_NOT_OPEN, "Couldn't open AUDIO_IO for output");
        return m_OutputErrorCode;
      }
    } else if (const int result = OpenWaveOutput(m_OutputDeviceName); result != 0) {
      return result;
    }
  }
  if (!AllocRing(m_Output, m_OutputFormat, m_OutputBufferSize, "TSoundO")) {
    // The device or driver is already open at this point, so it has to be released before the
    // failure is returned.
    OutClose();
    m_OutputErrorCode = SOUND_ERROR_MEMORY;
    return SOUND_ERROR_MEMORY;
  }
  // bytes is the size of one buffer, so the product covers the whole ring; samples of an earlier
  // session cannot be heard again.
  std::memset(m_Output.memory, 0, static_cast<size_t>(m_Output.bytes) * m_Output.count);
  // Only a playback stream starts paused. SubmitOutputBuffer restarts it once enough buffers are
  // queued.
  m_OutputPaused = m_WaveOut != nullptr;
  // Set last, since OutWrite takes this flag to mean that the ring and the device are ready.
  m_OutputOpen = true;
  return 0;
}

// Opens the driver, or joins the one already open, and then adapts the output format to the
// driver's own sample type. Must run before AllocRing, which works from that format.
int CSound::OpenAsioOutput(const char* name, int channels) {
  if (!AsioWrap_IsInitialised()) AsioWrap_Init();
  T_AsioParams params;
  AsioWrap_MakeParams(&params, channels, m_OutputFormat.samplesPerSec,
                      m_OutputFormat.bitsPerSample);
  // One handle serves input and output. If the input has already opened the driver, it is reused
  // and the parameters made above are not applied.
  if (m_AsioHandle < 0) {
    m_AsioHandle = AsioWrap_Open(name, &params, CSound_AsioBufferSwitch, this);
    if (m_AsioHandle < 0) SafeStrCopy(m_OutputErrorText, AsioWrap_GetErrorText(), 80);
  }
  if (m_AsioHandle < 0) {
    m_OutputErrorCode = SOUND_ERROR_ASIO;
    if (m_OutputErrorText[0] == '\0') {
      SafeStrCopy(m_OutputErrorText, "Could not load ASIO driver", SOUND_ERROR_TEXT_SIZE);
    }
    return SOUND_ERROR_ASIO;
  }
  m_AsioFlags |= SOUND_ASIO_OUTPUT;
  // The type of output channel 0 stands for all channels. A stereo request for 16 bits on a 32-bit
  // driver becomes 32 bits, and a frame grows from 4 to 8 bytes.
  if (const T_AsioChannelInfo* info = AsioWrap_GetChannelInfo(m_AsioHandle, 0, false)) {
    switch (info->type) {
      case ASIO_TYPE_INT16_LSB:
        m_OutputFormat.bitsPerSample = 16;
        break;
      case ASIO_TYPE_INT24_LSB:
        m_OutputFormat.bitsPerSample = 24;
        break;
      case ASIO_TYPE_INT32_LSB:
        m_OutputFormat.bitsPerSample = 32;
        break;
      default:
        SafeStrCopy(m_OutputErrorText, "ASIO data type not supported", SOUND_ERROR_TEXT_SIZE);
    }
    // The derived fields, such as blockAlign, depend on the width, so the whole format is made
    // anew rather than patched.
    m_OutputFormat = CSound_MakeWaveFormat(static_cast<int>(m_OutputFormat.samplesPerSec),
                                           m_OutputFormat.bitsPerSample, m_OutputFormat.channels);
    m_OutputBytesPerFrame = m_OutputFormat.blockAlign;
  }
  return 0;
}

int CSound::OpenWaveOutput(const char* name) {
  SOUND_VerboseDeviceLookup = 1;
  int id = OutputDeviceNameToDeviceID(name);
  if (id < 0) id = -1;
  DEBUG_Printf(
      "CSound::OutOpen: Trying to open \"%s\", ID #%d, %d Hz, %d bit, %d channel(s), "
      "BlockAlign=%d, for output.",
      name, id, static_cast<int>(m_OutputFormat.samplesPerSec), m_OutputFormat.bitsPerSample,
      m_OutputFormat.channels, m_OutputFormat.blockAlign);
  int bytes = 0, count = 0;
  CSound_CalcBufferSizes(static_cast<int>(m_OutputFormat.samplesPerSec), m_OutputBytesPerFrame,
                         m_OutputBufferSize, &bytes, &count);
  std::string error;
  int alsaCode = 0;
  // A name that was not found has the ID -1 and is opened as device 0.
  const auto pcm = platform::PcmDeviceName(platform::TPcmDirection::Playback,
                                           static_cast<uint32_t>(id < 0 ? 0 : id), error);
  if (pcm) {
    const platform::TPlaybackFormat format{m_OutputFormat.samplesPerSec, m_OutputFormat.channels,
                                           m_OutputFormat.bitsPerSample};
    // The stream wants its size in frames, while the calculation above gives bytes; the max keeps
    // a zero frame size from dividing by zero.
    m_WaveOut = platform::TPlaybackStream::Open(
        *pcm, format, static_cast<uint32_t>(bytes / std::max(m_OutputBytesPerFrame, 1)), error,
        &alsaCode);
  }
  if (!m_WaveOut) {
    // Without a device name no ALSA call was made to open the stream and alsaCode is still 0, so
    // the bad-device code is used instead.
    const int code = pcm ? ErrorCodeFromAlsa(alsaCode) : SOUND_ERROR_BAD_DEVICE_ID;
    SetOutputError(code, error.c_str());
    OutClose();
    ErrorHistory_AddMessage(20, 0, -1,
                            "CSound::OutOpen: opening the output failed, \"%s\" .. I surrender !",
                            ErrorCodeToText(code));
    return code;
  }
  // Installed before the first buffer can be queued, so no completion is missed. The lambda holds
  // this, and the object must therefore outlive the stream; OutClose ends the stream.
  m_WaveOut->OnDone = [this](int index) { OnOutputBufferDone(index); };
  return 0;
}

void CSound::CloseOutputTransport(int kind) {
  // Kinds without a transport yield null here, so the call can be made for any device kind.
  if (const T_SoundStreamTransport* t = CSound_GetStreamTransport(kind)) t->CloseOutput(this);
}

// Stops the path in use and leaves the ring memory and the error code alone, so that callers can
// still look at m_OutputErrorCode afterwards to choose their return value.
void CSound::OutClose() {
  CloseOutputTransport(m_OutputDeviceKind);
  m_OutputOpen = false;
  if (m_WaveOut) {
    m_WaveOut->Reset();  // the playback thread has ended when this returns
    m_WaveOut.reset();
    // Buffers still queued at the reset will get no further notice from the stream, so their flags
    // are cleared by hand; otherwise they would look busy for good.
    for (int i = 0; i < m_Output.count; ++i) m_Output.headers[i].queued = false;
  }
  const T_SoundPluginHost* host = CSound_GetPluginHost();
  if (host && m_OutputHost) host->CloseAudioOutput(m_OutputHost);
  CloseAsioDirection(SOUND_ASIO_OUTPUT);
}

// The playback thread's notice that the oldest queued buffer has been played.
void CSound::OnOutputBufferDone(int index) {
  if (m_Output.count <= 0) return;
  m_Output.headers[index].queued = false;
  UpdateOutputTraffic(static_cast<uint32_t>(m_Output.headers[index].length));
  // Advances by one whatever the index is, which relies on buffers being finished in the order
  // they were queued.
  m_OutputDone = (m_OutputDone + 1) % m_Output.count;
  // The exchange takes the flag down in the same step that reads it, so one wait is answered by
  // one signal, and no signal is sent when nobody waits.
  if (m_OutputWaiting.exchange(false)) m_OutputEvent.Set();
}

int CSound::QueuedOutputBuffers() const {
  const int count = m_Output.count;
  // The second addition makes a negative remainder positive: with 4 buffers, producer 1 and done
  // 3, -2 becomes 2 queued buffers.
  return count > 0 ? ((m_OutputProducer - m_OutputDone) % count + count) % count : 0;
}

// Without a right channel the caller's own pointer comes back and nothing is copied. Otherwise the
// result lies in m_Interleave, which the next call overwrites.
const float* CSound::Interleave(const float* left, const float* right, int frames, int* channels) {
  *channels = 1;
  if (right == nullptr) return left;
  if (frames > m_InterleaveFrames) {
    // Two channels of 4-byte floats. The old buffer is freed only once the new one exists; if the
    // allocation fails, the left channel alone is passed on as mono.
    auto* grown = static_cast<float*>(UTL_NamedMalloc("IleavBuf", frames * 2 * 4));
    if (grown == nullptr) return left;
    UTL_free(m_Interleave);
    m_Interleave = grown;
    m_InterleaveFrames = frames;
  }
  *channels = 2;
  return CSound_InterleavePair(left, right, frames, m_Interleave);
}

// Returns the frames taken, 0 when nothing was taken or the output was closed without an error,
// and -1 on failure.
int CSound::OutWrite(const float* left, const float* right, int frames, int timeoutMs,
                     int* waitedMs, const T_ChunkInfo* info) {
  if (waitedMs) *waitedMs = 0;
  if (!m_OutputOpen) {
    m_OutputErrorCode = SOUND_ERROR_OUTPUT_NOT_OPEN;
    return -1;
  }
  // Writing zero frames is the request to close the output.
  if (frames == 0) {
    OutClose();
    return m_OutputErrorCode != 0 ? -1 : 0;
  }
  const T_SoundPluginHost* host = CSound_GetPluginHost();
  // A loaded plug-in is asked first, before the device kind is looked at.
  if (host && m_OutputHost && host->IsDLLLoaded(m_OutputHost)) {
    return WriteToPlugin(left, right, frames, timeoutMs, waitedMs, info);
  }
  if (m_OutputDeviceKind == SOUND_KIND_COM || m_OutputDeviceKind == SOUND_KIND_UDP ||
      m_OutputDeviceKind == SOUND_KIND_TCP) {
    int channels = 1;
    const float* data = Interleave(left, right, frames, &channels);
    const int written = WriteToFifo(data, frames, channels, timeoutMs, info);
    // Unlike the ring, a FIFO write that stored nothing counts as a failure.
    return written > 0 ? written : -1;
  }
  return WriteToRing(left, right, frames, timeoutMs, waitedMs, info);
}

int CSound::WriteToPlugin(const float* left, const float* right, int frames, int timeoutMs,
                          int* waitedMs, const T_ChunkInfo* info) {
  const T_SoundPluginHost* host = CSound_GetPluginHost();
  int channels = 1;
  const float* data = Interleave(left, right, frames, &channels);
  const int result = host->WriteOutputSamplePoints(m_OutputHost, data, frames, channels, timeoutMs,
                                                   info, waitedMs);
  // Any positive result counts as the whole block written.
  if (result > 0) return frames;
  const char* text = host->ErrorCodeToString(m_OutputHost, result);
  SafeStrCopy(m_OutputErrorText, text ? text : "", 81);
  m_OutputErrorCode = CSound_AioOutputErrorToSoundError(result);
  return -1;
}

int CSound::WriteToRing(const float* left, const float* right, int frames, int timeoutMs,
                        int* waitedMs, const T_ChunkInfo* info) {
  const int count = m_Output.count;
  if (m_Output.memory == nullptr || count <= 0 || !m_OutputOpen) return 0;
  // One buffer is kept free so that equal indices can only mean an empty ring. With 4 buffers,
  // done 0 and producer 3, the ring is full, and a write without a time-out returns 0 before
  // touching any sample.
  if (timeoutMs <= 0 && (m_OutputProducer + 1) % count == m_OutputDone) return 0;
  const float fullScale =
      info && info->FullScaleValue > 0 ? static_cast<float>(info->FullScaleValue) : 1.0f;
  const int bits = m_OutputFormat.bitsPerSample;
  const int sampleBytes = bits / 8;
  const int channels = m_OutputFormat.channels;
  int waited = 0;
  for (int i = 0; i < frames; ++i) {
    // Worked out anew for each frame, because SubmitOutputBuffer below moves the producer and
    // resets the byte position.
    uint8_t* frame = m_Output.headers[m_OutputProducer].data + m_OutputBytePosition;
    const float l = left ? left[i] : 0.0f;
    // Without a right channel the left one plays on both, except at 24 bits, where it is silent.
    const float r = right ? right[i] : bits == 24 ? 0.0f : l;
    for (int c = 0; c < channels; ++c) {
      // Channels beyond the second are filled with silence.
      PutRingSample(frame + c * sampleBytes, bits, c == 0 ? l : c == 1 ? r : 0.0f, fullScale);
    }
    m_OutputBytePosition += m_OutputBytesPerFrame;
    // A buffer is handed over as soon as its last frame is in; a partly filled one stays behind
    // and the next write continues it.
    if (m_OutputBytePosition >= m_Output.bytes) {
      const int r2 = SubmitOutputBuffer(timeoutMs);
      if (r2 < 0) return -1;
      waited += r2;
    }
  }
  m_OutputFramesCounted += frames;
  if (waitedMs) *waitedMs = waited;
  // The count runs from OutOpen over all writes. The write that reaches the limit closes the
  // output and returns 0, not its frame count.
  if (m_OutputSampleLimit > 0 && m_OutputFramesCounted >= m_OutputSampleLimit) {
    OutClose();
    return m_OutputErrorCode != 0 ? -1 : 0;
  }
  return frames;
}

// True once a buffer is free; with a playback device the buffer after the producer must also be
// back from it.
bool CSound::WaitForFreeOutputBuffer(int timeoutMs, int* waited) {
  const int count = m_Output.count;
  auto full = [&] {
    // The index test alone covers the driver path; a playback stream must also have cleared the
    // queued flag of the buffer that will be filled next.
    const int next = (m_OutputProducer + 1) % count;
    return count - QueuedOutputBuffers() - 1 <= 0 || (m_WaveOut && m_Output.headers[next].queued);
  };
  if (!full()) return true;
  if (timeoutMs <= 0) return false;
  int64_t stopwatch;
  TIM_StartStopwatch(&stopwatch);
  // Raised before waiting, since OnOutputBufferDone signals only when it finds this flag set.
  m_OutputWaiting = true;
  // The event may have been missed between the test above and the flag; so wait in slices and
  // test again after each.
  bool signalled = false;
  while (!signalled && full() && TIM_ReadStopwatch_ms(&stopwatch) < timeoutMs) {
    // A slice lasts at most 20 ms and at least 1 ms, so a wake-up that was missed costs no more
    // than one slice.
    const int left = timeoutMs - static_cast<int>(TIM_ReadStopwatch_ms(&stopwatch));
    signalled = m_OutputEvent.Wait(std::min(20, std::max(left, 1)));
  }
  *waited = static_cast<int>(TIM_ReadStopwatch_ms(&stopwatch));
  // Timing out ends the session: the error is stored and the output closed, so the next write
  // needs a new OutOpen.
  if (!signalled && full()) {
    m_OutputWaiting = false;
    m_OutputErrorCode = SOUND_ERROR_OUTPUT_TIMEOUT;
    OutClose();
    return false;
  }
  // A signal says that some buffer came back, not that the ring has room, so the rest of the
  // time-out is spent polling.
  while (full() && *waited < timeoutMs && !SystemSuspended) {
    Sleep_ms(20);
    *waited += 20;
  }
  return !full();
}

// Hands the filled buffer to the playback stream or, for a driver, makes it available by moving
// the producer index. Returns the milliseconds waited, or -1; a buffer that is not full yet gives
// 0 and is left alone.
int CSound::SubmitOutputBuffer(int timeoutMs) {
  const int count = m_Output.count;
  if (count <= 0) {
    StoreOutputErrorIfNone(SOUND_ERROR_OUTPUT_NOT_OPEN);
    return -1;
  }
  if (m_OutputBytePosition < m_Output.bytes) return 0;
  m_OutputBytePosition = 0;
  int waited = 0;
  if (!WaitForFreeOutputBuffer(timeoutMs, &waited)) return -1;
  int underflow = SOUND_ERROR_OUTPUT_UNDERFLOW;
  // Clears the error only if it is the underflow, which fresh data has ended; any other code
  // stays.
  m_OutputErrorCode.compare_exchange_strong(underflow, 0);
  const int producer = m_OutputProducer;
  T_SoundBufferHeader& h = m_Output.headers[producer];
  if (!m_WaveOut) {
    h.bytesRecorded = 0;
    // Moving the index comes last: until then the buffer still belongs to the writer.
    m_OutputProducer = (producer + 1) % count;
  } else {
    m_OutputWaiting = timeoutMs > 0;
    // Drops a signal left from an earlier buffer, which would otherwise end the next wait too
    // soon.
    m_OutputEvent.Reset();
    // Marked before Queue, because the playback thread may finish the buffer and clear the flag
    // before Queue returns; marking it afterwards could leave it busy for good.
    h.queued = true;
    std::string error;
    int alsaCode = 0;
    if (!m_WaveOut->Queue(producer, h.data, h.length, error, &alsaCode)) {
      // The stream did not take the buffer, so the mark is undone and the producer stays where it
      // is.
      h.queued = false;
      SetOutputError(ErrorCodeFromAlsa(alsaCode), error.c_str());
      return -1;
    }
    m_OutputProducer = (producer + 1) % count;
    // Playback starts when half the ring is filled, which gives it a reserve: with 8 buffers, the
    // fourth one queued moves the producer to 4 and restarts the stream.
    if (m_OutputPaused && m_OutputProducer >= count / 2) {
      m_OutputPaused = false;
      m_WaveOut->Restart();
    }
  }
  const int rate = GetOutputSampleRate();
  if (rate > 0 && m_OutputBytesPerFrame > 0) {
    // Queued buffers times frames per buffer, over the rate, in seconds: 3 buffers of 480 frames
    // at 48000 Hz make 0.03.
    m_OutputLatency = static_cast<double>(QueuedOutputBuffers()) *
                      (m_Output.bytes / m_OutputBytesPerFrame) / rate;
  }
  return waited;
}

// Copies frames of step interleaved channels into the FIFO and returns how many fitted, or a
// negative code if the FIFO is not set up.
int CSound::WriteToFifo(const float* samples, int frames, int step, int timeoutMs,
                        const T_ChunkInfo* info) {
  T_SoundFifo& fifo = m_OutputFifo;
  if (step <= 0 || fifo.channels <= 0 || m_OutFifoMemory == nullptr) return -SOUND_ERROR_MEMORY;
  // The source and the FIFO may differ in channel count; only the channels both have are copied.
  const int c = std::min(step, fifo.channels);
  auto fill = [&] {
    return ((fifo.head.load() - fifo.tail.load()) % fifo.entries + fifo.entries) % fifo.entries;
  };
  {
    // The lock keeps fill, time, rate and timestamp together as one set. The samples themselves
    // are passed on through the atomic head, without it.
    std::lock_guard<std::mutex> guard(m_OutputFifoLock);
    m_FifoFillAtLastWrite = fill();
    m_TimeOfLastWrite = TIM_ReadHighResTimer_sec();
    if (info) {
      if (info->ValidityFlags & CHUNK_INFO_RATE_VALID) m_EncoderSampleRate = info->PrecSamplingRate;
      if (info->ValidityFlags & CHUNK_INFO_TIME_VALID) m_EncoderTimestamp = info->UnixDateAndTime;
    }
  }
  // One entry stays empty, so that head equal to tail means empty and not full.
  const int capacity = fifo.entries - 1;
  int free = capacity - fill();
  if (timeoutMs > 0 && free < frames) {
    int64_t stopwatch;
    TIM_StartStopwatch(&stopwatch);
    for (int i = 0;
         i < (timeoutMs + 9) / 10 && free < frames && TIM_ReadStopwatch_ms(&stopwatch) < timeoutMs;
         ++i) {
      Sleep_ms(5);
      // Read again after each sleep, since the sender moves the tail in the meantime.
      free = capacity - fill();
    }
    m_LastOutputWait_ms = static_cast<int>(TIM_ReadStopwatch_ms(&stopwatch));
  }
  if (free < frames) {
    // Only the first overflow is reported while an error stands, so a stalled sender does not
    // flood the history.
    if (m_OutputErrorCode == 0) {
      char text[SOUND_ERROR_TEXT_SIZE];
      std::snprintf(text, sizeof text, "Output buffer overflow, %s, free=%d, needed=%d samples",
                    m_OutputPort.portText, free, frames);
      SetOutputError(SOUND_ERROR_OUTPUT_OVERFLOW, text);
      ErrorHistory_AddMessage(50, 0, -1, "CSound: %s", text);
    }
    // What fits is still written: with 300 entries free and 1024 frames given, 300 are stored, the
    // last 724 are dropped and 300 is returned.
    frames = std::max(free, 0);
  }
  float* memory = OutputFifoMemory();
  int head = fifo.head.load(std::memory_order_relaxed);
  for (int i = 0; i < frames; ++i) {
    std::memcpy(memory + static_cast<size_t>(head) * fifo.channels,
                samples + static_cast<size_t>(i) * step, static_cast<size_t>(c) * sizeof(float));
    head = head + 1 >= fifo.entries ? 0 : head + 1;
    // Published only after the frame has been copied, with release order, so that a reader that
    // acquires the new head also sees the samples.
    fifo.head.store(head, std::memory_order_release);
  }
  return frames;
}
