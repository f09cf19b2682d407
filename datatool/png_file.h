// PNG pictures written through Qt's image writer (libpng): 8-bit RGB, no interlace.
#pragma once

#include <string>

class QImage;

namespace varigon {

// Writes `image` (any format; taken as 24-bit RGB) as PNG to `path`, replacing the file whole.
// Throws std::runtime_error when the picture cannot be encoded, std::system_error when the file
// cannot be written.
void write_png(const std::string& path, const QImage& image);

}  // namespace varigon
