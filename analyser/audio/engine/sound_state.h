// The whole mutable state of the sound module in one record: request flags, input and output
// kinds, the device object, the static objects of the chain, the block buffers, the rates, the
// chain lock, the component states, the time-stamp ring, the line trackers, the test generator and
// its arbitrary waveform, and the values the main window hands down. The specified free functions
// (SOUND_..., AllocAudioBuffers, ...) work on the one instance `SoundModule`.
//
// Threads: members written by one thread and read by another are atomics; the objects of the
// chain have their own locks or gates (their headers say which); the rest belongs to the GUI
// thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include <condition_variable>
#include <memory>

#include "analyser/audio/engine/big_buffer.h"
#include "analyser/audio/engine/chain_stages.h"
#include "analyser/audio/engine/freq_converter.h"
#include "analyser/audio/engine/output_resampler.h"
#include "analyser/audio/engine/processing_chain.h"
#include "analyser/audio/engine/sound_blackbox.h"
#include "analyser/audio/engine/test_generator.h"
#include "analyser/dsp/rate/decimating_buffer.h"
#include "analyser/dsp/fftfilter/fft_filter.h"
#include "analyser/dsp/rate/upsampling_buffer.h"
#include "analyser/dsp/filters/periodic_averager.h"
#include "analyser/dsp/filters/phase_ampl_meter.h"
#include "analyser/dsp/rate/sinc_resampler.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/user_config.h"
#include "analyser/streams/files/any_audio_file_io.h"

class CSound;
struct T_AudioMsgFifo;

inline constexpr int SOUND_BIG_BUFFERS = 9;
inline constexpr int SOUND_PHASE_METERS = 10;
inline constexpr int SOUND_CHANNEL_CHUNKS = 16;
inline constexpr int SOUND_DIGITAL_OUT_CHUNKS = 4;
inline constexpr int SOUND_GENERATOR_CHUNKS = 2;
inline constexpr int SOUND_COMPONENT_CODES = 246;  // components of the working copy
inline constexpr int SOUND_COMPONENT_TABLE = 250;  // published entries; 249: thread ended
inline constexpr int SOUND_COMPONENT_THREAD_ENDED = 249;
inline constexpr int SOUND_CHAIN_NODES = 22;
inline constexpr int SOUND_BLACKBOXES = 4;
inline constexpr int SAMPLE_TIMESTAMPS = 256;
inline constexpr int ARBWAVE_INFO_SIZE = 300;

// The last-source-line trackers of the report of a stuck sound thread.
enum T_LineTracker : int {
  LINE_AUDIO_THD,
  LINE_AUDIO_50MS,
  LINE_SOUND,
  LINE_MMSYSTEM,
  LINE_ASIO,
  LINE_ASIO_WRAPPER,
  LINE_ASIO_CALLBACK,
  LINE_SPEC_MAIN,
  LINE_SPEC_DISP,
  LINE_RESAMPLE,
  LINE_RESAMPLE_SUBS,
  LINE_FILTERKIT,
  LINE_FFT_FILT,
  LINE_SDR_USB,
  LINE_SDR_TCP,
  LINE_SDR_FIFO,
  LINE_SR_CALIB,
  LINE_CIRCUIT_W,
  LINE_PERSEUS,
  LINE_PERSEUS_USB,
  LINE_TRACKERS
};

// The block buffers of the processing chain: the paired chunk (two interleaved channels with
// headroom), 16 channel chunks, the silence block, 4 digital-mode output blocks and 2 generator
// output blocks. Replaced under the chain lock (chunk_buffers.h).
struct T_SoundChunkBuffers {
  float* Paired;                                // 4 x chunk size floats, "SndChunk"
  float* Channel[SOUND_CHANNEL_CHUNKS];         // "SndChunk"
  int ChannelSize[SOUND_CHANNEL_CHUNKS];        // floats of each; 0 none
  float* Silence;                               // "Silence"
  float* DigitalOut[SOUND_DIGITAL_OUT_CHUNKS];  // "SndDigOu"
  float* GeneratorOut[SOUND_GENERATOR_CHUNKS];  // "SigGenOut"
};

