/*
 * Draws lines, filled rectangles and text on a bitmap that belongs to the caller. Thin lines and
 * fills convert the colour once and write 32-bit words into the rows, after cutting their
 * coordinates to the bitmap; wide lines and text open a QPainter for one call. Text operations
 * take their font from a one-entry cache that is compared with the public font field at each use.
 * The drawing calls return without effect when the bitmap is absent or null.
 */
#include "analyser/plots/plot_canvas.h"

#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "analyser/common/font_description.h"
#include "analyser/common/rotated_text.h"
#include "analyser/common/safe_string.h"
#include "analyser/common/window_text.h"

namespace {

constexpr char kDefaultFace[] = "Arial";

// Points of a 96-dpi screen in pixels, rounded as the desktop's MulDiv rounds.
int PointsToPixels(int points) { return std::max(1, (points * 96 + 36) / 72); }

QColor ToQColor(uint32_t colour) { return QColor::fromRgb(PlotColourToRgb(colour)); }

// Cuts the segment to the rectangle xMin … xMax, yMin … yMax (Liang-Barsky): false when nothing
// of it lies inside, else the parameters t0 ≤ t1 of the part inside.
bool ClipSegment(double x0, double y0, double dx, double dy, double xMin, double yMin, double xMax,
                 double yMax, double* t0, double* t1) {
  // Side i of the rectangle admits the parameters t with t * p[i] <= q[i], in the order left,
  // right, top, bottom.
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0 - xMin, xMax - x0, y0 - yMin, yMax - y0};
  *t0 = 0.0;
  *t1 = 1.0;
  for (int i = 0; i < 4; ++i) {
    // The segment runs parallel to this side: it is either wholly beyond it or not limited by it,
    // and a division by zero is avoided.
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    // A negative p enters the rectangle across this side and can only raise t0; a positive one
    // leaves it and can only lower t1. Once the two would cross, nothing is left inside.
    if (p[i] < 0.0) {
      if (t > *t1) return false;
      *t0 = std::max(*t0, t);
    } else {
      if (t < *t0) return false;
      *t1 = std::min(*t1, t);
    }
  }
  return true;
}

}  // namespace

uint32_t PlotColourToRgb(uint32_t colour) {
  // Swaps the red and blue bytes and sets the alpha byte: 0x0000FF becomes 0xFFFF0000, while green
  // stays in the middle.
  return 0xFF000000u | ((colour & 0xFFu) << 16) | (colour & 0xFF00u) | ((colour >> 16) & 0xFFu);
}

CPlotCanvas::CPlotCanvas(T_Bitmap* bitmap)
    : pen{0, 1, PLOT_PEN_SOLID},
      brushColour(0xFFFFFF),
      font{},
      transparentText(false),
      bitmap_(bitmap) {
  SafeStrCopy(font.name, kDefaultFace, sizeof font.name);
  font.size = 8;
  // The caller's own bitmap is replaced by the converted one, since the row writes below count on
  // 32-bit pixels.
  if (bitmap_ && !bitmap_->isNull() && bitmap_->format() != BITMAP_FORMAT)
    *bitmap_ = bitmap_->convertToFormat(BITMAP_FORMAT);
}

int CPlotCanvas::Width() const { return bitmap_ ? bitmap_->width() : 0; }
int CPlotCanvas::Height() const { return bitmap_ ? bitmap_->height() : 0; }

void CPlotCanvas::MoveTo(int x, int y) {
  x_ = x;
  y_ = y;
}

void CPlotCanvas::LineTo(int x, int y) {
  // Only a solid pen can be wide; a dotted one is drawn thin whatever its width.
  if (pen.width > 1 && pen.style == PLOT_PEN_SOLID)
    DrawWideLine(x_, y_, x, y);
  else
    DrawThinLine(x_, y_, x, y);
  x_ = x;
  y_ = y;
}

