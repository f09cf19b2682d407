/*
 * Moves each colour byte in place by a fraction of its distance to the target, and one further
 * down. The targets are first put into the order that the pixel bytes have in memory.
 */
#include "analyser/common/fade_bitmap.h"

namespace {

uint8_t FadeByte(int c, int target, int divisor) {
  // The extra 1 keeps short distances moving: 3 towards 0 with divisor 4 gives 3 - 0 - 1 = 2.
  int faded = c - (c - target) / divisor - 1;
  return static_cast<uint8_t>(faded < 0 ? 0 : faded);
}

int ColourByte(int value) { return value < 0 ? 0 : value > 255 ? 255 : value; }

}  // namespace

void FadeBitmapToColor(T_Bitmap* bitmap, int divisor, int red, int green, int blue) {
  if (!bitmap || divisor < 1) return;
  int bits = Bitmap_BitsPerPixel(*bitmap);
  if (bits != 24 && bits != 32) return;
  int r = ColourByte(red), g = ColourByte(green), b = ColourByte(blue);
  // The byte order of a pixel in memory, and the bytes per pixel.
  int first = b, second = g, third = r;
  if (bitmap->format() == QImage::Format_RGB888) {
    first = r;
    third = b;
  }
  int step = bits / 8;
  for (int y = 0; y < bitmap->height(); ++y) {
    uint8_t* p = bitmap->scanLine(y);
    for (int x = 0; x < bitmap->width(); ++x, p += step) {
      p[0] = FadeByte(p[0], first, divisor);
      p[1] = FadeByte(p[1], second, divisor);
      p[2] = FadeByte(p[2], third, divisor);
    }
  }
}