// The parameters of the last allocation of the block buffers.
struct T_ChunkAllocation {
  int Rate;
  int ChunkMilliseconds;
  int ResampleInputMode;
};

// One time stamp as the exact sum of two doubles under a sequence counter, so that a reader never
// takes half of a stamp being replaced.
struct T_SampleStamp {
  std::atomic<uint32_t> sequence{0};
  std::atomic<double> hi{-1.0};
  std::atomic<double> lo{0.0};

  void Store(long double t);
  long double Load() const;
};

// The copies of the settings that the sound thread reads (sound_settings_view.h).
struct T_SoundSettingsRecords {
  T_UserConfig U;
  T_MachineConfig M;
};
struct T_SoundSettingsCopies {
  std::mutex Mutex;                                   // held only for the copies
  std::unique_ptr<T_SoundSettingsRecords> Published;  // the GUI's last published records
  std::unique_ptr<T_SoundSettingsRecords> Thread;     // the sound thread's view
  std::atomic<unsigned> Counter{0};                   // publications so far
  unsigned ThreadCounter = 0;                         // the publication the thread's view holds
};

// The continuity record of a tap's time stamps.
struct T_TapContinuity {
  double Rate = 0.0;
  long double ExpectedUtc = -1.0L;  // UTC the next block should carry; -1 unknown
  std::atomic<int> Errors{0};
  double LastErrorSeconds = 0.0;
  long double LastErrorUtc = 0.0L;
};

// What the processing chain keeps between blocks.
struct T_ChainState {
  int ChainChannels = 1;  // 1 or 2
  int InputChannels = 1;  // ADC_Channels as the last audio settings update applied it (GUI thread)
  tSoundBlackbox Boxes[SOUND_BLACKBOXES];
  T_FreqConverter Converters[2];  // left, right
  // What the converters ran with in the last block, for the circuit window.
  std::atomic<float> RunningLo[2]{};
  std::atomic<int> RunningMixerOn[2]{};
  T_HilbertFir Hilbert;
  T_ChunkInfo Nodes[SOUND_CHAIN_NODES]{};  // the last block description per circuit node
  T_TapContinuity Continuity[16];          // by tap code 0 .. 15
  long double ExpectedInputUtc = -1.0L;
  long double ResampledExpectedUtc = -1.0L;
  std::atomic<int64_t> StageTicks[CHAIN_STAGES]{};  // ns spent per stage, for the load display
  T_OutputResampler OutputConverters[2];            // to the DAC rate
  double OutputRatio = 1.0;                         // DAC rate / chain rate of the converters
  T_ChainStageState Stages;
  CSoundDecimatingBuffer InputDecimator;  // SampleRateDivisor
  int InputDecimatorDivisor = 1;
  CSoundDecimatingBuffer DacOutputBuffer;  // of the DA server (audio exchange through files)
  CSoundUpsamplingBuffer AudioMsgInput;    // what the file exchange and UDP messages feed
  // Frames the GUI thread entered into it and the sound thread read from it since its set-up;
  // its block record's SampleIndex counts the frames entered before that block.
  int64_t AudioMsgFramesEntered = 0;
  int64_t AudioMsgFramesRead = 0;
  CSoundDecimatingBuffer Recorder;      // the recorder's, fed at its source tap
  T_PeriodicAverager PeriodicAverager;  // removes the calibrator's reference pattern
  std::atomic<int> SrCalReconfigure{0};
  std::atomic<int> FoCalReconfigure{0};
  std::atomic<int> MonitorCaptureRequest[2]{};  // input, output monitor: the GUI asks
  float MonitorCapture[2][1024]{};
  std::atomic<int> MonitorCaptureCount[2]{};
  bool RecorderLowSpaceLogged = false;
  bool FirstRunDone = false;
};

