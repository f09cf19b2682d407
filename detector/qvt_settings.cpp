/*
 * Turns the settings file into a record in two passes. ReadIniFile only parses: a number that is
 * missing or unreadable takes its default, while one that is readable but unusable passes through
 * unchanged. ReplaceInvalidSettings has to run on that result, since it does the range checks and
 * takes the spectrum resolution they need. Both passes change the record in memory and report in
 * texts; neither writes to the file, so a wrong entry stays there.
 */
#include "qvt_settings.h"

#include <cmath>
#include <optional>

namespace qvt {
namespace {

constexpr int32_t HighestFrequency = 2000;  // Hz: the upper spin edit's maximum
constexpr int32_t LeastBandBins = 5;        // the noise level needs this many entries
// dB: the levels a spectrum bin can take lie within this (silence is -300 dB, a full-scale sine
// about 84 dB); a colour range outside it would paint every column in one colour.
constexpr int32_t LowestLevel = -300;
constexpr int32_t HighestLevel = 300;

bool IsSpan(int32_t Span) { return Span == 15 || Span == 20 || Span == 30; }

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

// The text is kept as written, so "true" or "yes" reaches the settings unchanged; SwitchOn decides
// later what counts as on.
std::string ReadText(const platform::ini::TIniFile& File, TSettingKey Key) {
  return File.ReadString(Key.Section, Key.Key, "False");
}

// Rounds to the nearest bin rather than down, so a band's width in bins depends on where it lies.
// With 0.244140625 Hz a bin, 700 Hz is 2867.2 and gives 2867.
int32_t Bin(int32_t Frequency, double SpectrumResol) {
  return static_cast<int32_t>(std::nearbyint(Frequency / SpectrumResol));
}

}  // namespace

TQvtSettings ReadIniFile(const platform::ini::TIniFile& File,
                         std::vector<std::string>* Unreadable) {
  // An untouched record is the one source of defaults, so the values in the header need no second
  // copy here.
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
  // The limits are tested before the bins, so Bin sees only frequencies within 0..2000 here. Both
  // ends are replaced together: a start of 900 kept beside the default stop of 800 would again be
  // a band that does not rise.
  if (low < 0 || high > HighestFrequency || low >= high ||
      Bin(high, SpectrumResol) - Bin(low, SpectrumResol) < LeastBandBins) {
    replaced.push_back("The band " + std::to_string(low) + "-" + std::to_string(high) +
                       " Hz cannot be analysed; " + std::to_string(d.StartFrequency) + "-" +
                       std::to_string(d.StopFrequency) + " Hz is used");
    Settings.StartFrequency = d.StartFrequency;
    Settings.StopFrequency = d.StopFrequency;
  }
  const int32_t yMin = Settings.AmplitudeMin, yMax = Settings.AmplitudeMax;
  // The ends are compared and not subtracted, because the width of INT32_MIN..INT32_MAX would
  // overflow. A range that does not rise is reported as empty even when it also lies outside the
  // limits.
  if (yMax <= yMin || yMin < LowestLevel || yMax > HighestLevel) {
    const std::string why = yMax <= yMin ? " dB is empty; "
                                         : " dB lies outside " + std::to_string(LowestLevel) +
                                               ".." + std::to_string(HighestLevel) + " dB; ";
    replaced.push_back("The colour range " + std::to_string(yMin) + "-" + std::to_string(yMax) +
                       why + std::to_string(d.AmplitudeMin) + "-" + std::to_string(d.AmplitudeMax) +
                       " dB is used");
    Settings.AmplitudeMin = d.AmplitudeMin;
    Settings.AmplitudeMax = d.AmplitudeMax;
  }
  if (!IsSpan(Settings.SpectrogramAmplitudeSpan)) {
    replaced.push_back(
        "SpectrogramAmplitudeSpan " + std::to_string(Settings.SpectrogramAmplitudeSpan) +
        " is not 15, 20 or 30; " + std::to_string(d.SpectrogramAmplitudeSpan) + " is used");
    Settings.SpectrogramAmplitudeSpan = d.SpectrogramAmplitudeSpan;
  }
  if (Settings.Sensitivity < 0 || Settings.Sensitivity > 100) {
    replaced.push_back("Sensitivity " + std::to_string(Settings.Sensitivity) +
                       " lies outside 0..100 %; " + std::to_string(d.Sensitivity) + " is used");
    Settings.Sensitivity = d.Sensitivity;
  }
  return replaced;
}

// No separator is put between the parts, so Folder must end in one: "/opt/" and "qvt" give
// "/opt/qvt.ini".
std::string SettingsFileName(const std::string& Folder, const std::string& Executable) {
  return Folder + Executable + ".ini";
}

}  // namespace qvt
