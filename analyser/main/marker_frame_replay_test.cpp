// The marker frame's popup: zooming into the marked region by the area it lies in, and the
// replay of the region: what reaches the player and the settings, refused or started.
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "analyser/display/display_state.h"
#include "analyser/display/windows/spec_replay_form.h"
#include "analyser/main/display_zoom.h"
#include "analyser/main/main_objects.h"
#include "analyser/main/main_window_fixture.h"
#include "analyser/settings/user_config.h"
#include "analyser/spectrum/spectrum_player.h"

namespace {

// Each test starts with a visible frame on channel 0 that covers 4 seconds, 700 to 1300 Hz and -90
// to -30 dB. The display range around it is wider at both ends of both axes, so a zoom into the
// frame has to move every limit it is meant to touch.
class MarkerFrameReplay : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    T_MarkerFrame& f = SpecDispState.MarkerFrame;
    // Clearing comes first, so that fields the tests do not set hold no values from an earlier
    // test.
    ClearMarkerFrame(&f);
    f.iVisible = 1;
    f.iChannel = 0;
    f.dblStart[0] = 1.7e9;
    f.dblEnd[0] = 1.7e9 + 4;
    f.dblStart[1] = 700;
    f.dblEnd[1] = 1300;
    f.dblStart[2] = -90;
    f.dblEnd[2] = -30;
    T_SpectrumChannelDisplay& c = UConfig.Display[0].Channels[0];
    c.FreqMin = 0;
    c.FreqMax = 5000;
    c.AmplMin = -120;
    c.AmplMax = 0;
  }
  // The player and the replay settings are globals that outlive the window. The replay is stopped
  // and the speed put back to 1 in both places, else a test that sets 2 would change the start of
  // the next one.
  void TearDown() override {
    CloseSpecReplayWindow();
    SpectrumPlayer.Stop();
    SpectrumPlayer.SetStretchFactor(1);
    SpecReplayState.speed = 1.0;
    MainWindowTest::TearDown();
  }
};

TEST_F(MarkerFrameReplay, ZoomIntoTheSelectionByTheAreaItLiesIn) {
  const T_SpectrumChannelDisplay& c = UConfig.Display[0].Channels[0];
  SpecDispState.MarkerFrame.iKind = 2;  // the frequency scale: nothing
  Item("PM_MarkerFrame_ZoomIn")->trigger();
  EXPECT_EQ(c.FreqMax, 5000);
  EXPECT_EQ(SpecDispState.MarkerFrame.iVisible, 1);
  SpecDispState.MarkerFrame.iKind = 3;  // the waterfall: the frequencies only
  Item("PM_MarkerFrame_ZoomIn")->trigger();
  EXPECT_DOUBLE_EQ(c.FreqMin, 700);
  EXPECT_DOUBLE_EQ(c.FreqMax, 1300);
  // The amplitude limit still at its start value shows that area 3 passes over the dB range of the
  // frame.
  EXPECT_EQ(c.AmplMin, -120);
  SpecDispState.MarkerFrame.iKind = 1;  // the graph: amplitudes too
  // Made visible again, so that the check for 0 below can only be met by this last zoom.
  SpecDispState.MarkerFrame.iVisible = 1;
  Item("PM_MarkerFrame_ZoomIn")->trigger();
  EXPECT_DOUBLE_EQ(c.AmplMin, -90);
  EXPECT_DOUBLE_EQ(c.AmplMax, -30);
  EXPECT_EQ(SpecDispState.MarkerFrame.iVisible, 0) << "hidden";
}

TEST_F(MarkerFrameReplay, ZoomIntoTheSelectionLeavesTheRangeForTheZoomOut) {
  const T_SpectrumChannelDisplay& c = UConfig.Display[0].Channels[0];
  // An empty history makes the count of 1 below the entry of this one zoom.
  ZoomHistory = T_ZoomHistory{};
  // Area 1 changes frequencies and amplitudes, so the zoom out has four limits to bring back.
  SpecDispState.MarkerFrame.iKind = 1;
  Item("PM_MarkerFrame_ZoomIn")->trigger();
  ASSERT_DOUBLE_EQ(c.FreqMax, 1300);
  EXPECT_EQ(ZoomHistory.count, 1);
  Item("MI_SPC_ZoomOut")->trigger();
  EXPECT_DOUBLE_EQ(c.FreqMin, 0);
  EXPECT_DOUBLE_EQ(c.FreqMax, 5000);
  EXPECT_DOUBLE_EQ(c.AmplMin, -120);
  EXPECT_DOUBLE_EQ(c.AmplMax, 0);
}

