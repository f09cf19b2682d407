// A settings file loaded into the off-screen main window sets the brightness and contrast bars
// from the palette of the display channel selected in the window.
#include <gtest/gtest.h>

#include <QScrollBar>

#include "analyser/main/main_objects.h"
#include "analyser/main/main_window.h"
#include "analyser/main/main_window_fixture.h"
#include "analyser/main/settings_files.h"
#include "analyser/settings/user_config.h"

namespace {

class SelectedChannelPalette : public MainWindowTest {
 protected:
  SelectedChannelPalette() { showWindow = false; }
  void TearDown() override {
    MainObjects.Display.iSelectedChannel = 0;
    MainWindowTest::TearDown();
  }
};

// Channels 0..3 share palette 0 unless each has its own contrast; channels 4 and 5 always have
// their own.
TEST_F(SelectedChannelPalette, TheBarsShowTheSelectedChannelsPalette) {
  struct {
    int selected, individual, brightness;
  } cases[] = {{0, 0, 40}, {2, 0, 40}, {2, 1, 60}, {4, 0, 70}};
  T_SpectrumDisplayConfig& d = UConfig.Display[0];
  for (const auto& c : cases) {
    d.ChnIndividualContrast = c.individual;
    d.Channels[0].ColorPalBrightness = 40;
    d.Channels[2].ColorPalBrightness = 60;
    d.Channels[4].ColorPalBrightness = 70;
    ASSERT_EQ(SaveSettingsFile(form, "palettes"), 1);
    MainObjects.Display.iSelectedChannel = c.selected;
    ++form->iGuiUpdateNesting;  // the bar alone, not the palette
    form->SBR_Brightness->setValue(0);
    --form->iGuiUpdateNesting;
    ASSERT_EQ(LoadSettingsFile(form, "palettes", 2), 1);
    EXPECT_EQ(form->SBR_Brightness->value(), c.brightness)
        << "channel " << c.selected << ", individual " << c.individual;
  }
}

}  // namespace
