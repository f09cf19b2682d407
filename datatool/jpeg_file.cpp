/*
 * Turns a picture into JPEG bytes in memory and, for a file, writes them out in one step
 * afterwards. The compressor object holds libjpeg's state and output buffer, and frees both even
 * when compressing throws.
 */
#include "datatool/jpeg_file.h"

#include <cstdlib>

#include <QImage>
#include <stdexcept>

#include "datatool/jpeg_errors.h"
#include "platform/files/shared_file.h"

namespace varigon {
namespace {

// Owns the compressor and the memory buffer it writes into.
class Compressor {
 public:
  Compressor() {
    info_.err = jump_on_jpeg_error(errors_);
    jpeg_create_compress(&info_);
    // libjpeg allocates the buffer and may replace it as it grows, so the pointer and size are
    // valid only after jpeg_finish_compress; the buffer is then ours to free.
    jpeg_mem_dest(&info_, &buffer_, &size_);
  }
  ~Compressor() {
    jpeg_destroy_compress(&info_);
    std::free(buffer_);
  }
  Compressor(const Compressor&) = delete;
  Compressor& operator=(const Compressor&) = delete;

  std::string compress(const QImage& rgb) {
    // A fault inside libjpeg jumps back to here, and the exception is thrown from C++ code, past
    // no C frame.
    if (setjmp(errors_.fault) != 0) throw std::runtime_error(std::string("JPEG: ") + errors_.message);
    info_.image_width = static_cast<JDIMENSION>(rgb.width());
    info_.image_height = static_cast<JDIMENSION>(rgb.height());
    info_.input_components = 3;
    info_.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info_);
    jpeg_start_compress(&info_, TRUE);
    while (info_.next_scanline < info_.image_height) {
      // Rows are taken one by one because QImage pads them to four bytes: 5 pixels are 15 bytes in
      // a row of 16. libjpeg only reads the row.
      JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(static_cast<int>(info_.next_scanline)));
      jpeg_write_scanlines(&info_, &row, 1);
    }
    jpeg_finish_compress(&info_);
    return std::string(reinterpret_cast<const char*>(buffer_), size_);
  }

 private:
  jpeg_compress_struct info_{};
  JpegErrors errors_{};
  unsigned char* buffer_ = nullptr;
  unsigned long size_ = 0;
};

}  // namespace

std::string encode_jpeg(const QImage& image) {
  QImage rgb = image.convertToFormat(QImage::Format_RGB888);
  Compressor compressor;
  return compressor.compress(rgb);
}

void write_jpeg(const std::string& path, const QImage& image) {
  // Encoding ends before the file is touched, so a failed encoding leaves the old file as it was.
  platform::files::write_file_atomically(path, encode_jpeg(image));
}

}  // namespace varigon
