// PNG pictures written with zlib: 8-bit RGB, no interlace, every row with filter type 0.
#pragma once

#include <string>

class QImage;

namespace varigon {

// The PNG file's bytes for `image` (any format; taken as 24-bit RGB).
std::string encode_png(const QImage& image);

// Writes `image` as PNG to `path`, replacing the file whole. Throws std::system_error.
void write_png(const std::string& path, const QImage& image);

}  // namespace varigon
