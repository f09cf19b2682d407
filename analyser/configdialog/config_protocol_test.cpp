// The update protocol and the correction protocol: handlers muted while controls are filled, an
// Apply that changes nothing asks nothing of the rest of the program, edits wait for Apply, bad
// numbers keep the stored value and are reported once, the first reason named.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <cstring>
#include <memory>

#include "analyser/audio/engine/sound_state.h"
#include "analyser/common/widgets/widget_test_support.h"
#include "analyser/configdialog/config_dialog_test_support.h"
#include "analyser/configdialog/dialog_widgets.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/user_config.h"

namespace {

// Copies of both records, to compare byte by byte.
struct RecordsSnapshot {
  RecordsSnapshot()
      : machine(std::make_unique<T_MachineConfig>(MConfig)),
        user(std::make_unique<T_UserConfig>(UConfig)) {}
  std::string Differences() const { return DifferingKeys(*machine, *user, MConfig, UConfig); }
  std::unique_ptr<T_MachineConfig> machine;
  std::unique_ptr<T_UserConfig> user;
};

struct ConfigProtocolTest : ::testing::Test, ConfigDialogFixture {
  ConfigProtocolTest() {
    SoundModule.SettingsUpdateRequested = 0;
    SoundModule.DeviceReinitRequested = 0;
  }
  bool ApplyPending() const { return Find<QPushButton>("Btn_Apply")->font().bold(); }
  int CountOf(const QString& line) const { return static_cast<int>(Memo().count(line)); }
};

// The background colour in the middle of the field's right part (the text starts on the left),
// with the field's page in front.
QColor FieldBackground(TConfigDlg& dialog, QWidget* field) {
  auto* pages = dialog.Control<QTabWidget>("PC_Config");
  for (int i = 0; i < pages->count(); ++i) {
    if (pages->widget(i)->isAncestorOf(field)) pages->setCurrentIndex(i);
  }
  const QImage picture = field->grab().toImage();
  return picture.pixelColor(picture.width() - 6, picture.height() / 2);
}

TEST_F(ConfigProtocolTest, AnApplyThatChangesNothingAsksNothingAndChangesNoByte) {
  const RecordsSnapshot before;
  displayRequests = 0;
  Apply();
  EXPECT_EQ(before.Differences(), "");
  EXPECT_EQ(displayRequests, 0);
  EXPECT_EQ(SoundModule.SettingsUpdateRequested.load(), 0);
  EXPECT_EQ(SoundModule.DeviceReinitRequested.load(), 0);
  EXPECT_FALSE(ApplyPending());
}

TEST_F(ConfigProtocolTest, EditsWithoutApplyLeaveBothRecordsAndTheNextFillShowsTheSettings) {
  const RecordsSnapshot before;
  const QString shown = TextOf("Ed_SpecGraphArea");
  Type("Ed_SpecGraphArea", "321");
  Type("Ed_InputTimeout", "999");
  Type("Combo_InputFftSize", "8192");
  Find<QAbstractButton>("Chk_LongTermAvrg")->toggle();
  Find<QAbstractButton>("Chk_ConfirmExit")->toggle();
  EXPECT_TRUE(ApplyPending());
  EXPECT_EQ(before.Differences(), "");
  dialog->UpdateControls(0, 0);
  EXPECT_EQ(TextOf("Ed_SpecGraphArea"), shown);
  EXPECT_EQ(before.Differences(), "");
}

TEST_F(ConfigProtocolTest, AChangedSettingAsksEveryDisplayToReread) {
  displayRequests = 0;
  Type("Ed_SpecGraphArea", "321");
  Apply();
  EXPECT_EQ(UConfig.Display[0].SpecGraphArea, 321);
  // Every display re-reads; the dialog's own refresh (0x20) is done by the Apply itself.
  EXPECT_EQ(displayRequests, 0xFFFF & ~0x20);
  EXPECT_FALSE(ApplyPending());
}

// The arrangement combo and the 3D box mirror each other through their handlers; while the
// counter is up (as during UpdateControls) the handler changes nothing.
TEST_F(ConfigProtocolTest, AHandlerFiredWhileControlsAreFilledChangesNothing) {
  auto* arrangement = Find<QComboBox>("Combo_SpectrumStyleAndPosition");
  auto* threeD = Find<QAbstractButton>("Chk_Show3DSpectrum");
  arrangement->setCurrentIndex(1);
  threeD->setChecked(false);
  Find<QPushButton>("Btn_Apply")->click();  // normal font again
  dialog->State().UpdateCounter = 1;
  arrangement->setCurrentIndex(4);
  EXPECT_FALSE(threeD->isChecked());
  EXPECT_FALSE(ApplyPending());
  dialog->State().UpdateCounter = 0;
  arrangement->setCurrentIndex(3);
  arrangement->setCurrentIndex(4);
  EXPECT_TRUE(threeD->isChecked());
  EXPECT_TRUE(ApplyPending());
  // Unchecking with "3D Spectrum" stored selects "Waterfall only".
  UConfig.Display[0].SpectrumStyleNPos = 4;
  threeD->setChecked(false);
  EXPECT_EQ(arrangement->currentIndex(), 0);
}

TEST_F(ConfigProtocolTest, UpdateControlsLeavesTheHandlersLiveAndNothingPending) {
  dialog->State().UpdateCounter = 7;
  UConfig.Display[0].SpecGraphArea = 77;
  dialog->UpdateControls(0, 0);
  EXPECT_EQ(dialog->State().UpdateCounter, 0);
  EXPECT_EQ(TextOf("Ed_SpecGraphArea"), "77");
  EXPECT_FALSE(ApplyPending());
}

TEST_F(ConfigProtocolTest, TwoBadNumbersAreBothMarkedAndTheFirstReasonIsReported) {
  const int32_t area = UConfig.Display[0].SpecGraphArea;
  const int32_t bar = UConfig.Display[0].AmplitudeBarSize;
  Type("Ed_SpecGraphArea", "abc");
  Type("Ed_AmplBarSize", "12x");
  Apply();
  EXPECT_EQ(UConfig.Display[0].SpecGraphArea, area);
  EXPECT_EQ(UConfig.Display[0].AmplitudeBarSize, bar);
  for (const char* name : {"Ed_SpecGraphArea", "Ed_AmplBarSize"}) {
    auto* field = Find<QLineEdit>(name);
    EXPECT_EQ(FieldColour(field), CFG_COLOUR_INVALID) << name;
    EXPECT_EQ(FieldBackground(*dialog, field), QColor(255, 191, 191)) << name;
  }
  EXPECT_EQ(CountOf("Warning: Some parameters were corrected !"), 1);
  EXPECT_EQ(CountOf(" (Cannot read 'abc' as a number)"), 1);
  EXPECT_EQ(CountOf(" (Cannot read '12x' as a number)"), 0);
  // A good value on the next Apply clears the mark.
  Type("Ed_SpecGraphArea", "140");
  Type("Ed_AmplBarSize", "40");
  Apply();
  EXPECT_EQ(FieldColour(Find<QLineEdit>("Ed_SpecGraphArea")), CFG_COLOUR_WINDOW);
  EXPECT_EQ(UConfig.Display[0].AmplitudeBarSize, 40);
}

TEST_F(ConfigProtocolTest, AnEmptyNumberTakesTheDefaultOfItsPage) {
  UConfig.Display[0].SpecGraphArea = 250;
  UConfig.Display[0].CorrelFmax = 12000;
  dialog->UpdateControls(0, 0);
  Type("Ed_SpecGraphArea", "");
  Type("Ed_CorrelFmax", " ");
  Apply();
  EXPECT_EQ(UConfig.Display[0].SpecGraphArea, 100);
  EXPECT_EQ(UConfig.Display[0].CorrelFmax, 96000);
  EXPECT_EQ(CountOf("Warning: Some parameters were corrected !"), 0);
}

TEST_F(ConfigProtocolTest, AnAmplitudeRangeWithoutWidthKeepsTheStoredRange) {
  UConfig.Display[0].Channels[0].AmplMin = -120;
  UConfig.Display[0].Channels[0].AmplMax = 0;
  dialog->UpdateControls(0, 0);
  Type("Ed_AmplMin", "0");
  Type("Ed_AmplMax", "0");
  Apply();
  EXPECT_EQ(UConfig.Display[0].Channels[0].AmplMin, -120);
  EXPECT_EQ(UConfig.Display[0].Channels[0].AmplMax, 0);
  EXPECT_EQ(FieldColour(Find<QLineEdit>("Ed_AmplMin")), CFG_COLOUR_INVALID);
  EXPECT_EQ(FieldColour(Find<QLineEdit>("Ed_AmplMax")), CFG_COLOUR_INVALID);
  EXPECT_EQ(CountOf("Error: illegal amplitude- (or magnitude-) range !"), 1);
  EXPECT_EQ(CountOf(" (Bad amplidude or magnitude range for the spectrum display)"), 1);
}

TEST_F(ConfigProtocolTest, WithoutIndividualSettingsTheRangeOfChannel2IsChannel1sToo) {
  UConfig.Display[0].ChnIndividualContrast = 0;
  dialog->UpdateControls(0, 1);
  dialog->SelectAnalyserChannel(1);
  Type("Ed_AmplMin", "-90");
  Type("Ed_AmplMax", "-10");
  Apply();
  for (int record : {0, 1}) {
    EXPECT_EQ(UConfig.Display[0].Channels[record].AmplMin, -90) << record;
    EXPECT_EQ(UConfig.Display[0].Channels[record].AmplMax, -10) << record;
  }
}

TEST_F(ConfigProtocolTest, AMemoOf600LinesIsCutTo500AtTheNextRefresh) {
  for (int i = 0; i < 600; ++i) dialog->AddMessage("line " + std::to_string(i));
  dialog->UpdateControls(0, 0);
  // The oldest lines go first; the refresh may add its own lines behind the 500.
  const QStringList lines = Memo();
  EXPECT_EQ(lines.front(), "line 100");
  EXPECT_EQ(lines.count("line 599"), 1);
  EXPECT_EQ(lines.count("line 99"), 0);
}

}  // namespace
