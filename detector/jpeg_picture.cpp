#include "jpeg_picture.h"

// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "platform/files/shared_file.h"

namespace qvt {
namespace {

// libjpeg reports a fatal error by calling error_exit, which must not return: it jumps back to
// the function that set the codec up, since a C++ exception must not unwind through libjpeg's C
// frames. Those functions therefore keep no object with a destructor.
struct TJpegErrors {
  jpeg_error_mgr Manager;  // first, so that libjpeg's pointer to it points to the whole
  std::jmp_buf Fault;
  char Message[JMSG_LENGTH_MAX];
};

void JumpOnError(j_common_ptr Info) {
  auto* errors = reinterpret_cast<TJpegErrors*>(Info->err);
  (*Info->err->format_message)(Info, errors->Message);
  std::longjmp(errors->Fault, 1);
}

void Quiet(j_common_ptr) {}

jpeg_error_mgr* InstallErrors(TJpegErrors& Errors) {
  jpeg_error_mgr* manager = jpeg_std_error(&Errors.Manager);
  manager->error_exit = JumpOnError;
  manager->output_message = Quiet;
  Errors.Message[0] = '\0';
  return manager;
}

// Rgb: Height rows of Width × 3 bytes. On success *Out holds the file (freed with free()).
bool Compress(const unsigned char* Rgb, int Width, int Height, int Quality, unsigned char** Out,
              unsigned long* OutSize, TJpegErrors& Errors) {
  jpeg_compress_struct info{};
  info.err = InstallErrors(Errors);
  if (setjmp(Errors.Fault) != 0) {
    jpeg_destroy_compress(&info);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, Out, OutSize);
  info.image_width = static_cast<JDIMENSION>(Width);
  info.image_height = static_cast<JDIMENSION>(Height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, Quality, TRUE);  // baseline tables
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    auto* row = const_cast<JSAMPROW>(Rgb + static_cast<size_t>(info.next_scanline) * 3 * Width);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

// Pictures larger than this are refused before anything is allocated for them: the detector
// reads back only its own small pictures, and a damaged header must not make it allocate
// gigabytes.
constexpr long MaxPixels = 4L << 20;

// Into Rgb, Width × Height × 3 bytes of red, green and blue.
bool Decompress(const unsigned char* Bytes, unsigned long Size, std::vector<unsigned char>& Rgb,
                int& Width, int& Height, TJpegErrors& Errors) {
  jpeg_decompress_struct info{};
  info.err = InstallErrors(Errors);
  if (setjmp(Errors.Fault) != 0) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, Bytes, Size);
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_RGB;
  if (static_cast<long>(info.image_width) * info.image_height > MaxPixels) {
    std::snprintf(Errors.Message, sizeof Errors.Message, "picture too large");
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_start_decompress(&info);
  Width = static_cast<int>(info.output_width);
  Height = static_cast<int>(info.output_height);
  Rgb.resize(static_cast<size_t>(Width) * Height * 3);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = Rgb.data() + static_cast<size_t>(info.output_scanline) * 3 * Width;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

}  // namespace

std::string EncodeJpeg(const QImage& Bitmap, int Quality) {
  if (Bitmap.isNull()) throw std::runtime_error("no picture to convert");
  const QImage rgb = Bitmap.convertToFormat(QImage::Format_RGB888);
  std::vector<unsigned char> rows(static_cast<size_t>(rgb.width()) * rgb.height() * 3);
  for (int y = 0; y < rgb.height(); ++y) {
    std::memcpy(rows.data() + static_cast<size_t>(y) * rgb.width() * 3, rgb.constScanLine(y),
                static_cast<size_t>(rgb.width()) * 3);
  }
  unsigned char* out = nullptr;
  unsigned long size = 0;
  TJpegErrors errors;
  const bool done = Compress(rows.data(), rgb.width(), rgb.height(), Quality, &out, &size, errors);
  std::string bytes = done ? std::string(reinterpret_cast<const char*>(out), size) : std::string();
  std::free(out);
  if (!done) throw std::runtime_error(std::string("JPEG: ") + errors.Message);
  return bytes;
}

void Bmp2Jpeg(const QImage& Bitmap, const std::string& JpgFileName) {
  platform::files::write_file_atomically(JpgFileName, EncodeJpeg(Bitmap));
}

QImage LoadJpeg(const std::string& FileName) {
  std::string bytes;
  try {
    bytes = platform::files::read_whole_file(FileName);
  } catch (const std::exception&) {
    return QImage();
  }
  std::vector<unsigned char> rgb;
  int width = 0;
  int height = 0;
  TJpegErrors errors;
  if (!Decompress(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), rgb, width,
                  height, errors)) {
    return QImage();
  }
  QImage picture(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    const unsigned char* from = rgb.data() + static_cast<size_t>(y) * width * 3;
    auto* to = reinterpret_cast<QRgb*>(picture.scanLine(y));
    for (int x = 0; x < width; ++x) to[x] = qRgb(from[3 * x], from[3 * x + 1], from[3 * x + 2]);
  }
  return picture;
}

}  // namespace qvt
