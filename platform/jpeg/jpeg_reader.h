// JPEG files read through libjpeg into 24-bit colour, for the three programs, in place of the
// class library's JPEG picture. Grey-scale pictures become grey colours.
#pragma once

#include <QImage>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::jpeg {

// The largest picture a caller takes; a larger frame is refused before anything is allocated for
// its pixels, so that a damaged header cannot make a program allocate gigabytes.
struct JpegLimits {
  int max_side = 65500;      // pixels of width or height (65500 is JPEG's own limit)
  long long max_pixels = 0;  // width x height
};

// The order of the three bytes of a pixel.
enum class ByteOrder { rgb, bgr };

struct JpegPicture {
  int width = 0;                     // pixels
  int height = 0;                    // rows
  ByteOrder order = ByteOrder::rgb;  // of the bytes of a pixel
  std::vector<uint8_t> pixels;       // width x height x 3 bytes, rows from the top
  std::string warning;               // libjpeg's first warning, "" when none: the data is
                                     // damaged, and what could not be decoded was filled in
};

// Decodes the bytes of a JPEG file into pixels of the byte order (libjpeg writes either itself).
// Throws JpegError: JpegFault::library when libjpeg cannot turn them into colour,
// JpegFault::truncated when they end before the picture does, JpegFault::too_large beyond
// `limits`.
JpegPicture decode(std::string_view bytes, const JpegLimits& limits,
                   ByteOrder order = ByteOrder::rgb);

// Reads and decodes the JPEG file `path` into red, green, blue; throws std::system_error when it
// cannot be read, else as decode.
JpegPicture read_file(const std::string& path, const JpegLimits& limits);

// The decoded picture as a 32-bit QImage (QImage::Format_RGB32), for painting and showing it.
QImage rgb32_image(const JpegPicture& picture);

}  // namespace platform::jpeg
