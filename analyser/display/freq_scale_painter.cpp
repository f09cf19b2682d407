/*
 * Draws the frequency scale of one display part, or the grid lines laid over a graph, into a
 * bitmap. DrawFreqScale fetches the part's layout, derives the geometry and tick steps from it,
 * and then walks the tick values upwards, drawing a line and perhaps a label for each. Tick values
 * include the radio frequency while the axis does not, so it is added to the limits at the start
 * and taken off again before a value becomes a pixel. The helpers share the canvas's pen, brush
 * and font, which is why the background and border are painted before the drawing style is set.
 */
#include "analyser/display/freq_scale_painter.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>

#include "analyser/common/number_pattern.h"
#include "analyser/display/display_settings.h"
#include "analyser/display/fft_channel_setup.h"
#include "analyser/display/freq_axis.h"
#include "analyser/display/freq_scale_layout.h"
#include "analyser/plots/plot_canvas.h"
#include "analyser/plots/plot_steps.h"
#include "analyser/settings/neighbour_types.h"
#include "analyser/settings/sample_rates.h"
#include "analyser/spectrum/cli_spectrum_frequency.h"

namespace {

// Where the part lies in the bitmap and how its ticks and labels are laid out.
struct T_ScaleGeometry {
  bool vertical;  // frequency along y
  bool mirror;
  bool grid;
  bool longTicks;        // ticks of three lengths, labels written along the text line
  bool hangFromTop;      // styles 1 and 3 put the scale under the graph
  int angle;             // 0, 90 or 270
  int start, size, end;  // the part along the frequency direction, end inclusive
  int width, height;
};

// The steps between ticks in the unit of the axis; a medium step of 0 means there are no medium
// ticks. On a logarithmic scale NextValue enlarges minor and major as it goes, so they describe
// the current decade only.
struct T_TickSteps {
  double minor, medium, major;
  double first;
  bool log;
};

// Stays all zero when no labels are wanted, which also removes the room the ticks would leave for
// text.
struct T_LabelFont {
  int h = 0;   // text height
  int wM = 0;  // width of "M"
  int wL = 0;  // width of the widest label
};

T_ScaleGeometry Geometry(const T_SpectrumDisplayConfig* cfg, const T_FreqScaleLayout& layout,
                         const T_Bitmap& bitmap, int gridMode) {
  T_ScaleGeometry g;
  g.vertical = cfg->SpectrumOrient != 0;
  g.mirror = cfg->SpectrumMirror != 0;
  g.grid = gridMode != 0;
  // A grid uses the long-tick form whatever the option says, so its labels run along the frequency
  // direction.
  g.longTicks = (cfg->FreqScaleOptions & 1) || g.grid;
  g.hangFromTop = cfg->SpectrumStyleNPos == 1 || cfg->SpectrumStyleNPos == 3;
  if (g.longTicks)
    g.angle = g.vertical ? 270 : 0;
  else
    g.angle = g.vertical ? 0 : 90;
  g.start = layout.CurStart;
  g.size = layout.CurSize;
  g.end = layout.CurStart + layout.CurSize - 1;
  g.width = bitmap.width();
  g.height = bitmap.height();
  return g;
}

// Extent across the frequency direction (the tick lines' length).
int Across(const T_ScaleGeometry& g) { return g.vertical ? g.width : g.height; }

void Line(CPlotCanvas* canvas, const T_ScaleGeometry& g, int along, int from, int to) {
  // The canvas leaves out the end point; the tick lines include it.
  if (g.vertical) {
    canvas->MoveTo(from, along);
    canvas->LineTo(to + 1, along);
  } else {
    canvas->MoveTo(along, from);
    canvas->LineTo(along, to + 1);
  }
}

void FillPartAndBorder(int a, int part, CPlotCanvas* canvas, const T_ScaleGeometry& g,
                       int labelBackground, int lineColour) {
  // A negative colour means no background: what the bitmap already holds stays visible.
  if (labelBackground >= 0) {
    canvas->brushColour = static_cast<uint32_t>(labelBackground);
    if (g.vertical)
      canvas->FillRect(0, g.start, g.width, g.end + 1);
    else
      canvas->FillRect(g.start, 0, g.end + 1, g.height);
  }
  const bool follows =
      HasSecondChannelPart(a) || (part + 1 < FREQSCALE_PARTS && IsDisplayPartEnabled(a, part + 1));
  if (!follows) return;
  canvas->pen = T_PlotPen{static_cast<uint32_t>(lineColour), 1, PLOT_PEN_SOLID};
  // For a part from 0 to 399 this is 402, the layout's separator position. The three lines at 401
  // to 403 stay inside the gap of 400 to 403.
  const int border = g.end + 1 + FREQSCALE_GAP / 2;  // the separator between the parts
  for (int d = -1; d <= 1; ++d) Line(canvas, g, border + d, 0, Across(g) - 1);
}

// Corrects the caller's limits as well, so the loop over the ticks uses the same range. Keeping
// both above 0 is what makes the logarithm valid. For f1 = 250 the steps start at major 100 and
// minor 10.
T_TickSteps LogSteps(double* f1, double* f2) {
  *f2 = std::max(*f2, 1.0);
  *f1 = std::max(*f1, *f2 * 0.00001);
  T_TickSteps s;
  s.log = true;
  s.major = std::pow(10.0, std::floor(std::log10(*f1)));
  s.minor = s.major * 0.1;
  s.medium = 0;
  s.first = *f1;
  return s;
}

T_TickSteps LinearSteps(double f1, double span, int size, int minSpacing, int labelSpacing,
                        int textHeight) {
  T_TickSteps s{};
  int l = labelSpacing;
  int ticks = 0;
  // Tries again with a quarter less label spacing until at least three ticks fit, for example 60,
  // 45, 33, 24, 18. Below 8 pixels it stops, so without labels a single try is made.
  for (int attempt = 0; attempt < 5; ++attempt) {
    ticks =
        Plot_CalcAxisSteps(span, size, std::min(minSpacing, l), l, &s.minor, &s.medium, &s.major);
    if (ticks >= 3 || l < 8) break;
    l = l * 3 / 4;
  }
  if (ticks > 2 && size / ticks < textHeight) s.major = s.medium = s.minor;
  // Moves the start to a multiple of the minor step. With a step of 50, 1030 becomes 1000, a tick
  // before the part that the pixel check drops later, and -130 becomes -100, already inside.
  s.first = f1 - std::fmod(f1, s.minor);
  // Fewer than two major steps could leave the scale with hardly a label. A span of 90 with steps
  // of 50 and 10 gets a major step of 20 instead.
  if (std::fabs(span / s.major) < 2) {
    s.major = 2 * s.minor;
    if (std::fabs(span / s.major) < 2 && s.minor < s.major) s.major = s.minor;
  }
  return s;
}

// On a logarithmic scale it adds minor steps up to the major value and then moves to the next
// decade. From 250 with major 100 the value doubles to 500 and continues with 600, 700 and so on.
// At 1000 the value is given once more, now with a minor step of 1000, and 2000 follows.
void NextValue(T_TickSteps* s, double* value) {
  if (!s->log) {
    *value += s->minor;
    return;
  }
  if (*value < s->major - s->minor / 2) {
    *value += s->minor;
    return;
  }
  *value = *value > s->major ? 2 * *value : s->major;
  // Only after the value is chosen, because that choice still needs the major step of the old
  // decade.
  s->major *= 10;
  s->minor *= 10;
}

bool HasMarkerName(const T_FreqMarker& marker) {
  // The cast keeps letters above 127 from turning negative where char is signed, which would make
  // the name look empty.
  return static_cast<unsigned char>(marker.Name[0]) > ' ';
}

// Marker images stand in the scale: turned labels then keep to the middle of the strip.
bool MarkersShownInScale() {
  if (UConfig.FreqMarkersHidden) return false;
  for (const T_FreqMarker& marker : UConfig.FreqMarkers)
    if (HasMarkerName(marker)) return true;
  return false;
}

// Remove drops the tick altogether; Place moves its line to the marker's frequency and gives it
// the marker's colour.
enum class MarkerEffect { None, Remove, Place };

// What the first marker not yet handled near the tick does to it.
MarkerEffect MarkerAtTick(double value, double halfStep, double radio, bool handled[], double* freq,
                          int* colour) {
  for (int i = 0; i < CFG_FREQ_MARKERS; ++i) {
    const T_FreqMarker& marker = UConfig.FreqMarkers[i];
    if (handled[i] || !HasMarkerName(marker)) continue;
    // Tick values include the radio frequency, so it is added to a marker that does not, and both
    // are compared on the same footing.
    const double f = FreqMarkerState[i].CurrentPosition + (marker.FreqIncludesVFO ? 0 : radio);
    // Written as a negation so that a frequency that is not a number is skipped too.
    if (!(std::fabs(f - value) <= halfStep)) continue;
    // Reads at most three characters, so the type needs no terminating zero.
    const std::string type(marker.Type, strnlen(marker.Type, 3));
    if (type.find('d') != std::string::npos) {
      // A marker halfway between two ticks is within reach of both; marking it as handled lets it
      // act on the first one only.
      handled[i] = true;
      return MarkerEffect::Remove;
    }
    if (type.find('w') != std::string::npos) {
      handled[i] = true;
      *freq = f;
      *colour = marker.Color;
      return MarkerEffect::Place;
    }
  }
  return MarkerEffect::None;
}

// The first and last pixel across the frequency direction of a tick line.
void TickExtent(const T_ScaleGeometry& g, bool labels, bool major, bool medium, int h, int* from,
                int* to) {
  const int across = Across(g);
  *from = 0;
  *to = across - 1;
  if (g.grid) return;
  if (!g.longTicks) {
    if (labels && !major) {
      *from = 4;
      *to = across - 4;
    }
    return;
  }
  // Long ticks stop short of the text. With 30 pixels across and text 12 high, a full line under
  // the graph ends at 16 and the label starts at 18, while medium and minor ticks end at 9 and 6.
  const bool full = major || !labels;
  if (g.hangFromTop) {
    *to = full ? across - h - 2 : (medium ? 3 * h / 4 : h / 2);
  } else {
    *from = full ? h : (medium ? across - 1 - 3 * h / 4 : across - 1 - h / 2);
  }
}

// Draws one label; gives its end along the drawing direction, or INT_MIN when it was not drawn.
int DrawLabel(CPlotCanvas* canvas, const T_ScaleGeometry& g, const T_LabelFont& font, int position,
              int dir, bool centredAcross, const std::string& text) {
  const int tw = canvas->TextWidth(text.c_str());
  const int h = font.h;
  const int across = Across(g);
  int extentStart = 0;  // along the frequency direction, in pixels of the bitmap
  int extent = 0;
  if (g.angle == 90) {
    int y = across;
    // Centres the text across the strip: 40 pixels of text in 60 start at 50 and run up to 10.
    if (centredAcross) y = across - (across - tw) / 2;
    // Turned text is drawn transparent; an opaque label covers the tick line first.
    const int x = position - h / 2;
    if (!canvas->transparentText) canvas->FillRect(x, y - tw, x + h, y);
    canvas->TextOutRotated(x, y, text.c_str(), 90);
    extentStart = position - h / 2;
    extent = h;
  } else if (g.angle == 270) {
    // Text along the frequency direction, centred on the tick.
    const int y = position - tw / 2;
    // A label that would reach beyond its part is left out rather than cut, as it would run into
    // the neighbouring part.
    if (y < g.start || y + tw - 1 > g.end) return INT_MIN;
    const int x = g.grid ? h + 1 : (g.hangFromTop ? across - 1 : h);
    if (!canvas->transparentText) canvas->FillRect(x - h, y, x, y + tw);
    canvas->TextOutRotated(x, y, text.c_str(), 270);
    extentStart = y;
    extent = tw;
  } else if (g.vertical) {
    // Across the scale from its left edge, 2 pixels inside the bitmap.
    canvas->TextOut(2, position - h / 2, text.c_str());
    extentStart = position - h / 2;
    extent = h;
  } else {
    const int x = position - tw / 2;
    if (x < g.start || x + tw - 1 > g.end) return INT_MIN;
    int y = 0;
    if (g.grid)
      y = 1;
    else if (g.hangFromTop)
      y = across - h;
    canvas->TextOut(x, y, text.c_str());
    extentStart = x;
    extent = tw;
  }
  // Negated when drawing runs towards smaller pixels, so that a larger result means further on in
  // both directions and the caller needs one comparison only.
  return dir > 0 ? extentStart + extent : -(extentStart);
}

}  // namespace

