/*
 * Divides a bitmap among the parts of a plot in two passes. Plot_Layout cuts the height into one
 * equal band per diagram, and LayoutDiagram fills each band from the outside in: legend, X axes, Y
 * axes, then what is left as the plot area. The second pass puts the legend entries into the
 * legend areas stored by the first. All results go into the T_Plot itself.
 */
#include "analyser/plots/plot_layout.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "analyser/common/cli_number_format.h"
#include "analyser/plots/plot_steps.h"

namespace {

constexpr int kTopAxisHeight = 10;
constexpr int kHiddenBottomAxisHeight = 10;
constexpr int kAxisMargin = 2;
constexpr int kMinPlotGap = 20;  // least room between the two Y axes

// An empty title or one starting with a control character counts as none; the cast keeps bytes
// above 127 from comparing as negative where char is signed.
bool HasTitle(const T_PlotAxis* axis) { return static_cast<unsigned char>(axis->title[0]) >= ' '; }

bool ChannelInLegend(const T_Plot* plot, int channel, int diagram) {
  return Plot_GetDiagramOfChannel(plot, channel) == diagram &&
         plot->channels[channel].lineStyle != PLOT_LINE_NONE;
}

int ChannelsInUse(const T_Plot* plot) { return std::clamp(plot->nChannels, 0, PLOT_MAX_CHANNELS); }

T_PlotRect LegendArea(const T_Plot* plot, int top, int band, int width, int height) {
  const int W = plot->bitmapWidth;
  switch (plot->legendPosition) {
    case PLOT_LEGEND_LEFT:
      return {0, top, width, top + band - 1};
    case PLOT_LEGEND_RIGHT:
      return {W - width, top, W - 1, top + band - 1};
    case PLOT_LEGEND_TOP:
      return {0, top, W - 1, top + height - 1};
    case PLOT_LEGEND_BOTTOM:
      return {0, top + band - height, W - 1, top + band - 1};
    default:
      return PLOT_EMPTY_RECT;
  }
}

// std::clamp is undefined when its upper bound is below its lower one, so the inner std::max lets
// an inverted area collapse to its left or top edge.
void KeepInside(T_PlotRect* r, const T_PlotRect& area) {
  r->left = std::clamp(r->left, area.left, std::max(area.left, area.right));
  r->right = std::clamp(r->right, area.left, std::max(area.left, area.right));
  r->top = std::clamp(r->top, area.top, std::max(area.top, area.bottom));
  r->bottom = std::clamp(r->bottom, area.top, std::max(area.top, area.bottom));
}

void LayoutDiagram(CPlotCanvas* bitmap, T_Plot* plot, int k, int band) {
  const int W = plot->bitmapWidth;
  const int c = k * band;
  // A shown time axis on axes[7] is the bottom axis of both diagrams. When split, each diagram
  // reserves room for it, and the rectangle from the second one stays, below both.
  const bool timeAxis =
      Plot_AxisShown(&plot->axes[7]) && plot->axes[7].channelLink == PLOT_LINK_TIME;
  T_PlotAxis& bottomAxis = plot->axes[timeAxis ? 7 : 6 + k];
  T_PlotAxis& topAxis = plot->axes[4 + k];
  T_PlotAxis& leftAxis = plot->axes[k];
  T_PlotAxis& rightAxis = plot->axes[2 + k];

  int lw = 0, lh = 0;
  Plot_LayoutLegend(bitmap, plot, k, &lw, &lh);
  const T_PlotRect legend = LegendArea(plot, c, band, lw, lh);
  plot->legendArea[k] = legend;
  const int position = plot->legendPosition;
  const int xAxisLeft = position == PLOT_LEGEND_LEFT ? legend.right + 1 : 0;

  topAxis.rect.top = position == PLOT_LEGEND_TOP ? legend.bottom + kAxisMargin : c + kAxisMargin;
  topAxis.rect.bottom = topAxis.rect.top + kTopAxisHeight;
  topAxis.rect.left = xAxisLeft;
  topAxis.rect.right = W - 1;

  bottomAxis.rect.bottom =
      position == PLOT_LEGEND_BOTTOM ? legend.top - kAxisMargin : c + band - kAxisMargin;
  if (Plot_AxisShown(&bottomAxis)) {
    bitmap->SetFont(bottomAxis.fontName, bottomAxis.fontSize);
    const int rows = HasTitle(&bottomAxis) ? 3 : 2;
    bottomAxis.rect.top = bottomAxis.rect.bottom - rows * bitmap->TextHeight("Q");
  } else {
    bottomAxis.rect.top = bottomAxis.rect.bottom - kHiddenBottomAxisHeight;
  }
  bottomAxis.rect.top = std::max(bottomAxis.rect.top, c);
  bottomAxis.rect.bottom = std::max(bottomAxis.rect.bottom, bottomAxis.rect.top);
  bottomAxis.rect.left = xAxisLeft;
  bottomAxis.rect.right = W - 1;

  // This must come before the widths below, because Plot_GetYAxisWidth reads the height of the
  // axis rectangle to find the label step.
  for (T_PlotAxis* y : {&leftAxis, &rightAxis}) {
    y->rect.top = topAxis.rect.bottom;
    y->rect.bottom = bottomAxis.rect.top;
  }
  leftAxis.rect.left = position == PLOT_LEGEND_LEFT ? legend.right + kAxisMargin : 1;
  leftAxis.rect.right = leftAxis.rect.left;
  if (Plot_AxisShown(&leftAxis)) leftAxis.rect.right += Plot_GetYAxisWidth(bitmap, plot, k);
  rightAxis.rect.right = position == PLOT_LEGEND_RIGHT ? legend.left - kAxisMargin : W - 1;
  rightAxis.rect.left = rightAxis.rect.right;
  if (Plot_AxisShown(&rightAxis)) rightAxis.rect.left -= Plot_GetYAxisWidth(bitmap, plot, 2 + k);
  rightAxis.rect.left = std::clamp(rightAxis.rect.left, 0, std::max(0, W - 1));
  rightAxis.rect.right = std::clamp(rightAxis.rect.right, 0, std::max(0, W - 1));
  // When the Y axes leave too little room, their inner edges move to one eighth from either side:
  // a width of 160 gives 20 and 140, so the plot runs from 21 to 139.
  if (rightAxis.rect.left < leftAxis.rect.right + kMinPlotGap) {
    leftAxis.rect.right = W / 8;
    rightAxis.rect.left = W - W / 8;
  }

  plot->plotLeft = leftAxis.rect.right + 1;
  plot->plotRight = rightAxis.rect.left - 1;
  plot->plotTop[k] = topAxis.rect.bottom + 1;
  plot->plotBottom[k] = bottomAxis.rect.top - 1;
  plot->plotArea[k] = {plot->plotLeft, plot->plotTop[k], plot->plotRight, plot->plotBottom[k]};
  for (T_PlotAxis* y : {&leftAxis, &rightAxis}) {
    y->pixelStart = plot->plotTop[k];
    y->pixelEnd = plot->plotBottom[k];
  }
  for (T_PlotAxis* x : {&topAxis, &bottomAxis}) {
    x->pixelStart = plot->plotLeft;
    x->pixelEnd = plot->plotRight;
  }
}

}  // namespace

