// JPEG pictures read into the tool's 24-bit colour; grey-scale pictures become grey colours.
#pragma once

#include <string_view>

#include "datatool/picture24.h"

namespace varigon {

// Decodes the bytes of a JPEG file. Throws PictureError with libjpeg's message when they are not
// a JPEG picture libjpeg can turn into colour, when they end early or are damaged (a picture
// still being written), and when the picture is larger than the tool reads.
Picture24 decode_jpeg(std::string_view bytes);

}  // namespace varigon