// The result may point to *local, so the caller has to keep that variable alive as long as it uses
// the axis.
const T_FreqAxis* PartAxisOrLocal(int a, const T_FreqAxis* axis, int part, int strip, int size,
                                  T_FreqAxis* local) {
  if (axis != nullptr && axis->Magic == FREQAXIS_MAGIC) return axis;
  const double binWidth = CFG_GetFftBinWidth(CFG_GetFftInputSampleRate(DisplayAnalyser(a)),
                                             &FftSettings(a), GetFftConfigChannel(a, part));
  InitFreqAxis(a, part, strip, size, 0, binWidth, local);
  return local;
}

void SelectScaleFont(CPlotCanvas* canvas) {
  // The font comes from the settings of analyser 0, whichever analyser is being drawn.
  const T_SpectrumDisplayConfig& cfg = DisplaySettings(0);
  canvas->SetFont(cfg.ScaleFontName, cfg.ScaleFontSize > 0 ? cfg.ScaleFontSize : 8);
}

void SetScaleDrawStyle(CPlotCanvas* canvas, int penFlags, int lineColour, int labelBackground) {
  const uint32_t colour = static_cast<uint32_t>(lineColour) & 0xFFFFFF;
  canvas->pen =
      T_PlotPen{colour, 1, (penFlags & SCALE_PEN_DOTTED) ? PLOT_PEN_DOTTED : PLOT_PEN_SOLID};
  canvas->font.colour = colour;
  canvas->transparentText = labelBackground < 0 || (penFlags & SCALE_PEN_DOTTED);
  if (labelBackground >= 0) canvas->brushColour = static_cast<uint32_t>(labelBackground);
}

