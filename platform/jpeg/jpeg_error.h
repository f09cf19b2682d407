// What the JPEG layer throws when a picture cannot be encoded or decoded.
#pragma once

#include <stdexcept>
#include <string>

namespace platform::jpeg {

enum class JpegFault {
  library,    // libjpeg refused the data or the request; the message is libjpeg's
  truncated,  // the data ends before the picture does
  too_large,  // the frame is larger than the caller's limits; width() and height() tell it
};

// what() is "JPEG: " followed by message().
class JpegError : public std::runtime_error {
 public:
  JpegError(JpegFault fault, const std::string& message, int width = 0, int height = 0);

  JpegFault fault() const { return fault_; }
  const std::string& message() const { return message_; }
  int width() const { return width_; }    // pixels of the refused frame (too_large only)
  int height() const { return height_; }  // rows of the refused frame (too_large only)

 private:
  JpegFault fault_;
  std::string message_;
  int width_;
  int height_;
};

}  // namespace platform::jpeg
