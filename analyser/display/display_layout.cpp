/*
 * Turns the display settings and the panel size into rectangles for graph, scale and waterfall,
 * and carries them over to the form. ComputeDisplayLayout only calculates: it settles the graph
 * and scale sizes first, because Stacked and SideBySide place the areas from them.
 * ArrangeDisplayImages applies the result to the images and their bitmaps and stores the
 * waterfall's size and line capacity in the shared SpecDispState. The remaining functions write a
 * message into an image, raise the redraw flag and restart an analyser's history.
 */
#include "analyser/display/display_layout.h"

#include <algorithm>

#include "analyser/display/display_peers.h"
#include "analyser/display/display_settings.h"
#include "analyser/display/display_state.h"
#include "analyser/display/fft_timing.h"
#include "analyser/display/freq_scale_size.h"
#include "analyser/display/visual_agc.h"
#include "analyser/display/waterfall_bitmaps.h"
#include "analyser/display/waterfall_lines.h"
#include "analyser/plots/plot_canvas.h"
#include "analyser/spectrum/spectrum_buffer.h"

namespace {

constexpr int kMinPanel = 16;
constexpr int kHideScale3D = 0x10;  // TDDisplayOptions

void Place(int* left, int* top, int* width, int* height, int l, int t, int w, int h) {
  *left = l;
  *top = t;
  *width = w;
  *height = h;
}

// Frequency runs horizontally: the areas lie one above the other, each W - 2 wide. With H 600,
// graph 200 and scale 33 the scale starts at row 201 and the waterfall at 234 with 600 - 200 - 33
// - 2 = 365 rows, which leaves the last row free.
void Stacked(int style, int W, int H, T_DisplayLayout* d) {
  const int g = d->GraphSize;
  const int s = d->ScaleSize;
  const int width = std::max(W - 2, 8);
  if (style == 1 || style == 2) {
    Place(&d->GraphLeft, &d->GraphTop, &d->GraphWidth, &d->GraphHeight, 1, 1, width, g);
    Place(&d->ScaleLeft, &d->ScaleTop, &d->ScaleWidth, &d->ScaleHeight, 1, g + 1, width, s);
    Place(&d->WaterfallLeft, &d->WaterfallTop, &d->WaterfallWidth, &d->WaterfallHeight, 1,
          g + s + 1, width, std::max(H - g - s - 2, 8));
  } else if (style == STYLE_GRAPH_ONLY) {
    // The graph takes what the scale leaves: 600 - 200 - 1 = 399 rows for a scale of 200.
    const int graph = std::max(H - s - 1, 1);
    Place(&d->GraphLeft, &d->GraphTop, &d->GraphWidth, &d->GraphHeight, 1, 1, width, graph);
    Place(&d->ScaleLeft, &d->ScaleTop, &d->ScaleWidth, &d->ScaleHeight, 1, graph + 1, width, s);
    // The waterfall is hidden in this style but keeps a strip of 2 rows, so that its bitmap and
    // the line capacity are still worked out from a size above zero.
    Place(&d->WaterfallLeft, &d->WaterfallTop, &d->WaterfallWidth, &d->WaterfallHeight, 1, H - 2,
          width, 2);
  } else {
    // The styles without a graph, the 3D one included: the hidden graph keeps 2 rows and the
    // waterfall begins right below the scale.
    Place(&d->GraphLeft, &d->GraphTop, &d->GraphWidth, &d->GraphHeight, 1, 0, width, 2);
    Place(&d->ScaleLeft, &d->ScaleTop, &d->ScaleWidth, &d->ScaleHeight, 1, 1, width, s);
    Place(&d->WaterfallLeft, &d->WaterfallTop, &d->WaterfallWidth, &d->WaterfallHeight, 1, s + 1,
          width, std::max(H - s - 2, 1));
  }
}

// The same areas with frequency running vertically: they share the height H - 2 and divide the
// width. Style 2 mirrors style 1, with the waterfall at the left and the graph at the right.
void SideBySide(int style, int W, int H, T_DisplayLayout* d) {
  const int g = d->GraphSize;
  const int s = d->ScaleSize;
  const int height = std::max(H - 2, 8);
  if (style == 1) {
    Place(&d->GraphLeft, &d->GraphTop, &d->GraphWidth, &d->GraphHeight, 1, 1, g, height);
    Place(&d->ScaleLeft, &d->ScaleTop, &d->ScaleWidth, &d->ScaleHeight, g + 1, 1, s, height);
    Place(&d->WaterfallLeft, &d->WaterfallTop, &d->WaterfallWidth, &d->WaterfallHeight, g + s + 1,
          1, std::max(W - g - s - 2, 8), height);
  } else if (style == 2) {
    // The waterfall's width is needed first, since scale and graph are placed after it: 800 - 150
    // - 40 - 2 = 608 puts the scale at column 609 and the graph at 649.
    const int waterfall = std::max(W - g - s - 2, 8);
    Place(&d->WaterfallLeft, &d->WaterfallTop, &d->WaterfallWidth, &d->WaterfallHeight, 1, 1,
          waterfall, height);
    Place(&d->ScaleLeft, &d->ScaleTop, &d->ScaleWidth, &d->ScaleHeight, waterfall + 1, 1, s,
          height);
    Place(&d->GraphLeft, &d->GraphTop, &d->GraphWidth, &d->GraphHeight, waterfall + s + 1, 1, g,
          height);
  } else if (style == STYLE_GRAPH_ONLY) {
    // Here the scale stands left of the graph: a scale of 40 puts the graph at column 41 with 800
    // - 40 - 2 = 758 columns.
    Place(&d->GraphLeft, &d->GraphTop, &d->GraphWidth, &d->GraphHeight, s + 1, 1,
          std::max(W - s - 2, 0), height);
    Place(&d->ScaleLeft, &d->ScaleTop, &d->ScaleWidth, &d->ScaleHeight, 1, 1, s, height);
    Place(&d->WaterfallLeft, &d->WaterfallTop, &d->WaterfallWidth, &d->WaterfallHeight, 0, 1, 2,
          height);
  } else {
    const int waterfall = std::max(W - s - 2, 8);
    Place(&d->WaterfallLeft, &d->WaterfallTop, &d->WaterfallWidth, &d->WaterfallHeight, 1, 1,
          waterfall, height);
    Place(&d->ScaleLeft, &d->ScaleTop, &d->ScaleWidth, &d->ScaleHeight, waterfall + 1, 1, s,
          height);
    Place(&d->GraphLeft, &d->GraphTop, &d->GraphWidth, &d->GraphHeight, W - 2, 1, 2, height);
  }
}

void ApplyToImage(T_DisplayImage* image, bool visible, int left, int top, int width, int height) {
  image->Visible = visible;
  image->Rect = QRect(left, top, width, height);
}

// A bitmap of the image's size, filled with the colour.
void FreshBitmap(T_DisplayImage* image, int colour) {
  // At least 1 x 1, because a QImage without width or height is null and could not be filled or
  // drawn on.
  image->Bitmap =
      T_Bitmap(std::max(image->Rect.width(), 1), std::max(image->Rect.height(), 1), BITMAP_FORMAT);
  image->Bitmap.fill(PlotColourToRgb(static_cast<uint32_t>(colour)));
}

}  // namespace

