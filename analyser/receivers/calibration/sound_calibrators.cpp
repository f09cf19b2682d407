#include "analyser/receivers/calibration/sound_calibrators.h"

#include <cmath>

#include "analyser/audio/engine/chain_sample_rates.h"
#include "analyser/audio/engine/component_states.h"
#include "analyser/settings/sample_rates.h"
#include "analyser/settings/user_config.h"

T_SoundCalibrators SoundCalibrators;

namespace {

void ConfigureSampleRate(const T_CalibratorSettings& s, int averages, int fullReset) {
  const T_SrCalibratorConfig& c = s.Sr;
  SrCal_Configure(&SoundCalibrators.SampleRate, 1, c.Algorithm, s.InitialRate, c.RefFrequency,
                  c.RefPeriodicity, c.RefPulseWidth, c.CalibBandwidth, c.UpdateCycle,
                  c.MaxOffset_ppm, c.MinRefAmpl, averages, fullReset);
}

void ConfigureFreqOffset(const T_CalibratorSettings& s, int fullReset) {
  const T_FoCalibratorConfig& f = s.Fo;
  SrCal_Configure(&SoundCalibrators.FreqOffset, 0, SRCAL_ALGO_PHASE_METER, s.InitialRate,
                  f.RefFrequency, 0.0, 0.0, f.CalibBandwidth, s.Sr.UpdateCycle, s.Sr.MaxOffset_ppm,
                  f.MinRefAmpl, f.Averages, fullReset);
  SrCal_SetMaxFreqOffset(&SoundCalibrators.FreqOffset, f.MaxFreqOffset);
}

void ConfigureWhenAsked(const T_CalibratorSettings& s) {
  T_FREQ_CALIBRATOR& sr = SoundCalibrators.SampleRate;
  T_FREQ_CALIBRATOR& fo = SoundCalibrators.FreqOffset;
  if (SoundCalibrators.FullResetRequest.exchange(0)) {
    ConfigureSampleRate(s, s.Sr.Averages, 1);
    SrCal_SetScopeOption(&sr, s.Sr.ScopeOpt);
    ConfigureFreqOffset(s, 1);
  }
  if (s.Sr.Enabled && sr.ReinitRequest.load()) ConfigureSampleRate(s, SRCAL_REINIT_AVERAGES, 0);
  if (s.Fo.Enabled && fo.ReinitRequest.load()) ConfigureFreqOffset(s, 0);
  if (sr.ScopeOption != s.Sr.ScopeOpt) SrCal_SetScopeOption(&sr, s.Sr.ScopeOpt);
}

}  // namespace

T_CalibratorSettings SrCal_CurrentSettings() {
  T_CalibratorSettings s;
  s.Sr = UConfig.SrCalibrator;
  s.Fo = UConfig.FoCalibrator;
  const double nominal = CFG_GetInputSampleRate();
  s.InitialRate = GetCalibratedRateForNominal(static_cast<int>(std::trunc(nominal)));
  if (!(s.InitialRate > 0.0)) s.InitialRate = nominal;
  return s;
}

void SrCal_PublishSettings() { SoundCalibrators.Settings.publish(SrCal_CurrentSettings()); }

void SrCal_RequestReinit(T_FREQ_CALIBRATOR* cal) {
  SrCal_PublishSettings();
  cal->ReinitRequest.store(1);
}

void InitFrequencyCalibrator() {
  SrCal_PublishSettings();
  SoundCalibrators.FullResetRequest.store(1);
}

void SrCal_OnSoundBlock(T_ChunkInfo* chunk, const T_CalibratorInputs& inputs) {
  const T_CalibratorSettings s = SoundCalibrators.Settings.read();
  ConfigureWhenAsked(s);
  T_FREQ_CALIBRATOR& sr = SoundCalibrators.SampleRate;
  T_FREQ_CALIBRATOR& fo = SoundCalibrators.FreqOffset;
  sr.PulseDetector.NmeaAfterPulse = s.Sr.NMEA_late;
  sr.PulseDetector.AlternativeAlgorithm = s.Sr.AlternativeAlgorithm;
  if (s.Sr.Enabled && !s.Sr.MeasureOnly) {
    chunk->PrecSamplingRate =
        SrCal_GetMeasuredSampleRate(&sr, chunk->SampleIndex + chunk->NrSamplePoints / 2);
  }
  if (inputs.SrI != nullptr) SrCal_ProcessSamples(&sr, inputs.SrI, inputs.SrQ, chunk);
  if (s.Fo.Enabled && inputs.FoI != nullptr)
    SrCal_ProcessSamples(&fo, inputs.FoI, inputs.FoQ, chunk);
  SOUND_SetComponentState(COMPONENT_SR_CALIBRATOR,
                          s.Sr.Enabled ? sr.Line.Status : COMPONENT_PASSIVE);
  SOUND_SetComponentState(COMPONENT_FO_CALIBRATOR,
                          s.Fo.Enabled ? fo.Line.Status : COMPONENT_PASSIVE);
}