// The sound thread's state (sound_thread.h).
struct T_SoundThreadRecord {
  // Requests the thread reads at the top of its loop.
  std::atomic<int> Paused{0};     // the GUI opens an input file
  std::atomic<int> Suspended{0};  // power suspend
  std::atomic<int> InputRestartRequested{0};
  std::atomic<int> TerminateRequested{0};
  std::atomic<int> ProcessingDisabled{0};  // set by the thread, cleared by the main window
  std::atomic<int> LoopLeft{0};
  std::atomic<int> ExitCount{0};
  std::atomic<int> SleepRequest_ms{0};  // one-shot (debug window)
  // The park handshake: the GUI raises Park and waits until the thread is parked at the top of
  // its loop, outside any device read; it releases it after its work.
  std::mutex ParkMutex;
  std::condition_variable ParkChanged;
  bool ParkRequested = false;
  bool Parked = false;
  bool Started = false;  // resumed (a suspended thread counts as parked)
  // Counters and clocks.
  int64_t SampleCounter = 0;  // sample points read since the start
  std::atomic<double> StreamTime{0.0};
  long double SampleClock = -1.0L;  // UTC of the next block; -1 until set
  // A start time the GUI chose (written before the thread starts, published by the flag): the
  // first block is stamped with it instead of the time of arrival.
  long double StartTime = 0.0L;
  std::atomic<int> UseStartTime{0};
  long double BlockStartClock = 0.0L;  // the sample clock at the start of this block
  long double JitterFreeClock = -1.0L;
  double LastDeviationReport = 0.0;
  T_SampleStamp PublishedUtc;  // UTC of the last block, for the GUI
  std::atomic<int> PublishedValid{0};
  double InputRate = 0.0;  // calibrated input rate in force
  std::atomic<double> CalibratedInputRate{0.0};
  int InputChannels = 1;
  int MaxSamplePoints = 0;
  std::atomic<int> InputErrors{0};
  std::atomic<int> ChainFailures{0};
  int OverloadCount = 0;
  int InputStopMessages = 0;
  int ShortWriteMessages = 0;
  double LastOutputErrorLog = -1e9;
  int IdleCount = 0;
  std::atomic<int> Active{0};  // the GUI's mark that the thread works
  std::atomic<int64_t> Loops{0};
  std::atomic<int> InputState{0};  // component states of input and output
  std::atomic<int> OutputState{0};
  // Shown in the circuit window: written by the sound thread and read by the GUI, both under
  // StatusLock (SOUND_SetStatusText, SOUND_StatusText).
  char InputStatus[128] = "";
  char OutputStatus[128] = "";
  std::mutex StatusLock;
  int64_t LastInputStopwatch = 0;  // monotonic ns of the last input block
  int64_t PacingClock = 0;         // monotonic ns the next block is due; 0 none
  int Drop2112Countdown = 0;
  bool InputEndedReported = false;
  bool FirstChainRun = true;
  std::atomic<int> PendingStates[SOUND_COMPONENT_CODES];  // the working copy of a pass
  std::atomic<int> OutputRateWanted{0};    // nearest supported output rate after a mismatch
  T_ChunkInfo Block{};                     // the block record, stamped every loop
  std::recursive_mutex InputFileLock;      // guards InputFile against the GUI
  int ParkTimeout_ms = 0;                  // 0: twice the read time-out
  int StuckWait_ms = 10000;                // how long the end of a thread is awaited
  std::atomic<int> Overflow2112Blocks{0};  // blocks the device reported input lost for
  std::atomic<int64_t> BlocksProcessed{0};
  std::atomic<int64_t> OutputPointsSent{0};  // audio messages
  // The endpoint the audio messages go to (0 none): published by the main timer's look-up
  // (SOUND_LookUpAudioMsgTarget), dropped by the thread when a message to it fails.
  std::atomic<intptr_t> AudioMsgTarget{0};
};

