// Picture files of the analyser: Windows bitmaps and JPEG files read and written, PNG files
// written; the format is chosen by the file name's extension. Every call leaves its result in
// IMG_StatusText (image_status.h). Files are written whole under a temporary name and renamed, so
// no reader sees half a picture. GUI thread.
#pragma once

#include "analyser/common/bitmap.h"
#include "analyser/common/image_status.h"

// Pictures read from files may be at most this large.
inline constexpr int IMG_MAX_SIDE = 32767;               // pixels of width or height
inline constexpr long long IMG_MAX_PIXELS = 64LL << 20;  // width x height

// Saves by the text behind the last "." of the path (letter case ignored): ".bmp" a Windows
// bitmap, ".png" IMG_SavePngFile, ".jpg" or ".jpeg" IMG_SaveJpegFile with the quality. 1 on
// success, 0 for no or an unknown extension or a failed write.
int IMG_SaveBitmapToFile(const char* path, int jpegQuality, const T_Bitmap* bitmap);

// Loads a ".bmp" or ".jpg"/".jpeg" file into the bitmap; 1 on success, 0 on failure (the bitmap
// then keeps what it held). A Windows bitmap becomes 32-bit.
int IMG_LoadBitmapFromFile(const char* path, T_Bitmap* bitmap);

// Reads the whole JPEG picture into the bitmap, which takes the picture's size; a 15- or 16-bit
// bitmap keeps its format (the top bits of each colour), any other becomes 32-bit. 1 when the
// whole picture was read; a damaged or truncated file gives 0 and leaves the bitmap alone.
int IMG_LoadJpegFile(const char* path, T_Bitmap* bitmap);

// Writes a baseline JPEG file with optimised Huffman tables at the quality 0..100. 1 when the
// file was written.
int IMG_SaveJpegFile(const char* path, int quality, const T_Bitmap* bitmap);

// Writes a PNG file of the red, green and blue of a 32-, 16- or 15-bit bitmap (`quality` is not
// used). 1 when the file was written.
int IMG_SavePngFile(const char* path, int quality, const T_Bitmap* bitmap);
