#include "qvt_settings.h"

#include <cmath>

namespace qvt {
namespace {

constexpr int32_t HighestFrequency = 2000;  // Hz: the upper spin edit's maximum
constexpr int32_t LeastBandBins = 5;        // the noise level needs this many entries

int32_t ReadInteger(const platform::ini::TIniFile& File, TSettingKey Key, int32_t Default) {
  return File.ReadInteger(Key.Section, Key.Key, Default);
}

std::string ReadText(const platform::ini::TIniFile& File, TSettingKey Key) {
  return File.ReadString(Key.Section, Key.Key, "False");
}

int32_t Bin(int32_t Frequency, double SpectrumResol) {
  return static_cast<int32_t>(std::nearbyint(Frequency / SpectrumResol));
}

}  // namespace

TQvtSettings ReadIniFile(const platform::ini::TIniFile& File) {
  const TQvtSettings d;
  TQvtSettings s;
  s.WaveDevice = ReadInteger(File, keys::WaveDevice, d.WaveDevice);
  s.SpectrogramAmplitudeSpan =
      ReadInteger(File, keys::SpectrogramAmplitudeSpan, d.SpectrogramAmplitudeSpan);
  s.AmplitudeMin = ReadInteger(File, keys::SpectrogramYMin, d.AmplitudeMin);
  s.AmplitudeMax = ReadInteger(File, keys::SpectrogramYMax, d.AmplitudeMax);
  s.StartFrequency = ReadInteger(File, keys::SpectrogramFMin, d.StartFrequency);
  s.StopFrequency = ReadInteger(File, keys::SpectrogramFMax, d.StopFrequency);
  s.Sensitivity = ReadInteger(File, keys::Sensitivity, d.Sensitivity);
  s.SaveBurstImages = ReadText(File, keys::SaveBurstImages);
  s.SaveDailyRatesCharts = ReadText(File, keys::SaveDailyRatesCharts);
  s.SaveFMaxCharts = ReadText(File, keys::SaveFmaxCharts);
  s.SaveSpectrograms = ReadText(File, keys::SaveSpectrograms);
  s.SaveHuegrids = ReadText(File, keys::SaveHuegrids);
  s.SavepingImages = ReadText(File, keys::SavePingImages);
  return s;
}

std::vector<std::string> ReplaceInvalidSettings(TQvtSettings& Settings, double SpectrumResol) {
  const TQvtSettings d;
  std::vector<std::string> replaced;
  if (Settings.WaveDevice < 0) {
    replaced.push_back("WaveDevice " + std::to_string(Settings.WaveDevice) +
                       " is not a device number; device " + std::to_string(d.WaveDevice) +
                       " is used");
    Settings.WaveDevice = d.WaveDevice;
  }
  const int32_t low = Settings.StartFrequency, high = Settings.StopFrequency;
  if (low < 0 || high > HighestFrequency || low >= high ||
      Bin(high, SpectrumResol) - Bin(low, SpectrumResol) < LeastBandBins) {
    replaced.push_back("The band " + std::to_string(low) + "-" + std::to_string(high) +
                       " Hz cannot be analysed; " + std::to_string(d.StartFrequency) + "-" +
                       std::to_string(d.StopFrequency) + " Hz is used");
    Settings.StartFrequency = d.StartFrequency;
    Settings.StopFrequency = d.StopFrequency;
  }
  if (Settings.AmplitudeMax <= Settings.AmplitudeMin) {
    replaced.push_back("The colour range " + std::to_string(Settings.AmplitudeMin) + "-" +
                       std::to_string(Settings.AmplitudeMax) + " dB is empty; " +
                       std::to_string(d.AmplitudeMin) + "-" + std::to_string(d.AmplitudeMax) +
                       " dB is used");
    Settings.AmplitudeMin = d.AmplitudeMin;
    Settings.AmplitudeMax = d.AmplitudeMax;
  }
  return replaced;
}

std::string SettingsFileName(const std::string& Folder, const std::string& Executable) {
  return Folder + Executable + ".ini";
}

}  // namespace qvt
