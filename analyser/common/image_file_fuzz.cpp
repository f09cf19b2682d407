// libFuzzer target of the analyser's picture files as its callers load them by name
// (IMG_LoadBitmapFromFile): the input is read as a ".bmp", a ".jpg" and a ".png" file, and as a
// JPEG file into a 16-bit bitmap, which keeps its format. A picture read lies within the limits;
// a failed read leaves the bitmap as it was.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "analyser/common/image_file.h"
#include "platform/files/fuzz_input.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

void Load(const char* name, const uint8_t* data, size_t size, QImage::Format format) {
  const std::string path = platform::files::write_fuzz_input(name, data, size);
  T_Bitmap bitmap(3, 2, format);
  bitmap.fill(0x123456);
  const T_Bitmap before = bitmap;
  const bool loaded = std::string(name) == "fill.jpg"
                          ? IMG_LoadJpegFile(path.c_str(), &bitmap)
                          : IMG_LoadBitmapFromFile(path.c_str(), &bitmap);
  if (!loaded) {
    Require(bitmap == before);
    return;
  }
  Require(bitmap.width() > 0 && bitmap.width() <= IMG_MAX_SIDE);
  Require(bitmap.height() > 0 && bitmap.height() <= IMG_MAX_SIDE);
  Require(static_cast<long long>(bitmap.width()) * bitmap.height() <= IMG_MAX_PIXELS);
  if (format == QImage::Format_RGB16) Require(bitmap.format() == QImage::Format_RGB16);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Load("picture.bmp", data, size, BITMAP_FORMAT);
  Load("picture.jpg", data, size, BITMAP_FORMAT);
  Load("picture.png", data, size, BITMAP_FORMAT);
  Load("fill.jpg", data, size, QImage::Format_RGB16);
  return 0;
}
