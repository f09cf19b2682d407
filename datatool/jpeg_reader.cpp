/*
 * Decodes JPEG bytes into a 24-bit picture or throws PictureError, turning the platform decoder's
 * faults into the tool's own. A picture is given back only when it was decoded whole, so a caller
 * can try a half-written file again later.
 */
#include "datatool/jpeg_reader.h"

#include <utility>

#include "platform/jpeg/jpeg_error.h"
#include "platform/jpeg/jpeg_reader.h"

namespace varigon {
namespace {

using platform::jpeg::JpegError;
using platform::jpeg::JpegFault;

// libjpeg fills what it cannot decode with grey, which must not be counted as the picture.
PictureError damaged(const std::string& reason) {
  return PictureError("JPEG: incomplete or damaged picture (" + reason + ")");
}

// The pixels come in blue, green, red order, as Picture24 keeps them.
platform::jpeg::JpegPicture decode_rgb(std::string_view bytes) {
  try {
    return platform::jpeg::decode(bytes, {kMaxPictureSide, kMaxPicturePixels},
                                  platform::jpeg::ByteOrder::bgr);
  } catch (const JpegError& error) {
    // The size check comes first so that its own error is the one thrown; should it pass, the
    // decoder's message is used below.
    if (error.fault() == JpegFault::too_large) check_picture_size(error.width(), error.height());
    if (error.fault() == JpegFault::truncated) throw damaged(error.message());
    throw PictureError(error.what());
  }
}

}  // namespace

Picture24 decode_jpeg(std::string_view bytes) {
  platform::jpeg::JpegPicture decoded = decode_rgb(bytes);
  // A decode that ended with a warning may hold filled-in areas, so it is refused as well.
  if (!decoded.warning.empty()) throw damaged(decoded.warning);
  Picture24 picture;
  picture.width = decoded.width;
  picture.height = decoded.height;
  picture.bgr = std::move(decoded.pixels);
  return picture;
}

}  // namespace varigon
