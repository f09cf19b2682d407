// libFuzzer target of the JPEG pictures the tool counts, read as the tool reads a picture by its
// name (read_picture). A picture read has the size it says, within the tool's limits, and three
// bytes a pixel.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <system_error>

#include "datatool/picture_reader.h"
#include "platform/files/fuzz_input.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace varigon;
  const std::string path = platform::files::write_fuzz_input("picture.jpg", data, size);
  try {
    const Picture24 picture = read_picture(path);
    Require(picture.width > 0 && picture.width <= kMaxPictureSide);
    Require(picture.height > 0 && picture.height <= kMaxPictureSide);
    Require(int64_t{picture.width} * picture.height <= kMaxPicturePixels);
    Require(picture.bgr.size() == static_cast<size_t>(picture.width) * picture.height * 3);
  } catch (const PictureError&) {
  } catch (const std::system_error&) {
  }
  return 0;
}
