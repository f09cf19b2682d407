// JPEG pictures read with libjpeg into 24-bit colour; grey-scale pictures become grey colours.
#pragma once

#include <string>
#include <string_view>

#include "datatool/picture24.h"

namespace varigon {

// Decodes the bytes of a JPEG file. Throws PictureError with libjpeg's message when they are not
// a JPEG picture libjpeg can turn into colour.
Picture24 decode_jpeg(std::string_view bytes);

}  // namespace varigon