// The audio settings check's state (audio_settings.h).
struct T_AudioSettingsState {
  std::atomic<int> CalibratorReinitRequested{0};
  std::atomic<int> BigBufferCheckRequested{0};
  std::atomic<int> InputOpenFailed{0};   // latch
  std::atomic<int> OutputOpenFailed{0};  // latch (500)
  int InputDeviceClass = 0;              // the cached classes of the device names
  int OutputDeviceClass = 0;
  T_ChunkAllocation BuffersMadeFor{};
  int UpdateMessages = 0;
  int ReinitMessages = 0;
  int ReceiveErrors = 0;
  bool LargeDatagramLogged = false;
  double SocketRetryTime = 0.0;  // a failed UDP socket is tried again at this time
  int FileExchangeError = 0;     // shown in the configuration dialog
  bool ConsumerCommandRun = false;
  bool ProducerCommandRun = false;
  C_AnyAudioFileIO ExchangeReader;  // the consumed input file
  C_AnyAudioFileIO ExchangeWriter;  // the produced output file
  int64_t ExchangeReadIndex = 0;
  int64_t ExchangeBytesWritten = 0;
  int Ticks = 0;
  bool Postponed = false;        // the last update waited for a park
  bool ReinitParkAsked = false;  // the device re-initialisation asked the thread to hold
  // Audio messages received by UDP: the UTC of the next frame (from type 3, then running; -1
  // none), the stream time, the messages entered and those the FIFO had no room for.
  long double ReceivedUtc = -1.0L;
  double ReceivedStreamTime = 0.0;
  int64_t ReceivedMessages = 0;
  int64_t LostMessages = 0;
};

// The recorder's state (recorder.h).
struct T_RecorderState {
  std::atomic<int> State{0};  // 0 off .. 5 error
  std::atomic<int64_t> ReadIndex{0};
  long double TriggerTime = 0.0L;
  bool TriggerPending = false;
  std::atomic<int> RecordingActive{0};
  bool ErrorLogged = false;
  double RemainingPostSeconds = 0.0;
  double PreparedCentre = 0.0;
  int PreparedComplexPairs = -1;
  int64_t FftReadIndex = -1;
  int ConvMode = 0;  // of the recorder's buffer: 0 .. 3
  int Channels = 1;
  long double ExpectedUtc = 0.0L;
  int ReconnectCountdown = -1;
  char FileName[260] = "";
};

struct T_SoundModule {
  // ---- Requests: written by any thread, served by the audio settings check ----
  std::atomic<int> SettingsUpdateRequested{0};
  std::atomic<int> DeviceReinitRequested{0};  // no output is written while it is set
  std::atomic<int> InputRunning{0};           // the analysis input runs; the thread clears it

  // ---- Selection of the input and output ----
  std::atomic<int> InputKind{0};   // SOUND_IN_...
  std::atomic<int> OutputKind{0};  // SOUND_OUT_...
  std::atomic<int> OutputStarted{0};
  std::atomic<int> OutputBlocksWritten{0};  // the sound thread's, cleared at selection
  std::atomic<int> OutputTimeouts{0};
  // The helper programs of the audio exchange through files were started (their stop commands
  // run at tear-down).
  std::atomic<int> AdcFileConsumerStarted{0};
  std::atomic<int> DacFileProducerStarted{0};
  std::atomic<double> LastInputBlockTime{-1.0};  // UTC of the last block of a stream input; -1 none

  // ---- What the main window hands down (sound_peers.h) ----
  std::atomic<int> FileInputRunState{0};  // 0 none, 1 and 2 a file is analysed, 3 ended
  std::atomic<double> AnalysedFileSampleRate{0.0};
  std::atomic<int> MainWindowClosing{0};

