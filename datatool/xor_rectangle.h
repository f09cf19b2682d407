// The selection box drawn over a picture: every pixel of its outline becomes NOT (pen XOR
// picture), so drawing the same rectangle a second time gives the picture back.
#pragma once

#include <QColor>
#include <QImage>

namespace varigon {

// Draws the outline from (left, top) to (right, bottom), corners in any order, `pen_width`
// pixels wide, in `pen` with the inverting mode. `picture` must be a 32-bit picture.
void draw_xor_rectangle(QImage& picture, int left, int top, int right, int bottom, int pen_width,
                        QColor pen);

}  // namespace varigon