int ComputeDisplayLayout(const T_SpectrumDisplayConfig* cfg, int width, int height,
                         T_DisplayLayout* layout) {
  *layout = T_DisplayLayout{};
  const int style = cfg->SpectrumStyleNPos;
  const bool sideways = cfg->SpectrumOrient != 0;
  layout->Orientation = cfg->SpectrumOrient;
  layout->GraphVisible = style == 1 || style == 2 || style == STYLE_GRAPH_ONLY;
  layout->WaterfallVisible = style != STYLE_GRAPH_ONLY;
  layout->ScaleVisible = !(style == STYLE_3D && (cfg->TDDisplayOptions & kHideScale3D));
  // The outer max wins, so a panel under 40 pixels still gives a graph of 20. An area of 1000 in a
  // height of 300 is cut to 280.
  layout->GraphSize = std::max(std::min(cfg->SpecGraphArea, (sideways ? width : height) - 20), 20);
  // A hidden scale has size 0 and not the lower limit of 20, so the neighbouring area moves up
  // into its place.
  layout->ScaleSize = layout->ScaleVisible ? std::clamp(SpecDispState.iFreqScaleSize, 20, 200) : 0;
  if (sideways)
    SideBySide(style, width, height, layout);
  else
    Stacked(style, width, height, layout);
  return 1;
}

