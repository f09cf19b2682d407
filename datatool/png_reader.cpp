#include "datatool/png_reader.h"

#include <QBuffer>
#include <QImageReader>
#include <string>

#include "datatool/png_chunks.h"

namespace varigon {
namespace {

[[noreturn]] void refuse(const std::string& why) { throw PictureError("PNG: " + why); }

// Qt decodes into no more memory than its allocation limit: the largest picture the tool reads,
// in 16-bit colour and alpha, fits.
constexpr int kAllocationLimitMegabytes =
    static_cast<int>(kMaxPicturePixels * 8 / (1024 * 1024) + 1);

// The colours of `image` as they are stored, alpha dropped (Qt converts without premultiplying,
// 16-bit samples rounded to the nearest 8-bit value).
Picture24 colours_of(const QImage& image) {
  Picture24 picture(image.width(), image.height());
  const QImage colours = image.convertToFormat(QImage::Format_ARGB32);
  if (colours.isNull()) refuse("not enough memory for the picture");
  for (int y = 0; y < picture.height; ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(colours.constScanLine(y));
    uint8_t* out = picture.row(y);
    for (int x = 0; x < picture.width; ++x, out += 3) {
      out[0] = static_cast<uint8_t>(qBlue(in[x]));
      out[1] = static_cast<uint8_t>(qGreen(in[x]));
      out[2] = static_cast<uint8_t>(qRed(in[x]));
    }
  }
  return picture;
}

// Refuses a palette picture with an index beyond the first `palette_size` entries.
void check_indices(const QImage& image, int palette_size) {
  if (palette_size == 0) return;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelIndex(x, y) >= palette_size) refuse("palette index beyond the palette");
}

}  // namespace

Picture24 decode_png(std::string_view bytes) {
  const CheckedPng png = check_png_chunks(bytes);
  QByteArray data =
      QByteArray::fromRawData(png.file.data(), static_cast<qsizetype>(png.file.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "png");
  reader.setAllocationLimit(kAllocationLimitMegabytes);
  // The header is read on its own first: a size the tool does not read is refused before any row.
  const QSize size = reader.size();
  if (!size.isValid()) refuse("damaged header");
  check_picture_size(size.width(), size.height());
  QImage image;
  if (!reader.read(&image)) refuse("incomplete or damaged picture data");
  check_indices(image, png.palette_size);
  return colours_of(image);
}

}  // namespace varigon
