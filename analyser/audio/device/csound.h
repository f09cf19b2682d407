// CSound: the one object through which the analyser reads its input samples and writes its output
// samples, 32-bit floats with a nominal full scale of ±1.0, whatever the device:
//   - sound cards (ALSA capture and playback, platform/audio), the default and the main road;
//   - low-latency drivers named "A: <driver>" (a JACK server here, asio_wrapper.h), which feed the
//     same buffer rings as the sound cards;
//   - audio-I/O and ExtIO plug-in libraries through the plug-in host (sound_transports.h);
//   - serial ports, UDP and TCP through their transports, which fill and drain float FIFOs here.
// The device kind follows from the name alone (device_names.h).
//
// Threads: the GUI thread opens, starts and closes; the sound thread alone calls InRead and
// OutWrite (and closes after repeated errors); the capture and playback threads of platform/audio
// and the driver's thread run the device callbacks; the transports' threads fill and drain the
// FIFOs. The rings take no lock: each index has one writer. The one lock guards the output FIFO's
// pacing snapshot. A direction's open flag is raised once its ring is set up and lowered before
// the ring is changed; the close of a direction waits until no callback is inside it.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "analyser/signal/chunk_info.h"
#include "analyser/audio/device/asio_wrapper.h"
#include "analyser/audio/device/sound_event.h"
#include "analyser/common/debug_sources.h"

namespace platform {
class TCaptureStream;
class TPlaybackStream;
}  // namespace platform

inline constexpr int SOUND_MAX_RING_BUFFERS = 16;
inline constexpr int SOUND_ERROR_TEXT_SIZE = 256;
inline constexpr int SOUND_RAW_BYTES = 64;
inline constexpr uint8_t SOUND_FIFO_END_MARKER = 0xCB;

// Error codes of the device layer (their texts are in ErrorCodeToText).
inline constexpr int SOUND_ERROR_MEMORY = 2100;
inline constexpr int SOUND_ERROR_COM_INPUT = 2101;
inline constexpr int SOUND_ERROR_DATA_TYPE = 2105;
inline constexpr int SOUND_ERROR_OUTPUT_THREAD = 2108;
inline constexpr int SOUND_ERROR_INPUT_NOT_OPEN = 2111;
inline constexpr int SOUND_ERROR_INPUT_OVERFLOW = 2112;
inline constexpr int SOUND_ERROR_INPUT_TIMEOUT = 2114;
inline constexpr int SOUND_ERROR_OUTPUT_NOT_OPEN = 2115;
inline constexpr int SOUND_ERROR_OUTPUT_UNDERFLOW = 2116;
inline constexpr int SOUND_ERROR_OUTPUT_OVERFLOW = 2117;
inline constexpr int SOUND_ERROR_OUTPUT_CRITICAL = 2118;
inline constexpr int SOUND_ERROR_OUTPUT_TIMEOUT = 2119;
inline constexpr int SOUND_ERROR_OPEN_DEVICE = 2130;
inline constexpr int SOUND_ERROR_PORT_OCCUPIED = 2131;
inline constexpr int SOUND_ERROR_PLUGIN = 2140;
inline constexpr int SOUND_ERROR_ODD_ADDRESS = 2160;
inline constexpr int SOUND_ERROR_ASIO = 2162;
inline constexpr int SOUND_ERROR_ILLEGAL_PARAMETER = 2164;
inline constexpr int SOUND_ERROR_BAD_DEVICE_ID = 2;  // the device number names no device

// ASIO flag bits.
inline constexpr int SOUND_ASIO_INPUT = 1;
inline constexpr int SOUND_ASIO_OUTPUT = 2;

// The PCM wave format of one direction.
struct T_SoundWaveFormat {
  uint16_t formatTag;  // 1: PCM
  uint16_t channels;
  uint32_t samplesPerSec;
  uint32_t avgBytesPerSec;  // samplesPerSec × blockAlign
  uint16_t blockAlign;      // channels × (bits / 8)
  uint16_t bitsPerSample;
  uint16_t extraSize;
};

// One buffer of a ring. For the low-latency driver `bytesRecorded` is the fill level (input) or
// the read position (output) of the driver's callback.
struct T_SoundBufferHeader {
  uint8_t* data;
  int length;  // bytes
  std::atomic<int> bytesRecorded;
  std::atomic<bool> queued;  // at the playback device and not yet played
};

