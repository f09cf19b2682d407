#include "jpeg_picture.h"

#include <stdexcept>

#include "platform/jpeg/jpeg_reader.h"
#include "platform/jpeg/jpeg_writer.h"

namespace qvt {
namespace {

// The detector reads back only its own small pictures; a damaged header must not make it
// allocate gigabytes.
constexpr platform::jpeg::JpegLimits PictureLimits{.max_pixels = 4LL << 20};

}  // namespace

void Bmp2Jpeg(const QImage& Bitmap, const std::string& JpgFileName) {
  if (Bitmap.isNull()) throw std::runtime_error("no picture to convert");
  platform::jpeg::write_file(JpgFileName, Bitmap, {.quality = JpegQuality});
}

QImage LoadJpeg(const std::string& FileName) {
  try {
    return platform::jpeg::rgb32_image(platform::jpeg::read_file(FileName, PictureLimits));
  } catch (const std::exception&) {
    return QImage();
  }
}

}  // namespace qvt