// Takes a colour already converted by PlotColourToRgb. The caller must have made sure that there
// is a bitmap, as only the coordinates are tested here.
void CPlotCanvas::PutPixel(int x, int y, uint32_t rgb) {
  if (x < 0 || y < 0 || x >= bitmap_->width() || y >= bitmap_->height()) return;
  reinterpret_cast<uint32_t*>(bitmap_->scanLine(y))[x] = rgb;
}

void CPlotCanvas::SetPixel(int x, int y, uint32_t colour) {
  if (bitmap_ && !bitmap_->isNull()) PutPixel(x, y, PlotColourToRgb(colour));
}

void CPlotCanvas::DrawThinLine(int x0, int y0, int x1, int y1) {
  if (!bitmap_ || bitmap_->isNull()) return;
  const int w = bitmap_->width(), h = bitmap_->height();
  bool drawEnd = false;  // the end point is left out only where the line really ends
  if (x0 < 0 || y0 < 0 || x0 >= w || y0 >= h || x1 < 0 || y1 < 0 || x1 >= w || y1 >= h) {
    // The differences are taken in double because those of far-off int coordinates can overflow.
    const double dx = double(x1) - x0, dy = double(y1) - y0;
    double t0, t1;
    // Pixel centres lie on whole numbers, so the picture reaches from -0.5 to w - 0.5. An end cut
    // there can still round to -1 or w, which the test on each pixel below catches.
    if (!ClipSegment(x0, y0, dx, dy, -0.5, -0.5, w - 0.5, h - 0.5, &t0, &t1)) return;
    // The new end is worked out before x0 and y0 change, as both ends are measured from the old
    // start.
    const int cx1 = static_cast<int>(std::lround(x0 + t1 * dx));
    const int cy1 = static_cast<int>(std::lround(y0 + t1 * dy));
    // A line cut short goes on beyond the picture, so its last pixel here is an inner one and has
    // to be drawn.
    drawEnd = t1 < 1.0;
    x0 = static_cast<int>(std::lround(x0 + t0 * dx));
    y0 = static_cast<int>(std::lround(y0 + t0 * dy));
    x1 = cx1;
    y1 = cy1;
  }
  const uint32_t rgb = PlotColourToRgb(pen.colour);
  const bool dotted = pen.style == PLOT_PEN_DOTTED;
  const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
  const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  // One step per pixel along the longer side, which leaves out the end. From (30, 30) to (40, 35)
  // there are 10 steps, x moves on each and y on every second.
  const int steps = std::max(dx, -dy) + (drawEnd ? 1 : 0);
  int error = dx + dy;
  int x = x0, y = y0;
  // The rows are reached from the picture's bits, detached once for the whole line (asking the
  // picture for a row per pixel cost more than the line itself).
  uchar* const bits = bitmap_->bits();
  const qsizetype stride = bitmap_->bytesPerLine();
  for (int i = 0; i < steps; ++i) {
    // The dot phase advances on each step of a dotted line and is kept between calls, so the
    // pattern runs on through a chain of LineTo calls instead of starting again at each corner.
    if ((!dotted || (dotPhase_++ & 1) == 0) && x >= 0 && y >= 0 && x < w && y < h)
      reinterpret_cast<uint32_t*>(bits + y * stride)[x] = rgb;
    const int e2 = 2 * error;
    if (e2 >= dy) {
      error += dy;
      x += sx;
    }
    if (e2 <= dx) {
      error += dx;
      y += sy;
    }
  }
}

