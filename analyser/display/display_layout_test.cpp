// The layout of the display images by style and orientation, applying it to the form (bitmaps,
// back buffers in the screen's depth, line capacity), the message image, and the restart of an
// analyser's waterfall history.
#include <gtest/gtest.h>

#include <vector>

#include "analyser/common/test_gui_app.h"
#include "analyser/display/display_layout.h"
#include "analyser/display/display_peers.h"
#include "analyser/display/display_state.h"
#include "analyser/display/display_test_support.h"
#include "analyser/display/freq_scale_size.h"
#include "analyser/settings/user_config.h"
#include "analyser/spectrum/spectrum_buffer.h"

namespace {

// One row of the layout table. The rectangles of hidden areas are checked as well, because the
// layout gives them a place too.
struct T_LayoutCase {
  const char* name;
  int style, orient, graphArea, scaleSize, width, height;
  QRect graph, scale, waterfall;  // left, top, width, height
  bool graphVisible, scaleVisible, waterfallVisible;
};

class DisplayLayout : public ::testing::Test {
 protected:
  // The reset comes before the scale size is set, so that each test begins with 33 whatever the
  // reset leaves there.
  void SetUp() override {
    EnsureGuiApplication();
    ResetDisplayTestState();
    SpecDispState.iFreqScaleSize = 33;
  }
  // The scale size is global and the layout cases change it; putting it back keeps later tests
  // independent of the order they run in.
  void TearDown() override { SpecDispState.iFreqScaleSize = 33; }
  T_DisplayForm form_;
};

TEST_F(DisplayLayout, ImagesByStyleAndOrientation) {
  // The limits, traced: a graph area of 1000 in 300 rows becomes 280, the scale follows at 281 and
  // the waterfall at 314, where 300 - 280 - 33 - 2 = -15 is raised to 8 rows. A scale of 5 becomes
  // 20, leaving 600 - 20 - 2 = 578 rows of waterfall. A scale of 500 becomes 200, leaving 600 -
  // 200 - 1 = 399 rows of graph.
  const T_LayoutCase cases[] = {
      {"style 1, normal",
       1,
       0,
       200,
       33,
       800,
       600,
       {1, 1, 798, 200},
       {1, 201, 798, 33},
       {1, 234, 798, 365},
       true,
       true,
       true},
      {"graph area beyond the panel",
       2,
       0,
       1000,
       33,
       800,
       300,
       {1, 1, 798, 280},
       {1, 281, 798, 33},
       {1, 314, 798, 8},
       true,
       true,
       true},
      {"scale of 5 pixels",
       0,
       0,
       200,
       5,
       800,
       600,
       {1, 0, 798, 2},
       {1, 1, 798, 20},
       {1, 21, 798, 578},
       false,
       true,
       true},
      {"scale of 500 pixels",
       3,
       0,
       200,
       500,
       800,
       600,
       {1, 1, 798, 399},
       {1, 400, 798, 200},
       {1, 598, 798, 2},
       true,
       true,
       false},
      {"style 1 sideways",
       1,
       1,
       150,
       40,
       800,
       600,
       {1, 1, 150, 598},
       {151, 1, 40, 598},
       {191, 1, 608, 598},
       true,
       true,
       true},
      {"style 2 sideways",
       2,
       1,
       150,
       40,
       800,
       600,
       {649, 1, 150, 598},
       {609, 1, 40, 598},
       {1, 1, 608, 598},
       true,
       true,
       true},
      {"style 3 sideways",
       3,
       1,
       150,
       40,
       800,
       600,
       {41, 1, 758, 598},
       {1, 1, 40, 598},
       {0, 1, 2, 598},
       true,
       true,
       false},
      {"waterfall only, sideways",
       0,
       1,
       150,
       40,
       800,
       600,
       {798, 1, 2, 598},
       {759, 1, 40, 598},
       {1, 1, 758, 598},
       false,
       true,
       true},
  };
  for (const T_LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    T_SpectrumDisplayConfig& cfg = UConfig.Display[0];
    cfg.SpectrumStyleNPos = c.style;
    cfg.SpectrumOrient = c.orient;
    cfg.SpecGraphArea = c.graphArea;
    // Set through the global state, as the layout reads the scale size from there and not from the
    // configuration.
    SpecDispState.iFreqScaleSize = c.scaleSize;
    T_DisplayLayout d;
    EXPECT_EQ(ComputeDisplayLayout(&cfg, c.width, c.height, &d), 1);
    EXPECT_EQ(QRect(d.GraphLeft, d.GraphTop, d.GraphWidth, d.GraphHeight), c.graph);
    EXPECT_EQ(QRect(d.ScaleLeft, d.ScaleTop, d.ScaleWidth, d.ScaleHeight), c.scale);
    EXPECT_EQ(QRect(d.WaterfallLeft, d.WaterfallTop, d.WaterfallWidth, d.WaterfallHeight),
              c.waterfall);
    EXPECT_EQ(d.GraphVisible != 0, c.graphVisible);
    EXPECT_EQ(d.ScaleVisible != 0, c.scaleVisible);
    EXPECT_EQ(d.WaterfallVisible != 0, c.waterfallVisible);
  }
  // The 3D view may hide the scale: it then takes no room.
  T_SpectrumDisplayConfig& cfg = UConfig.Display[0];
  // The scale size is still 40 from the last case, so the 0 expected below comes from the option
  // alone. The waterfall then starts at row 1 with 600 - 0 - 2 = 598 rows.
  cfg.SpectrumStyleNPos = 4;
  cfg.SpectrumOrient = 0;
  cfg.TDDisplayOptions = 0x10;
  T_DisplayLayout d;
  ComputeDisplayLayout(&cfg, 800, 600, &d);
  EXPECT_FALSE(d.ScaleVisible);
  EXPECT_EQ(d.ScaleSize, 0);
  EXPECT_EQ(QRect(d.WaterfallLeft, d.WaterfallTop, d.WaterfallWidth, d.WaterfallHeight),
            QRect(1, 1, 798, 598));
}

TEST_F(DisplayLayout, ArrangingSizesTheBitmapsAndLineCapacity) {
  T_SpectrumDisplayConfig& cfg = UConfig.Display[0];
  cfg.SpectrumStyleNPos = 1;
  cfg.SpecGraphArea = 200;
  cfg.SpectrumBgColor = 0x102030;
  cfg.FreqscaleFgColor = 0x405060;
  cfg.WaterBadColor = 0x708090;
  cfg.WaterLineWidth = 2;
  // One side below 16 is enough to stop the arrangement, although the height of 400 would do.
  form_.GrpSpectraWidth = 10;  // too narrow: nothing happens
  form_.GrpSpectraHeight = 400;
  ArrangeDisplayImages(&form_, ARRANGE_CLEAR_WATERFALL);
  EXPECT_TRUE(form_.Img_Waterfall.Bitmap.isNull());
  EXPECT_FALSE(form_.fScaleOutdated);

  form_.GrpSpectraWidth = 800;
  form_.GrpSpectraHeight = 600;
  // A request is pending beforehand, so that the check for 0 further down shows it was cleared.
  form_.iArrangeRequest = ARRANGE_RESIZE;
  for (T_Bitmap& buffer : form_.WaterfallBackBuffers) buffer = T_Bitmap(8, 8, BITMAP_FORMAT);
  ArrangeDisplayImages(&form_, ARRANGE_CLEAR_WATERFALL);
  EXPECT_EQ(form_.Img_SpectrumPlot.Rect, QRect(1, 1, 798, 200));
  EXPECT_EQ(form_.Img_SpectrumPlot.Bitmap.size(), QSize(798, 200));
  // Configured colours carry red in the lowest byte: 0x102030 is red 0x30, green 0x20, blue 0x10.
  EXPECT_EQ(form_.Img_SpectrumPlot.Bitmap.pixel(10, 10), qRgb(0x30, 0x20, 0x10));
  EXPECT_EQ(form_.Img_FreqScale1.Bitmap.pixel(10, 10), qRgb(0x60, 0x50, 0x40));
  EXPECT_EQ(form_.Img_Waterfall.Bitmap.size(), QSize(798, 365));
  EXPECT_EQ(form_.Img_Waterfall.Bitmap.pixel(700, 300), qRgb(0x90, 0x80, 0x70));
  EXPECT_EQ(form_.Img_Waterfall.Bitmap.format(), QImage::Format_RGB32);  // the screen's 32 bits
  // The waterfall scrolls in its own bitmap: back buffers left from before are let go.
  for (const T_Bitmap& buffer : form_.WaterfallBackBuffers) EXPECT_TRUE(buffer.isNull());
  // The odd row left over by the division holds no line.
  EXPECT_EQ(SpecDispState.Analysers[0].iLineCapacity, 182);  // 365 rows / 2
  EXPECT_EQ(SpecDispState.Analysers[0].iCurrentLine, 0);
  EXPECT_EQ(SpecDispState.iWaterfallHeight, 365);
  EXPECT_EQ(form_.iArrangeRequest, 0);
  EXPECT_TRUE(form_.fScaleOutdated);

  // A larger panel keeps the waterfall's picture.
  form_.Img_Waterfall.Bitmap.setPixel(5, 5, qRgb(1, 2, 3));
  // 700 - 200 - 33 - 2 = 465 rows now, so 232 lines of 2 pixels. Without the clear flag the pixel
  // set above must stay at the same coordinates.
  form_.GrpSpectraHeight = 700;
  ArrangeDisplayImages(&form_, 0);
  EXPECT_EQ(form_.Img_Waterfall.Bitmap.pixel(5, 5), qRgb(1, 2, 3));
  EXPECT_EQ(SpecDispState.Analysers[0].iLineCapacity, 232);
}

TEST_F(DisplayLayout, AMessageIsWrittenInTheMiddleOfAWhiteImage) {
  T_DisplayImage image;
  image.Rect = QRect(0, 0, 300, 60);
  ShowMessageInImage(&image, "No input");
  ASSERT_EQ(image.Bitmap.size(), QSize(300, 60));
  // The bounds start at the opposite edges, so the first dark pixel sets both of them.
  int dark = 0, left = 300, right = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 300; ++x)
      if (qGray(image.Bitmap.pixel(x, y)) < 128) {
        ++dark;
        left = std::min(left, x);
        right = std::max(right, x);
      }
  // Needed before the centre check: with no dark pixel the starting bounds 300 and 0 would average
  // to 150 and pass it.
  EXPECT_GT(dark, 20);
  // The tolerance allows for the inked pixels not filling the measured text width evenly.
  EXPECT_NEAR((left + right) / 2.0, 150, 4);
  EXPECT_EQ(image.Bitmap.pixel(2, 2), qRgb(255, 255, 255));
}

