/*
 * Paints a filter response, live spectra and editing marks into an image from back to front: the
 * grid first, then curves and marks, so later items cover earlier ones. Frequencies and values go
 * through the axes, which turn them into columns and into rows counted from the top. Dense curves
 * bypass the painter and write pixels straight into the image, which therefore has to be 32 bits
 * deep before drawing starts. The height of the label font decides how much of the image is left
 * for the plot.
 */
#include "analyser/dsp/fftfilter/filter_graph.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "analyser/common/float_pattern.h"
#include "analyser/common/font_description.h"
#include "analyser/common/rotated_text.h"

namespace {

// Shared by the grid and FilterGraph_LabelHeight, so the measured line height fits the text drawn.
QFont LabelFont() {
  QFont f("Liberation Sans");
  f.setPointSize(7);
  return f;
}

QString Format(const char* pattern, double v) {
  char text[48];
  FormatFloatPattern(pattern, v, text, sizeof text);
  return text;
}

// The grid stands on the audio frequencies; its labels read them plus the offset.
void Grid(QPainter& p, const T_FilterGraphAxes& a, const QColor& ink, int labelHeight,
          double labelOffsetHz) {
  // The ink colour doubles as the dark-mode flag.
  const QColor grid = ink == Qt::black ? QColor(208, 208, 208) : QColor(64, 64, 64);
  p.setFont(LabelFont());
  const double fStep = FilterGraph_NiceStep(a.Fmax - a.Fmin, a.Width);
  int lastLabel = -1000;
  // Starts at the first multiple of the step inside the view: Fmin 1200 with step 1000 starts at
  // 2000.
  for (double f = std::ceil(a.Fmin / fStep) * fStep; f <= a.Fmax; f += fStep) {
    const int x = static_cast<int>(std::lround(a.X(f)));
    p.setPen(grid);
    p.drawLine(x, 0, x, a.PlotHeight);
    // The grid line is already drawn; only its label is dropped, near the left edge, in the 40
    // pixels kept for the level labels, or less than 8 pixels after the previous label's end.
    if (x < 10 || x > a.Width - 40 || x - lastLabel < 8) continue;
    const QString text = Format("####0' Hz'", f + labelOffsetHz);
    p.setPen(ink);
    p.drawText(x, a.PlotHeight + labelHeight, text);
    lastLabel = x + QFontMetrics(p.font()).horizontalAdvance(text);
  }
  const double low = a.Log ? a.LevelMin : 0.0, high = a.Log ? a.LevelMax : 1.0;
  // FilterGraph_NiceStep does not go below 1, so the linear range 0 .. 1 is passed as 10 and the
  // step divided again: 270 rows allow 13 steps, 10 fit, which gives 0.1.
  const double lStep = a.Log ? FilterGraph_NiceStep(high - low, a.PlotHeight)
                             : FilterGraph_NiceStep(10.0, a.PlotHeight) / 10.0;
  // The 1e-9 keeps the top line when repeated adding overshoots slightly.
  for (double l = std::ceil(low / lStep) * lStep; l <= high + 1e-9; l += lStep) {
    // Back from dB to an amplitude, since Y takes the logarithm itself.
    const double v = a.Log ? std::pow(10.0, l / 20.0) : l;
    const int y = a.Y(v, false);
    p.setPen(grid);
    p.drawLine(0, y, a.Width, y);
    p.setPen(ink);
    p.drawText(a.Width - 36, std::max(y, labelHeight), Format(a.Log ? "##0' dB'" : "0.0", l));
  }
}

void Arrow(QPainter& p, int x0, int x1, int y, const QColor& c) {
  p.setPen(c);
  p.drawLine(x0, y, x1, y);
  // The strokes of the head lie behind the tip, on the side the arrow comes from.
  const int d = x1 > x0 ? -3 : 3;
  p.drawLine(x1, y, x1 + d, y - 3);
  p.drawLine(x1, y, x1 + d, y + 3);
}

void ShiftMarks(QPainter& p, const T_FilterGraphAxes& a, double shift) {
  T_FontDescription font{"Arial", -9, 0};
  const QColor blue(0, 0, 255);
  p.setPen(blue);
  const int xs = static_cast<int>(std::lround(a.X(shift)));
  const int x0 = static_cast<int>(std::lround(a.X(0.0)));
  p.drawLine(xs, 0, xs, a.PlotHeight);
  p.drawLine(x0, 0, x0, a.PlotHeight);
  char text[40];
  std::snprintf(text, sizeof text, "fs=%d Hz", static_cast<int>(std::lround(shift)));
  DrawRotatedText(&p, text, &font, xs + 2, a.PlotHeight - 4, 90.0);
  DrawRotatedText(&p, "0 Hz", &font, x0 + 2, a.PlotHeight - 4, 90.0);
  const int dir = xs > x0 ? 1 : -1;
  for (int x = std::min(x0, xs) + 10; x < std::max(x0, xs) - 5; x += 20)
    Arrow(p, x - 4 * dir, x + 4 * dir, a.PlotHeight / 2, blue);
}

// Orange pins from the bottom of the plot up to each centre's power, with a small circle on top
// (dashed for comb lines); of the centres within 5 pixels only the strongest.
void NotchPins(QPainter& p, const T_FilterGraphAxes& a, const std::vector<T_FilterGraphPin>& pins) {
  const QColor orange(255, 128, 0);
  size_t i = 0;
  while (i < pins.size()) {
    // The buckets are fixed 5-pixel cells, so pins at columns 4 and 6 are both drawn. Only
    // neighbours in the list are compared, so the pins have to come sorted by frequency.
    const int bucket = static_cast<int>(std::floor(a.X(pins[i].Hz) / 5.0));
    size_t strongest = i;
    for (++i; i < pins.size() && static_cast<int>(std::floor(a.X(pins[i].Hz) / 5.0)) == bucket; ++i)
      if (pins[i].Power > pins[strongest].Power) strongest = i;
    const T_FilterGraphPin& pin = pins[strongest];
    const int x = static_cast<int>(std::lround(a.X(pin.Hz)));
    // i already stands past this bucket, so skipping the pin cannot stall the loop.
    if (x < 0 || x >= a.Width) continue;
    const int y = a.Y(pin.Power, true);
    p.setPen(QPen(orange, 1, pin.Comb ? Qt::DashLine : Qt::SolidLine));
    p.drawLine(x, a.PlotHeight, x, y);
    // Back to a solid pen, so that the circle of a comb line is not dashed.
    p.setPen(orange);
    p.drawEllipse(QPoint(x, y), 2, 2);
  }
}

}  // namespace

