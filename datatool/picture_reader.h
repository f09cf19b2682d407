// Reading the spectrogram pictures the tool counts: JPEG (".jpg") and PNG (".png") files, told
// apart by the last four characters of their name, as written (".JPG" is neither).
#pragma once

#include <string>

#include "datatool/picture24.h"

namespace varigon {

// The last four characters of `path` ("" when it is shorter).
std::string picture_extension(const std::string& path);

// Decodes the picture at `path` into 24-bit colour. Throws PictureError when its extension is
// neither ".jpg" nor ".png" or it does not decode, std::system_error when it cannot be read.
Picture24 read_picture(const std::string& path);

}  // namespace varigon
