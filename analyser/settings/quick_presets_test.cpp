// The quick presets: what each one changes in the saved defaults (reviewed fixtures made with
// diff), that running one twice changes nothing more, and the edge cases of the presets and of
// the FFT size choice.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "analyser/common/safe_string.h"
#include "analyser/common/units.h"
#include "analyser/settings/digimode_config.h"
#include "analyser/settings/default_settings.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/macro_buttons.h"
#include "analyser/settings/settings_file.h"
#include "analyser/settings/settings_peers.h"
#include "analyser/settings/settings_test_support.h"
#include "analyser/settings/user_config.h"
#include "platform/files/shared_file.h"

namespace {

using platform::files::read_whole_file;
using platform::files::write_file_atomically;

constexpr uint8_t UserMask = CFG_MASK_USER | 4 | CFG_MASK_WINDOWS;

// The arguments the main window's menu entries pass.
struct T_PresetCall {
  unsigned Preset;
  double X, Y;
};
constexpr T_PresetCall MenuCalls[] = {
    {1, 5, 0},        {2, 1000, 0},    {3, 650, 0},   {4, 650, 120},  {5, 0, 0},  {6, 0, 0},
    {7, 0, 0},        {8, 120, 0.002}, {9, 0, 0},     {10, 650, 100}, {11, 0, 0}, {12, 0, 0},
    {13, 48000, 0},   {14, 11025, 0},  {15, 0, 0},    {16, 0, 0},     {17, 0, 0}, {18, 2, 0},
    {19, 1200, 1700}, {20, 1000, 0},   {21, 1000, 0},
};

// The display spreads a one-pixel-per-bin range over 600 pixels.
int DisplayWidth(int, int) { return 600; }

class QuickPresets : public ::testing::Test {
 protected:
  void SetUp() override {
    CFG_Peers.DisplayChannelWidth = DisplayWidth;
    CFG_SetMachineDefaults();
  }

  // The user part as saved into the file, as golden files hold it, with LF line ends.
  std::string Saved(const std::string& name) {
    EXPECT_EQ(CFG_SaveSettings(name.c_str(), UserMask), 0);
    std::string text = ReviewedText(state_, state_.File(name));
    std::string lines;
    for (char c : text) {
      if (c != '\r') lines += c;
    }
    return lines;
  }

  // What diff tells about two texts.
  std::string Diff(const std::string& before, const std::string& after) {
    write_file_atomically(state_.File("before.txt"), before);
    write_file_atomically(state_.File("after.txt"), after);
    return CommandOutput("/usr/bin/diff '" + state_.File("before.txt") + "' '" +
                         state_.File("after.txt") + "'");
  }

