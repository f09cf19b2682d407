// The monitor scope's trace, grid and clipping colour drawn off-screen, its window, and its
// sample slot between a writer thread and the GUI thread.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "analyser/audio/engine/monitor_slots.h"
#include "analyser/common/widgets/widget_test_support.h"
#include "analyser/plots/scopes/monitor_scope.h"
#include "analyser/plots/scopes/monitor_scope_drawing.h"
#include "analyser/settings/shell_values.h"
#include "analyser/settings/user_config.h"
#include "analyser/settings/window_placement.h"

namespace {

uint32_t PixelAt(const T_Bitmap& image, int x, int y) {
  const QRgb p = image.pixel(x, y);
  return static_cast<uint32_t>(qRed(p) | (qGreen(p) << 8) | (qBlue(p) << 16));
}

std::vector<float> Sine(int n, double amplitude, double cycles) {
  std::vector<float> s(n);
  for (int i = 0; i < n; ++i)
    s[i] = static_cast<float>(amplitude * std::sin(2 * M_PI * cycles * i / n));
  return s;
}

TEST(MonitorScopeDrawing, FourHundredPixelsAt48kHzShowOneMillisecondPerDivision) {
  EnsureWidgetApplication();
  T_Bitmap bitmap(400, 200, BITMAP_FORMAT);
  T_MonitorTrace trace;
  trace.grid = true;
  std::vector<float> quiet(1024, 0.0f);
  std::string info;
  MonitorScope_Draw(&bitmap, trace, quiet.data(), 48000, 1.0, 1024, &info);
  EXPECT_EQ(info, "1 ms/div");
  for (int x = 0; x < 400; ++x) {
    const bool line = x % 48 == 0;
    EXPECT_EQ(PixelAt(bitmap, x, 5) == trace.gridColour, line) << x;
  }
  for (int k = 0; k <= 10; ++k) EXPECT_EQ(PixelAt(bitmap, 7, k * 199 / 10), trace.gridColour) << k;
  trace.grid = false;
  MonitorScope_Draw(&bitmap, trace, quiet.data(), 48000, 1.0, 1024, &info);
  EXPECT_EQ(info, "");
}

TEST(MonitorScopeDrawing, TheTraceTurnsToTheClippedColourPastSevenTenthsOfFullScale) {
  EnsureWidgetApplication();
  T_Bitmap bitmap(400, 200, BITMAP_FORMAT);
  T_MonitorTrace trace;
  std::vector<float> s = Sine(1024, 0.5, 8);
  s[200] = 0.8f;  // the first sample beyond 0.707 of full scale
  std::string info;
  MonitorScope_Draw(&bitmap, trace, s.data(), 48000, 1.0, 1024, &info);
  SavePicture(bitmap, "monitor_clipped");
  int curveBefore = 0, clippedBefore = 0, curveAfter = 0, clippedAfter = 0;
  for (int x = 0; x < 399; ++x) {
    for (int y = 0; y < 200; ++y) {
      const uint32_t c = PixelAt(bitmap, x, y);
      (x < 199 ? (c == trace.curve ? curveBefore : clippedBefore)
               : (c == trace.curve ? curveAfter : clippedAfter)) +=
          c == trace.curve || c == trace.clipped;
    }
  }
  EXPECT_GT(curveBefore, 150);
  EXPECT_EQ(clippedBefore, 0);
  EXPECT_EQ(curveAfter, 0);
  EXPECT_GT(clippedAfter, 150);
  // The curve sits where mid - mid x sample puts it.
  EXPECT_EQ(PixelAt(bitmap, 0, 100), trace.curve);
}

TEST(MonitorScopeDrawing, TriggerStartsAtTheRisingMeanCrossingAndNeverBeforeTheSlot) {
  std::vector<float> s = Sine(1024, 0.5, 4);
  for (float& v : s) v = -v;  // falls first: the rising crossing lies half a cycle in
  const int first = MonitorScope_FirstSample(s.data(), 1024, 400, 0.0, true);
  EXPECT_NEAR(first, 128, 1);
  EXPECT_LT(s[first - 1], 0.0f);
  EXPECT_GE(s[first], 0.0f);
  std::vector<float> flat(1024, 0.25f);
  EXPECT_EQ(MonitorScope_FirstSample(flat.data(), 1024, 400, 0.5, true), 1024 - 399);
  EXPECT_EQ(MonitorScope_FirstSample(flat.data(), 1024, 1200, 0.5, true), 0);
  EXPECT_EQ(MonitorScope_FirstSample(s.data(), 1024, 400, 0.0, false), 0);
  // An image wider than the samples, with the trigger on, reads nothing before or after them.
  EnsureWidgetApplication();
  T_Bitmap wide(1200, 150, BITMAP_FORMAT);
  T_MonitorTrace trace;
  trace.trigger = true;
  trace.grid = true;
  std::string info;
  MonitorScope_Draw(&wide, trace, flat.data(), 48000, 1.0, 1024, &info);
  EXPECT_EQ(wide.width(), 1200);
}

TEST(MonitorScopeWindow, EqualBackgroundAndCurveColoursFallBackAndTheCaptionNamesTheTap) {
  EnsureWidgetApplication();
  T_MonitorScopesConfig& m = UConfig.MonitorScopes;
  m.BackgndColor[0] = m.CurveColor[0] = 0x123456;
  m.YMagnify[0] = m.XMagnify[0] = 1;
  m.Options[0] = 1;
  UConfig.Circuit.InputMonitorSource = 1;
  TMonitorScope scope(0);
  scope.resize(430, 260);
  scope.LoadSettings(0);
  EXPECT_EQ(m.BackgndColor[0], 0);
  EXPECT_EQ(m.CurveColor[0], 0x00FF00);
  scope.show();
  std::vector<float> s = Sine(1024, 0.3, 10);
  scope.UpdateDisplay(scope.Bitmap(), s.data(), 48000, 1.0, 1024);
  EXPECT_TRUE(scope.windowTitle().startsWith("Input Monitor ["));
  EXPECT_EQ(scope.InfoText(), "1 ms/div");
  EXPECT_EQ(scope.Bitmap()->width(), 430);
}

// The sound thread fills the slot block after block while the GUI thread shows and frees it:
// the GUI never sees a slot that mixes two blocks.
TEST(MonitorSlotThreads, AFilledSlotIsNeverRewrittenWhileShown) {
  MonitorSlot_Release(1);
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    std::vector<float> block(1024);
    T_ChunkInfo info;
    ChunkInfo_Init(&info);
    info.NrSamplePoints = 1024;
    info.FullScaleValue = 1.0;
    info.PrecSamplingRate = 48000;
    for (int n = 1; !stop.load(); ++n) {
      std::fill(block.begin(), block.end(), static_cast<float>(n));
      MonitorSlot_Fill(1, block.data(), &info);
    }
  });
  int shown = 0, torn = 0;
  // Until 500 slots were shown (at most 20 s on a loaded machine).
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (shown < 500 && std::chrono::steady_clock::now() < deadline) {
    const T_MonitorSlot* slot = MonitorSlot_Filled(1);
    if (slot == nullptr) continue;
    for (int k = 1; k < MONITOR_SLOT_SAMPLES; ++k) torn += slot->samples[k] != slot->samples[0];
    EXPECT_EQ(slot->sampleRate, 48000.0f);
    ++shown;
    MonitorSlot_Release(1);
  }
  stop.store(true);
  writer.join();
  EXPECT_EQ(shown, 500);
  EXPECT_EQ(torn, 0);
}

