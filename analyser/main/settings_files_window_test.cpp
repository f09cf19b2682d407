// A settings file saved from and loaded into the running main window: the second spectrogram's
// state recorded, the window opened or closed by its placement setting, and the main window's
// brightness and contrast bars taking the file's palette settings; the watch list, the amplitude
// range history, the compass and the SDR-IQ panel brought into line with the loaded file.

#include <QComboBox>
#include <QScrollBar>
#include <cstring>

#include <gtest/gtest.h>

#include "analyser/common/widgets/widget_test_support.h"
#include "analyser/display/windows/second_spectrogram_form.h"
#include "analyser/main/display_zoom.h"
#include "analyser/main/main_window.h"
#include "analyser/main/main_window_fixture.h"
#include "analyser/main/settings_files.h"
#include "analyser/main/specmain_peers.h"
#include "analyser/main/startup_state.h"
#include "analyser/plots/watch/watch_list.h"
#include "analyser/plots/watch/watch_state.h"
#include "analyser/receivers/sdr/sdr_iq_panel.h"
#include "analyser/settings/shell_values.h"
#include "analyser/settings/user_config.h"

namespace {

class SettingsFilesWindow : public MainWindowTest {
 protected:
  SettingsFilesWindow() {
    instanceNumber = 2;
    showWindow = false;
  }
  void TearDown() override {
    CloseSecondSpectrogram();
    MainWindowTest::TearDown();
  }
};

TEST_F(SettingsFilesWindow, TheWindowsFollowTheSettingsAndThePaletteBarsTheFile) {
  // A save records the window as it is.
  ShowSecondSpectrogram(form);
  UConfig.Display[0].Channels[0].ColorPalBrightness = 40;
  UConfig.Display[0].Channels[0].ColorPalContrast = 200;
  ASSERT_EQ(SaveSettingsFile(form, "palette"), 1);
  EXPECT_EQ(UConfig.SecondSpectrogram.Visible, 1);
  SecondSpectrogramWindow()->close();
  ASSERT_EQ(SaveSettingsFile(form, "palette"), 1);
  EXPECT_EQ(UConfig.SecondSpectrogram.Visible, 0);

  // The user part leaves the window sections alone: the placement in the settings decides.
  UConfig.Display[0].Channels[0].ColorPalBrightness = 0;
  UConfig.SecondSpectrogram.Visible = 1;
  ASSERT_EQ(LoadSettingsFile(form, "palette", 2), 1);
  EXPECT_TRUE(SecondSpectrogramWindow()->isVisible());
  EXPECT_EQ(form->SBR_Brightness->value(), 40);
  EXPECT_EQ(form->SBR_Contrast->value(), 200);
  UConfig.SecondSpectrogram.Visible = 0;
  ASSERT_EQ(LoadSettingsFile(form, "palette", 2), 1);
  EXPECT_FALSE(SecondSpectrogramWindow()->isVisible());
}

TEST_F(SettingsFilesWindow, ALoadReloadsTheWatchListTheAmplitudeRangeTheCompassAndThePanels) {
  ASSERT_TRUE(ShowSdrIqPanel(0));
  std::strcpy(UConfig.Watch.Channels[0].Title, "peak");
  UConfig.WatchWindow.Visible = 0;
  T_SpectrumChannelDisplay& channel = UConfig.Display[0].Channels[0];
  channel.AmplMin = -90;
  channel.AmplMax = -10;
  UConfig.SdrIq.FilterNr = 2;
  ASSERT_EQ(SaveSettingsFile(form, "steps"), 1);

  // What the program shows before the load differs from the file in each of them.
  std::strcpy(UConfig.Watch.Channels[0].Title, "other");
  WatchList_LoadFromSettings();
  channel.AmplMin = -50;
  SpecMain_PushZoomHistory();
  SpecMain_PushZoomHistory();
  UConfig.SdrIq.FilterNr = 4;
  SdrIqPanel()->UpdateControls();
  auto* bandwidth = SdrIqPanel()->findChild<QComboBox*>("CB_Bandwidth");
  ASSERT_NE(bandwidth, nullptr);
  ASSERT_EQ(bandwidth->currentIndex(), 4);
  static int compassRedraws;
  compassRedraws = 0;
  SPECMAIN_Peers.RedrawCompassImage = [](TAudalyx*) { ++compassRedraws; };

  ASSERT_EQ(LoadSettingsFile(form, "steps", 2), 1);
  EXPECT_EQ(Watch.rows[1].cells[WATCH_COL_TITLE], "peak") << "the list without its window";
  EXPECT_EQ(ZoomHistory.count, 0);
  EXPECT_EQ(ZoomHistory.AmplMin[0], -90);
  EXPECT_EQ(ZoomHistory.AmplMax[0], -10);
  EXPECT_EQ(compassRedraws, 1);
  EXPECT_EQ(bandwidth->currentIndex(), 2);
  CloseSdrIqPanel();
}

}  // namespace
