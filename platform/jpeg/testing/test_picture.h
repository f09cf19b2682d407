// Test support: a picture for JPEG tests, with smooth areas that JPEG keeps well and a sharp-edged
// box that shows its losses, and the comparison of two decoded pictures.
#pragma once

#include <QImage>

namespace platform::jpeg::testing {

// 32-bit (QImage::Format_RGB32); odd sizes such as the default make the codec pad its blocks.
QImage test_picture(int width = 97, int height = 61);

// True when both pictures have the same size and the same red, green and blue in every pixel.
bool same_pixels(const QImage& a, const QImage& b);

}  // namespace platform::jpeg::testing
