// PNG files written with stb_image_write: 3 components (red, green, blue) per pixel.
#include <stb_image_write.h>

#include <new>
#include <string>
#include <system_error>
#include <vector>

#include "analyser/common/image_file.h"
#include "analyser/common/text_boundary.h"
#include "platform/files/shared_file.h"

namespace {

constexpr int kPathSize = 4096;

void AppendBytes(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                             static_cast<size_t>(size));
}

// Red, green and blue of every pixel, row by row; false when the memory cannot be had.
bool CollectRgb(const T_Bitmap& bitmap, std::vector<unsigned char>* rgb) {
  // 15- and 16-bit rows are widened by Qt, each colour's top bits repeated into its low bits.
  QImage rows = Bitmap_BitsPerPixel(bitmap) == 32 ? bitmap : bitmap.convertToFormat(BITMAP_FORMAT);
  if (rows.isNull()) return false;
  size_t width = static_cast<size_t>(rows.width());
  try {
    rgb->resize(width * 3 * static_cast<size_t>(rows.height()));
  } catch (const std::bad_alloc&) {
    return false;
  }
  unsigned char* out = rgb->data();
  for (int y = 0; y < rows.height(); ++y) {
    const unsigned char* in = rows.constScanLine(y);  // blue, green, red, unused
    for (size_t x = 0; x < width; ++x, in += 4, out += 3) {
      out[0] = in[2];
      out[1] = in[1];
      out[2] = in[0];
    }
  }
  return true;
}

int Fail(const char* reason) {
  IMG_SetStatusText("Error saving PNG file : %s", reason);
  return 0;
}

}  // namespace

int IMG_SavePngFile(const char* path, int /*quality*/, const T_Bitmap* bitmap) {
  if (!bitmap || bitmap->width() <= 0 || bitmap->height() <= 0) return Fail("bad size");
  int bits = Bitmap_BitsPerPixel(*bitmap);
  if (bits != 32 && bits != 16 && bits != 15) return Fail("pixel format not supported");
  std::vector<unsigned char> rgb;
  if (!CollectRgb(*bitmap, &rgb)) return Fail("low memory");
  std::string bytes;
  int width = bitmap->width();
  if (!stbi_write_png_to_func(AppendBytes, &bytes, width, bitmap->height(), 3, rgb.data(),
                              width * 3)) {
    return Fail("encoder failed");
  }
  char systemPath[kPathSize];
  if (AnalyserTextToUtf8(path, systemPath, kPathSize) < 0) return Fail("cannot write the file");
  try {
    platform::files::write_file_atomically(systemPath, bytes);
  } catch (const std::system_error&) {
    return Fail("cannot write the file");
  }
  IMG_SetStatusText("saved as PNG file");
  return 1;
}
