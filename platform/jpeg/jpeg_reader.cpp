#include "platform/jpeg/jpeg_reader.h"

#include <cstdio>
#include <new>

#include "platform/files/shared_file.h"
#include "platform/jpeg/jpeg_fault.h"

namespace platform::jpeg {
namespace {

bool within(const JpegLimits& limits, JDIMENSION width, JDIMENSION height) {
  return width <= static_cast<JDIMENSION>(limits.max_side) &&
         height <= static_cast<JDIMENSION>(limits.max_side) &&
         static_cast<long long>(width) * height <= limits.max_pixels;
}

// Room for the picture's pixels. A failed allocation is a result, not an exception, so that the
// codec is still destroyed.
bool allocate(JpegPicture* picture, JDIMENSION width, JDIMENSION height) noexcept {
  try {
    picture->pixels.resize(static_cast<size_t>(width) * height * 3);
  } catch (const std::bad_alloc&) {
    return false;
  }
  picture->width = static_cast<int>(width);
  picture->height = static_cast<int>(height);
  return true;
}

// Records a fault found by this layer rather than by libjpeg.
void refuse(FaultCatcher& catcher, JpegFault fault, const char* message, JDIMENSION width,
            JDIMENSION height) {
  catcher.fault = fault;
  std::snprintf(catcher.message, sizeof catcher.message, "%s", message);
  catcher.width = static_cast<int>(width);
  catcher.height = static_cast<int>(height);
}

// Decodes the whole picture into *picture; false with the fault in `catcher`.
bool decompress(const unsigned char* bytes, size_t size, const JpegLimits& limits,
                JpegPicture* picture, FaultCatcher& catcher) {
  jpeg_decompress_struct info{};
  info.err = catch_faults(catcher);
  if (setjmp(catcher.jump) != 0) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes, size);
  jpeg_read_header(&info, TRUE);
  info.out_color_space = picture->order == ByteOrder::bgr ? JCS_EXT_BGR : JCS_RGB;
  if (!within(limits, info.image_width, info.image_height)) {
    refuse(catcher, JpegFault::too_large, "picture too large", info.image_width, info.image_height);
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_start_decompress(&info);
  if (!allocate(picture, info.output_width, info.output_height)) {
    refuse(catcher, JpegFault::library, "no memory for the picture", info.output_width,
           info.output_height);
    jpeg_destroy_decompress(&info);
    return false;
  }
  const size_t stride = static_cast<size_t>(info.output_width) * 3;
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = picture->pixels.data() + info.output_scanline * stride;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

}  // namespace

JpegPicture decode(std::string_view bytes, const JpegLimits& limits, ByteOrder order) {
  JpegPicture decoded;
  decoded.order = order;
  FaultCatcher catcher;
  if (!decompress(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), limits,
                  &decoded, catcher)) {
    throw_fault(catcher);
  }
  decoded.warning = catcher.first_warning;
  return decoded;
}

JpegPicture read_file(const std::string& path, const JpegLimits& limits) {
  return decode(platform::files::read_whole_file(path), limits);
}

QImage rgb32_image(const JpegPicture& picture) {
  const QImage rows(
      picture.pixels.data(), picture.width, picture.height, picture.width * 3,
      picture.order == ByteOrder::bgr ? QImage::Format_BGR888 : QImage::Format_RGB888);
  return rows.convertToFormat(QImage::Format_RGB32);
}

}  // namespace platform::jpeg