// Per input buffer: its index and the UTC (Unix seconds) at which it completed.
struct T_SoundBufferInfo {
  int index;
  long double completedUtc;
};

// Bytes per second through one direction (sound-card callbacks and serial transports).
struct T_SoundTraffic {
  uint32_t totalBytes;
  uint32_t intervalBytes;
  uint32_t bytesPerSecond;
  bool started;       // the stopwatch runs
  int64_t stopwatch;  // high-resolution counter at the start of the interval
};

// What the serial and network transports keep of one direction for the texts and counters.
struct T_SoundStreamPort {
  char portText[12];  // "COM3", "UDP:5000", "TCP:7000"
  int portOpen;       // a port handle or socket exists
  int baud;           // serial ports: the rate actually set
  // The counters are written by the reader or writer thread while status views read them.
  std::atomic<int> packets;       // received (input) or sent (output)
  std::atomic<int> errors;        // failed reads or writes
  int activeSenders;              // output: destinations with a socket
  std::atomic<int> loops;         // of the reader or writer thread
  std::atomic<int> syncs;         // sync patterns found (input) or sent (output)
  std::atomic<int> skippedBytes;  // input: bytes passed over while looking for a sync pattern
  // Seven-bit packet coder of the direction: channels, bits and its three counters (the decoded
  // frames and the second one are shown in the status text).
  int pack7Channels, pack7Bits;
  int pack7Counters[3];
};

// The ring of one direction.
struct T_SoundRing {
  uint8_t* memory = nullptr;  // count × bytes, from the tracked heap
  int count = 0;              // buffers
  int bytes = 0;              // per buffer
  T_SoundBufferHeader headers[SOUND_MAX_RING_BUFFERS];
};

// The float FIFO of a serial or network direction: entries of one float per channel, one more
// entry than it can hold, behind it an end marker byte.
struct T_SoundFifo {
  int channels = 0;
  int entries = 0;
  std::atomic<int> head{0};  // written by the producer only
  std::atomic<int> tail{0};  // written by the consumer only
};

class CSound {
 public:
  CSound();
  virtual ~CSound();
  CSound(const CSound&) = delete;
  CSound& operator=(const CSound&) = delete;

  // ---- Opening and closing (GUI thread) ----

  // Opens the input named deviceName with its parameter text. The plug-in arguments go unchanged
  // to a plug-in library; sampleLimit 0 = unlimited; startAsio starts a driver input at once
  // (otherwise Start does). 0 or an error code; the input error text says more.
  int InOpen(const char* deviceName, const char* driverParams, const char* pluginArg1,
             const char* pluginArg2, int sampleRate, int bitsPerSample, int channels,
             int bufferSizeFrames, int sampleLimit, int startAsio);
  // Opens the output; `ignored` is not used. 0 or an error code.
  int OutOpen(const char* deviceName, const char* driverParams, const char* pluginArg, int ignored,
              int sampleRate, int bitsPerSample, int channels, int bufferSizeFrames,
              int sampleLimit);
  void InClose();
  void OutClose();
  // Starts the input library's hardware and the driver when a direction uses it.
  void Start();
  void StopInputHardware();
  void SetInputTimeout(int ms) { m_InputTimeout_ms = ms; }
  // The masks of driver channels take effect at the next open.
  void SetInputChannelMask(uint32_t mask) { m_InputChannelMask = mask; }
  void SetOutputChannelMask(uint32_t mask) { m_OutputChannelMask = mask; }
  bool CanGetExtIOFrequency();
  int GetExtIOFrequency();
  // Stores the frequency (handed to a library loaded later) and tunes the input library.
  int SetExtIOFrequency(int hz);

  // ---- Streaming (sound thread) ----

  // Fills up to four destination arrays (one per channel; null entries are skipped) with up to
  // `frames` frames. Returns the frames delivered, 0 when the sample limit closed the input, -1 on
  // error. waitMs bounds the wait of serial and network inputs; *waitedMs gets their waiting time.
  int InRead(float* dest[], int nDest, int frames, int waitMs, int* waitedMs, T_ChunkInfo* info);
  // Writes `frames` frames (right may be null). Returns the frames accepted, 0 when no buffer was
  // free and timeoutMs <= 0, -1 on error. 0 frames close the output.
  int OutWrite(const float* left, const float* right, int frames, int timeoutMs, int* waitedMs,
               const T_ChunkInfo* info);
  // Queues the output buffer that OutWrite has filled; milliseconds waited, or -1.
  int SubmitOutputBuffer(int timeoutMs);
  // Writes frames of `step` floats into the output FIFO; frames written, or -2100.
  int WriteToFifo(const float* samples, int frames, int step, int timeoutMs,
                  const T_ChunkInfo* info);

