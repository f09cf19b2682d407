// A settings file saved from and loaded into the running main window: the second spectrogram's
// state recorded, the window opened or closed by its placement setting, and the main window's
// brightness and contrast bars taking the file's palette settings.
#include <sys/stat.h>

#include <QScrollBar>
#include <cstring>

#include <gtest/gtest.h>

#include "analyser/common/widgets/widget_test_support.h"
#include "analyser/display/windows/second_spectrogram_form.h"
#include "analyser/main/main_window.h"
#include "analyser/main/settings_files.h"
#include "analyser/main/specmain_peers.h"
#include "analyser/main/startup_state.h"
#include "analyser/settings/shell_values.h"
#include "analyser/settings/user_config.h"
#include "platform/files/temp_folder.h"

namespace {

class SettingsFilesWindow : public ::testing::Test, public WidgetApplication {
 protected:
  void SetUp() override {
    std::strcpy(DataFilesFolder, data.path().c_str());
    StartupState.szIpcFolder = data.file("ipc");
    mkdir(StartupState.szIpcFolder.c_str(), 0700);
    StartupState.iInstanceNr = 2;
    StartupState.fTerminating = 0;
    SPECMAIN_Peers = T_SpecMainPeers();
    ASSERT_TRUE(StartupState.hInstanceMutex.take(StartupState.szIpcFolder, "Audalyx", 2));
    form = new TAudalyx();
    form->FormCreate();
  }
  void TearDown() override {
    CloseSecondSpectrogram();
    form->close();
    delete form;
  }
  platform::files::TempFolder data;
  TAudalyx* form = nullptr;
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

}  // namespace