// In log mode zero, negative and NaN values count as -200 dB before the clamp. With 200 rows over
// -100 .. 0 dB, 0.1 lies at row 40 as an amplitude (-20 dB) and at row 20 as a power (-10 dB). Log
// mode needs LevelMax above LevelMin, which FilterGraph_Paint checks.
int T_FilterGraphAxes::Y(double v, bool power) const {
  double y;
  if (Log) {
    double dB = v > 0.0 ? (power ? 10.0 : 20.0) * std::log10(v) : -200.0;
    dB = std::clamp(dB, LevelMin, LevelMax);
    y = PlotHeight - (dB - LevelMin) * PlotHeight / (LevelMax - LevelMin);
  } else {
    y = PlotHeight - PlotHeight * v;
  }
  return static_cast<int>(std::clamp(y, 0.0, static_cast<double>(PlotHeight)));
}

// Undoes Y for an amplitude, to within the rounding to a row.
double T_FilterGraphAxes::ValueAt(int y) const {
  return Log ? std::pow(10.0, 0.05 * Level(y)) : Height(y);
}

double FilterGraph_NiceStep(double range, int pixels) {
  const double most = std::max(1, pixels / 20);
  // Multiplying by 2.5, 2 and 2 in turn walks through 1, 2.5, 5, 10. For 96000 Hz on 800 pixels at
  // most 40 steps may fit: 1000 gives 96, 2500 gives 38.4, so the step is 2500.
  const double factors[] = {2.5, 2.0, 2.0};
  double step = 1.0;
  for (int i = 0; step < 1e7 && range / step > most; ++i) step *= factors[i % 3];
  return step;
}

// Measuring a font in Qt needs a running QGuiApplication.
int FilterGraph_LabelHeight() { return QFontMetrics(LabelFont()).height(); }

namespace {

// A vertical run of pixels y0 .. y1 (clipped) in column x of a 32-bit image.
void Span(QImage* image, int x, int y0, int y1, QRgb colour) {
  if (x < 0 || x >= image->width()) return;
  if (y0 > y1) std::swap(y0, y1);
  y0 = std::max(y0, 0);
  y1 = std::min(y1, image->height() - 1);
  // Row distance in pixels, not bytes; it holds only for 4-byte pixels.
  const qsizetype stride = image->bytesPerLine() / 4;
  QRgb* p = reinterpret_cast<QRgb*>(image->scanLine(y0)) + x;
  for (int y = y0; y <= y1; ++y, p += stride) *p = colour;
}

}  // namespace