  // ---- Getters (any thread) ----

  bool IsInputOpen() const { return m_InputOpen; }
  bool IsOutputOpen() const { return m_OutputOpen; }
  int GetInputSampleRate() const { return static_cast<int>(m_InputFormat.samplesPerSec); }
  int GetOutputSampleRate() const { return static_cast<int>(m_OutputFormat.samplesPerSec); }
  int GetNumInputBuffers() const { return m_Input.count; }
  int GetNumOutputBuffers() const { return m_Output.count; }
  int GetInputBufferSize() const { return m_InputBufferSize; }
  int GetOutputBufferSize() const { return m_OutputBufferSize; }
  double GetInputBufferDuration() const;
  double GetOutputLatency() const { return m_OutputLatency; }
  int GetAudioIOHandle() const { return m_AsioHandle; }
  int GetInputDeviceKind() const { return m_InputDeviceKind; }
  int GetOutputDeviceKind() const { return m_OutputDeviceKind; }
  double GetPreciseInputSampleRate() const { return m_InputPreciseRate; }

  // Fill levels in frames, and in percent rounded up.
  int GetInputBufferCapacity() const;
  int GetNumSamplesInInputBuffer() const;
  int GetFreeInputBufferSpace() const;
  int GetInputBufferUsagePercent() const;
  int GetOutputBufferCapacity() const;
  int GetNumSamplesInOutputBuffer() const;
  int GetFreeOutputBufferSpace() const;
  int GetOutputBufferUsagePercent() const;

  // One-line status texts and hexadecimal dumps of the latest raw bytes; a buffer of 40 bytes or
  // less gets an empty text.
  void GetInputStatusText(char* buf, int size) const;
  void GetOutputStatusText(char* buf, int size) const;
  void GetInputPortText(char* buf, int size) const;
  void GetOutputPortText(char* buf, int size) const;
  // The stored name when maxChars <= 0 or not below its length, else its first min(maxChars, 40)
  // characters and ".." in a buffer of the calling thread.
  const char* GetInputDeviceName(int maxChars) const;
  const char* GetOutputDeviceName() const { return m_OutputDeviceName; }
  // 1 and the record filled, or 0 without a record.
  int GetInputFormatInfo(T_SoundFormatInfo* info) const;
  int GetOutputFormatInfo(T_SoundFormatInfo* info) const;
  void ClearDiagnosticCounters();

  // ---- For the transports (sound_transports.h) ----

  // Allocate the float FIFO of a direction for `channels` channels and 2 × bufferSize + 1
  // entries; false (sizes 0, a fatal line in the message log) when memory is short.
  bool AllocInputFifo(int channels, int bufferSize);
  bool AllocOutputFifo(int channels, int bufferSize);
  void SetInputOpen(bool open) { m_InputOpen = open; }
  void SetOutputOpen(bool open) { m_OutputOpen = open; }
  T_SoundFifo& InputFifo() { return m_InputFifo; }
  T_SoundFifo& OutputFifo() { return m_OutputFifo; }
  float* InputFifoMemory() { return reinterpret_cast<float*>(m_InFifoMemory); }
  float* OutputFifoMemory() { return reinterpret_cast<float*>(m_OutFifoMemory); }
  // The output FIFO's fill and the time (s, high-resolution clock) at the last OutWrite, and the
  // rate and time stamp of the block it wrote for the seven-bit packet encoder, read together
  // under the output FIFO lock by the senders' pacing. Null pointers are skipped.
  void GetOutputFifoSnapshot(int* fill, double* time, double* sampleRate,
                             long double* timestamp) const;
  // Count bytes through a direction (the traffic statistics).
  void UpdateInputTraffic(uint32_t bytes);
  void UpdateOutputTraffic(uint32_t bytes);
  // Keep a copy of the first bytes of the latest raw block of a direction.
  void SetInputRawBytes(const uint8_t* bytes, int count);
  void SetOutputRawBytes(const uint8_t* bytes, int count);
  const char* GetStoredInputDeviceName() const { return m_InputDeviceName; }
  const char* GetStoredOutputDeviceName() const { return m_OutputDeviceName; }
  int GetInputBitsPerSample() const { return m_InputFormat.bitsPerSample; }
  int GetInputChannels() const { return m_InputFormat.channels; }
  int GetOutputChannels() const { return m_OutputFormat.channels; }
  int GetOutputBitsPerSample() const { return m_OutputFormat.bitsPerSample; }

