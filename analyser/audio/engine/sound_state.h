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

#include "analyser/audio/engine/big_buffer.h"
#include "analyser/audio/engine/test_generator.h"
#include "analyser/dsp/fft_filter.h"
#include "analyser/dsp/phase_ampl_meter.h"
#include "analyser/dsp/sinc_resampler.h"
#include "analyser/streams/any_audio_file_io.h"

class CSound;
struct T_AudioMsgFifo;

inline constexpr int SOUND_BIG_BUFFERS = 9;
inline constexpr int SOUND_PHASE_METERS = 10;
inline constexpr int SOUND_CHANNEL_CHUNKS = 16;
inline constexpr int SOUND_DIGITAL_OUT_CHUNKS = 4;
inline constexpr int SOUND_GENERATOR_CHUNKS = 2;
inline constexpr int SOUND_COMPONENT_CODES = 246;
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
  std::atomic<int> ComponentStates[SOUND_COMPONENT_CODES];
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
};
extern T_SoundModule SoundModule;

// The device object under the name the main window and the displays use.
inline CSound*& SoundDev = SoundModule.Device;
