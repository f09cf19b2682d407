// The machine defaults and the head and tail that every preset of CFG_SetDefaultSettings shares.
#include "analyser/settings/default_settings.h"

#include <cstring>
#include <memory>
#include <string>

#include "analyser/common/clock_source.h"
#include "analyser/settings/audio_device_names.h"
#include "analyser/settings/neighbour_types.h"
#include "analyser/settings/preset_blocks.h"
#include "analyser/settings/sample_rates.h"
#include "analyser/settings/shell_values.h"
#include "analyser/settings/user_config.h"

namespace {

void SetMachineValues(T_MachineConfig& m) {
  m.StopBuggingMe = 0;
  m.AutoOpenErrorWindow = 1;
  m.GetTimeZoneFromOS = 1;
  m.SecondsAddedToUTC_for_Display = 0;
  m.DailyRtcError = 0;
  m.DailyRtcReference = 0;
  m.PerformanceTimerFrequency = static_cast<double>(TIM_GetClockSource().readCounterFrequency());

  m.GpsPortNumber = 0;
  m.GpsBaudrate = 9600;
  m.PttPortNumber = 0;
  m.PttLineNr = 2;
  m.KeyerLineNr = 3;
  m.AlertBellLineNr = 1;
  m.PTTPilotFreq = 0;

  m.HttpServerOptions = 0;
  m.HttpBandwidthLimit = 0;
  m.HttpMaxFileAge_ms = 1000;
  m.HttpMaxJsonSpectra = 1000;
  m.HttpPortNr = 80;
  char folder[241];
  SafeStrCopy(folder, DataFilesFolder, sizeof(folder));
  CFG_SetText(m.WebPageDir, (std::string(folder) + "/server_pages").c_str());
  CFG_SetText(m.ServerHostnameOrPublicIP, "127.0.0.1");
  m.AudioServerPortNr = 1024;

  // An audio block needs a length; 0 would be replaced by the first load anyway.
  m.AudioChunkSize_ms = 200;
  m.InputTimeout_ms = 500;
  m.AudioInputDeviceOrDriver[0] = '\0';
  m.AudioOutputDeviceOrDriver[0] = '\0';
  m.ASIOInputSelector = 3;
  m.ASIOOutputSelector = 3;
  // The custom slots stay empty; a load fills the standard entries the same way.
  for (int e = 0; e < CFG_RATE_TABLE_SIZE; ++e) {
    const int rate = e < CFG_STANDARD_RATES ? CFG_StandardSampleRates[e] : 0;
    m.NominalSampleRates[e] = rate;
    m.CalibratedInputRates[e] = rate;
    m.CalibratedOutputRates[e] = rate;
  }
  m.SdrIqAdcClockFrequency = 66666666.667;

  m.MaxSpectrumBufferSize_RAM_MB = 64;
  m.MaxSpectrumBufferFileSizeMB = 128;
  m.UseFileAsSpectrumBuffer = 0;
  m.PeriodicallySave = 0;
  CFG_SetText(m.SpectrumBufferFileName, "SpectrumBuffer.bin");
}

// What every preset sets first, in the record it works on.
void RunHead(T_UserConfig& u) {
  T_FftConfig& fft = u.Fft[0];
  T_FftParams& channel = fft.Params[0];
  channel.NrOfSamples = 16384;
  channel.RateDivisor = 1;
  channel.Average = 1;
  channel.BinSmoothing = 0;
  channel.ComplexFFT = 0;
  channel.NeedPhaseInfo = 0;
  fft.Same4AllChnls = 1;
  fft.ApplyFOCalib = 0;
  for (int c = 1; c < CFG_FFT_CHANNELS; ++c) CFG_CopyRecord(fft.Params[c], channel);
  CFG_SetText(u.Display[0].UserDbOffset, "0.0");

  T_SpectrumDisplayConfig& d = u.Display[0];
  d.SpectrumActive = 1;
  d.SpectrumOrient = 0;
  d.SpecGraphArea = 100;
  d.DrawingOptions = 0;
  d.SpectrumMirror = 0;
  d.LogFreqScale = 0;
  d.FreqScaleOptions = 257;
  d.FreqScaleFixedSize = 0;
  d.SpectrumStyleNPos = 2;
  d.SpectrumMathOptions = 0;
  d.SpecialDisplayMode = 0;
  d.ReassignmentFlags = 0;
  d.WaterLineWidth = 1;
  d.WaterScrollEnabled = 1;
  d.AmplitudeGrid = 1;
  d.WaterScrollInterval = 0.3;
  d.AutoScrollSpeed = 1;
  d.AutoScrollOverlap = 2;
  d.WaterfallAveraging = 1;
  d.PeakInterval = 5.0;
  d.LTAvrgHalfLife = 0;

  T_MonitorScopesConfig& scopes = u.MonitorScopes;
  for (int s = 0; s < 2; ++s) {
    scopes.BackgndColor[s] = 0x000000;
    scopes.GridColor[s] = 0x808080;
    scopes.CurveColor[s] = 0x00FF00;
    scopes.ClippedCurveColor[s] = 0x0000FF;
  }

  u.SoundThread.StartSoundThread = 1;
  // The chain takes the generators' values only once it is told they changed.
  for (auto& changed : GeneratorParamsChanged) changed = 1;
  u.SoundThread.FreeRunningSpeedPcnt = 100;
  u.Dcf77.Active = 0;
}

// What every preset sets last: values that follow from the preset's own.
void RunTail(T_UserConfig& u) {
  if (u.GeneratorFSliderMax < 2000) u.GeneratorFSliderMax = u.SampleRate / 2;
  // The read-out cursor shows the time as finely as the waterfall scrolls.
  const double interval = u.Display[0].WaterScrollInterval;
  std::string format = "hh:mm:ss";
  if (interval < 1.0) format += ".s";
  if (interval < 0.1) format += "s";
  if (interval < 0.01) format += "s";
  CFG_SetText(u.UserCursorExpr1, ("str(\"" + format + "\",cursor.spectrum.time.local)").c_str());
}

}  // namespace

void CFG_SetMachineDefaults() {
  std::memset(&MConfig, 0, sizeof(MConfig));
  SetMachineValues(MConfig);
  CFG_SetDefaultSettings(0, 0.0, 0.0);
  CFG_UpdateRequest = 0;
}

void CFG_SetDefaultSettings(unsigned preset, double x, double y) {
  if (preset == 0) {
    // The defaults are made in a cleared record of their own and take the place of the user part
    // at once, so that the sound thread, which reads the settings meanwhile, never sees a user
    // part of zeros.
    auto defaults = std::make_unique<T_UserConfig>();
    std::memset(defaults.get(), 0, sizeof(T_UserConfig));
    defaults->GuardStart = CFG_USER_GUARD_START;
    defaults->GuardEnd = CFG_USER_GUARD_END;
    RunHead(*defaults);
    CFG_SetUserDefaults(*defaults);
    RunTail(*defaults);
    CFG_CopyRecord(UConfig, *defaults);
    CFG_SetModuleDefaults();
    return;
  }
  RunHead(UConfig);
  const int inputClass =
      CFG_ClassifyAudioDevice(MConfig.AudioInputDeviceOrDriver, MConfig.AudioInputDriverParamStr);
  CFG_RunQuickPreset(preset, x, y, inputClass);
  RunTail(UConfig);
}