  // The driver's buffer switch (asio_wrapper.h): moves samples between the driver's halves and
  // the rings.
  friend void CSound_AsioBufferSwitch(T_AsioDriverRecord* record, int index, void* sound);

  // ---- Public state: callers read these and clear the error codes ----

  std::atomic<int> m_InputErrorCode{0};
  std::atomic<int> m_OutputErrorCode{0};
  char m_InputErrorText[SOUND_ERROR_TEXT_SIZE] = {};
  char m_OutputErrorText[SOUND_ERROR_TEXT_SIZE] = {};
  std::atomic<int> m_InputOverflowCount{0};  // since the last ClearDiagnosticCounters
  std::atomic<int> m_OutputUnderflowCount{0};
  int m_TimestampResyncs = 0;       // input time-stamp jumps of 0.25 s or more
  int m_LastOutputWait_ms = 0;      // of the last FIFO write
  int m_InputNetErrorMessages = 0;  // socket errors logged; logging stops at 10
  int m_OutputNetErrorMessages = 0;
  int m_InputSampleFormat = 0;  // of a serial or network device
  int m_OutputSampleFormat = 0;
  int m_InputBytesPerFrame = 0, m_OutputBytesPerFrame = 0;
  T_SoundStreamPort m_InputPort = {}, m_OutputPort = {};
  T_SoundTraffic m_InputTraffic = {}, m_OutputTraffic = {};

 private:
  // Input (csound_input.cpp).
  void ForgetInput();
  void SetInputError(int code, const char* text);
  int OpenInputPlugin(const char* driverParams, const char* arg1, const char* arg2,
                      const char** waveName);
  int OpenAsioInput(const char* name, int channels);
  int OpenWaveInput(const char* name);
  int ReadFromPlugin(float* dest[], int n, int frames, int waitMs, int* waitedMs,
                     T_ChunkInfo* info);
  int ReadFromFifo(float* dest[], int n, int frames, int waitMs, int* waitedMs, T_ChunkInfo* info);
  int ReadFromRing(float* dest[], int n, int frames, T_ChunkInfo* info);
  uint8_t* GetInputBlock(bool wait, T_SoundBufferInfo** bufferInfo);
  bool WaitForInputBuffer(int ms);
  void StampInputBlock(const T_SoundBufferInfo& buffer, T_ChunkInfo* info);
  void OnInputBufferFilled();
  void CloseInputTransport(int kind);

  // Output (csound_output.cpp).
  void SetOutputError(int code, const char* text);
  void StoreOutputErrorIfNone(int code);
  int OpenAsioOutput(const char* name, int channels);
  int OpenWaveOutput(const char* name);
  int WriteToPlugin(const float* left, const float* right, int frames, int timeoutMs, int* waitedMs,
                    const T_ChunkInfo* info);
  int WriteToRing(const float* left, const float* right, int frames, int timeoutMs, int* waitedMs,
                  const T_ChunkInfo* info);
  const float* Interleave(const float* left, const float* right, int frames, int* channels);
  bool WaitForFreeOutputBuffer(int timeoutMs, int* waited);
  void OnOutputBufferDone(int index);
  void CloseOutputTransport(int kind);
  int QueuedOutputBuffers() const;

  // Shared.
  // Sizes the ring for the format and buffer size; a held block of another size is freed first.
  // The direction is closed, and its device callbacks stopped or kept out (InClose, OutClose).
  // False when memory is short.
  bool AllocRing(T_SoundRing& ring, const T_SoundWaveFormat& format, int bufferSize,
                 const char* tag);
  bool AllocFifo(T_SoundFifo& fifo, uint8_t*& memory, int channels, int bufferSize, const char* tag,
                 const char* failure);
  // Takes the direction off the driver (its open flag is already down) and waits until a buffer
  // switch that may still use its ring is over; closes the driver when no direction is left.
  void CloseAsioDirection(int flag);
  void WaitForAsioSwitch() const;

