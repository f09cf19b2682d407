// Drawing helpers shared by the chart picture and the upload picture, in the pixel rules of the
// pictures: a rectangle from (left, top) to (right, bottom) covers the pixels up to right - 1 and
// bottom - 1, and its one-pixel outline lies on its outermost pixels.
#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <string>

#include "datatool/count_colour.h"

namespace varigon {

QColor to_qcolor(Rgb colour);

// The font of both pictures: the canvas's default font at 8 points (10 pixels high).
QFont picture_font();

// A rectangle filled with `fill` and outlined in `outline`; corners in any order.
void outlined_rectangle(QPainter& painter, int left, int top, int right, int bottom, QColor fill,
                        QColor outline);

// Text whose cell's top left corner is at (x, y). With `background` the cell is painted first.
void text_at(QPainter& painter, int x, int y, const std::string& text, QColor colour,
             const QColor* background = nullptr);

}  // namespace varigon
