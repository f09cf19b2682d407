/*
 * Carries settings from the GUI thread to the two calibrators that run in the sound thread. A
 * request stores a flag, with the settings published through a sequence-locked record, and does no
 * configuring itself. The sound thread picks up pending flags in SrCal_ConfigureWhenAsked, which
 * runs both before the measured rate is read and before a block is processed. After a block the
 * calibrator's status is passed on as a component state. SrCal_RegisterWithPeers has to run first,
 * since it connects these functions to the engine and the interpreter.
 */
#include "analyser/receivers/calibration/sound_calibrators.h"

#include <cmath>

#include "analyser/audio/engine/chain_sample_rates.h"
#include "analyser/audio/engine/component_states.h"
#include "analyser/audio/engine/sound_peers.h"
#include "analyser/audio/engine/sound_settings_view.h"
#include "analyser/receivers/calibration/calibrator_objects.h"
#include "analyser/scripting/cli_component_table.h"
#include "analyser/settings/sample_rates.h"
#include "analyser/settings/user_config.h"

T_SoundCalibrators SoundCalibrators;

namespace {

// The averages are a parameter because a full reset takes them from the settings, while a reinit
// uses SRCAL_REINIT_AVERAGES.
void ConfigureSampleRate(const T_CalibratorSettings& s, int averages, int fullReset) {
  const T_SrCalibratorConfig& c = s.Sr;
  SrCal_Configure(&SoundCalibrators.SampleRate, 1, c.Algorithm, s.InitialRate, c.RefFrequency,
                  c.RefPeriodicity, c.RefPulseWidth, c.CalibBandwidth, c.UpdateCycle,
                  c.MaxOffset_ppm, c.MinRefAmpl, averages, fullReset);
}

// This calibrator runs the phase meter whatever algorithm is set. Its update cycle and ppm limit
// come from the sample-rate section, so editing that section affects both calibrators.
void ConfigureFreqOffset(const T_CalibratorSettings& s, int fullReset) {
  const T_FoCalibratorConfig& f = s.Fo;
  SrCal_Configure(&SoundCalibrators.FreqOffset, 0, SRCAL_ALGO_PHASE_METER, s.InitialRate,
                  f.RefFrequency, 0.0, 0.0, f.CalibBandwidth, s.Sr.UpdateCycle, s.Sr.MaxOffset_ppm,
                  f.MinRefAmpl, f.Averages, fullReset);
  SrCal_SetMaxFreqOffset(&SoundCalibrators.FreqOffset, f.MaxFreqOffset);
}

}  // namespace

T_FREQ_CALIBRATOR* SrCal_Instance(int calibrator) {
  if (calibrator == SRCAL_SAMPLE_RATE) return &SoundCalibrators.SampleRate;
  if (calibrator == SRCAL_FREQ_OFFSET) return &SoundCalibrators.FreqOffset;
  return nullptr;
}

T_CalibratorSettings SrCal_CurrentSettings() {
  T_CalibratorSettings s;
  s.Sr = UConfig.SrCalibrator;
  s.Fo = UConfig.FoCalibrator;
  const double nominal = CFG_GetInputSampleRate();
  // The table is looked up by whole hertz, so 48000.7 is looked up as 48000.
  s.InitialRate = GetCalibratedRateForNominal(static_cast<int>(std::trunc(nominal)));
  // Without a positive table entry the nominal rate serves; the negated test also catches NaN.
  if (!(s.InitialRate > 0.0)) s.InitialRate = nominal;
  return s;
}

void SrCal_PublishSettings() { SoundCalibrators.Settings.publish(SrCal_CurrentSettings()); }

void SrCal_RequestReinit(T_FREQ_CALIBRATOR* cal) {
  SrCal_PublishSettings();
  cal->ReinitRequest.store(1);
}

void SrCal_RequestFullReset(int calibrator) {
  if (calibrator != SRCAL_SAMPLE_RATE && calibrator != SRCAL_FREQ_OFFSET) return;
  // In the sound thread the record last published is used, as UConfig is read on the GUI side.
  if (!SOUND_IsSoundThread()) SrCal_PublishSettings();
  SoundCalibrators.FullResetRequest[calibrator].store(1);
}

