#include "platform/jpeg/jpeg_error.h"

namespace platform::jpeg {

JpegError::JpegError(JpegFault fault, const std::string& message, int width, int height)
    : std::runtime_error("JPEG: " + message),
      fault_(fault),
      message_(message),
      width_(width),
      height_(height) {}

}  // namespace platform::jpeg
