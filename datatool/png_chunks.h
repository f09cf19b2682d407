// The chunks of a PNG file, checked before Qt decodes it: each chunk whole, with the CRC it
// carries, up to the IEND chunk. libpng passes over a damaged ancillary chunk and over a file that
// lacks only the CRC of its IEND chunk; the tool refuses both, so a picture still being written is
// read only once it is whole.
#pragma once

#include <string>
#include <string_view>

namespace varigon {

struct CheckedPng {
  std::string file;      // the bytes for Qt's reader
  int palette_size = 0;  // the entries of a palette that not every index reaches, else 0
};

// Checks the chunks of `bytes` and gives the file as Qt is to read it: without its transparency
// chunk (the colours are read as stored, while Qt blackens the grey named transparent and
// mis-decodes 16-bit colour with one) and with a short palette padded with black to every index
// its bit depth allows (Qt would paint an index beyond the palette in the first colour; padded, the
// index stays for the caller to find). Throws PictureError naming what is wrong.
CheckedPng check_png_chunks(std::string_view bytes);

}  // namespace varigon
