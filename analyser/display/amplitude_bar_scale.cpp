/*
 * Draws the amplitude bar's scale, or its grid lines, into the bar's part of a bitmap. BarSteps
 * picks the value range and the tick steps; the drawing function then visits the multiples of the
 * minor step, converts each to a pixel and labels major ticks where there is room.
 */
#include "analyser/display/amplitude_bar_scale.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "analyser/common/number_pattern.h"
#include "analyser/display/freq_scale_layout.h"
#include "analyser/display/freq_scale_painter.h"
#include "analyser/plots/plot_canvas.h"
#include "analyser/plots/plot_steps.h"

namespace {

constexpr int AMPLBAR_LOGARITHMIC = 0x4;  // AmplitudeBarOpts

struct T_BarSteps {
  double lo, hi;
  double minor, major;
};

T_BarSteps BarSteps(const T_SpectrumDisplayConfig* cfg, bool vertical, int size, int h) {
  const double r = cfg->AmplitudeBarRange;
  T_BarSteps s{};
  if (cfg->AmplitudeBarOpts & AMPLBAR_LOGARITHMIC) {
    // The minimum of 1 keeps lo above zero, and so its logarithm finite, even for a range of 0.
    s.hi = std::max(r, 1.0);
    s.lo = std::max(r * 0.01, s.hi * 0.00001);
    s.major = std::pow(10.0, std::floor(std::log10(s.lo)));
    s.minor = s.major * 0.1;
    return s;
  }
  s.lo = -r;
  s.hi = r;
  Plot_CalcAxisSteps(2 * r, size, 4, h, &s.minor, nullptr, &s.major);
  // A negative range reverses the sign of the step and the order of the limits; both are put right
  // here.
  if (r < 0) s.minor = -s.minor;
  // A sideways bar with fewer than two major steps gets closer ones: for a range of 100 with major
  // 200 and minor 50, major becomes 100.
  if (vertical && std::fabs(2 * r / s.major) < 2) {
    s.major = 2 * s.minor;
    if (std::fabs(2 * r / s.major) < 2) s.major = s.minor;
  }
  if (s.lo > s.hi) std::swap(s.lo, s.hi);
  return s;
}

}  // namespace

void DrawAmplitudeBarScale(int a, const T_SpectrumDisplayConfig* cfg, T_Bitmap* bitmap, int strip,
                           int gridMode, int labels, int labelBackground, int lineColour) {
  if (bitmap == nullptr || bitmap->isNull()) return;
  T_FreqScaleLayout layout;
  GetFreqScaleLayout(a, bitmap->width(), bitmap->height(), strip, &layout);
  SelectLayoutPart(&layout, FREQSCALE_BAR_PART);
  const int size = layout.CurSize;
  if (size <= 1) return;
  const bool vertical = cfg->SpectrumOrient != 0;
  const int start = layout.CurStart;
  const int end = start + size - 1;
  const int across = vertical ? bitmap->width() : bitmap->height();

  CPlotCanvas canvas(bitmap);
  if (!gridMode && labelBackground >= 0) {
    canvas.brushColour = static_cast<uint32_t>(labelBackground);
    if (vertical)
      canvas.FillRect(0, start, bitmap->width(), end + 1);
    else
      canvas.FillRect(start, 0, end + 1, bitmap->height());
  }
  SetScaleDrawStyle(&canvas, 0, lineColour, labelBackground);
  SelectScaleFont(&canvas);
  const int h = canvas.TextHeight("Q");
  const int wM = canvas.TextWidth("M");

  const T_BarSteps s = BarSteps(cfg, vertical, size, h);
  // Negated so that NaN stops here too, before the divisions by the step and the range.
  if (!(std::fabs(s.minor) > 0) || !(s.hi > s.lo)) return;
  const bool log = cfg->AmplitudeBarOpts & AMPLBAR_LOGARITHMIC;
  const int decimals = ScaleLabelDecimals(s.major);
  const char* suffix = log ? " dB" : " %";
  const double step = std::fabs(s.minor);
  // Along the bar in pixels from its start (its bottom when sideways). The first label keeps
  // clear of the start (of the time labels in a timed grid).
  int labelEnd = ((gridMode && (cfg->WaterTimeGrid & 1)) ? 70 : 10) - 1;
  bool suffixPending = true;
  // The small tolerance keeps a tick at either end when the quotient is slightly off a whole
  // number.
  const long first = static_cast<long>(std::ceil(s.lo / step - 1e-9));
  const long last = static_cast<long>(std::floor(s.hi / step + 1e-9));
  // The second condition bounds the work to size + 1 passes, however small the step is.
  for (long k = first; k <= last && k - first <= size; ++k) {
    const double v = k * step;
    const bool major = IsTickMultiple(v, s.major);
    if (gridMode && !major) continue;
    // lo falls on pixel 0 and hi on size - 1: for -100..100 on 201 pixels, the value 20 gives
    // pixel 120.
    const int pixel = static_cast<int>((v - s.lo) * (size - 1) / (s.hi - s.lo) + 0.5);
    const int position = vertical ? end - pixel : start + pixel;
    // Without labels each line crosses the whole bitmap.
    const int length = !labels ? across : (major ? 8 : (vertical ? 3 : 4));
    if (vertical) {
      canvas.MoveTo(0, position);
      canvas.LineTo(length, position);
    } else {
      canvas.MoveTo(position, 0);
      canvas.LineTo(position, length);
    }
    if (!labels || !major) continue;
    std::string text = FormatPattern(v, 1, decimals, decimals);
    // In the normal layout only the first label drawn carries the unit; sideways each one does.
    if (suffixPending || vertical) text += suffix;
    const int tw = canvas.TextWidth(text.c_str());
    // Labels run along the bar in the normal layout and across it sideways.
    const int labelLength = vertical ? h : tw;
    const int labelStart = pixel - labelLength / 2;
    // A label that would touch the previous one or pass the end is skipped. The unit stays pending
    // then and goes to the next label that fits.
    if (labelStart <= labelEnd || labelStart + labelLength > size) continue;
    if (vertical)
      canvas.TextOut(10, end - pixel - h / 2, text.c_str());
    else
      canvas.TextOut(start + labelStart, 9, text.c_str());
    suffixPending = false;
    labelEnd = labelStart + labelLength - 1 + wM / 2;
  }
}
