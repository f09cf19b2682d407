// T_Bitmap: the analyser's picture in memory, shared by its image files, its drawing helpers and
// its displays. It is a QImage; pictures are 32-bit (BITMAP_FORMAT: each pixel the bytes blue,
// green, red and an unused one in memory, rows from the top). A null QImage stands for a picture
// without a format of its own yet: whatever fills it first makes it 32-bit.
#pragma once

#include <QImage>

using T_Bitmap = QImage;

inline constexpr QImage::Format BITMAP_FORMAT = QImage::Format_RGB32;

// Bits per pixel as the displays count them: 32, 24, 16 (5-6-5), 15 (5-5-5), 8, 1; 0 for a null
// bitmap and for formats of other layouts.
int Bitmap_BitsPerPixel(const T_Bitmap& bitmap);
