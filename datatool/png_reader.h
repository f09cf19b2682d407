// PNG pictures read through Qt's image reader (libpng) into 24-bit colour: every colour type (grey,
// colour, palette, with or without alpha), every bit depth and both interlace methods. Alpha and
// transparency are dropped: the counting reads the colours as they are stored.
#pragma once

#include <string_view>

#include "datatool/picture24.h"

namespace varigon {

// Decodes the bytes of a PNG file. Throws PictureError naming what is wrong with them; a size the
// tool does not read (picture24.h) is refused before any row is decoded.
Picture24 decode_png(std::string_view bytes);

}  // namespace varigon
