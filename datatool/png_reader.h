// PNG pictures read with zlib into 24-bit colour: every colour type (grey, colour, palette, with
// or without alpha), every bit depth and both interlace methods. Alpha is dropped: the counting
// reads the colours as they are stored.
#pragma once

#include <string_view>

#include "datatool/picture24.h"

namespace varigon {

// Decodes the bytes of a PNG file. Throws PictureError naming what is wrong with them.
Picture24 decode_png(std::string_view bytes);

}  // namespace varigon
