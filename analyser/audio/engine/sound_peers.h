// What the sound module reads of the subsystems built on it: values that the main window sets
// and the services of the receivers, the GPS decoder, the frequency counter and the shutdown
// display. Each module fills its entries at start-up, in the GUI thread; an entry left empty gives
// the neutral behaviour documented beside it.
#pragma once

#include <atomic>
#include <cstdint>

#include "analyser/signal/chunk_info.h"

// The main window also hands down values: the file-input run state, the analysed file's rate and
// the closing flag of its close handler (members of SoundModule).

// The rate of the file being analysed: above 0 only while the run state is 1 or 2.
double SOUND_AnalysedFileRate();

struct T_SoundPeers {
  // Receivers (device classes -2 SDR-IQ/SDR-14 and -3 Perseus): the output rate the receiver
  // runs at for its configured filter or bit stream, 0 without its control object; whether it is
  // open and running.
  double (*ReceiverSampleRate)(int deviceClass) = nullptr;
  int (*ReceiverIsRunning)(int deviceClass) = nullptr;
  // GPS decoder (GpsDec_GetPosition): 1 with a valid fix. Without it no position is known.
  int (*GetGpsPosition)(double* latitude, double* longitude, double* height, double* speed,
                        int* updateCount, double* fixTime) = nullptr;
  // Spectrum module: (re)initialises the frequency counter (FreqCounter_Init).
  void (*FreqCounterInit)(int mode, int options, double triggerLevel, double hysteresis,
                          double gateTime, double holdoffTime) = nullptr;
  // Main window: a progress text while the program terminates (ShowShutdownProgress).
  void (*ShowShutdownProgress)(const char* text) = nullptr;
  // Main window: one short beep (the tear-down beeps 30 times when the sound thread is stuck).
  // Empty: silent.
  void (*Beep)() = nullptr;
  // Main window, called from the sound thread: a looped file being analysed fast
  // (WaveAnalysisSp > 1) was rewound, so the analysis starts over. The filler hands it to the GUI
  // thread. Empty: the analysis runs on.
  void (*RestartFileAnalysis)() = nullptr;

  // ---- Sound thread and chain (called from the sound thread unless noted) ----
  // Sample-rate calibrator (0) and frequency-offset calibrator (1): configure (GUI thread),
  // feed a reference block (second input may be null; the sample-rate calibrator may write the
  // block's rate, time stamp and flags); the calibrated rate measured at a sample index (0 when
  // none is known); the frequency offset measured (Hz); release both (SOUND_TerminateAll, after
  // the thread ended). Empty: no calibration.
  void (*SrCalConfigure)(int calibrator) = nullptr;
  void (*SrCalProcessSamples)(int calibrator, const float* reference, const float* second,
                              T_ChunkInfo* ci) = nullptr;
  double (*SrCalGetMeasuredSampleRate)(int64_t sampleIndex) = nullptr;
  double (*FoCalGetOffset)() = nullptr;
  // The sample-rate calibrator's pattern removal: the period (s) of the reference pattern that
  // the periodic averager learns and subtracts from the calibrator's input block, 0 when the
  // removal is off. Empty: no pattern is removed.
  double (*SrCalPatternPeriod)() = nullptr;
  // The calibrator's one-pulse-per-second marker: 1 when full scale is written into the sample
  // point at which each UTC second begins. Empty: no marker.
  int (*SrCalMarksUtcSeconds)() = nullptr;
  void (*SrCalFree)() = nullptr;
  // Time-signal decoder: 1 while it decodes (it then gets the first digital-mode channel's
  // blocks). Empty: it does not.
  int (*TimeSignalDecoderActive)() = nullptr;
  // Frequency counter (FreqCounter_Process) on a block of its source tap.
  void (*FreqCounterProcess)(const float* p, const float* q, const T_ChunkInfo* ci) = nullptr;
  // Spectrum player: running; its output into the output arrays; start (GUI); the next spectrum
  // (GUI, main timer). Empty: no replay.
  int (*SpectrumPlayerRunning)() = nullptr;
  void (*SpectrumPlayerOutput)(float* left, float* right, const T_ChunkInfo* ci) = nullptr;
  void (*StartSpectrumPlayer)() = nullptr;
  void (*SpectrumPlayerNextSpectrum)() = nullptr;
  void (*SpectrumPlayerReset)() = nullptr;
  // Web receiver: connected clients; the DAC block for them (OWRX_FeedAudio).
  int (*WebReceiverClients)() = nullptr;
  void (*WebReceiverFeedAudio)(const float* samples, const T_ChunkInfo* ci) = nullptr;
  // Rig control: PTT state; a keying event (1 PTT on, 2 off) at a UTC.
  int (*IsPttOn)() = nullptr;
  void (*ScheduleKeyingEvent)(int event, double unixTime) = nullptr;
  // SDR-IQ/SDR-14 (device class -2) and Perseus (-3): the receiver control of subsystem 12.
  // Start: open over TCP (kind 2) or USB (1) with the name and ADC clock, set up from the settings
  // and run; the running state. Stop; read I/Q pairs (count read, waiting at most timeoutMs);
  // rate and NCO frequency. Empty: the receiver is not there (start gives 0, reads nothing).
  int (*ReceiverStart)(int deviceClass) = nullptr;
  void (*ReceiverStop)(int deviceClass) = nullptr;
  int (*ReceiverReadSamples)(int deviceClass, float* i, float* q, int count,
                             int timeoutMs) = nullptr;
  double (*ReceiverNcoFrequency)(int deviceClass) = nullptr;
  // Stream server's feeder stream and the outbound stream (GUI thread, recorder): open, write a
  // block (1 ok), the stream's parameter 10 (non-zero: no connection), restart, error text.
  int (*StreamServerIsOpen)() = nullptr;
  int (*StreamServerWrite)(const float* samples, int points, int channels,
                           const T_ChunkInfo* ci) = nullptr;
  int (*StreamOutIsOpen)() = nullptr;
  int (*StreamOutWrite)(const float* samples, int points, int channels,
                        const T_ChunkInfo* ci) = nullptr;
  int (*StreamOutParameter10)() = nullptr;
  const char* (*StreamOutErrorText)() = nullptr;  // the outbound stream's last error
  void (*StreamOutStart)() = nullptr;
  // Main window: recording started / finished events; the settings integrity check after the
  // first chain run; a line into the audio thread's message ring (SoundThd_Printf).
  void (*RecordingStarted)() = nullptr;
  void (*RecordingFinished)() = nullptr;
  void (*CheckIntegrity)() = nullptr;
  void (*SoundThdPrintf)(const char* text) = nullptr;
  // Inter-process layer: this instance's endpoint and the one of a name (SendCopydataTo) for the
  // audio messages; 0 when there is none. The look-up by name reads the file system: GUI thread
  // only (SOUND_LookUpAudioMsgTarget).
  intptr_t (*OwnAudioEndpoint)() = nullptr;
  intptr_t (*FindAudioEndpoint)(const char* name) = nullptr;

  // Display: folds a frequency into plus or minus half the processing rate
  // (WrapFreqIntoNyquist); empty: the frequency stays as it is.
  void (*WrapFreqIntoNyquist)(double* hz) = nullptr;
  // Circuit: the tap code of a short name (Circuit_TapFromName); empty: no name is known (-1).
  int (*TapFromName)(const char* name) = nullptr;
  // Display, GUI thread: the recorder's info text (wave.wr_info), the comment of every file it
  // records; empty: no comment.
  const char* (*RecorderInfoText)() = nullptr;
};
extern T_SoundPeers SOUND_Peers;
