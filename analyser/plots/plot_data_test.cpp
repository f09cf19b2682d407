// The plot's data: sample arrays, the descriptor's defaults, the point ring, clamping and the
// 1-2-5 steps.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>

#include "analyser/common/tracked_heap.h"
#include "analyser/plots/plot_descriptor.h"
#include "analyser/plots/plot_limits.h"
#include "analyser/plots/plot_point_ring.h"
#include "analyser/plots/plot_sample_array.h"
#include "analyser/plots/plot_steps.h"
#include "analyser/plots/plot_test_support.h"

namespace {

// Resize checks its sizes before it touches the table, so a refusal costs nothing: the 3 x 10
// table and the row written beforehand must still be there after the six refused calls.
TEST(PlotSampleArray, ResizeRefusesSizesOutsideItsLimitsAndKeepsWhatItHeld) {
  CPlotSampleArray array;
  ASSERT_EQ(array.Resize(3, 10), 1);
  const T_PlotRecord record = NumberedRecord(7, 3);
  ASSERT_EQ(array.PutRow(&record, 4, 3), 1);
  struct Case {
    int channels, rows;
  } refused[] = {{101, 10}, {0, 10}, {-1, 10}, {3, 0}, {3, -5}, {3, 1000001}};
  for (const Case& c : refused) {
    EXPECT_EQ(array.Resize(c.channels, c.rows), 0) << c.channels << " x " << c.rows;
    EXPECT_EQ(array.nChannels, 3);
    EXPECT_EQ(array.nRows, 10);
  }
  T_PlotRecord back = NumberedRecord(0, 0);
  // GetRow fills the samples but not the time, so the time is copied by hand before the record is
  // compared with the numbered pattern.
  back.time = record.time;
  ASSERT_EQ(array.GetRow(&back, 4, 3), 1);
  for (int c = 0; c < 3; ++c) EXPECT_TRUE(HoldsNumberedValues(back, 7, c)) << c;
}

TEST(PlotSampleArray, SameSizesKeepTheRowsOtherSizesClearThem) {
  CPlotSampleArray array;
  ASSERT_EQ(array.Resize(2, 5), 1);
  const T_PlotRecord record = NumberedRecord(3, 2);
  array.PutRow(&record, 1, 2);
  // Asking again for 2 x 5 succeeds and leaves row 1 alone; 2 x 6 further down starts a new table,
  // and row 1 reads as empty although it exists in both.
  ASSERT_EQ(array.Resize(2, 5), 1);
  EXPECT_EQ(array.RowTime(1), record.time);
  // Channel 1 of record 3 averages 3 + 1 * 0.25 = 3.25.
  EXPECT_EQ(array.RowSamples(1)[1].avg, 3.25);
  ASSERT_EQ(array.Resize(2, 6), 1);
  EXPECT_EQ(array.RowTime(1), 0.0);
  EXPECT_EQ(array.RowSamples(1)[1].kind, PLOT_SAMPLE_EMPTY);
  EXPECT_EQ(array.RowSamples(1)[1].avg, 0.0);
}

TEST(PlotSampleArray, RowsCopyOnlyTheArraysChannelsAndGetRowLeavesTheTime) {
  CPlotSampleArray array;
  ASSERT_EQ(array.Resize(4, 3), 1);
  const T_PlotRecord full = NumberedRecord(9, 100);
  EXPECT_EQ(array.PutRow(&full, 2, 100), 1);  // n limited to the 4 channels
  // The target starts with another pattern, so copied and untouched channels can be told apart:
  // channel 4 holds 1 + 4 * 0.25 = 2 here, while the source has 9 + 4 * 0.25 = 10.
  T_PlotRecord out = NumberedRecord(1, 100);
  out.time = 42.0;
  EXPECT_EQ(array.GetRow(&out, 2, 100), 1);
  EXPECT_EQ(out.time, 42.0);
  out.time = full.time;
  for (int c = 0; c < 4; ++c) EXPECT_TRUE(HoldsNumberedValues(out, 9, c)) << c;
  out.time = 42.0;
  // Channels beyond the array's keep what the record held.
  EXPECT_EQ(out.samples[4].avg, 1 + 4 * 0.25);
  EXPECT_EQ(array.RowTime(2), full.time);
  // Rows outside the table, no channel to copy, or no table at all.
  EXPECT_EQ(array.PutRow(&full, 3, 4), 0);
  EXPECT_EQ(array.PutRow(&full, -1, 4), 0);
  EXPECT_EQ(array.GetRow(&out, 0, 0), 0);
  array.FreeBuffers();
  EXPECT_EQ(array.nChannels, 0);
  EXPECT_EQ(array.GetRow(&out, 0, 1), 0);
  EXPECT_EQ(array.RowSamples(0), nullptr);
}

TEST(PlotSampleArray, BlocksAreTrackedAndTheirTagsNamed) {
  const int before = UTL_GetAllocatedBlockCount();
  {
    CPlotSampleArray array;
    // 1000 rows of 100 channels take two blocks in all, not one per row or channel, and the
    // array's destructor must give both back at the end of the scope.
    ASSERT_EQ(array.Resize(100, 1000), 1);
    EXPECT_EQ(UTL_GetAllocatedBlockCount(), before + 2);
    // 16 bytes for each of 1000 rows and 32 for each of 100000 samples make 3216000 bytes; other
    // tracked blocks may add to that, hence "at least".
    EXPECT_GE(UTL_GetAllocatedBytes(), 1000 * 16 + 100 * 1000 * 32);
  }
  EXPECT_EQ(UTL_GetAllocatedBlockCount(), before);
}

TEST(PlotSampleArray, TheLargestTableIsRefusedCleanlyByTheTrackedHeap) {
  // 100 channels of 1,000,000 rows take 3.2 GB, beyond the int sizes of the tracked heap: the
  // array is left empty and can be sized again.
  CPlotSampleArray array;
  ASSERT_EQ(array.Resize(2, 2), 1);
  // These sizes are within the limits, so the refusal comes from the allocation, when the 2 x 2
  // table has already gone. This differs from a size outside the limits, which leaves the old
  // table in place.
  EXPECT_EQ(array.Resize(100, 1000000), 0);
  EXPECT_EQ(array.nChannels, 0);
  EXPECT_EQ(array.nRows, 0);
  EXPECT_EQ(array.RowSamples(0), nullptr);
  EXPECT_EQ(array.Resize(100, 10000), 1);
}

TEST(PlotDescriptor, DefaultsNameColourAndScaleEveryChannel) {
  auto plot = std::make_unique<T_Plot>();
  // make_unique hands out a zeroed descriptor, which would hide a field that is never cleared, so
  // it is filled with a nonzero pattern first; the check of lastX[0] depends on this.
  std::memset(plot.get(), 0x5A, sizeof *plot);
  Plot_SetDefaults(plot.get(), nullptr, -1);
  EXPECT_EQ(plot->nChannels, 6);
  EXPECT_EQ(plot->firstChannelOfDiagram2, 50);
  for (int i = 0; i < PLOT_MAX_CHANNELS; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "Chn%d", i);
    EXPECT_STREQ(plot->names[i], name);
    EXPECT_STREQ(plot->formats[i], "###0.0##");
    EXPECT_EQ(plot->channels[i].show, 7);
    EXPECT_EQ(plot->channels[i].lineStyle, 2);
    EXPECT_EQ(plot->channels[i].rangeMin, -100.0);
    EXPECT_EQ(plot->channels[i].rangeMax, 100.0);
    EXPECT_EQ(plot->channels[i].colour, Plot_DefaultChannelColour(i));
  }
  EXPECT_EQ(plot->channels[0].colour, 0x0000FFu);
  EXPECT_EQ(plot->channels[28].colour, 0xFF3FFFu);
  // The palette has 29 entries, so channels 29 and 58 come round to entry 0 again.
  EXPECT_EQ(plot->channels[29].colour, plot->channels[0].colour);
  EXPECT_EQ(plot->channels[58].colour, plot->channels[0].colour);
  EXPECT_EQ(plot->legendPosition, 4);
  EXPECT_EQ(plot->legendStyle, 1);
  EXPECT_STREQ(plot->majorMarkerIntervalText, "15*60");
  EXPECT_EQ(plot->majorMarkerInterval, 900.0);
  EXPECT_EQ(plot->minorMarkerInterval, 60.0);
  EXPECT_EQ(plot->textColour, 0xCFCFCFu);
  EXPECT_EQ(plot->markerColour, 0xAFAFAFu);
  EXPECT_STREQ(plot->legendFontName, "Arial");
  EXPECT_EQ(plot->legendFontSize, 9);
  EXPECT_EQ(plot->restart, 1);
  EXPECT_EQ(plot->lastX[0], 0);
  for (int a = 0; a < PLOT_AXIS_KINDS; ++a) {
    EXPECT_EQ(plot->axes[a].kind, a);
    // Axes without a scale still count as visible: what hides them is the link of -1 checked
    // below, not this flag.
    EXPECT_EQ(plot->axes[a].visible, 1);
    EXPECT_STREQ(plot->axes[a].fontName, "Arial");
    EXPECT_EQ(plot->axes[a].fontSize, 8);
    EXPECT_EQ(plot->axes[a].rect.right, 1);
    EXPECT_EQ(plot->axes[a].channelLink, a == 0 ? 0 : -1);
    EXPECT_STREQ(plot->axes[a].numberFormat, "##0.#####");
    EXPECT_EQ(plot->axes[a].tickSpacing, 20);
  }
  Plot_SetDefaults(plot.get(), "Courier New", 11);
  EXPECT_STREQ(plot->axes[5].fontName, "Courier New");
  EXPECT_EQ(plot->axes[5].fontSize, 11);
}