TEST_F(MarkerFrameReplay, ARefusedReplayKeepsTheFrameButHasStoredTheBand) {
  UConfig.Fft[0].Params[0].NeedPhaseInfo = 0;  // magnitudes only: the replay asks
  // Starting from 0, the 700 and 1300 expected below can only have come from the frame.
  UConfig.SpectrumPlayer.FinMin = UConfig.SpectrumPlayer.FinMax = 0;
  SpecReplayState.speed = 0;  // the window's speed: 0 counts as 1
  // The answer is arranged before the click, because the click returns its result only once the
  // question has been answered.
  WhenShown("YesNoForm", [](QWidget* w) {
    QTest::mouseClick(w->findChild<QPushButton*>("BtnNo"), Qt::LeftButton);
  });
  EXPECT_FALSE(form->PM_MarkerFrame_ReplayClick());
  EXPECT_EQ(SpecDispState.MarkerFrame.iVisible, 1);
  EXPECT_EQ(UConfig.SpectrumPlayer.FinMin, 700);
  EXPECT_EQ(UConfig.SpectrumPlayer.FinMax, 1300);
  EXPECT_EQ(SpecReplayState.speed, 1.0) << "also in the settings";
  // The speed of 0 reaches the player as factor 1, although the replay itself is refused.
  EXPECT_EQ(SpectrumPlayer.GetStretchFactor(), 1.0);
  EXPECT_EQ(form->ReplayFrame.iVisible, 0);
}

TEST_F(MarkerFrameReplay, TheReplayTakesTheSpeedOfTheReplaySettings) {
  UConfig.Fft[0].Params[0].NeedPhaseInfo = 0;  // refused, as above: the player is only set up
  UConfig.Fft[0].Params[0].NrOfSamples = 2048;
  SpectrumPlayer.SetFftSize(2048);
  // The factor starts at 1, so the 2.0 below must have been set during the refused call.
  SpectrumPlayer.SetStretchFactor(1);
  SpecReplayState.speed = 2;
  WhenShown("YesNoForm", [](QWidget* w) {
    QTest::mouseClick(w->findChild<QPushButton*>("BtnNo"), Qt::LeftButton);
  });
  EXPECT_FALSE(form->PM_MarkerFrame_ReplayClick());
  EXPECT_EQ(SpectrumPlayer.GetStretchFactor(), 2.0);
  EXPECT_EQ(SpecReplayState.speed, 2.0);
}

TEST_F(MarkerFrameReplay, AnAcceptedReplayStartsThePlayerOnTheMarkedRange) {
  T_FftParams& fft = UConfig.Fft[0].Params[0];
  // With 2 here instead of 0 the replay is expected to start without a question, so no answer is
  // arranged.
  fft.NeedPhaseInfo = 2;
  fft.WindowFunc = 2;
  fft.NrOfSamples = 2048;
  UConfig.Display[0].AutoScrollSpeed = 1;
  UConfig.Display[0].AutoScrollOverlap = 1;
  UConfig.SpectrumPlayer.Options = 0x1;
  // A gain other than 0 shows that the setting is carried over to the player.
  UConfig.SpectrumPlayer.Gain_dB = -6;
  ASSERT_TRUE(form->PM_MarkerFrame_ReplayClick());
  // The marker frame gives way to the replay frame, which takes over its range: the upper
  // frequency is still 1300.
  EXPECT_EQ(SpecDispState.MarkerFrame.iVisible, 0);
  EXPECT_EQ(form->ReplayFrame.iVisible, 1);
  EXPECT_EQ(form->ReplayFrame.dblEnd[1], 1300);
  EXPECT_EQ(SpectrumPlayer.GetFftSize(), 2048);
  EXPECT_DOUBLE_EQ(SpectrumPlayer.GetOutputGain_dB(), -6);
  EXPECT_DOUBLE_EQ(SpectrumPlayer.GetStartTime(), 1.7e9);
  EXPECT_DOUBLE_EQ(SpectrumPlayer.GetEndTime(), 1.7e9 + 4);
  EXPECT_EQ(UConfig.SoundThread.StartSoundOutput, 1) << "the output is opened for the replay";
}

}  // namespace
