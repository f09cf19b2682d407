/*
 * Turns the text of hourly counts into a picture of one month, with days across, hours down and a
 * colour for each count. ReadHourlyCounts parses the text; DrawZAVLColoredChart then takes the
 * month's highest count and scales the cells by it, so the same count can look different in two
 * months. Background, title and month caption come from DrawEmptyZAVLColoredChart, which the
 * drawing calls itself only when the image has another size. Lines and filled boxes are set pixel
 * by pixel, text goes through a painter.
 */
#include "huegrid_chart.h"

#include <QPainter>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "color_array.h"
#include "date_time.h"
#include "detector_fonts.h"

namespace qvt {
namespace {

const QRgb ButtonFace = qRgb(240, 240, 240);
const QRgb MediumGrey = qRgb(128, 128, 128);
const QRgb Silver = qRgb(192, 192, 192);

constexpr int GridLeft = 26;  // x of the first day's left line
constexpr int GridTop = 24;   // y of hour 0's top line
constexpr int Cell = 8;       // pixels of a cell's side, its left and top line included
constexpr int GridBottom = GridTop + 24 * Cell;  // 216
// A month of 31 days ends at x = 26 + 8 × 31 = 274, which leaves 8 pixels before the scale.
constexpr int ScaleLeft = 282;
constexpr int ScaleRight = 298;

// Accepts the text only if the number uses all of it: "07" gives 7, while "7x", " 7" and a value
// too large for int fail. Value may already be changed when the result is false, as with "7x".
bool ReadNumber(std::string_view Text, int& Value) {
  if (Text.empty()) return false;
  const auto [end, error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
  return error == std::errc() && end == Text.data() + Text.size();
}

// Expects a date, a tab, the hour, a tab and the count, as in "2031-03-09", "07", "12". Out may be
// partly filled when the result is false, so the caller must drop it then.
bool ReadLine(std::string_view Line, THourlyCount& Out) {
  if (Line.size() < 12 || Line[4] != '-' || Line[7] != '-' || Line[10] != '\t') return false;
  if (!ReadNumber(Line.substr(0, 4), Out.Year) || !ReadNumber(Line.substr(5, 2), Out.Month) ||
      !ReadNumber(Line.substr(8, 2), Out.Day)) {
    return false;
  }
  // The month is checked first, so DaysInMonth is asked only about months 1 to 12.
  if (Out.Month < 1 || Out.Month > 12 || Out.Day < 1 ||
      Out.Day > DaysInMonth(Out.Year, Out.Month)) {
    return false;
  }
  const size_t tab = Line.find('\t', 11);
  if (tab == std::string_view::npos || !ReadNumber(Line.substr(11, tab - 11), Out.Hour) ||
      Out.Hour < 0 || Out.Hour > 23) {
    return false;
  }
  std::string count;
  // Spaces are dropped wherever they stand, so a padded "   12" reads as 12; another tab or a
  // letter makes the count invalid.
  for (char c : Line.substr(tab + 1)) {
    if (c != ' ' && c != '\r') count += c;
  }
  int value = 0;
  if (!ReadNumber(count, value) || value < 0) return false;
  Out.Count = value;
  return true;
}

void VerticalLine(QImage& Image, int X, int Y0, int Y1, QRgb Colour) {
  for (int y = Y0; y <= Y1; ++y) Image.setPixel(X, y, Colour);
}

void HorizontalLine(QImage& Image, int X0, int X1, int Y, QRgb Colour) {
  for (int x = X0; x <= X1; ++x) Image.setPixel(x, Y, Colour);
}

void FillBox(QImage& Image, int X0, int Y0, int X1, int Y1, QRgb Colour) {
  for (int y = Y0; y <= Y1; ++y) HorizontalLine(Image, X0, X1, y, Colour);
}

// A grey-framed rectangle over (X0, Y0)..(X1, Y1), both corners included, filled inside.
void FramedBox(QImage& Image, int X0, int Y0, int X1, int Y1, QRgb Fill) {
  FillBox(Image, X0, Y0, X1, Y1, Fill);
  VerticalLine(Image, X0, Y0, Y1, MediumGrey);
  VerticalLine(Image, X1, Y0, Y1, MediumGrey);
  HorizontalLine(Image, X0, X1, Y0, MediumGrey);
  HorizontalLine(Image, X0, X1, Y1, MediumGrey);
}

QFont TitleFont() { return DetectorFont("Segoe UI Semibold", 10); }
QFont LabelFont() { return DetectorFont("Segoe UI Semibold", 8); }

// Black text with its top-left corner at (X, Y) on the button-face colour. Each text has a
// painter of its own, so that no painter is active while pixels are set directly.
void TextOut(QImage& Image, const QFont& Font, int X, int Y, const QString& Text) {
  QPainter painter(&Image);
  painter.setFont(Font);
  const QFontMetrics metrics(Font);
  painter.fillRect(QRect(X, Y, metrics.horizontalAdvance(Text), metrics.height()),
                   QColor(ButtonFace));
  painter.setPen(Qt::black);
  painter.drawText(X, Y + metrics.ascent(), Text);
}

// Gives 0 for a month without lines as well as for one whose counts are all zero; PaintCells
// relies on this to avoid dividing by zero.
int32_t MonthMaximum(int Year, int Month, const THourlyCounts& Counts) {
  int32_t maximum = 0;
  for (const THourlyCount& line : Counts.Lines) {
    if (line.Year == Year && line.Month == Month) maximum = std::max(maximum, line.Count);
  }
  return maximum;
}

// Hours without a line are not touched and keep what the image already shows. Of two lines for the
// same hour the later one sets the colour, though both count for the maximum.
void PaintCells(QImage& Image, int Year, int Month, int32_t MaxColor, const THourlyCounts& Counts) {
  const auto& colours = ColorArray();
  for (const THourlyCount& line : Counts.Lines) {
    if (line.Year != Year || line.Month != Month) continue;
    // With a maximum of 120, a count of 30 gives 63.75 and so colour 64; a count of 120 gives 255.
    const int index = MaxColor == 0
                          ? 0
                          : std::min(255, static_cast<int>(std::nearbyint(
                                              static_cast<double>(line.Count) / MaxColor * 255)));
    const int x = GridLeft + Cell * (line.Day - 1);
    const int y = GridTop + Cell * line.Hour;
    FillBox(Image, x, y, x + Cell - 1, y + Cell - 1, colours[static_cast<size_t>(index)]);
  }
}

void DrawGrid(QImage& Image, int Days) {
  for (int i = 0; i <= Days; ++i) {
    VerticalLine(Image, GridLeft + Cell * i, GridTop, GridBottom, MediumGrey);
  }
  for (int n = 0; n <= 24; ++n) {
    HorizontalLine(Image, GridLeft, GridLeft + Cell * Days, GridTop + Cell * n, MediumGrey);
  }
}

void DrawScale(QImage& Image, int32_t MaxColor) {
  const auto& colours = ColorArray();
  // The strongest colour is on top: j = 0 gives index 255, j = 1 gives 243.9 and so 244, j = 23
  // gives 0.
  for (int j = 0; j < 24; ++j) {
    const auto index = static_cast<size_t>(std::nearbyint((23 - j) * 255.0 / 23));
    FillBox(Image, ScaleLeft, GridTop + Cell * j, ScaleRight - 1, GridTop + Cell * j + Cell - 1,
            colours[index]);
  }
  const int h = Image.height();
  TextOut(Image, LabelFont(), ScaleLeft, h - 28, "[Met./hr]");
  VerticalLine(Image, ScaleLeft, GridTop, GridBottom, MediumGrey);
  VerticalLine(Image, ScaleRight, GridTop, GridBottom, MediumGrey);
  for (int l = 0; l <= 24; ++l) {
    HorizontalLine(Image, ScaleLeft, ScaleRight, GridTop + Cell * l, MediumGrey);
  }
  TextOut(Image, LabelFont(), 300, 206, "0");
  TextOut(Image, LabelFont(), 300, 22, ">=" + QString::number(MaxColor));
}

}  // namespace

THourlyCounts ReadHourlyCounts(std::string_view Text) {
  THourlyCounts counts;
  size_t at = 0;
  bool first = true;
  while (at < Text.size()) {
    const size_t end = Text.find('\n', at);
    if (end == std::string_view::npos) break;  // unterminated: still being written
    std::string_view line = Text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    THourlyCount count{};
    if (ReadLine(line, count)) {
      counts.Lines.push_back(count);
    } else if (!first && !line.empty()) {
      ++counts.Skipped;
    }
    first = false;
    at = end + 1;
  }
  return counts;
}

// Takes year and month from the first six characters after the last slash or backslash:
// "data/203103.dat" gives 2031 and 3. On false, Year and Month may already be overwritten.
bool MonthOfFileName(const std::string& FName, int& Year, int& Month) {
  const size_t slash = FName.find_last_of("/\\");
  const std::string_view part =
      std::string_view(FName).substr(slash == std::string::npos ? 0 : slash + 1);
  if (part.size() < 6) return false;
  return ReadNumber(part.substr(0, 4), Year) && ReadNumber(part.substr(4, 2), Month) &&
         Month >= 1 && Month <= 12;
}

void DrawEmptyZAVLColoredChart(QImage& Image1, int Year, int Month) {
  const int days = DaysInMonth(Year, Month);
  Image1 = QImage(Image1Width, Image1Height, QImage::Format_RGB32);
  // A new QImage has undefined pixels, so this box must cover the whole image before anything else
  // is drawn.
  FramedBox(Image1, 0, 0, Image1Width - 1, Image1Height - 1, ButtonFace);
  FramedBox(Image1, GridLeft, GridTop, GridLeft + Cell * days, GridBottom, Silver);
  TextOut(Image1, TitleFont(), 50, 2, "Hourly meteor rate (this month)");
  TextOut(Image1, LabelFont(), 268, 6, "Color scale");
  char month[16];
  std::snprintf(month, sizeof month, "%04d-%02d", Year, Month);
  TextOut(Image1, LabelFont(), 124, Image1Height - 16, month);
}

int32_t DrawZAVLColoredChart(QImage& Image1, int Year, int Month, const THourlyCounts& Counts) {
  // An image of the right size is drawn over as it stands, with its old cells and month caption.
  // For a change of month, DrawEmptyZAVLColoredChart has to run first.
  if (Image1.size() != QSize(Image1Width, Image1Height))
    DrawEmptyZAVLColoredChart(Image1, Year, Month);
  const int32_t maxColor = MonthMaximum(Year, Month, Counts);
  PaintCells(Image1, Year, Month, maxColor, Counts);
  TextOut(Image1, LabelFont(), 18, 22, "1");
  TextOut(Image1, LabelFont(), 12, 110, "12");
  TextOut(Image1, LabelFont(), 12, 214, "24");
  TextOut(Image1, LabelFont(), 4, 6, "UTC");
  const int h = Image1.height();
  for (int day : {5, 15, 25}) {
    // The tick is on the right edge of the day's column: day 5 fills x = 58 to 65 and its tick is
    // at 66.
    VerticalLine(Image1, GridLeft + Cell * day, h - 35, h - 30, MediumGrey);
    TextOut(Image1, LabelFont(), 22 + Cell * day, h - 30, QString::number(day));
  }
  // The grid comes after the cells because each filled cell covers its own left and top line.
  DrawGrid(Image1, DaysInMonth(Year, Month));
  DrawScale(Image1, maxColor);
  return maxColor;
}

}  // namespace qvt
