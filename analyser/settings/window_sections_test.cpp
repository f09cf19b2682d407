/*
 * Tests how the settings sections that describe windows are saved, loaded, defaulted and
 * corrected. The tests work on the shared UConfig, CFG_Peers and CFG_Carried globals, with a
 * SettingsTestState created first to supply the file paths. One test saves a filled configuration,
 * compares it with a golden file and loads it back; two load small hand-written files to pin down
 * defaults and corrections. The last replaces the playlist and traffic monitor hooks with lambdas
 * and checks which calls a load makes and what a save takes from the playlist.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "analyser/common/safe_string.h"
#include "analyser/settings/settings_file.h"
#include "analyser/settings/settings_peers.h"
#include "analyser/settings/settings_test_support.h"
#include "analyser/settings/shell_values.h"
#include "analyser/settings/user_config.h"
#include "platform/files/shared_file.h"

namespace {

using platform::files::read_whole_file;
using platform::files::write_file_atomically;

// Derives every value but the last from n, so that sections exchanged by mistake show up in the
// golden file. Placement(10) gives 10, 11, 410, 310, 0, 0; an odd n sets the fifth value to 1.
T_WindowPlacement Placement(int32_t n) { return {n, n + 1, 400 + n, 300 + n, n % 2, 0}; }

// Window sections as a user might leave them.
void FillWindows(T_UserConfig& u) {
  u.MainWindow = Placement(10);
  u.ShowWindowsInTaskBar = 1;
  u.LeftCtrls = 1;
  u.LeftCtrlWidth = 180;
  u.LeftCtrlVSplit = -1;
  u.CircuitForm = Placement(20);
  u.GeneratorForm = Placement(30);
  u.GeneratorFSliderMax = 24000;
  u.FilterControlForm = Placement(40);
  u.FFP_VSplit = -1;
  u.FftLogScale = 1;
  u.FftGraphFmin = 12.5;
  u.FftGraphFmax = 2999.5;
  u.FftGraphAmplMin = -100;
  // Terminal c gets placement 50 + c and its own receive file name, such as rcvd0.txt and
  // rcvd1.txt, so data stored under the wrong terminal is noticed. The transmit file name is the
  // same for all of them.
  for (int c = 0; c < CFG_TERMINALS; ++c) {
    T_TerminalWindowConfig& t = u.Terminals[c];
    t.Placement = Placement(50 + c);
    t.TuWidth = t.TuHeight = t.TxHeight = -1;
    SafeStrCopy(t.TxTextFilename, "test.txt", sizeof(t.TxTextFilename));
    SafeStrCopy(t.RxTextFilename, ("rcvd" + std::to_string(c) + ".txt").c_str(),
                sizeof(t.RxTextFilename));
  }
  u.ConfigWindow = Placement(60);
  u.HttpServerWindow = Placement(70);
  u.HttpServerWindowActivePage = 2;
  u.PaletteEditorForm = Placement(80);
  u.DebugForm = Placement(90);
  u.TrafficMonitorColumns = 39;
  u.PeriodicActionForm = Placement(100);
  u.DCF77Form = Placement(110);
  u.SecondSpectrogram = Placement(120);
  u.SecondSpectrogramControlsVisible = 1;
  u.CommandForm = Placement(130);
  u.CommandFormVSplit1 = 200;
  SafeStrCopy(u.EditorFindText, "fft.", sizeof(u.EditorFindText));
  for (int i = 0; i < 2; ++i) {
    T_MonitorScopesConfig& s = u.MonitorScopes;
    s.Placement[i] = Placement(140 + i);
    // 45.7 has no exact float representation. The nearest float is about 45.7000007629, and the
    // golden test looks for those digits.
    s.YMagnify[i] = 45.7f;
    s.XMagnify[i] = 1;
    s.Trigger[i] = 1;
    s.GridColor[i] = 8421504;
    s.CurveColor[i] = 65280;
    s.ClippedCurveColor[i] = 255;
  }
  u.PlaylistWindow = Placement(150);
}

TEST(WindowSections, GoldenFileAndItsRoundTrip) {
  SettingsTestState state;
  FillWindows(UConfig);
  // The playlist name is not part of UConfig, so FillWindows cannot set it; it has to be placed in
  // CFG_Carried before the save.
  SafeStrCopy(CFG_Carried.PlaylistName, "tonight.m3u", sizeof(CFG_Carried.PlaylistName));
  ASSERT_EQ(CFG_SaveSettings("SETTINGS.INI", CFG_MASK_WINDOWS), 0);
  const std::string text = read_whole_file(state.File("SETTINGS.INI"));
  // With this environment variable present, the golden file is rewritten from the text just saved.
  // The comparison below then reads that same text back, so a change in format has to be checked
  // by looking at the changed golden file.
  if (std::getenv("STATION_UPDATE_GOLDEN")) {
    write_file_atomically(
        std::string(STATION_SOURCE_DIR) + "/analyser/settings/testdata/window_sections.ini", text);
  }
  EXPECT_EQ(text, read_whole_file(std::string(STATION_SOURCE_DIR) +
                                  "/analyser/settings/testdata/window_sections.ini"));
  // Reads the saved file with a second parser as well, so the format is not judged only by the
  // loader that belongs to it.
  const std::string parsed = ParseWithConfigParser(state.File("SETTINGS.INI"));
  EXPECT_EQ(parsed.find("ERROR"), std::string::npos) << parsed;
  EXPECT_NE(parsed.find("[InputMonitor] YMagnify=45.7000007629\n"), std::string::npos);

  // Taken after the save, so the comparison further down is against the configuration as the save
  // left it.
  const T_UserConfig saved = UConfig;
  std::memset(&UConfig, 0, sizeof(UConfig));
  // The memset also wiped the guard words. They are put back by hand because the comparison below
  // covers the whole structure, guards included.
  UConfig.GuardStart = CFG_USER_GUARD_START;
  UConfig.GuardEnd = CFG_USER_GUARD_END;
  ASSERT_EQ(CFG_LoadSettings("SETTINGS.INI", CFG_MASK_WINDOWS), CFG_LOAD_DONE);
  // Compares every byte, including fields outside the window sections. A field that the load does
  // not restore stays zero from the memset, so it must also be zero in the saved copy for this to
  // pass.
  EXPECT_EQ(std::memcmp(&UConfig, &saved, sizeof(UConfig)), 0);
  EXPECT_EQ(UConfig.FftGraphFmax, 2999.5);
}

// The file holds only a format version, so each value checked here is a default or a value that
// was in UConfig before the load.
TEST(WindowSections, DefaultsOfAFileWithoutThem) {
  SettingsTestState state;
  write_file_atomically(state.File("empty.ini"), "[ABOUT]\r\nFormatVersion=2\r\n");
  UConfig.SampleRate = 48000;
  UConfig.ShowWindowsInTaskBar = 1;  // read default: the current value
  // The default position depends on the instance number: instance 2 expects Left 184 and Top 116,
  // while instance 0 further down expects 200 and 100, a shift of 16 to the left and 16 down.
  InstanceNumber = 2;
  ASSERT_EQ(CFG_LoadSettings("empty.ini", CFG_MASK_WINDOWS), CFG_LOAD_DONE);
  EXPECT_EQ(UConfig.CircuitForm.Left, 184);
  EXPECT_EQ(UConfig.CircuitForm.Top, 116);
  EXPECT_EQ(UConfig.CircuitForm.Width, CFG_NOT_SET);
  EXPECT_EQ(UConfig.ShowWindowsInTaskBar, 1);
  EXPECT_EQ(UConfig.LeftCtrls, 1);
  EXPECT_EQ(UConfig.LeftCtrlWidth, -1);
  EXPECT_EQ(UConfig.GeneratorFSliderMax, 24000);
  EXPECT_EQ(UConfig.FftLogScale, 1);
  EXPECT_EQ(UConfig.FftGraphFmax, 3000);
  EXPECT_EQ(UConfig.FftGraphAmplMin, -100);
  EXPECT_STREQ(UConfig.Terminals[3].TxTextFilename, "test.txt");
  // The default receive name carries no terminal number, unlike the names that FillWindows makes.
  EXPECT_STREQ(UConfig.Terminals[3].RxTextFilename, "rcvd.txt");
  EXPECT_EQ(UConfig.TrafficMonitorColumns, 39);
  EXPECT_EQ(UConfig.SecondSpectrogramControlsVisible, 1);
  const T_MonitorScopesConfig& s = UConfig.MonitorScopes;
  EXPECT_EQ(s.Placement[0].Top, 40);  // the input scope opens hidden at top 40
  EXPECT_EQ(s.Placement[0].Visible, 0);
  EXPECT_EQ(s.Placement[1].Top, 180);
  EXPECT_EQ(s.YMagnify[1], 1.0f);
  EXPECT_EQ(s.GridColor[0], 8421504);

  // The second load starts from the UConfig that the first one filled. Left must go from 184 to
  // 200, which shows that a missing position is worked out anew on each load and not kept, as
  // ShowWindowsInTaskBar is.
  InstanceNumber = 0;
  ASSERT_EQ(CFG_LoadSettings("empty.ini", CFG_MASK_WINDOWS), CFG_LOAD_DONE);
  EXPECT_EQ(UConfig.CircuitForm.Left, 200);
  EXPECT_EQ(UConfig.CircuitForm.Top, 100);
}

// Mixes values that must be replaced with values that must survive, so that a correction which
// reaches too far fails as well.
TEST(WindowSections, ValuesThatAreCorrectedAfterReading) {
  SettingsTestState state;
  write_file_atomically(state.File("w.ini"),
                        "[GeneratorForm]\r\nFSliderMax=1500\r\n"
                        "[FilterControlForm]\r\nFftGraphFmin=4000\r\nFftGraphFmax=2999.5\r\n"
                        "FftGraphAmplMax=x\r\n"
                        "[InputMonitor]\r\nBackgndColor=255\r\nCurveColor=255\r\nGridColor=1\r\n"
                        "ClippedCurveColor=2\r\nTop=-9999\r\n"
                        "[OutputMonitor]\r\nBackgndColor=1\r\nGridColor=2\r\nCurveColor=3\r\n"
                        "Top=5\r\nVisible=1\r\n");
  UConfig.SampleRate = 48000;
  ASSERT_EQ(CFG_LoadSettings("w.ini", CFG_MASK_WINDOWS), CFG_LOAD_DONE);
  EXPECT_EQ(UConfig.GeneratorFSliderMax, 24000);
  // Both limits are kept as read, although the lower one, 4000, is above the upper one, 2999.5.
  EXPECT_EQ(UConfig.FftGraphFmin, 4000);
  EXPECT_EQ(UConfig.FftGraphFmax, 2999.5);  // read with its fraction
  // The text "x" is not a number and reads as 0.
  EXPECT_EQ(UConfig.FftGraphAmplMax, 0);
  const T_MonitorScopesConfig& s = UConfig.MonitorScopes;
  // The input scope has 255 for both background and curve. That clash replaces all four colours,
  // including the grid and clipped-curve values 1 and 2, which clash with nothing.
  EXPECT_EQ(s.BackgndColor[0], 0);
  EXPECT_EQ(s.GridColor[0], 8421504);
  EXPECT_EQ(s.CurveColor[0], 65280);
  EXPECT_EQ(s.ClippedCurveColor[0], 255);
  EXPECT_EQ(s.Placement[0].Top, 40);
  // The output scope's colours 1, 2 and 3 differ from each other and are kept, as is its Top of 5.
  EXPECT_EQ(s.BackgndColor[1], 1);
  EXPECT_EQ(s.CurveColor[1], 3);
  EXPECT_EQ(s.Placement[1].Top, 5);
  EXPECT_EQ(s.Placement[1].Visible, 1);
}

// A playlist and a radio control as their modules would register them.
T_AudioPlaylist TestPlaylist;
// Log of the hook calls in their order. It stands outside the test because the lambdas capture
// nothing, and it keeps its contents until cleared.
std::vector<std::string> PlaylistCalls;

TEST(WindowSections, PlaylistAndDebugWindowGoThroughTheirModules) {
  SettingsTestState state;
  std::memset(&TestPlaylist, 0, sizeof(TestPlaylist));
  PlaylistCalls.clear();
  CFG_Peers.Playlist = &TestPlaylist;
  CFG_Peers.PlaylistLoadFromFile = [](T_AudioPlaylist*, const char* name, uint8_t flags) {
    // to_string promotes the uint8_t to int, so a flag value of 0 is logged as the digit 0 and not
    // as a character.
    PlaylistCalls.push_back("load " + std::string(name) + " " + std::to_string(flags));
    return 1;
  };
  CFG_Peers.PlaylistAddEntry = [](T_AudioPlaylist*, const char* name, int, int mode) {
    PlaylistCalls.push_back("add " + std::string(name) + " " + std::to_string(mode));
  };
  // The file written below has no entry for these options; the load must fetch the 0x55 through
  // this hook.
  CFG_Peers.TrafficMonitorOptions = [] { return int32_t{0x55}; };
  write_file_atomically(state.File("p.ini"),
                        "[Playlist]\r\nPlaylistName=night.m3u\r\nAnalysedFileName=/rec/a.wav\r\n");
  ASSERT_EQ(CFG_LoadSettings("p.ini", CFG_MASK_WINDOWS), CFG_LOAD_DONE);
  // The order matters: the playlist is loaded first, then the analysed file is added to it.
  EXPECT_EQ(PlaylistCalls, (std::vector<std::string>{"load night.m3u 0", "add /rec/a.wav 2"}));
  EXPECT_EQ(UConfig.TrafficMonitorOptions, 0x55);

  PlaylistCalls.clear();
  // With an audio file given on the command line, the playlist is still loaded but the analysed
  // file from the settings is not added.
  CFG_Peers.AudioFileOnCommandLine = 1;
  ASSERT_EQ(CFG_LoadSettings("p.ini", CFG_MASK_WINDOWS), CFG_LOAD_DONE);
  EXPECT_EQ(PlaylistCalls, std::vector<std::string>{"load night.m3u 0"});

  // From here on the save must take its names from the registered playlist, so other.m3u replaces
  // the night.m3u that was in the file.
  SafeStrCopy(TestPlaylist.FileName, "other.m3u", 256);
  SafeStrCopy(TestPlaylist.Entries[0], "first.wav", 260);
  SafeStrCopy(TestPlaylist.Entries[4], "fifth.wav", 260);
  // The index counts from zero, so 4 selects fifth.wav.
  TestPlaylist.CurrentIndex = 4;
  ASSERT_EQ(CFG_SaveSettings("p.ini", CFG_MASK_WINDOWS), 0);
  std::string text = read_whole_file(state.File("p.ini"));
  EXPECT_NE(text.find("PlaylistName=other.m3u\r\nAnalysedFileName=fifth.wav\r\n"),
            std::string::npos);
  // An index of 1000 must not be used to look up an entry; the save falls back to entry 0,
  // first.wav.
  TestPlaylist.CurrentIndex = 1000;
  ASSERT_EQ(CFG_SaveSettings("p.ini", CFG_MASK_WINDOWS), 0);
  text = read_whole_file(state.File("p.ini"));
  EXPECT_NE(text.find("AnalysedFileName=first.wav\r\n"), std::string::npos);
}

}  // namespace
