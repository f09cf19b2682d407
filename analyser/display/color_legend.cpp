/*
 * Paints a legend image in two steps: a colour bar on top and an amplitude axis in the bottom
 * rows. The bar is first computed in a scratch image by one of three fill routines, chosen by FFT
 * mode and then by the stereo-colour bit, and is then copied to its place. Bar and axis ask for
 * the same channel's amplitude range separately, so it must not change between the two calls if
 * colours and labels are to agree.
 */
#include "analyser/display/color_legend.h"

#include <QPainter>
#include <algorithm>
#include <cstring>

#include "analyser/common/safe_string.h"
#include "analyser/common/units.h"
#include "analyser/display/display_form.h"
#include "analyser/display/display_peers.h"
#include "analyser/display/display_settings.h"
#include "analyser/display/display_state.h"
#include "analyser/display/fft_channel_setup.h"
#include "analyser/display/waterfall_colours.h"
#include "analyser/plots/plot_axis.h"
#include "analyser/plots/plot_canvas.h"

namespace {

constexpr int kDirectionFinder = 1;  // FFT output mode
constexpr uint32_t kGrey = 0x808080;
constexpr uint32_t kButtonFace = 0xF0F0F0;
constexpr int kMinScaleWidth = 21;
constexpr int kUnitChars = 7;

QRgb Opaque(uint32_t bgr) { return PlotColourToRgb(bgr); }

void DirectionColours(T_Bitmap* work, double min, double max) {
  const int n = work->width(), h = work->height();
  for (int r = 0; r < h; ++r) {
    auto* row = reinterpret_cast<QRgb*>(work->scanLine(r));
    for (int i = 0; i < n; ++i) {
      // Dividing by n rather than n - 1 means that max itself is not reached: over -100 .. 0 in
      // 100 columns, the last column stands for -1.
      const double amplitude = min + i * (max - min) / n;
      // Multiplying before dividing keeps the integer precision: row 120 of 240 gives 1800.
      const int azimuth = r * 3600 / h;
      const uint32_t colour = SPECDISP_Peers.RdfAmplAzimuthToColor
                                  ? SPECDISP_Peers.RdfAmplAzimuthToColor(amplitude, azimuth)
                                  : kGrey;
      row[i] = Opaque(colour);
    }
  }
}

void RatioColours(T_Bitmap* work, const T_LogPalette* palette, int brightness, int contrast,
                  int saturation) {
  const int n = work->width(), h = work->height();
  for (int r = 0; r < h; ++r) {
    auto* row = reinterpret_cast<QRgb*>(work->scanLine(r));
    // A single row would divide by zero here, so it takes the ratio of the top row.
    const double d = h > 1 ? static_cast<double>(r) / (h - 1) : 0;
    for (int i = 0; i < n; ++i) {
      const double w = static_cast<double>(i) / n * 99;
      int red = 0, green = 0, blue = 0;
      // The two levels share w in the proportion d to 1 - d, and the added 1 keeps both within the
      // limits 1 and 100 passed along. At w = 50 the top row passes 1 and 51, the middle one 26
      // and 26, the bottom one 51 and 1.
      ChannelRatioColour(w * d + 1, w * (1 - d) + 1, 1, 100, palette, brightness, contrast,
                         saturation, &red, &green, &blue);
      row[i] = qRgb(red, green, blue);
    }
  }
}

void PaletteColumns(T_Bitmap* work, const T_LogPalette* palette) {
  const int n = work->width(), h = work->height();
  for (int i = 0; i < n; ++i) {
    // A bar 255 columns wide takes entry i in column i; at 510 columns, two neighbours share each
    // entry.
    const int entry = std::min(i * 255 / n, 255);
    const QRgb colour = Opaque(palette->palPalEntry[entry]);
    for (int r = 0; r < h; ++r) reinterpret_cast<QRgb*>(work->scanLine(r))[i] = colour;
  }
}

}  // namespace

