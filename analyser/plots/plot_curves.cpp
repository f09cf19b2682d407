/*
 * Turns rows of samples into pixels, as curves over time or as one channel against another, and
 * erases points of the latter again. Time curves below one pixel per sample are gathered into one
 * vertical extent per pixel column; from one pixel per sample on, each sample is drawn by itself.
 * The last position of each channel is kept in the plot, so a later call can continue the curve
 * where the previous one ended, unless the plot's restart flag is set. X/Y points also go into a
 * ring, from whose tail they are erased.
 */
#include "analyser/plots/plot_curves.h"

#include <algorithm>
#include <climits>

#include "analyser/plots/plot_frame.h"
#include "analyser/plots/plot_layout.h"
#include "analyser/plots/plot_mapping.h"
#include "analyser/plots/plot_timing.h"

namespace {

constexpr double kNewPassOffset = 0.1;

// Row i of a run of rows from `first`, wrapping at `ring`.
int RowOf(int first, int i, int ring) {
  // The remainder takes the sign of the dividend, so a negative start needs the correction: first
  // = -2 in a ring of 10 gives row 8.
  const int row = (first + i) % ring;
  return row < 0 ? row + ring : row;
}

// A line between two points, both drawn, timed.
void Segment(CPlotCanvas* canvas, int x0, int y0, int x1, int y1) {
  PlotTiming_Begin();
  canvas->MoveTo(x0, y0);
  canvas->LineTo(x1, y1);
  canvas->SetPixel(x1, y1, canvas->pen.colour);
  PlotTiming_End();
}

void Pixel(CPlotCanvas* canvas, int x, int y) {
  PlotTiming_Begin();
  canvas->SetPixel(x, y, canvas->pen.colour);
  PlotTiming_End();
}

// The curve of one channel while it is drawn.
struct Trace {
  // State of one channel within one call; what has to outlast the call goes into the plot through
  // Remember.
  CPlotCanvas* canvas;
  T_Plot* plot;
  int channel;
  bool fresh;  // nothing to join to
  // Below one pixel per sample: the extent of the column being collected.
  bool columnOpen;
  int columnX, columnTop, columnBottom;
};

// The y of each value kind of a valid sample; values that are not shown take the avg's.
void SampleYs(const T_Plot* plot, int channel, int diagram, const T_PlotSample& s, int y[3]) {
  // Since a hidden min or max equals the average, AddToColumn can take the extent of all three
  // without asking which are shown.
  const int show = plot->channels[channel].show;
  y[PLOT_VALUE_AVG] = Plot_ValueToY(plot, channel, diagram, s.avg);
  y[PLOT_VALUE_MIN] =
      show & PLOT_SHOW_MIN ? Plot_ValueToY(plot, channel, diagram, s.min) : y[PLOT_VALUE_AVG];
  y[PLOT_VALUE_MAX] =
      show & PLOT_SHOW_MAX ? Plot_ValueToY(plot, channel, diagram, s.max) : y[PLOT_VALUE_AVG];
}

// Stores the point in the plot, where the next segment, or the next call, picks it up as its
// start.
void Remember(Trace* t, int x, const int y[3]) {
  t->plot->lastX[t->channel] = x;
  for (int k = 0; k < 3; ++k) t->plot->lastY[t->channel][k] = y[k];
  t->fresh = false;
}

// Draws the collected column; `next` (may be null) is the point that follows it, joined by a
// line when the column is a single pixel.
void FlushColumn(Trace* t, const int* next) {
  if (!t->columnOpen) return;
  t->columnOpen = false;
  // A taller column is drawn as it stands, with no line to the next point. Only a column of one
  // pixel is joined, or set as a dot when nothing follows.
  if (t->columnTop < t->columnBottom)
    Segment(t->canvas, t->columnX, t->columnTop, t->columnX, t->columnBottom);
  else if (next)
    Segment(t->canvas, t->columnX, t->columnTop, next[0], next[1]);
  else
    Pixel(t->canvas, t->columnX, t->columnTop);
}

void AddToColumn(Trace* t, int x, const int y[3]) {
  // y grows downward, so the smallest value is the top.
  const int top = std::min({y[0], y[1], y[2]});
  const int bottom = std::max({y[0], y[1], y[2]});
  if (t->columnOpen && x == t->columnX) {
    t->columnTop = std::min(t->columnTop, top);
    t->columnBottom = std::max(t->columnBottom, bottom);
  } else {
    // The sample opens a new column, which completes the previous one; its average is the point
    // that a flat column is joined to.
    const int next[2] = {x, y[PLOT_VALUE_AVG]};
    FlushColumn(t, next);
    t->columnOpen = true;
    t->columnX = x;
    t->columnTop = top;
    t->columnBottom = bottom;
  }
  Remember(t, x, y);
}

// A line from the channel's last point of that value kind, or just the point after a restart.
void SegmentTo(Trace* t, int kind, int x, int y) {
  if (t->fresh)
    Pixel(t->canvas, x, y);
  else
    Segment(t->canvas, t->plot->lastX[t->channel], t->plot->lastY[t->channel][kind], x, y);
}

void DrawPoint(Trace* t, int x, const int y[3]) {
  const T_PlotChannel& ch = t->plot->channels[t->channel];
  // The index k stands for the same value kind here as in y, so the two orders must stay alike.
  const bool shown[3] = {(ch.show & PLOT_SHOW_MIN) != 0, (ch.show & PLOT_SHOW_MAX) != 0,
                         (ch.show & PLOT_SHOW_AVG) != 0};
  const int shownCount = shown[0] + shown[1] + shown[2];
  for (int k = 0; k < 3; ++k) {
    if (!shown[k]) continue;
    // With PLOT_LINE_AVG only the average is joined by lines and the others are dots, except that
    // a value shown alone is joined whichever it is.
    const bool line = ch.lineStyle == PLOT_LINE_LINES ||
                      (ch.lineStyle == PLOT_LINE_AVG && (shownCount == 1 || k == PLOT_VALUE_AVG));
    if (line)
      SegmentTo(t, k, x, y[k]);
    else
      Pixel(t->canvas, x, y[k]);
  }
  // Comes after the loop because SegmentTo still needs the previous point of each kind.
  Remember(t, x, y);
}

}  // namespace

