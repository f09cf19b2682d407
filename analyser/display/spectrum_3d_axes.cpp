// The axes of the 3D view and the drawing helpers they use.
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "analyser/common/date_time_format.h"
#include "analyser/common/rotated_text.h"
#include "analyser/common/unit_format.h"
#include "analyser/common/units.h"
#include "analyser/common/window_text.h"
#include "analyser/display/spectrum_3d.h"
#include "analyser/plots/plot_canvas.h"

namespace {

// The counter limit keeps DrawTicks finite when the tick step is tiny against the span; it is a
// stop, not a number of ticks expected on an axis.
constexpr double kPi = 3.14159265358979323846;
constexpr int kMaxTicks = 1000;
constexpr int kSecondsPerDay = 86400;

// Measuring and drawing both get their font here, so label boxes computed from the metrics fit the
// text painted later. An empty name or a size of 0 or less falls back to the default.
T_FontDescription Font3D(const T_SpectrumDisplayConfig* cfg) {
  const char* name = cfg->TDFontName[0] ? cfg->TDFontName : "Arial";
  return DescriptionOf(name, cfg->TDFontSize > 0 ? cfg->TDFontSize : 11);
}

// fallback is a coarser tick to try when tick turns out too dense for the axis; 0 means there is
// none.
struct T_Steps {
  double tick, mid, grid, fallback;
};

// l lies in 0.1 .. 1 and m is a power of ten, so l * m is the smallest value step that keeps
// neighbours far enough apart. The step chosen is the next round one at or above it: the grid step
// when labels set the spacing, the tick step when labelsSmall.
T_Steps StepTable(double l, double m, bool labelsSmall) {
  if (labelsSmall) {
    if (l > 0.5) return {m, 5 * m, 10 * m, 0};
    if (l > 0.2) return {0.5 * m, 5 * m, 10 * m, 0};
    // The loops in WfBmp_GetAxisSteps can leave an exact decade a rounding error above 0.1; the
    // 1e-9 keeps it out of the coarser row.
    if (l > 0.1 + 1e-9) return {0.2 * m, 0.5 * m, m, 0};
    return {0.1 * m, 0.5 * m, m, 0};
  }
  if (l > 0.5) return {0.1 * m, 0.5 * m, m, 0};
  if (l > 0.2) return {0.05 * m, 0.1 * m, 0.5 * m, 0.05 * m};
  if (l > 0.1 + 1e-9) return {0.01 * m, 0.1 * m, 0.2 * m, 0.02 * m};
  return {0.01 * m, 0.05 * m, 0.1 * m, 0};
}

// Steps that fall on whole minutes and quarter hours for clock labels.
void ClockSteps(int mode, double* tick, double* mid, double* grid) {
  // u counts units of g seconds; m and t divide that unit, so middle and short ticks stay whole
  // fractions of the grid.
  auto set = [&](long long u, int g, int m, int t) {
    *grid = double(g) * u;
    *mid = double(m) * u;
    *tick = double(t) * u;
  };
  // Labels of "hh:mm" cannot tell seconds apart, so the grid becomes at least one whole minute. A
  // grid of 100 s gives (100 + 30) / 60 = 2 units: grid 120, middle 30, tick 10.
  if (mode == 2) set(std::max(1LL, static_cast<long long>((*grid + 30) / 60)), 60, 15, 5);
  const long long g = static_cast<long long>(*grid);
  // Read again after mode 2 has rounded the grid. 1000 s gives (1000 + 840) / 900 = 2 quarter
  // hours: grid 1800, middle 600, tick 120. A grid below 10 s keeps the decimal steps.
  if (g >= 600)
    set(std::max(1LL, (g + 840) / 900), 900, 300, 60);
  else if (g >= 180)
    set(std::max(1LL, (g + 240) / 300), 300, 60, 30);
  else if (g >= 50)
    set((g + 30) / 60, 60, 15, 5);
  else if (g >= 10)
    set((g + 7) / 15, 15, 5, 1);
}

std::string TickLabel(double value, int unit, int timeMode) {
  char text[64] = "";
  if (unit == UNIT_s) {
    WfBmp_FormatTimeLabel(value, timeMode, text);
    return text;
  }
  UTL_FormatValueWithUnit(text, 12, 4 | UNIT_FORMAT_BLANK, UNIT_V_NRM, value);
  std::string s(text);
  // Padding blanks would count in the measured width and push the label off its tick.
  const size_t first = s.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : s.substr(first);
}

// Ticks of three lengths (the grid ticks longest) and the labels of the grid ticks where they do
// not overlap; tick rows marked. Gives how far the labels reach from the axis towards their side.
int DrawTicks(T_Bitmap* dc, int x0, int y0, int x1, int y1, double valueFrom, double valueTo,
              int unit, const T_SpectrumDisplayConfig* cfg, uint8_t* tickRows, uint32_t colour,
              double nx, double ny, double tick, double mid, double grid) {
  const double span = std::fabs(valueTo - valueFrom);
  // Written as negations so that NaN also ends here. An axis with equal end values thus has a line
  // and a name but no ticks.
  if (!(tick > 0) || !(span > 0)) return 0;
  const QFontMetrics metrics(FontFromDescription(Font3D(cfg)));
  const int ch = metrics.height();
  const double dx = x1 - x0, dy = y1 - y0;
  const int timeMode = cfg->TDTimeLabel;
  int reach = 0;
  const double direction = valueTo > valueFrom ? 1 : -1;
  // Starts at the first whole multiple of tick inside the range: from -95 with tick 10 it is -90.
  // The 1e-9 keeps an end value that is itself a multiple from being skipped through rounding.
  double r = direction > 0 ? std::ceil(valueFrom / tick - 1e-9) * tick
                           : std::floor(valueFrom / tick + 1e-9) * tick;
  QRect previousLabel;
  const QRect box =
      QRect(QPoint(std::min(x0, x1), std::min(y0, y1)), QPoint(std::max(x0, x1), std::max(y0, y1)));
  // r gathers rounding errors as steps are added, so the end gets a tolerance of a millionth of a
  // tick; otherwise the last tick could go missing.
  for (int count = 0; count < kMaxTicks && direction * (valueTo - r) >= -1e-6 * tick;
       ++count, r += direction * tick) {
    const double position = (r - valueFrom) / (valueTo - valueFrom);
    // Counts from the far end: with dy = -218, position 0 gives row 218 and position 1 gives row
    // 0, the top of the colour bar. Rows beyond the array are left unmarked.
    const int row = std::abs(static_cast<int>(dy) - static_cast<int>(dy * position));
    if (tickRows && row < WFBMP_TICK_ROWS) tickRows[row] = 1;
    const int px = static_cast<int>(std::lround(x0 + dx * position));
    const int py = static_cast<int>(std::lround(y0 + dy * position));
    if (!box.contains(px, py)) continue;
    const bool major = WfBmp_IsMultipleOf(r, grid);
    const int tickLength = major ? 10 : (WfBmp_IsMultipleOf(r, mid) ? 6 : 4);
    const int ex = static_cast<int>(std::lround(px + nx * tickLength));
    const int ey = static_cast<int>(std::lround(py + ny * tickLength));
    WfBmp_DrawLine(dc, px, py, ex, ey, colour);
    if (!major) continue;
    const std::string text = TickLabel(r + 0.0, unit, timeMode);  // no "-0"
    const int w = metrics.horizontalAdvance(AnalyserTextToQString(text.c_str()));
    // The label's box touches the tick's end from the label side.
    const double reach0 = std::fabs(nx) * w / 2.0 + std::fabs(ny) * ch / 2.0 + 2;
    // From the box's centre to its top left corner. With nx = 1, ny = 0 and w = 30, reach0 is 17
    // and the label starts 2 pixels beyond the tick's end.
    const int lx = static_cast<int>(std::lround(ex + nx * reach0 - w / 2.0));
    const int ly = static_cast<int>(std::lround(ey + ny * reach0 - ch / 2.0));
    const QRect label(lx, ly, w, ch);
    // Only the label is dropped, the tick stays. previousLabel remains the last one drawn, so the
    // next label is tested against what is really on the picture.
    if (previousLabel.isValid() && label.intersects(previousLabel)) continue;
    WfBmp_DrawRotatedText(cfg, dc, text.c_str(), lx, ly, 0, colour);
    previousLabel = label;
    // Distance from the axis to the label's far edge; DrawName needs it to stay clear.
    reach = std::max(reach, tickLength + static_cast<int>(2 * reach0));
  }
  return reach;
}

// The axis' name (with its unit) along it, turned right way up, centred and beyond the labels.
void DrawName(T_Bitmap* dc, int x0, int y0, int x1, int y1, double angle, int flipLabels, int unit,
              const char* name, const T_SpectrumDisplayConfig* cfg, uint32_t colour, double nx,
              double ny, int labelsReach) {
  const QFontMetrics metrics(FontFromDescription(Font3D(cfg)));
  const int ch = metrics.height();
  std::string title = name ? name : "";
  // Clock labels explain themselves, so a time axis gets its unit only when the labels are plain
  // seconds.
  if (unit != UNIT_s || cfg->TDTimeLabel == 1)
    title += std::string(" / ") + UTL_GetUnitName(unit, 0);
  double textAngle = angle * 180 / kPi;
  // Keeps the text from standing on its head: a time axis running up to the left has 135 degrees
  // and its name is written at -45.
  if (textAngle > 90 && textAngle <= 180) textAngle -= 180;
  if (textAngle < -90) textAngle += 180;
  const double t = textAngle * kPi / 180;
  const double tw = metrics.horizontalAdvance(AnalyserTextToQString(title.c_str()));
  // The offset goes to the middle of the name, so half a character height is added to the labels'
  // reach. The first value is a minimum for axes with short labels or none.
  const double offset =
      std::max(flipLabels ? 2.0 * ch + 10 : 1.25 * ch + 10, labelsReach + ch / 2.0 + 2);
  // Beyond the labels where the picture has room, else at its edge.
  const double margin = ch / 2.0;
  const double cx = std::clamp((x0 + x1) / 2.0 + nx * offset, margin, dc->width() - margin);
  const double cy = std::clamp((y0 + y1) / 2.0 + ny * offset, margin, dc->height() - margin);
  // Turns the way from the text's centre to its top left corner by t, with y pointing down. At t =
  // 0 it is simply cx - tw / 2 and cy - ch / 2.
  const double ax = cx - std::cos(t) * tw / 2 - std::sin(t) * ch / 2;
  const double ay = cy + std::sin(t) * tw / 2 - std::cos(t) * ch / 2;
  WfBmp_DrawRotatedText(cfg, dc, title.c_str(), static_cast<int>(std::lround(ax)),
                        static_cast<int>(std::lround(ay)),
                        static_cast<int>(std::lround(textAngle * 10)), colour);
}

}  // namespace

