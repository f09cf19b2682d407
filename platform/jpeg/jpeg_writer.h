// Pictures written as baseline JPEG files through libjpeg, for the three programs, in place of the
// class library's JPEG picture.
#pragma once

#include <QImage>
#include <string>

namespace platform::jpeg {

struct JpegOptions {
  int quality = 75;  // 1..100; libjpeg takes less than 1 as 1 and more than 100 as 100
  bool optimise_coding =
      false;  // Huffman tables made for the picture: a smaller file, the same pixels
};

// The bytes of a baseline JPEG file of `image` in colour (any format is converted to red, green
// and blue; alpha is dropped), with libjpeg's defaults where `options` says nothing (JFIF header,
// 4:2:0 sampling). Throws JpegError with libjpeg's message, for example for an empty picture.
std::string encode(const QImage& image, const JpegOptions& options = {});

// Writes `image` as the JPEG file `path`: to a temporary name in the same folder, then renamed, so
// that no reader sees half a picture. Throws JpegError (nothing is written) or std::system_error
// (the old file stays as it was).
void write_file(const std::string& path, const QImage& image, const JpegOptions& options = {});

}  // namespace platform::jpeg
