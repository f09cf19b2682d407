/*
 * Switches on the pixel format instead of asking QImage::depth(), which counts stored bits and
 * would give 16 for a 5-5-5 picture where this gives 15.
 */
#include "analyser/common/bitmap.h"

int Bitmap_BitsPerPixel(const T_Bitmap& bitmap) {
  switch (bitmap.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
      return 32;
    case QImage::Format_RGB888:
    case QImage::Format_BGR888:
      return 24;
    case QImage::Format_RGB16:
      return 16;
    case QImage::Format_RGB555:
      return 15;
    case QImage::Format_Indexed8:
      return 8;
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
      return 1;
    default:
      return 0;
  }
}
