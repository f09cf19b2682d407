/*
 * Guards the size of decoded pictures, allocates them black and converts them to a QImage for
 * display.
 */
#include "datatool/picture24.h"

#include <string>

namespace varigon {

// The sides are tested first, so the product stays bounded. Both limits matter: 16384 x 2441 is
// 39,993,344 pixels and passes, while 16384 x 2442 is 40,009,728 and is refused.
void check_picture_size(int w, int h) {
  if (w <= 0 || h <= 0 || w > kMaxPictureSide || h > kMaxPictureSide ||
      int64_t{w} * h > kMaxPicturePixels)
    throw PictureError("The picture's size " + std::to_string(w) + "x" + std::to_string(h) +
                       " is not one the tool can read (at most " + std::to_string(kMaxPictureSide) +
                       " pixels a side).");
}

Picture24::Picture24(int w, int h) : width(w), height(h) {
  // Must come before the allocation: a negative side cast to size_t would ask for an enormous
  // buffer.
  check_picture_size(w, h);
  bgr.assign(static_cast<size_t>(w) * h * 3, 0);
}

QImage view_image(const Picture24& picture) {
  QImage view(picture.width, picture.height, QImage::Format_RGB32);
  for (int y = 0; y < picture.height; ++y) {
    const uint8_t* in = picture.row(y);
    auto* out = reinterpret_cast<QRgb*>(view.scanLine(y));
    // The source holds blue, green, red, so the indices run backwards for qRgb.
    for (int x = 0; x < picture.width; ++x, in += 3) out[x] = qRgb(in[2], in[1], in[0]);
  }
  return view;
}

}  // namespace varigon