int Plot_GetNumDiagrams(const T_Plot* plot) { return plot->split ? 2 : 1; }

int Plot_GetDiagramOfChannel(const T_Plot* plot, int channel) {
  return plot->split && channel >= plot->firstChannelOfDiagram2 ? 1 : 0;
}

bool Plot_AxisShown(const T_PlotAxis* axis) { return axis->visible && axis->channelLink >= 0; }

// Both modes first count the diagram's drawn channels and find the widest name. Sizes asked for
// are returned without changing the plot; otherwise the entries are placed.
void Plot_LayoutLegend(CPlotCanvas* bitmap, T_Plot* plot, int diagram, int* width, int* height) {
  bitmap->SetFont(plot->legendFontName, plot->legendFontSize);
  const int m = bitmap->TextWidth("M");
  const int h = bitmap->TextHeight("Q");
  const int channels = ChannelsInUse(plot);
  int n = 0, w = m;
  for (int c = 0; c < channels; ++c) {
    if (!ChannelInLegend(plot, c, diagram)) continue;
    ++n;
    if (plot->legendStyle != PLOT_LEGEND_NUMBERS)
      w = std::max(w, bitmap->TextWidth(plot->names[c]));
  }
  if (width || height) {
    // Room per entry. With M 10 wide, text 14 high and the longest name 60 wide, this is 65 by 16;
    // wide names make it 115 by 32, and numbers alone 20 by 16.
    int e = w + m / 2, f = h + 2;
    if (plot->legendStyle == PLOT_LEGEND_NUMBERS) e = 2 * m;
    if (plot->legendStyle == PLOT_LEGEND_WIDE_NAMES) {
      e += 5 * m;
      f *= 2;
    }
    // A diagram without drawn channels still reserves room for one entry.
    const int count = std::clamp(n, 1, PLOT_MAX_CHANNELS);
    int lw = 0, lh = 0;
    if (plot->legendPosition == PLOT_LEGEND_LEFT || plot->legendPosition == PLOT_LEGEND_RIGHT) {
      lw = e;
      lh = count * f;
    } else if (plot->legendPosition == PLOT_LEGEND_TOP ||
               plot->legendPosition == PLOT_LEGEND_BOTTOM) {
      lw = count * e;
      lh = f;
    }
    lw = std::min(lw, plot->bitmapWidth / 3);
    lh = std::min(lh, plot->bitmapHeight / Plot_GetNumDiagrams(plot) / 3);
    if (width) *width = lw;
    if (height) *height = lh;
    return;
  }
  const T_PlotRect area = plot->legendArea[diagram];
  if (n == 0 || area.right < area.left || area.bottom < area.top) return;
  const bool stacked =
      plot->legendPosition == PLOT_LEGEND_LEFT || plot->legendPosition == PLOT_LEGEND_RIGHT;
  int entryWidth = w + m / 2, entryHeight = h + 2, pitch;
  if (stacked) {
    // Spreads the entries from top to bottom. Rows 0 to 99 with 4 entries of 16 leave 35 spare, 11
    // per gap, so the pitch is 27. Ten entries give -61, -6 per gap and a pitch of 10, and their
    // height shrinks to 10 so that they don't overlap.
    int spare = (area.bottom - area.top) - n * (h + 2);
    // A single entry has no gap, and n - 1 would be 0.
    if (n > 2) spare /= n - 1;
    pitch = std::max(2, (h + 2) + spare);
    entryHeight = std::min(entryHeight, pitch);
  } else {
    pitch = std::max(2, (area.right - area.left + 1) / n);
    entryWidth = std::min(entryWidth, pitch);
  }
  // k counts the entries placed and sets the position, while c indexes the result, so channels
  // left out leave no hole.
  int k = 0;
  for (int c = 0; c < channels; ++c) {
    if (!ChannelInLegend(plot, c, diagram)) continue;
    T_PlotRect entry;
    entry.left = stacked ? area.left + 2 : area.left + k * pitch;
    entry.top = stacked ? area.top + k * pitch : area.top + 2;
    entry.right = entry.left + entryWidth - 1;
    entry.bottom = entry.top + entryHeight - 1;
    KeepInside(&entry, area);
    plot->legendEntries[c] = entry;
    ++k;
  }
}

