#include "qvt_settings.h"

#include <cmath>
#include <optional>

namespace qvt {
namespace {

constexpr int32_t HighestFrequency = 2000;  // Hz: the upper spin edit's maximum
constexpr int32_t LeastBandBins = 5;        // the noise level needs this many entries

// A value that is there but is no whole number in the 32-bit range ("abc", "0x50",
// "99999999999999999999") gives the default, and says so in Unreadable; a missing or empty one
// gives it silently.
int32_t ReadInteger(const platform::ini::TIniFile& File, TSettingKey Key, int32_t Default,
                    std::vector<std::string>* Unreadable) {
  const std::optional<std::string> text = File.ReadValue(Key.Section, Key.Key);
  if (!text || text->empty()) return Default;
  const std::optional<int32_t> value = platform::ini::ParseInteger(*text);
  if (!value && Unreadable) {
    Unreadable->push_back(std::string(Key.Key) + " \"" + *text + "\" is not a whole number; " +
                          std::to_string(Default) + " is used");
  }
  return value.value_or(Default);
}

std::string ReadText(const platform::ini::TIniFile& File, TSettingKey Key) {
  return File.ReadString(Key.Section, Key.Key, "False");
}

int32_t Bin(int32_t Frequency, double SpectrumResol) {
  return static_cast<int32_t>(std::nearbyint(Frequency / SpectrumResol));
}

}  // namespace

TQvtSettings ReadIniFile(const platform::ini::TIniFile& File,
                         std::vector<std::string>* Unreadable) {
  const TQvtSettings d;
  TQvtSettings s;
  const auto number = [&](TSettingKey Key, int32_t Default) {
    return ReadInteger(File, Key, Default, Unreadable);
  };
  s.WaveDevice = number(keys::WaveDevice, d.WaveDevice);
  s.SpectrogramAmplitudeSpan = number(keys::SpectrogramAmplitudeSpan, d.SpectrogramAmplitudeSpan);
  s.AmplitudeMin = number(keys::SpectrogramYMin, d.AmplitudeMin);
  s.AmplitudeMax = number(keys::SpectrogramYMax, d.AmplitudeMax);
  s.StartFrequency = number(keys::SpectrogramFMin, d.StartFrequency);
  s.StopFrequency = number(keys::SpectrogramFMax, d.StopFrequency);
  s.Sensitivity = number(keys::Sensitivity, d.Sensitivity);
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