void ArrangeDisplayImages(T_DisplayForm* form, int flags) {
  // Leaves before anything is touched: images, bitmaps and a pending iArrangeRequest stay as they
  // were until the panel has a usable size.
  if (form->GrpSpectraWidth < kMinPanel || form->GrpSpectraHeight < kMinPanel) return;
  const T_SpectrumDisplayConfig& cfg = DisplaySettings(0);
  T_DisplayLayout d;
  ComputeDisplayLayout(&cfg, form->GrpSpectraWidth, form->GrpSpectraHeight, &d);
  ApplyToImage(&form->Img_SpectrumPlot, d.GraphVisible, d.GraphLeft, d.GraphTop, d.GraphWidth,
               d.GraphHeight);
  ApplyToImage(&form->Img_FreqScale1, d.ScaleVisible, d.ScaleLeft, d.ScaleTop, d.ScaleWidth,
               d.ScaleHeight);
  ApplyToImage(&form->Img_Waterfall, d.WaterfallVisible, d.WaterfallLeft, d.WaterfallTop,
               d.WaterfallWidth, d.WaterfallHeight);
  SpecDispState.iWaterfallWidth = d.WaterfallWidth;
  SpecDispState.iWaterfallHeight = d.WaterfallHeight;

  // Graph and scale lose their picture on each arrangement, which is why the scale is marked
  // outdated at the end. The waterfall goes through SetupWaterfallBitmap instead, since its old
  // lines are worth keeping.
  FreshBitmap(&form->Img_SpectrumPlot, cfg.SpectrumBgColor);
  FreshBitmap(&form->Img_FreqScale1, cfg.FreqscaleFgColor);
  // Height comes before width in this call, the other way round than in T_Bitmap.
  SetupWaterfallBitmap(&form->Img_Waterfall.Bitmap, DISPLAY_SCREEN_BITS, d.WaterfallHeight,
                       d.WaterfallWidth, cfg.WaterBadColor, flags);
  // No back buffers: the waterfall scrolls in its own bitmap (in its store, a line at a time),
  // and the view paints it after the main timer's pass, so no half-drawn picture is ever shown
  // that a second bitmap would have to hide. Scrolling between two would copy the whole picture
  // for every line.
  for (T_Bitmap& buffer : form->WaterfallBackBuffers) buffer = T_Bitmap();

  T_AnalyserDisplayState& state = SpecDispState.Analysers[0];
  // Follows the new size and the line width: 365 rows with lines of 2 pixels hold 182 lines.
  state.iLineCapacity = GetWaterfallLineCapacity(d.WaterfallWidth, d.WaterfallHeight, 0);
  if (flags & ARRANGE_CLEAR_WATERFALL) state.iCurrentLine = 0;
  form->iArrangeRequest = 0;
  form->fScaleOutdated = true;
}

// The image's Rect must be set beforehand, as the new bitmap takes its size from it. The previous
// picture is lost.
void ShowMessageInImage(T_DisplayImage* image, const char* text) {
  FreshBitmap(image, 0xFFFFFF);
  CPlotCanvas canvas(&image->Bitmap);
  canvas.font.colour = 0;
  canvas.transparentText = true;
  // Negative for a text wider than the image: it then starts left of the edge and both ends are
  // cut alike.
  const int x = (image->Bitmap.width() - canvas.TextWidth(text)) / 2;
  const int y = (image->Bitmap.height() - canvas.TextHeight(text)) / 2;
  canvas.TextOut(x, y, text);
}

void RequestDisplayRedraw(int suppress) {
  // Only ever raises the flag: a suppressed call leaves an earlier request standing.
  if (suppress == 0) SpecDispState.fDisplaysOutdated = true;
}

void ResetDisplayHistory(T_AnalyserDisplayState* state) {
  // The index comes from the pointer's distance to the array start, so state has to be an element
  // of SpecDispState.Analysers. An index out of range falls back to analyser 0 for the line time
  // below.
  const int a = static_cast<int>(state - SpecDispState.Analysers);
  state->iTriggerState = 0;
  state->iRedrawLine = 0;
  const CSpectrumBuffer* buffer = SPECDISP_Peers.SpectrumBuffer;
  // -1 stands for no spectrum while no buffer is attached.
  state->llRedrawNewestIndex = buffer ? buffer->GetLatestIndex() : -1;
  state->dblSecondsPerLine = GetWaterfallSecondsPerLine(a >= 0 && a < SPECDISP_ANALYSERS ? a : 0);
  for (double& t : state->dblPendingMarkTimes) t = -1;
  for (int& n : state->iPendingMarkCounts) n = 0;
  // Takes no analyser: restarting one of them resets the AGC offsets that all share.
  ResetVisualAgc();
}