// Needs the top and bottom of the axis rectangle set. Links 1 to PLOT_MAX_CHANNELS stand for
// channels 0 and up; with any other link the width is that of a percent label.
int Plot_GetYAxisWidth(CPlotCanvas* bitmap, const T_Plot* plot, int axisIndex) {
  const T_PlotAxis& axis = plot->axes[axisIndex];
  bitmap->SetFont(axis.fontName, axis.fontSize);
  int width;
  if (axis.channelLink < 1 || axis.channelLink > PLOT_MAX_CHANNELS) {
    width = bitmap->TextWidth("100 %");
  } else {
    const int channel = axis.channelLink - 1;
    const T_PlotChannel& ch = plot->channels[channel];
    double step = 1.0;
    Plot_CalcAxisSteps(ch.rangeMax - ch.rangeMin, axis.rect.bottom - axis.rect.top, 20, 0, &step,
                       nullptr, nullptr);
    int characters = 0;
    for (double v : {ch.rangeMin, ch.rangeMax}) {
      char text[PLOT_LABEL_SIZE];
      // Measures the step multiple at or below each limit: with a step of 0.5, 9.8 becomes 9.5 and
      // -9.8 becomes -10.
      const double rounded = std::floor(v / step) * step;
      CLI_FormatNumber(plot->formats[channel], rounded, text, sizeof text);
      characters = std::max(characters, static_cast<int>(std::strlen(text)));
    }
    // Each character counts as wide as a 9: 5 characters of 7 pixels give 35, the fixed 10 makes
    // it 45, and a title 12 high 57.
    width = characters * bitmap->TextWidth("9");
  }
  width += 10;
  if (HasTitle(&axis)) width += bitmap->TextHeight("Q");
  return width;
}

void Plot_Layout(CPlotCanvas* bitmap, T_Plot* plot) {
  plot->bitmapHeight = bitmap->Height();
  plot->bitmapWidth = bitmap->Width();
  // Axes that this layout doesn't use, such as those of a second diagram without split, would
  // otherwise keep rectangles from an earlier call.
  for (T_PlotAxis& axis : plot->axes) axis.rect = {0, 0, 0, 0};
  // Plot_HitTest scans the entries of all channels, so one no longer in the legend must lose its
  // old rectangle.
  for (T_PlotRect& entry : plot->legendEntries) entry = PLOT_EMPTY_RECT;
  const int diagrams = Plot_GetNumDiagrams(plot);
  const int band = plot->bitmapHeight / diagrams;
  for (int k = 0; k < diagrams; ++k) LayoutDiagram(bitmap, plot, k, band);
  for (int k = 0; k < diagrams; ++k) Plot_LayoutLegend(bitmap, plot, k, nullptr, nullptr);
}
