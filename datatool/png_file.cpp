/*
 * Encodes the picture into memory first and hands the finished bytes to the atomic file write, so
 * a picture that cannot be encoded throws before anything at `path` is touched.
 */
#include "datatool/png_file.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <stdexcept>

#include "platform/files/shared_file.h"

namespace varigon {

void write_png(const std::string& path, const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "png");
  if (!writer.write(image.convertToFormat(QImage::Format_RGB888)))
    throw std::runtime_error("PNG: the picture cannot be encoded (" +
                             writer.errorString().toStdString() + ")");
  platform::files::write_file_atomically(path, std::string_view(bytes.constData(), bytes.size()));
}

}  // namespace varigon
