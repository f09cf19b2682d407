/*
 * Turns a picture file into 24-bit colour: the last four characters of the name choose the
 * decoder, and a name with another ending is refused before the file is read.
 */
#include "datatool/picture_reader.h"

#include "datatool/jpeg_reader.h"
#include "datatool/png_reader.h"
#include "platform/files/shared_file.h"

namespace varigon {

std::string picture_extension(const std::string& path) {
  return path.size() < 4 ? std::string() : path.substr(path.size() - 4);
}

Picture24 read_picture(const std::string& path) {
  std::string extension = picture_extension(path);
  if (extension != ".jpg" && extension != ".png")
    throw PictureError("Not a picture the tool counts (\".jpg\" or \".png\"): " + path);
  std::string bytes = platform::files::read_whole_file(path);
  try {
    return extension == ".jpg" ? decode_jpeg(bytes) : decode_png(bytes);
  } catch (const PictureError& error) {
    // The decoders see only bytes, so the path is added to their error here.
    throw PictureError(path + ": " + error.what());
  }
}

}  // namespace varigon
