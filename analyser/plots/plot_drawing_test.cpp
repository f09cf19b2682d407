// Plot drawing rendered off-screen: axes, layout, legends, grids, time markers and curves,
// checked at their pixels; the pictures are saved beside the test program.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cmath>
#include <memory>

#include "analyser/common/test_gui_app.h"
#include "analyser/plots/plot_axis.h"
#include "analyser/plots/plot_bitmap_ops.h"
#include "analyser/plots/plot_curves.h"
#include "analyser/plots/plot_frame.h"
#include "analyser/plots/plot_layout.h"
#include "analyser/plots/plot_mapping.h"
#include "analyser/plots/plot_test_support.h"
#include "analyser/plots/plot_time_markers.h"

namespace {

constexpr unsigned kBlack = 0x000000, kWhite = 0xFFFFFF, kRed = 0x0000FF, kGreen = 0x00FF00,
                   kGrey = 0x808080;

// An off-screen bitmap, black at first, with a canvas drawing on it; the tests read single pixels
// back or count colours in a rectangle. Qt needs an application object before it can draw text, so
// the constructor sees to that.
struct Picture {
  Picture(int w, int h) : bitmap(w, h, BITMAP_FORMAT), canvas(&bitmap) {
    EnsureGuiApplication();
    bitmap.fill(Qt::black);
  }
  unsigned At(int x, int y) const { return PixelColour(bitmap, x, y); }
  // Counts the pixels of one colour in a rectangle whose four edges all belong to it. The
  // rectangle is cut to the bitmap, which lets CountAll pass INT_MAX, and an inverted one counts
  // 0.
  int Count(unsigned colour, int left, int top, int right, int bottom) const {
    int n = 0;
    for (int y = std::max(top, 0); y <= std::min(bottom, bitmap.height() - 1); ++y)
      for (int x = std::max(left, 0); x <= std::min(right, bitmap.width() - 1); ++x)
        n += At(x, y) == colour;
    return n;
  }
  int CountAll(unsigned colour) const { return Count(colour, 0, 0, INT_MAX, INT_MAX); }
  // Pixels that are neither of the two colours (text) in the rectangle.
  int Others(unsigned a, unsigned b, int left, int top, int right, int bottom) const {
    // Text is looked for as whatever is neither background nor line, because glyph edges can take
    // shades between the font colour and the background.
    int n = 0;
    for (int y = std::max(top, 0); y <= std::min(bottom, bitmap.height() - 1); ++y)
      for (int x = std::max(left, 0); x <= std::min(right, bitmap.width() - 1); ++x)
        n += At(x, y) != a && At(x, y) != b;
    return n;
  }
  // The canvas is built with the bitmap's address, so the bitmap has to stay the first of the two
  // members: they are constructed in the order of declaration.
  T_Bitmap bitmap;
  CPlotCanvas canvas;
};

// A plot of `channels` channels in the range 0 … 100, laid out on the picture: black
// background, grey scales, no legend unless asked for.
struct PlotOn {
  // The picture is only borrowed and has to outlive this object. Layout comes last because it
  // works from the channels and legend set before it; a test that changes the split, an axis link
  // or a title afterwards calls Plot_Layout again.
  PlotOn(Picture* picture, int channels, int legend = PLOT_LEGEND_NONE) : p(picture) {
    Plot_SetDefaults(plot.get(), "Arial", 8);
    plot->nChannels = channels;
    plot->legendPosition = legend;
    plot->scaleColour = kGrey;
    plot->pixelsPerSample = 1.0;
    for (int c = 0; c < PLOT_MAX_CHANNELS; ++c) {
      plot->channels[c].rangeMin = 0;
      plot->channels[c].rangeMax = 100;
    }
    Plot_Layout(&p->canvas, plot.get());
  }
  // Refers into the descriptor, so the rectangle changes under the caller at the next Plot_Layout;
  // copy it to keep it.
  const T_PlotRect& Area(int d = 0) const { return plot->plotArea[d]; }
  int Y(double value, int c = 0) const { return Plot_ValueToY(plot.get(), c, 0, value); }
  // Pixels of the colour outside the plot area of diagram 0.
  int OutsideArea(unsigned colour) const {
    const T_PlotRect& a = Area();
    return p->CountAll(colour) - p->Count(colour, a.left, a.top, a.right, a.bottom);
  }
  Picture* p;
  std::unique_ptr<T_Plot> plot = std::make_unique<T_Plot>();
};

// Rows of one channel (channels given) with avg values; min = avg - spread, max = avg + spread.
void FillRows(CPlotSampleArray* array, const std::vector<double>& values, int channels = 1,
              double spread = 0.0) {
  // A failed ASSERT returns from this function only, and the calling test goes on.
  ASSERT_EQ(array->Resize(channels, static_cast<int>(values.size())), 1);
  for (size_t i = 0; i < values.size(); ++i) {
    T_PlotRecord r = NumberedRecord(0, 0);
    r.time = static_cast<double>(i);
    for (int c = 0; c < channels; ++c)
      r.samples[c] = {PLOT_SAMPLE_VALID, 0, values[i] - spread, values[i] + spread, values[i]};
    array->PutRow(&r, static_cast<int>(i), channels);
  }
}

TEST(PlotAxisDraw, AVerticalAxisDrawsItsLineTicksAndLabelsInsideItsArea) {
  Picture p(120, 240);
  T_PlotAxis axis;
  PlotAxis_Init(&axis, PLOT_AXIS_LEFT, 0, 0, 59, 229, "Arial", 8, 0.0, 10.0);
  // The scale runs over rows 10 to 210 only, so the end labels, centred on their ticks, have room
  // inside rows 0 to 229. Ten units over 200 pixels make 20 pixels per unit.
  axis.pixelStart = 10;
  axis.pixelEnd = 210;
  p.canvas.pen.colour = kRed;
  p.canvas.font.colour = kWhite;
  p.canvas.brushColour = kBlack;
  double step = 0;
  ASSERT_EQ(PlotAxis_Draw(&p.canvas, &axis, 1, &step), 1);
  SaveTestPicture(p.bitmap, "axis_left");
  EXPECT_EQ(step, 1.0);
  EXPECT_EQ(p.Count(kRed, 59, 10, 59, 210), 201);  // the axis line
  EXPECT_EQ(p.Count(kRed, 59, 0, 59, 9) + p.Count(kRed, 59, 211, 59, 239), 0);
  for (int k = 0; k <= 10; ++k) {
    const int y = 210 - 20 * k;
    EXPECT_EQ(p.Count(kRed, 51, y, 58, y), 8) << "tick " << k;
    EXPECT_GT(p.Others(kBlack, kRed, 20, y - 5, 49, y + 5), 3) << "label " << k;
  }
  EXPECT_EQ(p.Count(kRed, 51, 200, 58, 200), 0);          // between two ticks
  EXPECT_EQ(p.Others(kBlack, kRed, 50, 0, 119, 239), 0);  // labels end 2 left of the ticks
  EXPECT_EQ(p.Others(kBlack, kRed, 60, 0, 119, 239) + p.Count(kRed, 60, 0, 119, 239), 0);

  // Kind 2: the line on the left edge, labels to the right of it.
  Picture q(120, 240);
  PlotAxis_Init(&axis, PLOT_AXIS_RIGHT, 60, 0, 119, 229, "Arial", 8, 0.0, 10.0);
  axis.pixelStart = 10;
  axis.pixelEnd = 210;
  q.canvas.pen.colour = kRed;
  q.canvas.font.colour = kWhite;
  q.canvas.brushColour = kBlack;
  ASSERT_EQ(PlotAxis_Draw(&q.canvas, &axis, 0, nullptr), 1);
  EXPECT_EQ(q.Count(kRed, 60, 10, 60, 210), 201);
  // Value 5 lies at 210 - 5 * 20 = 110. The 9 pixels are the line's own and a tick of 8.
  EXPECT_EQ(q.Count(kRed, 60, 110, 68, 110), 9);
  EXPECT_GT(q.Others(kBlack, kRed, 70, 105, 119, 115), 3);
  EXPECT_EQ(q.Others(kBlack, kRed, 0, 0, 69, 239), 0);

  axis.visible = 0;
  EXPECT_EQ(PlotAxis_Draw(&q.canvas, &axis, 0, nullptr), 0);
  axis.visible = 1;
  axis.kind = 8;
  EXPECT_EQ(PlotAxis_Draw(&q.canvas, &axis, 0, nullptr), 0);
}

TEST(PlotAxisDraw, AHorizontalAxisGradesItsTicksAndKeepsItsLabelsApart) {
  Picture p(420, 60);
  T_PlotAxis axis;
  PlotAxis_Init(&axis, PLOT_AXIS_BOTTOM, 0, 10, 419, 49, "Arial", 8, 0.0, 100.0);
  axis.pixelStart = 10;
  axis.pixelEnd = 410;
  p.canvas.pen.colour = kRed;
  p.canvas.font.colour = kWhite;
  p.canvas.brushColour = kBlack;
  p.canvas.SetFont("Arial", 8);
  // Measured in the axis's own font, so the expected rows follow the font that the machine really
  // supplies.
  const int h = p.canvas.TextHeight("3");
  double step = 0;
  ASSERT_EQ(PlotAxis_Draw(&p.canvas, &axis, 1, &step), 1);
  SaveTestPicture(p.bitmap, "axis_bottom");
  EXPECT_EQ(step, 10.0);  // labels every 10, ticks every 5
  EXPECT_EQ(p.Count(kRed, 10, 10, 410, 10), 401);
  // The label row is the lowest h rows of the area; room is what a full tick may fill between the
  // line in row 10 and the labels. With h = 14 the labels start at 36 and room is 25.
  const int labelTop = 49 - h + 1;
  const int room = labelTop - 1 - 10;
  for (int v = 0; v <= 100; v += 5) {
    const int x = 10 + 400 * v / 100;
    // Labelled ticks use the full room, those between them three quarters: 25 and 25 * 3 / 4 = 18
    // for the heights above. The line's pixel makes each count one larger.
    const int length = v % 10 == 0 ? room : room * 3 / 4;
    EXPECT_EQ(p.Count(kRed, x, 10, x, 10 + length), length + 1) << v;
    // Only the short ticks are checked for where they end. Below a labelled tick its label may
    // begin, so there the pixel is compared with itself.
    EXPECT_EQ(p.At(x, 10 + length + 1), v % 10 == 0 ? p.At(x, 10 + length + 1) : kBlack) << v;
  }
  // Labels below the ticks: at 0 and at 100 (right-aligned to the area), none overlapping.
  EXPECT_GT(p.Others(kBlack, kRed, 0, labelTop, 30, 49), 3);
  EXPECT_GT(p.Others(kBlack, kRed, 380, labelTop, 419, 49), 3);
  EXPECT_EQ(p.Others(kBlack, kRed, 0, 11, 419, labelTop - 1), 0);
  // Engineering labels with their unit on the first label only.
  char text[PLOT_LABEL_SIZE];
  axis.flags = PLOT_AXIS_ENGINEERING;
  axis.unitKind = 17;  // Hz
  PlotAxis_FormatValue(&axis, 12500.0, 1, text);
  EXPECT_STREQ(text, "12.5 kHz");
  // The prefix stays when the unit is left off, as 12.5 alone would be a thousand times too small.
  PlotAxis_FormatValue(&axis, 12500.0, 0, text);
  EXPECT_STREQ(text, "12.5 k");
  axis.flags = 0;
  std::snprintf(axis.unit, sizeof axis.unit, "%s", "V");
  PlotAxis_FormatValue(&axis, 3.5, 1, text);
  EXPECT_STREQ(text, "3.5V");
  PlotAxis_FormatValue(&axis, 3.5, 0, text);
  EXPECT_STREQ(text, "3.5");
}

// A Y axis whose labels are wider than its area keeps its rotated title clear of them.
TEST(PlotAxisDraw, AVerticalAxisTitleIsNotOverdrawnByWideLabels) {
  const auto draw = [](Picture* p, const char* title, double min, double max) {
    T_PlotAxis axis;
    PlotAxis_Init(&axis, PLOT_AXIS_LEFT, 0, 0, 39, 199, "Arial", 8, min, max);
    std::snprintf(axis.title, sizeof axis.title, "%s", title);
    p->canvas.pen.colour = kRed;
    p->canvas.font.colour = kWhite;
    p->canvas.brushColour = kBlack;
    ASSERT_EQ(PlotAxis_Draw(&p->canvas, &axis, 1, nullptr), 1);
  };
  // The second picture is the reference: with the range empty there are no labels, so its leftmost
  // h columns hold the bare title. A label reaching into them would change the count of the first
  // picture.
  Picture wide(40, 200), titleOnly(40, 200);
  draw(&wide, "Amplitude", -100000.0, 100000.0);
  draw(&titleOnly, "Amplitude", 0.0, 0.0);  // an empty range: the title alone
  SaveTestPicture(wide.bitmap, "axis_left_wide_labels");
  wide.canvas.SetFont("Arial", 8);
  const int h = wide.canvas.TextHeight("3");
  EXPECT_GT(titleOnly.Others(kBlack, kRed, 0, 0, h - 1, 199), 10);
  EXPECT_EQ(wide.Others(kBlack, kRed, 0, 0, h - 1, 199),
            titleOnly.Others(kBlack, kRed, 0, 0, h - 1, 199));
}

// A scale too low for a label row and a title row below it (the colour legend's 23 rows) writes
// its title at the right end of the label row, clear of every label.
TEST(PlotAxisDraw, ALowScaleWritesItsTitleBesideTheLabels) {
  const auto draw = [](Picture* p, const char* title) {
    T_PlotAxis axis;
    // Rows 17 to 39 are the 23 rows. Value 0 lies at the right end, just where the title goes, so
    // its label has to give way to the left.
    PlotAxis_Init(&axis, PLOT_AXIS_BOTTOM, 0, 17, 128, 39, "Arial", 8, -100.0, 0.0);
    std::snprintf(axis.title, sizeof axis.title, "%s", title);
    p->canvas.pen.colour = kRed;
    p->canvas.font.colour = kWhite;
    p->canvas.brushColour = kBlack;
    ASSERT_EQ(PlotAxis_Draw(&p->canvas, &axis, 1, nullptr), 1);
  };
  Picture with(129, 40), title(129, 40);
  draw(&with, "dB");
  SaveTestPicture(with.bitmap, "axis_bottom_low_with_title");
  title.canvas.SetFont("Arial", 8);
  const int width = title.canvas.TextWidth("dB"), h = title.canvas.TextHeight("dB");
  const int q = title.canvas.TextWidth("Q");
  const int left = 128 - width + 1, top = 39 - h + 1;
  title.canvas.font.colour = kWhite;
  title.canvas.brushColour = kBlack;
  title.canvas.TextRect(left, top, 129, top + h, left, top, "dB");
  // The title's box holds the title and nothing else; half a "Q" left of it stays empty.
  EXPECT_EQ(with.Others(kBlack, kRed, left, top, 128, 39),
            title.Others(kBlack, kRed, left, top, 128, 39));
  EXPECT_GT(title.Others(kBlack, kRed, left, top, 128, 39), 3);
  EXPECT_EQ(with.Others(kBlack, kRed, left - q / 2, 18, left - 1, 39), 0);
  // The labels are there: "-100" at the left end, "-50" about the middle, "0" before the title.
  EXPECT_GT(with.Others(kBlack, kRed, 0, top, 25, 39), 3);
  EXPECT_GT(with.Others(kBlack, kRed, 50, top, 78, 39), 3);
  EXPECT_GT(with.Others(kBlack, kRed, 80, top, left - q / 2 - 1, 39), 3);
}

TEST(PlotAxisDraw, ValuesMapToPixelsOnlyOverAnIncreasingRange) {
  T_PlotAxis axis;
  PlotAxis_Init(&axis, PLOT_AXIS_BOTTOM, 100, 0, 300, 20, nullptr, 8, 10.0, 20.0);
  EXPECT_STREQ(axis.fontName, "Arial");
  int pixel = -1;
  // 200 pixels for 10 units: 15 lies 5 * 20 = 100 right of the start, at 200.
  EXPECT_EQ(PlotAxis_ValueToPixel(&axis, 15.0, &pixel), 1);
  EXPECT_EQ(pixel, 200);
  EXPECT_EQ(PlotAxis_ValueToPixel(&axis, 12.499, &pixel), 1);
  EXPECT_EQ(pixel, 149);  // the fraction dropped
  // Outside the range the result is 0, but the pixel is still worked out along the same line: 100
  // + 15 * 20 = 400.
  EXPECT_EQ(PlotAxis_ValueToPixel(&axis, 25.0, &pixel), 0);
  EXPECT_EQ(pixel, 400);
  // The pixel of so large a value does not fit an int, so only the result is looked at.
  EXPECT_EQ(PlotAxis_ValueToPixel(&axis, 1e300, &pixel), 0);
  // An empty range cannot be divided by; the pixel is then the start of the scale.
  axis.max = axis.min;
  EXPECT_EQ(PlotAxis_ValueToPixel(&axis, 15.0, &pixel), 0);
  EXPECT_EQ(pixel, 100);
}

TEST(PlotLayout, OneDiagramWithItsLegendBelowAndAPercentScale) {
  Picture p(640, 480);
  PlotOn on(&p, 6, PLOT_LEGEND_BOTTOM);
  const T_Plot& plot = *on.plot;
  // The expected sizes are measured here in the fonts of the axes, 8 points, and of the legend, 9
  // points, as set by PlotOn and the defaults.
  p.canvas.SetFont("Arial", 8);
  const int percentWidth = p.canvas.TextWidth("100 %") + 10;
  p.canvas.SetFont("Arial", 9);
  const int legendHeight = p.canvas.TextHeight("Q") + 2;
  EXPECT_EQ(plot.bitmapWidth, 640);
  EXPECT_EQ(plot.legendArea[0].top, 480 - legendHeight);
  EXPECT_EQ(plot.legendArea[0].bottom, 479);
  EXPECT_EQ(plot.axes[6].rect.bottom, plot.legendArea[0].top - 2);
  // Top and bottom both belong to the rectangle, so a difference of 10 is 11 rows. The same goes
  // for the hidden top axis: 2 to 12, and the plot area starts at 13.
  EXPECT_EQ(plot.axes[6].rect.top, plot.axes[6].rect.bottom - 10);  // hidden: 10 pixels
  EXPECT_EQ(plot.axes[4].rect.top, 2);
  EXPECT_EQ(plot.plotTop[0], 13);
  EXPECT_EQ(plot.plotBottom[0], plot.axes[6].rect.top - 1);
  EXPECT_EQ(plot.axes[0].rect.left, 1);
  EXPECT_EQ(plot.axes[0].rect.right, 1 + percentWidth);
  EXPECT_EQ(plot.plotLeft, 2 + percentWidth);
  EXPECT_EQ(plot.plotRight, 638);
  EXPECT_EQ(plot.axes[0].pixelStart, plot.plotTop[0]);
  EXPECT_EQ(plot.axes[0].pixelEnd, plot.plotBottom[0]);
  EXPECT_EQ(plot.axes[6].pixelStart, plot.plotLeft);
  // Six entries side by side, 640 / 6 pixels apart, 2 below the legend's top.
  for (int c = 0; c < 6; ++c) {
    EXPECT_EQ(plot.legendEntries[c].left, 106 * c) << c;
    EXPECT_EQ(plot.legendEntries[c].top, plot.legendArea[0].top + 2) << c;
    EXPECT_LE(plot.legendEntries[c].bottom, 479);
  }
  // Left beyond right marks a rectangle without any pixel, so nothing can be found in it.
  EXPECT_GT(plot.legendEntries[6].left, plot.legendEntries[6].right);  // no seventh channel
}

TEST(PlotLayout, TwoDiagramsShareOneTimeAxisAndALeftLegendStacksItsEntries) {
  Picture p(600, 400);
  PlotOn on(&p, 4, PLOT_LEGEND_LEFT);
  T_Plot& plot = *on.plot;
  plot.split = 1;
  plot.firstChannelOfDiagram2 = 2;
  plot.axes[7].channelLink = PLOT_LINK_TIME;
  plot.axes[1].channelLink = 3;
  Plot_Layout(&p.canvas, &plot);
  EXPECT_EQ(Plot_GetNumDiagrams(&plot), 2);
  EXPECT_EQ(Plot_GetDiagramOfChannel(&plot, 1), 0);
  EXPECT_EQ(Plot_GetDiagramOfChannel(&plot, 2), 1);
  EXPECT_EQ(plot.legendArea[0].top, 0);
  EXPECT_EQ(plot.legendArea[0].bottom, 199);
  EXPECT_EQ(plot.legendArea[1].top, 200);
  EXPECT_EQ(plot.legendArea[1].left, 0);
  EXPECT_LT(plot.plotBottom[0], 200);
  EXPECT_GT(plot.plotTop[1], 200);
  EXPECT_EQ(plot.axes[7].rect.bottom, 398);  // below the lower diagram
  p.canvas.SetFont("Arial", 8);
  EXPECT_EQ(plot.axes[7].rect.top, 398 - 2 * p.canvas.TextHeight("Q"));
  EXPECT_EQ(plot.plotBottom[1], plot.axes[7].rect.top - 1);
  EXPECT_EQ(plot.axes[7].rect.left, plot.legendArea[1].right + 1);
  EXPECT_EQ(plot.axes[1].rect.left, plot.legendArea[1].right + 2);
  // Two entries in each legend: the second one at the legend's bottom.
  for (int c = 0; c < 4; ++c) {
    const T_PlotRect& e = plot.legendEntries[c];
    const T_PlotRect& area = plot.legendArea[c / 2];
    EXPECT_EQ(e.left, area.left + 2) << c;
    EXPECT_GE(e.top, area.top);
    EXPECT_LE(e.bottom, area.bottom);
  }
  EXPECT_EQ(plot.legendEntries[0].top, 0);
  EXPECT_EQ(plot.legendEntries[1].bottom, 198);  // the pitch spreads over bottom - top
  // The background has to come first, as it would cover the legend and the scales. Nothing is
  // checked from here on; the picture is for looking at.
  Plot_ClearBackground(&p.canvas, &plot);
  Plot_DrawLegend(&p.canvas, &plot);
  Plot_DrawAxes(&p.canvas, &plot);
  SaveTestPicture(p.bitmap, "layout_split");
}

TEST(PlotCurves, AnAverageCurveAtOnePixelPerSampleHitsItsPixelsAndStaysInsideThePlot) {
  Picture p(300, 200);
  PlotOn on(&p, 1);
  on.plot->channels[0].show = PLOT_SHOW_AVG;
  on.plot->channels[0].colour = kGreen;
  CPlotSampleArray array;
  std::vector<double> values;
  // Three kinds of sample take turns: a ramp of i / 4, -40 below the range and 250 above it. 400
  // samples are more than a 300 pixel wide picture holds, so the right end is cut as well.
  for (int i = 0; i < 400; ++i) values.push_back(i % 3 == 2 ? 250.0 : i % 3 == 1 ? -40.0 : i / 4.0);
  FillRows(&array, values);
  Plot_DrawCurves(&p.canvas, on.plot.get(), &array, 400, 0, 0, 0.0);
  SaveTestPicture(p.bitmap, "curve_clipped");
  const T_PlotRect& a = on.Area();
  EXPECT_EQ(on.OutsideArea(kGreen), 0);  // clipped to the plot area and cut at its right
  for (int x = a.left; x <= a.right; ++x) {
    const int i = x - a.left;
    const int y = i % 3 == 2 ? a.top : i % 3 == 1 ? a.bottom : on.Y(i / 4.0);
    EXPECT_EQ(p.At(x, y), kGreen) << "sample " << i;
  }
  EXPECT_EQ(on.plot->restart, 0);
  EXPECT_EQ(on.plot->lastX[0], a.right);
  EXPECT_EQ(on.plot->lastX[57], a.right);
}

TEST(PlotCurves, BelowOnePixelPerSampleEachColumnIsOneVerticalLine) {
  Picture p(300, 200);
  PlotOn on(&p, 1);
  on.plot->pixelsPerSample = 0.5;
  on.plot->channels[0].colour = kGreen;
  CPlotSampleArray array;
  std::vector<double> values;
  // Samples 2k and 2k + 1 fall in column k at half a pixel each and are 20 + k and 80 - k: column
  // 5 spans 25 to 75. Both ends close in by one per column.
  for (int i = 0; i < 60; ++i) values.push_back(i % 2 ? 80.0 - i / 2 : 20.0 + i / 2);
  FillRows(&array, values);
  Plot_DrawCurves(&p.canvas, on.plot.get(), &array, 60, 0, 0, 0.0);
  SaveTestPicture(p.bitmap, "curve_columns");
  const T_PlotRect& a = on.Area();
  for (int column = 0; column < 30; ++column) {
    const int x = a.left + column;
    const int top = on.Y(80.0 - column), bottom = on.Y(20.0 + column);
    if (top >= bottom) continue;  // the two samples met
    EXPECT_EQ(p.Count(kGreen, x, a.top, x, a.bottom), bottom - top + 1) << column;
    EXPECT_EQ(p.At(x, top), kGreen);
    EXPECT_EQ(p.At(x, bottom), kGreen);
  }
  EXPECT_EQ(p.Count(kGreen, a.left + 30, a.top, a.right, a.bottom), 0);
}

TEST(PlotCurves, MinimumMaximumAndAverageByLineStyle) {
  // The last case shows only the minimum: with no average to carry the line, style 2 joins the
  // minima instead of dotting them.
  struct Case {
    int style, show;
    bool linesForAvg, linesForMinMax;
  } cases[] = {{PLOT_LINE_DOTS, 7, false, false},
               {PLOT_LINE_AVG, 7, true, false},
               {PLOT_LINE_LINES, 7, true, true},
               {PLOT_LINE_AVG, PLOT_SHOW_MIN, false, true}};
  for (const Case& c : cases) {
    Picture p(200, 200);
    PlotOn on(&p, 1);
    on.plot->pixelsPerSample = 4.0;
    on.plot->channels[0].lineStyle = c.style;
    on.plot->channels[0].show = c.show;
    on.plot->channels[0].colour = kGreen;
    CPlotSampleArray array;
    FillRows(&array, {50, 50, 50}, 1, 20.0);
    Plot_DrawCurves(&p.canvas, on.plot.get(), &array, 3, 0, 0, 0.0);
    const T_PlotRect& a = on.Area();
    const int yAvg = on.Y(50), yMin = on.Y(30), yMax = on.Y(70);
    // At 4 pixels per sample the three samples stand at 0, 4 and 8, so offset 2 is coloured only
    // where a line joins the first two.
    const int between = a.left + 2;  // between the first two samples
    if (c.show & PLOT_SHOW_AVG) {
      EXPECT_EQ(p.At(a.left + 4, yAvg), kGreen);
    }
    EXPECT_EQ(p.At(between, yAvg) == kGreen, c.linesForAvg) << c.style;
    EXPECT_EQ(p.At(between, yMin) == kGreen, c.linesForMinMax) << c.style;
    EXPECT_EQ(p.At(a.left + 8, yMin), kGreen);
    if (c.show & PLOT_SHOW_MAX) {
      EXPECT_EQ(p.At(a.left + 8, yMax), kGreen);
    }
    EXPECT_EQ(p.Count(kGreen, a.left + 9, a.top, a.right, a.bottom), 0);
  }
}

TEST(PlotCurves, ACurveDrawnStepByStepJoinsItsLastPointUntilARestart) {
  Picture p(200, 200);
  PlotOn on(&p, 1);
  on.plot->channels[0].show = PLOT_SHOW_AVG;
  on.plot->channels[0].colour = kGreen;
  CPlotSampleArray row;
  FillRows(&row, {10});
  Plot_DrawCurves(&p.canvas, on.plot.get(), &row, 1, 0, 0, 0.0);
  FillRows(&row, {90});
  // An offset of 1.0 is above 0.1, so the call counts as a continuation and starts from the point
  // left in lastX and lastY.
  Plot_DrawCurves(&p.canvas, on.plot.get(), &row, 1, 0, 0, 1.0);  // one column on: joined
  const T_PlotRect& a = on.Area();
  // A line this steep has one pixel in each row, so both columns together hold every row from
  // value 10 to value 90 once.
  EXPECT_EQ(p.Count(kGreen, a.left, a.top, a.left + 1, a.bottom), on.Y(10) - on.Y(90) + 1);
  FillRows(&row, {10});
  // Asking for a full redraw also asks for a restart, which keeps the next point single even
  // though it is right of the last one.
  Plot_RequestFullRedraw(on.plot.get());
  Plot_DrawCurves(&p.canvas, on.plot.get(), &row, 1, 0, 0, 2.0);  // asked to restart: a dot
  EXPECT_EQ(p.Count(kGreen, a.left + 2, a.top, a.left + 2, a.bottom), 1);
  FillRows(&row, {50});
  // Offset 1.5 falls in column 1, left of the last point in column 2, and a curve is not joined
  // backwards.
  Plot_DrawCurves(&p.canvas, on.plot.get(), &row, 1, 0, 0, 1.5);  // left of the last point
  EXPECT_EQ(p.Count(kGreen, a.left + 1, on.Y(50) + 1, a.left + 1, on.Y(10) - 1), 0);
  // Past the plot's right nothing is drawn; an empty sample draws nothing either.
  const int before = p.CountAll(kGreen);
  Plot_DrawCurves(&p.canvas, on.plot.get(), &row, 1, 0, 0, a.right - a.left + 1.0);
  T_PlotRecord empty = NumberedRecord(0, 0);
  row.PutRow(&empty, 0, 1);
  Plot_DrawCurves(&p.canvas, on.plot.get(), &row, 1, 0, 0, 20.0);
  EXPECT_EQ(p.CountAll(kGreen), before);
}

TEST(PlotCurves, RowsOfARingAreReadFromTheFirstRowAndWrap) {
  Picture p(200, 200);
  PlotOn on(&p, 2);
  on.plot->channels[1].show = PLOT_SHOW_AVG;
  on.plot->channels[1].lineStyle = PLOT_LINE_DOTS;
  on.plot->channels[1].colour = kRed;
  // Only channel 1 is drawn, one pixel per average, so the number of red pixels equals the number
  // of rows.
  on.plot->channels[0].lineStyle = PLOT_LINE_NONE;
  CPlotSampleArray array;
  FillRows(&array, {0, 10, 20, 30, 40}, 2);
  Plot_DrawCurves(&p.canvas, on.plot.get(), &array, 5, 3, 5, 0.0);  // rows 3 4 0 1 2
  const T_PlotRect& a = on.Area();
  const double expected[] = {30, 40, 0, 10, 20};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(p.At(a.left + i, on.Y(expected[i], 1)), kRed) << i;
  EXPECT_EQ(p.CountAll(kRed), 5);
}

TEST(PlotCurves, XYPointsGoIntoTheRingAndAreErasedOldestFirst) {
  Picture p(200, 200);
  PlotOn on(&p, 2);
  on.plot->channels[0].colour = kGreen;
  on.plot->channels[0].lineStyle = PLOT_LINE_DOTS;
  CPlotSampleArray array;
  ASSERT_EQ(array.Resize(2, 8), 1);
  for (int i = 0; i < 8; ++i) {
    T_PlotRecord r = NumberedRecord(0, 0);
    // Minimum and maximum stay 0, as an X/Y curve uses only the averages. The points run from (0,
    // 100) to (70, 30).
    r.samples[0] = {PLOT_SAMPLE_VALID, 0, 0, 0, 10.0 * i};
    r.samples[1] = {PLOT_SAMPLE_VALID, 0, 0, 0, 100.0 - 10.0 * i};
    array.PutRow(&r, i, 2);
  }
  T_PlotPointRing ring{};
  // 16 slots are enough for the 3 points left of the first pass and the 8 of the second, so none
  // is pushed out.
  ASSERT_EQ(PlotPointRing_Alloc(&ring, 16), 1);
  EXPECT_EQ(Plot_DrawXYCurve(&p.canvas, on.plot.get(), &array, 0, 1, 8, 0, 0, &ring), 8);
  EXPECT_EQ(PlotPointRing_Count(&ring), 8);
  for (int i = 0; i < 8; ++i) {
    const int x = Plot_ValueToX(on.plot.get(), 0, 10.0 * i);
    EXPECT_EQ(p.At(x, on.Y(100 - 10.0 * i, 1)), kGreen) << i;
  }
  EXPECT_EQ(p.CountAll(kGreen), 8);
  // Style 1 erases pixel by pixel; 5 of 8 go, the oldest first, and 3 stay on screen and in the
  // ring.
  EXPECT_EQ(Plot_ErasePoints(&p.canvas, on.plot.get(), 1, 5, &ring), 5);
  EXPECT_EQ(p.CountAll(kGreen), 3);
  EXPECT_EQ(PlotPointRing_Count(&ring), 3);
  // Lines from point to point, erased again by lines.
  on.plot->channels[0].lineStyle = PLOT_LINE_LINES;
  // Without the restart the second pass would begin with a line from the last point of the first
  // one, (70, 30), back to (0, 100).
  Plot_RequestFullRedraw(on.plot.get());
  Plot_DrawXYCurve(&p.canvas, on.plot.get(), &array, 0, 1, 8, 0, 0, &ring);
  EXPECT_GT(p.CountAll(kGreen), 8 * 10);
  Plot_ErasePoints(&p.canvas, on.plot.get(), 3, 100, &ring);
  // The pixel pass takes whatever the line pass has left waiting, so the ring ends empty and the
  // screen black.
  Plot_ErasePoints(&p.canvas, on.plot.get(), 1, 100, &ring);
  EXPECT_EQ(PlotPointRing_Count(&ring), 0);
  EXPECT_EQ(p.CountAll(kGreen), 0);
  EXPECT_EQ(Plot_ErasePoints(&p.canvas, on.plot.get(), 1, 5, &ring), 0);
  PlotPointRing_Free(&ring);
}

TEST(PlotMapping, ValuesAndPixelsBothWaysAndWhatLiesUnderAPixel) {
  Picture p(400, 300);
  PlotOn on(&p, 3, PLOT_LEGEND_BOTTOM);
  T_Plot& plot = *on.plot;
  const T_PlotRect& a = on.Area();
  EXPECT_EQ(on.Y(0), a.bottom);
  EXPECT_EQ(on.Y(100), a.top);
  EXPECT_EQ(on.Y(-1e300), a.bottom);
  EXPECT_EQ(on.Y(NAN), a.bottom);
  // A row stands for 100 / (bottom - top) units, so the way back can be no closer than that.
  EXPECT_NEAR(Plot_YToValue(&plot, 0, 0, on.Y(37.0)), 37.0, 100.0 / (a.bottom - a.top));
  // -9.99e11 stands for no value: channels end at 99 and diagrams at 1, and a channel without a
  // range has none either.
  EXPECT_EQ(Plot_YToValue(&plot, 100, 0, 50), -9.99e11);
  EXPECT_EQ(Plot_YToValue(&plot, 0, 2, 50), -9.99e11);
  plot.channels[2].rangeMax = plot.channels[2].rangeMin;  // no range: the bottom
  EXPECT_EQ(Plot_ValueToY(&plot, 2, 0, 50.0), a.bottom);
  EXPECT_EQ(Plot_ValueToY(&plot, 150, 0, 50.0), a.bottom);
  EXPECT_EQ(Plot_YToValue(&plot, 2, 0, 50), -9.99e11);
  EXPECT_EQ(Plot_ValueToX(&plot, 0, 50.0), a.left + (a.right - a.left) / 2);
  EXPECT_EQ(Plot_ValueToX(&plot, 5, 50.0), a.left);  // beyond nChannels
  plot.pixelsPerSample = 2.0;
  EXPECT_EQ(Plot_SampleToX(&plot, 0, 10), a.left + 20);

  int index = -1, column = -1;
  double value = 0;
  // 21 pixels at 2 per sample are 10.5 samples, given as 11.
  EXPECT_EQ(Plot_HitTest(&plot, a.left + 21, on.Y(40), 0, &index, &column, &value),
            PLOT_HIT_PLOT_AREA);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(column, 11);
  EXPECT_NEAR(value, 40.0, 1.0);
  const T_PlotRect& entry = plot.legendEntries[1];
  EXPECT_EQ(Plot_HitTest(&plot, entry.left + 1, entry.top + 1, 0, &index, nullptr, nullptr),
            PLOT_HIT_LEGEND_ENTRY);
  EXPECT_EQ(index, 1);
  plot.axes[0].min = 0;
  plot.axes[0].max = 100;
  EXPECT_EQ(Plot_HitTest(&plot, a.left - 3, a.bottom, 0, nullptr, nullptr, &value),
            PLOT_HIT_LEFT_OF_PLOT);
  EXPECT_EQ(value, 0.0);
  EXPECT_EQ(Plot_HitTest(&plot, a.right + 1, a.top, 0, nullptr, nullptr, nullptr),
            PLOT_HIT_RIGHT_OF_PLOT);
  // A miss sets the outputs to 0 rather than leaving the 1 and 11 from the earlier hits.
  EXPECT_EQ(Plot_HitTest(&plot, a.left + 5, a.bottom + 1, 0, &index, &column, &value),
            PLOT_HIT_NOTHING);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(column, 0);
  EXPECT_EQ(value, 0.0);
}

TEST(PlotMapping, TheShownScaleBelowThePlotAreaIsTheTimeScale) {
  Picture p(400, 300);
  PlotOn on(&p, 3);
  T_Plot& plot = *on.plot;
  // The axis is hidden by default and would be no scale; linking it needs a new layout, which
  // gives it its room.
  plot.axes[6].channelLink = PLOT_LINK_PERCENT;  // the bottom X axis of the only diagram
  Plot_Layout(&p.canvas, &plot);
  const T_PlotRect below = plot.axes[6].rect;
  const T_PlotRect a = on.Area();
  ASSERT_GT(below.top, a.bottom);
  int index = -1, column = -1;
  double value = -1;
  EXPECT_EQ(Plot_HitTest(&plot, a.left + 5, below.top, 0, &index, &column, &value),
            PLOT_HIT_TIME_SCALE);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(column, 0);
  EXPECT_EQ(value, 0.0);
  EXPECT_EQ(Plot_HitTest(&plot, below.right, below.bottom, 0, nullptr, nullptr, nullptr),
            PLOT_HIT_TIME_SCALE);
  EXPECT_EQ(Plot_HitTest(&plot, a.left + 5, below.bottom + 1, 0, nullptr, nullptr, nullptr),
            PLOT_HIT_NOTHING);
  EXPECT_EQ(Plot_HitTest(&plot, a.left + 5, a.bottom, 0, nullptr, nullptr, nullptr),
            PLOT_HIT_PLOT_AREA);

  // Split, with the time axis below both diagrams: it belongs to the channels of either, and
  // the gap under the upper diagram is no scale.
  plot.axes[6].channelLink = PLOT_LINK_HIDDEN;
  plot.axes[7].channelLink = PLOT_LINK_TIME;
  plot.split = 1;
  plot.firstChannelOfDiagram2 = 1;
  Plot_Layout(&p.canvas, &plot);
  const T_PlotRect time = plot.axes[7].rect;
  ASSERT_GT(time.top, plot.plotBottom[1]);
  // Channel 0 is in the upper diagram, 1 in the lower, and 200 does not exist; the shared axis
  // answers for all three.
  for (int channel : {0, 1, 200})
    EXPECT_EQ(
        Plot_HitTest(&plot, plot.plotLeft + 5, time.top + 1, channel, nullptr, nullptr, nullptr),
        PLOT_HIT_TIME_SCALE)
        << channel;
  EXPECT_EQ(
      Plot_HitTest(&plot, plot.plotLeft + 5, plot.plotBottom[0] + 1, 0, nullptr, nullptr, nullptr),
      PLOT_HIT_NOTHING);
  plot.axes[7].visible = 0;  // a hidden time axis is no scale
  Plot_Layout(&p.canvas, &plot);
  EXPECT_EQ(Plot_HitTest(&plot, plot.plotLeft + 5, plot.axes[7].rect.top + 1, 1, nullptr, nullptr,
                         nullptr),
            PLOT_HIT_NOTHING);
}

TEST(PlotTimeMarkers, MinorAndMajorMarkersAtTheirIntervals) {
  Picture p(300, 200);
  PlotOn on(&p, 1);
  T_Plot& plot = *on.plot;
  plot.minorMarkerStyle = 1;
  plot.minorMarkerInterval = 60;
  plot.majorMarkerStyle = 4;
  plot.majorMarkerInterval = 900;
  std::snprintf(plot.timeFormat, sizeof plot.timeFormat, "%s", "hh:mm");
  plot.markerColour = kRed;
  plot.textColour = kWhite;
  // 1700000000 is 800 s past a multiple of 900, so t is 1699999200.
  const double t = 1700000000.0 - std::fmod(1700000000.0, 900.0);  // a quarter hour begins
  // The last marker is placed just before t, so a boundary of both intervals lies between the two;
  // the major marker wins.
  plot.lastMarkerTime = t - 1;
  const T_PlotRect& a = on.Area();
  EXPECT_EQ(Plot_CheckTimeMarkers(&p.canvas, &plot, 10, t), PLOT_MARKER_MAJOR);
  EXPECT_EQ(plot.lastLabelTime, t);
  // The third argument counts pixels leftwards from the right edge of the plot area.
  const int x = a.right - 10;
  EXPECT_EQ(p.Count(kRed, x, a.top, x, a.bottom), 8);  // style 4: 8 pixels from the bottom
  EXPECT_EQ(p.At(x, a.bottom), kRed);
  EXPECT_GT(p.Others(kBlack, kRed, x - 20, a.top, x - 1, a.bottom - 8), 3);  // its label
  EXPECT_EQ(Plot_CheckTimeMarkers(&p.canvas, &plot, 20, t + 30), PLOT_MARKER_NONE);
  // A minor marker of style 1 runs over the full height, and it moves lastMarkerTime but not
  // lastLabelTime.
  EXPECT_EQ(Plot_CheckTimeMarkers(&p.canvas, &plot, 20, t + 60), PLOT_MARKER_MINOR);
  EXPECT_EQ(p.Count(kRed, a.right - 20, a.top, a.right - 20, a.bottom), a.bottom - a.top + 1);
  EXPECT_EQ(plot.lastLabelTime, t);
  EXPECT_EQ(plot.lastMarkerTime, t + 60);
  EXPECT_EQ(Plot_CheckTimeMarkers(&p.canvas, &plot, -1, t + 900), PLOT_MARKER_MAJOR);
  // An interval of 0 or of half a second must give no markers; at 0.5 s one would be due at each
  // call and they would soon cover the picture.
  plot.minorMarkerInterval = 0;
  plot.majorMarkerInterval = 0.5;
  const int before = p.CountAll(kRed);
  for (double s = 1; s < 5000; s += 7)
    EXPECT_EQ(Plot_CheckTimeMarkers(&p.canvas, &plot, 30, t + 900 + s), PLOT_MARKER_NONE);
  EXPECT_EQ(p.CountAll(kRed), before);
  SaveTestPicture(p.bitmap, "time_markers");
}

TEST(PlotFrame, LegendEntriesGridAndDebugColours) {
  Picture p(400, 300);
  PlotOn on(&p, 3, PLOT_LEGEND_TOP);
  T_Plot& plot = *on.plot;
  plot.channels[0].colour = kWhite;  // black text on it
  plot.channels[1].colour = 0x000080;
  Plot_ClearBackground(&p.canvas, &plot);
  Plot_DrawLegend(&p.canvas, &plot);
  const T_PlotRect& e0 = plot.legendEntries[0];
  const T_PlotRect& e1 = plot.legendEntries[1];
  EXPECT_EQ(p.At(e0.right, e0.bottom), kWhite);
  // "Chn0" in black on white, "Chn1" in white on dark red: glyph pixels darker and lighter.
  int dark = 0, light = 0;
  // The low byte is red: 0xFF on the white background, so a value below 0x80 can only come from
  // the text.
  for (int y = e0.top; y <= e0.bottom; ++y)
    for (int x = e0.left; x <= e0.right; ++x) dark += (p.At(x, y) & 0xFF) < 0x80;
  // Here green is read, as the dark red background has none, while its red of 0x80 is too near the
  // limit.
  for (int y = e1.top; y <= e1.bottom; ++y)
    for (int x = e1.left; x <= e1.right; ++x) light += ((p.At(x, y) >> 8) & 0xFF) > 0x80;
  EXPECT_GT(dark, 10);
  EXPECT_GT(light, 10);
  EXPECT_GT(p.Count(0x000080, e1.left, e1.top, e1.right, e1.bottom), 10);
  // The grid of the percent scale: one step of the Y axis apart.
  p.canvas.pen.colour = kRed;
  // Drawing the axes works out yGridStep, which the grid uses, so it has to come first. The grid
  // takes the pen as it finds it, hence the colour is set again after the axes.
  Plot_DrawAxes(&p.canvas, &plot);
  p.canvas.pen.colour = kRed;
  Plot_DrawGrid(&p.canvas, &plot, 0);
  const T_PlotRect& a = on.Area();
  ASSERT_GT(plot.yGridStep, 0);
  // One line per step and one more for the far end: a step of 10 gives 100 / 10 + 1 = 11.
  const int lines = static_cast<int>(std::lround(100.0 / plot.yGridStep)) + 1;
  EXPECT_EQ(p.Count(kRed, a.left + 5, a.top, a.left + 5, a.bottom), lines);
  EXPECT_EQ(p.Count(kRed, a.left, a.bottom, a.right, a.bottom), a.right - a.left + 1);
  SaveTestPicture(p.bitmap, "legend_grid");
  // Horizontal grid lines of a new strip only.
  Picture q(400, 300);
  PlotOn strip(&q, 1);
  strip.plot->scaleColour = kGreen;
  // This drawing uses the scale colour, not the pen, and fills only the columns from 10 left of
  // the right edge up to the edge, 11 in all.
  Plot_DrawHorizontalGrid(&q.canvas, strip.plot.get(), 0, 10, 1);
  const T_PlotRect& b = strip.Area();
  EXPECT_EQ(q.Count(kGreen, b.left, b.top, b.right - 11, b.bottom), 0);
  EXPECT_GT(q.Count(kGreen, b.right - 10, b.top, b.right, b.bottom), 3 * 11);
  // Debug colours of the layout.
  plot.layoutDebug = 1;
  Plot_ClearBackground(&p.canvas, &plot);
  const T_PlotRect& left = plot.axes[0].rect;
  EXPECT_EQ(p.At((left.left + left.right) / 2, (left.top + left.bottom) / 2), 0x3F3F3Fu);
  EXPECT_EQ(p.At(plot.axes[6].rect.right, plot.axes[6].rect.bottom), 0x7F0000u);
  EXPECT_EQ(p.At(plot.legendEntries[2].left, plot.legendEntries[2].top), 100u);
  EXPECT_EQ(p.At(plot.legendArea[0].right, plot.legendArea[0].top), PLOT_DEBUG_LEGEND_COLOUR);
}

// The whole picture of a watch-style plot: legend, scales, grid, markers and three curves.
TEST(PlotPicture, AFullPlotIsRenderedAndSaved) {
  Picture p(640, 400);
  PlotOn on(&p, 3, PLOT_LEGEND_BOTTOM);
  T_Plot& plot = *on.plot;
  plot.scaleColour = 0xCFCFCF;
  plot.axes[0].channelLink = 1;
  plot.axes[2].channelLink = 2;
  plot.channels[1].rangeMin = -1;
  plot.channels[1].rangeMax = 1;
  std::snprintf(plot.names[0], sizeof plot.names[0], "%s", "Noise");
  std::snprintf(plot.names[1], sizeof plot.names[1], "%s", "Sine");
  std::snprintf(plot.names[2], sizeof plot.names[2], "%s", "Ramp");
  std::snprintf(plot.axes[0].title, sizeof plot.axes[0].title, "%s", "dB");
  // The new links and the title change the room needed beside the plot area, so the layout made by
  // PlotOn no longer fits.
  Plot_Layout(&p.canvas, &plot);
  Plot_ClearBackground(&p.canvas, &plot);
  Plot_DrawLegend(&p.canvas, &plot);
  Plot_DrawAxes(&p.canvas, &plot);
  p.canvas.pen.colour = 0x404040;
  Plot_DrawGrid(&p.canvas, &plot, 0);
  CPlotSampleArray array;
  const int n = 2000;
  ASSERT_EQ(array.Resize(3, n), 1);
  for (int i = 0; i < n; ++i) {
    T_PlotRecord r = NumberedRecord(0, 0);
    const double noise = 50 + 20 * std::sin(i * 0.37) * std::cos(i * 0.051);
    r.samples[0] = {PLOT_SAMPLE_VALID, 0, noise - 8, noise + 8, noise};
    const double sine = std::sin(i * 0.01);
    r.samples[1] = {PLOT_SAMPLE_VALID, 0, sine, sine, sine};
    r.samples[2] = {PLOT_SAMPLE_VALID, 0, 100.0 * i / n, 100.0 * i / n, 100.0 * i / n};
    array.PutRow(&r, i, 3);
  }
  // The edges are ints, so without the conversion the quotient would be 0. 2000 samples in fewer
  // than 640 pixels give less than a third of a pixel each.
  plot.pixelsPerSample = double(on.Area().right - on.Area().left) / n;
  Plot_DrawCurves(&p.canvas, &plot, &array, n, 0, 0, 0.0);
  const std::string path = SaveTestPicture(p.bitmap, "full_plot");
  T_Bitmap loaded;
  ASSERT_TRUE(loaded.load(QString::fromStdString(path)));
  EXPECT_EQ(loaded.size(), p.bitmap.size());
  EXPECT_GT(p.Count(plot.channels[0].colour, on.Area().left, on.Area().top, on.Area().right,
                    on.Area().bottom),
            500);
  // Outside the plot area the sine's colour may appear in the legend only. The rows from the
  // legend's top to the bottom of the picture are taken off, and nothing may remain.
  EXPECT_EQ(on.OutsideArea(plot.channels[1].colour) -
                p.Count(plot.channels[1].colour, 0, plot.legendArea[0].top, 639, 399),
            0);
}

}  // namespace
