/*
 * Turns a QImage into JPEG bytes in memory; write_file hands the finished bytes to an atomic file
 * write, so a picture that cannot be encoded never touches the file. encode converts the picture
 * to 24-bit rows and compress feeds them to libjpeg. A libjpeg error jumps back into compress,
 * whose false makes encode throw the caught fault.
 */
#include "platform/jpeg/jpeg_writer.h"

#include <cstdlib>
#include <memory>

#include "platform/files/shared_file.h"
#include "platform/jpeg/jpeg_fault.h"

namespace platform::jpeg {
namespace {

// Compresses the rows of `rgb` (QImage::Format_RGB888) into a buffer of libjpeg's, which *out
// holds afterwards, also on failure (freed with free()).
bool compress(const QImage& rgb, const JpegOptions& options, unsigned char** out,
              unsigned long* size, FaultCatcher& catcher) {
  // Zeroed, so that jpeg_destroy_compress finds nothing to release when jpeg_create_compress
  // itself fails.
  jpeg_compress_struct info{};
  info.err = catch_faults(catcher);
  if (setjmp(catcher.jump) != 0) {
    jpeg_destroy_compress(&info);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, out, size);
  info.image_width = static_cast<JDIMENSION>(rgb.width());
  info.image_height = static_cast<JDIMENSION>(rgb.height());
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // Needs the input colour space set before it, and overwrites the coding and quality settings, so
  // those two follow it.
  jpeg_set_defaults(&info);
  info.optimize_coding = options.optimise_coding ? TRUE : FALSE;
  jpeg_set_quality(&info, options.quality, TRUE);  // tables of 8-bit values, as baseline needs
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    // Fetched row by row because QImage pads rows to four bytes: 97 pixels are 291 bytes in a row
    // of 292. libjpeg advances next_scanline itself.
    auto* row = const_cast<JSAMPROW>(rgb.constScanLine(static_cast<int>(info.next_scanline)));
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

}  // namespace

std::string encode(const QImage& image, const JpegOptions& options) {
  const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  FaultCatcher catcher;
  const bool done = compress(rgb, options, &out, &size, catcher);
  const std::unique_ptr<unsigned char, decltype(&std::free)> owned(out, &std::free);
  if (!done) throw_fault(catcher);
  // Built with its size, since JPEG data contains zero bytes.
  return std::string(reinterpret_cast<const char*>(out), size);
}

void write_file(const std::string& path, const QImage& image, const JpegOptions& options) {
  platform::files::write_file_atomically(path, encode(image, options));
}

}  // namespace platform::jpeg
