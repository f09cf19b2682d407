// What the debug window and its reports read of the subsystems above the foundation: the audio
// engine, the DSP library's FFT filter, the spectrum buffer and displays, the main window and the
// radio control. Each subsystem fills its entries of DebugSources when it starts; an entry that is
// not set stands for an object that does not exist, and the window leaves out what it would show.
// Values that worker threads update reach the window as snapshots taken by the owning subsystem.
// All functions are called in the GUI thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr int DEBUG_CPU_JOBS = 21;      // job counters of the processing chain
inline constexpr int DEBUG_CHAIN_COUNTS = 22;  // counts of the processing stages 0..21
inline constexpr int DEBUG_LOOP_HISTORY = 8;   // last values per loop of a stream worker
inline constexpr int DEBUG_FFT_CHANNELS = 4;
inline constexpr int DEBUG_MAX_DECIMATOR_STAGES = 16;

// Input and output device numbers of the special devices.
inline constexpr int SOUND_DEVICE_SERIAL_PORT = -6;
inline constexpr int SOUND_DEVICE_UDP = -7;
inline constexpr int SOUND_DEVICE_TCP = -8;

// Counters of one direction of a stream device (serial, UDP or TCP audio).
struct T_SoundStreamStats {
  int32_t bytesSent, bytesReceived;
  int32_t packetsSent, packetsReceived;
  int32_t syncsReceived, syncsSent;
  int32_t framesReceived, framesSent;  // frames (UDP) or fragments (TCP)
  int32_t averageBytesPerFrame;
  int32_t garbageBytes;
  int32_t loops;                             // of the reader (input) or writer (output)
  int32_t bytesPerLoop[DEBUG_LOOP_HISTORY];  // the last loops, oldest first
  int32_t microsecondsPerLoop[DEBUG_LOOP_HISTORY];
  int32_t byteRateReceived, byteRateSent;  // bytes per second
};

// A device's format and its packet counts (serial, UDP or TCP devices).
struct T_SoundFormatInfo {
  int32_t channels;
  double sampleRate;  // S/s
  int32_t bitsPerSample;
  int32_t packetsReceived, packetsSent, errors;
};

// The audio device object, as the audio engine reports it.
struct T_SoundDeviceState {
  int32_t inputErrorCode, outputErrorCode;  // codes of ErrorCodeToText
  int32_t lostInputBuffers, lostOutputBuffers;
  int32_t inputDevice, outputDevice;  // device numbers, SOUND_DEVICE_* among them
  int32_t inputOpen, outputOpen;      // non-zero while open
  int32_t inputUsagePercent, outputUsagePercent;
  int32_t inputSamplesWaiting, outputSamplesWaiting;
  int32_t inputFreeSpace, outputFreeSpace;  // samples
  std::string inputStatus, outputStatus;    // one-line status text of the device
  std::string inputPort, outputPort;        // COM/UDP/TCP port settings, empty when none
  T_SoundFormatInfo inputFormat, outputFormat;
  T_SoundStreamStats input, output;
};

// The sound thread.
struct T_SoundThreadState {
  int32_t inputErrors, outputErrors;
  int32_t loops;
};

// Values of the sound module and its processing chain.
struct T_ProcessingState {
  std::string pacingThread;                 // "unknown", "Audio-In", "Audio-Out", "ProcThd"
  int32_t sourceLine;                       // the sound module's last passed source line
  double lastTimingBreak;                   // UTC Unix seconds
  int32_t chunkSize;                        // samples; above 0 once processing is set up
  double sampleRate;                        // processing sample rate, S/s
  int32_t chainCounts[DEBUG_CHAIN_COUNTS];  // per processing stage
  int32_t packetBuffersSent, packetBuffersReceived, packetBuffersLost;
  int32_t hasExternalInput;  // an audio stream delivered by messages
  double externalRate;       // its header: S/s, bits, channels
  int32_t externalBits, externalChannels;
};

// One of the sample buffers that feed the analyser's FFT.
struct T_FftBufferState {
  int32_t framesBuffered, capacity;
  double decimatedRate;                     // Hz
  double newestFrameTime, oldestFrameTime;  // UTC Unix seconds
  int32_t stages;                           // decimation stages
  int32_t factors[DEBUG_MAX_DECIMATOR_STAGES];
};

// The first FFT filter of the processing chain.
struct T_FftFilterState {
  int32_t fftSize;         // points
  double calculationTime;  // s, forward plus inverse FFT
};

// The spectrum buffer.
struct T_SpectrumBufferState {
  std::string lastError;  // empty when none
  int32_t latestIndex, firstRamIndex, available, capacity, memoryKB;
};

// The spectrum displays.
struct T_DisplayState {
  int32_t bitsPerPixel;   // of the display bitmaps
  double scrollInterval;  // s between two waterfall lines; 0 while not scrolling
};

// The main window.
struct T_ShellState {
  int64_t fftTime_us;             // smoothed time of the last analyser FFT
  int64_t fftTimePerLine_us;      // FFT calculation per waterfall line
  int64_t displayTimePerLine_us;  // display update per waterfall line
  int32_t copyDataMessages;       // messages received from other programs
};

