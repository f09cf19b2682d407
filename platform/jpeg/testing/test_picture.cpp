/*
 * Computes the tests' picture from formulas alone, so each run gets the same pixels, and compares
 * two pictures pixel by pixel.
 */
#include "platform/jpeg/testing/test_picture.h"

#include <cmath>

namespace platform::jpeg::testing {

QImage test_picture(int width, int height) {
  QImage picture(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Red runs from 0 at the left to 255 at x = width - 1, green likewise downwards; both sides
      // must be at least 2.
      int r = 255 * x / (width - 1);
      int g = 255 * y / (height - 1);
      int b = static_cast<int>(127.5 + 127.5 * std::sin(x * 0.11 + y * 0.07));
      // At the default width of 97 the box covers x 49 to 59 and y 11 to 29.
      if (x > width / 2 && x < width / 2 + 12 && y > 10 && y < 30) r = g = b = 250;
      picture.setPixel(x, y, qRgb(r, g, b));
    }
  }
  return picture;
}

bool same_pixels(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return false;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      // The mask drops the alpha byte.
      if ((a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF)) return false;
    }
  }
  return true;
}

}  // namespace platform::jpeg::testing