// A stored stay-on-top style comes back with "Stay on top" checked; the item toggles it and the
// close stores it. The caption names the tap, and the instance from the second one on.
TEST(MonitorScopeWindow, FormStyleComesBackAndTheCaptionNamesTheInstance) {
  EnsureWidgetApplication();
  T_MonitorScopesConfig& m = UConfig.MonitorScopes;
  m.BackgndColor[1] = 0;
  m.CurveColor[1] = 0x00FF00;
  m.GridColor[1] = 0x808080;
  m.YMagnify[1] = m.XMagnify[1] = 1;
  UConfig.Circuit.OutputMonitorSource = 3;
  struct Case {
    int stored;
    bool onTop;
    int instance;
    const char* suffix;
  };
  const Case cases[] = {{FORM_STYLE_STAY_ON_TOP, true, 0, "]"},
                        {FORM_STYLE_NORMAL, false, 2, "] [3]"},
                        {CFG_NOT_SET, false, 1, "] [2]"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    m.Placement[1] = {100, 180, 430, 260, 1, c.stored};
    InstanceNumber = c.instance;
    TMonitorScope scope(1);
    scope.LoadSettings(1);
    scope.show();
    EXPECT_EQ(scope.windowFlags().testFlag(Qt::WindowStaysOnTopHint), c.onTop);
    QAction* stayOnTop = scope.Popup()->actions()[0];
    EXPECT_EQ(stayOnTop->text(), "Stay on top");
    EXPECT_EQ(stayOnTop->isChecked(), c.onTop);
    std::vector<float> s = Sine(1024, 0.3, 10);
    scope.UpdateDisplay(scope.Bitmap(), s.data(), 48000, 1.0, 1024);
    const QString title = scope.windowTitle();
    EXPECT_TRUE(title.startsWith("Output Monitor [")) << title.toStdString();
    EXPECT_TRUE(title.endsWith(c.suffix)) << title.toStdString();
    EXPECT_EQ(title.count('['), c.instance == 0 ? 1 : 2);
    stayOnTop->trigger();
    EXPECT_TRUE(scope.isVisible()) << "the style change keeps the window shown";
    EXPECT_EQ(scope.windowFlags().testFlag(Qt::WindowStaysOnTopHint), !c.onTop);
    scope.close();
    EXPECT_EQ(m.Placement[1].FormStyle, c.onTop ? FORM_STYLE_NORMAL : FORM_STYLE_STAY_ON_TOP);
    EXPECT_EQ(m.Placement[1].Visible, 0);
  }
  InstanceNumber = 0;
}

}  // namespace