  // Input members.
  void* m_InputHost = nullptr;            // plug-in host of the input library
  bool m_InputViaExtIOSoundcard = false;  // ExtIO library whose samples come by sound card
  int m_ExtIOFrequency = 0;               // Hz, last LO handed to the input library
  int m_InputTimeout_ms = 500;
  std::atomic<int> m_InputBuffersReceived{0};  // since construction; 0 lengthens the first wait
  int m_InputBytePosition = 0;                 // in the reader's buffer
  int m_InputSampleLimit = 0;                  // frames; 0 = none
  int64_t m_InputFramesCounted = 0;
  long double m_InputTimestamp = 0.0L;  // UTC of the next frame delivered
  int m_InputBufferSize = 0;            // frames, as given to the open
  T_SoundWaveFormat m_InputFormat = {};
  T_SoundRing m_Input;
  std::atomic<int> m_InputProducer{0};  // written by the callbacks only
  std::atomic<int> m_InputConsumer{0};  // written by the reader only
  std::atomic<int> m_InputFilled{0};    // buffers complete and not yet handed back
  T_SoundBufferInfo m_InputBufferInfos[SOUND_MAX_RING_BUFFERS] = {};
  T_SoundFifo m_InputFifo;
  uint8_t* m_InFifoMemory = nullptr;
  std::atomic<bool> m_InputOpen{false};
  std::atomic<bool> m_InputWaiting{false};
  std::atomic<bool> m_InputOverflow{false};
  bool m_WaveInStarted = false;
  bool m_FirstAddBuffer = true;
  CSoundEvent m_InputEvent;
  double m_InputPreciseRate = 0.0;
  int m_InputDeviceKind = 0;
  uint32_t m_InputChannelMask = 3;
  char m_InputDeviceName[256] = {};
  uint8_t m_InputRawBytes[SOUND_RAW_BYTES] = {};
  int m_InputRawCount = 0;
  std::unique_ptr<platform::TCaptureStream> m_WaveIn;

  // Output members.
  void* m_OutputHost = nullptr;
  bool m_OutputPaused = false;  // opened paused, until half of the ring is queued
  int m_OutputBytePosition = 0;
  int m_OutputSampleLimit = 0;
  int64_t m_OutputFramesCounted = 0;
  int m_OutputBufferSize = 0;
  double m_OutputLatency = 0.0;  // s
  T_SoundWaveFormat m_OutputFormat = {};
  T_SoundRing m_Output;
  std::atomic<int> m_OutputProducer{0};  // written by the writer only
  std::atomic<int> m_OutputDone{0};      // written by the callbacks only
  T_SoundFifo m_OutputFifo;
  uint8_t* m_OutFifoMemory = nullptr;
  int m_FifoFillAtLastWrite = 0;  // under m_OutputFifoLock
  double m_TimeOfLastWrite = 0.0;
  double m_EncoderSampleRate = 0.0;       // of the last block with a valid rate
  long double m_EncoderTimestamp = 0.0L;  // of the last block with a valid time
  mutable std::mutex m_OutputFifoLock;
  std::atomic<bool> m_OutputOpen{false};
  std::atomic<bool> m_OutputWaiting{false};
  std::atomic<bool> m_OutputUnderflow{false};
  CSoundEvent m_OutputEvent;
  int m_OutputDeviceKind = 0;
  uint32_t m_OutputChannelMask = 3;
  char m_OutputDeviceName[256] = {};
  uint8_t m_OutputRawBytes[SOUND_RAW_BYTES] = {};
  int m_OutputRawCount = 0;
  std::unique_ptr<platform::TPlaybackStream> m_WaveOut;
  float* m_Interleave = nullptr;  // 2 floats a frame; grows, never shrinks
  int m_InterleaveFrames = 0;

  // The driver.
  std::atomic<int> m_AsioFlags{0};            // SOUND_ASIO_INPUT, SOUND_ASIO_OUTPUT
  std::atomic<bool> m_AsioSwitchBusy{false};  // the driver's thread is inside the buffer switch
  int m_AsioHandle = -1;
};

// Free functions of the device layer.
// A PCM format: block align = channels × (bits / 8), bytes per second = block align × rate.
T_SoundWaveFormat CSound_MakeWaveFormat(int sampleRate, int bitsPerSample, int channels);
int CSound_AioErrorToSoundError(int result);
int CSound_AioOutputErrorToSoundError(int result);
float* CSound_InterleavePair(const float* left, const float* right, int frames, float* dest);
long double CSound_GetUnixTimeNow();
void CSound_AsioBufferSwitch(T_AsioDriverRecord* record, int index, void* sound);
// Start the system's mixer for the input or the output; true when it started.
bool ShowAudioInputControl();
bool ShowAudioOutputControl();
