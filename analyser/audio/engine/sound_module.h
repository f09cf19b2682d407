// The sound module's global state: the request flags through which other units ask for a
// settings update or a device re-open, the input and output kinds, the static audio objects of
// the processing chain and the nine big buffers.
#pragma once

#include <atomic>

#include "analyser/audio/engine/big_buffer.h"
#include "analyser/dsp/fftfilter/fft_filter.h"
#include "analyser/dsp/filters/phase_ampl_meter.h"
#include "analyser/dsp/rate/sinc_resampler.h"
#include "analyser/streams/files/any_audio_file_io.h"

class CSound;
struct T_AudioMsgFifo;

inline constexpr int SOUND_BIG_BUFFERS = 9;
inline constexpr int SOUND_PHASE_METERS = 10;

// Input kinds.
inline constexpr int SOUND_IN_NONE = 0;
inline constexpr int SOUND_IN_ADC = 1;        // sound card
inline constexpr int SOUND_IN_PLUGIN = 3;     // audio-I/O plug-in library
inline constexpr int SOUND_IN_AD_SERVER = 4;  // audio exchanged through files
inline constexpr int SOUND_IN_AUDIO_FILE = 6;
inline constexpr int SOUND_IN_STREAM = 7;
inline constexpr int SOUND_IN_COM_PORT = 8;
inline constexpr int SOUND_IN_UDP = 9;
inline constexpr int SOUND_IN_TCP = 10;
inline constexpr int SOUND_IN_AUDIO_MESSAGES = 11;
// Output kinds.
inline constexpr int SOUND_OUT_DAC = 2;
inline constexpr int SOUND_OUT_PLUGIN = 3;
inline constexpr int SOUND_OUT_DA_SERVER = 5;
inline constexpr int SOUND_OUT_AUDIO_MESSAGES = 11;

// Request flags: written by any thread, served by the audio settings check of the main timer.
extern std::atomic<int> SOUND_SettingsUpdateRequested;
extern std::atomic<int> SOUND_DeviceReinitRequested;  // no output is written while it is set
extern std::atomic<int> SOUND_InputRunning;  // the analysis input runs; the thread clears it
void RequestAudioSettingsUpdate();
void RequestAudioDeviceReinit();
void RequestInputStart();

extern std::atomic<int> SOUND_InputKind;   // SOUND_IN_...
extern std::atomic<int> SOUND_OutputKind;  // SOUND_OUT_...
extern std::atomic<int> SOUND_OutputStarted;
// The sound thread's output counters, cleared when the output is selected.
extern std::atomic<int> SOUND_OutputBlocksWritten;
extern std::atomic<int> SOUND_OutputTimeouts;
// Set by the audio settings check while it runs the helper programs of the audio exchange through
// files; the tear-down then runs their stop commands.
extern std::atomic<int> SOUND_AdcFileConsumerStarted;
extern std::atomic<int> SOUND_DacFileProducerStarted;
// UTC (Unix s) of the last block received from a stream input; -1 none.
extern std::atomic<double> SOUND_LastInputBlockTime;

// The audio device object, made by the main window; SOUND_TerminateAll deletes it.
extern CSound* SoundDev;

// Static objects of the chain.
extern T_BigBufferRef SOUND_BigBuffers[SOUND_BIG_BUFFERS];
extern CFftFilter SOUND_FftFilters[2];  // one per channel
extern T_PhaseAmplMeter SOUND_PhaseAmplMeters[SOUND_PHASE_METERS];
extern C_AnyAudioFileIO SOUND_InputFile;  // analysed file or stream
extern C_AnyAudioFileIO SOUND_OutputFile;
extern T_Resampler SOUND_InputResampler;  // to the nominal rate, when calibrating
// The audio-message FIFOs of the sound thread (null until made).
extern std::atomic<T_AudioMsgFifo*> SOUND_ReceiveFifo;
extern std::atomic<T_AudioMsgFifo*> SOUND_SendFifo;
// The UDP socket of the audio messages: -1 none; its state 0 none, 1 open, -1 failed.
extern int SOUND_AudioMsgSocket;
extern int SOUND_AudioMsgSocketState;

// Zeroes n floats and returns the end of the block; copies n floats.
float* ClearFloats(float* p, int n);
void CopyFloats(const float* src, float* dst, int n);
