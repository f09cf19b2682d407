// The detector's settings file: "qvt.ini" beside the executable, read whole at every start and
// restart, written one key at a time by the handler of the control that changed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ini/ini_file.h"

namespace qvt {

struct TSettingKey {
  const char* Section;
  const char* Key;
};

namespace keys {
inline constexpr TSettingKey WaveDevice{"Audio", "WaveDevice"};
inline constexpr TSettingKey SpectrogramAmplitudeSpan{"Charts", "SpectrogramAmplitudeSpan"};
inline constexpr TSettingKey SpectrogramYMin{"Charts", "SpectrogramYMin"};
inline constexpr TSettingKey SpectrogramYMax{"Charts", "SpectrogramYMax"};
inline constexpr TSettingKey SpectrogramFMin{"Charts", "SpectrogramFMin"};
inline constexpr TSettingKey SpectrogramFMax{"Charts", "SpectrogramFMax"};
inline constexpr TSettingKey Sensitivity{"Detection", "Sensitivity"};
inline constexpr TSettingKey SaveBurstImages{"ImageSaveSettings", "SaveBurstImages"};
inline constexpr TSettingKey SaveDailyRatesCharts{"ImageSaveSettings", "SaveDailyRatesCharts"};
inline constexpr TSettingKey SaveFmaxCharts{"ImageSaveSettings", "SaveFmaxCharts"};
inline constexpr TSettingKey SaveSpectrograms{"ImageSaveSettings", "SaveSpectrograms"};
inline constexpr TSettingKey SaveHuegrids{"ImageSaveSettings", "SaveHuegrids"};
inline constexpr TSettingKey SavePingImages{"ImageSaveSettings", "SavePingImages"};
}  // namespace keys

struct TQvtSettings {
  int32_t WaveDevice = 0;                 // number of the capture device
  int32_t SpectrogramAmplitudeSpan = 20;  // dB: width of the colour range, 15, 20 or 30
  int32_t AmplitudeMin = 0;               // dB: the colour range (SpectrogramYMin, YMax)
  int32_t AmplitudeMax = 40;
  int32_t StartFrequency = 600;  // Hz: the band analysed and shown (SpectrogramFMin, FMax)
  int32_t StopFrequency = 800;
  int32_t Sensitivity = 50;  // percent
  // The picture switches: on only when exactly "True".
  std::string SaveBurstImages = "False";
  std::string SaveDailyRatesCharts = "False";
  std::string SaveFMaxCharts = "False";
  std::string SaveSpectrograms = "False";
  std::string SaveHuegrids = "False";
  std::string SavepingImages = "False";
};

// "True" switches on; anything else ("true" too) is off.
inline bool SwitchOn(const std::string& Text) { return Text == "True"; }
inline const char* SwitchText(bool On) { return On ? "True" : "False"; }

// Every key in its order; a missing or unreadable value gives its default. For each number that
// is there but cannot be read, Unreadable (when given) gets a text that names it.
TQvtSettings ReadIniFile(const platform::ini::TIniFile& File,
                         std::vector<std::string>* Unreadable = nullptr);

// Puts back the defaults of values the detector cannot work with: a negative device number, a
// band outside 0..2000 Hz, not rising, or of fewer than 5 spectrum bins of SpectrumResol Hz, a
// colour range that does not rise or lies outside -300..300 dB, a span other than 15, 20 or 30
// and a sensitivity outside 0..100. Gives one text for each value replaced.
std::vector<std::string> ReplaceInvalidSettings(TQvtSettings& Settings, double SpectrumResol);

// The path of the settings file of an executable in Folder named Executable: Folder +
// Executable + ".ini".
std::string SettingsFileName(const std::string& Folder, const std::string& Executable);

}  // namespace qvt
