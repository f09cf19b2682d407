/*
 * Walks a PNG chunk by chunk, checking that each fits in the input and matches its CRC, and builds
 * a second copy of the file on the way. Chunks are copied unchanged except for tRNS, which is left
 * out, and the palette of a palette picture, which is rebuilt by put_palette. Bytes after IEND are
 * neither checked nor copied.
 */
#include "datatool/png_chunks.h"

#include <QtEndian>
#include <cstdint>
#include <zlib.h>

#include "datatool/picture24.h"

namespace varigon {
namespace {

constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);

[[noreturn]] void refuse(const std::string& why) { throw PictureError("PNG: " + why); }

// The CRC of a chunk, over its type and data.
uint32_t chunk_crc(std::string_view type_and_data) {
  return static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(type_and_data.data()),
                                     static_cast<uInt>(type_and_data.size())));
}

uint32_t big_endian(std::string_view bytes) { return qFromBigEndian<uint32_t>(bytes.data()); }

void put_u32(std::string& out, uint32_t value) {
  value = qToBigEndian(value);
  out.append(reinterpret_cast<const char*>(&value), 4);
}

// Puts the palette `data` of a picture of `depth` bits an index into `png`.
void put_palette(CheckedPng& png, std::string_view data, int depth) {
  const size_t entries = data.size() / 3;
  const size_t indices = depth >= 1 && depth <= 8 ? size_t{1} << depth : 0;
  std::string body = "PLTE" + std::string(data);
  // With depth 2 and 3 entries there are 4 indices: 3 zero bytes are added and palette_size
  // becomes 3. A full palette, or one whose length is not a multiple of 3, keeps its bytes and
  // leaves palette_size at 0.
  if (data.size() % 3 == 0 && entries < indices) {
    body.append(3 * (indices - entries), '\0');
    png.palette_size = static_cast<int>(entries);
  }
  // The length field counts the data without the 4 type bytes, while the CRC below covers both.
  put_u32(png.file, static_cast<uint32_t>(body.size() - 4));
  png.file += body;
  put_u32(png.file, chunk_crc(body));
}

}  // namespace

CheckedPng check_png_chunks(std::string_view bytes) {
  if (!bytes.starts_with(kSignature)) refuse("not a PNG file");
  CheckedPng png{std::string(kSignature)};
  int depth = 0;
  bool palette_colour = false;
  for (size_t at = kSignature.size();;) {
    // Length, type and CRC take 4 bytes each, so 12 is the smallest chunk; this also keeps the
    // subtraction in the next check from wrapping below zero.
    if (bytes.size() - at < 12) refuse("the file ends before its last chunk");
    const uint32_t length = big_endian(bytes.substr(at));
    if (length > bytes.size() - at - 12) refuse("the file ends inside a chunk");
    const std::string_view body = bytes.substr(at + 4, 4 + length);
    const std::string_view type = body.substr(0, 4), data = body.substr(4);
    if (chunk_crc(body) != big_endian(bytes.substr(at + 8 + length)))
      refuse("damaged chunk " + std::string(type));
    if (type == "IHDR" && length == 13) {
      // In IHDR, width and height fill bytes 0 to 7, then come bit depth and colour type; type 3
      // means palette indices.
      depth = static_cast<uint8_t>(data[8]);
      palette_colour = data[9] == 3;
    }
    if (type == "PLTE" && palette_colour)
      put_palette(png, data, depth);
    else if (type != "tRNS")
      png.file += bytes.substr(at, 12 + length);
    at += 12 + length;
    if (type == "IEND") return png;
  }
}

}  // namespace varigon
