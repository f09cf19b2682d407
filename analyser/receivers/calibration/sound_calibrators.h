// The sound thread's two calibrators: one for the sample rate, one for the frequency offset, with
// the settings they are configured from and the calls the sound thread makes.
//
// The audio engine calls, through its peer entries:
//   InitFrequencyCalibrator   at start-up and at the end of every audio-settings update (any
//                             thread: it only hands the settings over and asks for a full reset);
//   SrCal_OnSoundBlock        in the sound thread for every block, before the block's samples go
//                             to the consumers that use its rate and time;
//   SrCal_Free (both)         from SOUND_TerminateAll, once the sound thread has ended.
// Both calibrators are configured, and the pulse detector's buffers made and released, in the
// sound thread only.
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
  std::atomic<int> FullResetRequest{0};
};
extern T_SoundCalibrators SoundCalibrators;

// The samples a block offers the calibrators: the taps that "SR_CALIBRATOR" and "FO_CALIBRATOR"
// ConnectTo name (q: the next channel when bit 0x100 asks for I/Q input, else null), each of the
// block's NrSamplePoints values.
struct T_CalibratorInputs {
  const float* SrI;
  const float* SrQ;
  const float* FoI;
  const float* FoQ;
};

// The settings as they stand now, with the initial rate of the input's nominal rate.
T_CalibratorSettings SrCal_CurrentSettings();
// Hands the current settings to the sound thread (the immediate options take effect at its next
// block).
void SrCal_PublishSettings();
// The same, and the calibrator is configured again (without a full reset) before the next block.
void SrCal_RequestReinit(T_FREQ_CALIBRATOR* cal);
// Both calibrators configured afresh, with a full reset, before the next block.
void InitFrequencyCalibrator();
// Sound thread, every block: pending configurations, the block's rate from the sample-rate
// calibrator (enabled and not measure only), then both calibrators (the pulse detector's own
// stamp stands), then their states into the processing chain's component states.
void SrCal_OnSoundBlock(T_ChunkInfo* chunk, const T_CalibratorInputs& inputs);