// Four slots hold at most three waiting points, because a fourth would bring head back onto tail
// and the ring would read as empty.
TEST(PlotPointRing, CountsWaitingPointsAndGivesUpTheOldestWhenFull) {
  EXPECT_EQ(PlotPointRing_Alloc(nullptr, 4), 0);
  EXPECT_EQ(PlotPointRing_Count(nullptr), 0);
  T_PlotPointRing ring{};
  ASSERT_EQ(PlotPointRing_Alloc(&ring, 4), 1);
  EXPECT_EQ(ring.size, 4);
  EXPECT_EQ(PlotPointRing_Count(&ring), 0);
  for (int i = 0; i < 3; ++i) PlotPointRing_Put(&ring, i, 10 * i);
  EXPECT_EQ(PlotPointRing_Count(&ring), 3);
  PlotPointRing_Put(&ring, 3, 30);  // full: point 0 gives way
  EXPECT_EQ(PlotPointRing_Count(&ring), 3);
  EXPECT_EQ(ring.points[ring.tail].x, 1);
  ring.tail = 3;
  ring.head = 1;
  EXPECT_EQ(PlotPointRing_Count(&ring), 2);  // head - tail + size
  PlotPointRing_Free(&ring);
  EXPECT_EQ(ring.points, nullptr);
  EXPECT_EQ(ring.size, 0);
  EXPECT_EQ(PlotPointRing_Alloc(&ring, 0), 0);
  EXPECT_EQ(ring.size, 0);
}

