// A decoded picture in 24-bit colour, as the echo counting reads it: 3 bytes a pixel in the
// order blue, green, red, rows from the top. Every picture the tool reads is turned into this,
// whatever its file's own colour type.
#pragma once

#include <QImage>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace varigon {

// A picture that cannot be read or counted; the message is for the user.
class PictureError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Pictures larger than this in either direction are refused before anything is allocated for
// them: no spectrogram the tool reads comes near it, and a damaged header must not make the tool
// allocate gigabytes.
inline constexpr int kMaxPictureSide = 16384;
inline constexpr int64_t kMaxPicturePixels = 40'000'000;

// Throws PictureError when a picture of `width` x `height` is not one the tool reads (a side of 0
// or beyond kMaxPictureSide, or more than kMaxPicturePixels).
void check_picture_size(int width, int height);

struct Picture24 {
  int width = 0;             // pixels
  int height = 0;            // rows
  std::vector<uint8_t> bgr;  // width * height * 3 bytes

  Picture24() = default;
  // A black picture; throws PictureError when a side is 0 or beyond kMaxPictureSide.
  Picture24(int width, int height);

  uint8_t* row(int y) { return bgr.data() + static_cast<size_t>(y) * 3 * width; }
  const uint8_t* row(int y) const { return bgr.data() + static_cast<size_t>(y) * 3 * width; }
};

// The picture as the view shows it (32-bit RGB), so that marks can be drawn on it.
QImage view_image(const Picture24& picture);

}  // namespace varigon
