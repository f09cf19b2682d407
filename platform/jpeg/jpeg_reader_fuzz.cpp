// libFuzzer target of the JPEG reader: the input is read as a JPEG file within the limits the
// detector reads its pictures with, decoded in both byte orders and turned into a QImage. A
// picture read has the size it says and three bytes a pixel, within the limits.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/files/fuzz_input.h"
#include "platform/jpeg/jpeg_error.h"
#include "platform/jpeg/jpeg_reader.h"

namespace {

namespace jpeg = platform::jpeg;

void Require(bool condition) {
  if (!condition) std::abort();
}

constexpr jpeg::JpegLimits kLimits{.max_pixels = 4LL << 20};

void Check(const jpeg::JpegPicture& picture) {
  Require(picture.width > 0 && picture.height > 0);
  Require(static_cast<long long>(picture.width) * picture.height <= kLimits.max_pixels);
  Require(picture.pixels.size() == static_cast<size_t>(picture.width) * picture.height * 3);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = platform::files::write_fuzz_input("picture.jpg", data, size);
  try {
    const jpeg::JpegPicture picture = jpeg::read_file(path, kLimits);
    Check(picture);
    const QImage image = jpeg::rgb32_image(picture);
    Require(image.width() == picture.width && image.height() == picture.height);
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const jpeg::JpegPicture bgr = jpeg::decode(bytes, kLimits, jpeg::ByteOrder::bgr);
    Check(bgr);
    Require(bgr.width == picture.width && bgr.height == picture.height);
  } catch (const jpeg::JpegError&) {
  } catch (const std::system_error&) {
  }
  return 0;
}