void WfBmp_DrawLine(T_Bitmap* dc, int x0, int y0, int x1, int y1, uint32_t colour) {
  CPlotCanvas canvas(dc);
  canvas.pen = T_PlotPen{colour & 0xFFFFFF, 1, PLOT_PEN_SOLID};
  canvas.MoveTo(x0, y0);
  canvas.LineTo(x1, y1);
}

void WfBmp_FillRect(T_Bitmap* dc, int left, int top, int right, int bottom, uint32_t colour) {
  CPlotCanvas canvas(dc);
  canvas.brushColour = colour;
  // The canvas takes right and bottom as exclusive, hence the added 1.
  canvas.FillRect(left, top, right + 1, bottom + 1);
}

void WfBmp_CreateFont(const T_SpectrumDisplayConfig* cfg, int* charWidth, int* charHeight) {
  const QFontMetrics metrics(FontFromDescription(Font3D(cfg)));
  *charWidth = metrics.horizontalAdvance(QStringLiteral("Ig"));
  *charHeight = metrics.height();
}

void WfBmp_DrawRotatedText(const T_SpectrumDisplayConfig* cfg, T_Bitmap* dc, const char* text,
                           int x, int y, int angleTenths, uint32_t colour) {
  if (dc == nullptr || dc->isNull()) return;
  const T_FontDescription font = Font3D(cfg);
  // The painter ends with this call, as Qt allows a paint device one active painter at a time.
  QPainter painter(dc);
  painter.setPen(QColor::fromRgb(PlotColourToRgb(colour)));
  DrawRotatedText(&painter, text, &font, x, y, angleTenths / 10.0);
}