void CPlotCanvas::DrawWideLine(int x0, int y0, int x1, int y1) {
  if (!bitmap_ || bitmap_->isNull()) return;
  QPainter painter(bitmap_);
  painter.setPen(QPen(ToQColor(pen.colour), pen.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.drawLine(x0, y0, x1, y1);
}

void CPlotCanvas::FillRect(int left, int top, int right, int bottom) {
  if (!bitmap_ || bitmap_->isNull()) return;
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, bitmap_->width());
  bottom = std::min(bottom, bitmap_->height());
  // An empty or reversed rectangle, or one wholly outside, paints nothing.
  if (left >= right || top >= bottom) return;
  const uint32_t rgb = PlotColourToRgb(brushColour);
  for (int y = top; y < bottom; ++y) {
    uint32_t* row = reinterpret_cast<uint32_t*>(bitmap_->scanLine(y));
    std::fill(row + left, row + right, rgb);
  }
}

T_FontDescription DescriptionOf(const char* name, int size) {
  T_FontDescription description{};
  SafeStrCopy(description.faceName, name && name[0] ? name : kDefaultFace, FONT_NAME_SIZE);
  // A negative height means the height of the characters rather than of the cell, as in Windows
  // font descriptions. 8 points give (8 * 96 + 36) / 72 = 11, stored as -11.
  description.height = -PointsToPixels(size);
  return description;
}

void CPlotCanvas::SetFont(const char* name, int size) {
  SafeStrCopy(font.name, name && name[0] ? name : kDefaultFace, sizeof font.name);
  font.size = size;
}

// The font field is public and can change without SetFont, so face and size are compared at each
// use. The colour is no part of the key, because the painter's pen carries it.
const QFont& CPlotCanvas::CurrentFont() {
  if (!cachedMetrics_ || cachedSize_ != font.size ||
      std::strncmp(cachedName_, font.name, sizeof cachedName_) != 0) {
    SafeStrCopy(cachedName_, font.name, sizeof cachedName_);
    cachedSize_ = font.size;
    cachedFont_ = FontFromDescription(DescriptionOf(font.name, font.size));
    cachedMetrics_.emplace(cachedFont_);
  }
  return cachedFont_;
}

const QFontMetrics& CPlotCanvas::Metrics() {
  // Fills cachedMetrics_, which is empty until the first font has been made.
  CurrentFont();
  return *cachedMetrics_;
}

int CPlotCanvas::TextWidth(const char* text) {
  return Metrics().horizontalAdvance(AnalyserTextToQString(text));
}

int CPlotCanvas::TextHeight(const char*) { return Metrics().height(); }

void CPlotCanvas::TextOut(int x, int y, const char* text) {
  if (!bitmap_ || bitmap_->isNull() || !text) return;
  const QString string = AnalyserTextToQString(text);
  const QFontMetrics& metrics = Metrics();
  // The fill writes to the rows directly, so it is done before the painter opens on the bitmap.
  if (!transparentText) FillRect(x, y, x + metrics.horizontalAdvance(string), y + metrics.height());
  QPainter painter(bitmap_);
  painter.setFont(CurrentFont());
  painter.setPen(ToQColor(font.colour));
  // drawText places the baseline, so the ascent is added to get from the top of the cell to it.
  painter.drawText(QPointF(x, y + metrics.ascent()), string);
}

void CPlotCanvas::TextRect(int left, int top, int right, int bottom, int x, int y,
                           const char* text) {
  if (!bitmap_ || bitmap_->isNull() || !text || left >= right || top >= bottom) return;
  if (!transparentText) FillRect(left, top, right, bottom);
  QPainter painter(bitmap_);
  painter.setClipRect(QRect(left, top, right - left, bottom - top));
  painter.setFont(CurrentFont());
  painter.setPen(ToQColor(font.colour));
  painter.drawText(QPointF(x, y + Metrics().ascent()), AnalyserTextToQString(text));
}

void CPlotCanvas::TextOutRotated(int x, int y, const char* text, double angleDegrees) {
  if (!bitmap_ || bitmap_->isNull() || !text) return;
  const T_FontDescription description = DescriptionOf(font.name, font.size);
  QPainter painter(bitmap_);
  painter.setPen(ToQColor(font.colour));
  DrawRotatedText(&painter, text, &description, x, y, angleDegrees);
}
