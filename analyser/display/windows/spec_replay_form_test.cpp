// The spectrum replay window off-screen: the settings check and its question, the fields that
// reach the player, the gain field's range, and the Start button that follows the sound thread.
#include "analyser/display/windows/spec_replay_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <array>
#include <cstring>
#include <utility>

#include "analyser/common/widgets/small_dialogs.h"
#include "analyser/common/widgets/widget_test_support.h"
#include "analyser/common/widgets/yes_no_dialog.h"
#include "analyser/settings/settings_file.h"
#include "analyser/settings/settings_test_support.h"
#include "analyser/settings/user_config.h"
#include "analyser/testing/test_tools.h"
#include "analyser/spectrum/spectrum_player.h"

namespace {

// The settings and the window pointer are global, so each test starts by resetting them, to values
// the replay does not accept. A test that needs the window without the question calls ReplayReady
// first.
class SpecReplayForm : public ::testing::Test, public WidgetApplication {
 protected:
  void SetUp() override {
    SpecReplayState.speed = 1.0;
    UConfig.SpectrumPlayer = T_SpectrumPlayerConfig{};
    SpecReplayState.peers = T_SpecReplayPeers{};
    // Zeroes NeedPhaseInfo with the rest of the block, so it must come before WindowFunc is set
    // below.
    std::memset(&UConfig.Fft[0], 0, sizeof UConfig.Fft[0]);
    UConfig.Display[0].AutoScrollSpeed = 0;
    UConfig.Display[0].AutoScrollOverlap = 2;
    UConfig.Fft[0].Params[0].WindowFunc = 1;
    SmallDialogs_Create(&owner_);
  }
  // The settings the replay needs, so that no question comes.
  static void ReplayReady() {
    UConfig.Fft[0].Params[0].NeedPhaseInfo = 2;
    UConfig.Fft[0].Params[0].WindowFunc = 2;
    UConfig.Display[0].AutoScrollSpeed = 1;
    UConfig.Display[0].AutoScrollOverlap = 1;
  }
  // The order is NeedPhaseInfo, WindowFunc, AutoScrollSpeed, AutoScrollOverlap: {0, 1, 0, 2} is
  // the untouched state from SetUp and {2, 2, 1, 1} the adjusted one.
  static std::array<int, 4> ReplaySettings() {
    return {UConfig.Fft[0].Params[0].NeedPhaseInfo, UConfig.Fft[0].Params[0].WindowFunc,
            UConfig.Display[0].AutoScrollSpeed, UConfig.Display[0].AutoScrollOverlap};
  }
  // Runs before owner_ is destroyed, so the window is freed through its own pointer and not as a
  // child of owner_.
  void TearDown() override { CloseSpecReplayWindow(); }
  // Must be called before SpecReplay_CheckSettings, which does not return until the question is
  // answered. The click is therefore arranged in advance and happens when the form appears.
  static void Answer(const char* button) {
    WhenShown("YesNoForm", [button](QWidget* w) {
      auto* box = static_cast<TYesNoForm*>(w);
      EXPECT_EQ(box->windowTitle(), "Spectrum Replay function");
      EXPECT_FALSE(box->CheckBox->isVisibleTo(box));
      EXPECT_EQ(box->Memo->toPlainText(),
                "The current settings are not compatible\nwith the 'SPECTRUM REPLAY' "
                "function.\n\nAdjust the settings to make it work ?");
      box->findChild<QPushButton*>(button)->click();
    });
  }
  template <class T>
  static T* Find(const char* name) {
    // Looks a widget up by the object name given in Build. The window must exist, and an unknown
    // name gives null.
    return SpecReplayState.window->findChild<T*>(name);
  }
  QWidget owner_;
};

TEST_F(SpecReplayForm, NoToTheQuestionChangesNothingAndShowsNoWindow) {
  Answer("BtnNo");
  EXPECT_FALSE(SpecReplay_CheckSettings(&owner_));
  EXPECT_EQ(SpecReplayState.window, nullptr);
  EXPECT_EQ(ReplaySettings(), (std::array<int, 4>{0, 1, 0, 2}));
}

// Each setting the replay needs, wrong on its own, brings the question; Yes sets all of them.
// FFTs 75 % apart (the default) would replay at twice the length and garbled.
TEST_F(SpecReplayForm, EachWrongSettingAsksAndYesAdjustsThemAll) {
  // Each case points straight at the live setting, so one assignment breaks it and the same
  // pointer shows whether No left it alone.
  const struct {
    const char* name;
    int* setting;
    int wrong;
  } cases[] = {{"NeedPhaseInfo", &UConfig.Fft[0].Params[0].NeedPhaseInfo, 0},
               {"WindowFunc", &UConfig.Fft[0].Params[0].WindowFunc, 1},
               {"AutoScrollSpeed", &UConfig.Display[0].AutoScrollSpeed, 0},
               {"AutoScrollOverlap 75 %", &UConfig.Display[0].AutoScrollOverlap, 2},
               {"AutoScrollOverlap none", &UConfig.Display[0].AutoScrollOverlap, 0}};
  for (const auto& c : cases) {
    // Puts all four settings right first, so that the wrong one is the sole reason for the
    // question.
    ReplayReady();
    *c.setting = c.wrong;
    Answer("BtnNo");
    EXPECT_FALSE(SpecReplay_CheckSettings(&owner_)) << c.name;
    EXPECT_EQ(*c.setting, c.wrong) << c.name;
    EXPECT_EQ(SpecReplayState.window, nullptr) << c.name;
    Answer("BtnYes");
    EXPECT_TRUE(SpecReplay_CheckSettings(&owner_)) << c.name;
    EXPECT_EQ(ReplaySettings(), (std::array<int, 4>{2, 2, 1, 1})) << c.name;
    ASSERT_NE(SpecReplayState.window, nullptr) << c.name;
    EXPECT_EQ(SpecReplayState.window->windowTitle(), "Spectrum Replay function");
    // With the settings right, no question comes the second time.
    EXPECT_TRUE(SpecReplay_CheckSettings(&owner_)) << c.name;
    // The next case expects a null window pointer after No, so the window made here has to go.
    CloseSpecReplayWindow();
  }
}

TEST_F(SpecReplayForm, FieldsReachThePlayerAndBadNumbersKeepTheOldValues) {
  ReplayReady();
  // Set before the window is shown, because the fields are filled in showEvent.
  SpecReplayState.speed = 2;
  UConfig.SpectrumPlayer.FinMin = 900;
  ASSERT_TRUE(SpecReplay_CheckSettings(&owner_));
  EXPECT_EQ(Find<QLineEdit>("Ed_FinMin")->text(), "900.0000");
  EXPECT_EQ(Find<QLineEdit>("Ed_Speed")->text(), "2.0");
  // With this FFT size the expected block is 16384 divided by the speed: 8192 at 2, 16384 at 1 and
  // 32768 at 0.5. "abc" keeps the old speed 2, while "0" and an empty field fall back to 1.
  SpectrumPlayer.SetFftSize(16384);
  const struct {
    const char* typed;
    double speed;
    int block;
  } cases[] = {{"abc", 2, 8192}, {"0", 1, 16384}, {"", 1, 16384}, {"0.5", 0.5, 32768}};
  for (const auto& c : cases) {
    QLineEdit* speed = Find<QLineEdit>("Ed_Speed");
    // clear() sends no textEdited, so the empty field is not applied here. If it were, the speed
    // would drop to 1 and "abc" would then keep 1 instead of 2.
    speed->clear();
    QTest::keyClicks(speed, c.typed);
    if (std::strlen(c.typed) == 0) QTest::keyClick(speed, Qt::Key_Backspace);
    // Applies the field whether or not the keys before it reported a change.
    SpecReplayState.window->ApplySettings();
    EXPECT_EQ(SpecReplayState.speed, c.speed) << c.typed;
    EXPECT_EQ(SpectrumPlayer.GetBlockSize(), c.block) << c.typed;
    SpecReplayState.speed = 2;  // the old value for the next case
    SpectrumPlayer.SetStretchFactor(2);
  }
  // No ApplySettings call follows: the click alone has to carry the option into the settings.
  QTest::mouseClick(Find<QCheckBox>("Chk_AddOutputs"), Qt::LeftButton);
  EXPECT_EQ(UConfig.SpectrumPlayer.Options & SPECREPLAY_ADD_OUTPUTS, SPECREPLAY_ADD_OUTPUTS);
}

// The window's settings go into the settings file under their keys (python reads them there)
// and come back into the fields from a file that python edited; the speed is not stored.
TEST_F(SpecReplayForm, TheSettingsLiveInTheSettingsFile) {
  SettingsTestState state;
  ReplayReady();
  ASSERT_TRUE(SpecReplay_CheckSettings(&owner_));
  for (const auto& [name, text] : {std::pair{"Ed_FinMin", "250.5"}, std::pair{"Ed_FinMax", "2750"},
                                   std::pair{"Ed_FoutMin", "1200"}, std::pair{"Ed_Speed", "4"}}) {
    // setText sends no textEdited, so nothing is applied yet; the click on the check box below
    // applies all four fields together.
    Find<QLineEdit>(name)->setText(text);
  }
  QTest::mouseClick(Find<QCheckBox>("Chk_FreqShift"), Qt::LeftButton);
  Find<QComboBox>("CB_LoopMode")->setCurrentIndex(2);
  Find<QSlider>("TB_Gain")->setValue(17);
  SpecReplayState.window->ApplySettings();
  ASSERT_EQ(CFG_SaveSettings(state.File("SETTINGS.INI").c_str(), CFG_MASK_USER), 0);
  const std::string parsed = ParseWithConfigParser(state.File("SETTINGS.INI"));
  // Options=2 is SPECREPLAY_SHIFT alone, the one box that was clicked.
  for (const char* line : {"[SpectrumPlayer] Options=2", "[SpectrumPlayer] LoopMode=2",
                           "[SpectrumPlayer] Gain_dB=17", "[SpectrumPlayer] FinMin=250.5",
                           "[SpectrumPlayer] FinMax=2750", "[SpectrumPlayer] FoutMin=1200"})
    EXPECT_NE(parsed.find(line), std::string::npos) << line << "\n" << parsed;
  EXPECT_EQ(parsed.find("speed"), std::string::npos);

  // optionxform=str keeps the upper and lower case of the keys, which configparser would otherwise
  // turn to lower case. latin-1 has a character for each byte value, so the rest of the file
  // survives reading and writing.
  const std::string edit =
      "import configparser,sys\n"
      "c=configparser.RawConfigParser(); c.optionxform=str; "
      "c.read(sys.argv[1],encoding='latin-1')\n"
      "c['SpectrumPlayer']['FinMax']='3333.25'; c['SpectrumPlayer']['Options']='1'\n"
      "c['SpectrumPlayer']['LoopMode']='1'\n"
      "f=open(sys.argv[1],'w',encoding='latin-1'); c.write(f)\n";
  ASSERT_EQ(
      RunCommand("python3 -c " + ShellQuote(edit) + " " + ShellQuote(state.File("SETTINGS.INI")))
          .exitCode,
      0);
  ASSERT_EQ(CFG_LoadSettings(state.File("SETTINGS.INI").c_str(), CFG_MASK_USER), CFG_LOAD_DONE);
  // Loading changes the settings but not the fields of an open window, so they are refilled here.
  SpecReplayState.window->UpdateControls();
  EXPECT_EQ(Find<QLineEdit>("Ed_FinMax")->text(), "3333.2500");
  EXPECT_TRUE(Find<QCheckBox>("Chk_FreqLimit")->isChecked());
  EXPECT_FALSE(Find<QCheckBox>("Chk_FreqShift")->isChecked());
  EXPECT_EQ(Find<QComboBox>("CB_LoopMode")->currentIndex(), 1);
  // The speed still reads 4 because it lives in SpecReplayState, which loading the file does not
  // touch.
  EXPECT_EQ(Find<QLineEdit>("Ed_Speed")->text(), "4.0");
}

TEST_F(SpecReplayForm, AGainOutsideTheSlidersRangeIsIgnored) {
  ReplayReady();
  ASSERT_TRUE(SpecReplay_CheckSettings(&owner_));
  QLineEdit* gain = Find<QLineEdit>("Ed_OutputGain");
  // The cases build on each other: 95 and -11 are rejected, so both still expect the 12 set by the
  // first. -10 and 90 are the limits themselves and are accepted.
  const struct {
    const char* typed;
    int dB;
  } cases[] = {{"12", 12}, {"95", 12}, {"-11", 12}, {"-10", -10}, {"90 dB", 90}};
  for (const auto& c : cases) {
    // pasted whole, as the field reads every change
    QApplication::clipboard()->setText(c.typed);
    // Selecting everything makes the paste replace the old text in one change. Typed key by key,
    // "95" would pass through "9", which is in range and would set the gain to 9.
    gain->selectAll();
    QTest::keyClick(gain, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(UConfig.SpectrumPlayer.Gain_dB, c.dB) << c.typed;
    EXPECT_EQ(Find<QSlider>("TB_Gain")->value(), c.dB) << c.typed;
    EXPECT_NEAR(SpectrumPlayer.GetOutputGain_dB(), c.dB, 1e-9) << c.typed;
  }
}

TEST_F(SpecReplayForm, StartFollowsTheSoundThreadAndTheStatusShowsTheState) {
  ReplayReady();
  ASSERT_TRUE(SpecReplay_CheckSettings(&owner_));
  // Calls the timer's handler directly, so the test need not wait for the 200 ms interval.
  SpecReplayState.window->Timer1Timer();
  EXPECT_FALSE(Find<QPushButton>("Btn_Start")->isEnabled());
  EXPECT_EQ(Find<QLabel>("Lab_Info")->text(), "Stopped");
  // Static, because a lambda that converts to a plain function pointer cannot capture a local
  // variable.
  static bool running = true;
  SpecReplayState.peers.IsSoundThreadRunning = [] { return running; };
  SpecReplayState.window->Timer1Timer();
  EXPECT_TRUE(Find<QPushButton>("Btn_Start")->isEnabled());
  running = false;
  SpecReplayState.window->Timer1Timer();
  EXPECT_FALSE(Find<QPushButton>("Btn_Start")->isEnabled());
}

}  // namespace
