// The scope plot's left mouse button without a window: drags on the axes and the rubber band.
#include "analyser/plots/scopes/tds_mouse.h"

#include <gtest/gtest.h>

#include "analyser/plots/plot_descriptor.h"
#include "analyser/plots/scopes/tds_state.h"
#include "analyser/settings/user_config.h"

namespace {

class TdsMouse : public ::testing::Test {
 protected:
  void SetUp() override {
    plot.plotLeft = 50;
    plot.plotRight = 550;  // 500 samples on the screen at 100 %
    plot.plotTop[0] = 10;
    plot.plotBottom[0] = 310;  // 300 pixels high: quarters of 75
    T_TDScopeConfig& c = UConfig.TDScope;
    c.HorzScalePercent = 100;
    c.DispZoomedStart = 0;
    for (T_TDScopeChannel& ch : c.Channels) {
      ch.AmplMin = -100;
      ch.AmplMax = 100;
    }
    TDS.displaySize = 2000;
  }
  T_Plot plot{};
  T_TdsMouse mouse;
};

// A drag on a Y axis moves that channel's range by the dragged share of the plot height times
// the span at the press: the upper quarter moves the maximum, the lower one the minimum, the
// middle both.
TEST_F(TdsMouse, AYAxisDragShiftsItsChannelsRangeByTheDraggedShareOfTheSpan) {
  struct Case {
    int x, y0, dy, page;
    double min1, max1, min2, max2;
  };
  const Case cases[] = {
      {20, 30, 75, 0, -100, 150, -100, 100},   // left, upper quarter: channel 1's maximum
      {20, 160, -30, 0, -120, 80, -100, 100},  // left, middle: both limits of channel 1
      {20, 300, 150, 0, 0, 100, -100, 100},    // left, lower quarter: channel 1's minimum
      {580, 160, 30, 1, -100, 100, -80, 120},  // right: channel 2
      {580, 20, -150, 1, -100, 100, -100, 0},  // right, upper quarter
  };
  for (const Case& c : cases) {
    SetUp();
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y0);
    TDS_MouseDown(&mouse, &plot, c.x, c.y0);
    TDS_MouseMove(&mouse, &plot, c.x, c.y0 + c.dy / 2);  // steps count from the press
    const T_TdsMouseResult r = TDS_MouseUp(&mouse, &plot, c.x, c.y0 + c.dy);
    EXPECT_TRUE(r.redraw);
    EXPECT_EQ(r.channelPage, c.page);
    EXPECT_FALSE(r.openZoomMenu);
    const T_TDScopeConfig& s = UConfig.TDScope;
    EXPECT_DOUBLE_EQ(s.Channels[0].AmplMin, c.min1);
    EXPECT_DOUBLE_EQ(s.Channels[0].AmplMax, c.max1);
    EXPECT_DOUBLE_EQ(s.Channels[1].AmplMin, c.min2);
    EXPECT_DOUBLE_EQ(s.Channels[1].AmplMax, c.max2);
  }
}

// A drag on the time axis scrolls by the dragged pixels in samples, within the buffer.
TEST_F(TdsMouse, ATimeAxisDragScrollsWithinTheBuffer) {
  UConfig.TDScope.HorzScalePercent = 50;  // two samples a pixel: 1000 on the screen
  UConfig.TDScope.DispZoomedStart = 300;
  TDS_MouseDown(&mouse, &plot, 300, 330);
  EXPECT_TRUE(TDS_MouseMove(&mouse, &plot, 200, 330).redraw);
  EXPECT_EQ(UConfig.TDScope.DispZoomedStart, 500);
  TDS_MouseMove(&mouse, &plot, 500, 330);
  EXPECT_EQ(UConfig.TDScope.DispZoomedStart, 0);
  TDS_MouseMove(&mouse, &plot, -400, 330);
  EXPECT_EQ(UConfig.TDScope.DispZoomedStart, 1000) << "the last screen of the buffer";
  EXPECT_FALSE(TDS_MouseMove(&mouse, &plot, -500, 330).redraw);
  const T_TdsMouseResult r = TDS_MouseUp(&mouse, &plot, -500, 330);
  EXPECT_EQ(r.channelPage, -1);
  EXPECT_FALSE(r.openZoomMenu);
  EXPECT_FALSE(TDS_MouseMove(&mouse, &plot, 300, 330).redraw) << "the button is up";
  EXPECT_EQ(UConfig.TDScope.DispZoomedStart, 1000);
}

// Inside the plot a drag draws the band (whichever way it goes); the release limits it to the
// plot and asks for the zoom popup, whose zoom in zooms into the band and hides it.
TEST_F(TdsMouse, ADragInsideDrawsTheBandThatZoomInZoomsInto) {
  TDS_MouseDown(&mouse, &plot, 400, 200);
  TDS_MouseMove(&mouse, &plot, 150, 50);
  EXPECT_TRUE(mouse.band.visible);
  EXPECT_EQ(mouse.band.left, 150);
  EXPECT_EQ(mouse.band.right, 400);
  EXPECT_EQ(mouse.band.top, 50);
  EXPECT_EQ(mouse.band.bottom, 200);
  T_TdsMouseResult r = TDS_MouseUp(&mouse, &plot, 150, -20);
  EXPECT_TRUE(r.openZoomMenu);
  EXPECT_FALSE(r.redraw);
  EXPECT_EQ(mouse.band.top, 10) << "limited to the plot";
  TDS_ZoomIntoBand(&mouse, &plot);
  EXPECT_DOUBLE_EQ(UConfig.TDScope.HorzScalePercent, 200);  // 500 / 250 pixels
  EXPECT_EQ(UConfig.TDScope.DispZoomedStart, 100);          // the band's left edge
  EXPECT_FALSE(mouse.band.visible);

  // A band of zero width zooms by 2 from the plot's left edge.
  TDS_MouseDown(&mouse, &plot, 300, 40);
  TDS_MouseMove(&mouse, &plot, 300, 250);
  r = TDS_MouseUp(&mouse, &plot, 300, 250);
  EXPECT_TRUE(r.openZoomMenu);
  TDS_ZoomIntoBand(&mouse, &plot);
  EXPECT_DOUBLE_EQ(UConfig.TDScope.HorzScalePercent, 400);
  EXPECT_EQ(UConfig.TDScope.DispZoomedStart, 100);
}

// A click without a move leaves no band and opens nothing; a press below the plot but beside
// the time axis does nothing; a new press inside hides an old band.
TEST_F(TdsMouse, AClickOrAPressOutsideTheAreasChangesNothing) {
  TDS_MouseDown(&mouse, &plot, 200, 100);
  EXPECT_FALSE(TDS_MouseUp(&mouse, &plot, 200, 100).openZoomMenu);
  EXPECT_FALSE(mouse.band.visible);
  TDS_MouseDown(&mouse, &plot, 20, 330);
  const T_TdsMouseResult r = TDS_MouseUp(&mouse, &plot, 120, 400);
  EXPECT_FALSE(r.redraw);
  EXPECT_FALSE(r.openZoomMenu);
  EXPECT_EQ(r.channelPage, -1);
  EXPECT_EQ(UConfig.TDScope.DispZoomedStart, 0);
  EXPECT_DOUBLE_EQ(UConfig.TDScope.Channels[0].AmplMax, 100);
  TDS_MouseDown(&mouse, &plot, 200, 100);
  TDS_MouseUp(&mouse, &plot, 260, 160);
  ASSERT_TRUE(mouse.band.visible);
  TDS_MouseDown(&mouse, &plot, 300, 100);
  EXPECT_FALSE(mouse.band.visible);
}

}  // namespace
