/*
 * Draws the amplitude grid of one display part, with its value labels, and writes the part's name
 * into the graph. The grid takes its step from the plot axis code and its pixel positions from the
 * amplitude scale, then walks the multiples of the step from the lower limit upward. Lines come
 * first and labels are optional: one that is too close to the last or does not fit is dropped
 * while its line stays. Grid labels and names share one font style and one sideways angle.
 */
#include "analyser/display/graph_amplitude_grid.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "analyser/common/unit_format.h"
#include "analyser/display/amplitude_scale.h"
#include "analyser/display/freq_scale_layout.h"
#include "analyser/display/label_font.h"
#include "analyser/plots/plot_canvas.h"
#include "analyser/plots/plot_steps.h"

namespace {

// Bounds the steps tried, including values that get no line, so a tiny step cannot keep the loop
// running.
constexpr int kMaxLines = 199;
constexpr int kTransparentGrid = 0x8;  // SpectrumGridFontStyle
constexpr int kLabelGap = 9;           // pixels a label keeps from the previous one

T_LabelStyle GridStyle(const T_SpectrumDisplayConfig* cfg, uint32_t colour) {
  T_LabelStyle style{};
  style.font = DescriptionOf(cfg->SpectrumGridFontName,
                             cfg->SpectrumGridFontSize > 0 ? cfg->SpectrumGridFontSize : 8);
  style.font.style = MakeShiftSet(cfg->SpectrumGridFontStyle);
  style.colour = colour & 0xFFFFFF;
  style.background = static_cast<uint32_t>(cfg->SpectrumBgColor) & 0xFFFFFF;
  // The transparency flag sits in the same setting as the font style bits.
  style.transparent = cfg->SpectrumGridFontStyle & kTransparentGrid;
  return style;
}

// Formats a value with its unit and strips leading blanks, so that the measured width covers the
// visible text; an all-blank result becomes an empty string.
std::string Label(double value, int unit, int digits) {
  char text[48];
  UTL_FormatValueWithUnit(text, 20, digits | UNIT_FORMAT_BLANK, unit, value);
  std::string s(text);
  const size_t first = s.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : s.substr(first);
}

// Sideways labels turn by 270 degrees, by 90 with style 1.
int SidewaysAngle(const T_SpectrumDisplayConfig* cfg) {
  return cfg->SpectrumStyleNPos == 1 ? 90 : 270;
}

}  // namespace

void DrawAmplitudeGrid(T_Bitmap* bitmap, const T_SpectrumDisplayConfig* cfg,
                       const T_FreqScaleLayout& layout, int part, bool lastPart, double lower,
                       double upper, int unit) {
  (void)part;
  const bool vertical = cfg->SpectrumOrient != 0;
  const int width = bitmap->width();
  const int height = bitmap->height();
  const uint32_t colour = static_cast<uint32_t>(cfg->SpectrumGridColor) & 0xFFFFFF;
  const T_LabelStyle style = GridStyle(cfg, colour);
  int tw = 0, h = 0;
  LabelTextSize(style, "Q", &tw, &h);
  const int n = vertical ? width : height;
  double step = 0;
  Plot_CalcAxisSteps(upper - lower, n, n / 20 + 8, n / 20 + 8, nullptr, nullptr, &step);
  // Written as a negation so that a NaN step is turned away as well as zero and negative ones; the
  // fmod below needs a real step.
  if (!(step > 0)) return;
  // Finer steps get more digits to keep neighbouring labels apart: 0.05 takes 5, 0.002 takes 6.
  const int digits = step >= 0.1 ? 4 : (step >= 0.01 ? 5 : 6);
  float scale = 0, offset = 0;
  int span = 0;
  GetAmplitudeScale(width, height, static_cast<float>(lower), static_cast<float>(upper), &scale,
                    &offset, &span);
  CPlotCanvas canvas(bitmap);
  canvas.pen = T_PlotPen{colour, 1, PLOT_PEN_SOLID};
  const int start = layout.CurStart;
  const int end = layout.CurStart + layout.CurSize - 1;
  // Far enough below any pixel that the first label passes the distance test.
  int lastLabel = -1000000;
  // Starts on a multiple of step. fmod keeps the sign of lower, so with step 10 a lower of -95
  // starts at -90, inside the range, but 95 starts at 90, below it.
  double value = lower - std::fmod(lower, step);
  for (int count = 0; value < upper && count < kMaxLines; ++count, value += step) {
    int pixel = 0;
    if (!AmplitudeToPixel(static_cast<float>(value), &pixel, scale, offset, span)) continue;
    if (vertical) {
      canvas.MoveTo(pixel, start);
      canvas.LineTo(pixel, end + 1);
    } else {
      canvas.MoveTo(start, pixel);
      canvas.LineTo(end + 1, pixel);
    }
    // Measured from the last label drawn, not the last line: a label 9 pixels away is dropped, one
    // 10 away is kept.
    if (std::abs(pixel - lastLabel) <= kLabelGap) continue;
    std::string text = Label(value, unit, digits);
    int textWidth = 0, textHeight = 0;
    if (vertical) {
      text = " " + text;
      LabelTextSize(style, text.c_str(), &textWidth, &textHeight);
      const int angle = SidewaysAngle(cfg);
      const int x = angle == 90 ? pixel - 8 : pixel + textHeight + 2;
      // The two angles run in opposite directions, so 90 starts 2 pixels before end and 270 a
      // whole text width before it.
      const int y = angle == 90 ? end - 2 : end - textWidth;
      if (x <= 0 || y <= 0) continue;
      DrawLabelText(bitmap, style, x, y, text.c_str(), angle);
    } else {
      LabelTextSize(style, text.c_str(), &textWidth, &textHeight);
      // Lets the text straddle its line: with a height of 12 and the line at 100 it starts at 91.
      // Labels that would touch the top or bottom edge are left out.
      const int y = pixel - 3 * textHeight / 4;
      if (y <= 0 || y >= height - textHeight) continue;
      int x = end - textWidth - 4;
      if (lastPart && cfg->AmplitudeBar) {
        x = end + FREQSCALE_GAP;
        // A label at least as wide as the amplitude bar moves left by the excess plus 4: 40 pixels
        // of text on a bar of 30 shift by 14.
        if (textWidth >= cfg->AmplitudeBarSize) x -= textWidth - cfg->AmplitudeBarSize + 4;
      }
      if (x <= 10) continue;
      DrawLabelText(bitmap, style, x, y, text.c_str(), 0);
    }
    lastLabel = pixel;
  }
}

void DrawChannelName(T_Bitmap* bitmap, const T_SpectrumDisplayConfig* cfg,
                     const T_FreqScaleLayout& layout, int part) {
  char name[16];
  if (part == CFG_CORRELOGRAM_PART)
    std::snprintf(name, sizeof name, "Correlation");
  else
    std::snprintf(name, sizeof name, "Ch%d", part + 1);
  // Same font and background as the grid labels; only the colour is the name's own.
  T_LabelStyle style = GridStyle(cfg, static_cast<uint32_t>(cfg->WaterLabelTextColor));
  if (cfg->SpectrumOrient)
    DrawLabelText(bitmap, style, bitmap->width() - 3, layout.CurStart + 2, name,
                  SidewaysAngle(cfg));
  else
    DrawLabelText(bitmap, style, layout.CurStart + 2, 2, name, 0);
}
