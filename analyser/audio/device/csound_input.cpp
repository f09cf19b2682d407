// CSound: the input half. Opening and closing, the input ring that the capture thread (or the
// driver's callback) fills, reading it into float arrays with time stamps, and the input paths
// of plug-in libraries and of the serial and network FIFOs.
//
// The ring: the consumer index names the buffer the reader works in, the producer index the
// next buffer the device completes, and m_InputFilled counts the buffers that are complete and
// not yet handed back. The reader's buffer is ready while that count is above 0; so a ring in
// which every buffer is complete (an overflow) still reads as full, not as empty.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <strings.h>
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
#include "capture_stream.h"
#include "pcm_devices.h"

namespace {

void Sleep_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// One sample of a ring buffer as a float of full scale ±1.0; widths without a conversion give 0.
float RingSampleToFloat(const uint8_t* p, int bits) {
  // Bytes are taken in little-endian order. 8-bit samples are unsigned around a midpoint of 128:
  // byte 0 gives -1.0, 128 gives 0 and 255 gives 0.9921875.
  switch (bits) {
    case 8:
      return (static_cast<int>(p[0]) - 128) * (1.0f / 128.0f);
    // The cast to int16_t restores the sign: bytes 00 80 form 0x8000, which becomes -32768 and so
    // -1.0.
    case 16:
      return static_cast<int16_t>(p[0] | p[1] << 8) * (1.0f / 32768.0f);
    case 24: {
      // The three bytes go into the top of a 32-bit word, so that the shift back by 8 extends the
      // sign: FF FF FF becomes 0xFFFFFF00 and then -1.
      const int32_t s =
          static_cast<int32_t>(static_cast<uint32_t>(p[0] << 8 | p[1] << 16 | p[2] << 24)) >> 8;
      return static_cast<float>(s) * (1.0f / 8388608.0f);
    }
    case 32: {
      const int32_t s = static_cast<int32_t>(
          static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
          static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
      // A float holds 24 significant bits, so the lowest bits of a 32-bit sample are rounded away;
      // 0x7FFFFFFF comes out as exactly 1.0.
      return static_cast<float>(s) * (1.0f / 2147483648.0f);
    }
    default:
      return 0.0f;
  }
}

// The bits a driver channel's sample type stands for, with the warning for an asked width that it
// does not deliver; 0 for types the input cannot take.
int BitsOfDriverInput(int type, int askedBits) {
  const char* name = nullptr;
  int bits = AsioWrap_SampleTypeToBits(type);
  switch (type) {
    case ASIO_TYPE_INT32_MSB20:
      name = "Int32MSB20";
      break;
    case ASIO_TYPE_INT32_MSB24:
      name = "Int32MSB24";
      break;
    case ASIO_TYPE_INT16_LSB:
      name = "Int16LSB";
      break;
    case ASIO_TYPE_INT24_LSB:
      name = "Int24LSB";
      break;
    default:
      break;
  }
  // Only the four types named above can warn; for the others the width is returned without a
  // message.
  if (name && askedBits != bits) {
    ErrorHistory_AddMessage(10, 0, -1,
                            "ASIO-IN : Asked for %d bits/sample but driver delivers '%s' .",
                            askedBits, name);
  }
  return bits;
}

}  // namespace

// A null text leaves the earlier text in place, while the code is replaced in either case.
void CSound::SetInputError(int code, const char* text) {
  m_InputErrorCode = code;
  if (text) SafeStrCopy(m_InputErrorText, text, SOUND_ERROR_TEXT_SIZE);
}

void CSound::CloseInputTransport(int kind) {
  if (const T_SoundStreamTransport* t = CSound_GetStreamTransport(kind)) t->CloseInput(this);
}

// Step 1 of an open: everything of the previous input is closed and the counters start again.
void CSound::ForgetInput() {
  // m_InputDeviceKind still describes the previous open here, so this has to run before InOpen
  // classifies the new name.
  CloseInputTransport(m_InputDeviceKind);
  // Closing comes before the counters are cleared, because a running capture thread would still
  // advance the producer index and the fill count.
  if (m_InputOpen) InClose();
  m_WaveIn.reset();
  m_InputOpen = false;
  m_InputWaiting = false;
  m_FirstAddBuffer = true;
  m_InputEvent.Reset();
  m_InputOverflow = false;
  m_InputProducer = 0;
  m_InputConsumer = 0;
  m_InputFilled = 0;
  m_InputViaExtIOSoundcard = false;
  m_InputBytePosition = 0;
  m_InputErrorCode = 0;
  m_InputFramesCounted = 0;
  m_InputTimestamp = 0.0L;
  // A completion time of 0 means that none is known; StampInputBlock then falls back to the
  // present time.
  for (int i = 0; i < SOUND_MAX_RING_BUFFERS; ++i) m_InputBufferInfos[i] = {i, 0.0L};
}

int CSound::InOpen(const char* deviceName, const char* driverParams, const char* pluginArg1,
                   const char* pluginArg2, int sampleRate, int bitsPerSample, int channels,
                   int bufferSizeFrames, int sampleLimit, int startAsio) {
  if (deviceName == nullptr) deviceName = "";
  ForgetInput();
  m_InputPreciseRate = sampleRate;
  if (std::strncmp(deviceName, m_InputDeviceName, 255) != 0) m_InputNetErrorMessages = 0;
  SafeStrCopy(m_InputDeviceName, deviceName, sizeof m_InputDeviceName);
  // The check follows ForgetInput, so even a refused call has closed the previous input.
  if (bufferSizeFrames <= 0) return SOUND_ERROR_ILLEGAL_PARAMETER;

  m_InputBufferSize = bufferSizeFrames;
  m_InputFormat = CSound_MakeWaveFormat(sampleRate, bitsPerSample, channels);
  m_InputBytesPerFrame = m_InputFormat.blockAlign;
  m_InputErrorText[0] = '\0';
  m_InputChannelMask = CSound_AdjustChannelMask(m_InputChannelMask, channels);

  int kind = 0;
  const char* rest = CSound_ClassifyDeviceName(m_InputDeviceName, &kind);
  m_InputDeviceKind = kind;
  // The remaining name lies inside the same array, so the ranges can overlap and memmove is
  // needed; the extra byte carries the terminating zero. "A: studio" becomes "studio".
  if (rest != m_InputDeviceName) std::memmove(m_InputDeviceName, rest, std::strlen(rest) + 1);

  const char* waveName = m_InputDeviceName;
  const T_SoundPluginHost* host = CSound_GetPluginHost();
  if (kind == SOUND_KIND_PLUGIN) {
    const int result = OpenInputPlugin(driverParams, pluginArg1, pluginArg2, &waveName);
    // A library that delivers the samples itself is finished here. Only an ExtIO library with a
    // sound card goes on, with waveName now naming that card.
    if (result != 0 || !m_InputViaExtIOSoundcard) return result;
  } else if (host && m_InputHost) {
    // InRead picks the plug-in path by whether a library is loaded, so one left from an earlier
    // open is released when the new input is of another kind.
    host->FreeDLL(m_InputHost);
  }
  if (kind == SOUND_KIND_COM || kind == SOUND_KIND_UDP || kind == SOUND_KIND_TCP) {
    const T_SoundStreamTransport* transport = CSound_GetStreamTransport(kind);
    if (transport == nullptr) {
      char text[96];
      std::snprintf(text, sizeof text, "No %s audio transport in this program",
                    kind == SOUND_KIND_COM   ? "serial-port"
                    : kind == SOUND_KIND_UDP ? "UDP"
                                             : "TCP");
      SetInputError(SOUND_ERROR_COM_INPUT, text);
      ErrorHistory_AddMessage(20, 0, -1, "CSound::InOpen: %s", text);
      return m_InputErrorCode;
    }
    // The outcome comes back through m_InputErrorCode, which ForgetInput has set to 0. This path
    // returns ahead of the ring allocation and of the line below that sets m_InputOpen, the flag
    // without which InRead refuses to read.
    transport->OpenInput(this, driverParams);
    return m_InputErrorCode;
  }

  // OpenAsioInput sets this bit again on success, and the bit then decides below between driver
  // and wave device. With AsioEnabled at 0 a driver name therefore ends up in OpenWaveInput.
  m_AsioFlags &= ~SOUND_ASIO_INPUT;
  if (kind == SOUND_KIND_ASIO && AsioEnabled) {
    const int result = OpenAsioInput(m_InputDeviceName, channels);
    if (result != 0) return result;
  }
  // The ring is allocated after the driver is opened, because OpenAsioInput may change the sample
  // width and with it the bytes per frame.
  if (!AllocRing(m_Input, m_InputFormat, m_InputBufferSize, "TSoundIn")) {
    m_InputErrorCode = SOUND_ERROR_MEMORY;
    return SOUND_ERROR_MEMORY;
  }
  // A device that runs at a rate of its own behind a converter fills a buffer in its own
  // periods, so one buffer can take up to two of them; the wait for a buffer is three buffers'
  // duration (and a margin for scheduling) before it counts as a time-out.
  const int rate = std::max(sampleRate, 1);
  // The time-out is only ever raised, so a longer one set earlier survives. 256 frames at 8000 Hz
  // give 96 + 100 = 196 ms.
  m_InputTimeout_ms =
      std::max(m_InputTimeout_ms, static_cast<int>(3000.0 * bufferSizeFrames / rate + 100));
  m_InputSampleLimit = sampleLimit;
  // Recording does not begin here: the first InRead finds this flag false and starts the device.
  m_WaveInStarted = false;

  if (!(m_AsioFlags & SOUND_ASIO_INPUT)) {
    if (const int result = OpenWaveInput(waveName); result != 0) return result;
  }
  // Without startAsio the driver stays open but not started, and the open still counts as
  // successful.
  if (startAsio && (m_AsioFlags & SOUND_ASIO_INPUT)) {
    DEBUG_Printf("CSound::InOpen: Starting input from ASIO driver");
    if (!AsioWrap_Start(m_AsioHandle, true)) {
      if (m_InputErrorText[0] == '\0') SafeStrCopy(m_InputErrorText, AsioWrap_GetErrorText(), 80);
      m_InputErrorCode = SOUND_ERROR_ASIO;
      InClose();
      return SOUND_ERROR_ASIO;
    }
  }
  DEBUG_Printf("CSound::InOpen: Successfully opened audio input");
  m_InputOpen = true;
  return 0;
}

// An audio-I/O or ExtIO library. For an ExtIO library whose samples arrive through a sound card,
// *waveName becomes that card's name and the open goes on with it (result 0, the ExtIO flag set).
int CSound::OpenInputPlugin(const char* driverParams, const char* arg1, const char* arg2,
                            const char** waveName) {
  const T_SoundPluginHost* host = CSound_GetPluginHost();
  if (host == nullptr || m_InputHost == nullptr) {
    SetInputError(SOUND_ERROR_INPUT_NOT_OPEN, "No audio-I/O library host in this program");
    return m_InputErrorCode;
  }
  if (!host->IsDLLLoaded(m_InputHost)) {
    DEBUG_Printf("CSound::InOpen: Trying to load DLL \"%s\"", m_InputDeviceName);
    const int result = host->LoadDLL(m_InputHost, m_InputDeviceName);
    if (result < 0) {
      char text[sizeof m_InputDeviceName + 16];
      std::snprintf(text, sizeof text, "Failed to load %s", m_InputDeviceName);
      SetInputError(CSound_AioErrorToSoundError(result), text);
      return m_InputErrorCode;
    }
  }
  host->SetLO(m_InputHost, m_ExtIOFrequency);
  // The rate goes in as the wish and comes back as what the library delivers.
  double rate = m_InputFormat.samplesPerSec;
  if (host->OpenAudioInput(m_InputHost, arg1, arg2, rate, &rate, m_InputFormat.channels) < 0) {
    SetInputError(SOUND_ERROR_INPUT_NOT_OPEN, "Couldn't open AUDIO_IO for input");
    return m_InputErrorCode;
  }
  if (rate > 0) {
    // Adding 0.49 before the cut rounds to the nearest whole rate, with an exact half going down:
    // 47999.6 becomes 48000, and so does 48000.5.
    m_InputFormat.samplesPerSec = static_cast<uint32_t>(rate + 0.49);
    m_InputPreciseRate = m_InputFormat.samplesPerSec;
  }
  // For any type other than 4 the library is itself the source, so the input is open at once and
  // needs no ring.
  if (host->GetExtIOHardwareType(m_InputHost) != 4) {
    m_InputViaExtIOSoundcard = false;
    m_InputOpen = true;
    return 0;
  }
  m_InputViaExtIOSoundcard = true;  // the input is open once the sound card is
  // The caller keeps a pointer to this name after the return, so it cannot be an ordinary local.
  // Being per thread, it is not overwritten by an open in another thread, only by the next such
  // open in this one.
  static thread_local char soundcard[256];
  if (driverParams && driverParams[0] != '\0') {
    SafeStrCopy(soundcard, driverParams, sizeof soundcard);
    DEBUG_Printf("CSound::InOpen: Using ExtIO with soundcard, device name: %s", soundcard);
  } else {
    const char* hardware = host->GetExtIOHardwareName(m_InputHost);
    SafeStrCopy(
        soundcard,
        hardware && strcasecmp(hardware, "SoftRock Si570") == 0 ? "FiFiSDR Soundcard" : "-1",
        sizeof soundcard);
    DEBUG_Printf("CSound::InOpen: Using ExtIO with soundcard, guessed device name: %s", soundcard);
  }
  *waveName = soundcard;
  return 0;
}

int CSound::OpenAsioInput(const char* name, int channels) {
  if (!AsioWrap_IsInitialised()) AsioWrap_Init();
  T_AsioParams params;
  AsioWrap_MakeParams(&params, channels, m_InputFormat.samplesPerSec, m_InputFormat.bitsPerSample);
  // A handle of 0 or more is a driver that is already open; it is used again and the name is not
  // looked at.
  if (m_AsioHandle < 0) {
    DEBUG_Printf("CSound::InOpen: Trying to open ASIO-driver \"%s\"", name);
    m_AsioHandle = AsioWrap_Open(name, &params, CSound_AsioBufferSwitch, this);
    if (m_AsioHandle < 0) SafeStrCopy(m_InputErrorText, AsioWrap_GetErrorText(), 80);
  }
  if (m_AsioHandle < 0) {
    m_InputErrorCode = SOUND_ERROR_ASIO;
    DEBUG_Printf("CSound::InOpen: Failed to open ASIO-driver !");
    return SOUND_ERROR_ASIO;
  }
  m_AsioFlags |= SOUND_ASIO_INPUT;
  // Channel 0 stands for all channels: its sample type sets the width of the whole ring format.
  if (const T_AsioChannelInfo* info = AsioWrap_GetChannelInfo(m_AsioHandle, 0, true)) {
    char named[256];
    std::snprintf(named, sizeof named, "%s:%s (ASIO chn)", name, info->name);
    SafeStrCopy(m_InputDeviceName, named, sizeof m_InputDeviceName);
    const int bits = BitsOfDriverInput(info->type, m_InputFormat.bitsPerSample);
    if (bits > 0) {
      m_InputFormat.bitsPerSample = static_cast<uint16_t>(bits);
    } else {
      SafeStrCopy(m_InputErrorText, "ASIO data type not supported", SOUND_ERROR_TEXT_SIZE);
    }
    // The format is rebuilt because the block size follows from the width: a stereo frame takes 4
    // bytes at 16 bits but 6 at 24 bits.
    m_InputFormat = CSound_MakeWaveFormat(static_cast<int>(m_InputFormat.samplesPerSec),
                                          m_InputFormat.bitsPerSample, m_InputFormat.channels);
    m_InputBytesPerFrame = m_InputFormat.blockAlign;
  }
  return 0;
}

int CSound::OpenWaveInput(const char* name) {
  SOUND_VerboseDeviceLookup = 1;
  int id = InputDeviceNameToDeviceID(name);
  // An unknown name becomes ID -1, which opens device 0 below, while the displayed name keeps the
  // -1: "studio" turns into "-1 studio (wave-In)".
  if (id < 0) id = -1;
  DEBUG_Printf(
      "CSound::InOpen: Trying to open \"%s\", ID #%d, %d Hz, %d bit, %d channel(s), for input.",
      name, id, static_cast<int>(m_InputFormat.samplesPerSec), m_InputFormat.bitsPerSample,
      m_InputFormat.channels);
  std::string error;
  int alsaCode = 0;
  const auto pcm = platform::PcmDeviceName(platform::TPcmDirection::Capture,
                                           static_cast<uint32_t>(id < 0 ? 0 : id), error);
  if (pcm) {
    const platform::TCaptureFormat format{m_InputFormat.samplesPerSec, m_InputFormat.channels,
                                          m_InputFormat.bitsPerSample};
    // m_Input.bytes is the size of one ring buffer, so the quotient is the buffer length in
    // frames: 4096 bytes of 16-bit stereo are 1024 frames. The lower bound of 1 prevents a
    // division by zero.
    m_WaveIn = platform::TCaptureStream::Open(
        *pcm, format, static_cast<uint32_t>(m_Input.bytes / std::max(m_InputBytesPerFrame, 1)),
        error, &alsaCode);
  }
  if (!m_WaveIn) {
    // An ID without a device and a device that ALSA refuses get different codes; the ALSA one is
    // mapped into the program's own range.
    SetInputError(pcm ? ErrorCodeFromAlsa(alsaCode) : SOUND_ERROR_BAD_DEVICE_ID, error.c_str());
    DEBUG_Printf("CSound::InOpen: Failed to open multimedia audio device for input");
    // The code is kept across InClose, so that the member and the return value agree whatever
    // closing does.
    const int code = m_InputErrorCode;
    InClose();
    m_InputErrorCode = code;
    return code;
  }
  char named[256];
  std::snprintf(named, sizeof named, "%d %s (wave-In)", id, name);
  SafeStrCopy(m_InputDeviceName, named, sizeof m_InputDeviceName);
  // The callback is in place before any buffer is queued, so no completion can go unnoticed. It
  // ignores the index it is given and holds a bare this, so the stream must end before the object
  // does.
  m_WaveIn->OnFilled = [this](int) { OnInputBufferFilled(); };

  DEBUG_Printf("CSound::InOpen: Creating %d input buffers for 'wave' input", m_Input.count);
  bool ok = m_WaveIn->Prepare(error);
  // Buffers are queued in index order, which is the order in which they complete.
  // OnInputBufferFilled relies on this when it takes the producer index as the buffer just filled.
  for (int i = 0; ok && i < m_Input.count; ++i) {
    T_SoundBufferHeader& h = m_Input.headers[i];
    ok = m_WaveIn->Queue(i, h.data, h.length, error);
  }
  if (!ok) {
    // Prepare and Queue report only a text, so a general I/O error stands in for the code.
    const int code = ErrorCodeFromAlsa(-EIO);
    SetInputError(code, error.c_str());
    InClose();
    m_InputErrorCode = code;
    return code;
  }
  return 0;
}

// Failed opens call this on a half-open input, and ReadFromRing calls it at the sample limit, so
// the steps for stream and library test whether there is anything to close.
void CSound::InClose() {
  if (m_InputDeviceKind == SOUND_KIND_COM) CloseInputTransport(SOUND_KIND_COM);
  // A reader in another thread may be waiting. Clearing m_InputOpen ends its loop, and up to 5 x
  // 20 ms are allowed for it to clear m_InputWaiting before the device goes away. When the reading
  // thread itself closes, the flag is already false and there is no delay.
  if (m_InputOpen && m_InputWaiting) {
    m_InputOpen = false;
    for (int i = 0; i < 5 && m_InputWaiting && !SystemSuspended; ++i) Sleep_ms(20);
  }
  m_InputOpen = false;
  if (m_WaveIn) {
    m_WaveIn->Reset();  // the capture thread has ended when this returns
    m_WaveInStarted = false;
    m_WaveIn.reset();
  }
  CloseAsioDirection(SOUND_ASIO_INPUT);
  const T_SoundPluginHost* host = CSound_GetPluginHost();
  if (host && m_InputHost) host->CloseAudioInput(m_InputHost);
}

// The capture thread's (or the driver's) notice that the buffer at the producer index is full.
void CSound::OnInputBufferFilled() {
  // The driver is opened before the ring exists, so a notice can find no buffers; the modulo below
  // would then divide by zero.
  if (m_Input.count <= 0) return;
  const int producer = m_InputProducer;
  T_SoundBufferHeader& h = m_Input.headers[producer];
  UpdateInputTraffic(static_cast<uint32_t>(h.length));
  // The time is written before m_InputFilled is raised, since the reader may use this entry as
  // soon as the count is above 0.
  m_InputBufferInfos[producer].completedUtc = CSound_GetUnixTimeNow();
  ++m_InputBuffersReceived;
  SetInputRawBytes(h.data, h.length);
  m_InputProducer = (producer + 1) % m_Input.count;
  // With 4 buffers the fourth unread completion counts as the overflow. The reader can still take
  // all four; the flag waits for the next ReadFromRing, which reports it once.
  if (++m_InputFilled >= m_Input.count) {
    m_InputOverflow = true;  // every buffer is full and none is left with the device
    ++m_InputOverflowCount;
  }
  // The exchange sets the event only if a reader has announced itself, and once for each
  // announcement.
  if (m_InputWaiting.exchange(false)) m_InputEvent.Set();
}

bool CSound::WaitForInputBuffer(int ms) {
  if (m_InputFilled > 0) return true;
  // The announcement precedes the check of the count in the loop, so a buffer that completes in
  // between is noticed either through the count or through the event.
  m_InputWaiting = true;
  int64_t stopwatch;
  TIM_StartStopwatch(&stopwatch);
  // Waiting goes in slices of at most 50 ms, so that a close or a suspend is seen soon even
  // without an event. 196 ms make 4 rounds, the last about 46 ms, and the stopwatch keeps the
  // total within ms.
  const int rounds = (ms + 49) / 50;
  for (int i = 0; i < rounds && m_InputFilled == 0 && m_InputOpen && !SystemSuspended; ++i) {
    const int64_t elapsed = TIM_ReadStopwatch_ms(&stopwatch);
    if (elapsed >= ms) break;
    m_InputEvent.Wait(static_cast<int>(std::min<int64_t>(50, ms - elapsed)));
  }
  m_InputWaiting = false;
  // A close takes precedence over a buffer that has become ready, and returns false without an
  // error code; only the time-out below sets one.
  if (!m_InputOpen) {
    DEBUG_Printf("SOUND: Warning; input closed while waiting in 'InRead()', line %d.", __LINE__);
    return false;
  }
  if (m_InputFilled == 0) {
    m_InputErrorCode = SOUND_ERROR_INPUT_TIMEOUT;
    if (m_InputErrorText[0] == '\0')
      SafeStrCopy(m_InputErrorText, "Timed out waiting for input", SOUND_ERROR_TEXT_SIZE);
    return false;
  }
  return true;
}

// The reader's buffer; a used-up one is handed back first. Null without a ring, or when no buffer
// is ready (after waiting, when allowed).
uint8_t* CSound::GetInputBlock(bool wait, T_SoundBufferInfo** bufferInfo) {
  if (m_Input.memory == nullptr || m_Input.count <= 0) return nullptr;
  int consumer = m_InputConsumer;
  if (consumer < 0 || consumer >= m_Input.count) consumer = 0;
  // A used-up buffer is recognised by the read position standing at its end, for example 4096 in a
  // buffer of 4096 bytes.
  if (m_InputBytePosition >= m_Input.bytes) {
    T_SoundBufferHeader& h = m_Input.headers[consumer];
    h.bytesRecorded = 0;
    if (m_WaveIn) {
      std::string error;
      // Buffers go back in the order they were read, so the device's queue keeps ring order and
      // the producer index stays right. If queueing fails, the error is recorded and reading goes
      // on.
      const bool queued = m_WaveIn->Queue(consumer, h.data, h.length, error);
      if (m_FirstAddBuffer) {
        DEBUG_Printf("First call of waveInAddBuffer() during audio input; result=%d",
                     queued ? 0 : 1);
        m_FirstAddBuffer = false;
      }
      if (!queued) SetInputError(ErrorCodeFromAlsa(-EIO), error.c_str());
    }
    m_InputBytePosition = 0;
    consumer = (consumer + 1) % m_Input.count;
    m_InputConsumer = consumer;
    --m_InputFilled;
  }
  // By now the position is 0 and the consumer index has moved on, so a null return leaves a
  // consistent state: the next call waits for the same buffer and does not hand one back twice.
  if (m_InputFilled <= 0 && !(wait && WaitForInputBuffer(m_InputTimeout_ms))) return nullptr;
  if (bufferInfo) *bufferInfo = &m_InputBufferInfos[consumer];
  return m_Input.headers[consumer].data;
}

void CSound::StampInputBlock(const T_SoundBufferInfo& buffer, T_ChunkInfo* info) {
  if (info == nullptr || m_InputBufferSize <= 0) return;
  long double t = buffer.completedUtc;
  const double rate = m_InputPreciseRate;
  if (t > 0) {
    if (rate > 0) t -= m_InputBufferSize / static_cast<long double>(rate);
    // After an open the running time is 0 and takes over the first buffer's time directly, so the
    // first block does not count as a resynchronisation.
    if (!(m_InputTimestamp > 0)) m_InputTimestamp = t;
  } else {
    t = CSound_GetUnixTimeNow();
  }
  const long double d = t - m_InputTimestamp;
  // A difference of 0.25 s or more is treated as a jump: the buffer's time replaces the prediction
  // and the event is counted.
  if (d >= 0.25L || d <= -0.25L) {
    m_InputTimestamp = t;
    ++m_TimestampResyncs;
  } else {
    // Smaller differences are worked off by 5 % per call, at most 1 ms, so that jitter in the
    // completion times hardly shows: 10 ms moves the stamp by 0.5 ms, 100 ms by 1 ms instead of 5.
    m_InputTimestamp += std::clamp(0.05L * d, -0.001L, 0.001L);
  }
  info->UnixDateAndTime = m_InputTimestamp;
  // The time rests on the completion notices, so a precise mark left by the caller is removed.
  info->ValidityFlags = (info->ValidityFlags | CHUNK_INFO_TIME_VALID) & ~CHUNK_INFO_TIME_PRECISE;
}

int CSound::InRead(float* dest[], int nDest, int frames, int waitMs, int* waitedMs,
                   T_ChunkInfo* info) {
  // At most 4 channels are delivered, and null destinations at the end are dropped down to one: a
  // stereo input with {left, null} counts as one channel. A null in between stays counted, and the
  // copy loops skip it.
  int n = std::min({static_cast<int>(m_InputFormat.channels), nDest, 4});
  while (n > 1 && dest[n - 1] == nullptr) --n;
  if (!m_InputOpen) {
    m_InputErrorCode = SOUND_ERROR_INPUT_NOT_OPEN;
    return -1;
  }
  // Starting at the first read keeps the ring from filling between the open and the first reader.
  if (m_WaveIn && !m_WaveInStarted) {
    m_WaveInStarted = true;
    ErrorHistory_AddMessage(5, 0, -1, "Calling waveInStart()");
    std::string error;
    if (!m_WaveIn->StartRecording(error)) SetInputError(ErrorCodeFromAlsa(-EIO), error.c_str());
  }
  if (info) {
    const double r = info->PrecSamplingRate;
    // A caller who marks the rate as valid offers a rate of his own, taken over if within 10 %:
    // after 8000, 8040 is accepted, but 9000 is then ignored. Otherwise the current rate is filled
    // in and marked, so the same structure passed again offers it back.
    if (info->ValidityFlags & CHUNK_INFO_RATE_VALID) {
      if (r > 0.9 * m_InputPreciseRate && r < 1.1 * m_InputPreciseRate) m_InputPreciseRate = r;
    } else {
      info->PrecSamplingRate = m_InputPreciseRate;
      info->ValidityFlags |= CHUNK_INFO_RATE_VALID;
    }
  }
  const T_SoundPluginHost* host = CSound_GetPluginHost();
  if (host && m_InputHost && host->IsDLLLoaded(m_InputHost) && !m_InputViaExtIOSoundcard) {
    return ReadFromPlugin(dest, n, frames, waitMs, waitedMs, info);
  }
  if (m_InputFifo.entries > 0 && m_InFifoMemory && m_InputPort.portOpen) {
    return ReadFromFifo(dest, n, frames, waitMs, waitedMs, info);
  }
  // The ring does not use waitMs or write waitedMs; its waits follow m_InputTimeout_ms.
  return ReadFromRing(dest, n, frames, info);
}

int CSound::ReadFromPlugin(float* dest[], int n, int frames, int waitMs, int* waitedMs,
                           T_ChunkInfo* info) {
  const T_SoundPluginHost* host = CSound_GetPluginHost();
  auto* block = static_cast<float*>(UTL_NamedMalloc("TSoundIn", frames * n * 4));
  if (block == nullptr) return -1;
  const int result =
      host->ReadInputSamplePoints(m_InputHost, block, frames, n, waitMs, info, waitedMs);
  if (result < 0) {
    m_InputErrorCode = CSound_AioErrorToSoundError(result);
  } else {
    // The block has room for frames only, so a larger count from the library is cut before
    // copying. Samples are interleaved: channel c of frame i is at i * n + c.
    const int got = std::min(result, frames);
    for (int i = 0; i < got; ++i) {
      for (int c = 0; c < n; ++c) {
        if (dest[c]) dest[c][i] = block[i * n + c];
      }
    }
    if (info && got > 0) {
      info->NrChannels = n;
      info->NrSamplePoints = static_cast<uint32_t>(got);
    }
  }
  UTL_free(block);
  // A failure returns the library's own negative code, while m_InputErrorCode holds the translated
  // one.
  return result < 0 ? result : std::min(result, frames);
}

int CSound::ReadFromFifo(float* dest[], int n, int frames, int waitMs, int* waitedMs,
                         T_ChunkInfo* info) {
  // The flag makes InClose in another thread wait until the loop below has seen m_InputOpen go
  // false and ended.
  m_InputWaiting = true;
  // The marker sits in the byte just behind the last entry: 2 channels of 4-byte floats and 1000
  // entries put it at index 8000. It is restored after a report, so that each damage is reported
  // once.
  const int64_t bytes = static_cast<int64_t>(m_InputFifo.channels) * 4 * m_InputFifo.entries;
  if (m_InFifoMemory[bytes] != SOUND_FIFO_END_MARKER) {
    ErrorHistory_AddMessage(50, 0, -1, "CSound: Input-buffer corrupted (end-marker overwritten)");
    m_InFifoMemory[bytes] = SOUND_FIFO_END_MARKER;
  }
  const float* fifo = InputFifoMemory();
  const int channels = std::min(m_InputFifo.channels, 4);
  int done = 0, waited = 0;
  while (done < frames && m_InputOpen) {
    const int tail = m_InputFifo.tail.load(std::memory_order_relaxed);
    // Equal indices mean an empty FIFO. The acquire load of head makes the samples visible before
    // they are copied, and the release store of tail frees the entry only after the copy.
    if (tail != m_InputFifo.head.load(std::memory_order_acquire)) {
      for (int c = 0; c < channels && c < n; ++c) {
        // The step between entries is the FIFO's full channel count, even though at most 4
        // channels are copied.
        if (dest[c]) dest[c][done] = fifo[tail * m_InputFifo.channels + c];
      }
      m_InputFifo.tail.store((tail + 1) % m_InputFifo.entries, std::memory_order_release);
      ++done;
    } else if (waitMs > 0) {
      // The budget covers the whole call, not each frame, and is used in steps of 10 ms: 25 ms
      // allow three sleeps and report 30. After that the call returns what it has, possibly 0
      // frames.
      Sleep_ms(10);
      waitMs -= 10;
      waited += 10;
    } else {
      break;
    }
  }
  m_InputWaiting = false;
  if (waitedMs) *waitedMs = waited;
  if (info && done > 0) {
    info->NrChannels = n;
    info->NrSamplePoints = static_cast<uint32_t>(done);
  }
  return done;
}

int CSound::ReadFromRing(float* dest[], int n, int frames, T_ChunkInfo* info) {
  // The overflow goes only into the error code; the read still delivers its frames.
  if (m_InputOverflow.exchange(false)) m_InputErrorCode = SOUND_ERROR_INPUT_OVERFLOW;
  if (m_InputFilled <= 0) {
    // Until a first buffer has been counted the wait is four times as long, which leaves the
    // device time to start: 784 ms instead of 196.
    const int timeout = m_InputBuffersReceived == 0 ? 4 * m_InputTimeout_ms : m_InputTimeout_ms;
    if (!WaitForInputBuffer(timeout)) return -1;
  }
  T_SoundBufferInfo* buffer = nullptr;
  const uint8_t* block = GetInputBlock(false, &buffer);
  if (block == nullptr) return -1;
  if (info) {
    if (m_InputFormat.channels != 0) info->NrChannels = m_InputFormat.channels;
    const T_SoundPluginHost* host = CSound_GetPluginHost();
    // The samples come from the sound card here, but the tuned frequency is still known only to
    // the library.
    if (m_InputViaExtIOSoundcard && host) info->RadioFrequency = host->GetLO(m_InputHost);
    // Stamping comes before the copy, so the time belongs to the first frame of this read; the
    // prediction is moved on by the frames read further down.
    StampInputBlock(*buffer, info);
  }
  const int bits = m_InputFormat.bitsPerSample;
  const int sampleBytes = bits / 8;
  const int channels = m_InputFormat.channels;
  if (bits == 16 && (m_InputBytePosition & 1)) m_InputErrorCode = SOUND_ERROR_ODD_ADDRESS;
  for (int i = 0; i < frames; ++i) {
    const uint8_t* frame = block + m_InputBytePosition;
    for (int c = 0; c < channels && c < n; ++c) {
      if (dest[c]) dest[c][i] = RingSampleToFloat(frame + c * sampleBytes, bits);
    }
    m_InputBytePosition += m_InputBytesPerFrame;
    // The next buffer is fetched only if frames are still missing, so a read that ends exactly on
    // a boundary does not wait for more. With 1024-frame buffers and reads of 400, the third read
    // takes 224 frames from one buffer and 176 from the next.
    if (m_InputBytePosition >= m_Input.bytes && i + 1 < frames) {
      block = GetInputBlock(true, nullptr);
      if (block == nullptr) return -1;
    }
  }
  if (info) info->FullScaleValue = 1.0;
  // A buffer finished by this read goes back to the device at once, without waiting for the next
  // one to fill.
  if (m_InputBytePosition >= m_Input.bytes) GetInputBlock(false, nullptr);
  m_InputFramesCounted += frames;
  if (m_InputPreciseRate > 0)
    m_InputTimestamp += frames / static_cast<long double>(m_InputPreciseRate);
  // The read that reaches the limit returns 0 although its frames were copied. With a limit of
  // 1000 and reads of 600 the results are 600, 0 and then -1. A limit of 0 means none.
  if (m_InputSampleLimit > 0 && m_InputFramesCounted >= m_InputSampleLimit) {
    InClose();
    return 0;
  }
  if (info) {
    // The device's channel count entered above gives way to the number of channels delivered.
    info->NrChannels = n;
    info->NrSamplePoints = static_cast<uint32_t>(frames);
  }
  return frames;
}
