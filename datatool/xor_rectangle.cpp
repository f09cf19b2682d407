#include "datatool/xor_rectangle.h"

#include <algorithm>

namespace varigon {
namespace {

void invert_pixel(QImage& picture, int x, int y, QRgb pen) {
  if (x < 0 || y < 0 || x >= picture.width() || y >= picture.height()) return;
  QRgb* pixel = reinterpret_cast<QRgb*>(picture.scanLine(y)) + x;
  *pixel = 0xFF000000u | (~(pen ^ *pixel) & 0x00FFFFFFu);
}

}  // namespace

void draw_xor_rectangle(QImage& picture, int left, int top, int right, int bottom, int pen_width,
                        QColor pen) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  QRgb colour = pen.rgb();
  int w = std::max(pen_width, 1);
  // Each outline pixel is inverted once, corners included, so a second drawing undoes the first.
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) {
      bool edge = x < left + w || x > right - w || y < top + w || y > bottom - w;
      if (edge) invert_pixel(picture, x, y, colour);
    }
}

}  // namespace varigon