double Plot_DrawCurves(CPlotCanvas* bitmap, T_Plot* plot, const CPlotSampleArray* array, int count,
                       int firstRow, int ringRows, double xOffset) {
  PlotTiming_Reset();
  // An offset near 0 means that drawing begins again at the left edge. The flag is set before the
  // checks below, so it holds even if this call draws nothing.
  if (xOffset <= kNewPassOffset) plot->restart = 1;
  if (ringRows <= 0) ringRows = firstRow + count;
  if (!bitmap || !array || count <= 0 || ringRows <= 0) return PlotTiming_GetMilliseconds();
  const int channels = std::min({plot->nChannels, array->nChannels, PLOT_MAX_CHANNELS});
  const double step = plot->pixelsPerSample;
  bool drawn = false, passed = false;
  int lastX = 0;
  for (int c = 0; c < channels; ++c) {
    const int diagram = Plot_GetDiagramOfChannel(plot, c);
    const T_PlotRect& area = plot->plotArea[diagram];
    const double x0 = area.left + xOffset;
    if (x0 > area.right) continue;
    const T_PlotChannel& ch = plot->channels[c];
    if (ch.show == 0 || ch.lineStyle == PLOT_LINE_NONE) continue;
    bitmap->pen = {ch.colour, ch.lineWidth, PLOT_PEN_SOLID};
    // A start left of the last drawn x also counts as a new pass; joining it would draw a line
    // back across the plot.
    Trace t{bitmap, plot, c, plot->restart != 0 || x0 < plot->lastX[c], false, 0, 0, 0};
    if (step < 1.0 && !t.fresh) {
      // The column mode joins the last point as a column of one pixel.
      t.columnOpen = true;
      t.columnX = plot->lastX[c];
      t.columnTop = t.columnBottom = plot->lastY[c][PLOT_VALUE_AVG];
    }
    double x = x0;
    // x keeps its fraction from sample to sample. From 10 with a step of 0.4 the samples fall at
    // 10, 10.4, 10.8 and 11.2, so three share column 10 and the fourth opens column 11.
    for (int i = 0; i < count && static_cast<int>(x) <= area.right; ++i, x += step) {
      const int ix = static_cast<int>(x);
      // Samples that aren't valid move the position on as well, so a gap in the data still uses up
      // its width.
      lastX = ix;
      passed = true;
      const T_PlotSample* row = array->RowSamples(RowOf(firstRow, i, ringRows));
      // A gap isn't marked as a break: the next valid sample is joined to the last one before it.
      if (!row || row[c].kind != PLOT_SAMPLE_VALID) continue;
      int y[3];
      SampleYs(plot, c, diagram, row[c], y);
      if (step < 1.0)
        AddToColumn(&t, ix, y);
      else
        DrawPoint(&t, ix, y);
      drawn = true;
    }
    // The last column is still open when the samples run out and would be missing without this.
    FlushColumn(&t, nullptr);
  }
  // All channels get the same last x, including those not drawn, so the next call compares its
  // start with where this pass ended.
  if (passed)
    for (int c = 0; c < PLOT_MAX_CHANNELS; ++c) plot->lastX[c] = lastX;
  // A pass without a valid sample keeps the flag, so the first valid one later isn't joined to an
  // old point.
  if (drawn) plot->restart = 0;
  return PlotTiming_GetMilliseconds();
}

