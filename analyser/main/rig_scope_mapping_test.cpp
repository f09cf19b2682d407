// A display channel of the off-screen main window that shows the radio's band scope takes its
// frequency range and point count from the rig control's newest sweep, shifted by the CW pitch.
#include <gtest/gtest.h>

#include <mutex>

#include "analyser/display/channel_scope_mapping.h"
#include "analyser/display/display_state.h"
#include "analyser/main/main_window_fixture.h"
#include "analyser/receivers/rig/rig_control.h"
#include "analyser/receivers/rig/rig_test_support.h"
#include "analyser/settings/user_config.h"

namespace {

constexpr int kBandScope = 1;  // SpectrumSource: the radio's band scope

class RigScopeMapping : public MainWindowTest {
 protected:
  RigScopeMapping() { showWindow = false; }
  void TearDown() override {
    ResetCapturingRig();
    MainWindowTest::TearDown();
  }
  // A completed sweep of 475 points 100 Hz apart, centred on 7.1 MHz, as the CI-V decoder
  // leaves it in the ring.
  static void PutSweep() {
    std::lock_guard<std::recursive_mutex> guard(RigControl_Lock());
    T_RigScopeSweep& s = RigControl.sweeps[0];
    s.points = 475;
    s.binWidth = 100;
    s.centreFrequency = 7.1e6;
    s.startFrequency = s.centreFrequency - 0.5 * 474 * 100;
    RigControl.sweepsCompleted = 1;
    RigControl.sweepsWrapped = 0;
    RigControl.sweepIndex = 1;
  }
};

TEST_F(RigScopeMapping, TheScopeChannelTakesTheNewestSweep) {
  ResetCapturingRig();
  UConfig.Display[0].Channels[1].SpectrumSource = kBandScope;
  PutSweep();
  double scale = 0, offset = 0;
  int points = 0;
  GetChannelScopeMapping(0, 1, &scale, &offset, &points);
  EXPECT_EQ(points, 475);
  EXPECT_DOUBLE_EQ(SpecDispState.ScopeSweepFmin[1], 7.1e6 - 23700);
  EXPECT_DOUBLE_EQ(SpecDispState.ScopeSweepFmax[1], 7.1e6 + 23700);
  EXPECT_DOUBLE_EQ(offset, -7.1e6) << "the sweep's centre goes to 0";
  EXPECT_EQ(scale, 1.0);
  // In CW the radio's pitch moves the scope's frequencies (650 Hz while the pitch is unknown).
  struct {
    int mode, pitch;
    double offset;
  } cases[] = {
      {0x01, 600, -7.1e6 + 600}, {0x11, RIG_UNKNOWN_INT, -7.1e6 + 650}, {0x02, 600, -7.1e6}};
  for (const auto& c : cases) {
    {
      std::lock_guard<std::recursive_mutex> guard(RigControl_Lock());
      RigControl.state.OpMode = c.mode;
      RigControl.state.CW_Pitch = c.pitch;
    }
    GetChannelScopeMapping(0, 1, &scale, &offset, &points);
    EXPECT_DOUBLE_EQ(offset, c.offset) << "mode " << c.mode;
  }
  UConfig.Display[0].Channels[1].SpectrumSource = 0;
  GetChannelScopeMapping(0, 1, &scale, &offset, &points);
  EXPECT_EQ(points, 0) << "another source";
}

}  // namespace