// Looks at the size of the step alone: 0.05 gives 2 decimals, and anything below 0.001 stays at 4.
int ScaleLabelDecimals(double majorStep) {
  const double m = std::fabs(majorStep);
  if (m >= 1) return 0;
  if (m >= 0.1) return 1;
  if (m >= 0.01) return 2;
  if (m >= 0.001) return 3;
  return 4;
}

bool IsTickMultiple(double value, double step) {
  if (!(step != 0)) return false;
  const double q = std::fabs(value / step);
  // The tolerance of a thousandth of a step absorbs the rounding errors of tick values built by
  // repeated adding.
  return std::fabs(q - std::nearbyint(q)) <= 0.001;
}

void ClampTickRange(int a, int b, int* first, int* last) {
  // std::clamp requires its lower limit not to exceed the upper one.
  if (a > b) std::swap(a, b);
  *first = std::clamp(*first, a, b);
  *last = std::clamp(*last, a, b);
}

void DrawFreqScale(int a, const T_SpectrumDisplayConfig* cfg, const T_FreqAxis* axis, int part,
                   int strip, T_Bitmap* bitmap, int gridMode, int labels, int markers, int penFlags,
                   int labelBackground, int lineColour, int firstRow, int lastRow) {
  if (bitmap == nullptr || bitmap->isNull() || part < 0 || part >= FREQSCALE_PARTS) return;
  T_FreqScaleLayout layout;
  GetFreqScaleLayout(a, bitmap->width(), bitmap->height(), strip, &layout);
  SelectLayoutPart(&layout, part);
  if (layout.CurSize <= 0) return;
  const T_ScaleGeometry g = Geometry(cfg, layout, *bitmap, gridMode);

  T_FreqAxis local;
  axis = PartAxisOrLocal(a, axis, part, strip, g.size, &local);
  // The correlogram's axis is a time lag, to which no radio frequency may be added.
  const double radio = part == CFG_CORRELOGRAM_PART ? 0 : CLI_GetVfoFrequency(a, part);
  double f1 = axis->FMin + radio;
  double f2 = axis->FMax + radio;

  CPlotCanvas canvas(bitmap);
  if (!g.grid) FillPartAndBorder(a, part, &canvas, g, labelBackground, lineColour);
  SetScaleDrawStyle(&canvas, penFlags, lineColour, labelBackground);

  T_LabelFont font;
  if (labels) {
    SelectScaleFont(&canvas);
    // A first estimate, since the tick steps need the text size before the number of decimals is
    // known. The width is measured again once the steps are fixed.
    std::string widest = FormatPattern(f2, 1, 0, 0);
    if (widest.size() <= 4) widest = "1234";
    font.h = canvas.TextHeight(widest.c_str());
    font.wM = canvas.TextWidth("M");
    font.wL = canvas.TextWidth(widest.c_str());
  }
  int minSpacing = 8;
  int labelSpacing = labels ? 4 * font.h / 3 : 0;
  int gap = font.h / 4;
  if (g.longTicks) {
    minSpacing = 4;
    labelSpacing = labels ? 3 * font.wL / 2 : 0;
    if (labels && g.size > 300) labelSpacing = std::max(labelSpacing, 50);
    gap = 0;
  }

  // The lower limit keeps an empty range from causing a division by zero in the step calculation.
  const double span = std::max(f2 - f1, 1e-6);
  T_TickSteps steps = axis->LogScale
                          ? LogSteps(&f1, &f2)
                          : LinearSteps(f1, span, g.size, minSpacing, labelSpacing, font.h);
  const int decimals = ScaleLabelDecimals(steps.major);
  auto format = [&](double v) {
    if (v < 0 && cfg->FreqOffset < 0) v = -v;
    return FormatPattern(v, 1, decimals, decimals);
  };
  if (labels) font.wL = canvas.TextWidth(format(f2).c_str());
  const int textLength = g.angle == 0 ? g.width : g.height;
  // The unit is written only where the text direction has room for the widest label and three more
  // letters.
  bool unitPending = labels && textLength >= 3 * font.wM + font.wL;
  const char* unit = GetFreqAxisUnitName(a, part);

  // Along the drawing direction: pixels grow with the frequency unless sideways or mirrored
  // (not both).
  const int dir = (g.vertical != g.mirror) ? -1 : 1;
  // The lowest possible value, so the first label is not held back by an earlier one.
  int labelEnd = INT_MIN;
  bool handled[CFG_FREQ_MARKERS] = {};
  const bool markersAct = g.grid && markers;
  // For a grid, a first row below -1 suppresses the lines and keeps the labels, -1 draws them over
  // the full extent, and from 0 on they are limited to the given rows.
  const bool drawLines = !(g.grid && firstRow < -1);
  const bool centred = !g.grid && g.angle == 90 && MarkersShownInScale();
  double value = steps.first;
  // The count ends the loop even if the step is too small to change the value any more.
  for (int count = 0; value <= f2 && count <= g.size; ++count, NextValue(&steps, &value)) {
    double tickFreq = value;
    bool byMarker = false;
    int tickColour = lineColour;
    if (markersAct) {
      const MarkerEffect effect =
          MarkerAtTick(value, steps.minor / 2, radio, handled, &tickFreq, &tickColour);
      if (effect == MarkerEffect::Remove) continue;
      byMarker = effect == MarkerEffect::Place;
    }
    int pixel = FreqToPixelWrapped(axis, tickFreq - radio, 1);
    if (g.mirror) pixel = g.size - 1 - pixel;
    // Also drops the tick that LinearSteps may have placed before the start of the part.
    if (pixel < 0 || pixel >= g.size) continue;
    const bool major = byMarker || IsTickMultiple(value, steps.major);
    const bool medium =
        byMarker || (steps.medium > steps.minor && IsTickMultiple(value, steps.medium));
    const int position = g.vertical ? g.end - pixel : g.start + pixel;

    if (drawLines && (major || !g.grid)) {
      int from = 0;
      int to = 0;
      TickExtent(g, labels, major, medium, font.h, &from, &to);
      if (g.grid && firstRow >= 0) {
        from = firstRow;
        to = lastRow;
        ClampTickRange(0, Across(g) - 1, &from, &to);
      }
      // The marker's colour is for this one line; the pen is set back right after it.
      canvas.pen.colour = static_cast<uint32_t>(tickColour) & 0xFFFFFF;
      Line(&canvas, g, position, from, to);
      canvas.pen.colour = static_cast<uint32_t>(lineColour) & 0xFFFFFF;
    }
    if (!labels || !major || dir * position <= labelEnd) continue;
    // The label shows the round tick value even when a marker has moved the line.
    std::string text = format(value);
    if (unitPending) text += std::string(" ") + unit;
    const int end = DrawLabel(&canvas, g, font, position, dir, centred, text);
    // A label that did not fit leaves the unit pending, so the next one drawn carries it.
    if (end == INT_MIN) continue;
    unitPending = false;
    labelEnd = end + gap;
  }
}