// Scales the value step between labels to a decade, looks up round steps and then thins the ticks.
// For 100 over 300 pixels, 8 and 40 apart: l = 13.3 becomes 0.133 with m = 100, the table gives 1,
// 10, 20 with fallback 2. At most 37.5 ticks fit, so 1 and then 2 are too dense and tick ends as
// 10; the result is 5.
int WfBmp_GetAxisSteps(double span, int pixels, int minPixels, int labelPixels, double* tick,
                       double* mid, double* grid) {
  // The lower limits prevent divisions by 0, and an l of 0 would never leave the second loop.
  span = std::max(std::fabs(span), 1e-6);
  pixels = std::max(pixels, 1);
  minPixels = std::max(minPixels, 3);
  const bool labelsSmall = labelPixels < minPixels;
  double l = span * (labelsSmall ? minPixels : labelPixels) / pixels;
  double m = 1;
  while (l > 1) {
    l *= 0.1;
    m *= 10;
  }
  while (l < 0.1) {
    l *= 10;
    m *= 0.1;
  }
  T_Steps s = StepTable(l, m, labelsSmall);
  const double p = static_cast<double>(pixels) / minPixels;
  if (s.fallback > 0 && span / s.tick > p) s.tick = s.fallback;
  // When even the middle ticks are too dense, all three steps become the grid step and only long
  // ticks remain.
  if (span / s.mid > p)
    s.tick = s.mid = s.grid;
  else if (span / s.tick > p)
    s.tick = s.mid;
  *tick = s.tick;
  *mid = s.mid;
  *grid = s.grid;
  return static_cast<int>(span / s.grid);
}

