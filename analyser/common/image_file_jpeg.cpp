// JPEG files through libjpeg (interface 62). libjpeg reports a fatal error by calling
// error_exit, which must not return: it jumps back to the function that set up the codec, since
// a C++ exception must not unwind through libjpeg's C frames. The functions that hold the
// setjmp therefore keep no object with a destructor of their own.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <jerror.h>
#include <string>
#include <system_error>

#include "analyser/common/debug_run_log.h"
#include "analyser/common/image_file.h"
#include "analyser/common/text_boundary.h"
#include "platform/files/shared_file.h"

namespace {

constexpr int kPathSize = 4096;

struct T_JpegErrors {
  jpeg_error_mgr manager;  // first, so that libjpeg's pointer to it points to the whole
  std::jmp_buf fault;
  void (*libraryEmit)(j_common_ptr, int);
};

// libjpeg's messages go to the debug run log instead of standard error.
void OutputToRunLog(j_common_ptr info)
{
  char message[JMSG_LENGTH_MAX];
  (*info->err->format_message)(info, message);
  DEBUG_Printf("libjpeg: %s", message);
}

void ExitOnError(j_common_ptr info)
{
  (*info->err->output_message)(info);
  std::longjmp(reinterpret_cast<T_JpegErrors*>(info->err)->fault, 1);
}

// A file that ends before the picture does is an error: libjpeg would warn and fill the rest
// of the picture with grey.
void EmitMessage(j_common_ptr info, int level)
{
  if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) ExitOnError(info);
  reinterpret_cast<T_JpegErrors*>(info->err)->libraryEmit(info, level);
}

jpeg_error_mgr* InstallErrorHandlers(T_JpegErrors* errors)
{
  jpeg_error_mgr* manager = jpeg_std_error(&errors->manager);
  errors->libraryEmit = manager->emit_message;
  manager->error_exit = ExitOnError;
  manager->emit_message = EmitMessage;
  manager->output_message = OutputToRunLog;
  return manager;
}

bool SizeAllowed(JDIMENSION width, JDIMENSION height)
{
  return width > 0 && height > 0 && width <= IMG_MAX_SIDE && height <= IMG_MAX_SIDE &&
         static_cast<long long>(width) * height <= IMG_MAX_PIXELS;
}

// A fresh 32-bit picture of the size; kept out of the setjmp function so that no QImage of its
// own lives there.
bool MakePicture(QImage* picture, JDIMENSION width, JDIMENSION height)
{
  *picture = QImage(static_cast<int>(width), static_cast<int>(height), BITMAP_FORMAT);
  return !picture->isNull();
}

// Reads the whole picture into `picture`; false on any error of the file or the library.
bool DecodeJpeg(FILE* file, QImage* picture)
{
  jpeg_decompress_struct info{};
  T_JpegErrors errors;
  info.err = InstallErrorHandlers(&errors);
  if (setjmp(errors.fault) != 0) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_stdio_src(&info, file);
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_EXT_BGRX;  // the byte order of a 32-bit row
  if (!SizeAllowed(info.image_width, info.image_height)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_start_decompress(&info);
  if (!MakePicture(picture, info.output_width, info.output_height)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = picture->scanLine(static_cast<int>(info.output_scanline));
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

// The file's bytes of a 32-bit picture, in a buffer of libjpeg's that the caller frees.
bool EncodeJpeg(const QImage& picture, int quality, unsigned char** bytes, unsigned long* size)
{
  jpeg_compress_struct info{};
  T_JpegErrors errors;
  info.err = InstallErrorHandlers(&errors);
  if (setjmp(errors.fault) != 0) {
    jpeg_destroy_compress(&info);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, bytes, size);
  info.image_width = static_cast<JDIMENSION>(picture.width());
  info.image_height = static_cast<JDIMENSION>(picture.height());
  info.input_components = 4;
  info.in_color_space = JCS_EXT_BGRX;
  jpeg_set_defaults(&info);
  info.optimize_coding = TRUE;
  jpeg_set_quality(&info, quality < 0 ? 0 : quality > 100 ? 100 : quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row =
        const_cast<JSAMPROW>(picture.constScanLine(static_cast<int>(info.next_scanline)));
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

// The top bits of red, green and blue of a 32-bit pixel as x RRRRR GGGGG BBBBB or
// RRRRR GGGGGG BBBBB.
uint16_t To15Bit(QRgb pixel)
{
  return static_cast<uint16_t>((qRed(pixel) >> 3) << 10 | (qGreen(pixel) >> 3) << 5 |
                               qBlue(pixel) >> 3);
}

uint16_t To16Bit(QRgb pixel)
{
  return static_cast<uint16_t>((qRed(pixel) >> 3) << 11 | (qGreen(pixel) >> 2) << 5 |
                               qBlue(pixel) >> 3);
}

// Puts the 32-bit picture into the bitmap: 15- and 16-bit bitmaps keep their format.
void StorePicture(const QImage& picture, T_Bitmap* bitmap)
{
  int bits = Bitmap_BitsPerPixel(*bitmap);
  if (bits != 15 && bits != 16) {
    *bitmap = bitmap->isNull() || bitmap->format() == BITMAP_FORMAT
                  ? picture
                  : picture.convertToFormat(bitmap->format());
    return;
  }
  QImage rows(picture.size(), bits == 15 ? QImage::Format_RGB555 : QImage::Format_RGB16);
  for (int y = 0; y < picture.height(); ++y) {
    auto* in = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
    auto* out = reinterpret_cast<uint16_t*>(rows.scanLine(y));
    for (int x = 0; x < picture.width(); ++x) out[x] = bits == 15 ? To15Bit(in[x]) : To16Bit(in[x]);
  }
  *bitmap = rows;
}

}  // namespace

int IMG_LoadJpegFile(const char* path, T_Bitmap* bitmap)
{
  char systemPath[kPathSize];
  FILE* file = nullptr;
  if (bitmap && AnalyserTextToUtf8(path, systemPath, kPathSize) >= 0) {
    file = std::fopen(systemPath, "rb");
  }
  QImage picture;
  bool read = file && DecodeJpeg(file, &picture);
  if (file) std::fclose(file);
  if (!read) {
    IMG_SetStatusText("Error reading JPEG file");
    return 0;
  }
  StorePicture(picture, bitmap);
  IMG_SetStatusText("loaded JPEG file");
  return 1;
}

int IMG_SaveJpegFile(const char* path, int quality, const T_Bitmap* bitmap)
{
  char systemPath[kPathSize];
  bool written = false;
  if (bitmap && AnalyserTextToUtf8(path, systemPath, kPathSize) >= 0) {
    QImage picture = bitmap->format() == BITMAP_FORMAT ? *bitmap
                                                       : bitmap->convertToFormat(BITMAP_FORMAT);
    unsigned char* bytes = nullptr;
    unsigned long size = 0;
    if (!picture.isNull() && EncodeJpeg(picture, quality, &bytes, &size)) {
      try {
        platform::files::write_file_atomically(
            systemPath, std::string_view(reinterpret_cast<const char*>(bytes), size));
        written = true;
      } catch (const std::system_error&) {
      }
    }
    std::free(bytes);
  }
  IMG_SetStatusText(written ? "saved as JPEG file" : "Error saving JPEG file");
  return written ? 1 : 0;
}
