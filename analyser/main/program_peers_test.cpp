// The peer entries that the program itself fills at start-up (none of them is left to a test):
// each answers from the module that owns the answer, seen through the entry as its caller uses
// it.
#include <gtest/gtest.h>

#include <string>

#include "analyser/audio/circuit/window/circuit_form_peers.h"
#include "analyser/audio/device/device_names.h"
#include "analyser/audio/engine/sound_module.h"
#include "analyser/audio/engine/sound_peers.h"
#include "analyser/automation/export.h"
#include "analyser/common/help_launcher.h"
#include "analyser/configdialog/config_dialog_peers.h"
#include "analyser/digimodes/digimode_peers.h"
#include "analyser/display/direction_finder.h"
#include "analyser/main/main_objects.h"
#include "analyser/main/main_window_fixture.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/settings_file.h"
#include "analyser/settings/settings_peers.h"
#include "analyser/settings/user_config.h"
#include "analyser/testing/python_reference.h"

namespace {

using ProgramPeers = MainWindowTest;

TEST_F(ProgramPeers, EveryEntryIsFilledAtStartUp) {
  EXPECT_NE(SOUND_Peers.RestartFileAnalysis, nullptr);
  EXPECT_NE(CircuitForm_Peers.StreamStatusText, nullptr);
  EXPECT_NE(Export_Peers.DirectionFinderHasElevation, nullptr);
  EXPECT_NE(ConfigDlg_Peers.WaveInputDevices, nullptr);
  EXPECT_NE(ConfigDlg_Peers.WaveOutputDevices, nullptr);
  EXPECT_NE(DigimodePeers.SoundCardInAndOut, nullptr);
  EXPECT_NE(CFG_Peers.DisplayChannelWidth, nullptr);
  EXPECT_NE(CFG_Peers.GetHtmlBrowser, nullptr);
  EXPECT_NE(CFG_Peers.SetHtmlBrowser, nullptr);
}

// The help pages' browser is the machine setting "SYSTEM" "HtmlBrowser": saved from the help
// launcher, and loaded into it.
TEST_F(ProgramPeers, TheHelpBrowserGoesThroughTheMachineSettings) {
  const std::string ini = data.file("machine.ini");
  HELP_SetHtmlBrowser("firefox --new-window");
  ASSERT_EQ(CFG_SaveSettings(ini.c_str(), CFG_MASK_MACHINE), 0);
  const std::vector<double> found = RunPythonForNumbers(
      "import configparser\n"
      "cp = configparser.ConfigParser(interpolation=None, strict=False)\n"
      "cp.optionxform = str\n"
      "cp.read('" +
      ini +
      "', encoding='latin-1')\n"
      "print(1 if cp['SYSTEM']['HtmlBrowser'] == 'firefox --new-window' else 0)\n");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0], 1.0);
  HELP_SetHtmlBrowser("");
  ASSERT_EQ(CFG_LoadSettings(ini.c_str(), CFG_MASK_MACHINE), CFG_LOAD_DONE);
  EXPECT_STREQ(HELP_GetHtmlBrowser(), "firefox --new-window");
  HELP_SetHtmlBrowser("");
}

// The direction finder tells the FFT export whether its bins carry an elevation: with the E-field
// antenna beside the loops.
TEST_F(ProgramPeers, TheDirectionFinderTellsWhetherItHasAnElevation) {
  const int kept = RdfSettings.AntennaSetup;
  for (const auto& [setup, elevation] : {std::pair{0, true}, std::pair{1, false}}) {
    RdfSettings.AntennaSetup = setup;
    EXPECT_EQ(Export_Peers.DirectionFinderHasElevation(), elevation) << setup;
  }
  RdfSettings.AntennaSetup = kept;
}

// A full-duplex digimode channel keeps the devices when the input is the sound card and the
// output the sound card or an audio-I/O library; any other pair is selected again.
TEST_F(ProgramPeers, TheEngineTellsWhetherTheSoundCardServesBothWays) {
  const int input = SoundModule.InputKind.load(), output = SoundModule.OutputKind.load();
  const struct {
    int in, out;
    bool both;
  } cases[] = {{SOUND_IN_ADC, SOUND_OUT_DAC, true},
               {SOUND_IN_ADC, SOUND_OUT_PLUGIN, true},
               {SOUND_IN_AUDIO_FILE, SOUND_OUT_DAC, false},
               {SOUND_IN_ADC, 0, false}};
  for (const auto& c : cases) {
    SoundModule.InputKind.store(c.in);
    SoundModule.OutputKind.store(c.out);
    EXPECT_EQ(DigimodePeers.SoundCardInAndOut(), c.both) << c.in << " " << c.out;
  }
  SoundModule.InputKind.store(input);
  SoundModule.OutputKind.store(output);
}

// The configuration dialog lists the device layer's wave devices; the settings store's one pixel
// per bin takes the display channel's width on the main waterfall.
TEST_F(ProgramPeers, DevicesAndTheChannelWidthComeFromTheirModules) {
  EXPECT_EQ(ConfigDlg_Peers.WaveInputDevices().size(),
            WaveDevices(platform::TPcmDirection::Capture).size());
  EXPECT_EQ(ConfigDlg_Peers.WaveOutputDevices().size(),
            WaveDevices(platform::TPcmDirection::Playback).size());
  const int width = CFG_Peers.DisplayChannelWidth(0, 0);
  EXPECT_GT(width, 0);
  EXPECT_LE(width, MainObjects.Display.Img_Waterfall.Bitmap.width());
}

// The circuit window's stream panel shows the status text of the stream output that is on.
TEST_F(ProgramPeers, TheStreamPanelShowsTheStreamOutputsText) {
  const int32_t options = UConfig.WebStreams.Options;
  UConfig.WebStreams.Options = 0x001;
  const std::string text = CircuitForm_Peers.StreamStatusText();
  EXPECT_FALSE(text.empty());
  UConfig.WebStreams.Options = options;
}

}  // namespace
