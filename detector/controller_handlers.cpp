// The handlers of the window's controls: each changes its fields and writes its key at once.
#include <cmath>
#include <system_error>
#include <utility>

#include "detector_controller.h"

namespace qvt {
namespace {

constexpr int32_t HighestUpperFrequency = 2000;  // the upper spin edit's maximum

}  // namespace

// The colour range starts at the present noise level and is Span dB wide.
void TDetectorController::SpanClick(int32_t Span) {
  Settings.AmplitudeMin = static_cast<int32_t>(std::nearbyint(Pipeline.AveragePower));
  Settings.AmplitudeMax = Settings.AmplitudeMin + Span;
  Settings.SpectrogramAmplitudeSpan = Span;
  Pipeline.AmplitudeMin = Settings.AmplitudeMin;
  Pipeline.AmplitudeMax = Settings.AmplitudeMax;
  Controls_.SelectedSpan = Span;
  WriteSetting(keys::SpectrogramAmplitudeSpan, Span);
  WriteSetting(keys::SpectrogramYMin, Settings.AmplitudeMin);
  WriteSetting(keys::SpectrogramYMax, Settings.AmplitudeMax);
  ControlsChanged();
}

// Until now the colour range was the stored one; the stored span is applied from the present
// noise level. A span other than 15 or 30 becomes 20.
void TDetectorController::Timer3Timer() {
  Timer3.stop();
  if (Settings.SpectrogramAmplitudeSpan == 15) {
    RadioButton1Click();
  } else if (Settings.SpectrogramAmplitudeSpan == 30) {
    RadioButton3Click();
  } else {
    Settings.SpectrogramAmplitudeSpan = 20;
    RadioButton2Click();
  }
}

void TDetectorController::TrackBar1Change(int32_t Position) {
  Controls_.TrackBar1Position = Position;
  Pipeline.Detector.SensitivityPosition = Position;
  Pipeline.Detector.InterPeaksMin = (TEchoDetector::SensitivityMax - Position) / 100.0 * 40;
  Settings.Sensitivity = Position;
  WriteSetting(keys::Sensitivity, Position);
  ControlsChanged();
}

// An edit shows its "Save" and locks the other edge; the values the start-up itself sets come
// before the second debug row and show nothing.
void TDetectorController::SpinEdit1Change(int32_t Value) {
  FrequencyEdited(Controls_.SpinEdit1Value, Controls_.Panel2Visible, Controls_.SpinEdit2Enabled,
                  Value);
}

void TDetectorController::SpinEdit2Change(int32_t Value) {
  FrequencyEdited(Controls_.SpinEdit2Value, Controls_.Panel3Visible, Controls_.SpinEdit1Enabled,
                  Value);
}

void TDetectorController::FrequencyEdited(int32_t& Edit, bool& SaveVisible, bool& OtherEnabled,
                                          int32_t Value) {
  Edit = Value;
  if (Pipeline.Detector.LineCounter >= 2) {
    SaveVisible = true;
    OtherEnabled = false;
  }
  ControlsChanged();
}

// A lower edge below 0 or above the upper edge gives the present one back; it is stored only
// when it lies below the upper edge.
void TDetectorController::Panel2Click() {
  int32_t& lower = Controls_.SpinEdit1Value;
  const int32_t upper = Controls_.SpinEdit2Value;
  if (lower < 0 || lower > upper) lower = Settings.StartFrequency;
  if (lower < upper) {
    Settings.StartFrequency = lower;
    WriteSetting(keys::SpectrogramFMin, lower);
  }
  FrequencySaved(Controls_.SpinEdit1Enabled, Controls_.Panel2Visible);
}

void TDetectorController::Panel3Click() {
  const int32_t lower = Controls_.SpinEdit1Value;
  int32_t& upper = Controls_.SpinEdit2Value;
  if (upper > HighestUpperFrequency || upper < lower) upper = Settings.StopFrequency;
  if (lower < upper) {
    Settings.StopFrequency = upper;
    WriteSetting(keys::SpectrogramFMax, upper);
  }
  FrequencySaved(Controls_.SpinEdit2Enabled, Controls_.Panel3Visible);
}

// The edit ends 1 s later; the restart applies the band (and reads the settings file again).
void TDetectorController::FrequencySaved(bool& EditEnabled, bool& SaveVisible) {
  EditEnabled = false;
  SaveVisible = false;
  ControlsChanged();
  HotRestart();
  Timer4.start();
}

void TDetectorController::Timer4Timer() {
  Timer4.stop();
  Controls_.SpinEdit1Enabled = Controls_.SpinEdit2Enabled = true;
  Controls_.Panel2Visible = Controls_.Panel3Visible = false;
  ControlsChanged();
}

void TDetectorController::SwitchClick(size_t Box, bool Ticked) {
  const std::pair<std::string*, TSettingKey> switches[] = {
      {&Settings.SaveSpectrograms, keys::SaveSpectrograms},
      {&Settings.SaveHuegrids, keys::SaveHuegrids},
      {&Settings.SaveDailyRatesCharts, keys::SaveDailyRatesCharts},
      {&Settings.SaveBurstImages, keys::SaveBurstImages},
      {&Settings.SaveFMaxCharts, keys::SaveFmaxCharts},
      {&Settings.SavepingImages, keys::SavePingImages}};
  const auto& [field, key] = switches[Box];
  *field = SwitchText(Ticked);
  Controls_.CheckBoxes[Box] = Ticked;
  WriteSetting(key, *field);
  ControlsChanged();
}

// The capture stops while the list is shown, and so does the watchdog: the detector waits for a
// device to be chosen.
void TDetectorController::Mixer1Click() {
  StopCaptureAtOnce();
  Timer5.stop();
  SelectingAudioSource = true;
  Controls_.ComboBox1Items.clear();
  const std::vector<std::string> names = Capture->DeviceNames();
  for (size_t i = 0; i < names.size(); ++i) {
    Controls_.ComboBox1Items.push_back("Mixer " + std::to_string(i) + ":" + names[i]);
  }
  Controls_.ComboBox1ItemIndex = names.empty() ? -1 : 0;
  Controls_.ComboBox1Visible = true;
  ControlsChanged();
}

void TDetectorController::ComboBox1Select(int32_t Index) {
  Capture->SetWaveDevice(static_cast<uint32_t>(Index));
  WD = Index;
  SelectingAudioSource = false;
  Controls_.ComboBox1ItemIndex = Index;
  HotRestart();
  Controls_.ComboBox1Visible = false;
  WriteSetting(keys::WaveDevice, Index);
  ControlsChanged();
}

// A write that fails is reported; the field keeps its new value.
void TDetectorController::WriteSetting(TSettingKey Key, const std::string& Value) {
  try {
    appINI.WriteString(Key.Section, Key.Key, Value);
  } catch (const std::system_error& e) {
    Report(std::string("Cannot write the setting ") + Key.Key + ": " + e.what());
  }
}

}  // namespace qvt