void DrawColorLegendBar(int analyser, int channel, const T_LogPalette* palette, int fftMode,
                        int drawingOptions, int brightness, int contrast, int saturation,
                        T_Bitmap* bitmap, const QRect* rect) {
  if (bitmap == nullptr || bitmap->isNull() || palette == nullptr) return;
  const QRect area = rect ? *rect : bitmap->rect();
  if (area.width() <= 0 || area.height() <= 0) return;
  double min = 0, max = 0;
  int unit = 0;
  GetAmplitudeRange(analyser, channel, &min, &max, &unit);
  T_Bitmap work(area.size(), BITMAP_FORMAT);
  if (work.isNull()) return;
  // Direction-finder mode takes precedence, so the stereo-colour bit has no effect there.
  if (fftMode == kDirectionFinder)
    DirectionColours(&work, min, max);
  else if (drawingOptions & DRAW_STEREO_COLOUR)
    RatioColours(&work, palette, brightness, contrast, saturation);
  else
    PaletteColumns(&work, palette);
  // Assigning a converted image replaces the caller's bitmap, which has to happen before a painter
  // is opened on it.
  if (bitmap->format() != BITMAP_FORMAT) *bitmap = bitmap->convertToFormat(BITMAP_FORMAT);
  QPainter painter(bitmap);
  painter.drawImage(area.topLeft(), work);
}

void DrawColorLegendScale(int analyser, int channel, int fftMode, T_Bitmap* bitmap,
                          const QRect& rect) {
  (void)fftMode;
  if (bitmap == nullptr || bitmap->isNull() || rect.width() < kMinScaleWidth) return;
  double min = 0, max = 0;
  int unit = 0;
  GetAmplitudeRange(analyser, channel, &min, &max, &unit);
  // Written as a negation so that a NaN limit is turned away as well as an empty or reversed
  // range.
  if (!(min < max)) return;
  T_PlotAxis axis;
  PlotAxis_Init(&axis, PLOT_AXIS_BOTTOM, rect.left(), rect.top(), rect.right(), rect.bottom(),
                "Arial", 8, min, max);
  SafeStrNCopy(axis.title, sizeof axis.title, UTL_GetUnitName(unit, 0), kUnitChars);
  CPlotCanvas canvas(bitmap);
  canvas.brushColour = kButtonFace;
  canvas.pen = T_PlotPen{0, 1, PLOT_PEN_SOLID};
  canvas.font.colour = 0;
  PlotAxis_Draw(&canvas, &axis, 1, nullptr);
}

void DrawColorLegend(T_DisplayImage* image, int analyser, int channel) {
  // At least one pixel each way, so that an empty rectangle still yields a bitmap that can be
  // filled.
  const int width = std::max(image->Rect.width(), 1);
  const int height = std::max(image->Rect.height(), 1);
  image->Bitmap = T_Bitmap(width, height, BITMAP_FORMAT);
  image->Bitmap.fill(Opaque(kButtonFace));
  // Both indices are brought into range here, before they are used for the settings and palette
  // lookups below.
  const int a = DisplayAnalyser(analyser);
  const int c = std::clamp(channel, 0, CFG_DISPLAY_PARTS - 1);
  const T_SpectrumDisplayConfig& cfg = DisplaySettings(a);
  const T_SpectrumChannelDisplay& display = cfg.Channels[c];
  const T_LogPalette* palette = (cfg.DrawingOptions & DRAW_STEREO_COLOUR)
                                    ? &SpecDispState.Palettes[a][c % SPECDISP_PARTS]
                                    : GetPaletteTable(a, c);
  const int fftMode = GetDisplayFftMode(a, c);
  // The corners (0, 0, width - 1, height - 24) and (0, height - 23, width - 1, height - 1) span
  // as many pixels as their corners differ: a legend 256 wide shows entry i in column i.
  const QRect bar(0, 0, width - 1, height - LEGEND_SCALE_ROWS - 1);
  // In a 256 x 60 image the bar fills rows 0 .. 35 and the scale gets rows 37 .. 58; row 36 and
  // the last row keep the background. At a height of 24 or less the bar's rectangle is empty and
  // nothing is drawn for it.
  DrawColorLegendBar(a, c, palette, fftMode, cfg.DrawingOptions, display.ColorPalBrightness,
                     display.ColorPalContrast, display.ColorPalSaturation, &image->Bitmap, &bar);
  DrawColorLegendScale(a, c, fftMode, &image->Bitmap,
                       QRect(0, height - LEGEND_SCALE_ROWS, width - 1, LEGEND_SCALE_ROWS - 1));
}
