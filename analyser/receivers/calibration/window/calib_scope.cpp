/*
 * Paints the calibration scope into an off-screen image and keeps the visible value range, the
 * marked area and the mouse state that go with it. Draw takes the full ranges from the calibrator,
 * resets the view where it no longer fits, then paints grid, curves and either peaks or pulse
 * details, all through XToPixel and YToPixel. The mouse methods turn pixels back into values with
 * the same view and plot size, so they depend on an earlier successful Draw. The zoom and scroll
 * steps only change the view and some flags; the next Draw makes them visible.
 */
#include "analyser/receivers/calibration/window/calib_scope.h"

#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <cmath>
#include <vector>
#include <cstdio>
#include <cstdlib>

#include "analyser/common/fade_bitmap.h"
#include "analyser/common/units.h"
#include "analyser/dsp/filters/periodic_averager.h"
#include "analyser/plots/plot_steps.h"
#include "analyser/receivers/calibration/catmull_rom.h"
#include "analyser/receivers/calibration/freq_calibrator.h"

namespace {

// Pixels kept free to the right of the plot for the y labels and below it for the x labels. Draw
// refuses sizes that leave no plot beside them.
constexpr int kRightStrip = 40;
constexpr int kBottomStrip = 18;
constexpr int kOffPlot = 200;  // points further outside the plot are skipped

QColor Rgb(unsigned rgb) { return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

// Written as a negation so that a NaN bound counts as empty too; the pixel conversions divide by b
// - a and rely on this test.
bool Empty(double a, double b) { return !(b > a); }

// One curve, with the points of a pixel column drawn as one vertical line.
class CColumnPen {
 public:
  CColumnPen(QPainter& painter, QColor colour) : p_(painter) { p_.setPen(colour); }
  void Lift() {
    Flush();
    down_ = false;
  }
  // Collects the points of one column and draws them when the column changes. With (5,10), (5,30),
  // (5,20), (6,25), column 5 becomes a line from 10 to 30, then its last point (5,20) is joined to
  // (6,25).
  void Point(int px, int py) {
    if (down_ && px == column_) {
      lo_ = std::min(lo_, py), hi_ = std::max(hi_, py), last_ = py;
      return;
    }
    if (down_) {
      Flush();
      p_.drawLine(column_, last_, px, py);
    }
    down_ = true;
    column_ = px, lo_ = hi_ = last_ = py;
  }
  // Nothing flushes on destruction, so a curve must end with this call or its last column is
  // missing.
  void Flush() {
    if (down_) p_.drawLine(column_, lo_, column_, hi_);
  }

 private:
  QPainter& p_;
  bool down_ = false;
  int column_ = 0, lo_ = 0, hi_ = 0, last_ = 0;
};

}  // namespace

// Picks a prefix in steps of 1000. For 0.00125 the logarithm is about -2.9, divided by 3 and
// floored gives -1, so the exponent is -3, the mantissa 1.25 and the prefix "m".
std::string Scope_Eng(double value, int unitKind) {
  char text[48];
  // Decibels are already logarithmic, so they get no prefix: -80 gives "-80 dB".
  if (unitKind == UNIT_dB || unitKind == UNIT_dBfs) {
    std::snprintf(text, sizeof text, "%.4g dB", value);
    return text;
  }
  static const char* const kPrefixes[] = {"f", "p", "n", "u", "m", "", "k", "M", "G", "T"};
  const char* unit = unitKind >= 0 ? UTL_GetUnitName(unitKind, 0) : "";
  // Four significant digits first, so that 999.99999 shows as 1 k.
  std::snprintf(text, sizeof text, "%.3e", value);
  const double rounded = std::strtod(text, nullptr);
  int exponent = 0;
  // Zero and non-finite values keep exponent 0, because their logarithm could not be converted to
  // an int.
  if (rounded != 0.0 && std::isfinite(rounded)) {
    exponent = static_cast<int>(std::floor(std::log10(std::fabs(rounded)) / 3.0)) * 3;
    // Keeps the prefix index below within 0..9. Larger values just get a longer mantissa: 1e15
    // shows as "1000 T".
    exponent = std::clamp(exponent, -15, 12);
  }
  const double mantissa = rounded / std::pow(10.0, exponent);
  const char* prefix = kPrefixes[exponent / 3 + 5];
  std::snprintf(text, sizeof text, "%.4g", mantissa);
  std::string s = text;
  if (*prefix != '\0' || *unit != '\0') s += std::string(" ") + prefix + unit;
  return s;
}

// Not limited to the plot, so callers can get negative pixels or ones beyond PlotWidth. With a
// width of 300 and a view of 0..10, 2.5 lands on 75.
int CCalibScope::XToPixel(double x) const {
  if (Empty(ViewXMin, ViewXMax)) return 0;
  return static_cast<int>(std::trunc(PlotWidth * (x - ViewXMin) / (ViewXMax - ViewXMin)));
}

// Pixel rows grow downwards, so the lowest value lies at PlotHeight. With a height of 290 and a
// view of -145..0, -80 gives 290 - 130 = 160.
int CCalibScope::YToPixel(double y) const {
  if (Empty(ViewYMin, ViewYMax)) return PlotHeight;
  return PlotHeight -
         static_cast<int>(std::trunc(PlotHeight * (y - ViewYMin) / (ViewYMax - ViewYMin)));
}

// Before the first drawing PlotWidth is 0; the view's left edge is returned instead of dividing by
// it.
double CCalibScope::PixelToX(int px) const {
  return PlotWidth > 0 ? ViewXMin + (ViewXMax - ViewXMin) * px / PlotWidth : ViewXMin;
}

double CCalibScope::PixelToY(int py) const {
  return PlotHeight > 0 ? ViewYMin + (ViewYMax - ViewYMin) * (PlotHeight - py) / PlotHeight
                        : ViewYMin;
}

// A false return comes before Bitmap is touched, so the caller can go on showing the previous
// picture.
bool CCalibScope::Draw(T_FREQ_CALIBRATOR* cal, const T_ScopeSettings& settings, QSize size) {
  if (cal == nullptr || size.width() <= kRightStrip || size.height() <= kBottomStrip) return false;
  const T_SrCalResults results = SrCal_ReadResults(cal);
  // Held until Draw returns, since bins, peaks and pulse detector fields are read all the way
  // down.
  SrCal_ScopeLock lock(cal);
  const int points = SrCal_GetScopeNumPoints(cal);
  if (points <= 0) return false;
  int divisions = 0;
  SrCal_GetScopeXRange(cal, &FullXMin, &FullXMax, &XUnit);
  SrCal_GetScopeYRange(cal, &FullYMin, &FullYMax, &divisions);
  if (Empty(FullXMin, FullXMax)) return false;
  const bool gps = SrCal_IsGpsAlgorithm(cal->Scope.Algorithm);
  YUnit = gps ? -1 : UNIT_dB;
  // The full ranges are read anew each time and may have moved. One side of the view lying outside
  // is enough to reset all four limits.
  const bool outside = ViewXMin < FullXMin || ViewXMax > FullXMax || ViewYMin < FullYMin ||
                       ViewYMax > FullYMax || Empty(ViewXMin, ViewXMax) ||
                       Empty(ViewYMin, ViewYMax);
  if (size != lastSize_ || outside || ResetView) {
    ViewXMin = FullXMin, ViewXMax = FullXMax, ViewYMin = FullYMin, ViewYMax = FullYMax;
    ClearImage = true;
    ResetView = false;
    lastSize_ = size;
  }
  PlotWidth = size.width() - kRightStrip;
  PlotHeight = size.height() - kBottomStrip;
  // A new QImage has undefined pixels, so it must be filled before anything is faded or drawn.
  if (Bitmap.size() != size) {
    Bitmap = QImage(size, QImage::Format_RGB32);
    ClearImage = true;
  }
  if (ClearImage || (settings.Options & SCOPE_OPT_SLOW_FADE) == 0) {
    Bitmap.fill(Qt::black);
  } else {
    FadeBitmapToColor(&Bitmap, 32, 0, 0, 0);
  }
  ClearImage = false;
  // Cleared only once drawing is certain; after an early return the request stays pending for the
  // next attempt.
  RedrawRequest = false;
  QPainter p(&Bitmap);
  QFont small("Liberation Sans");
  small.setPixelSize(10);
  p.setFont(small);
  const QFontMetrics metrics(small);

  // Grid: horizontal lines labelled at the right, the closing line, the level line, x lines.
  const double yStep = Plot_NiceGridStep(ViewYMax - ViewYMin);
  if (yStep > 0.0) {
    // Counts whole multiples of the step, which avoids adding up rounding errors. With a step of
    // 20 and a view from -145, k starts at -7, the line at -140. The small tolerance keeps lines
    // that fall exactly on an edge.
    for (double k = std::ceil(ViewYMin / yStep - 1e-9); k * yStep <= ViewYMax + yStep * 1e-9; ++k) {
      const double y = k * yStep;
      const int py = YToPixel(y);
      p.setPen(Qt::gray);
      p.drawLine(0, py, PlotWidth + 5, py);
      if (py >= 8 && py <= PlotHeight - 8) {
        p.setPen(Qt::lightGray);
        p.drawText(PlotWidth + 6, py + metrics.ascent() / 2,
                   QString::fromStdString(Scope_Eng(y, YUnit)));
      }
    }
  }
  p.setPen(Qt::gray);
  p.drawLine(PlotWidth, 0, PlotWidth, PlotHeight);
  if (!gps) {
    p.setPen(Rgb(SCOPE_MIN_LEVEL_LINE));
    const int py = YToPixel(settings.MinRefAmpl);
    p.drawLine(0, py, PlotWidth, py);
  }
  const double xStep = Plot_NiceGridStep(ViewXMax - ViewXMin);
  if (xStep > 0.0) {
    int lastLabelEnd = -1000;
    for (double k = std::ceil(ViewXMin / xStep - 1e-9); k * xStep <= ViewXMax + xStep * 1e-9; ++k) {
      const double x = k * xStep;
      const int px = XToPixel(x);
      p.setPen(Qt::gray);
      p.drawLine(px, 0, px, PlotHeight + 3);
      const QString label = QString::fromStdString(Scope_Eng(x, XUnit));
      const int w = metrics.horizontalAdvance(label);
      const int left = px - w / 2;
      // A label that would touch its left neighbour or be cut off is left out, while its grid line
      // stays.
      if (left > lastLabelEnd + 4 && left >= 0 && left + w <= size.width()) {
        p.setPen(Qt::lightGray);
        p.drawText(left, PlotHeight + 3 + metrics.ascent(), label);
        lastLabelEnd = left + w;
      }
    }
  }

  // Curves.
  const int first = std::max(0, static_cast<int>(std::floor(SrCal_ScopeXToIndex(cal, ViewXMin))));
  const int last =
      std::min(points - 1, static_cast<int>(std::ceil(SrCal_ScopeXToIndex(cal, ViewXMax))));
  const auto curve = [&](const T_ComplexFloat* data, unsigned colour) {
    CColumnPen pen(p, Rgb(colour));
    for (int i = first; i <= last; ++i) {
      int unit = 0;
      const double x = SrCal_ScopeIndexToX(cal, i, &unit);
      const double y = SrCal_GetScopeValue(cal, data, i);
      const int px = XToPixel(x);
      // Lifting the pen leaves a gap where there is no value instead of joining the points on
      // either side.
      if (px < -kOffPlot || px > PlotWidth + kOffPlot || y <= PULSEDET_NO_VALUE) {
        pen.Lift();
        continue;
      }
      pen.Point(px, YToPixel(y));
    }
    pen.Flush();
  };
  // Drawn first so that the current curve lies on top.
  if (!gps) curve(cal->Scope.PrevBins, SCOPE_PREVIOUS_BINS);
  curve(nullptr, SCOPE_CURRENT_BINS);

  if (gps && settings.SubtractPulse && (settings.Options & SCOPE_OPT_SUBTRACTED_PULSE) != 0 &&
      settings.Averager != nullptr) {
    // The sound thread goes on learning: the pulse of all columns is read in one go.
    const double period =
        cal->PulseDetector.PulsePeriod > 0.0 ? cal->PulseDetector.PulsePeriod : 1.0;
    std::vector<double> times(PlotWidth + 1), pulse(PlotWidth + 1);
    // Adding one period first brings times down to minus one period into the positive range: with
    // a period of 1, -0.25 becomes 0.75.
    for (int px = 0; px <= PlotWidth; ++px) times[px] = std::fmod(PixelToX(px) + period, period);
    if (PerAvg_GetBinsAtTimes(settings.Averager, times.data(), PlotWidth + 1, pulse.data())) {
      CColumnPen pen(p, Rgb(SCOPE_RECONSTRUCTED_PULSE));
      for (int px = 0; px <= PlotWidth; ++px) pen.Point(px, YToPixel(pulse[px]));
      pen.Flush();
    }
  }

  if (!gps) {
    // Peaks, the strongest last, with their labels.
    const int n = std::min(cal->Scope.NumPeaks, SRCAL_MAX_PEAKS);
    const T_SrCalPeak* peaks = cal->Scope.Peaks;
    // Runs backwards so that peak 0, the reference for the other labels, is painted over them.
    for (int k = n - 1; k >= 0; --k) {
      const int px = XToPixel(peaks[k].Frequency), py = YToPixel(peaks[k].Level);
      const QColor c = peaks[k].Level >= settings.MinRefAmpl ? QColor(Qt::green) : QColor(Qt::red);
      p.setPen(c);
      p.setBrush(c);
      p.drawPolygon(QPolygon({QPoint(px - 4, py - 8), QPoint(px + 4, py - 8), QPoint(px, py)}));
      char text[80];
      QFont font("Liberation Sans");
      if (k == 0) {
        // Peak frequencies are offsets from the reference, so the sum is the absolute frequency.
        std::snprintf(text, sizeof text, "%.6f Hz; %.1f dB",
                      results.RefFrequency + peaks[0].Frequency, peaks[0].Level);
        font.setPointSize(9);
      } else {
        const double d = peaks[k].Frequency - peaks[0].Frequency;
        if (cal->Scope.Algorithm == SRCAL_ALGO_MSK) {
          std::snprintf(text, sizeof text, "%.4f bit/sec", d);
        } else {
          // The distance from peak 0 is shown in multiples of the periodicity: 50 Hz at 25 Hz
          // gives "+2.0000". A periodicity of zero shows 0 instead of dividing.
          const double periods =
              cal->Scope.RefPeriodicity > 0.0 ? d / cal->Scope.RefPeriodicity : 0.0;
          std::snprintf(text, sizeof text, "%s%.4f", periods > 0 ? "+" : "", periods);
        }
        font.setPointSize(7);
      }
      p.setFont(font);
      const QFontMetrics m(font);
      const int w = m.horizontalAdvance(text);
      // The inner maximum keeps the upper limit from going below 0 when the text is wider than the
      // plot, which std::clamp does not allow.
      const int left = std::clamp(px - w / 2, 0, std::max(0, PlotWidth - w));
      // With several peaks the main label moves up 8 pixels, joined to its marker by a short line,
      // to stand clear of the others.
      const int top = std::max(m.ascent(), py - 10 - (k == 0 && n > 1 ? 8 : 0));
      if (k == 0 && n > 1) p.drawLine(px, py - 8, px, py - 16);
      p.setPen(Qt::white);
      p.drawText(left, top, text);
    }
  } else {
    QFont font("Liberation Sans");
    font.setPixelSize(11);
    p.setFont(font);
    p.setPen(Qt::white);
    const QFontMetrics m(font);
    char text[80];
    std::snprintf(text, sizeof text, "SR=%.3f Hz", results.PulseMeasuredRate);
    p.drawText(2, m.ascent(), text);
    std::snprintf(text, sizeof text, "PC=%d EC=%d", results.PulseCount, results.BadPulseCount);
    p.drawText(2, 2 * m.height(), text);
    p.drawText(2, 3 * m.height(),
               QString("SD=") + QString::fromStdString(
                                    Scope_Eng(results.RateStdDev * results.SamplePeriod, UNIT_s)));
    if ((settings.Options & SCOPE_OPT_INTERPOLATED) != 0 && last > first) {
      p.setPen(Rgb(SCOPE_INTERPOLATED_SEGMENTS));
      p.setBrush(Qt::NoBrush);
      // Repeats the end points for neighbours outside the visible range, so the first and last
      // segments also have four values for the spline.
      const auto value = [&](int i) {
        return SrCal_GetScopeValue(cal, nullptr, std::clamp(i, first, last));
      };
      for (int i = first; i < last; ++i) {
        int unit = 0;
        const double x0 = SrCal_ScopeIndexToX(cal, i, &unit),
                     x1 = SrCal_ScopeIndexToX(cal, i + 1, &unit);
        QPoint prev(XToPixel(x0), YToPixel(value(i)));
        for (int step = 1; step <= 10; ++step) {
          const double t = step / 10.0;
          const double y = CatmullRom(value(i - 1), value(i), value(i + 1), value(i + 2), t);
          const QPoint next(XToPixel(x0 + (x1 - x0) * t), YToPixel(y));
          p.drawLine(prev, next);
          prev = next;
        }
        p.drawEllipse(QPoint(XToPixel(x0), YToPixel(value(i))), 2, 2);
      }
    }
    // A scale bar one sample period wide around time zero, with ticks at both ends and in the
    // middle.
    const double half = results.SamplePeriod / 2.0;
    p.setPen(Rgb(SCOPE_MIN_LEVEL_LINE));
    const int y0 = YToPixel(0.0), xa = XToPixel(-half), xb = XToPixel(half), xm = XToPixel(0.0);
    p.drawLine(xa, y0, xb, y0);
    for (int x : {xa, xm, xb}) p.drawLine(x, y0 - 3, x, y0 + 3);
    const T_PulseDet& det = cal->PulseDetector;
    const int option = det.ScopeOption;
    if (cal->Scope.Algorithm == SRCAL_ALGO_GPS_NMEA &&
        (option == PULSEDET_SCOPE_SYNCD_INPUT || option == PULSEDET_SCOPE_SYNCD_PROCESSED)) {
      // The unit output is not needed here; divisions merely serves as a place to put it.
      const int a = XToPixel(SrCal_ScopeIndexToX(cal, det.FirstCharIndex, &divisions));
      const int b = XToPixel(SrCal_ScopeIndexToX(cal, det.LastCharIndex, &divisions));
      const int top = YToPixel(det.SerialThreshold);
      p.drawLine(a, top, b, top);
      p.drawLine(a, top, a, PlotHeight);
      p.drawLine(b, top, b, PlotHeight);
      p.drawText((a + b) / 2 - m.horizontalAdvance("NMEA") / 2, top - 2, "NMEA");
    }
  }
  return true;
}

// Stores the corner both as pixels for a drag and as values. HaveMarked and the second corner keep
// their state until a drag ends.
void CCalibScope::MouseDown(int px, int py) {
  MarkShown = false;
  DownX = px, DownY = py;
  MarkedX1 = PixelToX(px), MarkedY1 = PixelToY(py);
}

void CCalibScope::MouseDrag(int px, int py) {
  MarkShown = true;
  MarkX1 = DownX, MarkY1 = DownY, MarkX2 = px, MarkY2 = py;
}

void CCalibScope::MouseMove(int px, int py) { PointerX = PixelToX(px), PointerY = PixelToY(py); }

// Without a drag there is no rectangle and the marked values stay as they are. Corners are sorted
// because a drag may go any way; one towards the lower right gives falling y values, as rows grow
// downwards.
bool CCalibScope::MouseUp(int px, int py) {
  if (!MarkShown) return false;
  MarkX2 = px, MarkY2 = py;
  double x1 = PixelToX(MarkX1), x2 = PixelToX(MarkX2);
  double y1 = PixelToY(MarkY1), y2 = PixelToY(MarkY2);
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  MarkedX1 = std::clamp(x1, FullXMin, FullXMax), MarkedX2 = std::clamp(x2, FullXMin, FullXMax);
  MarkedY1 = std::clamp(y1, FullYMin, FullYMax), MarkedY2 = std::clamp(y2, FullYMin, FullYMax);
  HaveMarked = true;
  return true;
}

std::string CCalibScope::MarkedAreaCaption() const {
  const double dx = MarkedX2 - MarkedX1;
  std::string s = "Marked: x=" + Scope_Eng(MarkedX1, XUnit) + ".." + Scope_Eng(MarkedX2, XUnit) +
                  "; y=" + Scope_Eng(MarkedY1, YUnit) + ".." + Scope_Eng(MarkedY2, YUnit) +
                  "; dx=" + Scope_Eng(dx, XUnit);
  // Adds the reciprocal of the span, so marking one cycle of 0.02 s reads as 50 Hz. The lower
  // limit also keeps a zero span out of the division.
  if ((XUnit == UNIT_s || XUnit == UNIT_TIME_s) && dx > 1e-6)
    s += " ~ " + Scope_Eng(1.0 / dx, UNIT_Hz);
  if (XUnit == UNIT_Hz && dx > 1e-6) s += " ~ " + Scope_Eng(1.0 / dx, UNIT_s);
  return s + "; dy=" + Scope_Eng(MarkedY2 - MarkedY1, YUnit);
}

// The strict comparisons keep an empty area from becoming the view; in that case only the redraw
// is requested.
void CCalibScope::ZoomIntoSelection() {
  if (HaveMarked && MarkedX2 > MarkedX1 && MarkedY2 > MarkedY1) {
    ViewXMin = MarkedX1, ViewXMax = MarkedX2, ViewYMin = MarkedY1, ViewYMax = MarkedY2;
  }
  MarkShown = false;
  ClearImage = RedrawRequest = true;
}

// Widens the marked area, or else the view, by one view width on each side within the full range:
// a view of 4..6 without a mark becomes 2..8.
void CCalibScope::ZoomOut() {
  const double w = ViewXMax - ViewXMin, h = ViewYMax - ViewYMin;
  const double x1 = HaveMarked ? MarkedX1 : ViewXMin, x2 = HaveMarked ? MarkedX2 : ViewXMax;
  const double y1 = HaveMarked ? MarkedY1 : ViewYMin, y2 = HaveMarked ? MarkedY2 : ViewYMax;
  ViewXMin = std::max(FullXMin, x1 - w), ViewXMax = std::min(FullXMax, x2 + w);
  ViewYMin = std::max(FullYMin, y1 - h), ViewYMax = std::min(FullYMax, y2 + h);
  MarkShown = false;
  ClearImage = RedrawRequest = true;
}

// Only sets the flag, since Draw takes the full range fresh from the calibrator.
void CCalibScope::ResetZoom() {
  ResetView = true;
  MarkShown = false;
  ClearImage = RedrawRequest = true;
}

// Moves by one whole view width but stops at the ends without changing the width: in a full range
// of 0..10, 6..9 scrolled right becomes 7..10.
void CCalibScope::Scroll(int direction) {
  const double w = ViewXMax - ViewXMin;
  double lo = ViewXMin + direction * w;
  lo = std::clamp(lo, FullXMin, std::max(FullXMin, FullXMax - w));
  ViewXMin = lo, ViewXMax = lo + w;
  MarkShown = false;
  ClearImage = RedrawRequest = true;
}
