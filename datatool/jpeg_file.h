// JPEG pictures written with libjpeg, from the picture in memory.
#pragma once

#include <string>

class QImage;

namespace varigon {

// The JPEG file's bytes for `image` with libjpeg's default settings (quality 75, 4:2:0).
std::string encode_jpeg(const QImage& image);

// Writes `image` as JPEG to `path`, replacing the file whole. Throws std::system_error.
void write_jpeg(const std::string& path, const QImage& image);

}  // namespace varigon