int Plot_DrawXYCurve(CPlotCanvas* bitmap, T_Plot* plot, const CPlotSampleArray* array, int xChannel,
                     int yChannel, int count, int firstRow, int ringRows, T_PlotPointRing* points) {
  if (ringRows <= 0) ringRows = firstRow + count;
  if (!bitmap || !array || count <= 0 || ringRows <= 0) return 0;
  if (xChannel < 0 || yChannel < 0 || std::max(xChannel, yChannel) >= array->nChannels) return 0;
  const T_PlotChannel& ch = plot->channels[xChannel];
  // The x channel gives the colour, width and line style, and the last point is stored under its
  // index.
  bitmap->pen = {ch.colour, ch.lineWidth, PLOT_PEN_SOLID};
  bool fresh = plot->restart != 0;
  int drawn = 0;
  for (int i = 0; i < count; ++i) {
    const T_PlotSample* row = array->RowSamples(RowOf(firstRow, i, ringRows));
    if (!row || row[xChannel].kind != PLOT_SAMPLE_VALID) continue;
    const int x = Plot_ValueToX(plot, xChannel, row[xChannel].avg);
    const int y = Plot_ValueToY(plot, yChannel, 0, row[yChannel].avg);
    // The point is recorded even when the line style draws nothing, so that Plot_ErasePoints can
    // take it from the ring later.
    PlotPointRing_Put(points, x, y);
    // The first point after a restart has no predecessor and falls to the branch below, which sets
    // it as a pixel.
    if (ch.lineStyle == PLOT_LINE_LINES && !fresh)
      Segment(bitmap, plot->lastX[xChannel], plot->lastY[xChannel][PLOT_VALUE_AVG], x, y);
    else if (ch.lineStyle >= PLOT_LINE_DOTS && ch.lineStyle <= PLOT_LINE_LINES)
      Pixel(bitmap, x, y);
    plot->lastX[xChannel] = x;
    plot->lastY[xChannel][PLOT_VALUE_AVG] = y;
    fresh = false;
    ++drawn;
  }
  if (drawn > 0) plot->restart = 0;
  return drawn;
}

int Plot_ErasePoints(CPlotCanvas* bitmap, const T_Plot* plot, int style, int count,
                     T_PlotPointRing* points) {
  const int waiting = PlotPointRing_Count(points);
  const int n = std::min(count, waiting);
  if (!bitmap || n <= 0) return 0;
  // In layout debugging, erased points take a colour of their own and so stay visible.
  const uint32_t colour = plot->layoutDebug ? PLOT_DEBUG_ERASE_COLOUR : plot->backgroundColour;
  bitmap->pen = {colour, 1, PLOT_PEN_SOLID};
  const T_PlotPoint* p = points->points;
  const int size = points->size;
  if (style == 3) {
    // The lines that ran from each erased point to the one after it.
    const int segments = std::min(n, waiting - 1);
    T_PlotPoint from = p[points->tail];
    // A single waiting point has no line, only its own pixel.
    if (segments == 0) bitmap->SetPixel(from.x, from.y, colour);
    for (int k = 1; k <= segments; ++k) {
      const T_PlotPoint to = p[(points->tail + k) % size];
      Segment(bitmap, from.x, from.y, to.x, to.y);
      from = to;
    }
  } else {
    for (int k = 0; k < n; ++k) {
      const T_PlotPoint& q = p[(points->tail + k) % size];
      bitmap->SetPixel(q.x, q.y, colour);
    }
  }
  // Moving the tail releases the n points, so it comes after the last read of them.
  points->tail = (points->tail + n) % size;
  return n;
}
