#include "datatool/png_reader.h"

#include <zlib.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

namespace varigon {
namespace {

[[noreturn]] void refuse(const std::string& why) { throw PictureError("PNG: " + why); }

uint32_t big_endian(const unsigned char* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

struct Header {
  int width = 0, height = 0;
  int depth = 0;       // bits a sample
  int colour = 0;      // 0 grey, 2 colour, 3 palette, 4 grey and alpha, 6 colour and alpha
  bool interlaced = false;

  int channels() const {
    switch (colour) {
      case 0: case 3: return 1;
      case 4: return 2;
      case 2: return 3;
      default: return 4;
    }
  }
  int bits_per_pixel() const { return depth * channels(); }
  size_t row_bytes(int columns) const { return (static_cast<size_t>(columns) * bits_per_pixel() + 7) / 8; }
};

struct Chunks {
  Header header;
  std::vector<std::array<uint8_t, 3>> palette;
  std::string data;  // the IDAT chunks joined
};

Header read_header(const unsigned char* p, uint32_t length) {
  if (length != 13) refuse("damaged header");
  Header h;
  uint32_t width = big_endian(p), height = big_endian(p + 4);
  h.depth = p[8];
  h.colour = p[9];
  if (p[10] != 0 || p[11] != 0 || p[12] > 1) refuse("unknown compression, filter or interlace method");
  h.interlaced = p[12] == 1;
  bool valid_depth = false;
  switch (h.colour) {
    case 0: valid_depth = h.depth == 1 || h.depth == 2 || h.depth == 4 || h.depth == 8 || h.depth == 16; break;
    case 3: valid_depth = h.depth == 1 || h.depth == 2 || h.depth == 4 || h.depth == 8; break;
    case 2: case 4: case 6: valid_depth = h.depth == 8 || h.depth == 16; break;
    default: refuse("unknown colour type " + std::to_string(h.colour));
  }
  if (!valid_depth) refuse("bit depth " + std::to_string(h.depth) + " is not valid for its colour type");
  if (width == 0 || height == 0 || width > kMaxPictureSide || height > kMaxPictureSide ||
      uint64_t{width} * height > kMaxPicturePixels)
    refuse("the size " + std::to_string(width) + "x" + std::to_string(height) + " is not one the tool can read");
  h.width = static_cast<int>(width);
  h.height = static_cast<int>(height);
  return h;
}

Chunks read_chunks(std::string_view bytes) {
  static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (bytes.size() < 8 || bytes.substr(0, 8) != std::string_view(reinterpret_cast<const char*>(kSignature), 8))
    refuse("not a PNG file");
  Chunks chunks;
  bool have_header = false, ended = false;
  size_t at = 8;
  while (!ended) {
    if (bytes.size() - at < 12) refuse("the file ends before its last chunk");
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    uint32_t length = big_endian(p);
    if (length > bytes.size() - at - 12) refuse("the file ends inside a chunk");
    std::string_view type(bytes.data() + at + 4, 4);
    const unsigned char* body = p + 8;
    uLong crc = crc32(0, p + 4, 4 + length);
    if (crc != big_endian(body + length)) refuse("damaged chunk " + std::string(type));
    if (!have_header && type != "IHDR") refuse("no header first");
    if (type == "IHDR") {
      chunks.header = read_header(body, length);
      have_header = true;
    } else if (type == "PLTE") {
      if (length % 3 != 0 || length > 768) refuse("damaged palette");
      for (uint32_t i = 0; i < length; i += 3) chunks.palette.push_back({body[i], body[i + 1], body[i + 2]});
    } else if (type == "IDAT") {
      chunks.data.append(reinterpret_cast<const char*>(body), length);
    } else if (type == "IEND") {
      ended = true;
    } else if (!(type[0] & 0x20)) {
      refuse("unknown critical chunk " + std::string(type));
    }
    at += 12 + length;
  }
  if (chunks.header.colour == 3 && chunks.palette.empty()) refuse("palette picture without its palette");
  return chunks;
}

// The rows of all passes as stored: each row a filter byte then its bytes. Exactly `size` bytes
// must come out; fewer means the file is cut short, more that it is damaged.
std::vector<uint8_t> inflated(const std::string& data, size_t size) {
  // Deflate shrinks by at most about 1032:1; a header that promises more than its data can hold
  // is refused before the rows are allocated.
  if (size / 1032 > data.size() + 64) refuse("incomplete or damaged picture data");
  std::vector<uint8_t> out(size + 1);
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) refuse("zlib could not start");
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  int result = inflate(&stream, Z_FINISH);
  size_t produced = stream.total_out;
  inflateEnd(&stream);
  if (result != Z_STREAM_END || produced != size) refuse("incomplete or damaged picture data");
  out.resize(size);
  return out;
}

int paeth(int a, int b, int c) {
  int p = a + b - c;
  int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

// Undoes the filters of `rows` rows of `length` bytes each, starting at `data`, in place.
void unfilter(uint8_t* data, int rows, size_t length, int bytes_per_pixel) {
  const uint8_t* previous = nullptr;
  for (int y = 0; y < rows; ++y) {
    uint8_t filter = data[0];
    uint8_t* row = data + 1;
    for (size_t i = 0; i < length; ++i) {
      int left = i >= static_cast<size_t>(bytes_per_pixel) ? row[i - bytes_per_pixel] : 0;
      int up = previous ? previous[i] : 0;
      int up_left = previous && i >= static_cast<size_t>(bytes_per_pixel) ? previous[i - bytes_per_pixel] : 0;
      int add;
      switch (filter) {
        case 0: add = 0; break;
        case 1: add = left; break;
        case 2: add = up; break;
        case 3: add = (left + up) / 2; break;
        case 4: add = paeth(left, up, up_left); break;
        default: refuse("unknown row filter " + std::to_string(filter));
      }
      row[i] = static_cast<uint8_t>(row[i] + add);
    }
    previous = row;
    data += 1 + length;
  }
}

// Sample `index` of a row, scaled to 8 bits.
uint8_t sample(const uint8_t* row, size_t index, int depth, bool palette_index) {
  if (depth == 16) {
    unsigned value = unsigned{row[2 * index]} << 8 | row[2 * index + 1];
    return static_cast<uint8_t>((value * 255 + 32767) / 65535);
  }
  if (depth == 8) return row[index];
  size_t bit = index * depth;
  unsigned value = (row[bit / 8] >> (8 - depth - bit % 8)) & ((1u << depth) - 1);
  return palette_index ? static_cast<uint8_t>(value) : static_cast<uint8_t>(value * 255 / ((1u << depth) - 1));
}

void put_pixel(const Chunks& chunks, const uint8_t* row, int column, uint8_t* out) {
  const Header& h = chunks.header;
  size_t first = static_cast<size_t>(column) * h.channels();
  uint8_t r, g, b;
  if (h.colour == 3) {
    uint8_t index = sample(row, first, h.depth, true);
    if (index >= chunks.palette.size()) refuse("palette index beyond the palette");
    r = chunks.palette[index][0];
    g = chunks.palette[index][1];
    b = chunks.palette[index][2];
  } else if (h.colour == 0 || h.colour == 4) {
    r = g = b = sample(row, first, h.depth, false);
  } else {
    r = sample(row, first, h.depth, false);
    g = sample(row, first + 1, h.depth, false);
    b = sample(row, first + 2, h.depth, false);
  }
  out[0] = b;
  out[1] = g;
  out[2] = r;
}

struct Pass {
  int x0, y0, dx, dy;
};

}  // namespace

Picture24 decode_png(std::string_view bytes) {
  Chunks chunks = read_chunks(bytes);
  const Header& h = chunks.header;
  static constexpr std::array<Pass, 7> kAdam7 = {
      {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}};
  std::vector<Pass> passes;
  if (h.interlaced) passes.assign(kAdam7.begin(), kAdam7.end());
  else passes.push_back({0, 0, 1, 1});

  size_t size = 0;
  for (const Pass& pass : passes) {
    int columns = (h.width - pass.x0 + pass.dx - 1) / pass.dx;
    int rows = (h.height - pass.y0 + pass.dy - 1) / pass.dy;
    if (columns > 0 && rows > 0) size += static_cast<size_t>(rows) * (1 + h.row_bytes(columns));
  }
  std::vector<uint8_t> raw = inflated(chunks.data, size);

  Picture24 picture(h.width, h.height);
  int bytes_per_pixel = std::max(1, h.bits_per_pixel() / 8);
  uint8_t* data = raw.data();
  for (const Pass& pass : passes) {
    int columns = (h.width - pass.x0 + pass.dx - 1) / pass.dx;
    int rows = (h.height - pass.y0 + pass.dy - 1) / pass.dy;
    if (columns <= 0 || rows <= 0) continue;
    size_t length = h.row_bytes(columns);
    unfilter(data, rows, length, bytes_per_pixel);
    for (int y = 0; y < rows; ++y) {
      const uint8_t* row = data + y * (1 + length) + 1;
      uint8_t* out = picture.row(pass.y0 + y * pass.dy);
      for (int x = 0; x < columns; ++x) put_pixel(chunks, row, x, out + 3 * (pass.x0 + x * pass.dx));
    }
    data += rows * (1 + length);
  }
  return picture;
}

}  // namespace varigon