  // ---- Objects of the chain ----
  CSound* Device = nullptr;  // made by the main window, deleted at tear-down
  T_BigBufferRef BigBuffers[SOUND_BIG_BUFFERS];
  CFftFilter FftFilters[2];  // one per channel
  T_PhaseAmplMeter PhaseAmplMeters[SOUND_PHASE_METERS];
  // The tap each meter listens to: the tap code in the low byte, bit 8 (0x100) when the pair's
  // other channel is its Q input; 0 none. Set by the interpreter, read by the chain.
  std::atomic<int> PhaseAmplMeterTaps[SOUND_PHASE_METERS]{};
  C_AnyAudioFileIO InputFile;  // analysed file or stream
  C_AnyAudioFileIO OutputFile;
  T_Resampler InputResampler{};                       // to the nominal rate, when calibrating
  std::atomic<T_AudioMsgFifo*> ReceiveFifo{nullptr};  // null until made
  std::atomic<T_AudioMsgFifo*> SendFifo{nullptr};
  int AudioMsgSocket = -1;      // UDP socket of the audio messages; -1 none
  int AudioMsgSocketState = 0;  // 0 none, 1 open, -1 failed
  bool Initialised = false;     // SOUND_InitProcessing's first call is done

  // ---- Block buffers ----
  T_SoundChunkBuffers Chunks{};
  std::atomic<int> ChunkSize{0};  // in force; 0 while none or being replaced
  int CompleteChunkSize = 0;      // of the last allocation in which all succeeded
  int NominalChunkSize = 0;       // before the resampler's headroom
  T_ChunkAllocation LastChunkAllocation{};

  // ---- Rates ----
  std::atomic<double> ProcessingSampleRate{0.0};
  std::atomic<double> DisplaySampleRate{0.0};  // follows only moves of more than 250 Hz
  std::atomic<double> SdrNcoFrequency{0.0};    // the receiver's report
  std::atomic<int> InputRateChanged{0};        // an SDR's rate changed; the chain clears it
  std::atomic<int> NcoWarnings{0};
  std::atomic<double> LastSdrRate{0.0};

  // ---- The chain lock ----
  std::recursive_mutex Lock;
  std::atomic<bool> LockExists{false};
  std::atomic<int> LockDepth{0};  // nesting over all threads

  // ---- Component states, time stamps, line trackers ----
  std::atomic<int> ComponentStates[SOUND_COMPONENT_TABLE];
  T_SampleStamp Stamps[SAMPLE_TIMESTAMPS];
  std::atomic<int> StampPosition{0};  // the chain pushes; the GUI may clear
  T_SampleStamp LastStamp;
  std::atomic<int> LastLine{0};  // "AudioThd"
  std::atomic<const std::atomic<int>*> LineTrackers[LINE_TRACKERS]{&LastLine};

  // ---- Test generator and its arbitrary waveform ----
  T_TestGenState Generator;
  std::atomic<float> ArbWaveTable[ARBWAVE_MAX_POINTS];
  std::atomic<int> ArbWavePoints{0};
  char ArbWaveInfo[ARBWAVE_INFO_SIZE] = "";

  // ---- The sound thread, the chain, the settings check and the recorder ----
  T_SoundSettingsCopies Settings;
  T_ChainState Chain;
  T_SoundThreadRecord Thread;
  T_AudioSettingsState Audio;
  T_RecorderState Rec;
  class TSoundThread* SoundThread = nullptr;  // made suspended by the start call

  // ---- The main window's start of processing ----
  // Set when a file analysis was closed: the next start of processing selects the input anew.
  std::atomic<int> InputReselectRequested{0};
};
extern T_SoundModule SoundModule;

// The device object under the name the main window and the displays use.
inline CSound*& SoundDev = SoundModule.Device;

// One of the thread's status texts (SoundModule.Thread.InputStatus or OutputStatus) set, or copied
// out, under the thread record's StatusLock.
void SOUND_SetStatusText(char (&status)[128], const char* text);
std::string SOUND_StatusText(const char (&status)[128]);
