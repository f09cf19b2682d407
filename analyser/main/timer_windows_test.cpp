// The main timer serves the windows the program itself makes: the input monitor scope draws
// the samples the sound thread left on every 8th tick, the watch window steps with the clock
// while the sound thread runs, and start-up redraws a visible watch window's plotter.
#include <QApplication>
#include <QKeyEvent>
#include <QWindow>
#include <cmath>

#include <gtest/gtest.h>

#include "analyser/audio/engine/monitor_slots.h"
#include "analyser/main/main_timer_state.h"
#include "analyser/main/main_window_fixture.h"
#include "analyser/main/plot_windows.h"
#include "analyser/main/specmain_peers.h"
#include "analyser/main/window_numbers.h"
#include "analyser/plots/scopes/monitor_scope.h"
#include "analyser/plots/watch/watch_form.h"
#include "analyser/plots/watch/watch_state.h"
#include "analyser/settings/user_config.h"
#include "analyser/signal/chunk_info.h"

namespace {

class TimerWindows : public MainWindowTest {
 protected:
  void SetUp() override {
    startThread_ = UConfig.SoundThread.StartSoundThread;
    UConfig.SoundThread.StartSoundThread = 0;
    MainWindowTest::SetUp();
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    UConfig.SoundThread.StartSoundThread = startThread_;
  }
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) form->Timer1Timer();
  }
  // The sound thread's state as the pass reads it: running.
  static void SoundThreadRuns() {
    SPECMAIN_Peers.SoundThreadExists = [] { return 1; };
    SPECMAIN_Peers.SoundThreadStopIndicator = [] { return 0; };
  }

 private:
  int startThread_ = 0;
};

TEST_F(TimerWindows, TheProgramsMonitorScopeAndWatchWindowAreServed) {
  Ticks(20);
  ASSERT_EQ(form->iStartupCountdown, 0);
  SoundThreadRuns();
  ASSERT_EQ(ShowWindowByNumber(11, 0), 1);
  TMonitorScope* scope = PlotWindows_ExistingMonitor(0);
  ASSERT_NE(scope, nullptr);
  ASSERT_TRUE(scope->isVisible());
  MonitorSlot_Release(0);
  float samples[MONITOR_SLOT_SAMPLES];
  for (int i = 0; i < MONITOR_SLOT_SAMPLES; ++i) samples[i] = 0.5f * std::sin(i * 0.05f);
  T_ChunkInfo ci;
  ChunkInfo_Init(&ci);
  ci.PrecSamplingRate = 48000;
  ci.FullScaleValue = 1.0;
  MonitorSlot_Fill(0, samples, &ci);
  Ticks(8);
  EXPECT_EQ(MonitorSlot_Filled(0), nullptr) << "the scope took its samples";

  ASSERT_EQ(ShowWindowByNumber(4, 0), 1);
  ASSERT_NE(PlotWindows_ExistingWatch(), nullptr);
  Watch.lastStepTime = 0;
  Ticks(1);
  EXPECT_GT(Watch.lastStepTime, 0) << "the watch window stepped";
  PlotWindows_CloseAll();
}

TEST_F(TimerWindows, StartUpRedrawsTheVisibleWatchPlotter) {
  ASSERT_EQ(ShowWindowByNumber(4, 0), 1);
  UConfig.WatchWindow.Visible = 1;  // the restore keeps it open
  Ticks(17);
  ASSERT_EQ(form->iStartupCountdown, 3);
  Watch.redrawNeeded = true;
  Ticks(1);
  ASSERT_EQ(form->iStartupCountdown, 2);
  EXPECT_TRUE(PlotWindows_ExistingWatch()->isVisible());
  EXPECT_FALSE(Watch.redrawNeeded) << "step 2 redrew the plotter";
  PlotWindows_CloseAll();
}

// Esc in the main window gives a borderless watch window its borders back, in either look of
// the main window.
TEST_F(TimerWindows, EscapeInTheMainWindowRestoresTheWatchWindowsBorders) {
  Ticks(20);  // the countdown installs the application's key hook
  ASSERT_EQ(form->iStartupCountdown, 0);
  ASSERT_EQ(ShowWindowByNumber(4, 0), 1);
  TWatchForm* watch = PlotWindows_ExistingWatch();
  watch->ShowBordersAndMenus(false);
  ASSERT_TRUE(watch->windowFlags() & Qt::FramelessWindowHint);
  form->show();
  QApplication::setActiveWindow(form);
  ASSERT_EQ(QApplication::activeWindow(), form);
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(form->windowHandle(), &escape);
  EXPECT_FALSE(watch->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(UConfig.Watch.HideBorderAndMenus, 0);
  PlotWindows_CloseAll();
}

}  // namespace