TEST_F(DisplayLayout, RestartingTheHistoryStartsFromTheNewestSpectrum) {
  CSpectrumBuffer buffer;
  ASSERT_EQ(buffer.Allocate(8 << 20, nullptr, SPEC_DT_FLOAT_ARRAY, 16, 0, 0), 1);
  T_SPECTRUM* spectrum = MakeValueSpectrum(std::vector<float>(16, -1.0f), 10);
  // Five spectra get the indices 0 to 4, hence the newest index 4 expected below.
  for (int i = 0; i < 5; ++i) buffer.AddSpectrum(spectrum);
  DeleteSpectrum(&spectrum);
  // The global pointer refers to a local buffer and has to be cleared before the test returns. The
  // checks after this line are EXPECTs, which do not leave the test early, so the last line is
  // reached.
  SPECDISP_Peers.SpectrumBuffer = &buffer;
  UConfig.Display[0].WaterScrollInterval = 0.25;
  T_AnalyserDisplayState& state = SpecDispState.Analysers[0];
  state.iTriggerState = 2;
  // The same start value everywhere tells the offsets that are reset from those left alone: 0 to 3
  // turn into 1e300, number 4 keeps its 3.
  for (double& offset : SpecDispState.VisualAgcOffsets) offset = 3;
  ResetDisplayHistory(&state);
  EXPECT_EQ(state.iTriggerState, 0);
  EXPECT_EQ(state.iRedrawLine, 0);
  EXPECT_EQ(state.llRedrawNewestIndex, 4);
  EXPECT_EQ(state.dblSecondsPerLine, 0.25);
  EXPECT_EQ(state.dblPendingMarkTimes[0], -1);
  for (int part = 0; part < 4; ++part) EXPECT_EQ(SpecDispState.VisualAgcOffsets[part], 1e300);
  EXPECT_EQ(SpecDispState.VisualAgcOffsets[4], 3);
  // The suppressed request goes first, while the flag is still false; after the real one it could
  // no longer show that it does nothing.
  RequestDisplayRedraw(1);
  EXPECT_FALSE(SpecDispState.fDisplaysOutdated);
  RequestDisplayRedraw(0);
  EXPECT_TRUE(SpecDispState.fDisplaysOutdated);
  SPECDISP_Peers.SpectrumBuffer = nullptr;
}

}  // namespace