void WfBmp_FormatTimeLabel(double t, int mode, char* text) {
  // The fraction is cut, not rounded, so a clock label never runs ahead of its time. text must
  // hold 64 bytes.
  const long long seconds = static_cast<long long>(std::trunc(t));
  switch (mode) {
    case 1:
      std::snprintf(text, 64, "%.1lf", t);
      break;
    case 2:
      std::snprintf(text, 64, "%02d:%02d", static_cast<int>(seconds / 3600 % 24),
                    static_cast<int>(seconds / 60 % 60));
      break;
    case 3:
      // Reduced to one day before the cast, so a full Unix time fits an int: 90000 s is shown as
      // 01:00:00.
      UTL_FormatHHMMSS(static_cast<int>(seconds % kSecondsPerDay), text, ':');
      break;
    default:
      text[0] = '\0';
      break;
  }
}

int WfBmp_IsMultipleOf(double a, double b) {
  if (b == 0) return 0;
  const double q = a / b;
  // Around 0 trunc gives 0 on both sides, so the test below would miss it.
  if (std::fabs(q) < 0.001) return 1;
  // A whole number lies between the two values when trunc differs: 30 / 15 gives 2.001 and 1.999,
  // so 2 and 1; 31 / 15 gives 2 twice. The tolerance is 0.001 of b, not of a.
  return std::trunc(q + 0.001) != std::trunc(q - 0.001) ? 1 : 0;
}

void WfBmp_DrawAxis(T_Bitmap* dc, int x0, int y0, int x1, int y1, double valueFrom, double valueTo,
                    int flipLabels, int unit, const char* name, const T_SpectrumDisplayConfig* cfg,
                    uint8_t* tickRows, uint32_t colour) {
  // Cleared before the bitmap is checked, so no marks of an earlier axis survive a missing bitmap.
  if (tickRows) std::memset(tickRows, 0, WFBMP_TICK_ROWS);
  if (dc == nullptr || dc->isNull()) return;
  const QFontMetrics metrics(FontFromDescription(Font3D(cfg)));
  const int cw = metrics.horizontalAdvance(QStringLiteral("0"));
  const double dx = x1 - x0, dy = y1 - y0;
  const double angle = std::atan2(-dy, dx);  // counter-clockwise from the x axis
  const double length = std::hypot(dx, dy);
  const double span = std::fabs(valueTo - valueFrom);
  double tick = 0, mid = 0, grid = 0;
  // Ticks are at least 8 pixels apart and labels five digits' width.
  WfBmp_GetAxisSteps(span, static_cast<int>(length), 8, 5 * cw, &tick, &mid, &grid);
  const int timeMode = cfg->TDTimeLabel;
  if (unit == UNIT_s && (timeMode == 2 || timeMode == 3)) ClockSteps(timeMode, &tick, &mid, &grid);
  // The side the ticks and labels go to, in screen coordinates.
  double nx = std::sin(angle), ny = std::cos(angle);
  if (flipLabels) {
    nx = -nx;
    ny = -ny;
  }

  WfBmp_DrawLine(dc, x0, y0, x1, y1, colour);
  // Ticks come before the name, whose place depends on how far the labels reach.
  const int labelsReach = DrawTicks(dc, x0, y0, x1, y1, valueFrom, valueTo, unit, cfg, tickRows,
                                    colour, nx, ny, tick, mid, grid);
  DrawName(dc, x0, y0, x1, y1, angle, flipLabels, unit, name, cfg, colour, nx, ny, labelsReach);
}