void SrCal_ConfigureWhenAsked() {
  T_FREQ_CALIBRATOR& sr = SoundCalibrators.SampleRate;
  T_FREQ_CALIBRATOR& fo = SoundCalibrators.FreqOffset;
  const T_CalibratorSettings s = SoundCalibrators.Settings.read();
  // The exchange takes the flag before configuring, so a request that arrives meanwhile stays
  // pending for the next call.
  if (SoundCalibrators.FullResetRequest[SRCAL_SAMPLE_RATE].exchange(0) != 0) {
    ConfigureSampleRate(s, s.Sr.Averages, 1);
    SrCal_SetScopeOption(&sr, s.Sr.ScopeOpt);
  }
  if (SoundCalibrators.FullResetRequest[SRCAL_FREQ_OFFSET].exchange(0) != 0)
    ConfigureFreqOffset(s, 1);
  // A disabled calibrator's reinit request is not acted on here, whereas a full reset is carried
  // out even when disabled.
  if (s.Sr.Enabled != 0 && sr.ReinitRequest.load() != 0)
    ConfigureSampleRate(s, SRCAL_REINIT_AVERAGES, 0);
  if (s.Fo.Enabled != 0 && fo.ReinitRequest.load() != 0) ConfigureFreqOffset(s, 0);
  // A new scope option needs no request flag; publishing the settings is enough.
  if (sr.ScopeOption != s.Sr.ScopeOpt) SrCal_SetScopeOption(&sr, s.Sr.ScopeOpt);
  // These two switches are read from the sound thread's own settings view, so they act without a
  // reconfiguration.
  const T_SrCalibratorConfig& live = SndU().SrCalibrator;
  sr.PulseDetector.NmeaAfterPulse = live.NMEA_late;
  sr.PulseDetector.AlternativeAlgorithm = live.AlternativeAlgorithm;
}

void SrCal_ProcessSoundBlock(int calibrator, const float* i, const float* q, T_ChunkInfo* chunk) {
  T_FREQ_CALIBRATOR* cal = SrCal_Instance(calibrator);
  if (cal == nullptr || i == nullptr) return;
  SrCal_ConfigureWhenAsked();
  SrCal_ProcessSamples(cal, i, q, chunk);
  SOUND_SetComponentState(
      calibrator == SRCAL_SAMPLE_RATE ? COMPONENT_SR_CALIBRATOR : COMPONENT_FO_CALIBRATOR,
      cal->Line.Status);
}

void SrCal_FreeBoth() {
  SrCal_Free(&SoundCalibrators.SampleRate);
  SrCal_Free(&SoundCalibrators.FreqOffset);
}

void SrCal_RegisterWithPeers() {
  SOUND_Peers.SrCalConfigure = SrCal_RequestFullReset;
  SOUND_Peers.SrCalProcessSamples = SrCal_ProcessSoundBlock;
  SOUND_Peers.SrCalGetMeasuredSampleRate = [](int64_t sampleIndex) {
    // Pending requests are applied first, so the rate returned belongs to the new configuration.
    SrCal_ConfigureWhenAsked();
    return SrCal_GetMeasuredSampleRate(&SoundCalibrators.SampleRate, sampleIndex);
  };
  SOUND_Peers.FoCalGetOffset = [] {
    return SrCal_ReadResults(&SoundCalibrators.FreqOffset).AverageFreqOffset;
  };
  SOUND_Peers.SrCalFree = SrCal_FreeBoth;
  // The window's "test pulse" box: full scale at the start of every UTC second.
  SOUND_Peers.SrCalMarksUtcSeconds = [] {
    return SndU().SrCalibrator.TestPulseOutput != 0 ? 1 : 0;
  };
  // The window's "subtract sync pulse" box: the GPS pulse, once a second, is learnt and removed
  // from the calibrator's input.
  SOUND_Peers.SrCalPatternPeriod = [] {
    return SndU().SrCalibrator.SubtractPulseFromInput != 0 ? 1.0 : 0.0;
  };
  CLI_RegisterHandler(CLI_HANDLER_SR_CAL, EvalSrCalObject);
  CLI_RegisterHandler(CLI_HANDLER_FO_CAL, EvalFoCalObject);
}