void FilterGraph_PlotCurve(QImage* image, QPainter* painter, const T_FilterGraphAxes& axes,
                           const T_FilterGraphCurve& curve, double shiftHz) {
  if (curve.Points == nullptr || curve.Count < 2) return;
  const double perPoint = curve.Spacing * axes.Width / (axes.Fmax - axes.Fmin);
  const double x0 = axes.X(curve.First + shiftHz);
  // The points in view, with a spare one on both sides so that joined lines reach the edges. A
  // curve wholly outside the view gives first > last.
  const int first = std::max(0, static_cast<int>(std::floor(-x0 / perPoint)) - 1);
  const int last =
      std::min(curve.Count - 1, static_cast<int>(std::ceil((axes.Width - x0) / perPoint)) + 1);
  if (first > last) return;
  if (perPoint >= 1.0) {  // zoomed in: fewer points than columns, joined by lines
    QVector<QPointF> line;
    for (int k = first; k <= last; ++k)
      line.append(QPointF(x0 + k * perPoint, axes.Y(curve.Points[k], curve.Power)));
    painter->setPen(curve.Colour);
    painter->drawPolyline(line);
    return;
  }
  // Each column: the rows of its smallest and largest value (a row falls as the value grows),
  // run on to the row where the previous column ended, which joins the columns.
  const QRgb colour = curve.Colour.rgb();
  bool any = false;
  int prevY = 0;
  int k = first;
  while (k <= last) {
    const int x = static_cast<int>(std::floor(x0 + k * perPoint));
    // The points of this column: up to the first one that lies in the next column.
    int end = std::min(last + 1, static_cast<int>(std::ceil((x + 1 - x0) / perPoint)));
    while (end <= last && static_cast<int>(std::floor(x0 + end * perPoint)) == x) ++end;
    // Rounding in the division can put end at or before k; taking at least one point keeps the
    // loop moving.
    if (end <= k) end = k + 1;
    float vMin = curve.Points[k], vMax = vMin;
    for (int j = k + 1; j < end; ++j) {
      vMin = std::min(vMin, curve.Points[j]);
      vMax = std::max(vMax, curve.Points[j]);
    }
    int top = axes.Y(vMax, curve.Power), bottom = axes.Y(vMin, curve.Power);
    const int lastY = axes.Y(curve.Points[end - 1], curve.Power);
    // If the previous column ended at row 80, a column covering rows 20 .. 50 is drawn as 20 ..
    // 80.
    if (any) top = std::min(top, prevY), bottom = std::max(bottom, prevY);
    Span(image, x, top, bottom, colour);
    // The row of the last point, not the end of the lengthened run, so the lengthening does not
    // spread from column to column.
    prevY = lastY, any = true;
    k = end;
  }
}

void FilterGraph_Paint(QImage* image, const T_FilterGraphScene& scene) {
  const int labelHeight = FilterGraph_LabelHeight();
  T_FilterGraphAxes a = scene.Axes;
  a.Width = image->width();
  a.PlotHeight = image->height() - 2 * labelHeight;
  // This and the next two checks return with the image untouched and keep zero divisors out of the
  // axes' formulas.
  if (a.Log && !(a.LevelMax > a.LevelMin)) return;
  if (image->width() <= 10 || image->height() <= 30 || scene.Response.Count <= 1) return;
  if (!(a.Fmax > a.Fmin)) return;
  // Has to come before the painter opens, because it replaces the image that the painter would be
  // drawing on.
  if (image->depth() != 32) *image = image->convertToFormat(QImage::Format_RGB32);
  const QColor ink = scene.Dark ? Qt::white : Qt::black;
  image->fill(scene.Dark ? Qt::black : Qt::white);
  QPainter p(image);
  Grid(p, a, ink, labelHeight, scene.LabelOffsetHz);
  T_FilterGraphCurve response = scene.Response;
  // Drawn early, so that the spectra and the unshifted response lie over the grey copy.
  if (scene.ShiftHz != 0.0) {
    T_FilterGraphCurve shifted = response;
    shifted.Colour = QColor(128, 128, 128);
    FilterGraph_PlotCurve(image, &p, a, shifted, scene.ShiftHz);
  }
  FilterGraph_PlotCurve(image, &p, a, scene.InputSpectrum);
  FilterGraph_PlotCurve(image, &p, a, scene.OutputSpectrum);
  if (scene.InvertTo != scene.InvertFrom) {
    const int lo = static_cast<int>(a.X(scene.InvertFrom)),
              hi = static_cast<int>(a.X(scene.InvertTo));
    const int mid = (lo + hi) / 2, y = a.PlotHeight + 2;
    Arrow(p, lo, mid, y, QColor(0, 160, 0));
    Arrow(p, hi, mid, y, QColor(255, 128, 0));
  }
  // The caller's colour is not used: the response takes the ink, which contrasts with either
  // background.
  response.Colour = ink;
  FilterGraph_PlotCurve(image, &p, a, response);
  FilterGraph_PlotCurve(image, &p, a, scene.NotchAverage);
  FilterGraph_PlotCurve(image, &p, a, scene.NotchThresholds);
  p.setPen(QColor(255, 0, 0));
  for (const auto& [from, to] : scene.NotchRanges) {
    const int y = a.PlotHeight + 4;
    p.drawLine(static_cast<int>(std::lround(a.X(from))), y, static_cast<int>(std::lround(a.X(to))),
               y);
  }
  p.setBrush(Qt::NoBrush);
  NotchPins(p, a, scene.NotchPins);
  FilterGraph_PlotCurve(image, &p, a, scene.Limiter);
  if (scene.ShowShift) ShiftMarks(p, a, scene.ShiftHz);
  p.setPen(QColor(255, 0, 0));
  p.setBrush(Qt::NoBrush);
  // The frame can be dragged in any direction; normalized() swaps reversed corners.
  if (scene.ZoomFrame) p.drawRect(QRect(scene.FrameStart, scene.FrameEnd).normalized());
  if (scene.Preview) p.drawLine(scene.PreviewFrom, scene.PreviewTo);
}