TEST(PlotLimits, MaximumWinsAndNotANumberBecomesTheMinimum) {
  struct Case {
    // The last two cases have min above max. 5 and -7 are both below the minimum of 10, yet the
    // result is 0, because the maximum has the last word.
    int value, min, max, expected;
  } ints[] = {{5, 0, 10, 5}, {-3, 0, 10, 0}, {12, 0, 10, 10}, {5, 10, 0, 0}, {-7, 10, 0, 0}};
  for (const Case& c : ints) {
    int v = c.value;
    LimitInt(&v, c.min, c.max);
    EXPECT_EQ(v, c.expected) << c.value << " in " << c.min << " .. " << c.max;
  }
  double d = std::numeric_limits<double>::quiet_NaN();
  // Each ordered comparison with a NaN is false, so a plain pair of range tests would let it
  // through; the result has to be the minimum.
  LimitDouble(&d, -1.0, 1.0);
  EXPECT_EQ(d, -1.0);
  d = 7.5;
  LimitDouble(&d, 10.0, 0.0);
  EXPECT_EQ(d, 0.0);
  d = 0.25;
  LimitDouble(&d, 0.0, 1.0);
  EXPECT_EQ(d, 0.25);
}

TEST(PlotSteps, NiceGridStepsFollowTheThresholdTable) {
  // A step changes just above its threshold: a span of 100 still gets 10, 101 gets 20. The same
  // digits a thousand times smaller give the same step scaled, 37 to 5 and 0.037 to 0.005, and
  // spans of 0 or below get a tiny step instead of zero.
  struct Case {
    double span, step;
  } cases[] = {{37, 5},    {0.037, 0.005}, {250, 20},   {0, 1e-17},  {100, 10},     {101, 20},
               {50.5, 10}, {25, 2},        {7, 1},      {3, 0.5},    {2.5, 0.2},    {1, 0.1},
               {0.6, 0.1}, {0.3, 0.05},    {0.2, 0.02}, {0.1, 0.01}, {12345, 2000}, {-5, 1e-17}};
  for (const Case& c : cases)
    EXPECT_NEAR(Plot_NiceGridStep(c.span), c.step, std::fabs(c.step) * 1e-9) << c.span;
}

