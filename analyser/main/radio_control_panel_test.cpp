// The radio's control panel chosen by the input device: the receivers' panels on their tab, an
// audio-I/O library's own panel, the configuration dialog's TRX Control page for the rest; its
// return at start-up and after a configuration change while the panels' placement says it was
// open; the menu items.
#include <QAction>
#include <QTabWidget>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "analyser/audio/device/csound.h"
#include "analyser/audio/plugins/testplugins/aio_test_log.h"
#include "analyser/audio/plugins/testplugins/aio_test_paths.h"
#include "analyser/common/safe_string.h"
#include "analyser/configdialog/config_dialog.h"
#include "analyser/configdialog/config_dialog_peers.h"
#include "analyser/main/adapt_config.h"
#include "analyser/main/main_window_fixture.h"
#include "analyser/main/radio_control_panel.h"
#include "analyser/receivers/sdr/perseus_panel.h"
#include "analyser/receivers/sdr/sdr_iq_panel.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/user_config.h"

namespace {

class RadioControlPanel : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    std::memcpy(device_, MConfig.AudioInputDeviceOrDriver, sizeof device_);
    visible_ = UConfig.Sdr.Window.Visible;
  }
  void TearDown() override {
    CloseSdrIqPanel();
    ClosePerseusPanel();
    ConfigDlg_Destroy();
    std::memcpy(MConfig.AudioInputDeviceOrDriver, device_, sizeof device_);
    UConfig.Sdr.Window.Visible = visible_;
    MainWindowTest::TearDown();
  }
  static void Input(const char* name) {
    SafeStrCopy(MConfig.AudioInputDeviceOrDriver, name, sizeof MConfig.AudioInputDeviceOrDriver);
  }
  // The page a panel shows: its tab's index, -1 for a panel that is not shown.
  template <typename Panel>
  static int ShownTab(Panel* panel) {
    if (panel == nullptr || !panel->isVisible()) return -1;
    return panel->template findChild<QTabWidget*>()->currentIndex();
  }
  static std::string ConfigPage() {
    TConfigDlg* dialog = ConfigDlg();
    if (dialog == nullptr || !dialog->isVisible()) return "";
    return dialog->Control<QTabWidget>("PC_Config")->currentWidget()->objectName().toStdString();
  }
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) form->Timer1Timer();
  }

 private:
  char device_[sizeof MConfig.AudioInputDeviceOrDriver];
  int visible_;
};

TEST_F(RadioControlPanel, TheInputDeviceChoosesThePanelAndItsTab) {
  struct {
    const char* input;
    int tab;
    int sdrIqTab, perseusTab;
    const char* configPage;
  } cases[] = {
      {"SDR-IQ / SDR-14", 1, 1, -1, ""},
      {"SDR-IQ / SDR-14", 0, 0, -1, ""},
      {"SDR-IQ / SDR-14", -1, 0, -1, ""},  // the page stays
      {"Perseus", 1, -1, 1, ""},
      {"Perseus", 0, -1, 0, ""},
      {"default", 0, -1, -1, "TS_TrxControl"},
      {"http://radio.example/stream.ogg", 1, -1, -1, "TS_TrxControl"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.input) + " tab " + std::to_string(c.tab));
    if (c.tab >= 0) CloseSdrIqPanel();
    ClosePerseusPanel();
    ConfigDlg_Destroy();
    Input(c.input);
    EXPECT_EQ(ShowRadioControlPanel(c.tab), 1);
    EXPECT_EQ(ShownTab(SdrIqPanel()), c.sdrIqTab);
    EXPECT_EQ(ShownTab(PerseusPanel()), c.perseusTab);
    EXPECT_EQ(ConfigPage(), c.configPage);
  }
  // The receiver panels mark their placement visible; the user's close clears it.
  UConfig.Sdr.Window.Visible = 0;
  Input("SDR-IQ / SDR-14");
  ShowRadioControlPanel(0);
  EXPECT_TRUE(RadioControlPanelWasOpen());
  SdrIqPanel()->close();
  EXPECT_FALSE(RadioControlPanelWasOpen()) << "closed by the user";
}

