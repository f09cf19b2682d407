// The detector's pictures as JPEG files: every picture it saves is converted by Bmp2Jpeg (baseline,
// 24-bit colour, quality 90) and written to a temporary name in the target folder and renamed, so
// that the data tool never reads half a picture.
#pragma once

#include <QImage>
#include <string>

namespace qvt {

inline constexpr int JpegQuality = 90;

// Writes Bitmap (any format; alpha is dropped) as the JPEG file JpgFileName, replacing it whole.
// Throws std::runtime_error ("JPEG: " and libjpeg's message) when it cannot be encoded, and
// std::system_error when the file cannot be written (the old file then stays as it was).
void Bmp2Jpeg(const QImage& Bitmap, const std::string& JpgFileName);

// Reads a JPEG file in 24-bit colour; a null image when it is missing, cut short or not a picture.
QImage LoadJpeg(const std::string& FileName);

}  // namespace qvt
