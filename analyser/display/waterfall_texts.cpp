/*
 * Draws text labels and point markers at their frequency in the parts of a waterfall bitmap, and
 * fills the area behind its lines. Labels and markers share PartPixel, which finds the pixel
 * within a part; the caller then adds the part's start or, sideways, counts back from its end. The
 * line index gives the other coordinate, from the top or, sideways, from the right edge.
 */
#include "analyser/display/waterfall_texts.h"

#include <QPainter>
#include <algorithm>

#include "analyser/display/display_state.h"
#include "analyser/display/freq_axis.h"
#include "analyser/display/freq_scale_layout.h"
#include "analyser/display/label_font.h"
#include "analyser/display/waterfall_point.h"
#include "analyser/plots/plot_canvas.h"

namespace {

constexpr int kMinPartPixels = 5;
constexpr int kAllParts = 8;
constexpr int kMaxSidewaysRow = 3071;
constexpr uint32_t kMarkerColour = 0x3F3FFF;  // 0x00BBGGRR
constexpr int kMarkerRadius = 4;

// Held to 1 or 2 pixels, so a configured width of 5 is drawn as 2 and one of 0 as 1.
int LineWidth(const T_SpectrumDisplayConfig* cfg) { return std::clamp(cfg->WaterLineWidth, 1, 2); }

// The pixel of a frequency in part k of the layout, or false when the part does not show it.
bool PartPixel(int a, const T_FreqScaleLayout& layout, int k, double freq, int mode,
               bool zeroAtStart, int* pixel) {
  T_FreqAxis axis;
  // The axis starts at 0, so the pixel is relative to the part and not to the bitmap.
  InitFreqAxis(a, k, 0, layout.PartSize[k], 0, 0, &axis);
  *pixel = FreqToPixelWrapped(&axis, freq, mode);
  const bool inside = freq >= axis.FMin && freq <= axis.FMax;
  // Text labels at frequency 0 are kept at the part's start even if its range excludes 0; markers
  // pass false and get no such place.
  if (zeroAtStart && freq == 0 && !inside) *pixel = 0;
  return *pixel >= 0 && *pixel < layout.PartSize[k];
}

}  // namespace

void DrawSpectrogramTextLabel(int a, const T_SpectrumDisplayConfig* cfg,
                              T_AnalyserDisplayState* state, T_Bitmap* bitmap, int lineIndex,
                              const T_SpecTextLabel* label) {
  if (bitmap == nullptr || bitmap->isNull() || label == nullptr) return;
  T_LabelStyle style{};
  const int height = SetLabelFont(cfg, label, &style);
  // Stored before the parts are tried, so the height is set even if no part shows the label.
  if (state) state->iLabelHeight = height;
  const bool vertical = cfg->SpectrumOrient != 0;
  // An angle of -1 means none was chosen: the text then runs at 90 degrees sideways and at 0
  // otherwise.
  const double angle = label->iAngle_deg != -1 ? label->iAngle_deg : (vertical ? 90 : 0);
  const int lineWidth = LineWidth(cfg);
  T_FreqScaleLayout layout;
  GetFreqScaleLayout(a, bitmap->width(), bitmap->height(), 0, &layout);
  const int last = GetFreqScaleCount(a);
  for (int k = 0; k <= last; ++k) {
    // This ends the loop, so parts after the first one that is too small are not drawn either.
    if (layout.PartSize[k] < kMinPartPixels) break;
    if (label->iDisplayPart != kAllParts && label->iDisplayPart != k) continue;
    int pixel = 0;
    if (!PartPixel(a, layout, k, label->dblFrequency, 2, true, &pixel)) continue;
    if (vertical) {
      const int x = bitmap->width() - 1 - lineIndex * lineWidth - lineWidth + 1 - height;
      const int end = layout.PartStart[k] + layout.PartSize[k] - 1;
      const int y = std::clamp(end - pixel, 0, std::min(bitmap->height() - 1, kMaxSidewaysRow));
      DrawLabelText(bitmap, style, x, y, label->szText, angle);
    } else {
      DrawLabelText(bitmap, style, layout.PartStart[k] + pixel, lineIndex * lineWidth,
                    label->szText, angle);
    }
  }
}

void DrawWaterfallPointMarker(int a, const T_SpectrumDisplayConfig* cfg,
                              T_AnalyserDisplayState* state, T_Bitmap* bitmap, int lineIndex,
                              double freq, int freqMode) {
  (void)state;
  if (bitmap == nullptr || bitmap->isNull()) return;
  // The stored layout is used whatever the bitmap's size, so the bitmap must be the one that
  // layout was made for.
  const T_FreqScaleLayout& layout = SpecDispState.WaterfallLayout;
  const int lineWidth = LineWidth(cfg);
  const int last = GetFreqScaleCount(a);
  // Done before the painter exists, because the conversion replaces the bitmap the painter works
  // on; QPainter cannot draw on indexed formats.
  if (bitmap->format() != BITMAP_FORMAT) *bitmap = bitmap->convertToFormat(BITMAP_FORMAT);
  QPainter painter(bitmap);
  painter.setPen(QPen(QColor::fromRgb(PlotColourToRgb(kMarkerColour)), 3));
  for (int k = 0; k <= last; ++k) {
    if (layout.PartSize[k] < kMinPartPixels) break;
    int pixel = 0;
    if (!PartPixel(a, layout, k, freq, freqMode, false, &pixel)) continue;
    const int end = layout.PartStart[k] + layout.PartSize[k] - 1;
    const QPoint centre =
        cfg->SpectrumOrient
            ? QPoint(bitmap->width() - 1 - lineIndex * lineWidth - lineWidth + 1, end - pixel)
            : QPoint(layout.PartStart[k] + pixel, lineIndex * lineWidth);
    painter.drawEllipse(centre, kMarkerRadius, kMarkerRadius);
  }
}

void ClearWaterfallRemainder(int a, const T_SpectrumDisplayConfig* cfg, T_Bitmap* bitmap,
                             int lineCount) {
  (void)a;
  if (bitmap == nullptr || bitmap->isNull()) return;
  CPlotCanvas canvas(bitmap);
  canvas.brushColour = static_cast<uint32_t>(cfg->WaterBadColor);
  // A negative count is taken as 0, which fills the whole bitmap.
  const int used = std::max(lineCount, 0) * LineWidth(cfg);
  if (cfg->SpectrumOrient == 0)
    canvas.FillRect(0, used, bitmap->width(), bitmap->height());
  else
    canvas.FillRect(0, 0, bitmap->width() - used, bitmap->height());
}
