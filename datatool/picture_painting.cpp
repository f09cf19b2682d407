/*
 * Drawing helpers that work on the caller's painter: a colour conversion, the common font, an
 * outlined rectangle and a text cell.
 */
#include "datatool/picture_painting.h"

#include <QFontMetrics>
#include <QString>
#include <algorithm>

#include "platform/fonts/font_substitute.h"

namespace varigon {

QColor to_qcolor(Rgb colour) { return QColor(colour.red, colour.green, colour.blue); }

QFont picture_font() {
  // The canvas's default face is none of those with a metric-compatible substitute.
  QFont font(platform::fonts::kFallbackFamily);
  // A size in pixels, unlike one in points, does not depend on the resolution of the paint device.
  font.setPixelSize(10);
  font.setStyleStrategy(QFont::NoAntialias);
  return font;
}

void outlined_rectangle(QPainter& painter, int left, int top, int right, int bottom, QColor fill,
                        QColor outline) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  int width = right - left;
  int height = bottom - top;
  if (width <= 0 || height <= 0) return;
  // Paints the whole area in the outline colour, then the fill one pixel inside it: (10, 10) to
  // (20, 15) gives 10 x 5 pixels with an 8 x 3 fill. A side of 1 or 2 pixels leaves only outline.
  painter.fillRect(left, top, width, height, outline);
  if (width > 2 && height > 2) painter.fillRect(left + 1, top + 1, width - 2, height - 2, fill);
}

void text_at(QPainter& painter, int x, int y, const std::string& text, QColor colour,
             const QColor* background) {
  // The pictures' texts are the tool's Windows-1252 bytes.
  QString shown = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
  QFontMetrics metrics(painter.font());
  if (background)
    painter.fillRect(x, y, metrics.horizontalAdvance(shown), metrics.height(), *background);
  // The pen stays changed for the caller's later drawing.
  painter.setPen(colour);
  // drawText takes the baseline, so the ascent moves the text down from the top of its cell.
  painter.drawText(x, y + metrics.ascent(), shown);
}

}  // namespace varigon
