/*
 * Plans and paints a chart of lines, bars and points. TChart::Paint has Plan work out the scales,
 * label steps and plot rectangle, then hands that one layout to the painters of wall, series and
 * axes. LabelValues supplies the positions both for measuring and for drawing, so grid lines,
 * ticks and labels agree. PlotArea and BottomAxisTitleRect run Plan again and match a painting of
 * the same size while the chart is unchanged. Only the table of label widths outlives a call.
 */
#include "chart_painter.h"

#include <QFontMetrics>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <unordered_map>

#include "date_time.h"

namespace qvt {
namespace {

// Plan reserves room with TickLength and LabelGap and the axis painters draw with them, so both
// have to use the same values.
constexpr int TickLength = 4;
constexpr int MinorTickLength = 2;
constexpr int LabelGap = 2;  // pixels between a tick and its label
const QColor WallFrame(128, 128, 128);
const QColor GridColour(192, 192, 192);

enum class EAxis { Bottom, Left, Right };

// Max must lie above Min, as MapX, MapY and LabelStep divide by the difference. A fixed axis range
// is taken as it stands.
struct TScale {
  double Min = 0;
  double Max = 1;
};

const TChartAxis& AxisOf(const TChart& Chart, EAxis Axis) {
  switch (Axis) {
    case EAxis::Bottom:
      return Chart.BottomAxis;
    case EAxis::Left:
      return Chart.LeftAxis;
    case EAxis::Right:
      break;
  }
  return Chart.RightAxis;
}

bool OnAxis(const TChartSeries& Series, EAxis Axis) {
  if (!Series.Active) return false;
  return Axis == EAxis::Bottom || Series.OnRightAxis == (Axis == EAxis::Right);
}

// The axis' own range, or that of its series' values (bars stand on 0, so 0 is in it).
TScale ScaleOf(const TChart& Chart, EAxis Axis) {
  const TChartAxis& axis = AxisOf(Chart, Axis);
  if (!axis.Automatic) return {axis.Minimum, axis.Maximum};
  double lo = std::numeric_limits<double>::infinity();
  double hi = -lo;
  for (const TChartSeries& series : Chart.Series) {
    if (!OnAxis(series, Axis)) continue;
    if (series.Kind == ESeriesKind::Bar && Axis != EAxis::Bottom) lo = std::min(lo, 0.0);
    for (const QPointF& p : series.Points) {
      const double v = Axis == EAxis::Bottom ? p.x() : p.y();
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
  }
  // No point was found. A bar series without points has lowered lo to 0, but hi is still minus
  // infinity, so it ends here too.
  if (lo > hi) return {0, 1};
  // Equal values would leave a range of 0 to divide by: 5 alone becomes 5 to 6.
  if (hi <= lo) hi = lo + 1;
  return {lo, hi};
}

std::string LabelText(const TChartAxis& Axis, double Value) {
  if (!Axis.DateTime) return FormatAxisLabel(Value, Axis.LabelFormat);
  const TDateTimeParts p = DecodeDateTime(Value);
  char text[8];
  std::snprintf(text, sizeof text, "%02d:%02d", p.Hour, p.Minute);
  return text;
}

// Steps to try, smallest first: 1, 2, 5 times the powers of ten, or the usual divisions of a
// day for date-times.
std::vector<double> CandidateSteps(const TChartAxis& Axis, const TScale& Scale) {
  std::vector<double> steps;
  if (Axis.DateTime) {
    for (double minutes : {1, 2, 5, 10, 15, 20, 30, 60, 120, 180, 240, 360, 480, 720, 1440}) {
      steps.push_back(minutes / 1440);
    }
  } else {
    const double range = Scale.Max - Scale.Min;
    // Starts three decades below the range's own and goes on to ten times the range: for 200 the
    // steps are 0.1, 0.2, 0.5, 1 and so on up to 5000.
    for (double decade = std::pow(10.0, std::floor(std::log10(range)) - 3); decade <= range * 10;
         decade *= 10) {
      for (double m : {1.0, 2.0, 5.0}) steps.push_back(m * decade);
    }
  }
  // No step below the label format's last decimal, where two labels would read the same.
  const size_t point = Axis.LabelFormat.find('.');
  const double finest =
      Axis.DateTime || point == std::string::npos
          ? 1
          : std::pow(10.0, -static_cast<double>(Axis.LabelFormat.size() - point - 1));
  const double least = std::max(Axis.Increment, Axis.DateTime ? 0.0 : finest);
  // The tolerance keeps a step that misses the limit by rounding only. The list may end up empty,
  // which LabelStep handles.
  std::erase_if(steps, [&](double s) { return s < least * (1 - 1e-9); });
  return steps;
}

// The multiples of Step within Scale, ends included: 0.3 to 2.1 by 0.5 gives 0.5, 1, 1.5 and 2.
// Step must be positive, or the loop would not advance.
std::vector<double> LabelValues(const TScale& Scale, double Step) {
  std::vector<double> values;
  // Summing steps leaves small errors. The allowance keeps a label that belongs on the end of the
  // scale, and a value this near 0 becomes exactly 0.
  const double eps = Step * 1e-9;
  for (double v = std::ceil((Scale.Min - eps) / Step) * Step; v <= Scale.Max + eps; v += Step) {
    values.push_back(std::abs(v) < eps ? 0.0 : v);
  }
  return values;
}

// The widths of labels in one font. Every paint plans the axes anew and measures the same
// labels for each candidate step; text shaping was most of a chart's paint, so the widths are
// kept per font and text (the table starts again beyond 4096 of them).
class TLabelWidths {
 public:
  // Keeps a reference to Font, which must outlive the object. The line break separates the font's
  // part of the key from the label's text.
  explicit TLabelWidths(const QFont& Font)
      : font_(Font), prefix_(Font.key().toStdString() + '\n') {}
  int operator()(const std::string& Text) const {
    // One table per thread, shared by the instances there: it outlasts the objects made for each
    // plan and needs no lock.
    thread_local std::unordered_map<std::string, int> widths;
    std::string key = prefix_ + Text;
    if (const auto found = widths.find(key); found != widths.end()) return found->second;
    if (widths.size() >= 4096) widths.clear();
    const int width = QFontMetrics(font_).horizontalAdvance(QString::fromStdString(Text));
    widths.emplace(std::move(key), width);
    return width;
  }

 private:
  const QFont& font_;
  std::string prefix_;
};

// Whether the labels of Step, each 6 pixels wider than its text, fit PerStep pixels apart. The
// first label too wide decides: the fine steps tried first have many labels, none of which
// needs measuring once one does not fit.
bool BottomLabelsFit(const TChartAxis& Axis, const TScale& Scale, double Step, double PerStep,
                     const TLabelWidths& Widths) {
  for (double v : LabelValues(Scale, Step)) {
    if (PerStep < Widths(LabelText(Axis, v)) + 6) return false;
  }
  // Decides only when no multiple of Step lies in the scale, so that the loop had no label to
  // measure.
  return PerStep >= 6;
}

// The smallest step whose labels do not crowd each other over Pixels along the axis.
double LabelStep(const TChart& Chart, EAxis Axis, const TScale& Scale, int Pixels) {
  const TChartAxis& axis = AxisOf(Chart, Axis);
  const QFontMetrics metrics(Chart.AxisFont);
  const TLabelWidths widths(Chart.AxisFont);
  const std::vector<double> steps = CandidateSteps(axis, Scale);
  for (double step : steps) {
    const double perStep = Pixels * step / (Scale.Max - Scale.Min);
    const bool fit = Axis == EAxis::Bottom ? BottomLabelsFit(axis, Scale, step, perStep, widths)
                                           : perStep >= metrics.height() + 8;
    if (fit) return step;
  }
  // Where nothing fits, as on a plot squeezed to no height, the largest step is taken. With no
  // candidate left the whole range is the step, which yields one or two labels.
  return steps.empty() ? Scale.Max - Scale.Min : steps.back();
}

int WidestLabel(const TChart& Chart, EAxis Axis, const TScale& Scale, double Step) {
  const TLabelWidths widths(Chart.AxisFont);
  int widest = 0;
  for (double v : LabelValues(Scale, Step)) {
    widest = std::max(widest, widths(LabelText(AxisOf(Chart, Axis), v)));
  }
  return widest;
}

struct TAxisPlan {
  TScale Scale;
  double Step = 1;
};

struct TLayout {
  QRect Plot;
  TAxisPlan Bottom, Left, Right;
};

// The order matters: top and bottom fix the height, the height fixes the vertical steps, the
// widths of their labels fix left and right, and only then is the width for the bottom axis known.
TLayout Plan(const TChart& Chart, QSize Size) {
  const QFontMetrics axisMetrics(Chart.AxisFont);
  const QFontMetrics titleMetrics(Chart.TitleFont);
  TLayout layout;
  int top = Chart.Margins.Top;
  if (!Chart.Title.empty()) top = std::max(top, Chart.TitleTop + titleMetrics.height() + 2);
  int bottom = Size.height() - 1 - Chart.Margins.Bottom;
  if (Chart.BottomAxis.Visible) {
    bottom -= TickLength + LabelGap + axisMetrics.height();
    if (!Chart.BottomAxis.Title.empty()) bottom -= axisMetrics.height() + 1;
  }
  int left = Chart.Margins.Left;
  int right = Size.width() - 1 - Chart.Margins.Right;
  for (EAxis side : {EAxis::Left, EAxis::Right}) {
    const TChartAxis& axis = AxisOf(Chart, side);
    TAxisPlan& plan = side == EAxis::Left ? layout.Left : layout.Right;
    plan.Scale = ScaleOf(Chart, side);
    plan.Step = LabelStep(Chart, side, plan.Scale, bottom - top);
    // A hidden axis takes no room, but its series still need the scale set above.
    if (!axis.Visible) continue;
    int room = TickLength + LabelGap + WidestLabel(Chart, side, plan.Scale, plan.Step);
    if (!axis.Title.empty()) room += axisMetrics.height() + 2;
    (side == EAxis::Left ? left : right) += side == EAxis::Left ? room : -room;
  }
  layout.Bottom.Scale = ScaleOf(Chart, EAxis::Bottom);
  layout.Bottom.Step = LabelStep(Chart, EAxis::Bottom, layout.Bottom.Scale, right - left);
  // In a size too small for the labels the edges would cross; the plot then shrinks to one pixel
  // in that direction.
  layout.Plot = QRect(QPoint(left, top), QPoint(std::max(left, right), std::max(top, bottom)));
  return layout;
}

// Min falls on the first column and Max on the last: with left 40, width 201 and a scale of 0 to
// 100, 50 maps to 40 + 0.5 * 200 = 140.
double MapX(const QRect& Plot, const TScale& Scale, double X) {
  return Plot.left() + (X - Scale.Min) / (Scale.Max - Scale.Min) * (Plot.width() - 1);
}

// Counted up from the bottom, since painter rows grow downwards.
double MapY(const QRect& Plot, const TScale& Scale, double Y) {
  return Plot.bottom() - (Y - Scale.Min) / (Scale.Max - Scale.Min) * (Plot.height() - 1);
}

// Many points per pixel column are drawn as the column's span, joined to the next column.
void PaintFastLine(QPainter& Painter, const TChartSeries& Series, const QRect& Plot,
                   const TScale& X, const TScale& Y) {
  Painter.setPen(QPen(Series.Color, 0));
  bool open = false;
  int column = 0;
  // lo and hi bound the rows covered in the open column, last is the row of its latest point. Rows
  // 5, 9 and 7 in one column give a stroke from 5 to 9 and a joining line that leaves from 7.
  double last = 0, lo = 0, hi = 0;
  const auto flush = [&] { Painter.drawLine(QPointF(column, lo), QPointF(column, hi)); };
  for (const QPointF& p : Series.Points) {
    const int x = static_cast<int>(std::lround(MapX(Plot, X, p.x())));
    const double y = MapY(Plot, Y, p.y());
    if (open && x == column) {
      lo = std::min(lo, y);
      hi = std::max(hi, y);
      last = y;
      continue;
    }
    if (open) {
      flush();
      Painter.drawLine(QPointF(column, last), QPointF(x, y));
    }
    open = true;
    column = x;
    last = lo = hi = y;
  }
  // A column is drawn when the next one begins, so the last needs its own flush.
  if (open) flush();
}

void PaintBars(QPainter& Painter, const TChartSeries& Series, const QRect& Plot, const TScale& X,
               const TScale& Y) {
  // The plot's width is shared evenly by the points, whatever their x values; max avoids dividing
  // by 0 when there are none. 10 points on 300 pixels at 70 percent get bars of 21.
  const double slot = static_cast<double>(Plot.width()) / std::max<size_t>(1, Series.Points.size());
  const double width = Series.CustomBarSize > 0
                           ? Series.CustomBarSize
                           : std::max(1.0, slot * Series.BarWidthPercent / 100);
  // Bars stand on 0, or on the nearer edge when the scale leaves 0 out.
  const double base = MapY(Plot, Y, std::clamp(0.0, Y.Min, Y.Max));
  Painter.setPen(QPen(Qt::black, 0));
  Painter.setBrush(Series.Color);
  for (const QPointF& p : Series.Points) {
    const double x = MapX(Plot, X, p.x());
    const double top = MapY(Plot, Y, p.y());
    // Values below the base hang down from it, hence min and max. The outline adds a pixel on the
    // right, so 1 is taken off: width 10 around 50 runs from 45 to 54.
    Painter.drawRect(QRectF(QPointF(std::round(x - width / 2), std::min(top, base)),
                            QPointF(std::round(x + width / 2) - 1, std::max(top, base))));
  }
}

void PaintPoints(QPainter& Painter, const TChartSeries& Series, const QRect& Plot, const TScale& X,
                 const TScale& Y) {
  Painter.setPen(QPen(Series.Color.darker(), 0));
  Painter.setBrush(Series.Color);
  const double r = Series.PointSize / 2.0;
  for (const QPointF& p : Series.Points) {
    Painter.drawEllipse(QPointF(MapX(Plot, X, p.x()), MapY(Plot, Y, p.y())), r, r);
  }
}

void PaintSeries(QPainter& Painter, const TChart& Chart, const TLayout& Layout) {
  Painter.save();
  // A fixed scale can leave points outside the plot. The clip cuts them off, and restore lifts it
  // before the axes draw out there.
  Painter.setClipRect(Layout.Plot);
  for (const TChartSeries& series : Chart.Series) {
    if (!series.Active) continue;
    const TScale& y = series.OnRightAxis ? Layout.Right.Scale : Layout.Left.Scale;
    switch (series.Kind) {
      case ESeriesKind::FastLine:
        PaintFastLine(Painter, series, Layout.Plot, Layout.Bottom.Scale, y);
        break;
      case ESeriesKind::Bar:
        PaintBars(Painter, series, Layout.Plot, Layout.Bottom.Scale, y);
        break;
      case ESeriesKind::Point:
        PaintPoints(Painter, series, Layout.Plot, Layout.Bottom.Scale, y);
        break;
    }
  }
  Painter.restore();
}

void PaintWall(QPainter& Painter, const TChart& Chart, const TLayout& Layout) {
  const QRect& plot = Layout.Plot;
  Painter.fillRect(plot, Qt::white);
  Painter.setPen(QPen(GridColour, 0, Qt::DotLine));
  for (double v : LabelValues(Layout.Bottom.Scale, Layout.Bottom.Step)) {
    const double x = std::round(MapX(plot, Layout.Bottom.Scale, v));
    Painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
  }
  // The horizontal grid follows one scale only: the left axis if visible, otherwise the right one,
  // even if that is hidden too.
  const TAxisPlan& vertical = Chart.LeftAxis.Visible ? Layout.Left : Layout.Right;
  for (double v : LabelValues(vertical.Scale, vertical.Step)) {
    const double y = std::round(MapY(plot, vertical.Scale, v));
    Painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
  }
  Painter.setPen(QPen(WallFrame, 0));
  Painter.setBrush(Qt::NoBrush);
  Painter.drawRect(plot.adjusted(0, 0, -1, -1));
}

// The bottom axis' title centred under the plot, below the labels.
QRect BottomTitleRect(const TChart& Chart, const TLayout& Layout) {
  if (Chart.BottomAxis.Title.empty()) return {};
  const QFontMetrics metrics(Chart.AxisFont);
  const int width = metrics.horizontalAdvance(QString::fromStdString(Chart.BottomAxis.Title));
  // Repeats the distances that Plan took off the bottom for labels and title, so both must change
  // together.
  const int top = Layout.Plot.bottom() + TickLength + LabelGap + metrics.height() + 1;
  return QRect(Layout.Plot.center().x() - width / 2, top, width, metrics.height());
}

// Measures with AxisFont but draws in the painter's current font, so Paint must set that font
// first; PaintVerticalAxis relies on this too.
void PaintBottomAxis(QPainter& Painter, const TChart& Chart, const TLayout& Layout) {
  const TChartAxis& axis = Chart.BottomAxis;
  const QRect& plot = Layout.Plot;
  const QFontMetrics metrics(Chart.AxisFont);
  const TScale& scale = Layout.Bottom.Scale;
  const double step = Layout.Bottom.Step;
  Painter.setPen(QPen(Qt::black, 0));
  const int y = plot.bottom();
  Painter.drawLine(plot.left(), y, plot.right(), y);
  for (double v : LabelValues(scale, step)) {
    const int x = static_cast<int>(std::round(MapX(plot, scale, v)));
    Painter.drawLine(x, y, x, y + TickLength);
    const QString text = QString::fromStdString(LabelText(axis, v));
    const int w = metrics.horizontalAdvance(text);
    Painter.drawText(x - w / 2, y + TickLength + LabelGap + metrics.ascent(), text);
    // The ticks cut a step into one part more than their count: 4 of them after label 10 with step
    // 10 stand at 12, 14, 16 and 18. The stretch before the first label gets none.
    for (int m = 1; m <= axis.MinorTickCount; ++m) {
      const double minor = v + step * m / (axis.MinorTickCount + 1);
      if (minor > scale.Max) break;
      const int mx = static_cast<int>(std::round(MapX(plot, scale, minor)));
      Painter.drawLine(mx, y, mx, y + MinorTickLength);
    }
  }
  if (!axis.Title.empty()) {
    const QRect title = BottomTitleRect(Chart, Layout);
    Painter.drawText(title.left(), title.top() + metrics.ascent(),
                     QString::fromStdString(axis.Title));
  }
}

void PaintVerticalAxis(QPainter& Painter, const TChart& Chart, const TLayout& Layout, EAxis Side) {
  const TChartAxis& axis = AxisOf(Chart, Side);
  const TAxisPlan& plan = Side == EAxis::Left ? Layout.Left : Layout.Right;
  const QRect& plot = Layout.Plot;
  const QFontMetrics metrics(Chart.AxisFont);
  const int outward = Side == EAxis::Left ? -1 : 1;
  const int x = Side == EAxis::Left ? plot.left() : plot.right();
  Painter.setPen(QPen(Qt::black, 0));
  Painter.drawLine(x, plot.top(), x, plot.bottom());
  int widest = 0;
  for (double v : LabelValues(plan.Scale, plan.Step)) {
    const int y = static_cast<int>(std::round(MapY(plot, plan.Scale, v)));
    Painter.drawLine(x, y, x + outward * TickLength, y);
    const QString text = QString::fromStdString(LabelText(axis, v));
    const int w = metrics.horizontalAdvance(text);
    widest = std::max(widest, w);
    const int tx = Side == EAxis::Left ? x - TickLength - LabelGap - w : x + TickLength + LabelGap;
    Painter.drawText(tx, y - metrics.height() / 2 + metrics.ascent(), text);
    for (int m = 1; m <= axis.MinorTickCount; ++m) {
      const double minor = v + plan.Step * m / (axis.MinorTickCount + 1);
      if (minor > plan.Scale.Max) break;
      const int my = static_cast<int>(std::round(MapY(plot, plan.Scale, minor)));
      Painter.drawLine(x, my, x + outward * MinorTickLength, my);
    }
  }
  if (axis.Title.empty()) return;
  // Read upwards, beside the labels.
  const QString title = QString::fromStdString(axis.Title);
  const int tx = x + outward * (TickLength + LabelGap + widest + 2);
  Painter.save();
  // Turned by -90 degrees, the text's height extends to the right of the origin, so on the left
  // side the origin moves out by that height to clear the labels.
  Painter.translate(Side == EAxis::Left ? tx - metrics.height() : tx, plot.center().y());
  Painter.rotate(-90);
  Painter.drawText(-metrics.horizontalAdvance(title) / 2, metrics.ascent(), title);
  Painter.restore();
}

// Centred over the whole picture, not the plot. It leaves TitleFont set in the painter, so the
// axes have to be painted earlier.
void PaintTitle(QPainter& Painter, const TChart& Chart, QSize Size) {
  if (Chart.Title.empty()) return;
  const QFontMetrics metrics(Chart.TitleFont);
  const QString title = QString::fromStdString(Chart.Title);
  Painter.setFont(Chart.TitleFont);
  Painter.setPen(Qt::black);
  Painter.drawText((Size.width() - metrics.horizontalAdvance(title)) / 2,
                   Chart.TitleTop + metrics.ascent(), title);
}

}  // namespace

// Each 0 behind the point is a decimal that stays, each other character there one that may go.
// With "#,##0.###", 1234.5 becomes 1234.500, then 1234.5, then 1,234.5.
std::string FormatAxisLabel(double Value, const std::string& Format) {
  const size_t point = Format.find('.');
  const std::string decimals = point == std::string::npos ? "" : Format.substr(point + 1);
  const auto fixed = static_cast<int>(std::count(decimals.begin(), decimals.end(), '0'));
  const auto most = static_cast<int>(decimals.size());
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", most, Value);
  std::string number = text;
  // Without optional decimals there may be no point, and dropping zeros would turn 100 into 1.
  if (most > fixed) {  // optional decimals: trailing zeros dropped, then a bare point
    while (static_cast<int>(number.size() - number.find('.') - 1) > fixed && number.back() == '0') {
      number.pop_back();
    }
    if (number.back() == '.') number.pop_back();
  }
  // A value such as -0.2 without decimals prints as -0.
  if (number == "-0") number = "0";
  if (Format.find(',') != std::string::npos) {
    const size_t sign = number[0] == '-' ? 1 : 0;
    size_t end = number.find('.');
    if (end == std::string::npos) end = number.size();
    // Works from the right, so a comma does not move the places still to come. The sign stays out
    // of the count, otherwise -123 would become -,123.
    for (size_t at = end; at > sign + 3; at -= 3) number.insert(at - 3, ",");
  }
  return number;
}

// Later parts cover earlier ones: the grid lies under the series, the series under the axis lines.
// The caller's painter state is restored at the end.
void TChart::Paint(QPainter& Painter, QSize Size) const {
  Painter.save();
  Painter.fillRect(QRect(QPoint(0, 0), Size), Color);
  const TLayout layout = Plan(*this, Size);
  if (BackWall) PaintWall(Painter, *this, layout);
  PaintSeries(Painter, *this, layout);
  Painter.setFont(AxisFont);
  Painter.setBrush(Qt::NoBrush);
  if (BottomAxis.Visible) PaintBottomAxis(Painter, *this, layout);
  if (LeftAxis.Visible) PaintVerticalAxis(Painter, *this, layout, EAxis::Left);
  if (RightAxis.Visible) PaintVerticalAxis(Painter, *this, layout, EAxis::Right);
  PaintTitle(Painter, *this, Size);
  Painter.restore();
}

// A new QImage has undefined pixels; Paint starts by filling the whole Size.
QImage TChart::Picture(QSize Size) const {
  QImage picture(Size, QImage::Format_RGB32);
  QPainter painter(&picture);
  Paint(painter, Size);
  return picture;
}

QRect TChart::PlotArea(QSize Size) const { return Plan(*this, Size).Plot; }

// A null rectangle when the axis is hidden or has no title.
QRect TChart::BottomAxisTitleRect(QSize Size) const {
  return BottomAxis.Visible ? BottomTitleRect(*this, Plan(*this, Size)) : QRect();
}

}  // namespace qvt