TEST_F(RadioControlPanel, ALibraryInputShowsTheLibrarysOwnPanelOnceItIsOpen) {
  const std::string library = AioTestLibrary("full");
  Input(library.c_str());
  AioTestLog_Clear();
  EXPECT_EQ(ShowRadioControlPanel(0), 0) << "the library is not loaded";
  EXPECT_TRUE(AioTestLog_LinesStartingWith("AIO_ShowControlPanel").empty());
  {
    CSound sound;
    ASSERT_EQ(sound.InOpen(library.c_str(), "", "", "", 48000, 16, 2, 4800, 0, 0), 0);
    EXPECT_EQ(ShowRadioControlPanel(0), 1);
    EXPECT_EQ(AioTestLog_LinesStartingWith("AIO_ShowControlPanel"),
              std::vector<std::string>{"AIO_ShowControlPanel window=set (nil) 1 0 0"});
  }
  EXPECT_EQ(ConfigPage(), "");
  EXPECT_EQ(SdrIqPanel(), nullptr);
}

// The panel comes back at start-up (step 2, tab 0) and after each configuration change, only
// while the placement says it was open.
TEST_F(RadioControlPanel, AnOpenPanelReturnsAtStartUpAndAfterAConfigurationChange) {
  Input("SDR-IQ / SDR-14");
  UConfig.Sdr.Window.Visible = 1;
  Ticks(17);
  EXPECT_EQ(SdrIqPanel(), nullptr) << "before step 2";
  Ticks(1);
  ASSERT_EQ(form->iStartupCountdown, 2);
  EXPECT_EQ(ShownTab(SdrIqPanel()), 0);
  SdrIqPanel()->findChild<QTabWidget*>()->setCurrentIndex(1);
  SdrIqPanel()->hide();  // hidden by the program: the placement still says open
  AdaptConfig();
  EXPECT_EQ(ShownTab(SdrIqPanel()), 1) << "shown again, page kept";
  SdrIqPanel()->close();
  AdaptConfig();
  EXPECT_EQ(ShownTab(SdrIqPanel()), -1) << "closed by the user: stays closed";
  EXPECT_EQ(ConfigPage(), "");
}

TEST_F(RadioControlPanel, AClosedPanelStaysClosedAtStartUp) {
  Input("Perseus");
  UConfig.Sdr.Window.Visible = 0;
  Ticks(20);
  ASSERT_EQ(form->iStartupCountdown, 0);
  EXPECT_EQ(PerseusPanel(), nullptr);
  EXPECT_EQ(ConfigPage(), "");
}

TEST_F(RadioControlPanel, TheMenuItemsAndTheDialogsButtonOpenThePanel) {
  Input("Perseus");
  Item("MI_SDR_Control")->trigger();
  EXPECT_EQ(ShownTab(PerseusPanel()), 0);
  Item("MI_SDR_Config")->trigger();
  EXPECT_EQ(ShownTab(PerseusPanel()), 1);
  EXPECT_EQ(Item("MI_SDR_Config")->text(), "&SDR settings (software-defined radio)");
  ClosePerseusPanel();
  ASSERT_NE(ConfigDlg_Peers.ShowRadioControlPanel, nullptr);
  ConfigDlg_Peers.ShowRadioControlPanel();
  EXPECT_EQ(ShownTab(PerseusPanel()), 0);
}

// The dialog finds the Perseus input's driver folder missing: the panel opens on its options.
TEST_F(RadioControlPanel, AMissingPerseusFolderOpensThePanelOnItsOptions) {
  Input("Perseus");
  char kept[sizeof MConfig.PerseusPathToFPGAAndDriver];
  std::memcpy(kept, MConfig.PerseusPathToFPGAAndDriver, sizeof kept);
  SafeStrCopy(MConfig.PerseusPathToFPGAAndDriver, data.file("missing").c_str(), sizeof kept);
  ASSERT_TRUE(ShowConfigDialog(0, 0));
  EXPECT_EQ(ShownTab(PerseusPanel()), 1);
  std::memcpy(MConfig.PerseusPathToFPGAAndDriver, kept, sizeof kept);
}

// Start-up names the next file of the capture sequence for the "Capture Screen As" dialog.
TEST_F(RadioControlPanel, StartUpProposesTheNextCaptureOfTheSequence) {
  T_ScreenCaptureConfig& c = UConfig.Capture;
  const T_ScreenCaptureConfig kept = c;
  SafeStrCopy(c.SequenceName, "shots/capt", sizeof c.SequenceName);
  c.SequenceNr = 7;
  c.UseJpegFormat = 2;
  Ticks(20);
  EXPECT_EQ(form->szCaptureAsFileName, "shots/capt07.png");
  c = kept;
}

}  // namespace