// The radio control's view on its connection, for the communication report.
struct T_RigParameterValue {
  int32_t id;
  std::string name, unit;
  int32_t type;          // 1 integer, 2 floating point
  int32_t intValue;      // 0x80000001: invalid
  double floatValue;     // -9.9e100: invalid
  std::string modeName;  // for the operating mode (id 2): the name of the value
};
struct T_RigPortSlotState {
  uint32_t garbageBytes, messagesReceived, messagesSent;
};
struct T_RigControlState {
  std::string statusText;
  int32_t transport;         // 8 LAN/UDP, 10 serial port, others by protocol name
  std::string protocolName;  // name of the transport kind
  int32_t linkState;         // LAN link: 1 when connected
  std::string serialStreamState, audioStreamState, pollState;  // state names
  int32_t controlSent, controlReceived;                        // packets on the UDP ports
  int32_t serialSent, serialReceived;
  int32_t audioSent, audioReceived;
  int32_t pingLatency_ms;      // 0 or below: not measured
  std::string serialPortInfo;  // port slot 0 ("COM3 rx=... tx=...")
  int32_t spectraReceived;
  double firstSpectrumTime;                     // UTC Unix seconds
  T_RigPortSlotState portSlots[3];              // radio port, client ports 1 and 2
  std::vector<T_RigParameterValue> parameters;  // those with a storage place
};

// Traffic monitor flags shared by the radio control's threads and the window.
struct T_TrafficMonitorFlags {
  std::atomic<int> changed{0};        // set on a new message or an option change
  std::atomic<int> paused{0};         // the ring takes no new messages (full FIFO, error)
  std::atomic<uint32_t> suppress{0};  // TRAFFIC_SUPPRESS_* bits
  std::atomic<int32_t> options{0};    // "TrafficMonitorOptions"
  std::atomic<int32_t> columns{39};   // "TrafficMonitorColumns"
};

inline constexpr uint32_t TRAFFIC_SUPPRESS_CIV_ECHOES = 0x2;
inline constexpr uint32_t TRAFFIC_SUPPRESS_WAVEFORM = 0x8000;
inline constexpr uint32_t TRAFFIC_SUPPRESS_UDP_CONTROL = 0x20000;
inline constexpr uint32_t TRAFFIC_SUPPRESS_UDP_SERIAL = 0x40000;
inline constexpr uint32_t TRAFFIC_SUPPRESS_UDP_AUDIO = 0x80000;
inline constexpr uint32_t TRAFFIC_SUPPRESS_IDLE = 0x100000;

// Type flags of a traffic line.
inline constexpr int TRAFFIC_TYPE_MASK = 0xFF;
inline constexpr int TRAFFIC_CIV = 0x800;
inline constexpr int TRAFFIC_LAN = 0x1000;
inline constexpr int TRAFFIC_NO_HEADER = 0x2000;
inline constexpr int TRAFFIC_HEADER = 0x4000;

// The radio control (one global object).
struct T_RigControlLink {
  T_TrafficMonitorFlags* flags;
  // Number of traffic lines newer than the cursor (-1: all lines in the ring).
  int (*TrafficCount)(int cursor);
  // The line at the cursor in exactly `width` characters, its type flags and background colour;
  // advances the cursor. 0 when no line is left.
  int (*FormatTraffic)(int* cursor, char* line, int width, int* typeFlags, uint32_t* backColour);
  // The column header for lines of the flags, `width` characters.
  void (*TrafficHeader)(int typeFlags, char* line, int width);
  void (*ClearTraffic)();
  void (*ClearOmittedCounters)();  // the five counters of omitted messages
  void (*Reconnect)();
  void (*Stop)();
  void (*ReadState)(T_RigControlState* state);
};

struct T_DebugSources {
  // Audio engine.
  int (*ReadSoundDevice)(T_SoundDeviceState* state) = nullptr;  // 0: no audio device object
  void (*AcknowledgeInputError)() = nullptr;                    // input error code := 0
  void (*ClearDiagnosticCounters)() = nullptr;
  int (*ReadSoundThread)(T_SoundThreadState* state) = nullptr;  // 0: no sound thread
  void (*RequestSoundThreadSleep)(int milliseconds) = nullptr;  // once, on its next loop
  void (*ReadProcessing)(T_ProcessingState* state) = nullptr;
  void (*TakeCpuJobTicks)(int64_t ticks[DEBUG_CPU_JOBS]) = nullptr;      // read, then reset to 0
  int (*ReadFftBuffer)(int channel, T_FftBufferState* state) = nullptr;  // 0: no buffer
  // DSP library.
  int (*ReadFftFilter)(T_FftFilterState* state) = nullptr;  // 0: no FFT filter
  // Spectrum buffer and displays.
  void (*ReadSpectrumBuffer)(T_SpectrumBufferState* state) = nullptr;
  void (*ReadDisplay)(T_DisplayState* state) = nullptr;
  // Main window.
  void (*ReadShell)(T_ShellState* state) = nullptr;
  void (*ShowStatusWindow)(const char* title, const char* text) = nullptr;
  void (*HideStatusWindow)() = nullptr;
  void (*ShowStatusFor)(double seconds, const char* title, const char* text) = nullptr;
  // Receivers and radio control.
  const T_RigControlLink* RigControl = nullptr;
  int (*ReadSdrErrorText)(std::string* text) = nullptr;  // 0: no SDR-14/SDR-IQ object
  void (*SetSdrTestSignal)(int on) = nullptr;
  int (*ReadPerseusOverflows)(int* count) = nullptr;  // 0: no Perseus object
};

extern T_DebugSources DebugSources;
