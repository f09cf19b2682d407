// JPEG files through the station's JPEG layer; libjpeg's messages go to the debug run log instead
// of standard error.
#include <cstdint>
#include <string>
#include <system_error>

#include "analyser/common/debug_run_log.h"
#include "analyser/common/image_file.h"
#include "analyser/common/text_boundary.h"
#include "platform/jpeg/jpeg_error.h"
#include "platform/jpeg/jpeg_reader.h"
#include "platform/jpeg/jpeg_writer.h"

namespace {

constexpr int kPathSize = 4096;
constexpr platform::jpeg::JpegLimits kLimits{IMG_MAX_SIDE, IMG_MAX_PIXELS};

void LogLibraryError(const platform::jpeg::JpegError& error) {
  if (error.fault() != platform::jpeg::JpegFault::too_large) {
    DEBUG_Printf("libjpeg: %s", error.message().c_str());
  }
}

// Reads the whole picture as a 32-bit picture; false on any error of the file or the library,
// a file that ends before the picture does included.
bool ReadJpeg(const char* systemPath, QImage* picture) {
  try {
    platform::jpeg::JpegPicture decoded = platform::jpeg::read_file(systemPath, kLimits);
    if (!decoded.warning.empty()) DEBUG_Printf("libjpeg: %s", decoded.warning.c_str());
    *picture = platform::jpeg::rgb32_image(decoded);  // BITMAP_FORMAT
  } catch (const platform::jpeg::JpegError& error) {
    LogLibraryError(error);
    return false;
  } catch (const std::system_error&) {
    return false;
  }
  return !picture->isNull();
}

// The top bits of red, green and blue of a 32-bit pixel as x RRRRR GGGGG BBBBB or
// RRRRR GGGGGG BBBBB.
uint16_t To15Bit(QRgb pixel) {
  return static_cast<uint16_t>((qRed(pixel) >> 3) << 10 | (qGreen(pixel) >> 3) << 5 |
                               qBlue(pixel) >> 3);
}

uint16_t To16Bit(QRgb pixel) {
  return static_cast<uint16_t>((qRed(pixel) >> 3) << 11 | (qGreen(pixel) >> 2) << 5 |
                               qBlue(pixel) >> 3);
}

// Puts the 32-bit picture into the bitmap: 15- and 16-bit bitmaps keep their format.
void StorePicture(const QImage& picture, T_Bitmap* bitmap) {
  int bits = Bitmap_BitsPerPixel(*bitmap);
  if (bits != 15 && bits != 16) {
    *bitmap = bitmap->isNull() || bitmap->format() == BITMAP_FORMAT
                  ? picture
                  : picture.convertToFormat(bitmap->format());
    return;
  }
  QImage rows(picture.size(), bits == 15 ? QImage::Format_RGB555 : QImage::Format_RGB16);
  for (int y = 0; y < picture.height(); ++y) {
    auto* in = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
    auto* out = reinterpret_cast<uint16_t*>(rows.scanLine(y));
    for (int x = 0; x < picture.width(); ++x) out[x] = bits == 15 ? To15Bit(in[x]) : To16Bit(in[x]);
  }
  *bitmap = rows;
}

}  // namespace

int IMG_LoadJpegFile(const char* path, T_Bitmap* bitmap) {
  char systemPath[kPathSize];
  QImage picture;
  bool read = bitmap && AnalyserTextToUtf8(path, systemPath, kPathSize) >= 0 &&
              ReadJpeg(systemPath, &picture);
  if (!read) {
    IMG_SetStatusText("Error reading JPEG file");
    return 0;
  }
  StorePicture(picture, bitmap);
  IMG_SetStatusText("loaded JPEG file");
  return 1;
}

int IMG_SaveJpegFile(const char* path, int quality, const T_Bitmap* bitmap) {
  char systemPath[kPathSize];
  bool written = false;
  if (bitmap && AnalyserTextToUtf8(path, systemPath, kPathSize) >= 0) {
    try {
      platform::jpeg::write_file(systemPath, *bitmap,
                                 {.quality = quality, .optimise_coding = true});
      written = true;
    } catch (const platform::jpeg::JpegError& error) {
      LogLibraryError(error);
    } catch (const std::system_error&) {
    }
  }
  IMG_SetStatusText(written ? "saved as JPEG file" : "Error saving JPEG file");
  return written ? 1 : 0;
}