  SettingsTestState state_;
};

TEST_F(QuickPresets, EachPresetChangesWhatItsFixtureShowsAndNothingMoreWhenRunTwice) {
  const std::string defaults = Saved("defaults.ini");
  for (const T_PresetCall& call : MenuCalls) {
    char name[32];
    std::snprintf(name, sizeof(name), "preset%02u", call.Preset);
    CFG_SetMachineDefaults();
    CFG_SetDefaultSettings(call.Preset, call.X, call.Y);
    const std::string once = Saved(std::string(name) + ".ini");
    ExpectGoldenText(Diff(defaults, once), std::string("presets/") + name + ".diff");
    CFG_SetDefaultSettings(call.Preset, call.X, call.Y);
    EXPECT_EQ(Saved(std::string(name) + "_twice.ini"), once) << name;
  }
}

// Presets without a block of their own, and unknown numbers, run only the head and the tail.
TEST_F(QuickPresets, PresetsWithoutABlockChangeOnlyWhatHeadAndTailSet) {
  CFG_SetDefaultSettings(99, 1234, 5678);
  const std::string headAndTail = Saved("p99.ini");
  for (unsigned preset : {5u, 6u, 9u, 22u}) {
    CFG_SetMachineDefaults();
    CFG_SetDefaultSettings(preset, 0, 0);
    EXPECT_EQ(Saved("p" + std::to_string(preset) + ".ini"), headAndTail) << preset;
  }
  EXPECT_STREQ(UConfig.MenuText, "Default settings");
  EXPECT_EQ(UConfig.Fft[0].Params[3].NrOfSamples, 16384);
  EXPECT_EQ(UConfig.Fft[0].Params[3].Average, 1);
  EXPECT_EQ(UConfig.Fft[1].Params[0].NrOfSamples, 8192);
}

TEST_F(QuickPresets, EdgeCasesOfThePresets) {
  // An audio frequency below 10 Hz means the usual 650 Hz; 11025 / (32768 * 0.3) = 1.12 is the
  // first decimation of 1 or more.
  CFG_SetDefaultSettings(1, 5, 0);
  const T_SpectrumChannelDisplay& first = UConfig.Display[0].Channels[0];
  EXPECT_EQ((first.FreqMin + first.FreqMax) / 2, 650);
  EXPECT_NEAR(first.FreqMax - first.FreqMin, 600 * 11025.0 / 32768, 1e-9);
  EXPECT_EQ(UConfig.Fft[0].Params[0].NrOfSamples, 32768);
  EXPECT_EQ(UConfig.Fft[0].Params[0].RateDivisor, 1);
  EXPECT_EQ(UConfig.Fft[0].Params[3].NrOfSamples, 32768);

  // 30 s per dot: bins of 1.25 / 120 Hz; the time grid follows the dot time.
  CFG_SetMachineDefaults();
  CFG_SetDefaultSettings(4, 800, 120);
  EXPECT_STREQ(UConfig.MenuText, "\"QRSS 120\"");
  EXPECT_EQ(UConfig.Display[0].TimeGridSeconds, 900);
  EXPECT_EQ(UConfig.Fft[0].Params[0].CenterFrequency, 800);
  EXPECT_EQ(UConfig.Fft[0].Params[0].NrOfSamples, 262144);  // 11025 / (262144 * 1.25 / 120) = 4.04
  EXPECT_EQ(UConfig.Fft[0].Params[0].RateDivisor, 4);
  EXPECT_STREQ(UConfig.UserCursorExpr1, "str(\"hh:mm:ss\",cursor.spectrum.time.local)");
  CFG_SetDefaultSettings(4, 800, 60);
  EXPECT_EQ(UConfig.Display[0].TimeGridSeconds, 300);

  CFG_SetDefaultSettings(15, 0, 0);
  EXPECT_STREQ(UConfig.UserCursorExpr1, "str(\"hh:mm:ss.sss\",cursor.spectrum.time.local)");
  EXPECT_STREQ(UConfig.MenuText, "Sferics && Tweeks");

  CFG_SetDefaultSettings(13, 48000, 0);
  EXPECT_STREQ(UConfig.MenuText, "DC Receiver 48k");
  EXPECT_EQ(UConfig.Display[0].Channels[0].FreqMin, -24000);
  EXPECT_EQ(UConfig.Display[0].Channels[0].FreqMax, 24000);
  EXPECT_EQ(UConfig.SampleRate, 48000);

  CFG_SetDefaultSettings(11, 0, 0);
  EXPECT_STREQ(UConfig.MenuText, "MT Hell, 5 Hz");
  CFG_SetDefaultSettings(12, 0, 0);
  EXPECT_STREQ(UConfig.MenuText, "MT Hell, 10 Hz");
  CFG_SetDefaultSettings(14, 11025, 0);
  EXPECT_STREQ(UConfig.MenuText, "Remote Spectrum Display");
  EXPECT_EQ(UConfig.RigControlFlags & 0x2, 0x2);

  CFG_SetDefaultSettings(19, 1200, 1700);
  EXPECT_STREQ(MacroButtons[0].Commands, "REM IMD3 at 2*F2 - F1");
  EXPECT_STREQ(MacroButtons[1].Commands, "REM IMD3 at 2*F1 - F2");
  EXPECT_EQ(MacroButtons[0].Options, 2);
}

TEST_F(QuickPresets, PresetsThatBuildOnWhatTheyFind) {
  // The MT Hell display centres on the decoder's frequency while it decodes audio.
  DigimodeConfig[0].Active = 1;
  DigimodeConfig[0].fc_rx = 1500;
  UConfig.Display[0].FreqOffset = 7000000;
  CFG_SetDefaultSettings(12, 0, 0);
  EXPECT_EQ(UConfig.Display[0].Channels[0].FreqMin, 7001480);
  EXPECT_EQ(UConfig.Display[0].Channels[0].FreqMax, 7001520);
  DigimodeConfig[0].fc_rx = 3500;
  CFG_SetDefaultSettings(12, 0, 0);
  EXPECT_EQ(UConfig.Display[0].Channels[0].FreqMin, 7000500);

  // The slow modes raise the rate for a high centre frequency, unless the input is a file.
  CFG_SetDefaultSettings(2, 12000, 0);
  EXPECT_EQ(UConfig.SampleRate, 48000);
  UConfig.SampleRate = 11025;
  UConfig.AudioFileIo.ConsADCactive = 1;
  CFG_SetDefaultSettings(2, 12000, 0);
  EXPECT_EQ(UConfig.SampleRate, 11025);
  UConfig.AudioFileIo.ConsADCactive = 0;

  // The calibrated slow mode's test tone is the centre frequency it found.
  UConfig.Fft[0].Params[0].CenterFrequency = 1234.5;
  CFG_SetDefaultSettings(8, 2, 0.001);
  EXPECT_EQ(UConfig.Generator.Generators[0].SinFreq, 1234.5);
  EXPECT_EQ(UConfig.Display[0].WaterScrollInterval, 3);  // at least 3 s per step
  EXPECT_EQ(UConfig.Display[0].TimeGridSeconds, 180);
  EXPECT_EQ(UConfig.Fft[0].Params[1].CenterFrequency, 11904.7619);
  EXPECT_EQ(UConfig.Fft[0].Params[2].CenterFrequency, 1234.5);
  EXPECT_EQ(std::string(UConfig.MenuText).rfind("QRSSS ", 0), 0u);
  EXPECT_NE(std::string(UConfig.MenuText).find(" 3s"), std::string::npos);
}

// The narrow CW filter by the kind of input device.
TEST_F(QuickPresets, CwFilterFollowsTheInputDevice) {
  struct Case {
    const char* Device;
    const char* MenuText;
    int SampleRate, AdcChannels, ComplexFft, FilterOptions;
    double FreqMin;
  } cases[] = {
      {"hw:1,0", "CW Audio Filter", 11025, 1, 0, 0x8000, 0},
      {"SDR-IQ / SDR-14", "IQ CW Audio Filter", 37793, 2, 2, 0x8100, -2000},
      {"Perseus", "IQ CW Audio Filter", 125000, 2, 2, 0x8100, -2000},
      {"extio_receiver.so", "IQ CW Audio Filter", 11025, 2, 2, 0x8100, -2000},
  };
  for (const Case& c : cases) {
    CFG_SetMachineDefaults();
    SafeStrCopy(MConfig.AudioInputDeviceOrDriver, c.Device,
                sizeof(MConfig.AudioInputDeviceOrDriver));
    CFG_SetDefaultSettings(10, 650, 100);
    EXPECT_STREQ(UConfig.MenuText, c.MenuText) << c.Device;
    EXPECT_EQ(UConfig.SampleRate, c.SampleRate) << c.Device;
    EXPECT_EQ(UConfig.UseDifferentOutputSR, c.ComplexFft == 2) << c.Device;
    EXPECT_EQ(UConfig.SoundThread.ADC_Channels, c.AdcChannels) << c.Device;
    EXPECT_EQ(UConfig.SoundThread.DAC_Channels, c.AdcChannels) << c.Device;
    EXPECT_EQ(UConfig.Fft[0].Params[0].ComplexFFT, c.ComplexFft) << c.Device;
    EXPECT_EQ(UConfig.FftFilter[0].FftFilterOptions, c.FilterOptions) << c.Device;
    EXPECT_EQ(UConfig.FftFilter[1].FftFilterOptions, 0x8100) << c.Device;
    EXPECT_EQ(UConfig.Display[0].Channels[0].FreqMin, c.FreqMin) << c.Device;
    EXPECT_EQ(UConfig.Blackbox[2].BypassGain, 1) << c.Device;
    EXPECT_EQ(UConfig.Blackbox[1].BypassGain, 0) << c.Device;
  }
}

// The FFT size for a bin width: the largest size whose decimation reaches the minimum, never
// below 1024; the decimation the nearest 2^i * 3^j with i + j <= 12.
TEST_F(QuickPresets, FftSizeForABinWidth) {
  struct Case {
    int SampleRate, MinDecimation;
    double BinWidth;
    int Size, Decimation;
  } cases[] = {
      {11025, 1, 0.3, 32768, 1},
      {11025, 2, 0.09, 32768, 3},       // 11025 / (32768 * 0.09) = 3.74 -> 3
      {192000, 1, 0.001, 262144, 729},  // 732 -> 3^6
      {8000, 2, 10, 1024, 1},           // no size reaches 2: the smallest, with its 0 -> 1
      {48000, 5, 1, 8192, 6},           // 5.86 -> 5 -> 6
      {48000, 50, 1, 1024, 48},         // none reaches 50: 1024 with its 46.9 -> 46 -> 48
      {11025, 1, 0, 262144, 531441},    // no bin width: the largest ratio of 12 stages
      {11025, 1, -1, 1024, 1},          // a negative width reaches nothing
      {262144 * 5, 1, 1, 262144, 6},    // 5 lies between 4 and 6: 6 (i = 1) is met first
      {262144 * 7, 1, 1, 262144, 6},    // 6 and 8 equally near: 6 first
      {262144 * 17, 1, 1, 262144, 18},
      {262144 * 4096, 1, 2, 262144, 2048},
      {262144 * 5000, 1, 1, 262144, 5184},  // 2^6 * 3^4
      {1073741824, 1, 0.5, 262144, 7776},   // 8192 = 2^13 needs 13 stages: 2^5 * 3^5
  };
  for (const Case& c : cases) {
    UConfig.SampleRate = c.SampleRate;
    UConfig.Fft[0].Params[0] = T_FftParams{};
    CFG_ChooseFftSize(c.MinDecimation, c.BinWidth);
    EXPECT_EQ(UConfig.Fft[0].Params[0].NrOfSamples, c.Size) << c.SampleRate << " " << c.BinWidth;
    EXPECT_EQ(UConfig.Fft[0].Params[0].RateDivisor, c.Decimation)
        << c.SampleRate << " " << c.BinWidth;
  }
}

TEST_F(QuickPresets, HelpersOfTheQuickSettingsHandlers) {
  UConfig.SoundThread.ADC_Channels = 2;
  CFG_EnableFilterPath();
  EXPECT_EQ(UConfig.SoundThread.StartDigitalFilter, 3);
  EXPECT_EQ(UConfig.SoundThread.DAC_Channels, 2);
  EXPECT_EQ(UConfig.SoundThread.DigitalFilterBypass, 0);
  UConfig.SoundThread.ADC_Channels = 1;
  CFG_EnableFilterPath();
  EXPECT_EQ(UConfig.SoundThread.StartDigitalFilter, 1);
  EXPECT_EQ(UConfig.SoundThread.DAC_Channels, 1);

  CFG_ApplyBandFilterPresetA(100, 650);
  EXPECT_EQ(UConfig.FftFilter[1].FftFilterBW, 100);
  EXPECT_EQ(UConfig.FftFilter[1].FftFilterFC, 650);
  EXPECT_EQ(UConfig.FftFilter[1].FftFilterOptions, 0x8100);
  EXPECT_EQ(UConfig.FftFilter[0].FilterFftSize, 65536);
  EXPECT_EQ(UConfig.FftFilter[0].NotchRanges[1].End, 0);  // the record's own: nothing kept
  EXPECT_EQ(UConfig.Blackbox[2].AGCMode, 3);
  UConfig.Blackbox[2].AGCMode = 0;
  CFG_ApplyBandFilterPresetB(13000, 6800);
  EXPECT_EQ(UConfig.FftFilter[0].FftFilterOptions, 0x2002);
  EXPECT_EQ(UConfig.FftFilter[0].FftFilterSW, 1000);
  EXPECT_EQ(UConfig.FftFilter[1].FftFilterFC, 6800);
  EXPECT_EQ(UConfig.Blackbox[2].AGCMode, 0);

  for (auto& changed : GeneratorParamsChanged) changed = 0;
  CFG_SetupTestGenerator(0);
  EXPECT_EQ(UConfig.Generator.Generators[1].SinFreq, 60.2);
  EXPECT_EQ(UConfig.Generator.Generators[2].SinFreq, 50 + 10.2 * 2);
  EXPECT_EQ(UConfig.Generator.Generators[2].Wave, 3);
  EXPECT_EQ(UConfig.SoundThread.StartSignalGenerator, 0);
  EXPECT_EQ(GeneratorParamsChanged[2].load(), 1);  // the chain takes the new tones

  CFG_SetDefaultFreqExprs();
  EXPECT_STREQ(UConfig.FreqMarkers[1].Name, "Zero Beat");
  EXPECT_STREQ(UConfig.FreqMarkers[2].GetFunc,
               "filter[0].fft.fs+filter[0].fft.fc+0.5*filter[0].fft.bw");
  EXPECT_EQ(UConfig.FftFilter[0].FftFilterOptions, 0xA002);
  EXPECT_EQ(UConfig.FftFilter[1].FftFilterOptions, 0xA002);

  // A plug-in input delivers complex samples on two channels.
  SafeStrCopy(MConfig.AudioInputDeviceOrDriver, "receiver.dll",
              sizeof(MConfig.AudioInputDeviceOrDriver));
  UConfig.SoundThread.ADC_Channels = 1;
  CFG_SetFftInputMode(1);
  EXPECT_EQ(UConfig.Fft[0].Params[0].ComplexFFT, 2);
  EXPECT_EQ(UConfig.SoundThread.ADC_Channels, 2);
}

}  // namespace
