// The sound thread's two calibrators: one for the sample rate, one for the frequency offset, the
// settings they are configured from, and the entries of the audio engine's peer table they fill.
//
// The engine calls, through SOUND_Peers:
//   SrCalConfigure(c)             at start-up and at the end of every audio-settings update
//                                 (GUI thread, sound thread parked; or the sound thread after a
//                                 rate change): calibrator c is configured afresh, with a full
//                                 reset, before it next runs;
//   SrCalGetMeasuredSampleRate    in the sound thread for every block, before the chain runs;
//   SrCalProcessSamples(c, ...)   in the sound thread with the samples of calibrator c's tap (the
//                                 pulse detector's rate and time stamp go into the block);
//   SrCalFree                     from SOUND_TerminateAll, once the sound thread has ended.
// Configurations, and the pulse detector's buffers, are made in the sound thread only, from the
// settings the GUI thread last handed over (SrCal_PublishSettings).
#pragma once

#include <atomic>

#include "analyser/receivers/calibration/freq_calibrator.h"
#include "analyser/receivers/gps/seqlock_record.h"
#include "analyser/settings/audio_settings.h"
#include "analyser/signal/chunk_info.h"

// The processing chain's component codes of the two calibrators (their states: SrCal status).
inline constexpr int COMPONENT_SR_CALIBRATOR = 220;
inline constexpr int COMPONENT_FO_CALIBRATOR = 221;
inline constexpr int SRCAL_REINIT_AVERAGES = 256;

// The calibrators as the engine numbers them.
inline constexpr int SRCAL_SAMPLE_RATE = 0;
inline constexpr int SRCAL_FREQ_OFFSET = 1;

// What the sound thread configures the calibrators from: the two settings sections and the
// rate the input is assumed to have.
struct T_CalibratorSettings {
  T_SrCalibratorConfig Sr;
  T_FoCalibratorConfig Fo;
  double InitialRate;  // Hz: the calibration table's rate for the input's nominal rate
};

struct T_SoundCalibrators {
  T_FREQ_CALIBRATOR SampleRate;
  T_FREQ_CALIBRATOR FreqOffset;
  CSeqlockRecord<T_CalibratorSettings> Settings;
  std::atomic<int> FullResetRequest[2]{};
};
extern T_SoundCalibrators SoundCalibrators;

// Calibrator 0 (sample rate) or 1 (frequency offset); null for other numbers.
T_FREQ_CALIBRATOR* SrCal_Instance(int calibrator);
// The settings as they stand now, with the initial rate of the input's nominal rate (GUI thread).
T_CalibratorSettings SrCal_CurrentSettings();
// Hands the current settings to the sound thread (GUI thread).
void SrCal_PublishSettings();
// The same, and the calibrator is configured again (without a full reset) before its next block.
void SrCal_RequestReinit(T_FREQ_CALIBRATOR* cal);
// Calibrator c configured afresh, with a full reset, before it next runs; off the sound thread
// the current settings are handed over first.
void SrCal_RequestFullReset(int calibrator);

// Sound thread: pending configurations of both calibrators (full resets, then the ReinitRequest
// of an enabled one), and the options the pulse detector reads before every block.
void SrCal_ConfigureWhenAsked();
// Sound thread, one block of calibrator c's input (q: the quadrature channel or null); its state
// then goes into the chain's component states.
void SrCal_ProcessSoundBlock(int calibrator, const float* i, const float* q, T_ChunkInfo* chunk);
// After the sound thread has ended: both calibrators' buffers released.
void SrCal_FreeBoth();

// Fills the engine's calibrator entries and registers the interpreter objects "sr_cal" and
// "fo_cal" (start-up, GUI thread).
void SrCal_RegisterWithPeers();