TEST(PlotSteps, AxisStepsForTicksAndForLabels) {
  double tick = 0, mid = 0, label = 0;
  // g = 20 * 10 / 200 = 1, so ticks of 1 stand exactly 20 pixels apart, with a mid step of 5 and a
  // label step of 10.
  EXPECT_EQ(Plot_CalcAxisSteps(10, 200, 20, 0, &tick, &mid, &label), 1);
  EXPECT_DOUBLE_EQ(tick, 1);
  EXPECT_DOUBLE_EQ(mid, 5);
  EXPECT_DOUBLE_EQ(label, 10);
  struct Case {
    double range;
    int pixels, spacing, labelWidth;
    double tick, mid, label;
    int result;
  } cases[] = {
      // Ticks only: g = 20 x 100 / 400 = 5 → decade 10, g 0.5 → 0.5, 5, 10 (x 10).
      {100, 400, 20, 0, 5, 50, 100, 1},
      // g = 0.15: 0.2, 0.5, 1.
      {15, 2000, 20, 0, 0.2, 0.5, 1, 15},
      // With labels of 60 pixels: g = 60 x 10 / 600 = 1 → 0.1, 0.5, 1; 100 ticks do not fit
      // 600 / 20 = 30, 20 mid steps do.
      {10, 600, 20, 60, 0.5, 0.5, 1, 10},
      // g = 40 x 1 / 400 = 0.1: 0.01, 0.05, 0.1; the ticks become the mid steps.
      {1, 400, 20, 40, 0.05, 0.05, 0.1, 10},
      // A falling range counts by its size; a tiny one is taken as 1e-6.
      {-10, 200, 20, 0, 1, 5, 10, 1},
  };
  for (const Case& c : cases) {
    const int n =
        Plot_CalcAxisSteps(c.range, c.pixels, c.spacing, c.labelWidth, &tick, &mid, &label);
    EXPECT_NEAR(tick, c.tick, c.tick * 1e-9) << c.range << " " << c.pixels;
    EXPECT_NEAR(mid, c.mid, c.mid * 1e-9) << c.range << " " << c.pixels;
    EXPECT_NEAR(label, c.label, c.label * 1e-9) << c.range << " " << c.pixels;
    EXPECT_EQ(n, c.result) << c.range << " " << c.pixels;
  }
  EXPECT_GE(Plot_CalcAxisSteps(0, 0, 0, 0, nullptr, nullptr, nullptr), 0);
}

}  // namespace
