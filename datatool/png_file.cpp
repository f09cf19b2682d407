#include "datatool/png_file.h"

#include <zlib.h>

#include <QImage>
#include <cstdint>
#include <stdexcept>

#include "platform/files/shared_file.h"

namespace varigon {
namespace {

void put_u32(std::string& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

// Length, type, data and the CRC over type and data.
void put_chunk(std::string& out, const char type[4], const std::string& data) {
  put_u32(out, static_cast<uint32_t>(data.size()));
  std::string body = std::string(type, 4) + data;
  out += body;
  put_u32(out, static_cast<uint32_t>(
                   crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

std::string deflated(const std::string& raw) {
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::string out(size, '\0');
  int result = compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                         reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()),
                         Z_DEFAULT_COMPRESSION);
  if (result != Z_OK) throw std::runtime_error("PNG: zlib could not compress the picture");
  out.resize(size);
  return out;
}

}  // namespace

std::string encode_png(const QImage& image) {
  QImage rgb = image.convertToFormat(QImage::Format_RGB888);
  const int width = rgb.width();
  const int height = rgb.height();
  std::string rows;
  rows.reserve(static_cast<size_t>(height) * (1 + 3 * static_cast<size_t>(width)));
  for (int y = 0; y < height; ++y) {
    rows += '\0';  // filter type None
    rows.append(reinterpret_cast<const char*>(rgb.constScanLine(y)), 3 * static_cast<size_t>(width));
  }
  std::string header;
  put_u32(header, static_cast<uint32_t>(width));
  put_u32(header, static_cast<uint32_t>(height));
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, filter 0, no interlace
  std::string png("\x89PNG\r\n\x1a\n", 8);
  put_chunk(png, "IHDR", header);
  put_chunk(png, "IDAT", deflated(rows));
  put_chunk(png, "IEND", {});
  return png;
}

void write_png(const std::string& path, const QImage& image) {
  platform::files::write_file_atomically(path, encode_png(image));
}

}  // namespace varigon
